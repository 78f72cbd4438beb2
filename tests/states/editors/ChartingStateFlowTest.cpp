// Whole flows through the chart editor: in from the editors menu, out to the play state and
// back; every bundled chart through the editor and its files unchanged; a chart made with the
// tabs by clicks and typing only.
#include "states/editors/ChartingStateFixture.hpp"

#include "backend/Conductor.hpp"
#include "states/editors/MasterEditorMenu.hpp"

#include "flixel/addons/ui/FlxUIButton.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIDropDownMenu.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/text/FlxText.hpp"

#include "core/FileSystem.hpp"
#include "core/StringTools.hpp"

#include <filesystem>
#include <functional>

namespace {

using flixel::FlxG;
using flixel::addons::ui::FlxUIButton;
using flixel::addons::ui::FlxUICheckBox;
using flixel::addons::ui::FlxUIDropDownMenu;
using flixel::addons::ui::FlxUIInputText;
using flixel::addons::ui::FlxUINumericStepper;
using states::PlayState;
using states::editors::ChartingState;
namespace Key = flixel::input::keyboard::FlxKey;
namespace fs = std::filesystem;

using ChartEditorFlow = chartedit::ChartEditorWidgets;

// Follows one record through three states: notes placed in the editor must reach the play state,
// and both they and the current section must still be there on return.
TEST_F(ChartEditorFlow, FromTheEditorsMenuToThePlayStateAndBack) {
    // Empty, so the "Test" expected below can only be the editor's own starting chart.
    PlayState::SONG = {};
    game.start([] { return core::Ref<flixel::FlxState>(core::make<states::editors::MasterEditorMenu>()); });
    FlxG::save = save.get();
    game.step();
    game.run(0.8); // past the menu's fade-in
    // Takes the entry selected when the menu opens, which has to be the chart editor.
    game.press(Key::ENTER);
    game.run(1.5);
    ASSERT_TRUE(game.stateIs<ChartingState>());
    game.run(0.8);
    EXPECT_EQ(PlayState::SONG.song(), "Test");

    game.press(Key::D);
    game.step();
    ASSERT_EQ(ChartingState::curSec, 1);
    // Three different cells, because a second click on a cell would take its note away again.
    for (auto [lane, row] : std::vector<std::pair<int, int>>{{0, 0}, {5, 4}, {2, 8}})
        clickCell(lane, row);
    ASSERT_EQ(PlayState::SONG.notes().at(1).get("sectionNotes").length(), 3);

    game.press(Key::ENTER);
    game.run(2.0);
    ASSERT_TRUE(game.stateIs<PlayState>());
    ASSERT_TRUE(PlayState::instance);
    std::size_t inSection1 = 0;
    // Section 1 spans 1600 to 3200 ms, 16 steps of 100 ms, so rows 0, 4 and 8 are 1600, 2000 and
    // 2400 ms. Sustain pieces are left out because they are not notes of the chart.
    for (const auto& note : PlayState::instance->unspawnNotes)
        if (note->strumTime >= 1600 && note->strumTime < 3200 && !note->isSustainNote) ++inSection1;
    EXPECT_EQ(inSection1, 3u) << "the play state plays the editor's record";

    game.press(Key::SEVEN);
    game.run(1.5);
    ASSERT_TRUE(game.stateIs<ChartingState>());
    game.run(0.8);
    // The section is static, so it outlives the editor that was left for the play state.
    EXPECT_EQ(ChartingState::curSec, 1);
    EXPECT_EQ(chartedit::ChartEditor::notes(editor()).size(), 3u);
}

// Every bundled chart, opened, walked section by section and saved, reads back as it was, apart
// from the editor's own rewrites (empty note types dropped, numeric ones named, events sorted).
TEST_F(ChartEditorFlow, BundledChartsSurviveTheEditorAndItsFiles) {
    // Applies the editor's accepted rewrites to the expected chart, so that any other difference
    // fails. It edits the value it is given in place, which is why the caller passes a freshly
    // parsed copy.
    auto rewritten = [](core::Value chart) {
        const core::Value notes = chart.get("notes");
        for (int s = 0; notes.isArray() && s < notes.length(); ++s) {
            const core::Value list = notes.at(s).get("sectionNotes");
            for (int i = 0; list.isArray() && i < list.length(); ++i) {
                const core::Value n = list.at(i);
                if (n.length() < 4) continue;
                // The number is an index into the type list. Naming comes before the next line's
                // test, so a number whose name is empty is cut off as well.
                if (n.at(3).isNumber()) n.setAt(3, ChartingState::noteTypeList[std::size_t(n.at(3).toInt())]);
                if (n.at(3).isString() && n.at(3).asString().empty()) n.asArray().items.resize(3);
            }
        }
        // The sort is stable: events at the same time keep the order they had in the file.
        core::Value events = chart.get("events");
        if (events.isArray() && events.length() > 1)
            std::stable_sort(events.asArray().items.begin(), events.asArray().items.end(),
                             [](const core::Value& a, const core::Value& b) {
                                 return a.at(0).toFloat() < b.at(0).toFloat();
                             });
        return chart;
    };
    // Counts the charts compared, because a data folder with nothing in it would otherwise pass
    // without a single check.
    int charts = 0;
    for (const auto& song : fs::directory_iterator(fs::path(ZELQ_SOURCE_DIR) / "assets/shared/data")) {
        if (!song.is_directory()) continue;
        for (const auto& file : fs::directory_iterator(song.path())) {
            const std::string name = file.path().stem().string();
            // An events.json holds a song's events rather than a chart to open.
            if (file.path().extension() != ".json" || name == "events") continue;
            SCOPED_TRACE(name);
            const std::string folder = song.path().filename().string();
            // Going through text gives a copy that shares nothing with the record the editor
            // changes.
            const core::Value original = rewritten(
                core::Json::parse(core::Json::stringify(backend::Song::loadFromJson(name, folder).data)));
            ChartingState& s = openRecord(backend::Song::loadFromJson(name, folder));
            // Visits the sections in turn, so whatever opening a section does to the record ends
            // up in the saved file.
            for (int i = 0; i < s._song.sectionCount(); ++i)
                s.changeSection(i, false);

            // Written under the test's own root, so the bundled charts are not overwritten.
            const std::string out = bundled.root.file("out/" + folder + "/" + name + ".json");
            fs::create_directories(fs::path(out).parent_path());
            dialogs().scriptSelect(out);
            s.saveLevel();
            game.step();
            const std::string events = bundled.root.file("out/" + folder + "/events.json");
            dialogs().scriptSelect(events);
            s.saveEvents();
            game.step();
            // Goes into the save's "autosave" field as text rather than through a dialog.
            s.autosaveSong();

            // The first-load fill may add empty sections behind the chart's own: compare the ones
            // the chart had.
            auto trimmed = [&](core::Value chart) {
                chart.get("notes").asArray().items.resize(std::size_t(original.get("notes").length()));
                return chart;
            };
            const backend::ChartSong saved = backend::Song::parseJSONshit(*core::FileSystem::getContent(out));
            const std::string expected = core::Json::stringify(original);
            EXPECT_EQ(core::Json::stringify(trimmed(saved.data)), expected);
            const backend::ChartSong autosaved =
                backend::Song::parseJSONshit(FlxG::save->data.get("autosave").asString());
            EXPECT_EQ(core::Json::stringify(trimmed(autosaved.data)), expected);
            const backend::ChartSong eventsOnly =
                backend::Song::parseJSONshit(*core::FileSystem::getContent(events));
            EXPECT_EQ(core::Json::stringify(eventsOnly.events()),
                      core::Json::stringify(original.get("events")));
            ++charts;
        }
    }
    EXPECT_GE(charts, 10);
}

// At 140 BPM a step is 15000 / 140 ms, and 16 of them make the start of section 1. Were the time
// saved shortened, say as 1714.2857, the event would lie just before that start and turn up in
// section 0. Hence the look at both sections after the file is read back.
TEST_F(ChartEditorFlow, AnEventAtASectionStartStaysInItsSection) {
    // At 140 BPM section 1 starts at 1714.2857142857142 ms, a time no decimal prints short.
    const std::string chart = R"({"song": {"song": "Turn", "bpm": 140, "notes": [
      {"sectionNotes": []}, {"sectionNotes": []}, {"sectionNotes": []}],
      "events": [[1714.2857142857142, [["Hey!", "", ""]]]]}})";
    ChartingState& s = open(chart.c_str());
    s.changeSection(1);
    EXPECT_DOUBLE_EQ(s.sectionStartTime(), 1714.2857142857142);
    ASSERT_EQ(chartedit::ChartEditor::notes(s).size(), 1u) << "the event shows in section 1";
    const std::string out = bundled.root.file("turn.json");
    dialogs().scriptSelect(out);
    s.saveLevel();
    game.step();
    ChartingState& again = openRecord(backend::Song::parseJSONshit(*core::FileSystem::getContent(out)));
    again.changeSection(1);
    EXPECT_EQ(chartedit::ChartEditor::notes(again).size(), 1u);
    again.changeSection(0);
    EXPECT_EQ(chartedit::ChartEditor::notes(again).size(), 0u);
}

