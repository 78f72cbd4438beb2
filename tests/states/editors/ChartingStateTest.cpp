/*
 * Drives the chart editor through its public state and simulated input, then checks the chart
 * record, the drawn sprites, the clock, the log and the files that result. Most cases use the
 * ChartEditor fixture, whose open and reopen calls start the editor on a chart, while one plain
 * test covers the label that follows a sprite. The editor works on the record held in
 * PlayState::SONG, so an edit made through the state can be read back from either side. The
 * current section, the snap and the tempo clock are static and outlive an editor, which is why
 * cases set them explicitly or carry them across a reopen on purpose.
 */
#include "states/editors/ChartingState.hpp"

#include "states/editors/ChartingStateFixture.hpp"

#include "backend/Conductor.hpp"
#include "backend/Difficulty.hpp"
#include "backend/Song.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"
#include "states/PlayState.hpp"
#include "states/editors/AttachedFlxText.hpp"
#include "states/editors/MasterEditorMenu.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxSave.hpp"

#include "platform/App.hpp"
#include "platform/audio/SoundBuffer.hpp"
#include "platform/system/FileDialogs.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using flixel::FlxG;
using states::PlayState;
using states::editors::AttachedFlxText;
using states::editors::ChartingState;
namespace Key = flixel::input::keyboard::FlxKey;
using chartedit::ChartEditor;
using chartedit::kChart;

// With no chart given, the editor must build one and install it as PlayState::SONG rather than
// keep a private copy. The key help is checked as well: one text per line, stacked under the tab
// box.
TEST_F(ChartEditor, WithNoChartOpensATestChartAsTheCurrentOneWithItsKeyHelp) {
    ChartingState& s = open(nullptr);
    ASSERT_TRUE(PlayState::SONG.exists());
    EXPECT_TRUE(PlayState::SONG.data == s._song.data);
    EXPECT_EQ(PlayState::SONG.song(), "Test");
    EXPECT_EQ(PlayState::SONG.bpm(), 150);
    EXPECT_GE(PlayState::SONG.sectionCount(), 1);

    // Adding through the editor and reading through PlayState::SONG shows that both names reach
    // the same record. If the editor edited a copy, the length would stay 0.
    s.addNote(0.0, 2, 0);
    EXPECT_EQ(PlayState::SONG.notes().at(0).get("sectionNotes").length(), 1);

    // The help lines have no list of their own, so they are picked out by position: texts whose
    // left edge equals the tab box's and which start at or below its bottom edge.
    std::vector<double> ys;
    for (const auto& m : s.members) {
        auto* t = dynamic_cast<flixel::text::FlxText*>(m.get());
        if (t && t->x == s.UI_box->x && t->y >= s.UI_box->y + s.UI_box->get_height()) ys.push_back(t->y);
    }
    // A hard stop here, because ys[0] below would read past the end of an empty vector.
    ASSERT_EQ(ys.size(), 25u);
    EXPECT_DOUBLE_EQ(ys[0], s.UI_box->y + s.UI_box->get_height() + 8);
    for (std::size_t i = 1; i < ys.size(); ++i)
        EXPECT_DOUBLE_EQ(ys[i] - ys[i - 1], 12);
}

// curSec is static, so it survives the editor that set it. A reopen has to decide whether the old
// index still makes sense: keep it for the same song, clamp it to the last section if it is too
// large, and drop it for another song.
TEST_F(ChartEditor, ReopeningKeepsTheSectionOfTheSameSongOnly) {
    ChartingState* s = &open();
    s->changeSection(2);
    s = &reopen();
    EXPECT_EQ(ChartingState::curSec, 2) << "the same song again";

    // The fixture's chart ends at section 3, so 7 stands for an index left over from a longer
    // chart.
    ChartingState::curSec = 7;
    s = &reopen();
    EXPECT_EQ(ChartingState::curSec, 3) << "past the end: the last section";

    // The new song has two sections while curSec is still 3. Clamping alone would give 1, so the
    // expected 0 proves that the change of song resets the index.
    PlayState::SONG = backend::Song::parseJSONshit(
        R"({"song": {"song": "Other", "bpm": 100, "notes": [{"sectionNotes": []}, {"sectionNotes": []}], "events": []}})");
    s = &reopen();
    EXPECT_EQ(ChartingState::curSec, 0) << "another song";
}

