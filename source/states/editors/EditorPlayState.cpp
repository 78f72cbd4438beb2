/*
 * Test-plays the chart in PlayState::SONG from the point where the clock stood when the substate
 * was made. create builds the arrows, texts and sounds, and generateSong turns the chart into a
 * time-sorted list of waiting notes. Each frame update moves Conductor::songPosition, spawns the
 * notes that come near, lets keysCheck hit held ones and then lets updateNotes move, miss or
 * remove the rest. Key events reach keyPressed, whose hits go through goodNoteHit. The clock runs
 * by itself between steps, and stepHit pulls it back to the music when they drift. Both the
 * music's end and the back key lead to endSong.
 */
#include "states/editors/EditorPlayState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/Section.hpp"
#include "backend/Song.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "objects/StrumNote.hpp"
#include "states/PlayState.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/input/FlxInputState.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/display/Stage.hpp"
#include "flixel/openfl/events/KeyboardEvent.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxSort.hpp"
#include "flixel/util/FlxTimer.hpp"
#include "platform/audio/SoundBuffer.hpp"

#include <algorithm>
#include <cmath>

namespace states::editors {

using backend::ClientPrefs;
using backend::Conductor;
using flixel::FlxG;
using objects::Note;

namespace {

// keysCheck keeps its per-lane states on the stack.
constexpr std::size_t kMaxLanes = 8;

// The framework's shared music track, null when there is no sound front end or no music; callers
// test it each time.
flixel::sound::FlxSound* music() {
    return FlxG::sound ? FlxG::sound->music.get() : nullptr;
}

// Turns a loading exception into a null sound, so callers need just one test for a missing track.
backend::Paths::Sound tryLoad(const std::function<backend::Paths::Sound()>& load) {
    try {
        return load();
    } catch (const std::exception&) {
        // A track that cannot be read leaves the test silent on it.
        return nullptr;
    }
}

// The left edge is fixed at 10, so a text meant to span the screen passes the screen width less 20
// and keeps the same margin on both sides. A width of 0 lets the text size itself, as the ESC hint
// does.
core::Ref<flixel::text::FlxText> makeText(double y, double width, const std::string& text, int size,
                                          flixel::text::FlxTextAlign align, double border) {
    auto txt = core::make<flixel::text::FlxText>(10, y, width, text, size);
    txt->setFormat(backend::Paths::font("vcr.ttf"), size, flixel::util::FlxColor::WHITE, align,
                   flixel::text::FlxTextBorderStyle::OUTLINE, flixel::util::FlxColor::BLACK);
    // A scroll factor of 0 pins the text to the screen, wherever the camera stands.
    txt->scrollFactor->set(0, 0);
    txt->set_borderSize(border);
    return txt;
}

} // namespace

EditorPlayState::EditorPlayState(double rate) : backend::MusicBeatSubstate() {
    playbackRate = rate;
    // Read here because update overwrites the clock from its first frame on. Notes earlier than
    // this are left out, and music and vocals start from it.
    startPos = Conductor::songPosition;
}

EditorPlayState::~EditorPlayState() = default;

// The rest of the set-up waits for the substate to be opened: the notes are made with this test
// play as their creator, which needs it owned.
void EditorPlayState::create() {
    const backend::SaveVariables& prefs = *ClientPrefs::data;
    // Song time passes playbackRate times as fast as real time, so the window is scaled with it:
    // at rate 2 it covers twice the song milliseconds and the same real time.
    Conductor::safeZoneOffset = prefs.safeFrames / 60 * 1000 * playbackRate;
    // The lead-in lasts one beat. At 120 BPM that is 500 ms, so the clock begins near startPos -
    // 500 and climbs to startPos before startSong runs.
    startOffset = Conductor::crochet;
    timerToStart = startOffset;
    if (flixel::sound::FlxSound* m = music()) m->stop();

    cachePopUpScore();
    guitarHeroSustains = prefs.guitarHeroSustains;
    // Loaded ahead so the first hit does not wait for it. With the volume at 0 it stays null,
    // which goodNoteHit checks.
    if (prefs.hitsoundVolume > 0) hitsound_ = tryLoad([] { return backend::Paths::sound("hitsound"); });

    auto bg = core::make<flixel::FlxSprite>();
    bg->loadGraphic(backend::Paths::image("menuDesat"));
    bg->antialiasing = prefs.antialiasing;
    bg->scrollFactor->set(0, 0);
    bg->set_color(static_cast<flixel::util::FlxColor>(0xFF101010u));
    bg->set_alpha(0.9);
    add(bg);

    // This group is the one added to the state. The two side groups made further down hold the
    // same arrows for lookup by lane and are not added themselves, or the arrows would be updated
    // and drawn twice.
    strumLineNotes = core::make<StrumGroup>();
    add(strumLineNotes);
    grpNoteSplashes = core::make<flixel::group::FlxTypedGroup<objects::NoteSplash>>();
    add(grpNoteSplashes);
    // Loads the splash graphics before the first hit; it stays, all but invisible.
    auto splash = core::make<objects::NoteSplash>(100, 100);
    splash->set_alpha(0.000001);
    grpNoteSplashes->add(splash);

    opponentStrums = core::make<StrumGroup>();
    playerStrums = core::make<StrumGroup>();
    generateStaticArrows(0);
    generateStaticArrows(1);

    using flixel::text::FlxTextAlign;
    scoreTxt = makeText(FlxG::height - 50, FlxG::width - 20, "", 20, FlxTextAlign::CENTER, 1.25);
    scoreTxt->set_visible(!prefs.hideHud);
    add(scoreTxt);
    dataTxt = makeText(580, FlxG::width - 20, "Section: 0", 20, FlxTextAlign::CENTER, 1.25);
    add(dataTxt);
    add(makeText(FlxG::height - 24, 0, "Press ESC to Go Back to Chart Editor", 16, FlxTextAlign::LEFT, 2));

    if (FlxG::mouse) FlxG::mouse->hide();

    // Comes after the arrows and splashes are added, so the notes group it adds is drawn above
    // them.
    generateSong(PlayState::SONG.song().value_or(""));

    openfl::display::Stage& stage = openfl::display::Stage::current();
    // The stage outlives this substate, so the listeners hold it weakly: an event that comes after
    // it is gone finds null and does nothing.
    core::WeakRef<EditorPlayState> self(this);
    keyDownListener_ =
        stage.addEventListener(openfl::events::KeyboardEvent::KEY_DOWN, [self](openfl::events::Event& e) {
            auto* key = dynamic_cast<openfl::events::KeyboardEvent*>(&e);
            if (EditorPlayState* s = self.get(); s && key) s->onKeyPress(*key);
        });
    keyUpListener_ =
        stage.addEventListener(openfl::events::KeyboardEvent::KEY_UP, [self](openfl::events::Event& e) {
            auto* key = dynamic_cast<openfl::events::KeyboardEvent*>(&e);
            if (EditorPlayState* s = self.get(); s && key) s->onKeyRelease(*key);
        });
    // Tells destroy that there are listeners to take off.
    listening_ = true;

    backend::DiscordClient::changePresence("Playtesting on Chart Editor", PlayState::SONG.song().value_or(""),
                                           std::nullopt, true, songLength);
    RecalculateRating();
    backend::MusicBeatSubstate::create();
}

// ---- chart to notes -------------------------------------------------------------------------

backend::Paths::Sound EditorPlayState::fallbackInstrumental() const {
    // The editor already plays silence for a song without instrumental: the same track here.
    if (flixel::sound::FlxSound* m = music(); m && m->buffer()) return m->buffer();
    // No track to borrow, so a silent one is built as long as the chart: the beats of all
    // sections, with negative counts taken as 0, plus four beats of room at the end.
    double beats = 0;
    for (int i = 0; i < PlayState::SONG.sectionCount(); ++i)
        beats += std::max(0.0, Conductor::getSectionBeats(PlayState::SONG, i));
    // The converted beats are added to Conductor::crochet, so both terms are in milliseconds,
    // whatever the function's name says.
    const double length = Conductor::beatToSeconds(beats) + 4 * Conductor::crochet;
    constexpr int rate = 4000;
    // The length is held between 1 ms and one hour, and a non-finite one becomes 1 ms. This keeps
    // the sample count below positive and the allocation bounded.
    const double ms = std::isfinite(length) ? std::clamp(length, 1.0, 3.6e6) : 1.0;
    // One minute gives 60000 * 4000 / 1000 = 240000 samples; the shortest length, 1 ms, gives 4.
    const auto samples = static_cast<std::size_t>(ms * rate / 1000);
    return platform::SoundBuffer::fromPcm(rate, 1, std::vector<std::int16_t>(samples, 0));
}

// The argument is ignored: the song's name, like the notes, is taken from PlayState::SONG. Sounds
// come first, then the notes in chart order, each hold followed by its pieces, and last the sort
// by time that spawnNotes relies on.
void EditorPlayState::generateSong(const std::string&) {
    const backend::ChartSong& song = PlayState::SONG;
    const double chartSpeed = song.speed().value_or(1);
    songSpeed = chartSpeed;
    const std::string scrollType = ClientPrefs::getGameplaySetting("scrolltype").toString();
    const double scrollSpeed = ClientPrefs::getGameplaySetting("scrollspeed").toFloat(1);
    // With a chart speed of 2 and a setting of 1.5, "multiplicative" scrolls at 3 and "constant"
    // at 1.5; another scroll type keeps the chart's 2.
    if (scrollType == "multiplicative")
        songSpeed = chartSpeed * scrollSpeed;
    else if (scrollType == "constant")
        songSpeed = scrollSpeed;

    // How long past its time a note stays before updateNotes removes it. At rate 1 and scroll
    // speed 2 it is 350 / 2 = 175 ms; a fast scroll would make it very short, so one step is the
    // minimum.
    noteKillOffset = std::max(Conductor::stepCrochet, 350 / songSpeed * playbackRate);
    Conductor::set_bpm(song.bpm().value_or(Conductor::bpm));

    const std::string name = song.song().value_or("");
    // Made even for a song without voices, so later code can treat the track alike; it then has
    // nothing loaded. It stays muted until startSong.
    vocals = core::make<flixel::sound::FlxSound>();
    if (song.needsVoices())
        if (auto voices = tryLoad([&] { return backend::Paths::voices(name); })) vocals->loadEmbedded(voices);
    vocals->set_volume(0);
    vocals->set_pitch(playbackRate);
    if (FlxG::sound) FlxG::sound->list->add(vocals);

    // This sound is a holder and is not played itself: startSong hands its buffer to the
    // framework's music.
    inst = core::make<flixel::sound::FlxSound>();
    backend::Paths::Sound instrumental = tryLoad([&] { return backend::Paths::inst(name); });
    if (!instrumental) {
        core::trace("EditorPlayState: no instrumental for " + name + ": playing silence");
        instrumental = fallbackInstrumental();
    }
    inst->loadEmbedded(instrumental);
    if (FlxG::sound) FlxG::sound->list->add(inst);
    if (flixel::sound::FlxSound* m = music()) m->set_volume(0);

    notes = core::make<NoteGroup>();
    add(notes);

    const core::Value self(core::Ref<EditorPlayState>(this));
    const backend::SaveVariables& prefs = *ClientPrefs::data;
    for (int s = 0; s < song.sectionCount(); ++s) {
        const backend::ChartSection section = song.section(s);
        const core::Value entries = section.exists() ? section.sectionNotes() : core::Value();
        // A missing section, or one whose notes are not an array, counts as empty and the loop
        // moves on.
        const int entryCount = entries.isArray() ? entries.length() : 0;
        for (int e = 0; e < entryCount; ++e) {
            const core::Value entry = entries.at(e);
            // An entry is an array: time at 0, lane at 1, hold length at 2, note type at 3.
            const double strumTime = entry.at(0).toFloat();
            // A lane that is not a number becomes -1, so the test below drops the entry along with
            // the negative lanes.
            const double laneValue = entry.at(1).isNumber() ? entry.at(1).asFloat() : -1;
            // Negative lanes are events of old charts; there is no receptor for them.
            if (!std::isfinite(strumTime) || !std::isfinite(laneValue) || laneValue < 0) {
                core::trace("EditorPlayState: skipped a chart note with lane " + entry.at(1).toString() +
                            " at " + entry.at(0).toString());
                continue;
            }
            // The skip comes before the hold pieces are made, so a hold that began before the
            // start point is left out whole, even if its end lies after it.
            if (strumTime < startPos) continue;
            // Lanes 0 to 3 belong to the side the section is aimed at and those above 3 to the
            // other. Lane 6 in a must-hit section gives lane 2 for the opponent; in any other
            // section it gives lane 2 for the player. The remainder is taken on the double, so a
            // huge lane value does not overflow the int.
            const int lane = static_cast<int>(std::fmod(laneValue, 4.0));
            const bool mustPress = laneValue > 3 ? !section.mustHitSection() : section.mustHitSection();

            // The note made last, which may be the final piece of an earlier hold. It follows
            // chart order, as the sort by time comes later.
            Note* previous = unspawnNotes.empty() ? nullptr : unspawnNotes.back().get();
            auto head = core::make<Note>(strumTime, lane, previous, false, false, self);
            head->mustPress = mustPress;
            const double sustain = entry.at(2).toFloat(0);
            head->sustainLength = std::isfinite(sustain) ? sustain : 0;
            head->set_noteType(PlayState::noteTypeOf(entry.at(3)));
            head->scrollFactor->set(0, 0);
            unspawnNotes.push_back(head);

            const int count = PlayState::holdPieceCount(head->sustainLength, "EditorPlayState", entry.at(0));
            // The count is inclusive, so a hold of 3 gets four pieces, at 0, 1, 2 and 3 steps
            // after the head. The test for count > 0 keeps a plain note from getting the piece at
            // k = 0.
            for (int k = 0; count > 0 && k <= count; ++k) {
                // Looked up anew each time: the head for the first piece, the piece before it for
                // the others.
                Note* prev = unspawnNotes.back().get();
                auto piece =
                    core::make<Note>(strumTime + Conductor::stepCrochet * k, lane, prev, true, false, self);
                piece->mustPress = mustPress;
                piece->set_noteType(head->get_noteType());
                piece->scrollFactor->set(0, 0);
                // Head and pieces are linked both ways. keysCheck asks a piece's parent whether
                // the head was hit, and noteMiss walks the head's tail to drop the whole hold.
                piece->parent = head;
                unspawnNotes.push_back(piece);
                head->tail.push(core::Value(piece));
                piece->correctionOffset = head->height / 2;
                if (!PlayState::get_isPixelStage()) {
                    // A piece is stretched when its successor is made, so the last piece of a hold
                    // keeps its own height. The head is not a sustain note and is passed over.
                    if (prev->isSustainNote && prev->frameHeight > 0) {
                        prev->scale->y *= static_cast<double>(Note::SUSTAIN_SIZE) / prev->frameHeight;
                        // Lengths shrink with the rate because updateNotes scrolls at songSpeed /
                        // playbackRate; without this the pieces would overlap at rates above 1.
                        prev->scale->y /= playbackRate;
                        prev->updateHitbox();
                    }
                    if (prefs.downScroll) piece->correctionOffset = 0;
                } else if (prev->isSustainNote) {
                    prev->scale->y /= playbackRate;
                    prev->updateHitbox();
                }
                PlayState::placeOnSide(*piece);
            }
            PlayState::placeOnSide(*head);
        }
    }

    // The head and its first piece have the same time, and a stable sort keeps the head in front.
    // The comparison is sound because non-finite times were skipped above.
    std::stable_sort(unspawnNotes.begin(), unspawnNotes.end(),
                     [](const NotePtr& a, const NotePtr& b) { return a->strumTime < b->strumTime; });
    nextUnspawned = 0;
    // Spawning inserts at the front: room for every note up front, so a frame never grows it.
    notes->members.reserve(unspawnNotes.size());
}

// Makes the four arrows of one side: 0 for the opponent, 1 for the player. They are added in lane
// order, which lets strumAt use the lane as an index.
void EditorPlayState::generateStaticArrows(int player) {
    const backend::SaveVariables& prefs = *ClientPrefs::data;
    const double x = prefs.middleScroll ? PlayState::STRUM_X_MIDDLESCROLL : PlayState::STRUM_X;
    const double y = prefs.downScroll ? FlxG::height - 150 : 50;
    for (int i = 0; i < 4; ++i) {
        double alpha = 1;
        if (player < 1) {
            // Hidden arrows are still made, at alpha 0, because updateNotes places the opponent's
            // notes by them.
            if (!prefs.opponentStrums)
                alpha = 0;
            else if (prefs.middleScroll)
                alpha = 0.35;
        }
        auto arrow = core::make<objects::StrumNote>(x, y, i, player);
        arrow->downScroll = prefs.downScroll;
        arrow->set_alpha(alpha);
        if (player == 1) {
            playerStrums->add(arrow);
        } else {
            // With the player in the middle, the opponent's lanes are split around them. On a
            // screen 1280 wide, lanes 0 and 1 move by 310 and lanes 2 and 3 by 310 + 640 + 25 =
            // 975.
            if (prefs.middleScroll) {
                arrow->set_x(arrow->x + 310);
                if (i > 1) arrow->set_x(arrow->x + FlxG::width * 0.5 + 25);
            }
            opponentStrums->add(arrow);
        }
        strumLineNotes->add(arrow);
        arrow->postAddedToGroup();
    }
}

// ---- the frame ------------------------------------------------------------------------------

void EditorPlayState::update(float elapsed) {
    backend::Controls* controls = get_controls();
    // Escape is also read straight from the keyboard, so the way out named on screen works
    // whatever BACK is bound to.
    if ((controls && controls->BACK()) ||
        (FlxG::keys && FlxG::keys->checkStatus(flixel::input::keyboard::FlxKey::ESCAPE,
                                               flixel::input::FlxInputState::JUST_PRESSED))) {
        endSong();
        backend::MusicBeatSubstate::update(elapsed);
        // endSong has destroyed the vocals, so nothing of the song may run after it in this frame.
        return;
    }

    if (startingSong) {
        // The lead-in runs at real time, whatever the rate.
        timerToStart -= elapsed * 1000;
        // The clock counts up to startPos as the timer runs down: with 200 ms left it stands at
        // startPos - 200.
        Conductor::songPosition = startPos - timerToStart;
        if (timerToStart < 0) startSong();
    } else {
        Conductor::songPosition += elapsed * 1000 * playbackRate;
    }

    // The clock has to move first, since spawning and judging compare against it. Held keys come
    // before updateNotes, so a piece held to the last moment is hit before the kill line can count
    // it as missed.
    spawnNotes();
    // As in the play state: held keys and the kill line judge the notes where the clock is now,
    // not where their own update left them a frame ago.
    PlayState::checkHitWindows(notes.get(), hitWindowsCheckedAt_);
    keysCheck();
    if (notes && notes->length() > 0) updateNotes();
    updateDataText();
    backend::MusicBeatSubstate::update(elapsed);
}

// Gives null for a missing group or a lane outside it, so a note with an odd lane is left without
// an arrow instead of reading past the end.
objects::StrumNote* EditorPlayState::strumAt(const StrumGroup* group, int lane) {
    if (!group || lane < 0 || lane >= group->length()) return nullptr;
    return group->members[static_cast<std::size_t>(lane)].get();
}

void EditorPlayState::spawnNotes() {
    if (nextUnspawned >= unspawnNotes.size() || !unspawnNotes[nextUnspawned]) return;
    // How far ahead of its time a note appears, in song milliseconds. Slow notes need longer to
    // cross the screen, so speeds below 1 widen it: 2000 at speed 0.5 becomes 4000. The multiplier
    // is read from the first waiting note and serves all that spawn in this frame.
    double window = spawnTime * playbackRate;
    if (songSpeed < 1) window /= songSpeed;
    const double firstMult = unspawnNotes[nextUnspawned]->get_multSpeed();
    if (firstMult < 1) window /= firstMult;
    // Stops at the first note that is too far off, which is right only because the list is sorted
    // by time.
    while (nextUnspawned < unspawnNotes.size() && unspawnNotes[nextUnspawned] &&
           unspawnNotes[nextUnspawned]->strumTime - Conductor::songPosition < window) {
        // The list keeps its hold: a piece asks its head, destroyed once hit, whether it was hit.
        const NotePtr& note = unspawnNotes[nextUnspawned++];
        // A group draws its members in order, so putting later notes in front of the list draws
        // them beneath the earlier ones.
        notes->insert(0, note);
        note->spawned = true;
    }
}

void EditorPlayState::updateNotes() {
    const double beatLength = 60 / PlayState::SONG.bpm().value_or(Conductor::bpm) * 1000;
    // A note that leaves closes its gap, so the index stays put then.
    for (std::size_t i = 0; i < notes->members.size();) {
        // A copy of the reference, since the calls below can take the note out of the group while
        // it is still in use.
        NotePtr note = notes->members[i];
        if (!note || !note->alive) {
            ++i;
            continue;
        }
        objects::StrumNote* strum =
            strumAt(note->mustPress ? playerStrums.get() : opponentStrums.get(), note->noteData);
        // The clock runs playbackRate times as fast, so the scroll speed is divided by it and
        // notes cross the screen at the same pace at any rate.
        if (strum) note->followStrumNote(*strum, beatLength, songSpeed / playbackRate);
        // Hold pieces stay in the group after being hit, and hitByOpponent keeps them from being
        // handled again on the next frame.
        if (!note->mustPress && note->wasGoodHit && !note->hitByOpponent && !note->ignoreNote)
            opponentNoteHit(note.get());
        if (strum && note->isSustainNote && strum->sustainReduce) note->clipToStrumNote(*strum);
        // Past the kill line a note goes in any case, but it counts as a miss only for the
        // player's side, when it is not an ignored note and was not hit or was already too late. A
        // held piece that was hit leaves here quietly.
        if (Conductor::songPosition - note->strumTime > noteKillOffset) {
            if (note->mustPress && !note->ignoreNote && (note->tooLate || !note->wasGoodHit))
                noteMiss(note.get());
            note->active = false;
            note->set_visible(false);
            invalidateNote(note.get());
        }
        if (i < notes->members.size() && notes->members[i] == note) ++i;
    }
}

void EditorPlayState::updateDataText() {
    if (!dataTxt) return;
    // Cut to one decimal: with no note offset, a clock at 12345 ms shows 12.3. The text therefore
    // need not change each frame.
    const double time =
        backend::CoolUtil::floorDecimal((Conductor::songPosition - ClientPrefs::data->noteOffset) / 1000, 1);
    const double length = songLength / 1000;
    // Rebuilt only when something shown changes, so most frames make no text.
    if (time == shown_.time && length == shown_.length && curSection == shown_.section &&
        curBeat == shown_.beat && curStep == shown_.step)
        return;
    shown_ = {time, length, curSection, curBeat, curStep};
    dataTxt->set_text("Time: " + core::Value(time).toString() + " / " + core::Value(length).toString() +
                      "\nSection: " + std::to_string(curSection) + "\nBeat: " + std::to_string(curBeat) +
                      "\nStep: " + std::to_string(curStep));
}

void EditorPlayState::startSong() {
    // From here on the framework's music is this song's, which is what keyPressed and stepHit test
    // the flag for before they read its time.
    startingSong = false;
    if (FlxG::sound && inst) {
        // Played without looping, so it reaches its end and onComplete can close the test through
        // finishSong.
        FlxG::sound->playMusic(inst->buffer(), 1, false);
        if (flixel::sound::FlxSound* m = music()) {
            // playMusic starts at the beginning, so the start point and the rate are set
            // afterwards.
            m->set_time(startPos);
            m->set_pitch(playbackRate);
            core::WeakRef<EditorPlayState> self(this);
            m->onComplete = [self] {
                if (EditorPlayState* s = self.get()) s->finishSong();
            };
        }
    }
    if (vocals) {
        vocals->set_volume(1);
        vocals->set_time(startPos);
        // A track that never played starts from the given point, not from its beginning.
        vocals->play(false, startPos);
    }
    flixel::sound::FlxSound* m = music();
    // Known only once the music is loaded; 0 without it.
    songLength = m ? m->get_length() : 0;
}

// ---- keys -----------------------------------------------------------------------------------

void EditorPlayState::onKeyPress(openfl::events::KeyboardEvent& event) {
    // A key that is bound to no lane gives a negative number, which keyPressed turns away.
    const int key = PlayState::getKeyFromEvent(keysArray, event.keyCode);
    backend::Controls* controls = get_controls();
    // With a controller in use, keysCheck reads the presses and releases itself; handling them
    // here as well would count them twice.
    if (controls && controls->controllerMode) return;
    // A key held down repeats its key-down: only the first one counts.
    if (FlxG::keys && FlxG::keys->checkStatus(event.keyCode, flixel::input::FlxInputState::JUST_PRESSED))
        keyPressed(key);
}

void EditorPlayState::onKeyRelease(openfl::events::KeyboardEvent& event) {
    const int key = PlayState::getKeyFromEvent(keysArray, event.keyCode);
    backend::Controls* controls = get_controls();
    if (controls && controls->controllerMode) return;
    if (key >= 0) keyReleased(key);
}

void EditorPlayState::keyPressed(int key) {
    if (key < 0) return;
    // A press is judged against the music heard at that moment; before the music starts the
    // framework's music is still the editor's, stopped, so the clock is the only time there is.
    const double saved = Conductor::songPosition;
    if (saved >= 0 && !startingSong)
        if (flixel::sound::FlxSound* m = music()) Conductor::songPosition = m->get_time();

    Note* first = nullptr;
    Note* second = nullptr;
    // Normal notes come before those of low priority, and the earlier note first within a
    // priority.
    auto before = [](const Note* a, const Note* b) {
        if (a->lowPriority != b->lowPriority) return !a->lowPriority;
        return a->strumTime < b->strumTime;
    };
    // The two best candidates in the order of the hit sort, kept without building a list.
    if (notes) {
        for (const NotePtr& n : notes->members) {
            // Hold pieces are left out: they are hit by keeping the key down, in keysCheck, not by
            // a press.
            if (!n || !n->canBeHit || !n->mustPress || n->tooLate || n->wasGoodHit || n->blockHit ||
                n->isSustainNote || n->noteData != key)
                continue;
            if (!first || before(n.get(), first)) {
                // The former best moves down to second place. With notes at 1000 and 1000.5 ms in
                // one lane, first is 1000 and second 1000.5.
                second = first;
                first = n.get();
            } else if (!second || before(n.get(), second)) {
                second = n.get();
            }
        }
    }
    if (first) {
        // Two notes less than 1 ms apart are a doubled note. The second is removed without score
        // or miss; otherwise it would stay behind and be missed.
        core::Ref<Note> chosen(first);
        // Within one priority the sort already puts the earlier note first; an earlier note of
        // low priority never takes the hit from a normal one.
        if (second && std::abs(second->strumTime - chosen->strumTime) < 1.0) invalidateNote(second);
        goodNoteHit(chosen.get());
    }
    Conductor::songPosition = saved;

    // A hit has just set "confirm", which must not be overwritten. A press that meets no note ends
    // here with the "pressed" look and counts as nothing.
    if (objects::StrumNote* spr = strumAt(playerStrums.get(), key);
        spr && spr->animation()->get_name() != "confirm") {
        spr->playAnim("pressed");
        spr->resetAnim = 0;
    }
}

void EditorPlayState::keyReleased(int key) {
    if (objects::StrumNote* spr = strumAt(playerStrums.get(), key)) {
        spr->playAnim("static");
        spr->resetAnim = 0;
    }
}

void EditorPlayState::keysCheck() {
    backend::Controls* controls = get_controls();
    // The number of bound keys may differ from the size of the arrays below, so the smaller one
    // sets the range.
    const std::size_t lanes = std::min(keysArray.size(), kMaxLanes);
    // All start as false, so without controls no lane counts as held.
    std::array<bool, kMaxLanes> held{}, pressed{}, released{};
    const bool controllerMode = controls && controls->controllerMode;
    for (std::size_t i = 0; i < lanes && controls; ++i) {
        held[i] = controls->pressed(keysArray[i]);
        if (controls->controllerMode) {
            pressed[i] = controls->justPressed(keysArray[i]);
            released[i] = controls->justReleased(keysArray[i]);
        }
    }
    // Asking for the held state above may have switched the device.
    const bool padMode = controllerMode || (controls && controls->controllerMode);
    // Presses come before the hold loop, so with guitarHeroSustains a head hit in this frame
    // already allows its pieces.
    if (padMode)
        for (std::size_t i = 0; i < lanes; ++i)
            if (pressed[i]) keyPressed(static_cast<int>(i));

    if (notes && notes->length() > 0) {
        for (std::size_t i = 0; i < notes->members.size();) {
            NotePtr n = notes->members[i];
            bool canHit = n && n->canBeHit && n->mustPress && !n->tooLate && !n->wasGoodHit && !n->blockHit;
            // With this setting pieces count only once their head was hit, and a piece without a
            // head cannot be hit at all.
            if (canHit && guitarHeroSustains) {
                Note* head = n->parent.get();
                canHit = head && head->wasGoodHit;
            }
            const bool laneHeld =
                n && n->noteData >= 0 && static_cast<std::size_t>(n->noteData) < lanes && held[n->noteData];
            if (canHit && n->isSustainNote && laneHeld) goodNoteHit(n.get());
            // A piece that was hit stays in the group, but one with hitCausesMiss goes through
            // noteMiss, which can remove others. The index moves on only if the slot still holds
            // the same note.
            if (i < notes->members.size() && notes->members[i] == n) ++i;
        }
    }

    // Releases come last, so the arrow ends the frame at "static" even if a piece was hit in the
    // same frame.
    if (padMode)
        for (std::size_t i = 0; i < lanes; ++i)
            if (released[i]) keyReleased(static_cast<int>(i));
}

// ---- hits and misses ------------------------------------------------------------------------

void EditorPlayState::goodNoteHit(Note* note) {
    // The flag is set at once and tested here, so a note that both a press and a hold reach is
    // scored a single time.
    if (!note || note->wasGoodHit) return;
    core::Ref<Note> keep(note);
    note->wasGoodHit = true;
    const backend::SaveVariables& prefs = *ClientPrefs::data;
    if (prefs.hitsoundVolume > 0 && !note->hitsoundDisabled && hitsound_ && FlxG::sound)
        FlxG::sound->play(hitsound_, prefs.hitsoundVolume);

    // Such a note is a miss when hit: noteMiss breaks the combo and mutes the vocals, and the
    // return skips the score and the arrow's "confirm".
    if (note->hitCausesMiss) {
        noteMiss(note);
        if (!note->noteSplashData->disabled && !note->isSustainNote) spawnNoteSplashOnNote(note);
        if (!note->isSustainNote) invalidateNote(note);
        return;
    }
    // Only heads and plain notes raise the combo and the score; hold pieces just keep the arrow
    // lit and the vocals on.
    if (!note->isSustainNote) {
        combo = std::min(combo + 1, 9999);
        popUpScore(note);
    }
    if (objects::StrumNote* spr = strumAt(playerStrums.get(), note->noteData)) spr->playAnim("confirm", true);
    if (vocals) vocals->set_volume(1);
    // Pieces are kept, so they go on being clipped at the arrow until the kill line removes them.
    if (!note->isSustainNote) invalidateNote(note);
}

void EditorPlayState::opponentNoteHit(Note* note) {
    if (!note) return;
    core::Ref<Note> keep(note);
    if (PlayState::SONG.needsVoices() && vocals) vocals->set_volume(1);
    if (objects::StrumNote* spr = strumAt(opponentStrums.get(), std::abs(note->noteData))) {
        spr->playAnim("confirm", true);
        // Seconds until the arrow falls back. A step of 125 ms gives 125 * 1.25 / 1000 = 0.156 s
        // at rate 1 and half that at rate 2. The player's arrow needs no such timer, as the key's
        // release resets it.
        spr->resetAnim = Conductor::stepCrochet * 1.25 / 1000 / playbackRate;
    }
    note->hitByOpponent = true;
    if (!note->isSustainNote) invalidateNote(note);
}

void EditorPlayState::noteMiss(Note* daNote) {
    if (!daNote) return;
    core::Ref<Note> keep(daNote);
    if (notes && daNote->mustPress) {
        // Stacked copies of the missed note go with it.
        for (std::size_t i = 0; i < notes->members.size();) {
            NotePtr other = notes->members[i];
            // Same lane, same kind and less than 1 ms apart. They are removed without going
            // through noteMiss, so a stack costs one miss.
            if (other && other != keep && other->alive && other->noteData == daNote->noteData &&
                other->isSustainNote == daNote->isSustainNote &&
                std::abs(daNote->strumTime - other->strumTime) < 1)
                invalidateNote(other.get());
            if (i < notes->members.size() && notes->members[i] == other) ++i;
        }
    }

    if (guitarHeroSustains) {
        // ignoreNote keeps updateNotes from counting the piece as missed, and the last two flags
        // keep keysCheck from hitting it.
        auto dropPiece = [](Note& piece) {
            piece.missed = true;
            piece.ignoreNote = true;
            piece.tooLate = true;
            piece.canBeHit = false;
        };
        // Stands in for a tail that is not an array, so the loops below need no extra case.
        static const core::ArrayItems none;
        Note* head = daNote->parent.get();
        if (!head) {
            const core::ArrayItems& tail = daNote->tail.isArray() ? daNote->tail.asArray().items : none;
            if (!tail.empty()) {
                daNote->set_alpha(0.35);
                for (const core::Value& v : tail) {
                    if (core::Ref<Note> piece = v.instance<Note>()) {
                        piece->set_alpha(daNote->get_alpha());
                        dropPiece(*piece);
                    }
                }
                daNote->missed = true;
                daNote->canBeHit = false;
            }
            // A dropped hold is told by its pieces, not counted for its head.
            if (daNote->missed) return;
        } else {
            // The first missed piece of a hold whose head was hit drops all the others and goes on
            // to be counted, so letting go early costs one miss. With guitarHeroSustains off, each
            // missed piece counts for itself.
            if (daNote->missed) return;
            const core::ArrayItems& tail = head->tail.isArray() ? head->tail.asArray().items : none;
            if (head->wasGoodHit && !tail.empty())
                for (const core::Value& v : tail)
                    if (core::Ref<Note> piece = v.instance<Note>(); piece && piece.get() != daNote)
                        dropPiece(*piece);
        }
    }

    ++songMisses;
    ++totalPlayed;
    RecalculateRating(true);
    // The vocals stay silent until the next hit by either side turns them up again.
    if (vocals) vocals->set_volume(0);
    combo = 0;
}

// Takes a note out of play. The splicing remove closes its gap, which the loops over the group
// count on when they compare the slot with the note. The local reference keeps the object alive
// until destroy has run, even when the caller held none.
void EditorPlayState::invalidateNote(Note* note) {
    if (!note) return;
    core::Ref<Note> keep(note);
    note->kill();
    if (notes) notes->remove(note, true);
    note->destroy();
}

// ---- beats, sync and the end ----------------------------------------------------------------

void EditorPlayState::stepHit() {
    flixel::sound::FlxSound* m = music();
    // Before the music starts the framework's music is still the editor's: nothing to follow.
    if (m && !startingSong && m->get_time() >= -ClientPrefs::data->noteOffset) {
        // The permitted drift is 20 ms of real time, so it grows with the rate. At rate 1, music
        // at 5030 ms against a clock at 5000 is 30 off and is brought back in line.
        const double threshold = 20 * playbackRate;
        const double target = Conductor::songPosition - Conductor::offset;
        if (std::abs(m->get_time() - target) > threshold)
            resyncVocals();
        else if (PlayState::SONG.needsVoices() && vocals && std::abs(vocals->get_time() - target) > threshold)
            resyncVocals();
    }
    backend::MusicBeatSubstate::stepHit();
    lastStepHit = curStep;
}

void EditorPlayState::resyncVocals() {
    // The music has already ended and only the note offset is being waited out; playing it here
    // would start it again.
    if (finishTimer) return;
    if (vocals) vocals->pause();
    if (flixel::sound::FlxSound* m = music()) {
        m->play();
        m->set_pitch(playbackRate);
        // The music leads: the clock takes its time, and the vocals are then set to the clock.
        Conductor::songPosition = m->get_time();
    }
    if (!vocals) return;
    // Vocals may be shorter than the instrumental, so they are not moved to a point past their
    // end.
    if (Conductor::songPosition <= vocals->get_length()) {
        vocals->set_time(Conductor::songPosition);
        vocals->set_pitch(playbackRate);
    }
    vocals->play(false, vocals->get_time());
}

void EditorPlayState::beatHit() {
    // A beat that was already handled is not run again, for instance after a resync has moved the
    // clock back.
    if (lastBeatHit >= curBeat) return;
    if (notes)
        notes->sort(flixel::util::FlxSort::byY, ClientPrefs::data->downScroll
                                                    ? flixel::util::FlxSort::ASCENDING
                                                    : flixel::util::FlxSort::DESCENDING);
    backend::MusicBeatSubstate::beatHit();
    lastBeatHit = curBeat;
}

void EditorPlayState::sectionHit() {
    const backend::ChartSection section = PlayState::SONG.section(curSection);
    // The tempo changes only if the section asks for it and also carries a value; otherwise the
    // current one goes on.
    if (section && section.changeBPM())
        if (const std::optional<double> bpm = section.bpm()) Conductor::set_bpm(*bpm);
    backend::MusicBeatSubstate::sectionHit();
}

void EditorPlayState::finishSong() {
    const int offset = ClientPrefs::data->noteOffset;
    // A positive note offset means notes are judged later than the music, so the close waits for
    // it: 150 gives 0.15 s. With none, or a negative one, the test closes at once.
    if (offset <= 0) {
        endSong();
        return;
    }
    core::WeakRef<EditorPlayState> self(this);
    finishTimer = core::make<flixel::util::FlxTimer>();
    finishTimer->start(offset / 1000.0, [self](flixel::util::FlxTimer&) {
        if (EditorPlayState* s = self.get()) s->endSong();
    });
}

void EditorPlayState::endSong() {
    // The music's end, its timer and the back key can meet in one frame: one close is enough.
    if (closing_) return;
    closing_ = true;
    if (vocals) {
        vocals->pause();
        vocals->destroy();
    }
    if (finishTimer) {
        // Cancelled so that it does not call back after the back key has closed the test.
        finishTimer->cancel();
        finishTimer->destroy();
    }
    close();
}

void EditorPlayState::destroy() {
    // The stage would otherwise keep both listeners after the substate has gone. Clearing the flag
    // makes a second destroy skip this step.
    if (listening_) {
        openfl::display::Stage& stage = openfl::display::Stage::current();
        stage.removeEventListener(openfl::events::KeyboardEvent::KEY_DOWN, keyDownListener_);
        stage.removeEventListener(openfl::events::KeyboardEvent::KEY_UP, keyUpListener_);
        listening_ = false;
    }
    // Undoes the hiding in create, since the chart editor needs the pointer.
    if (FlxG::mouse) FlxG::mouse->show();
    backend::MusicBeatSubstate::destroy();
}

} // namespace states::editors

