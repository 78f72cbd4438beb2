/*
 * Starts the chart editor in a test game and lets tests act on it and read back what it did to the
 * chart. The chart lives in the static PlayState::SONG: the open helpers fill it before the state
 * is made, and the tests read their results from the same record. The first class resets the
 * editor's static settings, starts or restarts the state and gives access to keys, dialogs and
 * drawn notes. The second finds widgets by their visible text and turns them into clicks and
 * keystrokes, so that a change takes the path of real input.
 */
#pragma once
// The chart editor opened headless on the bundled content, with a chart of four sections.
#include "states/MenuTestSupport.hpp"

#include "backend/Song.hpp"
#include "objects/Note.hpp"
#include "states/PlayState.hpp"
#include "states/editors/ChartingState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/addons/ui/FlxUIButton.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIDropDownMenu.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/util/FlxSave.hpp"

#include "platform/App.hpp"
#include "platform/system/FileDialogs.hpp"

#include "core/Json.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace chartedit {

using flixel::FlxG;
using states::PlayState;
using states::editors::ChartingState;

// 150 BPM: a step is 100 ms, a 4-beat section 1600 ms. Section 1 runs at 300 BPM (800 ms) and
// belongs to the opponent; section 3 is 4.5 beats long.
inline const char* kChart =
    R"({"song": {"song": "Chart Fixture", "bpm": 150, "speed": 1, "needsVoices": false,
  "player1": "bf", "player2": "dad", "gfVersion": "gf", "stage": "stage",
  "events": [[400, [["A", "1", "2"], ["B", "", ""]]], [0, [["Hey!", "BF", ""]]]],
  "notes": [
    {"sectionNotes": [[0, 0, 0, "Hurt Note"], [100, 1, 0, "Custom"], [200, 2, 0, 2], [300, 3, 0, ""],
                      [500, 5, 1], [600, 6, 100]],
     "sectionBeats": 4, "mustHitSection": true, "gfSection": false, "bpm": 150, "changeBPM": false},
    {"sectionNotes": [[1700, 5, 0], [1800, 6, 0], [0, 1, 0]], "sectionBeats": 4, "mustHitSection": false,
     "gfSection": false, "bpm": 300, "changeBPM": true},
    {"sectionNotes": [], "sectionBeats": 4, "mustHitSection": true, "gfSection": false, "bpm": 300,
     "changeBPM": false},
    {"sectionNotes": [], "sectionBeats": 4.5, "mustHitSection": true, "gfSection": false, "bpm": 300,
     "changeBPM": false}
  ]}})";

class ChartEditor : public ::testing::Test {
  protected:
    // These settings are static and outlive a test, so a section or snapping left by one test
    // would otherwise greet the next. A failed bind here is fatal, and gtest then skips the test
    // body.
    void SetUp() override {
        ChartingState::curSec = 0;
        ChartingState::lastSong = "";
        ChartingState::vortex = false;
        ChartingState::quantization = 16;
        ChartingState::curQuant = 3;
        ASSERT_TRUE(save->bind("chart-editor-test"));
    }
    void TearDown() override { PlayState::SONG = {}; }

    // No argument opens kChart; an explicit null opens a default-made record instead.
    ChartingState& open(const char* chart = kChart) {
        return openRecord(chart ? backend::Song::parseJSONshit(chart) : backend::ChartSong());
    }
    // The record must be in place before start(), whose factory makes the editor. The save is set
    // after start() and before the first step, so the frames that follow run on the fixture's own
    // save.
    ChartingState& openRecord(backend::ChartSong song) {
        PlayState::SONG = std::move(song);
        game.start([] { return core::Ref<flixel::FlxState>(core::make<ChartingState>()); });
        FlxG::save = save.get();
        game.step();
        game.run(0.8); // past the fade-in
        return *game.state<ChartingState>();
    }
    // Leaves the chart, the save and the static settings alone, so the new editor shows what
    // survives a restart. References to the earlier editor must not be used afterwards.
    ChartingState& reopen() {
        FlxG::switchState(core::make<ChartingState>());
        game.run(0.8);
        return *game.state<ChartingState>();
    }
    // The cast holds only while the test game runs with scripted dialogs. Queue the answer before
    // the call that opens the dialog.
    platform::ScriptedFileDialogs& dialogs() {
        return static_cast<platform::ScriptedFileDialogs&>(game.game().app().fileDialogs());
    }
    // The keys go down before a single step, so the editor sees them in the same frame; the second
    // step lets it see them released.
    void chord(const std::vector<int>& keys) {
        for (int k : keys)
            game.hold(k);
        game.step();
        for (int k : keys)
            game.release(k);
        game.step();
    }
    // The whole record as text: two equal snapshots mean that no field of the chart changed.
    std::string chartJson() { return core::Json::stringify(PlayState::SONG.data); }
    // Skips the group's empty slots. Events drawn in the section count too, and the pointers stay
    // the group's own.
    static std::vector<objects::Note*> notes(const ChartingState& s) {
        std::vector<objects::Note*> out;
        for (const auto& n : s.curRenderedNotes->members)
            if (n) out.push_back(n.get());
        return out;
    }