// A section's start is the sum of the lengths of the sections before it, each at the tempo in
// force there. At 150 BPM four beats last 4 * 400 = 1600 ms; from section 1 on the tempo is 300,
// so four beats last 800 ms and the starts run 0, 1600, 2400, 3200.
TEST_F(ChartEditor, SectionTimesFollowEachSectionsOwnTempo) {
    ChartingState& s = open();
    struct Case {
        int sec, add;
        double start;
    };
    // The argument is an offset from curSec, not an absolute index. The last case asks for the end
    // of section 3: 3200 plus 4.5 beats of 200 ms gives 4100.
    for (const Case& c :
         std::vector<Case>{{0, 0, 0}, {0, 1, 1600}, {0, 2, 2400}, {0, 3, 3200}, {2, 2, 4100}}) {
        ChartingState::curSec = c.sec;
        EXPECT_DOUBLE_EQ(s.sectionStartTime(c.add), c.start) << c.sec << "+" << c.add;
    }
    // An index with no section falls back to four beats instead of failing.
    EXPECT_EQ(s.getSectionBeats(99), 4);
    EXPECT_EQ(s.getSectionBeats(3), 4.5);

    // A tempo of 0 in a section keeps the tempo in force, so no time becomes infinite.
    s._song.notes().at(1).set("bpm", 0);
    // With section 1 no longer switching to 300, it runs at 150 like section 0, so section 2
    // starts at 1600 + 1600 = 3200 instead of 2400.
    ChartingState::curSec = 0;
    EXPECT_DOUBLE_EQ(s.sectionStartTime(2), 3200);
}

// A positive tempo can still be unusable: at 1e-300 BPM one beat would last 6e304 ms. Such values
// are logged and skipped, both for the whole chart and for a single section, and the tempo in
// force stays.
TEST_F(ChartEditor, TemposTooSlowToBeatAreRefusedAtLoadAndOnTheGrid) {
    // The capture has to exist before the editor opens, since the messages are written during
    // loading.
    core::LogCapture log;
    // The record is changed before it is opened, so the bad tempos take the same path as those of
    // a loaded chart. Section 0 gets a valid change to 150, which gives the clock a usable value
    // even though the chart's own tempo is refused.
    core::Value record = backend::Song::parseJSONshit(kChart).data;
    record.set("bpm", 1e-300);
    record.get("notes").at(0).set("changeBPM", true);
    record.get("notes").at(0).set("bpm", 150);
    record.get("notes").at(2).set("changeBPM", true);
    record.get("notes").at(2).set("bpm", 0.5);
    ChartingState& s = openRecord(backend::ChartSong(record));
    EXPECT_TRUE(log.contains("Ignoring the tempo 1e-300 of the chart"));
    EXPECT_TRUE(log.contains("Ignoring the tempo 0.5 of section 2: keeping 300"));
    EXPECT_EQ(backend::Conductor::bpm, 150);
    // Section 2 runs at the tempo in force before it, the one of section 1.
    s.changeSection(2);
    EXPECT_EQ(backend::Conductor::bpm, 300);
}

// The clock, the grid and the section times must agree on one tempo. If the section times used the
// refused value while the clock kept its own, notes would be placed at times that do not match the
// grid rows.
TEST_F(ChartEditor, ARefusedChartTempoGivesTheGridAndTheSectionTimesTheTempoTheClockKept) {
    // The clock keeps 120 BPM from the chart before: a four-beat section is 2000 ms long, and so
    // are its 16 grid rows.
    open(R"({"song": {"song": "Before", "bpm": 120, "notes": [{"sectionNotes": []}], "events": []}})");
    // Zero, negative, tiny and absent tempos are treated alike. The clock is still at 120 after
    // each pass, so the next one starts from the same state.
    for (const char* tempo : {R"("bpm": 0,)", R"("bpm": -5,)", R"("bpm": 1e-300,)", ""}) {
        SCOPED_TRACE(tempo);
        PlayState::SONG = backend::Song::parseJSONshit(
            std::string(R"({"song": {"song": "Kept", )") + tempo +
            R"( "notes": [{"sectionNotes": []}, {"sectionNotes": []}, {"sectionNotes": []}], "events": []}})");
        ChartingState& s = reopen();
        EXPECT_EQ(backend::Conductor::bpm, 120);
        ChartingState::curSec = 0;
        // At 120 BPM a beat is 500 ms and a step 125 ms, so the 16 steps of a section make 2000
        // ms. Comparing with stepCrochet ties the section length to the clock itself.
        EXPECT_DOUBLE_EQ(s.sectionStartTime(1), 16 * backend::Conductor::stepCrochet);
        s.changeSection(2);
        EXPECT_EQ(backend::Conductor::bpm, 120);
        EXPECT_DOUBLE_EQ(s.sectionStartTime(), 4000);
        // The time at the grid's bottom edge is relative to the section here: 2000 is its length,
        // whereas the section itself starts at 4000.
        EXPECT_DOUBLE_EQ(s.getStrumTime(s.gridBG->y + s.gridBG->height, false), 2000);
    }
}

