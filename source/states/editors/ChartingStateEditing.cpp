/*
 * Adds, selects, removes and changes the notes and events of the chart in _song. A note is an
 * array of time, lane, sustain and type inside its section's sectionNotes; an event is an array of
 * time and a list of sub-events, kept in one list for the whole song. The edits rely on a
 * core::Value array being a shared handle, so a push or setAt on a fetched list reaches the chart.
 * curSelectedNote refers to the entry being edited and curEventSelected to a sub-event inside it.
 * Note edits change the chart first and then call updateGrid, which rebuilds the drawn sprites
 * from it.
 */
#include "states/editors/ChartingState.hpp"

#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/addons/ui/FlxUIDropDownMenu.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyList.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/text/FlxText.hpp"

#include "core/Std.hpp"
#include "core/Trace.hpp"

#include <cmath>

namespace states::editors {

using flixel::FlxG;
namespace Key = flixel::input::keyboard::FlxKey;

namespace {

// An index outside the list gives a null type instead of reading past the end; setupNoteData later
// replaces or removes a type that is not a string.
core::Value typeAt(const std::vector<std::string>& types, int index) {
    return index >= 0 && index < static_cast<int>(types.size()) ? core::Value(types[index]) : core::Value();
}

std::string inputText(const ChartingState::InputText& input) {
    return input ? input->get_text() : std::string();
}

// The lane a drawn note came from: its direction, moved to lanes 4-7 when it is not on the side
// the section names.
int laneOf(const objects::Note& note, const core::Value& section) {
    // With mustHitSection false, a drawn note with noteData 2 and mustPress true gives lane 6. An
    // event keeps its noteData of -1, and callers use that sign to choose between the section's
    // notes and the song's events.
    int check = note.noteData;
    if (check > -1 && note.mustPress != section.get("mustHitSection").truthy()) check += 4;
    return check;
}

} // namespace

// Each argument that is given overrides the value read from the mouse or the current type.
// doANoteThing gives all three; without them the note goes to the cell under the pointer.
void ChartingState::addNote(std::optional<double> strum, std::optional<int> data, std::optional<int> type) {
    // The grid's height already includes the zoom, so no zoom is applied here. getStrumTime
    // spreads that height over 16 steps, and beats / 4 corrects for the section's length: at the
    // foot of a 3-beat grid of 12 rows, 12 becomes 9, and 9 / 12 * 16 gives 12 steps.
    double time =
        getStrumTime((dummyArrow ? dummyArrow->y : 0) * (getSectionBeats() / 4), false) + sectionStartTime();
    // The first column holds events, so a pointer there gives -1, and one at 2.5 cells gives lane
    // 1. No mouse also means -1, an event.
    int lane =
        FlxG::mouse ? static_cast<int>(std::floor((FlxG::mouse->x - GRID_SIZE) / double(GRID_SIZE))) : -1;
    int typeIndex = currentType;
    if (strum) time = *strum;
    if (data) lane = *data;
    if (type) typeIndex = *type;

    if (lane > -1) {
        // The section has to be a record before a note list can be set on it.
        mendSection(curSec);
        core::Value notes = currentSection().get("sectionNotes");
        if (!notes.isArray()) {
            notes = core::Value::array();
            currentSection().set("sectionNotes", notes);
        }
        // The third slot is the sustain. It must not be null even when it is zero, because a
        // missing or null third slot is what marks an entry as an event.
        notes.push(core::Value::array({time, lane, 0, typeAt(curNoteTypes, typeIndex)}));
        // Read back from the list, so that later changes through curSelectedNote land in the
        // chart.
        curSelectedNote = notes.at(notes.length() - 1);
    } else {
        int row = 0;
        if (eventDropDown) row = core::Std::parseInt(eventDropDown->get_selectedId()).value_or(0);
        const std::string name =
            row >= 0 && row < static_cast<int>(eventStuff.size()) ? eventStuff[row][0] : "";
        core::Value events = _song.events();
        if (!events.isArray()) {
            events = core::Value::array();
            _song.data.set("events", events);
        }
        // A new event starts with a single sub-event of name and two values, which is why index 0
        // is selected below.
        events.push(core::Value::array(
            {time, core::Value::array({core::Value::array(
                       {name, inputText(value1InputText), inputText(value2InputText)})})}));
        curSelectedNote = events.at(events.length() - 1);
        curEventSelected = 0;
    }
    changeEventSelected();

    // With Control held, the same note is also placed on the other side: lane 1 gives 5 and lane 6
    // gives 2. The selection stays on the first note.
    if (lane > -1 && FlxG::keys && FlxG::keys->pressed->check(Key::CONTROL))
        currentSection()
            .get("sectionNotes")
            .push(core::Value::array({time, (lane + 4) % 8, 0, typeAt(curNoteTypes, typeIndex)}));

    if (strumTimeInputText) strumTimeInputText->set_text(curSelectedNote.at(0).toString());
    updateGrid();
    updateNoteUI();
}

// Works as a toggle at the strum line: a drawn note found under the lane's receptor is deleted,
// otherwise one is added at the given time.
void ChartingState::doANoteThing(double time, int lane, int type) {
    bool deleted = false;
    if (lane < 0 || lane >= strumLineNotes->length()) return;
    const auto receptor = strumLineNotes->members[lane];
    if (receptor && receptor->overlaps(curRenderedNotes.get())) {
        const auto point = core::make<flixel::math::FlxPoint>(receptor->x + 1, strumLine->y + 1);
        // deleteNote redraws: walk the notes as they were.
        const auto notes = curRenderedNotes->members;
        for (const auto& note : notes) {
            // One call removes at most one note. The redraw inside deleteNote has destroyed the
            // other sprites in this copied list, so nothing more is tested after it.
            if (deleted || !note || !note->alive) continue;
            // noteData runs from 0 to 3 on both sides, so lane 6 looks for 2; the point's x
            // position tells the sides apart.
            if (note->overlapsPoint(*point) && note->noteData == lane % 4) {
                deleteNote(*note);
                deleted = true;
            }
        }
    }
    if (!deleted) addNote(time, lane, type);
}

// Finds the chart entry behind a drawn note by exact time, and for notes by lane as well. If
// nothing matches, the old selection stays.
void ChartingState::selectNote(const objects::Note& note) {
    const core::Value section = currentSection();
    const int check = laneOf(note, section);
    if (check > -1) {
        const core::Value notes = section.get("sectionNotes");
        for (int i = 0; notes.isArray() && i < notes.length(); ++i) {
            const core::Value entry = notes.at(i);
            // Passing over the current selection lets a second click reach another entry with the
            // same time and lane.
            if (!entry.isArray() || entry == curSelectedNote || entry.length() <= 2) continue;
            if (entry.at(0).toFloat() == note.strumTime && entry.at(1).toFloat() == check) {
                curSelectedNote = entry;
                break;
            }
        }
    } else {
        const core::Value events = _song.events();
        for (int i = 0; events.isArray() && i < events.length(); ++i) {
            const core::Value entry = events.at(i);
            if (!entry.isArray() || entry == curSelectedNote) continue;
            if (entry.at(0).toFloat() == note.strumTime) {
                curSelectedNote = entry;
                // The last sub-event becomes the selected one: three give index 2, and an empty
                // list gives 0 instead of -1.
                curEventSelected = std::max(0, entry.at(1).length() - 1);
                break;
            }
        }
    }
    changeEventSelected();
    updateGrid();
    updateNoteUI();
}

void ChartingState::deleteNote(const objects::Note& note) {
    const core::Value section = currentSection();
    const int check = laneOf(note, section);
    // Lane and time are taken before the redraw at the end, which destroys the drawn note.
    const double time = note.strumTime;
    const core::Value list = check > -1 ? section.get("sectionNotes") : _song.events();
    for (int i = 0; list.isArray() && i < list.length(); ++i) {
        const core::Value entry = list.at(i);
        if (!entry.isArray() || entry.at(0).toFloat() != time) continue;
        if (check > -1 && entry.at(1).toFloat() != check) continue;
        // The selection must not go on pointing at an entry that has left the chart.
        if (entry == curSelectedNote) {
            curSelectedNote = {};
            if (check < 0) changeEventSelected();
        }
        auto& items = list.asArray().items;
        // Erasing shifts the later entries down, so the loop has to end here.
        items.erase(items.begin() + i);
        break;
    }
    updateGrid();
}

void ChartingState::changeNoteSustain(double value) {
    if (curSelectedNote.isArray() && curSelectedNote.length() > 2 && !curSelectedNote.at(2).isNull()) {
        // The change is rounded up to a whole number: 93.2 adds 94, while -93.2 takes away 93. The
        // result never drops below zero.
        const double sustain = curSelectedNote.at(2).toFloat() + std::ceil(value);
        curSelectedNote.setAt(2, std::max(sustain, 0.0));
    }
    updateNoteUI();
    updateGrid();
}

void ChartingState::changeEventSelected(int change) {
    const bool isEvent =
        curSelectedNote.isArray() && (curSelectedNote.length() <= 2 || curSelectedNote.at(2).isNull());
    if (isEvent) {
        // Stepping wraps at both ends: with three sub-events, one step on from index 2 gives 0 and
        // one step back from 0 gives 2.
        const int count = curSelectedNote.at(1).length();
        curEventSelected += change;
        if (curEventSelected < 0)
            curEventSelected = count - 1;
        else if (curEventSelected >= count)
            curEventSelected = 0;
        if (selectedEventText)
            selectedEventText->set_text("Selected Event: " + std::to_string(curEventSelected + 1) + " / " +
                                        std::to_string(count));
    } else {
        curEventSelected = 0;
        if (selectedEventText) selectedEventText->set_text("Selected Event: None");
    }
    updateNoteUI();
}

void ChartingState::clearEvents() {
    _song.data.set("events", core::Value::array());
    updateGrid();
}

// Each call makes its own sectionNotes array, so sections do not share notes. The bpm copied here
// has no effect on timing until changeBPM is set.
core::Value ChartingState::newSection(double sectionBeats) const {
    return core::Value::object({{"sectionBeats", sectionBeats},
                                {"bpm", _song.data.get("bpm")},
                                {"changeBPM", false},
                                {"mustHitSection", true},
                                {"gfSection", false},
                                {"sectionNotes", core::Value::array()},
                                {"typeOfSection", 0},
                                {"altAnim", false}});
}

void ChartingState::addSection(double sectionBeats) {
    core::Value notes = _song.notes();
    if (!notes.isArray()) {
        notes = core::Value::array();
        _song.data.set("notes", notes);
    }
    notes.push(newSection(sectionBeats));
}

// Returns true only when a slot was replaced. changeSection relies on that to know a second
// attempt will find a record; an index outside the chart gives false.
bool ChartingState::mendSection(int index) {
    const core::Value notes = _song.notes();
    if (!notes.isArray() || index < 0 || index >= notes.length() || notes.at(index).isObject()) return false;
    core::trace("Section " + std::to_string(index) +
                " is not a section record: a default section takes its place");
    notes.setAt(index, newSection());
    return true;
}

void ChartingState::mendSections() {
    const core::Value notes = _song.notes();
    for (int i = 0; notes.isArray() && i < notes.length(); ++i)
        mendSection(i);
}

// Gives one item per section, in order. An item may not be an array, so callers have to check each
// one.
core::Value ChartingState::getNotes() const {
    core::Value out = core::Value::array();
    const core::Value notes = _song.notes();
    for (int i = 0; notes.isArray() && i < notes.length(); ++i)
        out.push(notes.at(i).get("sectionNotes"));
    return out;
}

int ChartingState::sortByTime(const core::Value& a, const core::Value& b) {
    const double x = a.at(0).toFloat(), y = b.at(0).toFloat();
    // Entries with equal times compare as 0, so the stable sort of events keeps their chart order.
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Joins the sub-events' names, so two named A and B read "A, B"; anything but an array gives an
// empty string.
std::string ChartingState::getEventName(const core::Value& names) {
    std::string out;
    for (int i = 0; names.isArray() && i < names.length(); ++i) {
        if (i > 0) out += ", ";
        const core::Value name = names.at(i).at(0);
        out += name.isString() ? name.asString() : name.toString();
    }
    return out;
}

void ChartingState::undo() {
    if (undos.length() > 0) {
        auto& items = undos.asArray().items;
        items.pop_back();
    }
}

void ChartingState::redo() {}

} // namespace states::editors
