/*
 * Draws the chart around the current section and converts between time and grid position. Section
 * lengths and tempo changes are added up from the start of the song to place curSec, and zoom sets
 * how many rows a beat takes. makeGridLayers builds the static background for this section and the
 * next, while updateGrid rebuilds the notes, sustains and labels on top from the chart data.
 * changeSection ties these together: it moves the music and voices, then rebuilds the background
 * only if the section sizes differ, and otherwise just redraws the notes. gridBG has to exist
 * before positions can be measured against it; without it the top counts as 0.
 */
#include "states/editors/ChartingState.hpp"

#include "backend/Conductor.hpp"
#include "backend/Paths.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/Note.hpp"
#include "states/editors/AttachedFlxText.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/display/FlxGridOverlay.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Trace.hpp"

#include <cmath>

namespace states::editors {

using flixel::FlxG;
using flixel::FlxSprite;
using flixel::util::FlxColor;

namespace {

flixel::sound::FlxSound* music() {
    return FlxG::sound ? FlxG::sound->music.get() : nullptr;
}
double musicTime() {
    return music() ? music()->get_time() : 0;
}
double musicLength() {
    return music() ? music()->get_length() : 0;
}

// Maps v linearly from the range a1..b1 to a2..b2 without clamping: 5 from 0..10 to 0..100 gives
// 50, and 12 gives 120. a1 and b1 must differ, as their difference is the divisor.
double remap(double v, double a1, double b1, double a2, double b2) {
    return a2 + (v - a1) * (b2 - a2) / (b1 - a1);
}

std::string textOf(const core::Value& v) {
    return v.isString() ? v.asString() : v.toString();
}

// A one-colour 1x1 image stretched to w x h (a divider or the preview's shade).
core::Ref<FlxSprite> bar(double x, double y, double w, double h, FlxColor colour) {
    auto s = core::make<FlxSprite>(x, y);
    s->makeGraphic(1, 1, colour);
    s->setGraphicSize(w, h);
    // setGraphicSize changes only the scale; this makes the width and height follow it.
    s->updateHitbox();
    return s;
}

} // namespace

// Gives null for an index outside the chart or a slot that is not a record, so callers can ask for
// the section after the last one.
core::Value ChartingState::sectionAt(int index) const {
    const core::Value notes = _song.notes();
    if (!notes.isArray() || index < 0 || index >= notes.length()) return {};
    core::Value sec = notes.at(index);
    return sec.isObject() ? sec : core::Value();
}

double ChartingState::zoom() const {
    return curZoom >= 0 && curZoom < static_cast<int>(zoomList.size()) ? zoomList[curZoom] : 0;
}

double ChartingState::getSectionBeats(std::optional<int> section) const {
    const core::Value sec = sectionAt(section.value_or(curSec));
    const core::Value beats = sec.get("sectionBeats");
    // A section that is missing, or whose beat count is not a number, counts as four beats.
    return beats.isNumber() ? beats.asFloat() : 4;
}

double ChartingState::startTempo() const {
    const std::optional<double> own = _song.bpm();
    // The result is used as a divisor, so a missing or unusable song tempo falls back to the one
    // kept by the editor.
    return own && backend::Conductor::validTempo(*own) ? *own : keptTempo_;
}

// Gives the start in milliseconds of the section add places after the current one, by summing
// every section before it. With curSec 1 and four-beat sections, 120 bpm in section 0 gives 2000;
// if section 1 changes to 60 bpm, an add of 1 gives 2000 + 4000 = 6000.
double ChartingState::sectionStartTime(int add) const {
    double bpm = startTempo();
    double position = 0;
    for (int i = 0; i < curSec + add; ++i) {
        const core::Value sec = sectionAt(i);
        // A slot that is not a record takes up no time.
        if (sec.isNull()) continue;
        // A section's own tempo counts from its start; an unusable one keeps the tempo in force.
        if (sec.get("changeBPM").truthy()) {
            const double b = sec.get("bpm").toFloat(0);
            if (backend::Conductor::validTempo(b)) bpm = b;
        }
        position += getSectionBeats(i) * (60000.0 / bpm);
    }
    return position;
}

// The time is relative to the top of the grid, so callers add sectionStartTime for a position in
// the song. getYfromStrum is the inverse when given the same zoom flag.
double ChartingState::getStrumTime(double y, bool doZoomCalc) const {
    const double m = doZoomCalc ? zoom() : 1;
    const double top = gridBG ? gridBG->y : 0, h = gridBG ? gridBG->height : 0;
    return remap(y, top, top + h * m, 0, 16 * backend::Conductor::stepCrochet);
}

double ChartingState::getYfromStrum(double time, bool doZoomCalc) const {
    const double m = doZoomCalc ? zoom() : 1;
    const double top = gridBG ? gridBG->y : 0, h = gridBG ? gridBG->height : 0;
    return remap(time, 0, 16 * backend::Conductor::stepCrochet, top, top + h * m);
}

double ChartingState::getYfromStrumNotes(double time, double beats) const {
    const double value = time / (beats * 4 * backend::Conductor::stepCrochet);
    // The beats cancel out, so one step of time is GRID_SIZE * zoom pixels for any section length.
    return GRID_SIZE * beats * 4 * zoom() * value + (gridBG ? gridBG->y : 0);
}

// Counts steps from the last tempo change before the music's time. With a change at 4000 ms on
// step 32 and steps of 125 ms, a time of 4260 gives floor(2.08) = 2, so step 34.
int ChartingState::recalculateSteps(double add) {
    backend::BPMChange lastChange;
    const double time = musicTime();
    for (std::size_t i = 0; i < backend::Conductor::bpmChangeMap.size(); ++i) {
        const backend::BPMChange change = backend::Conductor::bpmChangeMap.at(static_cast<int>(i));
        // The last match wins, so this needs the changes in time order.
        if (time > change.songTime) lastChange = change;
    }
    const double steps = std::floor((time - lastChange.songTime + add) / backend::Conductor::stepCrochet);
    // An infinite or NaN count cannot be cast to int, so the step of the tempo change stands alone
    // in that case.
    curStep = lastChange.stepTime + (std::isfinite(steps) ? static_cast<int>(steps) : 0);
    updateBeat();
    return curStep;
}

void ChartingState::strumLineUpdateY() {
    if (!strumLine) return;
    const double delta = backend::Conductor::songPosition - sectionStartTime();
    const double r = std::fmod(zoom(), 16 * backend::Conductor::stepCrochet);
    // getYfromStrum treats the grid's height as 16 steps, and dividing by beats / 4 corrects that
    // for sections of another length.
    strumLine->y = getYfromStrum(delta / r) / (getSectionBeats() / 4);
}

void ChartingState::updateZoom() {
    const double z = zoom();
    std::string label = "Zoom: ";
    // A zoom of 2 reads "1 / 2" and a zoom of 0.25 reads "4 / 1", the latter rounded to a whole
    // number.
    if (z >= 1)
        label += "1 / " + core::Value(z).toString();
    else
        label += core::Value(std::floor(1 / z + 0.5)).toString() + " / 1";
    if (zoomTxt) zoomTxt->set_text(label);
    // The number of rows depends on the zoom, so the background has to be rebuilt and not just the
    // notes.
    reloadGridLayer();
}

bool ChartingState::nextSectionFits() const {
    // Without a track the length is 0, so the next section is not previewed once the current one
    // takes up any time.
    return sectionStartTime(1) <= musicLength();
}

void ChartingState::makeGridLayers() {
    const double z = zoom();
    auto grid = [&](double beats) {
        // A grid of no rows would take the game's height: keep at least one.
        const int rows = std::max(1, static_cast<int>(std::trunc(beats * 4 * z)));
        // The image has one pixel per cell and is then scaled up to GRID_SIZE. Antialiasing is off
        // so the cell edges stay sharp.
        auto g = flixel::addons::display::FlxGridOverlay::create(1, 1, columns, rows);
        g->antialiasing = false;
        g->scale->set(GRID_SIZE, GRID_SIZE);
        g->updateHitbox();
        return g;
    };
    gridBG = grid(getSectionBeats());
    if (saveFlagSet("chart_waveformInst") || saveFlagSet("chart_waveformVoices")) updateWaveform();

    double dividerHeight = std::trunc(gridBG->height);
    const bool found = nextSectionFits();
    if (found) {
        nextGridBG = grid(getSectionBeats(curSec + 1));
        dividerHeight = std::trunc(gridBG->height + nextGridBG->height);
    } else {
        // An invisible pixel stands in for the missing preview, so nextGridBG is set in both
        // cases.
        nextGridBG = core::make<FlxSprite>();
        nextGridBG->makeGraphic(1, 1, FlxColor(0x00000000u));
    }
    nextGridBG->y = gridBG->height;
    // Members are drawn in the order they are added, so the shade and the divider lines have to
    // follow the grids.
    gridLayer->add(nextGridBG);
    gridLayer->add(gridBG);

    if (found) {
        auto shade = bar(0, gridBG->height, GRID_SIZE * 9, nextGridBG->height, FlxColor::BLACK);
        shade->set_alpha(0.4);
        gridLayer->add(shade);
    }
    // Four cells in from the right edge, this line parts the two sides of the note lanes; the last
    // bar below parts off the event column.
    gridLayer->add(bar(gridBG->x + gridBG->width - GRID_SIZE * 4, 0, 2, dividerHeight, FlxColor::BLACK));
    if (vortex) {
        const int beats = static_cast<int>(std::trunc(getSectionBeats()));
        // One line for each beat after the first, four steps apart: a four-beat section gets
        // three. The top edge needs none.
        for (int i = 1; i < beats; ++i)
            gridLayer->add(bar(gridBG->x, GRID_SIZE * 4 * z * i, gridBG->width, 1, FlxColor(0x44FF0000u)));
    }
    gridLayer->add(bar(gridBG->x + GRID_SIZE, 0, 2, dividerHeight, FlxColor::BLACK));
}

void ChartingState::reloadGridLayer() {
    if (!gridLayer) return;
    // Clearing the group only drops its members, so they are destroyed first.
    for (const auto& m : gridLayer->members)
        if (m) m->destroy();
    gridLayer->clear();
    makeGridLayers();
    updateGrid();
    // Remembered so that changeSection can tell whether the background still fits the sections it
    // shows.
    lastSecBeats = getSectionBeats();
    lastSecBeatsNext = nextSectionFits() ? getSectionBeats(curSec + 1) : 0;
}

// Throws away only the sprites; the chart entries they were made from are untouched.
void ChartingState::clearRendered() {
    auto wipe = [](auto& group) {
        if (!group) return;
        for (const auto& m : group->members)
            if (m && m->alive) m->destroy();
        group->clear();
    };
    wipe(curRenderedNotes);
    wipe(curRenderedSustains);
    wipe(curRenderedNoteType);
    wipe(nextRenderedNotes);
    wipe(nextRenderedSustains);
}

// The label follows its note through sprTracker at a fixed offset. Event text is 400 wide and
// starts 410 to the left, so with right alignment it ends just beside the arrow.
void ChartingState::addLabel(const core::Ref<objects::Note>& note, const std::string& label, bool eventLabel,
                             bool lowered) {
    auto text = core::make<AttachedFlxText>(0, 0, eventLabel ? 400 : 100, label, eventLabel ? 12 : 24);
    text->setFormat(backend::Paths::font("vcr.ttf"), eventLabel ? 12 : 24, FlxColor::WHITE,
                    eventLabel ? flixel::text::FlxTextAlign::RIGHT : flixel::text::FlxTextAlign::CENTER,
                    flixel::text::FlxTextBorderStyle::OUTLINE_FAST, FlxColor::BLACK);
    text->set_borderSize(1);
    text->xAdd = eventLabel ? -410 : -32;
    text->yAdd = eventLabel ? (lowered ? 8 : 0) : 6;
    text->sprTracker = note;
    curRenderedNoteType->add(text);
}

// Redraws everything from the chart, so it has to be called after any change to entries, the
// section or the zoom. Sprites from before the call are destroyed and must not be used afterwards.
void ChartingState::updateGrid() {
    if (!curRenderedNotes) return;
    clearRendered();

    const core::Value sec = currentSection();
    // The tempo in force is set before anything is placed: this section's own, else the last
    // usable change before it, else the starting tempo.
    if (sec.get("changeBPM").truthy() && backend::Conductor::validTempo(sec.get("bpm").toFloat(0))) {
        backend::Conductor::bpm = sec.get("bpm").toFloat();
    } else {
        double bpm = startTempo();
        for (int i = 0; i < curSec; ++i) {
            const core::Value s = sectionAt(i);
            if (!s.get("changeBPM").truthy()) continue;
            const double b = s.get("bpm").toFloat(0);
            if (backend::Conductor::validTempo(b)) bpm = b;
        }
        backend::Conductor::bpm = bpm;
    }

    const bool mustHit = sec.get("mustHitSection").truthy();
    const core::Value entries = sec.get("sectionNotes");
    for (int i = 0; entries.isArray() && i < entries.length(); ++i) {
        const core::Value entry = entries.at(i);
        if (!entry.isArray()) continue;
        auto note = setupNoteData(entry, false);
        curRenderedNotes->add(note);
        if (note->sustainLength > 0) curRenderedSustains->add(setupSusNote(*note, getSectionBeats()));
        // setupNoteData may have rewritten the type slot, so it is tested only now. The label is
        // the type's index in curNoteTypes, or "?" for a name not in that list.
        if (entry.length() > 3 && !note->get_noteType().empty()) {
            const auto it = std::find(curNoteTypes.begin(), curNoteTypes.end(), note->get_noteType());
            addLabel(note, it == curNoteTypes.end() ? "?" : std::to_string(it - curNoteTypes.begin()), false,
                     false);
        }
        // Lanes 0-3 belong to the side mustHitSection names and higher lanes to the other: lane 5
        // with mustHitSection false gives true. laneOf turns this back into a lane, so the two
        // must stay in step.
        note->mustPress = entry.at(1).toFloat() > 3 ? !mustHit : mustHit;
    }

    const double start = sectionStartTime(), end = sectionStartTime(1), next = sectionStartTime(2);
    const core::Value events = _song.events();
    for (int i = 0; events.isArray() && i < events.length(); ++i) {
        const core::Value entry = events.at(i);
        if (!entry.isArray()) continue;
        const double t = entry.at(0).toFloat();
        // The start is included and the end is not, so an event exactly on a boundary is drawn in
        // the later section only.
        if (t < start || t >= end) continue;
        auto note = setupNoteData(entry, false);
        curRenderedNotes->add(note);
        std::string label;
        // Several sub-events show only their count and names, since setupNoteData fills in the
        // values for a single one.
        if (note->eventLength > 1)
            label = std::to_string(note->eventLength) + " Events:\n" + note->eventName;
        else
            label = "Event: " + note->eventName + " (" + core::Value(std::floor(t)).toString() + " ms)" +
                    "\nValue 1: " + note->eventVal1 + "\nValue 2: " + note->eventVal2;
        addLabel(note, label, true, note->eventLength > 1);
    }

    if (curSec < _song.sectionCount() - 1) {
        const core::Value nextNotes = sectionAt(curSec + 1).get("sectionNotes");
        for (int i = 0; nextNotes.isArray() && i < nextNotes.length(); ++i) {
            const core::Value entry = nextNotes.at(i);
            if (!entry.isArray()) continue;
            auto note = setupNoteData(entry, true);
            note->set_alpha(0.6);
            // The preview has its own groups, so the lookup in doANoteThing, which walks
            // curRenderedNotes, does not find these notes.
            nextRenderedNotes->add(note);
            if (note->sustainLength > 0)
                nextRenderedSustains->add(setupSusNote(*note, getSectionBeats(curSec + 1)));
        }
    }
    for (int i = 0; events.isArray() && i < events.length(); ++i) {
        const core::Value entry = events.at(i);
        if (!entry.isArray()) continue;
        const double t = entry.at(0).toFloat();
        if (t < end || t >= next) continue;
        auto note = setupNoteData(entry, true);
        note->set_alpha(0.6);
        nextRenderedNotes->add(note);
    }
}

// Builds the sprite for one chart entry. It also tidies the type slot of a note in the chart
// itself, so drawing can change the data that is saved.
core::Ref<objects::Note> ChartingState::setupNoteData(const core::Value& entry, bool isNextSection) {
    int lane = entry.at(1).isNumber() ? static_cast<int>(std::floor(entry.at(1).asFloat())) : 0;
    const double time = entry.at(0).toFloat();
    const bool isNote = entry.length() > 2 && !entry.at(2).isNull();
    // Brings any lane into 0-3, negative ones included: 6 gives 2 and -1 gives 3.
    auto note = core::make<objects::Note>(time, ((lane % 4) + 4) % 4, nullptr, false, true);

    if (isNote) {
        const core::Value type = entry.length() > 3 ? entry.at(3) : core::Value();
        // A type stored as a number becomes the name at that index in curNoteTypes. A number
        // outside the list becomes null and is removed below.
        if (!type.isString()) {
            const int index = type.toInt(0);
            const bool known = index >= 0 && index < static_cast<int>(curNoteTypes.size());
            core::Value named = known ? core::Value(curNoteTypes[index]) : core::Value();
            if (entry.length() > 3)
                entry.setAt(3, named);
            else if (!named.isNull() && !named.asString().empty())
                entry.push(named);
        }
        // A note without a special type keeps only three slots, so an empty or null type is taken
        // out.
        if (entry.length() > 3 &&
            (entry.at(3).isNull() || (entry.at(3).isString() && entry.at(3).asString().empty()))) {
            auto& items = entry.asArray().items;
            items.erase(items.begin() + 3);
        }
        note->sustainLength = entry.at(2).toFloat();
        note->set_noteType(entry.length() > 3 && entry.at(3).isString() ? entry.at(3).asString() : "");
    } else {
        note->loadGraphic(backend::Paths::image("eventArrow"));
        if (note->rgbShader) note->rgbShader->set_enabled(false);
        const core::Value subEvents = entry.at(1);
        note->eventName = getEventName(subEvents);
        note->eventLength = subEvents.isArray() ? subEvents.length() : 0;
        if (note->eventLength > 0 && note->eventLength < 2) {
            const core::Value first = subEvents.at(0);
            note->eventVal1 = textOf(first.at(1));
            note->eventVal2 = textOf(first.at(2));
        }
        // Marks the sprite as an event for laneOf, and the lane of -1 puts it in the first column.
        note->noteData = -1;
        lane = -1;
    }

    note->setGraphicSize(GRID_SIZE, GRID_SIZE);
    note->updateHitbox();
    // Lanes start one cell in, after the event column: lane 0 sits at GRID_SIZE and an event at 0.
    note->x = std::floor(lane * GRID_SIZE) + GRID_SIZE;
    // The preview is drawn in the current section's layout. If the next section names the other
    // side, lane 5 moves to the column of lane 1 and lane 1 to that of lane 5, while events stay
    // put.
    if (isNextSection && sectionAt(curSec).get("mustHitSection").truthy() !=
                             sectionAt(curSec + 1).get("mustHitSection").truthy()) {
        if (lane > 3)
            note->x -= GRID_SIZE * 4;
        else if (isNote)
            note->x += GRID_SIZE * 4;
    }
    // Time is measured from the current section even for the preview, so its notes run on below
    // this grid. Eight steps at zoom 1 are eight cells down.
    const double y = (gridBG ? gridBG->y : 0) +
                     (time - sectionStartTime()) / backend::Conductor::stepCrochet * GRID_SIZE * zoom();
    note->y = y < -150 ? -150 : y;
    return note;
}

core::Ref<FlxSprite> ChartingState::setupSusNote(const objects::Note& note, double) {
    const double z = zoom();
    // One step is one cell times the zoom, plus a further cell times the zoom, less half a cell
    // because the bar starts at the note's centre. Four steps at zoom 1 give 4 + 1 - 0.5 = 4.5
    // cells.
    double height =
        std::floor(remap(note.sustainLength, 0, 16 * backend::Conductor::stepCrochet, 0, GRID_SIZE * 16 * z) +
                   GRID_SIZE * z - GRID_SIZE / 2.0);
    const double minHeight = std::trunc(GRID_SIZE * z / 2 + GRID_SIZE / 2.0);
    if (height < minHeight) height = minHeight;
    // The image made below needs at least one row of pixels.
    if (height < 1) height = 1;
    auto sus = core::make<FlxSprite>(note.x + GRID_SIZE / 2.0 - 4, note.y + GRID_SIZE / 2.0);
    sus->makeGraphic(8, static_cast<int>(height));
    return sus;
}

void ChartingState::updateHeads() {
    if (!leftIcon || !rightIcon) return;
    const std::string icon1 = loadHealthIconFromCharacter(_song.text("player1").value_or(""));
    const std::string icon2 = loadHealthIconFromCharacter(_song.text("player2").value_or(""));
    const core::Value sec = currentSection();
    const bool mustHit = sec.get("mustHitSection").truthy();
    // The left icon shows the side mustHitSection names: player1 when it is set, player2 when it
    // is not.
    leftIcon->changeIcon(mustHit ? icon1 : icon2);
    rightIcon->changeIcon(mustHit ? icon2 : icon1);
    // Comes last so that it overrides the character just put on the left.
    if (sec.get("gfSection").truthy()) leftIcon->changeIcon("gf");
}

std::string ChartingState::loadHealthIconFromCharacter(const std::string& character) {
    // Chart names become file paths: one that could leave the characters folder is not used.
    const std::string name = backend::Paths::isSafeName(character) && !character.empty()
                                 ? character
                                 : std::string(objects::Character::DEFAULT_CHARACTER);
    std::string path = backend::Paths::modFolders("characters/" + name + ".json");
    // The mod folder is tried first, then the shared folder, and then the default character's file
    // in the shared folder.
    if (!backend::Paths::fileAt(path)) path = backend::Paths::getSharedPath("characters/" + name + ".json");
    if (!backend::Paths::fileAt(path))
        path = backend::Paths::getSharedPath("characters/" +
                                             std::string(objects::Character::DEFAULT_CHARACTER) + ".json");
    const auto text = core::FileSystem::getContent(flixel::system::ContentRoot::resolve(path));
    if (!text) {
        core::trace("Could not read character file " + path);
        return "";
    }
    // Text that does not parse and a record without a string healthicon end alike, in a trace and
    // an empty icon name.
    const auto record = core::Json::tryParse(*text);
    if (!record || !record->get("healthicon").isString()) {
        core::trace("No health icon in character file " + path);
        return "";
    }
    return record->get("healthicon").asString();
}

// Moves to a section if it is a record, repairs the slot and tries again if it holds something
// else, and otherwise falls back to the first section.
void ChartingState::changeSection(int sec, bool updateMusic) {
    bool reloaded = false;
    if (!sectionAt(sec).isNull()) {
        curSec = sec;
        if (updateMusic) {
            if (auto* m = music()) {
                m->pause();
                m->set_time(sectionStartTime());
            }
            // Follows the seek, because the voices take their position from the music.
            syncVocals();
            updateCurStep();
        }
        const double b1 = getSectionBeats();
        const double b2 = nextSectionFits() ? getSectionBeats(curSec + 1) : 0;
        // A rebuild is needed only when the beats of this section or the next differ from those
        // last drawn. reloadGridLayer redraws the notes itself, so updateGrid is left to the other
        // branch.
        if (b1 != lastSecBeats || b2 != lastSecBeatsNext) {
            reloadGridLayer();
            reloaded = true;
        } else {
            updateGrid();
        }
        updateSectionUI();
    } else if (mendSection(sec)) {
        // A section put there since the editor opened that is not a record.
        changeSection(sec, updateMusic);
        // The nested call has already set the song position and the waveform.
        return;
    } else {
        // Section 0 is the way back from anywhere, so a chart always has it, as a record.
        if (_song.sectionCount() == 0) addSection();
        mendSection(0);
        changeSection();
    }
    backend::Conductor::songPosition = musicTime();
    // A rebuild has already drawn the waveform if either waveform option is on.
    if (!reloaded) updateWaveform();
}

// Returns the music and voices to the start of the current section, or to the start of the song
// when songBeginning is set.
void ChartingState::resetSection(bool songBeginning) {
    updateGrid();
    if (auto* m = music()) {
        m->pause();
        m->set_time(sectionStartTime());
        if (songBeginning) m->set_time(0);
    }
    // Must follow the seek above and come before the redraws below, which read curSec.
    if (songBeginning) curSec = 0;
    syncVocals();
    updateCurStep();
    updateGrid();
    updateSectionUI();
    updateWaveform();
}

// Leaves the voices paused at the music's time; starting them again is up to the caller.
void ChartingState::syncVocals() {
    if (!vocals) return;
    vocals->pause();
    vocals->set_time(musicTime());
}

// Gives the centre of a cell in screen coordinates. Lane -1 is the event column, centred at half a
// cell, and row may be a fraction.
std::pair<double, double> ChartingState::cellOnScreen(int lane, double row) const {
    const double worldX = GRID_SIZE * (lane + 1) + GRID_SIZE / 2.0;
    const double worldY = (gridBG ? gridBG->y : 0) + row * GRID_SIZE + GRID_SIZE / 2.0;
    const flixel::FlxCamera* cam = FlxG::camera;
    if (!cam) return {worldX, worldY};
    // The grid lies in the world, so the camera's scroll is taken off; without a camera the world
    // position is returned.
    return {worldX - cam->scroll->x, worldY - cam->scroll->y};
}

} // namespace states::editors