// Covers the way from chart entries to sprites: loading normalises the note types, then the grid
// turns lane, time and length into positions and heights. Column 0 belongs to events, so a note
// lane is drawn one column further right.
TEST_F(ChartEditor, NotesLabelsAndSustainsAreDrawnWhereTheChartPutsThem) {
    ChartingState& s = open();
    // An entry is laid out as time, lane, length and an optional type, so the type sits at index 3
    // and an entry without one has length 3.
    const core::Value sec0 = s._song.notes().at(0).get("sectionNotes");
    EXPECT_EQ(sec0.at(2).at(3).toString(), "Hey!") << "an old numeric type is named";
    EXPECT_EQ(sec0.at(3).length(), 3) << "an empty type is dropped";

    std::vector<std::string> labels;
    std::vector<double> eventLabelY;
    // Labels of events are told from labels of notes by their offset of -410. An entry holding
    // several events lists only their names and is shifted down by 8; a single event shows its
    // values and is not shifted.
    for (const auto& l : s.curRenderedNoteType->members) {
        labels.push_back(l->get_text());
        if (l->xAdd == -410) eventLabelY.push_back(l->yAdd);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"3", "?", "2", "2 Events:\nA, B",
                                                "Event: Hey! (0 ms)\nValue 1: BF\nValue 2: "}));
    EXPECT_EQ(eventLabelY, (std::vector<double>{8, 0}));

    // Sustains: 0 ms none, 1 ms the minimum 40 px, one step (100 ms) 60 px.
    std::vector<double> heights;
    for (const auto& b : s.curRenderedSustains->members)
        heights.push_back(b->height);
    EXPECT_EQ(heights, (std::vector<double>{40, 60}));

    // The next section is the opponent's: its lane 6 shows in column 3 of this layout.
    bool previewInColumn3 = false;
    // The preview uses the lane layout of the section on screen, not that of the section the note
    // is stored in. Lane 6 of the opponent's section is therefore swapped to lane 2, and the event
    // column moves it to column 3.
    for (const auto& n : s.nextRenderedNotes->members)
        if (n->strumTime == 1800) previewInColumn3 = n->x == 3 * 40;
    EXPECT_TRUE(previewInColumn3);

    s.changeSection(1);
    // The checks inside the loop run only for a matching note, so without this flag a missing note
    // would let the test pass.
    bool found = false;
    for (objects::Note* n : notes(s)) {
        if (n->strumTime == 1700) {
            found = true;
            // Once section 1 is the one on screen, no swap is needed: lane 5 plus the event column
            // is column 6. The lane within its group of four is 5 % 4 = 1, and the upper four
            // lanes of an opponent section belong to the player.
            EXPECT_EQ(n->x, 6 * 40) << "lane 5 of an opponent section";
            EXPECT_EQ(n->noteData, 1);
            EXPECT_TRUE(n->mustPress);
        }
        // This note is stored in section 1 but its time is 1600 ms before that section starts. It
        // still gets a sprite, placed above the grid.
        if (n->strumTime == 0) {
            EXPECT_EQ(n->y, -150) << "far above the grid";
        }
    }
    EXPECT_TRUE(found);

    // 4.5 beats at a quarter zoom: 4 rows.
    s.curZoom = 0;
    // 4.5 beats are 18 steps, and a quarter of that is 4.5 rows. The half row is dropped, leaving
    // 4 rows of 40 px, or 160.
    s.changeSection(3);
    s.reloadGridLayer();
    EXPECT_EQ(s.gridBG->height, 160);
}

