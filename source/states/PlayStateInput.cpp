/*
 * Turns a key code or a gamepad button into a lane number and judges the press against the notes
 * in play. Both devices end in keyPressed and keyReleased, which hold the guards, the script hooks
 * and the strum animations, so a rule placed there covers both. controllerMode picks the route:
 * while it is set the keyboard handlers return early, and while it is clear keysCheck leaves its
 * press array all false, so one press is not judged twice. Held sustain pieces go another way:
 * keysCheck hits them itself from the polled hold state, whichever device is in use.
 */
#include "states/PlayState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Character.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"
#include "quarvlua/MarvikLua.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/input/FlxInputState.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/openfl/events/KeyboardEvent.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "platform/time/Clock.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

// Keys to hits: keyboard presses and releases arrive from the stage's listeners between frames;
// gamepad buttons and held keys are polled once a frame by keysCheck.

namespace states {

using backend::ClientPrefs;
using backend::Conductor;
using flixel::FlxG;
using objects::Note;

namespace {

bool laneBlocked(const core::SharedList<bool>& blocked, int lane) {
    return blocked[lane];
}

// A script cancels a press or release by returning this value from the matching Pre hook; other
// results let it go on.
bool isStop(const core::Value& result) {
    return result == core::Value(quarvlua::MarvikLua::Function_Stop);
}

} // namespace

// The result is the index in arr of the first action bound to the key, which callers use as the
// lane. With a key bound to both the second and fourth action, 1 is returned. An unbound key, a
// key of -1 or missing controls give -1.
int PlayState::getKeyFromEvent(const core::SharedList<std::string>& arr, int key) {
    if (key == -1 || !backend::Controls::instance) return -1;
    const backend::BindMap* binds = backend::Controls::instance->keyboardBinds;
    if (!binds) return -1;
    for (std::size_t i = 0; i < arr.size(); ++i) {
        const std::optional<core::SharedList<int>> keys = binds->get(arr[i]);
        if (keys && keys->contains(key)) return static_cast<int>(i);
    }
    return -1;
}

void PlayState::onKeyPress(openfl::events::KeyboardEvent& event) {
    const int key = getKeyFromEvent(keysArray, event.keyCode);
    backend::Controls* controls = backend::Controls::instance.get();
    if (controls && controls->controllerMode) return;
    // A held key can send repeated key-down events; the JUST_PRESSED check lets only the first one
    // count.
    if (!FlxG::keys || !FlxG::keys->checkStatus(event.keyCode, flixel::input::FlxInputState::JUST_PRESSED))
        return;
    // Set only around this call, so that pressTime corrects for lag on keyboard presses. Presses
    // polled by keysCheck find it empty and take the music's time as it is.
    keyEventTime_ = event.timestamp;
    // An unbound key arrives here as -1 and is turned away by keyPressed's own range check.
    keyPressed(key);
    keyEventTime_.reset();
}

void PlayState::onKeyRelease(openfl::events::KeyboardEvent& event) {
    const int key = getKeyFromEvent(keysArray, event.keyCode);
    backend::Controls* controls = backend::Controls::instance.get();
    if (controls && controls->controllerMode) return;
    if (key > -1) keyReleased(key);
}

// Works out the song time at which the key went down, or nothing when the music cannot tell. With
// the music at 5000 ms, an event 12 ms old and a pitch of 1.5, the song moved 18 ms since the
// press, so the result is 4982. A clock that reads earlier than the event gives no correction, and
// the result never drops below 0.
std::optional<double> PlayState::pressTime() const {
    // Before the song starts the framework's music is not this song's.
    if (startingSong || !musicIsInstrumental()) return std::nullopt;
    flixel::sound::FlxSound* music = FlxG::sound->music.get();
    double time = music->get_time();
    // A key event waits for the next frame; the music played on meanwhile.
    if (keyEventTime_ && music->get_playing()) {
        const double lag = platform::currentClock().nowMs() - *keyEventTime_;
        if (lag > 0) time -= lag * music->get_pitch();
    }
    return std::max(0.0, time);
}

void PlayState::keyPressed(int key) {
    // The upper bound on key protects the direct index into playerStrums->members further down.
    if (cpuControlled || paused || inCutscene || key < 0 || !playerStrums || key >= playerStrums->length() ||
        !generatedMusic || endingSong || (boyfriend && boyfriend->stunned))
        return;
    const core::Value laneArg[] = {core::Value(key)};
    if (isStop(callOnScripts("onKeyPressPre", laneArg))) return;

    // The press is judged against the music heard at that moment; which notes can be hit was
    // settled by the last frame.
    const double lastTime = Conductor::songPosition;
    // Below zero the countdown is still running, and its position is kept as it stands.
    if (Conductor::songPosition >= 0) {
        if (const std::optional<double> time = pressTime()) Conductor::songPosition = *time;
    }

    std::vector<Note*> plrInputNotes;
    if (notes) {
        for (const NotePtr& n : notes->members) {
            if (!n || laneBlocked(strumsBlocked, n->noteData)) continue;
            // Sustain pieces are left out because a press can only hit a head; keysCheck handles
            // the pieces while the lane is held.
            if (n->canBeHit && n->mustPress && !n->tooLate && !n->wasGoodHit && !n->blockHit &&
                !n->isSustainNote && n->noteData == key)
                plrInputNotes.push_back(n.get());
        }
    }
    std::stable_sort(plrInputNotes.begin(), plrInputNotes.end(),
                     [this](Note* a, Note* b) { return sortHitNotes(a, b) < 0; });

    if (!plrInputNotes.empty()) {
        // Holding a reference keeps the note alive if the hit takes it out of the group.
        core::Ref<Note> funnyNote(plrInputNotes[0]);
        if (plrInputNotes.size() > 1) {
            core::Ref<Note> doubleNote(plrInputNotes[1]);
            // Two notes of one lane less than 1 ms apart, such as 1000.0 and 1000.4, count as one
            // stacked note: the second is removed so that it cannot be left behind as a miss.
            if (std::abs(doubleNote->strumTime - funnyNote->strumTime) < 1.0)
                invalidateNote(doubleNote.get());
            else if (doubleNote->strumTime < funnyNote->strumTime)
                funnyNote = doubleNote;
        }
        goodNoteHit(funnyNote.get());
    } else if (!ClientPrefs::data->ghostTapping) {
        callOnScripts("onGhostTap", laneArg);
        noteMissPress(key);
    }

    // A lane is listed once, however often it is pressed.
    if (std::find(keysPressed.begin(), keysPressed.end(), key) == keysPressed.end())
        keysPressed.push_back(key);
    // The shifted time was for this judgement only; the rest of the frame goes on with the
    // position it had before.
    Conductor::songPosition = lastTime;

    objects::StrumNote* spr = playerStrums->members[static_cast<std::size_t>(key)].get();
    // A strum already playing "confirm" shows a hit, which the plain press animation must not
    // cover.
    if (!laneBlocked(strumsBlocked, key) && spr && spr->animation()->get_name() != "confirm") {
        spr->playAnim("pressed");
        spr->resetAnim = 0;
    }
    callOnScripts("onKeyPress", laneArg);
}

void PlayState::keyReleased(int key) {
    if (cpuControlled || paused || !startedCountdown || key < 0 || !playerStrums ||
        key >= playerStrums->length())
        return;
    const core::Value laneArg[] = {core::Value(key)};
    if (isStop(callOnScripts("onKeyReleasePre", laneArg))) return;
    if (objects::StrumNote* spr = playerStrums->members[static_cast<std::size_t>(key)].get()) {
        spr->playAnim("static");
        spr->resetAnim = 0;
    }
    callOnScripts("onKeyRelease", laneArg);
}

// Negative means a comes first. A lowPriority note sorts behind the others whatever its time;
// between equals the earlier one leads. A full tie returns 0, and the stable sort then keeps the
// group's order.
int PlayState::sortHitNotes(Note* a, Note* b) const {
    if (a->lowPriority && !b->lowPriority) return 1;
    if (!a->lowPriority && b->lowPriority) return -1;
    if (a->strumTime < b->strumTime) return -1;
    if (a->strumTime > b->strumTime) return 1;
    return 0;
}

void PlayState::keysCheck() {
    backend::Controls* controls = backend::Controls::instance.get();
    const std::size_t lanes = keysArray.size();
    // The press and release arrays stay false for the keyboard, whose events have already been
    // handled by the listeners.
    std::vector<bool> holdArray(lanes, false), pressArray(lanes, false), releaseArray(lanes, false);
    for (std::size_t i = 0; i < lanes && controls; ++i) {
        // Asking for the held state is what tells the controls which device is in use.
        holdArray[i] = controls->pressed(keysArray[i]);
        if (controls->controllerMode) {
            pressArray[i] = controls->justPressed(keysArray[i]);
            releaseArray[i] = controls->justReleased(keysArray[i]);
        }
    }
    const bool controllerMode = controls && controls->controllerMode;

    if (controllerMode && std::find(pressArray.begin(), pressArray.end(), true) != pressArray.end()) {
        for (std::size_t i = 0; i < pressArray.size(); ++i)
            if (pressArray[i] && !laneBlocked(strumsBlocked, static_cast<int>(i)))
                keyPressed(static_cast<int>(i));
    }

    if (startedCountdown && !inCutscene && boyfriend && !boyfriend->stunned && generatedMusic) {
        if (notes && notes->length() > 0) {
            // A hit may close a gap in the group: walk by index and re-check the slot.
            for (std::size_t i = 0; i < notes->members.size();) {
                // The copied pointer keeps the note alive through goodNoteHit and lets the slot be
                // compared afterwards.
                NotePtr n = notes->members[i];
                bool canHit = n && !laneBlocked(strumsBlocked, n->noteData) && n->canBeHit && n->mustPress &&
                              !n->tooLate && !n->wasGoodHit && !n->blockHit;
                // With guitarHeroSustains on, a piece counts only after its head was hit, so a
                // missed head loses the whole hold. A note without a parent cannot be hit here
                // either.
                if (canHit && guitarHeroSustains) {
                    Note* head = n->parent.get();
                    canHit = head && head->wasGoodHit;
                }
                // The lane is range-checked before it indexes holdArray, since a note's lane may
                // lie beyond the bound keys.
                const bool held = n && n->noteData >= 0 && static_cast<std::size_t>(n->noteData) < lanes &&
                                  holdArray[static_cast<std::size_t>(n->noteData)];
                if (canHit && n->isSustainNote && held) goodNoteHit(n.get());
                if (i < notes->members.size() && notes->members[i] == n) ++i;
            }
        }
        if (std::find(holdArray.begin(), holdArray.end(), true) == holdArray.end() || endingSong) {
            playerDance();
        } else if (boyfriend->holdTimer >= 10) {
            // Asked only once it can be won: the check builds texts, and this runs every frame.
            static const std::vector<std::string> oversinging{"oversinging"};
            checkForAchievement(oversinging);
        }
    }

    const bool anyBlocked =
        std::find(strumsBlocked.begin(), strumsBlocked.end(), true) != strumsBlocked.end();
    if ((controllerMode || anyBlocked) &&
        std::find(releaseArray.begin(), releaseArray.end(), true) != releaseArray.end()) {
        for (std::size_t i = 0; i < releaseArray.size(); ++i)
            if (releaseArray[i] || laneBlocked(strumsBlocked, static_cast<int>(i)))
                keyReleased(static_cast<int>(i));
    }
}

} // namespace states