// A chart made through the tabs, with clicks and typing only, then saved through the dialog.
TEST_F(ChartEditorFlow, AChartMadeWithTheTabsSavesEveryChange) {
    open(R"({"song": {"song": "Blank", "bpm": 150, "player1": "bf", "player2": "dad", "gfVersion": "gf",
      "notes": [{"sectionNotes": []}, {"sectionNotes": []}, {"sectionNotes": []}], "events": []}})");
    ChartingState& s = editor();

    showTab("Song");
    typeInto(*s.UI_songTitle, "Made Here");
    auto* bpm =
        find<FlxUINumericStepper>("Song", [](FlxUINumericStepper& st) { return st.name == "song_bpm"; });
    ASSERT_TRUE(bpm);
    typeInto(*bpm->text_field, "120");
    // Ends the typing. With no text in focus the same key would start the play state.
    game.press(Key::ENTER);
    // Index 2 is the opponent's list, which the check of player2 below confirms. It depends on the
    // order in which the editor registers its drop-downs.
    auto* opponent = s.blockPressWhileScrolling[2].get();
    pick(*opponent, "gf");

    clickBox("Section", "Alt Animation");
    clickBox("Charting", "Ignore Progress Warnings");
    showTab("Data");
    typeInto(*s.gameOverCharacterInputText, "bf-dead");

    // Notes in section 0, copied into section 2.
    for (auto [lane, row] : std::vector<std::pair<int, int>>{{0, 0}, {6, 4}})
        clickCell(lane, row);
    // Copy works on the current section, still 0 here; the two presses of D then move to section
    // 2.
    clickButton("Section", "Copy Section");
    for (int i = 0; i < 2; ++i) {
        game.press(Key::D);
        game.step();
    }
    ASSERT_EQ(ChartingState::curSec, 2);
    clickButton("Section", "Paste Section");

    // An event with its values.
    showTab("Events");
    // The name and the first value are chosen before the click, and the new event takes them over.
    // The second value is typed after it and has to reach the event just placed, which is then the
    // selected one.
    pick(*s.eventDropDown, "Add Camera Zoom");
    typeInto(*s.value1InputText, "0.03");
    clickCell(-1, 2);
    typeInto(*s.value2InputText, "0.05");

    const std::string out = bundled.root.file("made-here.json");
    dialogs().scriptSelect(out);
    clickButton("Song", "Save");
    game.step();
    // The suggestion comes from the typed title "Made Here", in lower case with a dash for the
    // space.
    EXPECT_EQ(dialogs().requests().back().suggestedName, "made-here.json");
    const auto text = core::FileSystem::getContent(out);
    ASSERT_TRUE(text);
    const backend::ChartSong saved = backend::Song::parseJSONshit(*text);
    EXPECT_EQ(saved.song(), "Made Here");
    EXPECT_EQ(saved.bpm(), 120);
    EXPECT_EQ(saved.text("player2"), "gf");
    EXPECT_EQ(saved.text("gameOverChar"), "bf-dead");
    EXPECT_TRUE(saved.notes().at(0).get("altAnim").truthy());
    EXPECT_EQ(saved.notes().at(0).get("sectionNotes").length(), 2);
    const core::Value pasted = saved.notes().at(2).get("sectionNotes");
    // The pasted notes are moved by the distance between the sections: 2 x 16 steps x 125 ms =
    // 4000 ms.
    ASSERT_EQ(pasted.length(), 2);
    // Two sections of 4 beats at the new 120 BPM (a step 125 ms) later.
    EXPECT_DOUBLE_EQ(pasted.at(0).at(0).toFloat(),
                     saved.notes().at(0).get("sectionNotes").at(0).at(0).toFloat() + 4000);
    ASSERT_EQ(saved.events().length(), 1);
    EXPECT_EQ(core::Json::stringify(saved.events().at(0).at(1)), R"([["Add Camera Zoom","0.03","0.05"]])");
    // This option belongs to the editor's save, not to the chart file.
    EXPECT_TRUE(FlxG::save->data.get("ignoreWarnings").truthy());
}

} // namespace