// Rebuilding the grid layer is needed only when its size changes, that is, when the zoom changes
// or the current or next section has another beat count. The test tells a rebuild from a redraw by
// the identity of the grid object.
TEST_F(ChartEditor, ZoomTextsAndLayersRebuiltOnlyWhenTheyMustBe) {
    ChartingState& s = open();
    struct Zoom {
        int index;
        const char* text;
    };
    for (const Zoom& z :
         std::vector<Zoom>{{0, "Zoom: 4 / 1"}, {1, "Zoom: 2 / 1"}, {3, "Zoom: 1 / 2"}, {4, "Zoom: 1 / 3"}}) {
        s.curZoom = z.index;
        s.updateZoom();
        EXPECT_EQ(s.zoomTxt->get_text(), z.text);
    }
    // Back to the middle zoom on section 0, so that the comparisons below start from a settled
    // grid.
    s.curZoom = 2;
    s.updateZoom();
    s.changeSection(0);

    auto grid = s.gridBG.get();
    s.changeSection(1);
    EXPECT_EQ(s.gridBG.get(), grid) << "same beat counts: notes redrawn only";
    // Sections 1 and 2 both have four beats, but the layer also shows the section after the
    // current one. Moving to 2 brings the 4.5-beat section 3 into the preview, which forces a
    // rebuild.
    s.changeSection(2);
    EXPECT_NE(s.gridBG.get(), grid) << "the next section is longer";
    grid = s.gridBG.get();
    s.curZoom = 3;
    s.updateZoom();
    EXPECT_NE(s.gridBG.get(), grid);
}

// A label copies position, angle and alpha from its tracked sprite on update and adds its own
// offsets to the position: 40 - 32 = 8 and 120 + 6 = 126.
TEST(AttachedLabel, FollowsItsSpritePositionAngleAndAlpha) {
    test::Game game;
    auto note = core::make<flixel::FlxSprite>(40, 120);
    note->set_alpha(0.6);
    note->angle = 15;
    auto label = core::make<AttachedFlxText>(5, 7, 100, "3", 24);
    label->update(0.016f);
    EXPECT_EQ(label->x, 5) << "nothing to follow: stays put";
    EXPECT_EQ(label->y, 7);
    label->sprTracker = note;
    label->xAdd = -32;
    label->yAdd = 6;
    label->update(0.016f);
    EXPECT_EQ(label->x, 8);
    EXPECT_EQ(label->y, 126);
    EXPECT_EQ(label->angle, 15);
    EXPECT_DOUBLE_EQ(label->get_alpha(), 0.6);
}

// The steps build on one another in the same section, so their order matters. They cover mirrored
// placing, sustain changes, event selection, stacked notes, and undo with redo.
TEST_F(ChartEditor, EditingNotesSustainsAndEvents) {
    ChartingState& s = open();
    // This value shares the section's array with the editor, so notes added or deleted later show
    // up here, and clearing it empties the chart's section too.
    core::Value sec = s._song.notes().at(2).get("sectionNotes");
    s.changeSection(2);

    // With CONTROL held, each added note also gets a twin four lanes away: lane 2 adds 6, and lane
    // 6 adds 2. The twin is pushed after the original, hence the order 2, 6, 6, 2.
    game.hold(Key::CONTROL);
    game.step();
    s.addNote(2400.0, 2, 0);
    s.addNote(2500.0, 6, 0);
    game.release(Key::CONTROL);
    game.step();
    ASSERT_EQ(sec.length(), 4);
    EXPECT_EQ(sec.at(0).at(1).toInt(), 2);
    EXPECT_EQ(sec.at(1).at(1).toInt(), 6);
    EXPECT_EQ(sec.at(2).at(1).toInt(), 6);
    EXPECT_EQ(sec.at(3).at(1).toInt(), 2);
    EXPECT_TRUE(s.curSelectedNote == sec.at(2)) << "the first of the pair stays selected";

    struct Sus {
        double start, change, after;
    };
    // The new length is rounded up to whole milliseconds and never goes below 0: 107.14 becomes
    // 108, 200 - 107.14 = 92.86 becomes 93, and 50 - 125 ends at 0.
    for (const Sus& c :
         std::vector<Sus>{{0, 107.14, 108}, {0, -107.14, 0}, {200, -107.14, 93}, {50, -125, 0}}) {
        s.curSelectedNote.setAt(2, c.start);
        s.changeNoteSustain(c.change);
        EXPECT_EQ(s.curSelectedNote.at(2).toFloat(), c.after) << c.start << " " << c.change;
    }

    // Sub-events wrap both ways.
    s.curSelectedNote = core::Value::array(
        {0, core::Value::array({core::Value::array({"a", "", ""}), core::Value::array({"b", "", ""}),
                                core::Value::array({"c", "", ""})})});
    s.curEventSelected = 2;
    s.changeEventSelected(1);
    EXPECT_EQ(s.curEventSelected, 0);
    s.changeEventSelected(-1);
    EXPECT_EQ(s.curEventSelected, 2);

    // Two identical entries: selecting their sprite alternates between them.
    sec.asArray().items.clear();
    sec.push(core::Value::array({2400, 1, 0}));
    sec.push(core::Value::array({2400, 1, 0}));
    s.curSelectedNote = {};
    // The array was changed behind the editor's back, so the sprites must be rebuilt before one of
    // them can be selected.
    s.updateGrid();
    // Time and lane cannot tell the two entries apart, so the current selection decides: if the
    // first is already selected, the second is taken, and then the first again. Otherwise the
    // second entry could not be reached.
    s.selectNote(*notes(s).at(0));
    EXPECT_TRUE(s.curSelectedNote == sec.at(0));
    s.selectNote(*notes(s).at(0));
    EXPECT_TRUE(s.curSelectedNote == sec.at(1));
    s.selectNote(*notes(s).at(0));
    EXPECT_TRUE(s.curSelectedNote == sec.at(0));

    // One key press on the strum line deletes one of two stacked notes.
    s.strumLine->y = 0;
    for (const auto& r : s.strumLineNotes->members)
        r->y = 0;
    s.doANoteThing(2400, 1, 0);
    EXPECT_EQ(sec.length(), 1);

    // An undo followed by a redo has to end at the same chart text as before the pair.
    const std::string before = chartJson();
    s.undo();
    s.redo();
    EXPECT_EQ(chartJson(), before);
}

