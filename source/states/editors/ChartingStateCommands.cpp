/*
 * Runs one frame of the chart editor: mouse edits, keyboard commands, scrolling and the feedback
 * heard and seen as notes go by. The music's own time is the master clock; update() copies it into
 * Conductor::songPosition, from which the notes, metronome and info text work. Commands therefore
 * move the music, and update() reads its time back afterwards. lastConductorPos holds the previous
 * frame's position, so comparing the two tells what was crossed since then. Mouse work comes
 * before the keys, and both act on curSelectedNote, which is the chart's own list.
 */
#include "states/editors/ChartingState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/Paths.hpp"
#include "backend/StageData.hpp"
#include "objects/AttachedSprite.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"
#include "states/LoadingState.hpp"
#include "states/PlayState.hpp"
#include "states/editors/EditorPlayState.hpp"
#include "states/editors/EditorSteps.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIDropDownMenu.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyList.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/tweens/FlxTween.hpp"

#include "core/Math.hpp"

#include <array>
#include <cmath>
#include <numbers>

namespace states::editors {

using flixel::FlxG;
namespace Key = flixel::input::keyboard::FlxKey;

namespace {

// Null when there is no sound front end or no music loaded, so callers test the result before
// using it.
flixel::sound::FlxSound* music() {
    return FlxG::sound ? FlxG::sound->music.get() : nullptr;
}
double musicTime() {
    return music() ? music()->get_time() : 0;
}

bool pressed(int key) {
    return FlxG::keys && FlxG::keys->justPressed->check(key);
}
bool held(int key) {
    return FlxG::keys && FlxG::keys->pressed->check(key);
}
bool ticked(const ChartingState::CheckBox& box) {
    return box && box->get_checked();
}

std::string twoDecimals(double v) {
    return core::Value(core::Math::round(v * 100) / 100.0).toString();
}

} // namespace

void ChartingState::setMusicTime(double ms) {
    if (auto* m = music()) m->set_time(ms);
}

// Before zero, the song is paused at its start and the section stays as it is. Past the end, it is
// also rewound, and changeSection() with its defaults goes back to section 0. update() calls this
// twice, because the keys can push the time out of range after the first check.
void ChartingState::musicBounds() {
    auto* m = music();
    if (!m) return;
    if (m->get_time() < 0) {
        m->pause();
        m->set_time(0);
    } else if (m->get_time() > m->get_length()) {
        m->pause();
        m->set_time(0);
        changeSection();
    }
}

void ChartingState::sectionTurnover() {
    if (!strumLine || !gridBG) return;
    // Rounding up turns the section a fraction of a pixel early: on a 640 px grid, a line at 639.2
    // already counts as 640. Stepping past the last section appends one first, so there is a
    // section to go to.
    if (std::ceil(strumLine->y) >= gridBG->height) {
        if (curSec + 1 >= _song.sectionCount()) addSection();
        // The false is for updateMusic: here the section follows the music, so the music must not
        // be moved to follow the section.
        changeSection(curSec + 1, false);
    } else if (strumLine->y < -10) {
        // The 10 px of slack above the grid keeps a line that sits just under zero from flipping
        // back a section.
        changeSection(curSec - 1, false);
    }
}

void ChartingState::hoverHighlight() {
    if (!FlxG::mouse || !gridBG || !dummyArrow) return;
    const double mx = FlxG::mouse->x, my = FlxG::mouse->y;
    // The height comes from the section's own rows, four steps to a beat times the zoom: 4 beats
    // at zoom 2 make 32 rows. leftClick() relies on the visibility set here to decide whether a
    // click may place a note, so this has to run first in the frame.
    const bool inside = mx > gridBG->x && mx < gridBG->x + gridBG->width && my > gridBG->y &&
                        my < gridBG->y + GRID_SIZE * getSectionBeats() * 4 * zoom();
    dummyArrow->visible = inside;
    if (!inside) return;
    dummyArrow->x = std::floor(mx / GRID_SIZE) * GRID_SIZE;
    // The snap height is a fraction of a cell: quantization 16 gives one whole cell, 32 half a
    // cell and 8 two cells. Holding Shift skips the snap and follows the cursor exactly.
    const double m = GRID_SIZE / (quantization / 16.0);
    dummyArrow->y = held(Key::SHIFT) ? my : std::floor(my / m) * m;
}

void ChartingState::leftClick() {
    if (!FlxG::mouse || !FlxG::mouse->justPressed()) return;
    // A first pass settles whether the click hit a note at all, so that a click on an existing
    // note never places a new one as well.
    bool overNote = false;
    for (const auto& note : curRenderedNotes->members)
        overNote = overNote || (note && note->exists && FlxG::mouse->overlaps(note.get()));
    if (overNote) {
        // Selecting and deleting redraw the notes: walk them as they were, skipping the gone.
        const auto notes = curRenderedNotes->members;
        for (const auto& note : notes) {
            if (!note || !note->exists || !note->alive || !FlxG::mouse->overlaps(note.get())) continue;
            if (held(Key::CONTROL)) {
                selectNote(*note);
            } else if (held(Key::ALT)) {
                selectNote(*note);
                // Events hold a list in slot 1 instead of a lane number, so they fail this test
                // and keep their contents.
                if (curSelectedNote.at(1).isNumber() && curSelectedNote.at(1).asFloat() > -1) {
                    const bool known =
                        currentType >= 0 && currentType < static_cast<int>(curNoteTypes.size());
                    // This writes straight into the chart's entry. A type index off the list
                    // stores null. The drawn note knows nothing of the change, hence the
                    // updateGrid() after it.
                    curSelectedNote.setAt(3, known ? core::Value(curNoteTypes[currentType]) : core::Value());
                }
                updateGrid();
            } else {
                deleteNote(*note);
            }
        }
    } else if (dummyArrow && dummyArrow->visible && gridBG) {
        if (FlxG::log) FlxG::log->add("added note");
        addNote();
    }
}

// Tells whether the key table must be skipped this frame, which is so while a field has focus or a
// listed drop-down is open. The volume keys are switched off for typing alone; an open drop-down
// leaves them working.
bool ChartingState::keyboardBlocked() {
    bool typing = false;
    for (const auto& input : blockPressWhileTypingOn)
        if (input && input->get_hasFocus()) typing = true;
    for (const auto& stepper : blockPressWhileTypingOnStepper)
        if (stepper && stepper->text_field && stepper->text_field->get_hasFocus()) typing = true;
    // Any other field that takes typing holds the keys as well.
    if (EditorSteps::typing()) typing = true;
    bool blocked = typing;
    if (typing) {
        backend::ClientPrefs::toggleVolumeKeys(false);
    } else {
        backend::ClientPrefs::toggleVolumeKeys(true);
        for (const auto& drop : blockPressWhileScrolling)
            if (drop && drop->isOpen()) blocked = true;
    }
    // Enter takes the focus off the listed text fields, yet the result stays true for this frame.
    // Otherwise the same key press would go on to keyCommands() and start the song.
    if (blocked && pressed(Key::ENTER)) {
        for (const auto& input : blockPressWhileTypingOn)
            if (input && input->get_hasFocus()) input->set_hasFocus(false);
    }
    return blocked;
}

// Moves the music one snap from the quantized beat. With quantization 16, snap is 4 and increase
// 0.25 beat, so from beat 2.25 it goes to 2.5, or to 2 when earlier. The tweened form, used in
// vortex mode, glides there and can also stretch the selected note.
void ChartingState::snappedStep(bool earlier, bool tweened) {
    auto* m = music();
    if (m) m->pause();
    updateCurStep();
    const double snap = quantization / 4.0;
    const double increase = 1 / snap;
    const double q = backend::CoolUtil::quantize(curDecBeat, snap);
    // Despite the name of the function called, the result is used as milliseconds, the unit of the
    // music's time.
    const double target = backend::Conductor::beatToSeconds(earlier ? q - increase : q + increase);
    if (!tweened) {
        setMusicTime(target);
        return;
    }
    if (vocals) {
        vocals->pause();
        vocals->set_time(musicTime());
    }
    flixel::tweens::TweenOptions options;
    options.ease = flixel::tweens::FlxEase::circOut;
    // The tween runs on after this method returns, so its callback asks for the music afresh on
    // each tick instead of holding m.
    flixel::tweens::FlxTween::num(musicTime(), target, 0.1, options, [](double v) {
        if (auto* mus = music()) mus->set_time(v);
    });
    if (!curSelectedNote.isArray()) return;
    // Holding the digit of the selected note's lane while stepping sets its sustain to reach the
    // target, less one step. At 120 BPM a step is 125 ms, so a note at 1000 with a target of 1500
    // gets 500 - 125 = 375. Keys 1 to 8 stand for lanes 0 to 7.
    const double d = target - std::trunc(curSelectedNote.at(0).toFloat());
    bool anyDigit = false;
    for (int i = 0; i < 8; ++i)
        anyDigit = anyDigit || held(Key::ONE + i);
    if (!anyDigit) return;
    for (int i = 0; i < 8; ++i)
        if (held(Key::ONE + i) && curSelectedNote.at(1).toFloat(-1) == i)
            curSelectedNote.setAt(2, d - backend::Conductor::stepCrochet);
    updateGrid();
    updateNoteUI();
}

bool ChartingState::keyCommands() {
    auto* m = music();
    const bool shift = held(Key::SHIFT);
    // Taken once, before any key is handled. An event's slot 1 is a list, not a number, so the
    // sustain keys leave events alone.
    const bool selectedNote =
        curSelectedNote.isArray() && curSelectedNote.at(1).isNumber() && curSelectedNote.at(1).asFloat() > -1;

    // The position and the music's completion callback are stored before the substate opens, so
    // the values from before the playtest remain available. There is no return here, so the rest
    // of the key table still runs this frame.
    if (pressed(Key::ESCAPE)) {
        if (m) m->pause();
        if (vocals) vocals->pause();
        autosaveSong();
        playtesting = true;
        playtestingTime = backend::Conductor::songPosition;
        playtestingOnComplete = m ? m->onComplete : nullptr;
        openSubState(core::make<EditorPlayState>(playbackSpeed));
    }
    if (pressed(Key::ENTER)) {
        autosaveSong();
        if (FlxG::mouse) FlxG::mouse->hide();
        // The edited chart is handed over before the play state is built, since PlayState.SONG is
        // where the open chart lives.
        PlayState::SONG = _song;
        if (m) m->stop();
        if (vocals) vocals->stop();
        backend::StageData::loadDirectory(_song);
        backend::MusicBeatState::switchState(LoadingState::getNextState(core::make<PlayState>(), false));
    }
    if (pressed(Key::E) && selectedNote) changeNoteSustain(backend::Conductor::stepCrochet);
    if (pressed(Key::Q) && selectedNote) changeNoteSustain(-backend::Conductor::stepCrochet);
    if (pressed(Key::BACKSPACE)) {
        autosaveSong();
        PlayState::chartingMode = false;
        EditorSteps::leaveToEditorsMenu();
        if (FlxG::mouse) FlxG::mouse->hide();
        // The flag makes later calls of update() return at once, and the false result ends the
        // present one before it touches the music again.
        leaving_ = true;
        return false;
    }
    if (pressed(Key::Z) && held(Key::CONTROL)) undo();
    // Ctrl+Z belongs to undo, so zooming out needs Ctrl to be up. The zoom index stops at both
    // ends of the list, whereas the quantization index below wraps round.
    if (pressed(Key::Z) && !held(Key::CONTROL) && curZoom > 0) {
        --curZoom;
        updateZoom();
    }
    if (pressed(Key::X) && curZoom < static_cast<int>(zoomList.size()) - 1) {
        ++curZoom;
        updateZoom();
    }
    // Tab goes through indices 0, 1, 2 and back to 0. With Shift it runs backwards, so 0 drops to
    // -1 and becomes 2.
    if (pressed(Key::TAB) && UI_box) {
        int tab = UI_box->get_selected_tab();
        if (shift) {
            if (--tab < 0) tab = 2;
        } else {
            if (++tab >= 3) tab = 0;
        }
        UI_box->set_selected_tab(tab);
    }
    if (pressed(Key::SPACE) && m) {
        if (m->get_playing()) {
            m->pause();
            if (vocals) vocals->pause();
        } else {
            // The voices are put at the music's position before the music starts, so that both run
            // from the same time.
            if (vocals) {
                vocals->play();
                vocals->pause();
                vocals->set_time(m->get_time());
                vocals->play();
            }
            m->play();
        }
    }
    if (pressed(Key::R) && !held(Key::ALT)) resetSection(shift);

    const int wheel = FlxG::mouse ? FlxG::mouse->wheel : 0;
    if (wheel != 0) {
        if (m) m->pause();
        // Rolling up goes earlier in the song. Unsnapped, a notch is 0.8 of a step, or 100 ms at
        // 120 BPM; snapped, the wheel's sign gives the direction and its size is ignored.
        if (mouseQuant)
            snappedStep(wheel > 0, false);
        else
            setMusicTime(musicTime() - wheel * backend::Conductor::stepCrochet * 0.8);
        syncVocals();
    }
    if (held(Key::W) || held(Key::S)) {
        if (m) m->pause();
        // Scrolling is 700 ms of song per second held, scaled by the frame time so that the frame
        // rate doesn't matter. Ctrl slows it to 175 and wins over Shift, which speeds it to 2800.
        // W wins if S is held too.
        const double factor = held(Key::CONTROL) ? 0.25 : (shift ? 4 : 1);
        const double delta = 700 * FlxG::elapsed * factor;
        setMusicTime(musicTime() + (held(Key::W) ? -delta : delta));
        syncVocals();
    }
    const bool upDown = pressed(Key::UP) || pressed(Key::DOWN);
    if (upDown && !vortex) snappedStep(held(Key::UP), false);
    if (pressed(Key::RIGHT)) {
        // curQuant and quantization must change together: one is the index, the other the value at
        // it. Right from 192, the last entry, wraps to 4.
        if (++curQuant >= static_cast<int>(quantizations.size())) curQuant = 0;
        quantization = quantizations[curQuant];
    }
    if (pressed(Key::LEFT)) {
        if (--curQuant < 0) curQuant = static_cast<int>(quantizations.size()) - 1;
        quantization = quantizations[curQuant];
    }
    if (quant && quant->animation()) quant->animation()->play("q", true, false, curQuant);
    if (vortex) {
        // This is the position update() took before the keys. Digits are handled ahead of the
        // tweened step below, so a digit and an arrow pressed together place the note where the
        // line was, then move on.
        const double time = backend::Conductor::songPosition;
        for (int i = 0; i < 8; ++i)
            if (pressed(Key::ONE + i)) doANoteThing(time, i, shift ? 3 : currentType);
    }
    if (upDown && vortex) snappedStep(held(Key::UP), true);

    const int n = shift ? 4 : 1;
    if (pressed(Key::D)) changeSection(curSec + n);
    if (pressed(Key::A)) {
        // From the first section A wraps to the last one, with or without Shift. Otherwise the
        // number is passed on unclamped: Shift+A in section 2 asks changeSection() for -2.
        if (curSec <= 0)
            changeSection(_song.sectionCount() - 1);
        else
            changeSection(curSec - n);
    }
    return true;
}

// A bracket tap changes the speed by 0.01; with Shift held it changes by that much each frame,
// about 0.6 a second at 60 frames. The Alt reset comes after both, so it wins, and the result is
// kept within 0.5 to 3.
void ChartingState::playbackRateKeys() {
    const bool shift = held(Key::SHIFT);
    const bool lHeld = held(Key::LBRACKET), lPressed = pressed(Key::LBRACKET);
    const bool rHeld = held(Key::RBRACKET), rPressed = pressed(Key::RBRACKET);
    if ((!shift && lPressed) || (shift && lHeld)) playbackSpeed -= 0.01;
    if ((!shift && rPressed) || (shift && rHeld)) playbackSpeed += 0.01;
    if (held(Key::ALT) && (lHeld || lPressed || rHeld || rPressed)) playbackSpeed = 1;
    if (playbackSpeed <= 0.5) playbackSpeed = 0.5;
    if (playbackSpeed >= 3) playbackSpeed = 3;
}

void ChartingState::updateInfoText() {
    if (!bpmTxt) return;
    const double length = music() ? music()->get_length() : 0;
    // The beat is cut to four characters, not rounded: 12.375 shows as 12.3.
    std::string beat = core::Value(curDecBeat).toString().substr(0, 4);
    bpmTxt->set_text(twoDecimals(backend::Conductor::songPosition / 1000) + " / " +
                     twoDecimals(length / 1000) + "\nSection: " + std::to_string(curSec) +
                     "\n\nBeat: " + beat + "\n\nStep: " + std::to_string(curStep) +
                     "\n\nBeat Snap: " + std::to_string(quantization) + "th");
}

void ChartingState::passingNotes(float elapsed) {
    std::array<bool, 4> played{};
    const bool mustHit = currentSection().get("mustHitSection").truthy();
    const bool playing = music() && music()->get_playing();
    const bool gfSings = _song.text("player1").value_or("") == "gf";
    for (const auto& note : curRenderedNotes->members) {
        if (!note || !note->exists || !note->alive) continue;
        note->set_alpha(1);
        int k = note->noteData;
        // Turns the note's own column into the lane it has in the chart, where lanes 0 to 3 belong
        // to the side the section points at. A note in column 1 of the other side gets lane 5.
        // Events stay below zero.
        if (k > -1 && note->mustPress != mustHit) k += 4;
        if (curSelectedNote.isArray()) {
            // An event entry has just two slots, so it counts as having no sustain and can match
            // only a drawn event. Notes must agree in both time and lane.
            const bool hasSustain = curSelectedNote.length() > 2 && !curSelectedNote.at(2).isNull();
            const bool same =
                curSelectedNote.at(0).toFloat() == note->strumTime &&
                ((!hasSustain && k < 0) || (hasSustain && curSelectedNote.at(1).toFloat() == k));
            if (same) {
                colorSine += elapsed;
                // Pulses the selected note's grey between 0.4 and 1, that is 102 to 255, once
                // every two seconds.
                const double v = 0.7 + std::sin(std::numbers::pi * colorSine) * 0.3;
                const int c = core::Math::round(v * 255);
                note->set_color(flixel::util::FlxColor::fromRGB(c, c, c, 255));
            }
        }
        if (note->strumTime > backend::Conductor::songPosition) continue;
        note->set_alpha(0.4);
        // A note strikes only in the frame that crosses it: with the last position at 990 and the
        // present one at 1006, a note at 1000 strikes now and not again next frame. Paused
        // scrolling dims notes without striking them.
        if (note->strumTime <= lastConductorPos || !playing || note->noteData <= -1) continue;
        const int d = note->noteData % 4;
        if (k >= 0 && k < strumLineNotes->length() && strumLineNotes->members[k]) {
            strumLineNotes->members[k]->playAnim("confirm", true);
            // The sustain is in milliseconds and the timer in seconds of real time, hence the
            // division by the speed: 500 ms at speed 2 gives (0.5 + 0.15) / 2 = 0.325.
            strumLineNotes->members[k]->resetAnim = (note->sustainLength / 1000 + 0.15) / playbackSpeed;
        }
        // Both sides share the four flags, so notes of one column crossed in the same frame make
        // one hitsound. The flag is set only past the sound checks, so a note on a silenced side
        // doesn't use it up.
        if (played[d]) continue;
        if (note->hitsoundChartEditor &&
            ((ticked(playSoundBf) && note->mustPress) || (ticked(playSoundDad) && !note->mustPress))) {
            const std::string name = gfSings ? "GF_" + std::to_string(d + 1) : note->hitsound;
            if (FlxG::sound) {
                if (auto s = FlxG::sound->play(backend::Paths::sound(name)))
                    s->set_pan(note->noteData < 4 ? -0.3 : 0.3);
            }
            played[d] = true;
        }
    }
}

void ChartingState::metronomeTick() {
    if (!ticked(metronome) || lastConductorPos == backend::Conductor::songPosition) return;
    // Seconds per beat. Dividing the position by it and by 1000 gives a beat number, and a change
    // in its whole part ticks: at 120 BPM, 990 ms is beat 1 and 1006 ms beat 2. The offset is in
    // milliseconds and shifts both positions alike.
    const double interval = 60 / (metronomeStepper ? metronomeStepper->get_value() : 0);
    const double o = metronomeOffsetStepper ? metronomeOffsetStepper->get_value() : 0;
    const double now = std::floor(((backend::Conductor::songPosition + o) / interval) / 1000);
    const double before = std::floor(((lastConductorPos + o) / interval) / 1000);
    if (now != before && FlxG::sound) FlxG::sound->play(backend::Paths::sound("Metronome_Tick"));
}

void ChartingState::update(float elapsed) {
    if (leaving_) return;
    curStep = recalculateSteps();
    musicBounds();
    backend::Conductor::songPosition = musicTime();
    // The title field is copied into the chart each frame, ahead of the commands that save it.
    if (UI_songTitle) _song.data.set("song", UI_songTitle->get_text());

    strumLineUpdateY();
    for (const auto& r : strumLineNotes->members)
        if (r) r->y = strumLine->y;
    if (FlxG::mouse) FlxG::mouse->show();
    camPos->y = strumLine->y;

    if (!ticked(disableAutoScrolling)) sectionTurnover();
    hoverHighlight();
    leftClick();
    // With the keys blocked the rest of the frame still runs. It is cut short only when
    // keyCommands() reports that the editor was left.
    if (!keyboardBlocked() && !keyCommands()) return;

    strumLineNotes->visible = vortex;
    quant->visible = vortex;
    // The keys may have moved the music, so the bounds, song position and strum line are worked
    // out again. Without this, the notes and metronome below would use the position from before
    // the keys.
    musicBounds();
    backend::Conductor::songPosition = musicTime();
    strumLineUpdateY();
    camPos->y = strumLine->y;
    const bool playing = music() && music()->get_playing();
    for (const auto& r : strumLineNotes->members) {
        if (!r) continue;
        r->y = strumLine->y;
        r->set_alpha(playing ? 1 : 0.35);
    }

    playbackRateKeys();
    if (auto* m = music()) m->set_pitch(playbackSpeed);
    if (vocals) vocals->set_pitch(playbackSpeed);
    updateInfoText();
    passingNotes(elapsed);
    metronomeTick();
    // Has to follow passingNotes() and metronomeTick(): set any earlier, it would equal the
    // present position and neither would see anything crossed.
    lastConductorPos = backend::Conductor::songPosition;
    backend::MusicBeatState::update(elapsed);
}

} // namespace states::editors
