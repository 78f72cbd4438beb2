/*
 * Runs one frame of a song, from camera and key handling to the notes still in play. update sets
 * the order: the onUpdate script call and the base state run on the old song clock, then
 * Conductor::songPosition moves, and song start, song end, the death check and the notes are
 * decided on the new value. updateLiveNotes refreshes the hit windows, lets keys or botplay act,
 * then walks the notes group, while updateTimeText turns the same clock into progress and a time
 * label. Flags such as paused, inCutscene, startedCountdown and endingSong gate the steps, so a
 * step moved elsewhere may see other flag values.
 */
#include "states/PlayState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Bar.hpp"
#include "objects/Character.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"
#include "quarvlua/MarvikLua.hpp"

#include "core/Trace.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxStringUtil.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace states {

using backend::ClientPrefs;
using backend::Conductor;
using flixel::FlxG;
using objects::Note;

void PlayState::update(float elapsed) {
    const backend::SaveVariables& prefs = *ClientPrefs::data;
    if (camGame) {
        if (inCutscene || paused || freezeCamera) {
            camGame->set_followLerp(0);
        } else {
            camGame->set_followLerp(0.04 * cameraSpeed * playbackRate_);
            // Idle time must build up without a break, as any other animation puts it back to 0.
            // At 0.05 s a frame, boyfriendIdled turns true at about the third idle frame, and
            // nothing here turns it off again.
            if (!startingSong && !endingSong && boyfriend &&
                boyfriend->getAnimationName().starts_with("idle")) {
                boyfriendIdleTime += elapsed;
                if (boyfriendIdleTime >= 0.15) boyfriendIdled = true;
            } else {
                boyfriendIdleTime = 0;
            }
        }
    }

    const core::Value elapsedArg(static_cast<double>(elapsed));
    callOnScripts("onUpdate", core::Args(&elapsedArg, 1));

    backend::MusicBeatState::update(elapsed);
    setOnScripts("curDecStep", curDecStep);
    setOnScripts("curDecBeat", curDecBeat);

    if (botplayTxt && botplayTxt->visible) {
        // The phase is in degrees and gains 180 a second, so the pulse repeats every two seconds:
        // alpha is 1 at 0, 0 at 90 and 1 again at 180.
        botplaySine += 180 * elapsed;
        botplayTxt->set_alpha(1 - std::sin(std::numbers::pi * botplaySine / 180));
    }

    backend::Controls* controls = get_controls();
    if (controls && controls->PAUSE() && startedCountdown && canPause) {
        // A script that answers Function_Stop keeps the pause menu shut; any other answer lets it
        // open.
        const core::Value ret = callOnScripts("onPause", {}, true);
        if (ret != core::Value(quarvlua::MarvikLua::Function_Stop)) openPauseMenu();
    }
    if (controls && !endingSong && !inCutscene && allowDebugKeys) {
        if (controls->justPressed("debug_1"))
            openChartEditor();
        else if (controls->justPressed("debug_2"))
            openCharacterEditor();
    }

    // The decorative frames belong to one song only.
    if (bgDeco && bgDecoT && healthBar && timeBar) {
        if (songName == "lanthry") {
            bgDeco->set_alpha(healthBar->get_alpha());
            bgDecoT->set_alpha(timeBar->get_alpha());
        } else {
            bgDeco->set_alpha(0);
            bgDecoT->set_alpha(0);
        }
    }

    if (healthBar) {
        const core::Value max = healthBar->bounds.get("max");
        // Only an excess is cut: with a max of 2, a health of 2.3 becomes 2. A bound that is not a
        // number leaves health alone.
        if (max.isNumber() && health_ > max.asFloat()) set_health(max.asFloat());
    }

    const core::Value iconArg(static_cast<double>(elapsed));
    callField(updateIconsScale, core::Args(&iconArg, 1));
    callField(updateIconsPosition);

    // The clock is in milliseconds and follows the playback rate: a 0.02 s frame at rate 1.5 adds
    // 30.
    if (startedCountdown && !paused) Conductor::songPosition += FlxG::elapsed * 1000 * playbackRate_;

    // Until the countdown starts, the clock is pinned five crochets before zero, at -2500 for a
    // crochet of 500. After that it climbs, and the song starts once it reaches 0.
    if (startingSong) {
        if (startedCountdown && Conductor::songPosition >= 0)
            startSong();
        else if (!startedCountdown)
            Conductor::songPosition = -Conductor::crochet * 5;
    } else if (!paused && updateTime) {
        updateTimeText();
    }
    if (!startingSong && !paused && !endingSong && silentSongEnd_ &&
        Conductor::songPosition >= *silentSongEnd_) {
        // Cleared before the call, so the end is not triggered again on the next frame.
        silentSongEnd_.reset();
        finishSong();
    }

    if (camZooming && camGame && camHUD) {
        // The share of extra zoom kept this frame. With decay and rate at 1, a 0.016 s frame gives
        // 0.95, so a zoom 0.1 above the default drops to 0.095 above it. Without the clamp, a
        // frame over 0.32 s would give a negative share and swing past the default.
        const double r = std::clamp(1 - elapsed * 3.125 * camZoomingDecay * playbackRate_, 0.0, 1.0);
        camGame->setZoom(defaultCamZoom + (camGame->zoom() - defaultCamZoom) * r);
        camHUD->setZoom(1 + (camHUD->zoom() - 1) * r);
    }

    if (!prefs.noReset && controls && controls->RESET() && canReset && !inCutscene && startedCountdown &&
        !endingSong) {
        // Health is emptied ahead of doDeathCheck, so the check sees it in the same frame.
        set_health(0);
        core::trace("RESET = True");
    }
    doDeathCheck();

    if (notes) spawnNotes();
    if (generatedMusic) updateLiveNotes();

    if (camFollow) {
        setOnScripts("cameraX", camFollow->x);
        setOnScripts("cameraY", camFollow->y);
    }
    setOnScripts("botPlay", cpuControlled);
    callOnScripts("onUpdatePost", core::Args(&elapsedArg, 1));
}