// A table of key chords, each with a prepared state and the expected outcome. All cases share one
// editor, so a case must set whatever value its check depends on.
TEST_F(ChartEditor, KeyCommandsFromTheEdgeCases) {
    ChartingState& s = open();
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::vector<int> keys;
        std::function<bool()> check;
    };
    // Three kinds of limit appear here. Zoom and playback rate stop at their ends: one step down
    // from 0.505 would pass 0.5, so it stays at 0.5. Sections and snaps wrap: section 0 goes back
    // to 3, and snap index 10 goes on to 0. TAB cycles through tabs 0 to 2 only, so from tab 4 it
    // goes to 0. The modifiers change a key's meaning, as with CONTROL+Z, which must leave the
    // zoom alone.
    const std::vector<Case> cases = {
        {"Z zooms out", [&] { s.curZoom = 2; }, {Key::Z}, [&] { return s.curZoom == 1; }},
        {"CONTROL+Z undoes, no zoom",
         [&] { s.curZoom = 2; },
         {Key::CONTROL, Key::Z},
         [&] { return s.curZoom == 2; }},
        {"Z at the smallest zoom", [&] { s.curZoom = 0; }, {Key::Z}, [&] { return s.curZoom == 0; }},
        {"X at the largest zoom", [&] { s.curZoom = 10; }, {Key::X}, [&] { return s.curZoom == 10; }},
        {"TAB from 2",
         [&] { s.UI_box->set_selected_tab(2); },
         {Key::TAB},
         [&] { return s.UI_box->get_selected_tab() == 0; }},
        {"SHIFT+TAB from 0",
         [&] { s.UI_box->set_selected_tab(0); },
         {Key::SHIFT, Key::TAB},
         [&] { return s.UI_box->get_selected_tab() == 2; }},
        {"TAB from 4",
         [&] { s.UI_box->set_selected_tab(4); },
         {Key::TAB},
         [&] { return s.UI_box->get_selected_tab() == 0; }},
        {"A at section 0 wraps",
         [&] { s.changeSection(0); },
         {Key::A},
         [&] { return ChartingState::curSec == 3; }},
        {"SHIFT+D moves four (none there: back to 0)",
         [&] { s.changeSection(0); },
         {Key::SHIFT, Key::D},
         [&] { return ChartingState::curSec == 0; }},
        {"D", [&] { s.changeSection(1); }, {Key::D}, [&] { return ChartingState::curSec == 2; }},
        {"RIGHT past the last snap",
         [&] { ChartingState::curQuant = 10; },
         {Key::RIGHT},
         [&] { return ChartingState::curQuant == 0 && ChartingState::quantization == 4; }},
        {"LEFT below the first snap",
         [&] { ChartingState::curQuant = 0; },
         {Key::LEFT},
         [&] { return ChartingState::curQuant == 10 && ChartingState::quantization == 192; }},
        {"both brackets cancel",
         [&] { s.playbackSpeed = 1.5; },
         {Key::LBRACKET, Key::RBRACKET},
         [&] { return s.playbackSpeed == 1.5; }},
        {"ALT+bracket resets at a bound",
         [&] { s.playbackSpeed = 3; },
         {Key::ALT, Key::RBRACKET},
         [&] { return s.playbackSpeed == 1; }},
        {"the rate stops at 0.5",
         [&] { s.playbackSpeed = 0.505; },
         {Key::LBRACKET},
         [&] { return s.playbackSpeed == 0.5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        // A frame runs between the preparation and the chord, so the keys act on an editor that
        // has already updated with the prepared state.
        game.step();
        chord(c.keys);
        EXPECT_TRUE(c.check());
    }
}

// Goes through real mouse clicks, so it also checks the conversion from screen position to lane
// and time. Clicking an empty cell adds a note; clicking an occupied one removes it.
TEST_F(ChartEditor, ClicksAddAndDeleteNotesThroughTheGrid) {
    ChartingState& s = open();
    ChartingState::curSec = 2;
    s.changeSection(2);
    game.step();
    const core::Value sec = s._song.notes().at(2).get("sectionNotes");
    // The column is row % 4, so the three clicks land in lanes 0, 3 and 1 and no cell is hit
    // twice.
    for (int row : {0, 3, 5}) {
        auto [x, y] = s.cellOnScreen(row % 4, row);
        game.click(x, y);
        game.step();
    }
    ASSERT_EQ(sec.length(), 3);
    // At 300 BPM a beat is 200 ms and a row a quarter of it, so row 3 lies 150 ms after the
    // section's start at 2400.
    EXPECT_DOUBLE_EQ(sec.at(1).at(0).toFloat(), 2400 + 3 * 50) << "a row of this 300 BPM section is 50 ms";
    EXPECT_EQ(sec.at(1).at(1).toInt(), 3);
    auto [x, y] = s.cellOnScreen(3, 3);
    game.click(x, y);
    game.step();
    EXPECT_EQ(sec.length(), 2) << "clicking a note deletes it";
}

// Follows a save from the file dialog to the bytes on disk, then through a cancelled dialog and
// two overlapping ones. Dialog answers are scripted, and the outcome is read after a frame has
// run.
TEST_F(ChartEditor, SavedChartAndEventsFilesAreTheChartAsItIs) {
    ChartingState& s = open();
    core::LogCapture log;
    const std::string path = bundled.root.file("out.json");
    dialogs().scriptSelect(path);
    s.saveLevel();
    game.step();
    const auto written = core::FileSystem::getContent(path);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, s.chartText());
    // Fixes the file format: the record wrapped in a "song" object, indented with tabs, with no
    // white space at either end.
    EXPECT_EQ(*written, core::StringTools::trim(core::Json::stringify(
                            core::Value::object({{"song", PlayState::SONG.data}}), "\t")));
    EXPECT_DOUBLE_EQ(PlayState::SONG.events().at(0).at(0).toFloat(), 0) << "two events: sorted";
    EXPECT_TRUE(log.contains("Successfully saved LEVEL DATA."));
    EXPECT_EQ(dialogs().requests().back().suggestedName, "chart-fixture.json");

    // The suggested name is a lower-case slug of the song name. In "My Song: Part 2!" the colon
    // and the space after it each become a dash, giving two in a row, and the final exclamation
    // mark leaves none.
    PlayState::SONG.data.set("song", "My Song: Part 2!");
    PlayState::SONG.data.set("events", core::Value::array());
    EXPECT_EQ(s.eventsText(), "{\n\t\"song\": {\n\t\t\"events\": []\n\t}\n}");
    log.clear();
    dialogs().scriptCancel();
    s.saveLevel();
    game.step();
    EXPECT_EQ(dialogs().requests().back().suggestedName, "my-song--part-2.json");
    // The success and failure messages differ in case, so both spellings are checked: a cancelled
    // save must report neither.
    EXPECT_FALSE(log.contains("LEVEL DATA") || log.contains("Level data"));

    // A second save while the first dialog is still open fails alone.
    log.clear();
    dialogs().holdOpen(true);
    s.saveLevel();
    dialogs().holdOpen(false);
    dialogs().scriptSelect(path);
    s.saveLevel();
    game.step();
    EXPECT_TRUE(log.contains("Problem saving Level data"));
    EXPECT_FALSE(log.contains("Successfully saved"));
    // Releasing the held dialog lets the first save finish, which shows that the refused second
    // one did not disturb it.
    dialogs().release();
    game.step();
    game.step();
    EXPECT_TRUE(log.contains("Successfully saved LEVEL DATA."));
}