using states::editors::EditorPlayState;

// Makes the class reachable by name for code that works through reflection, with its fields,
// methods and a constructor. Arguments that may be of any type are converted in the small wrappers
// before the real method is called.
REFLECT(EditorPlayState, "states.editors.EditorPlayState", backend::MusicBeatSubstate)
    .ctorFn([](core::Args args) -> core::Value {
        const core::Value& rate = core::detail::argAt(args, 0);
        // A rate that is missing or not a number becomes 1, the normal speed.
        return core::Value(core::make<EditorPlayState>(rate.isNumber() ? rate.asFloat() : 1.0));
    })
    .field("finishTimer", &EditorPlayState::finishTimer)
    .field("noteKillOffset", &EditorPlayState::noteKillOffset)
    .field("spawnTime", &EditorPlayState::spawnTime)
    .field("startingSong", &EditorPlayState::startingSong)
    .field("playbackRate", &EditorPlayState::playbackRate)
    .field("vocals", &EditorPlayState::vocals)
    .field("inst", &EditorPlayState::inst)
    .field("notes", &EditorPlayState::notes)
    .property("unspawnNotes",
              [](EditorPlayState& s) {
                  // The list keeps notes that have already spawned, so the property starts at
                  // nextUnspawned and shows just those still waiting. It is a new array on each
                  // read: adding to it or removing from it does not change what will spawn.
                  std::vector<core::Value> out;
                  out.reserve(s.unspawnedCount());
                  for (std::size_t i = s.nextUnspawned; i < s.unspawnNotes.size(); ++i)
                      out.emplace_back(s.unspawnNotes[i]);
                  return core::Value::array(std::move(out));
              })
    .field("ratingsData", &EditorPlayState::ratingsData)
    .field("strumLineNotes", &EditorPlayState::strumLineNotes)
    .field("opponentStrums", &EditorPlayState::opponentStrums)
    .field("playerStrums", &EditorPlayState::playerStrums)
    .field("grpNoteSplashes", &EditorPlayState::grpNoteSplashes)
    .field("combo", &EditorPlayState::combo)
    .field("lastRating", &EditorPlayState::lastRating)
    .field("lastCombo", &EditorPlayState::lastCombo)
    .field("lastScore", &EditorPlayState::lastScore)
    .field("keysArray", &EditorPlayState::keysArray)
    .field("songHits", &EditorPlayState::songHits)
    .field("songMisses", &EditorPlayState::songMisses)
    .field("songLength", &EditorPlayState::songLength)
    .field("songSpeed", &EditorPlayState::songSpeed)
    .field("totalPlayed", &EditorPlayState::totalPlayed)
    .field("totalNotesHit", &EditorPlayState::totalNotesHit)
    .field("ratingPercent", &EditorPlayState::ratingPercent)
    .field("ratingFC", &EditorPlayState::ratingFC)
    .field("showCombo", &EditorPlayState::showCombo)
    .field("showComboNum", &EditorPlayState::showComboNum)
    .field("showRating", &EditorPlayState::showRating)
    .field("startOffset", &EditorPlayState::startOffset)
    .field("startPos", &EditorPlayState::startPos)
    .field("timerToStart", &EditorPlayState::timerToStart)
    .field("scoreTxt", &EditorPlayState::scoreTxt)
    .field("dataTxt", &EditorPlayState::dataTxt)
    .field("guitarHeroSustains", &EditorPlayState::guitarHeroSustains)
    .field("lastStepHit", &EditorPlayState::lastStepHit)
    .field("lastBeatHit", &EditorPlayState::lastBeatHit)
    .method("update", &EditorPlayState::update)
    .method("stepHit", &EditorPlayState::stepHit)
    .method("beatHit", &EditorPlayState::beatHit)
    .method("sectionHit", &EditorPlayState::sectionHit)
    .method("destroy", &EditorPlayState::destroy)
    .method("generateSong",
            [](EditorPlayState& s, const core::Value& name) { s.generateSong(name.toString()); })
    .method("generateStaticArrows", &EditorPlayState::generateStaticArrows)
    .method("startSong", &EditorPlayState::startSong)
    .method("onKeyPress",
            [](EditorPlayState& s, openfl::events::KeyboardEvent* e) {
                // A null event is ignored, as the method itself takes a reference.
                if (e) s.onKeyPress(*e);
            })
    .method("onKeyRelease",
            [](EditorPlayState& s, openfl::events::KeyboardEvent* e) {
                if (e) s.onKeyRelease(*e);
            })
    .method("keyPressed", &EditorPlayState::keyPressed)
    .method("keyReleased", &EditorPlayState::keyReleased)
    .method("keysCheck", &EditorPlayState::keysCheck)
    .method("goodNoteHit", &EditorPlayState::goodNoteHit)
    .method("opponentNoteHit", &EditorPlayState::opponentNoteHit)
    .method("noteMiss", &EditorPlayState::noteMiss)
    .method("invalidateNote", &EditorPlayState::invalidateNote)
    .method("resyncVocals", &EditorPlayState::resyncVocals)
    .method("finishSong", &EditorPlayState::finishSong)
    .method("endSong", &EditorPlayState::endSong)
    .method("popUpScore", &EditorPlayState::popUpScore)
    .method("cachePopUpScore", &EditorPlayState::cachePopUpScore)
    .method("RecalculateRating",
            [](EditorPlayState& s, const core::Value& badHit) { s.RecalculateRating(badHit.truthy()); })
    .method("fullComboUpdate", &EditorPlayState::fullComboUpdate)
    .method("updateScore", [](EditorPlayState& s, const core::Value& miss) { s.updateScore(miss.truthy()); })
    .method("spawnNoteSplash", &EditorPlayState::spawnNoteSplash)
    .method("spawnNoteSplashOnNote", &EditorPlayState::spawnNoteSplashOnNote);
