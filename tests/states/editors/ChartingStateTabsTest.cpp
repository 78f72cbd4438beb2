// The chart editor's six tabs, driven through their real widgets: what each box, stepper, text,
// drop-down and button does to the chart, and the lists the tabs offer from the content folders.
#include "states/editors/ChartingStateFixture.hpp"

#include "backend/Conductor.hpp"
#include "backend/Mods.hpp"
#include "objects/HealthIcon.hpp"
#include "substates/Prompt.hpp"

#include "flixel/FlxSprite.hpp"
#include "flixel/addons/ui/FlxUIButton.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIDropDownMenu.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUISlider.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"

#include "platform/audio/SoundBuffer.hpp"

#include "support/ContentRoot.hpp"

#include "core/FileSystem.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Trace.hpp"

#include <cmath>
#include <filesystem>
#include <functional>

namespace {

using chartedit::kChart;
using flixel::FlxG;
using flixel::addons::ui::FlxUIButton;
using flixel::addons::ui::FlxUICheckBox;
using flixel::addons::ui::FlxUIDropDownMenu;
using flixel::addons::ui::FlxUIInputText;
using flixel::addons::ui::FlxUINumericStepper;
using states::PlayState;
using states::editors::ChartingState;
namespace Key = flixel::input::keyboard::FlxKey;

using ChartEditorTabs = chartedit::ChartEditorWidgets;

// Runs the boxes one after another on the same section, so each case starts from what the earlier
// ones left: the section is already the opponent's when "GF section" is ticked.
TEST_F(ChartEditorTabs, SectionBoxesActByTheirLabels) {
    ChartingState& s = open();
    struct Case {
        const char* label;
        const char* field;
        // Whether the click makes the notes anew. The check works both ways: a redraw that should
        // not happen fails too.
        bool redrawsGrid;
    };
    for (const Case& c : std::vector<Case>{{"Must hit section", "mustHitSection", true},
                                           {"GF section", "gfSection", true},
                                           {"Change BPM", "changeBPM", false},
                                           {"Alt Animation", "altAnim", false}}) {
        SCOPED_TRACE(c.label);
        // A field the chart lacks, such as altAnim here, reads as false, so the first click must
        // turn it on.
        const bool before = section(0).get(c.field).truthy();
        // Marked, so a redraw (which makes new notes) shows.
        ASSERT_FALSE(s.curRenderedNotes->members.empty());
        s.curRenderedNotes->members[0]->ID = 4242;
        // Taken before the click to show that ticking "Change BPM" alone changes neither the BPM
        // stepper nor the size of the tempo map.
        const double sectionBpm = s.stepperSectionBPM->get_value();
        const auto tempoMap = backend::Conductor::bpmChangeMap.size();
        // Has to exist before the click to catch the line logged by it.
        core::LogCapture log;
        clickBox("Section", c.label);
        EXPECT_EQ(section(0).get(c.field).truthy(), !before);
        EXPECT_EQ(s.curRenderedNotes->members[0]->ID != 4242, c.redrawsGrid);
        if (std::string(c.label) == "Must hit section") {
            EXPECT_EQ(s.leftIcon->getCharacter(), "dad") << "the section now belongs to the opponent";
        }
        if (std::string(c.label) == "GF section") {
            EXPECT_EQ(s.leftIcon->getCharacter(), "gf");
        }
        if (std::string(c.label) == "Change BPM") {
            EXPECT_TRUE(log.contains("changed bpm shit"));
            EXPECT_EQ(s.stepperSectionBPM->get_value(), sectionBpm);
            EXPECT_EQ(backend::Conductor::bpmChangeMap.size(), tempoMap);
        }
    }

    // Boxes with other labels leave the chart alone.
    const std::string chart = chartJson();
    // This box picks what Paste Section takes along, so it has no field in the chart.
    clickBox("Section", "Notes");
    clickBox("Song", "Has voice track");
    // Puts back the fixture's value, so the comparison covers the rest of the record.
    PlayState::SONG.data.set("needsVoices", false);
    EXPECT_EQ(chartJson(), chart);
}

// The cases build on each other: the five beats set first are part of the tempo map expected
// further down.
TEST_F(ChartEditorTabs, SteppersActByTheirNames) {
    ChartingState& s = open();
    // The sustain stepper writes to the selected note. The selection shares its contents with the
    // chart, so the change can be read from either.
    s.curSelectedNote = section(0).get("sectionNotes").at(0);
    auto plus = [&](const std::string& tab, FlxUINumericStepper& st) {
        showTab(tab);
        click(*st.button_plus);
    };
    auto minus = [&](const std::string& tab, FlxUINumericStepper& st) {
        showTab(tab);
        click(*st.button_minus);
    };

    const double gridHeight = s.gridBG->height;
    plus("Section", *s.stepperBeats);
    EXPECT_EQ(section(0).get("sectionBeats").toFloat(), 5);
    EXPECT_GT(s.gridBG->height, gridHeight) << "the layers are rebuilt for five beats";

    plus("Section", *s.stepperSectionBPM);
    EXPECT_EQ(section(0).get("bpm").toFloat(), 151);

    // At 150 BPM a step is 60000 / 150 / 4 = 100 ms, so one click adds 50 to a sustain of 0.
    plus("Note", *s.stepperSusLength);
    EXPECT_EQ(s.curSelectedNote.at(2).toFloat(), 50) << "half a step";
    // An event holds a time and a list of events, with no third element for a length. The click
    // must not add one.
    s.curSelectedNote = PlayState::SONG.events().at(0);
    const std::string events = core::Json::stringify(PlayState::SONG.events());
    plus("Note", *s.stepperSusLength);
    EXPECT_EQ(core::Json::stringify(PlayState::SONG.events()), events) << "an event has no sustain";

    showTab("Song");
    auto* songBpm =
        find<FlxUINumericStepper>("Song", [](FlxUINumericStepper& st) { return st.name == "song_bpm"; });
    auto* speed =
        find<FlxUINumericStepper>("Song", [](FlxUINumericStepper& st) { return st.name == "song_speed"; });
    ASSERT_TRUE(songBpm && speed);
    minus("Song", *songBpm);
    EXPECT_EQ(PlayState::SONG.bpm(), 149);
    EXPECT_EQ(backend::Conductor::bpm, 149);
    // At 149 BPM half a step is about 50.3 ms, rounded up to 51.
    EXPECT_EQ(s.stepperSusLength->stepSize, std::ceil(60000.0 / 149 / 4 * 0.5));
    ASSERT_FALSE(backend::Conductor::bpmChangeMap.empty());
    // The first entry is section 1's change to 300 BPM. It now comes after 5 beats, or 20 steps,
    // of 15000 / 149 ms: about 2013.4 ms instead of 1600. The 151 set on section 0 plays no part,
    // as its changeBPM is off.
    EXPECT_DOUBLE_EQ(backend::Conductor::bpmChangeMap[0].songTime, 20 * 15000 / 149.0)
        << "the tempo map remade: section 0 now has five beats at 149 BPM";
    plus("Song", *speed);
    EXPECT_DOUBLE_EQ(PlayState::SONG.number("speed").value_or(0), 1.1);

    // Compared with the stepper's own value, so the check does not depend on the size of its step.
    minus("Charting", *s.instVolume);
    EXPECT_NEAR(FlxG::sound->music->get_volume(), s.instVolume->get_value(), 1e-9);
    minus("Charting", *s.voicesVolume);
    EXPECT_NEAR(s.vocals->get_volume(), s.voicesVolume->get_value(), 1e-9);

    const std::string chart = chartJson();
    plus("Charting", *s.metronomeStepper);
    plus("Charting", *s.metronomeOffsetStepper);
    EXPECT_EQ(chartJson(), chart) << "the metronome steppers are the editor's own";
}

TEST_F(ChartEditorTabs, TextsSetTheirFieldsAsTheyAreTyped) {
    ChartingState& s = open();
    // Pairs a text box, named by a pointer to the editor's member, with the chart field it has to
    // write.
    struct Case {
        ChartingState::InputText ChartingState::*input;
        const char* field;
    };
    for (const Case& c : std::vector<Case>{{&ChartingState::gameOverCharacterInputText, "gameOverChar"},
                                           {&ChartingState::gameOverSoundInputText, "gameOverSound"},
                                           {&ChartingState::gameOverLoopInputText, "gameOverLoop"},
                                           {&ChartingState::gameOverEndInputText, "gameOverEnd"},
                                           {&ChartingState::noteSkinInputText, "arrowSkin"},
                                           {&ChartingState::noteSplashesInputText, "splashSkin"}}) {
        SCOPED_TRACE(c.field);
        FlxUIInputText& input = *(s.*c.input);
        showTab("Data");
        click(input);
        // Emptied from code, which raises no change event, so the first keystroke is what has to
        // reach the chart.
        input.set_text("");
        game.typeText("a");
        EXPECT_EQ(PlayState::SONG.text(c.field).value_or(""), "a") << "at the first keystroke";
        game.typeText("b");
        EXPECT_EQ(PlayState::SONG.text(c.field).value_or(""), "ab");
    }

    // Event values land in the selected event only.
    s.curSelectedNote = PlayState::SONG.events().at(0);
    // Picks the second event, B, of the two stored at 400 ms; A must keep its values "1" and "2".
    s.curEventSelected = 1;
    type("Events", *s.value1InputText, "v1");
    type("Events", *s.value2InputText, "v2");
    EXPECT_EQ(core::Json::stringify(PlayState::SONG.events().at(0).at(1).at(1)), R"(["B","v1","v2"])");
    // With a note selected, the same text box has nowhere to write.
    s.curSelectedNote = section(0).get("sectionNotes").at(0);
    const std::string chart = chartJson();
    type("Events", *s.value1InputText, "x");
    EXPECT_EQ(chartJson(), chart) << "a note has no event values";

    // "abc" is no number and "1e999" is too large for a double; both leave the time at 0 instead
    // of storing a value the chart cannot hold.
    for (const char* text : {"250", "abc", "1e999"}) {
        type("Note", *s.strumTimeInputText, text);
        EXPECT_EQ(s.curSelectedNote.at(0).toFloat(), std::string(text) == "250" ? 250 : 0) << text;
    }

    // Loading the widgets from code raises nothing.
    const std::string loaded = chartJson();
    // Fills the widgets for a note and then for an event. If setting a text counted as typing,
    // these calls would write back into the chart.
    s.updateSectionUI();
    s.updateNoteUI();
    s.curSelectedNote = PlayState::SONG.events().at(0);
    s.updateNoteUI();
    EXPECT_EQ(chartJson(), loaded);
}

// Each tool works on what the one before it left, so the counts add up through the test and the
// order of the steps matters.
TEST_F(ChartEditorTabs, SectionToolsCopyPasteClearSwapMirrorAndDuet) {
    // Six 4-beat sections at 100 BPM (a step is 150 ms, a section 2400 ms).
    core::Value sections = core::Value::array();
    for (int i = 0; i < 6; ++i)
        sections.push(core::Value::object({{"sectionNotes", core::Value::array()},
                                           {"sectionBeats", 4},
                                           {"mustHitSection", true},
                                           {"bpm", 100},
                                           {"changeBPM", false}}));
    // Section 2 runs from 4800 to 7200 ms: one note stands right at its start, the other 200 ms
    // later.
    sections.at(2).set("sectionNotes", core::Value::array({core::Value::array({4800, 1, 0, ""}),
                                                           core::Value::array({5000, 6, 0, ""})}));
    // One event at the start of section 2 and one at the start of section 3, to show that a
    // section's range takes in its start but not its end.
    const core::Value events = core::Value::array(
        {core::Value::array({4800, core::Value::array({core::Value::array({"Hey!", "BF", ""})})}),
         core::Value::array({7200, core::Value::array({core::Value::array({"Next", "", ""})})})});
    const std::string chart = core::Json::stringify(core::Value::object(
        {{"song",
          core::Value::object({{"song", "Tools"}, {"bpm", 100}, {"notes", sections}, {"events", events}})}}));
    ChartingState& s = open(chart.c_str());

    s.changeSection(2);
    clickButton("Section", "Copy Section");
    section(2).get("sectionNotes").at(0).setAt(1, 3);          // edited after the copy: pasted as edited
    PlayState::SONG.events().at(0).at(1).at(0).setAt(1, "GF"); // copied events keep their copy
    s.changeSection(5);
    clickButton("Section", "Paste Section");
    core::Value pasted = section(5).get("sectionNotes");
    // Sections 2 and 5 are three sections apart, so times move by 3 x 2400 = 7200 ms and 4800
    // becomes 12000. Only the event at 4800 was copied, which makes three in the chart.
    ASSERT_EQ(pasted.length(), 2);
    EXPECT_EQ(pasted.at(0).at(0).toFloat(), 4800 + 7200);
    EXPECT_EQ(pasted.at(0).at(1).toInt(), 3);
    ASSERT_EQ(PlayState::SONG.events().length(), 3);
    EXPECT_EQ(core::Json::stringify(PlayState::SONG.events().at(2)), R"([12000,[["Hey!","BF",""]]])");
    // Events are pasted again as well, making four, although only the notes are counted here.
    clickButton("Section", "Paste Section");
    EXPECT_EQ(section(5).get("sectionNotes").length(), 4) << "a second paste appends again";

    // Only what the boxes name is pasted.
    clickBox("Section", "Notes");
    // With "Notes" unticked the four notes stay four, while the event is added once more: five.
    clickButton("Section", "Paste Section");
    EXPECT_EQ(section(5).get("sectionNotes").length(), 4);
    EXPECT_EQ(PlayState::SONG.events().length(), 5);
    clickBox("Section", "Notes");

    // Clear takes the event at this section's start and keeps the one at the next start.
    s.changeSection(2);
    clickButton("Section", "Clear");
    EXPECT_EQ(section(2).get("sectionNotes").length(), 0);
    // One flag needs a single hit at 7200, the other is spoiled by any event left at 4800. The
    // pasted events at 12000 affect neither.
    bool keptNext = false, tookStart = true;
    for (int i = 0; i < PlayState::SONG.events().length(); ++i) {
        const double t = PlayState::SONG.events().at(i).at(0).toFloat();
        keptNext = keptNext || t == 7200;
        tookStart = tookStart && t != 4800;
    }
    EXPECT_TRUE(keptNext && tookStart);

    // Section 5 now holds lanes 3, 6, 3, 6. Both tools undo themselves, so one use must change the
    // lanes and a second must bring back the same text.
    s.changeSection(5);
    const std::string lanes = core::Json::stringify(section(5).get("sectionNotes"));
    for (const char* tool : {"Swap section", "Mirror Notes"}) {
        clickButton("Section", tool);
        EXPECT_NE(core::Json::stringify(section(5).get("sectionNotes")), lanes) << tool;
        clickButton("Section", tool);
        EXPECT_EQ(core::Json::stringify(section(5).get("sectionNotes")), lanes) << tool << " twice";
    }
    // Mirroring turns the lanes around within each side of four: 3 becomes 0 and 6 becomes 5,
    // giving 0, 5, 0, 5.
    clickButton("Section", "Mirror Notes");
    EXPECT_EQ(section(5).get("sectionNotes").at(1).at(1).toInt(), 5) << "6 mirrors to 5";
    // The four twins are appended behind the four notes, so index 4 is the twin of the first one.
    clickButton("Section", "Duet Notes");
    EXPECT_EQ(section(5).get("sectionNotes").length(), 8);
    EXPECT_EQ(section(5).get("sectionNotes").at(4).at(1).toInt(), 4) << "lane 0 gains a twin in lane 4";
}

// The distance counts backwards: 1 copies from the section before the current one, and -1 from the
// one after it.
TEST_F(ChartEditorTabs, CopyLastSectionInBothDirectionsAndPastTheEnd) {
    core::Value sections = core::Value::array();
    // Each section holds one note 100 ms after its start, in a lane equal to its number, so a
    // copied note tells where it came from.
    for (int i = 0; i < 5; ++i)
        sections.push(core::Value::object(
            {{"sectionNotes", core::Value::array({core::Value::array({i * 1600.0 + 100, i % 8, 0, ""})})},
             {"sectionBeats", 4},
             {"mustHitSection", true},
             {"bpm", 150},
             {"changeBPM", false}}));
    const std::string chart = core::Json::stringify(core::Value::object(
        {{"song",
          core::Value::object(
              {{"song", "Copies"},
               {"bpm", 150},
               {"notes", sections},
               {"events", core::Value::array({core::Value::array(
                              {4900, core::Value::array({core::Value::array({"E", "", ""})})})})}})}}));
    ChartingState& s = open(chart.c_str());
    // Found by its range and lack of decimals. Another whole-number stepper on this tab with the
    // same minimum would make the search ambiguous.
    auto* distance = find<FlxUINumericStepper>(
        "Section", [](FlxUINumericStepper& st) { return st.min == -999 && st.decimals == 0; });
    ASSERT_TRUE(distance);
    // The section to stand on, the distance to set, the section that receives the copy, the time
    // of the copied note and the running total of events.
    struct Case {
        int sec, n;
        int target;
        double copiedTime;
        int eventsAfter;
    };
    // n = 1 on section 0 copies section 0 into 1 (no event: both ends of the range are 0); n = -1
    // on section 2 copies section 3 (and its event at 4900) into 2; n = 1 on section 4 copies
    // section 3 and the event again.
    for (const Case& c :
         std::vector<Case>{{0, 1, 1, 100 + 1600, 1}, {2, -1, 2, 4900 - 1600, 2}, {4, 1, 4, 4900 + 1600, 3}}) {
        SCOPED_TRACE(c.n);
        s.changeSection(c.sec);
        distance->set_value(c.n);
        // The targets already hold a note of their own; the copy is appended behind it, so the
        // last note is the one to check.
        const int before = section(c.target).get("sectionNotes").length();
        clickButton("Section", "Copy last section");
        const core::Value notes = section(c.target).get("sectionNotes");
        ASSERT_EQ(notes.length(), before + 1);
        EXPECT_DOUBLE_EQ(notes.at(notes.length() - 1).at(0).toFloat(), c.copiedTime);
        // The total carries over from case to case: the first copy adds no event, the other two
        // add one each.
        EXPECT_EQ(PlayState::SONG.events().length(), c.eventsAfter);
    }
    // The event at 4900 is copied one section back to 3300 and one section forward to 6500, and
    // the copies are appended in that order.
    EXPECT_DOUBLE_EQ(PlayState::SONG.events().at(1).at(0).toFloat(), 4900 - 1600);
    EXPECT_DOUBLE_EQ(PlayState::SONG.events().at(2).at(0).toFloat(), 4900 + 1600);

    // No section after the last one to copy from: nothing happens.
    s.changeSection(4);
    // From section 4 this asks for section 5, which does not exist. Comparing the whole chart also
    // shows that no section was added.
    distance->set_value(-1);
    const std::string whole = chartJson();
    clickButton("Section", "Copy last section");
    EXPECT_EQ(chartJson(), whole);

    // n = 7 from section 0: sections are added up to 7, which gets section 0's notes.
    s.changeSection(0);
    distance->set_value(7);
    clickButton("Section", "Copy last section");
    // Index 7 has to exist, so the five sections grow to eight; the note lands at 100 + 7 x 1600 =
    // 11300 ms.
    ASSERT_EQ(PlayState::SONG.sectionCount(), 8);
    EXPECT_DOUBLE_EQ(section(7).get("sectionNotes").at(0).at(0).toFloat(), 100 + 7 * 1600);
}

TEST_F(ChartEditorTabs, EventsTabAddsRemovesAndSteps) {
    ChartingState& s = open();
    showTab("Events");
    s.curSelectedNote = PlayState::SONG.events().at(0); // [400, [A, B]]
    // Goes straight into the chart through the shared selection, giving the list a middle entry to
    // remove.
    s.curSelectedNote.at(1).push(core::Value::array({"C", "", ""}));
    s.curEventSelected = 1;
    // Brings the editor's display in line after the index was set from code.
    s.changeEventSelected();
    // Removes the selected B, and the selection falls back to the entry before it.
    clickButton("Events", "-");
    EXPECT_EQ(core::Json::stringify(s.curSelectedNote.at(1)), R"([["A","1","2"],["C","",""]])");
    EXPECT_EQ(s.curEventSelected, 0);
    // The new event goes to the end, at index 2, but the selection moves on by just one, from 0 to
    // 1. It takes ">" to reach the new event.
    clickButton("Events", "+");
    EXPECT_EQ(s.curSelectedNote.at(1).length(), 3);
    EXPECT_EQ(s.curEventSelected, 1);
    clickButton("Events", ">");
    EXPECT_EQ(s.curEventSelected, 2) << "the new, last event";
    EXPECT_EQ(core::Json::stringify(s.curSelectedNote.at(1).at(2)), R"(["","",""])");
    clickButton("Events", "<");
    EXPECT_EQ(s.curEventSelected, 1);

    s.curSelectedNote = PlayState::SONG.events().at(1); // [0, [Hey!]]
    s.curEventSelected = 0;
    const int entries = PlayState::SONG.events().length();
    // Taking away the only event removes the whole entry from the chart, since an entry with an
    // empty list would show nothing, and leaves no selection behind.
    clickButton("Events", "-");
    EXPECT_EQ(PlayState::SONG.events().length(), entries - 1);
    EXPECT_TRUE(s.curSelectedNote.isNull());
    EXPECT_EQ(s.selectedEventText->get_text(), "Selected Event: None");

    // A note type chosen with an event selected only sets the type of the next notes.
    s.curSelectedNote = PlayState::SONG.events().at(0);
    const std::string chart = chartJson();
    showTab("Note");
    const auto& types = s.noteTypeDropDown->items();
    // Entry 0 is the plain note with an empty label; the others show their index before the name.
    ASSERT_EQ(types.size(), 6u) << "the built-in types only";
    EXPECT_EQ(types[0]->label, "");
    EXPECT_EQ(types[5]->label, "5. No Animation");
    EXPECT_EQ(types[5]->name, "5");
    pick(*s.noteTypeDropDown, "3. Hurt Note");
    EXPECT_EQ(s.currentType, 3);
    EXPECT_EQ(chartJson(), chart);
    // With a note selected the note takes the type, and loading it shows it.
    s.curSelectedNote = section(0).get("sectionNotes").at(4); // [500, 5, 1]
    // This note has three elements, so the type is added as a fourth, stored by its name without
    // the number shown in the list.
    pick(*s.noteTypeDropDown, "1. Alt Animation");
    EXPECT_EQ(core::Json::stringify(s.curSelectedNote), R"([500,5,1,"Alt Animation"])");
    s.curSelectedNote = section(0).get("sectionNotes").at(0); // a "Hurt Note"
    // Selecting from code does not refresh the tab, so the widgets are loaded by hand.
    s.updateNoteUI();
    EXPECT_EQ(s.noteTypeDropDown->get_selectedLabel(), "3. Hurt Note");
    EXPECT_EQ(s.strumTimeInputText->get_text(), "0");
    s.curSelectedNote = PlayState::SONG.events().at(0);

    // The description stays when the selected event is the empty one.
    showTab("Events");
    pick(*s.eventDropDown, "Hey!");
    const std::string description = s.descText->get_text();
    EXPECT_NE(description.find("Hey!"), std::string::npos);
    // Renamed behind the widgets' back, so the reload finds an event without a name and has no
    // description to put in place of the old one.
    s.curSelectedNote.at(1).at(0).setAt(0, "");
    s.updateNoteUI();
    EXPECT_EQ(s.descText->get_text(), description);
}

// The selection still comes from the old list, while the loaded file leaves a plain number where
// the chart's events should be.
TEST_F(ChartEditorTabs, RemovingAnEventOfAnEventsFileWithoutAListDoesNothing) {
    ChartingState& s = open();
    // An entry with a single event, so "-" would have to remove the whole entry from the chart's
    // list.
    s.curSelectedNote = PlayState::SONG.events().at(1); // [0, [Hey!]], one event
    const std::string dir = bundled.root.file("mods/data/odd-events");
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(core::FileSystem::saveContent(dir + "/events.json", R"({"song": {"events": 5}})"));
    // The record and the title box get the same name, whose folder form is the odd-events written
    // above.
    PlayState::SONG.data.set("song", "Odd Events");
    s.UI_songTitle->set_text("Odd Events");
    clickButton("Song", "Load Events");
    // Makes sure the odd file was really taken; otherwise the click below would prove nothing.
    ASSERT_FALSE(PlayState::SONG.events().isArray());
    const std::string chart = chartJson();
    clickButton("Events", "-");
    EXPECT_EQ(chartJson(), chart);
    EXPECT_TRUE(game.stateIs<ChartingState>());
}

TEST_F(ChartEditorTabs, AClickInTheEventColumnAddsTheChosenEvent) {
    ChartingState& s =
        open(R"({"song": {"song": "Plain", "bpm": 150, "notes": [{"sectionNotes": []}], "events": []}})");
    showTab("Events");
    pick(*s.eventDropDown, "Play Animation");
    type("Events", *s.value1InputText, "idle");
    type("Events", *s.value2InputText, "bf");
    // Kept for the second click, which has to hit the same cell to remove the event again.
    auto [x, y] = s.cellOnScreen(-1, 2);
    game.click(x, y);
    game.step();
    ASSERT_EQ(PlayState::SONG.events().length(), 1);
    EXPECT_EQ(core::Json::stringify(PlayState::SONG.events().at(0).at(1)),
              R"([["Play Animation","idle","bf"]])");
    // The event just placed is selected at once: the first of one.
    EXPECT_EQ(s.selectedEventText->get_text(), "Selected Event: 1 / 1");
    game.click(x, y);
    game.step();
    EXPECT_EQ(PlayState::SONG.events().length(), 0);
    EXPECT_EQ(s.selectedEventText->get_text(), "Selected Event: None");
}

TEST_F(ChartEditorTabs, SongTabButtonsAndWarnings) {
    ChartingState& s = open();
    // Without "Ignore Progress Warnings" a prompt asks first.
    clickButton("Song", "Clear notes");
    game.step();
    // The prompt opens as a substate, which takes the step above to appear.
    EXPECT_TRUE(dynamic_cast<substates::Prompt*>(s.subState()));
    // Closed without an answer, so nothing may have been cleared: section 0 keeps its six notes.
    s.closeSubState();
    game.step();
    EXPECT_EQ(section(0).get("sectionNotes").length(), 6);

    // From here on the buttons act at once, without the prompt.
    clickBox("Charting", "Ignore Progress Warnings");
    EXPECT_TRUE(s.ignoreWarnings);
    // Clear notes empties the sections but must not remove them, as that would move the times of
    // what follows; the events stay too.
    const int sections = PlayState::SONG.sectionCount();
    const std::string events = core::Json::stringify(PlayState::SONG.events());
    clickButton("Song", "Clear notes");
    game.step();
    for (int i = 0; i < sections; ++i)
        EXPECT_EQ(section(i).get("sectionNotes").length(), 0);
    EXPECT_EQ(PlayState::SONG.sectionCount(), sections);
    EXPECT_EQ(core::Json::stringify(PlayState::SONG.events()), events);
    clickButton("Song", "Clear events");
    game.step();
    EXPECT_EQ(PlayState::SONG.events().length(), 0);
    clickButton("Song", "Reload JSON");
    game.step();
    EXPECT_TRUE(s.missingText) << "reloaded at once: this song has no chart file";

    // No events file for this song: Load Events does nothing.
    PlayState::SONG.events().push(
        core::Value::array({0, core::Value::array({core::Value::array({"K", "", ""})})}));
    // Taken after an event was put back, so a load that wrongly emptied the list would show.
    const std::string chart = chartJson();
    clickButton("Song", "Load Events");
    EXPECT_EQ(chartJson(), chart);

    // The song's events file replaces the chart's events.
    PlayState::SONG.data.set("song", "Tindlewop");
    s.UI_songTitle->set_text("Tindlewop");
    clickButton("Song", "Load Events");
    ASSERT_EQ(PlayState::SONG.events().length(), 3);
    EXPECT_EQ(PlayState::SONG.events().at(1).at(0).toFloat(), 32000);

    // Reload Audio takes the typed name.
    const std::string dir = bundled.root.file("mods/songs/typed-name");
    std::filesystem::create_directories(dir);
    // Three seconds of silence, 24000 samples at 8000 Hz. The length tells this track from the one
    // loaded before, with 50 ms of leeway for the encoding.
    ASSERT_TRUE(platform::writeOgg(
        dir + "/Inst.ogg", *platform::SoundBuffer::fromPcm(8000, 1, std::vector<std::int16_t>(8000 * 3))));
    type("Song", *s.UI_songTitle, "Typed Name");
    clickButton("Song", "Reload Audio");
    // The typed title becomes a folder name, in lower case with a dash for the space.
    EXPECT_EQ(s.currentSongName, "typed-name");
    EXPECT_NEAR(FlxG::sound->music->get_length(), 3000, 50);
}

TEST_F(ChartEditorTabs, LoadAutosaveRestartsOnItOrShowsWhyNot) {
    open();
    // No autosave, then one that is not a chart: the banner, and the chart stays.
    for (const char* stored : {static_cast<const char*>(nullptr), "[1, 2]", "not json"}) {
        SCOPED_TRACE(stored ? stored : "none");
        // The first round leaves the key unset; the second stores valid JSON that is not a chart,
        // and the third is no JSON.
        if (stored) FlxG::save->data.set("autosave", stored);
        const std::string chart = chartJson();
        clickButton("Song", "Load Autosave");
        game.step();
        // Fetched anew in each round, so the check looks at the state that is current after the
        // click.
        ChartingState& s = editor();
        ASSERT_TRUE(s.missingText);
        // A match at position 0 means the banner starts with this line; the reason behind it may
        // vary.
        EXPECT_EQ(s.missingText->get_text().rfind("ERROR WHILE LOADING CHART:\n", 0), 0u);
        EXPECT_EQ(chartJson(), chart);
    }
    FlxG::save->data.set(
        "autosave",
        R"({"song": {"song": "Saved Work", "bpm": 120, "notes": [{"sectionNotes": [[0, 1, 0]]}], "events": []}})");
    clickButton("Song", "Load Autosave");
    // Loading a usable autosave switches to a new editor, which needs time for the fades. The
    // failed loads above stay in the same state.
    game.run(1.0);
    ASSERT_TRUE(game.stateIs<ChartingState>());
    EXPECT_EQ(editor()._song.song(), "Saved Work");
    EXPECT_EQ(PlayState::SONG.song(), "Saved Work");
}

TEST_F(ChartEditorTabs, ChartingOptionsAndTheirSaveKeys) {
    // Puts a file on disk to compare with, before the editor adds its options.
    ASSERT_TRUE(save->flush());
    const std::string file = save->filePath();
    auto saved = [&file] {
        // Lets this read through for as long as the object lives, which is until the lambda
        // returns.
        core::ScriptSandbox::GameAccess look; // the test's own look at the save, not the game's
        return core::FileSystem::getContent(file);
    };
    const auto onDisk = saved();
    ASSERT_TRUE(onDisk);
    ChartingState& s = open();
    for (const char* key : {"chart_waveformInst", "chart_waveformVoices", "mouseScrollingQuant",
                            "chart_vortex", "ignoreWarnings", "chart_playSoundBf", "chart_playSoundDad",
                            "chart_metronome", "chart_noAutoScroll"}) {
        // Opening the editor writes each missing option as false, so later reads find a real
        // boolean.
        ASSERT_TRUE(FlxG::save->data.has(key)) << key;
        EXPECT_EQ(FlxG::save->data.get(key), core::Value(false)) << key;
    }
    // The defaults are in memory only so far; opening the editor must not touch the file.
    EXPECT_EQ(saved(), onDisk) << "written at the next flush only";

    // The two waveforms exclude each other: ticking the second unticks the first, and both keys in
    // the save have to follow.
    clickBox("Charting", "Waveform for Instrumental");
    clickBox("Charting", "Waveform for Voices");
    EXPECT_FALSE(s.waveformUseInstrumental->get_checked());
    EXPECT_EQ(FlxG::save->data.get("chart_waveformInst"), core::Value(false));
    EXPECT_EQ(FlxG::save->data.get("chart_waveformVoices"), core::Value(true));

    clickBox("Charting", "Mute Instrumental (in editor)");
    EXPECT_EQ(FlxG::sound->music->get_volume(), 0);
    showTab("Charting");
    // The stepper writes its value straight to the music, so the sound comes back while the mute
    // box stays ticked.
    click(*s.instVolume->button_minus);
    EXPECT_GT(FlxG::sound->music->get_volume(), 0) << "the stepper sets the volume even muted";
    EXPECT_NEAR(FlxG::sound->music->get_volume(), s.instVolume->get_value(), 1e-9);
    EXPECT_TRUE(s.check_mute_inst->get_checked());

    // The rate slider writes the editor's playback rate.
    showTab("Charting");
    ASSERT_TRUE(s.sliderRate && s.sliderRate->body);
    EXPECT_EQ(s.sliderRate->nameLabel->get_text(), "Playback Rate");
    // A click at 60 % of the bar. The range runs from 0.5 to 3, so the rate becomes 0.5 + 0.6 x
    // 2.5 = 2; the tolerance covers rounding to pixels.
    game.click(s.sliderRate->body->x + s.sliderRate->body->width * 0.6,
               s.sliderRate->body->y + s.sliderRate->body->height / 2);
    game.step();
    EXPECT_NEAR(s.playbackSpeed, 0.5 + 0.6 * 2.5, 0.05);

    clickBox("Charting", "Vortex Editor (BETA)");
    EXPECT_TRUE(ChartingState::vortex);

    // Saved mouse snapping is on as soon as the editor opens.
    FlxG::save->data.set("mouseScrollingQuant", true);
    ChartingState& again = reopen();
    EXPECT_TRUE(again.mouseQuant);
    EXPECT_TRUE(again.mouseScrollingQuant->get_checked());

    // No voices track: muting the voices does nothing.
    again.vocals = nullptr;
    clickBox("Charting", "Mute Vocals (in editor)");
    EXPECT_TRUE(game.stateIs<ChartingState>());
}

TEST_F(ChartEditorTabs, DataTabNoteColouringAndTextures) {
    // The field missing, false, a text and true: only the real boolean true ticks the box, so a
    // text such as "yes" does not count.
    for (const char* value : {"", R"(, "disableNoteRGB": false)", R"(, "disableNoteRGB": "yes")",
                              R"(, "disableNoteRGB": true)"}) {
        const std::string chart =
            std::string(
                R"({"song": {"song": "Rgb", "bpm": 150, "notes": [{"sectionNotes": [[0, 1, 0]]}], "events": [])") +
            value + "}}";
        open(chart.c_str());
        auto* rgb = find<FlxUICheckBox>(
            "Data", [](FlxUICheckBox& b) { return b.getLabel()->get_text() == "Disable Note RGB"; });
        ASSERT_TRUE(rgb);
        EXPECT_EQ(rgb->get_checked(), std::string(value).find("true") != std::string::npos) << value;
    }
    // The editor opened last in the loop, on the chart with the colouring disabled.
    ChartingState& s = editor();
    // Marks the drawn note: the mark survives typing and is gone once the button has made the
    // notes anew.
    s.curRenderedNotes->members[0]->ID = 4242;
    type("Data", *s.noteSkinInputText, "noteSkins/VELM_note");
    EXPECT_EQ(s.curRenderedNotes->members[0]->ID, 4242) << "typing reloads nothing";
    clickButton("Data", "Change Notes");
    EXPECT_NE(s.curRenderedNotes->members[0]->ID, 4242);
    EXPECT_EQ(PlayState::SONG.text("arrowSkin"), "noteSkins/VELM_note");

    auto* b = button("Data", "Change Notes");
    s.setAllLabelsOffset(*b, -30, 4);
    // A button keeps one offset for each of its label states, and all of them have to move
    // together.
    for (const auto& p : b->labelOffsets)
        EXPECT_TRUE(p->x == -30 && p->y == 4);
}

TEST_F(ChartEditorTabs, TypingAndOpenListsHoldTheKeysBack) {
    ChartingState& s = open();
    showTab("Events");
    click(*s.value1InputText);
    ASSERT_TRUE(s.value1InputText->get_hasFocus());
    // Set to a middle value so that a zoom in either direction would show.
    s.curZoom = 2;
    game.press(Key::Z);
    EXPECT_EQ(s.curZoom, 2) << "typing: no zoom";
    EXPECT_TRUE(FlxG::sound->volumeUpKeys.empty()) << "typing: no volume keys";
    const double rate = s.playbackSpeed;
    // Changing the rate is not held back by a focused text, unlike the zoom and the volume.
    game.press(Key::RBRACKET);
    EXPECT_GT(s.playbackSpeed, rate) << "the rate keys still act";
    // A click on the grid still places a note, and the text keeps the focus.
    const int before = section(0).get("sectionNotes").length();
    // An empty cell in the last row of section 0. On a cell that holds a note the click would
    // remove it and the count would fall.
    auto [x, y] = s.cellOnScreen(7, 15);
    game.click(x, y);
    game.step();
    EXPECT_EQ(section(0).get("sectionNotes").length(), before + 1);
    // ENTER only lets go of the text.
    s.value1InputText->set_hasFocus(true);
    game.press(Key::ENTER);
    game.step();
    EXPECT_FALSE(s.value1InputText->get_hasFocus());
    EXPECT_TRUE(game.stateIs<ChartingState>());

    // An open list holds the editor's keys but not the volume keys.
    click(*s.eventDropDown->header);
    // An open list stops the editor's shortcuts like a focused text does, but nothing is being
    // typed, so the volume keys stay bound.
    ASSERT_TRUE(s.eventDropDown->isOpen());
    game.press(Key::Z);
    EXPECT_EQ(s.curZoom, 2);
    EXPECT_FALSE(FlxG::sound->volumeUpKeys.empty());
}

// The lists offered from the content folders.
class ChartEditorLists : public ::testing::Test {
  protected:
    // The list of global mods is static; left set, it would add folders to the next test's lists.
    void SetUp() override { backend::Mods::resetForTests(); }
    void TearDown() override { backend::Mods::resetForTests(); }
    test::ContentRoot root;
};

// The names in the list file come first, without its blank line, then the character files of the
// shared folder, the mods folder and the global mod. A name found twice is listed once. "bf-dead"
// is dropped among the files, while "old-dead" stays because the list names it.
TEST_F(ChartEditorLists, CharactersAndStages) {
    root.write("assets/shared/data/characterList.txt", "bf\n\nold-dead\n");
    root.write("assets/shared/characters/bf.json", "{}");
    root.write("assets/shared/characters/gf.json", "{}");
    root.write("assets/shared/characters/bf-dead.json", "{}");
    root.write("assets/shared/characters/notes.txt", "");
    root.write("mods/characters/pico.json", "{}");
    root.write("mods/characters/gf.json", "{}");
    root.write("mods/Glob/characters/zed.json", "{}");
    root.write("mods/Glob/characters/pico.json", "{}");
    backend::Mods::globalMods = {"Glob"};
    EXPECT_EQ(ChartingState::characterChoices(),
              (std::vector<std::string>{"bf", "old-dead", "gf", "pico", "zed"}));

    // With neither a list nor a stage file there is still one choice to offer.
    EXPECT_EQ(ChartingState::stageChoices(), std::vector<std::string>{"stage"}) << "nothing at all";
    root.write("assets/shared/data/stageList.txt", "hall\n\nhall\n");
    root.write("assets/shared/stages/hall.json", "{}");
    root.write("assets/shared/stages/roof.json", "{}");
    // The blank line and the repeated "hall" are dropped, and "roof" is added from its file alone.
    EXPECT_EQ(ChartingState::stageChoices(), (std::vector<std::string>{"hall", "roof"}));
}

// The two folders follow different rules: note types match extensions and the readme in any letter
// case, while events match both exactly.
TEST_F(ChartEditorLists, NoteTypesAndEvents) {
    const std::vector<std::string> builtIn = ChartingState::noteTypeList;
    EXPECT_EQ(ChartingState::noteTypeChoices(), builtIn);
    EXPECT_TRUE(ChartingState::customEvents().empty());

    // Spin counts once for its two files, Glow is taken despite its upper-case extension, and the
    // readmes and the JSON file are passed over.
    for (const char* file : {"Spin.lua", "Spin.txt", "readme.txt", "README.TXT", "Glow.HX", "Data.json"})
        root.write(std::string("mods/custom_notetypes/") + file, "");
    std::vector<std::string> expected = builtIn;
    expected.insert(expected.end(), {"Glow", "Spin"});
    EXPECT_EQ(ChartingState::noteTypeChoices(), expected);

    // These names differ only in letter case, so the test needs a file system that tells them
    // apart.
    root.write("mods/custom_events/readme.txt", "no");
    root.write("mods/custom_events/Readme.txt", "read me");
    root.write("mods/custom_events/Flash.TXT", "no");
    root.write("mods/custom_events/Flash.txt", "first");
    root.write("mods/Glob/custom_events/Flash.txt", "second");
    root.write("mods/Glob/custom_events/Hey!.txt", "again");
    backend::Mods::globalMods = {"Glob"};
    // Each entry is a name with its file's text as the description. The first "Flash" found wins
    // over the global mod's, and "Hey!" is accepted although it shares the name of an event the
    // editor already offers.
    const auto events = ChartingState::customEvents();
    std::vector<std::string> rows;
    for (const auto& e : events)
        rows.push_back(e[0] + "=" + e[1]);
    EXPECT_EQ(rows, (std::vector<std::string>{"Flash=first", "Readme=read me", "Hey!=again"}));
}

} // namespace