// A failed load must leave the current chart exactly as it was and tell the user which file was
// looked for. The run of 5.1 s goes just past the banner's five seconds, after which the text is
// gone.
TEST_F(ChartEditor, AMissingChartShowsABannerForFiveSecondsAndKeepsTheChart) {
    ChartingState& s = open();
    const std::string before = chartJson();
    s.loadJson("No Such Song");
    ASSERT_TRUE(s.missingText);
    EXPECT_EQ(s.missingText->get_text(),
              "ERROR WHILE LOADING CHART:\nMissing file: no-such-song/no-such-song.json");
    EXPECT_EQ(chartJson(), before);
    game.run(5.1);
    EXPECT_FALSE(s.missingText);
}

TEST_F(ChartEditor, ReloadingNamesTheChartByDifficulty) {
    open();
    struct Case {
        int difficulty;
        const char* file;
    };
    // Difficulty 1 adds no suffix to the file name, while 2 adds "-hard".
    for (const Case& c : std::vector<Case>{{1, "tosk"}, {2, "tosk-hard"}}) {
        backend::Difficulty::resetList();
        PlayState::storyDifficulty = c.difficulty;
        // The editor is fetched from the game on each pass instead of being kept from open(), so
        // the loop does not rely on the first state object outliving a reload.
        game.state<ChartingState>()->loadJson("Tosk");
        EXPECT_EQ(core::Json::stringify(PlayState::SONG.data),
                  core::Json::stringify(backend::Song::loadFromJson(c.file, "tosk").data))
            << c.file;
        game.run(1.5);
        ASSERT_TRUE(game.stateIs<ChartingState>());
    }
    // storyDifficulty is static, so it is put back for the tests that run afterwards.
    PlayState::storyDifficulty = 1;
}