// Works from the clock less the note offset, held at 0 or above. At 65500 ms of a 120000 ms song
// with no offset, "Time Elapsed" shows 65 seconds and a countdown shows 54.
void PlayState::updateTimeText() {
    const backend::SaveVariables& prefs = *ClientPrefs::data;
    const double curTime = std::max(0.0, Conductor::songPosition - prefs.noteOffset);
    songPercent = songLength > 0 ? curTime / songLength : 0;
    const double shown = prefs.timeBarType == "Time Elapsed" ? curTime : songLength - curTime;
    double seconds = std::floor(shown / 1000);
    // Past the end of the song the remaining time is negative and shows as 0.
    if (seconds < 0) seconds = 0;
    if (prefs.timeBarType != "Song Name" && timeTxt) {
        // Rebuilt only when the shown second changes, so steady play makes no new text.
        if (seconds != shownSeconds_) {
            shownSeconds_ = seconds;
            timeTxt->set_text(flixel::util::FlxStringUtil::formatTime(seconds, false));
        }
    }
}

// Has the live notes test their windows at the current clock, and returns where the previous check
// stood, so the caller knows which stretch of time has passed since. checkedAt moves even without
// a group, so a later group does not start from a stale time.
double PlayState::checkHitWindows(const NoteGroup* group, double& checkedAt) {
    const double now = Conductor::songPosition;
    // A clock set back passed through no window.
    const double since = std::min(checkedAt, now);
    checkedAt = now;
    if (!group) return since;
    for (const NotePtr& note : group->members)
        if (note && note->alive && note->exists) note->checkHitWindow(now);
    return since;
}

double PlayState::refreshHitWindows() {
    return checkHitWindows(notes.get(), hitWindowsCheckedAt_);
}

void PlayState::updateLiveNotes() {
    if (!inCutscene) {
        // The notes worked out their windows before this frame moved the clock: held keys,
        // botplay and the kill line decide on where the clock is now.
        const double checkedSince = startedCountdown ? refreshHitWindows() : Conductor::songPosition;
        if (!cpuControlled)
            keysCheck();
        else
            playerDance();
        if (notes->length() > 0) {
            if (startedCountdown) {
                // One beat in milliseconds: 120 BPM gives 500.
                const double fakeCrochet = (60 / SONG.bpm().value_or(Conductor::defaultBPM)) * 1000;
                // In group order; a note that leaves closes its gap, so the index stays put then.
                for (std::size_t i = 0; i < notes->members.size();) {
                    // A copy of the pointer, because the calls below can take the note out of the
                    // group while it is still being read here.
                    NotePtr daNote = notes->members[i];
                    if (!daNote || !daNote->alive || !daNote->exists) {
                        ++i;
                        continue;
                    }
                    StrumGroup* group = daNote->mustPress ? playerStrums.get() : opponentStrums.get();
                    const int lane = daNote->noteData;
                    objects::StrumNote* strum = group && lane >= 0 && lane < group->length()
                                                    ? group->members[static_cast<std::size_t>(lane)].get()
                                                    : nullptr;
                    if (!strum) {
                        ++i;
                        continue;
                    }
                    // The clock already runs faster by the playback rate, so the scroll speed is
                    // divided by it: at rate 2, half the speed over twice the clock covers the
                    // same distance.
                    daNote->followStrumNote(*strum, fakeCrochet, songSpeed_ / playbackRate_);
                    // Botplay takes a sustain piece as soon as its window is met, but holds a tap
                    // until its own time: one at 1000 waits at 990 and is hit at 1003.
                    if (daNote->mustPress) {
                        // A frame longer than the window may have carried the clock across it.
                        if (cpuControlled && !daNote->blockHit &&
                            (daNote->canBeHit ||
                             daNote->hitWindowMet(checkedSince, Conductor::songPosition)) &&
                            (daNote->isSustainNote || daNote->strumTime <= Conductor::songPosition))
                            goodNoteHit(daNote.get());
                    } else if (daNote->wasGoodHit && !daNote->hitByOpponent && !daNote->ignoreNote) {
                        opponentNoteHit(daNote.get());
                    }
                    if (daNote->isSustainNote && strum->sustainReduce) daNote->clipToStrumNote(*strum);
                    // With a kill offset of 350, a note at 1000 leaves once the clock is past
                    // 1350. The miss is reported before invalidateNote, and only for a player's
                    // note outside botplay.
                    if (Conductor::songPosition - daNote->strumTime > noteKillOffset) {
                        if (daNote->mustPress && !cpuControlled && !daNote->ignoreNote && !endingSong &&
                            (daNote->tooLate || !daNote->wasGoodHit))
                            noteMiss(daNote.get());
                        daNote->active = false;
                        daNote->set_visible(false);
                        invalidateNote(daNote.get());
                    }
                    // If the note in slot 2 has left, the next one now sits in slot 2 and must be
                    // handled there. The size is tested first because the group may have shrunk to
                    // nothing.
                    if (i < notes->members.size() && notes->members[i] == daNote) ++i;
                }
            } else {
                notes->forEachAlive([](Note* note) {
                    note->canBeHit = false;
                    note->wasGoodHit = false;
                });
            }
        }
    }
    // Outside the cutscene test, so events are still checked while notes stand still.
    checkEventNote();
}

} // namespace states