    // Must stand before the next member, which refers into it.
    menutest::BundledGame bundled;
    test::Game& game = bundled.game;
    core::Ref<flixel::util::FlxSave> save = core::make<flixel::util::FlxSave>();
};

// The same, driven through the tab box's widgets as a user would: tabs by their buttons, boxes by
// their labels, buttons by their text, drop-down entries by their label.
class ChartEditorWidgets : public ChartEditor {
  protected:
    using FlxUIButton = flixel::addons::ui::FlxUIButton;
    using FlxUICheckBox = flixel::addons::ui::FlxUICheckBox;
    using FlxUIDropDownMenu = flixel::addons::ui::FlxUIDropDownMenu;
    using FlxUIInputText = flixel::addons::ui::FlxUIInputText;

    ChartingState& editor() { return *game.state<ChartingState>(); }
    // The extra step gives the editor a frame to act before the caller looks at the result.
    void click(const flixel::FlxObject& object) {
        bundled.click(object);
        game.step();
    }
    // Relies on a tab's button text and its id being the same. A failed assertion leaves only this
    // helper, not the calling test.
    void showTab(const std::string& name) {
        for (const auto& b : editor().UI_box->tabButtons())
            if (b->get_text() == name) click(*b);
        ASSERT_EQ(editor().UI_box->get_selected_tab_id(), name);
    }
    // Looks at the tab group's direct members in order and returns the first match, or null.
    // Widgets nested inside others are not reached.
    template <class W> W* find(const std::string& tab, const std::function<bool(W&)>& match) {
        for (const auto& m : editor().UI_box->groupOf(tab)->group->members)
            if (auto* w = dynamic_cast<W*>(m.get()); w && match(*w)) return w;
        return nullptr;
    }
    FlxUICheckBox* box(const std::string& tab, const std::string& label) {
        return find<FlxUICheckBox>(tab, [&](FlxUICheckBox& b) { return b.getLabel()->get_text() == label; });
    }
    FlxUIButton* button(const std::string& tab, const std::string& text) {
        return find<FlxUIButton>(tab, [&](FlxUIButton& b) { return b.get_text() == text; });
    }
    void clickBox(const std::string& tab, const std::string& label) {
        showTab(tab);
        auto* b = box(tab, label);
        ASSERT_TRUE(b) << label;
        // Hits the tick square itself, not the label beside it.
        click(*b->box);
    }
    void clickButton(const std::string& tab, const std::string& text) {
        showTab(tab);
        auto* b = button(tab, text);
        ASSERT_TRUE(b) << text;
        click(*b);
    }
    // Clicks into the text, empties it with BACKSPACE and types the new text a key at a time.
    void typeInto(FlxUIInputText& input, const std::string& text) {
        namespace Key = flixel::input::keyboard::FlxKey;
        // END puts the caret behind the last character, so one BACKSPACE for each character
        // counted beforehand empties the text: "Blank" takes five.
        click(input);
        game.press(Key::END);
        for (std::size_t i = input.get_text().size(); i > 0; --i)
            game.press(Key::BACKSPACE);
        for (char c : text)
            game.typeText(std::string(1, c));
    }
    void type(const std::string& tab, FlxUIInputText& input, const std::string& text) {
        showTab(tab);
        typeInto(input, text);
    }
    // Opens the list and wheels down until the entry is in view. With ten visible rows, entry 12
    // needs a scroll index of at least 3; at 3 it stands in row 9. It never scrolls up.
    void pick(FlxUIDropDownMenu& menu, const std::string& label) {
        click(*menu.header);
        for (std::size_t i = 0; i < menu.items().size(); ++i)
            if (menu.items()[i]->label == label) {
                while (static_cast<int>(i) >= menu.scrollIndex() + menu.visibleRows()) {
                    game.wheel(-1);
                    game.step();
                }
                const int row = static_cast<int>(i) - menu.scrollIndex();
                // One row height passes the header and half a row more reaches the middle: row 0
                // is clicked 1.5 row heights below the menu's top.
                game.click(menu.x + 10, menu.y + (row + 1.5) * FlxUIDropDownMenu::ROW_HEIGHT + 1);
                game.step();
                return;
            }
        ADD_FAILURE() << "no entry " << label;
    }
    // Lane -1 is the event column; rows are steps from the section's start.
    void clickCell(int lane, double row) {
        auto [x, y] = editor().cellOnScreen(lane, row);
        game.click(x, y);
        game.step();
    }
    // The returned value shares its contents with the chart, so setting a field through it edits
    // the chart.
    core::Value section(int i) { return PlayState::SONG.notes().at(i); }
};

} // namespace chartedit