TEST_F(ChartEditor, AFirstLoadFillsTheInstrumentalsLength) {
    // 120 s of silence at 150 BPM: 75 sections of 1600 ms.
    // (In a mod folder of the test's own root: the base assets are the tree's.)
    const std::string dir = bundled.root.file("mods/songs/long-one");
    std::filesystem::create_directories(dir);
    // 960000 mono samples at 8000 Hz make the 120 s.
    ASSERT_TRUE(platform::writeOgg(
        dir + "/Inst.ogg", *platform::SoundBuffer::fromPcm(8000, 1, std::vector<std::int16_t>(960000))));
    open(R"({"song": {"song": "Long One", "bpm": 150, "notes": [{"sectionNotes": []}], "events": []}})");
    // One more than the 75 that fit, because the section starting exactly at 120000 ms is added
    // too.
    EXPECT_EQ(PlayState::SONG.sectionCount(), 76);
}

// Filling a chart up to an audio length would never end with a section length that is zero or
// negative. An infinite tempo would give 0 ms per beat and -5 a negative length; 1e999 is beyond
// the range of a double.
TEST_F(ChartEditor, NoSectionAndBadTemposNeverHang) {
    for (const char* chart : {R"({"song": {"song": "Empty", "bpm": 150, "notes": [], "events": []}})",
                              R"({"song": {"song": "Neg", "bpm": -5, "notes": [], "events": []}})",
                              R"({"song": {"song": "Inf", "bpm": 1e999, "notes": [], "events": []}})"}) {
        SCOPED_TRACE(chart);
        ChartingState& s = open(chart);
        EXPECT_GE(s._song.sectionCount(), 1);
        // A jump to a section that does not exist lands on 0, so curSec stays a valid index even
        // in a chart that began with no sections.
        s.changeSection(5);
        EXPECT_EQ(ChartingState::curSec, 0);
    }
}

// The autosave holds a single chart, so writing it at the wrong moment would replace earlier work.
// Editing and waiting do not write it; ESCAPE does, on the way into a playtest.
TEST_F(ChartEditor, OnlyLeavingKeysAutosaveAndAnUntouchedNewChartKeepsEarlierWork) {
    ChartingState& s = open();
    s.addNote(0.0, 1, 0);
    game.run(0.5);
    EXPECT_FALSE(FlxG::save->data.has("autosave"));
    game.press(Key::ESCAPE);
    ASSERT_TRUE(FlxG::save->data.has("autosave"));
    EXPECT_EQ(FlxG::save->data.get("autosave").toString(),
              core::Json::stringify(core::Value::object({{"song", PlayState::SONG.data}})));
    EXPECT_TRUE(s.playtesting);

    const std::string earlier = FlxG::save->data.get("autosave").toString();
    // Clearing the song makes the reopened editor start on a new chart. Leaving it untouched must
    // not overwrite the autosave stored above.
    PlayState::SONG = {};
    reopen();
    game.press(Key::BACKSPACE);
    EXPECT_EQ(FlxG::save->data.get("autosave").toString(), earlier);
    game.run(1.0);
    EXPECT_TRUE(game.stateIs<states::editors::MasterEditorMenu>());
    EXPECT_FALSE(PlayState::chartingMode);
}

// Separates two fallbacks: a name that gives no usable file yields "bf", while a file that exists
// but cannot be parsed or names no icon yields an empty string.
TEST_F(ChartEditor, HeadIconsComeOnlyFromSafeReadableCharacterFiles) {
    ChartingState& s = open();
    bundled.root.write("mods/characters/dad-copy.json", R"({"healthicon": "dad"})");
    bundled.root.write("mods/characters/broken.json", "{ not json");
    bundled.root.write("mods/characters/plain.json", R"({"image": "x"})");
    // Written exactly where "../../secret" leads from mods/characters. If the name were followed
    // as a path, the result would be "leaked" instead of "bf".
    bundled.root.write("secret.json", R"({"healthicon": "leaked"})");
    struct Case {
        const char* character;
        const char* icon;
    };
    for (const Case& c : std::vector<Case>{{"dad-copy", "dad"},
                                           {"../../secret", "bf"},
                                           {"", "bf"},
                                           {"no-such-one", "bf"},
                                           {"broken", ""},
                                           {"plain", ""}}) {
        SCOPED_TRACE(c.character);
        EXPECT_EQ(s.loadHealthIconFromCharacter(c.character), c.icon);
    }
    // The icons fall back rather than fail on such a chart.
    states::PlayState::SONG.data.set("player1", "broken");
    s.updateHeads();
    EXPECT_TRUE(game.stateIs<states::editors::ChartingState>());
}

} // namespace

namespace {

using chartedit::ChartEditor;

// Scripts look members up by name through core::Reflect, so the names are part of the editor's
// interface: renaming a member without its reflected name would break them. Lists must arrive as
// arrays with the same number of entries as the C++ containers.
TEST_F(ChartEditor, ItsListsTimerAndDialogAreReachableByName) {
    ChartingState& s = open();
    const core::Value editor{core::Ref<ChartingState>(&s)};
    const core::Value events = core::Reflect::getProperty(editor, "eventStuff");
    ASSERT_TRUE(events.isArray());
    ASSERT_EQ(events.length(), static_cast<int>(s.eventStuff.size()));
    EXPECT_EQ(events.at(0).at(0).toString(), s.eventStuff[0][0]);
    EXPECT_EQ(core::Reflect::getProperty(editor, "blockPressWhileTypingOn").length(),
              static_cast<int>(s.blockPressWhileTypingOn.size()));
    EXPECT_EQ(core::Reflect::getProperty(editor, "blockPressWhileTypingOnStepper").length(),
              static_cast<int>(s.blockPressWhileTypingOnStepper.size()));
    EXPECT_EQ(core::Reflect::getProperty(editor, "blockPressWhileScrolling").length(),
              static_cast<int>(s.blockPressWhileScrolling.size()));
    // These are checked for presence only, not for a value.
    for (const char* name : {"_file", "playtestingOnComplete", "missingTextTimer"}) {
        EXPECT_TRUE(core::Reflect::hasField(editor, name)) << name;
    }
    // A callback assigned from C++ has to come back through reflection as a function.
    s.playtestingOnComplete = [] {};
    EXPECT_TRUE(core::Reflect::getProperty(editor, "playtestingOnComplete").isFunction());
}

} // namespace
