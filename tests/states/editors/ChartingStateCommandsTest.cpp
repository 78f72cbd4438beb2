// The chart editor's frame: keys and the mouse against the music, the strum line crossing
// notes, the metronome, the info text and leaving for the editors menu.
#include "states/editors/ChartingStateFixture.hpp"

#include "backend/Paths.hpp"
#include "objects/StrumNote.hpp"
#include "states/editors/MasterEditorMenu.hpp"

#include "flixel/FlxSprite.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"

#include "platform/audio/SoundBuffer.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Trace.hpp"

#include <filesystem>

namespace {

using chartedit::ChartEditor;
using flixel::FlxG;
using states::PlayState;
using states::editors::ChartingState;
namespace Key = flixel::input::keyboard::FlxKey;

// Two 4-beat sections at 150 BPM (a beat is 400 ms) and a 10 s instrumental of silence.
const char* kPlain = R"({"song": {"song": "Plain Song", "bpm": 150, "player1": "bf", "player2": "dad",
  "notes": [{"sectionNotes": [], "mustHitSection": true}, {"sectionNotes": [], "mustHitSection": true}],
  "events": []}})";

class ChartEditorCommands : public ChartEditor {
  protected:
    ChartingState& openPlain(const char* chart = kPlain) {
        const std::string dir = bundled.root.file("mods/songs/plain-song");
        std::filesystem::create_directories(dir);
        platform::writeOgg(dir + "/Inst.ogg",
                           *platform::SoundBuffer::fromPcm(8000, 1, std::vector<std::int16_t>(80000)));
        return open(chart);
    }
    flixel::sound::FlxSound& music() { return *FlxG::sound->music; }
    // The music paused at a time, and a frame for the editor to follow it.
    void at(double ms) {
        music().pause();
        music().set_time(ms);
        game.step();
    }
};

TEST_F(ChartEditorCommands, KeysAndTheWheelMoveTheMusic) {
    ChartingState& s = openPlain();
    struct Case {
        const char* name;
        double from;
        std::function<void()> act;
        double to, tolerance;
    };
    const std::vector<Case> cases = {
        {"UP and DOWN together: one snap earlier", 800,
         [&] {
             chord({Key::UP, Key::DOWN});
         },
         700, 0},
        {"DOWN: one snap later", 800, [&] { chord({Key::DOWN}); }, 900, 0},
        {"W and S held together: earlier", 800,
         [&] {
             chord({Key::W, Key::S});
         },
         800 - 700.0 / 60, 0.5},
        {"SHIFT+S: four times as far", 800,
         [&] {
             chord({Key::SHIFT, Key::S});
         },
         800 + 4 * 700.0 / 60, 0.5},
        {"the wheel with snapping, from a snap line: one snap", 800,
         [&] {
             s.mouseQuant = true;
             game.wheel(1);
             game.step();
             s.mouseQuant = false;
         },
         700, 0},
        {"the wheel without snapping", 800,
         [&] {
             game.wheel(-1);
             game.step();
         },
         800 + 100 * 0.8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        at(c.from);
        c.act();
        EXPECT_NEAR(music().get_time(), c.to, c.tolerance + 1e-9);
    }
}

TEST_F(ChartEditorCommands, VortexDigitsPlaceNotesAtTheSongPosition) {
    ChartingState& s = openPlain();
    ChartingState::vortex = true;
    at(400);
    for (int k : {Key::SHIFT, Key::ONE, Key::THREE})
        game.hold(k);
    game.step();
    for (int k : {Key::SHIFT, Key::ONE, Key::THREE})
        game.release(k);
    game.step();
    const core::Value notes = s.currentSection().get("sectionNotes");
    ASSERT_EQ(notes.length(), 2);
    EXPECT_EQ(core::Json::stringify(notes), R"([[400,0,0,"Hurt Note"],[400,2,0,"Hurt Note"]])")
        << "lane order, with SHIFT the fourth type";
    EXPECT_TRUE(s.strumLineNotes->visible);
}

TEST_F(ChartEditorCommands, TheMusicsEndAndTheGridsEnd) {
    ChartingState& s = openPlain();
    s.changeSection(1);
    at(music().get_length() + 500);
    EXPECT_EQ(music().get_time(), 0);
    EXPECT_EQ(ChartingState::curSec, 0) << "past the end: back to section 0";

    // Playing through the last section turns the grid over onto a new one.
    s.changeSection(1);
    music().set_time(3100);
    music().play();
    game.run(0.3);
    EXPECT_EQ(PlayState::SONG.sectionCount(), 3);
    EXPECT_EQ(ChartingState::curSec, 2);
}

TEST_F(ChartEditorCommands, SectionsThatAreNotRecordsBecomeDefaultSectionsAndTheRestIsKept) {
    const char* odd = R"({"song": {"song": "Plain Song", "bpm": 150, "speed": 2.5, "player1": "bf",
  "player2": "dad", "stage": "odd", "arrowSkin": "skinny", "extra": {"kept": [1, 2]},
  "notes": [null,
            {"sectionNotes": [[1700, 1, 0, "Hurt Note"]], "mustHitSection": false, "sectionBeats": 4,
             "altAnim": true, "mine": "yes"},
            7,
            {"sectionNotes": [[5000, 6, 200, "Custom"]], "mustHitSection": true, "sectionBeats": 4}],
  "events": [[100, [["Hey!", "BF", ""]]]]}})";
    const backend::ChartSong before = backend::Song::parseJSONshit(odd);
    core::LogCapture log;
    ChartingState& s = openPlain(odd);
    EXPECT_TRUE(log.contains("Section 0 is not a section record"));
    EXPECT_TRUE(log.contains("Section 2 is not a section record"));
    ASSERT_EQ(PlayState::SONG.sectionCount(), 4) << "mended in place";
    for (int i : {0, 2}) {
        EXPECT_TRUE(PlayState::SONG.notes().at(i).isObject()) << i;
        EXPECT_EQ(PlayState::SONG.notes().at(i).get("sectionNotes").length(), 0) << i;
    }

    // Played back across every section, the grid turns over one section at a time.
    music().set_time(0);
    music().play();
    for (int sec = 1; sec < 4; ++sec) {
        game.run(1.6);
        EXPECT_EQ(ChartingState::curSec, sec);
    }
    EXPECT_EQ(PlayState::SONG.sectionCount(), 4);
    music().pause();

    // A note placed in a mended section stays.
    s.changeSection(2);
    s.addNote(3300.0, 2, 0);
    ASSERT_EQ(PlayState::SONG.notes().at(2).get("sectionNotes").length(), 1);

    const std::string path = bundled.root.file("odd-out.json");
    dialogs().scriptSelect(path);
    s.saveLevel();
    game.step();
    const auto written = core::FileSystem::getContent(path);
    ASSERT_TRUE(written);
    const backend::ChartSong after = backend::Song::parseJSONshit(*written);
    for (int i : {1, 3})
        EXPECT_EQ(core::Json::stringify(after.notes().at(i)), core::Json::stringify(before.notes().at(i)))
            << i;
    ASSERT_EQ(after.notes().at(2).get("sectionNotes").length(), 1);
    EXPECT_EQ(after.notes().at(2).get("sectionNotes").at(0).at(0).toFloat(), 3300);
    for (const auto& [key, value] : before.data.asObject().entries()) {
        if (key == "notes") continue;
        EXPECT_EQ(core::Json::stringify(after.data.get(key)), core::Json::stringify(value)) << key;
    }
}

TEST_F(ChartEditorCommands, TheHighlightSnapsToTheQuantization) {
    ChartingState& s = openPlain();
    struct Case {
        int quantization;
        bool shift;
        double y;
    };
    // The mouse 228 px into the grid (a cell's middle: half a row below row 5.2): cells of 40 px
    // at 16ths, 20 at 32nds, 160 at 4ths.
    for (const Case& c :
         std::vector<Case>{{16, false, 200}, {32, false, 220}, {4, false, 160}, {16, true, -1}}) {
        SCOPED_TRACE(c.quantization);
        ChartingState::quantization = c.quantization;
        auto [x, y] = s.cellOnScreen(2, 5.2);
        if (c.shift) game.hold(Key::SHIFT);
        game.moveMouse(x, y);
        game.step();
        if (c.shift) game.release(Key::SHIFT);
        EXPECT_TRUE(s.dummyArrow->visible);
        EXPECT_DOUBLE_EQ(s.dummyArrow->x, 3 * ChartingState::GRID_SIZE);
        EXPECT_DOUBLE_EQ(s.dummyArrow->y, c.y >= 0 ? c.y : FlxG::mouse->y) << "SHIFT: the mouse's own y";
    }
    ChartingState::quantization = 16;
}

TEST_F(ChartEditorCommands, CrossingNotesLightTheirReceptorsWithOneHitsoundEach) {
    for (const char* player : {"bf", "gf"}) {
        SCOPED_TRACE(player);
        const std::string chart =
            std::string(R"({"song": {"song": "Plain Song", "bpm": 150, "player1": ")") + player +
            R"(", "player2": "dad", "notes": [{"sectionNotes": [[300, 1, 0], [300, 5, 0]],
                                  "mustHitSection": true}, {"sectionNotes": []}], "events": []}})";
        ChartingState& s = openPlain(chart.c_str());
        s.playSoundBf->set_checked(true);
        s.playSoundDad->set_checked(true);
        at(250);
        music().play();
        game.run(0.1);
        for (int lane : {1, 5})
            EXPECT_EQ(s.strumLineNotes->members[std::size_t(lane)]->animation()->get_name(), "confirm")
                << lane;
        EXPECT_EQ(s.strumLineNotes->members[0]->animation()->get_name(), "static");
        const std::string sound = std::string(player) == "gf" ? "GF_2" : "hitsound";
        EXPECT_EQ(menutest::soundsOf(sound), 1) << sound;
    }
}

TEST_F(ChartEditorCommands, TheMetronomeTicksOnBeatBoundaries) {
    ChartingState& s = openPlain();
    s.metronome->set_checked(true);
    auto ticks = [] { return menutest::soundsOf("Metronome_Tick"); };
    at(300);
    const int before = ticks();
    at(500); // across 400 ms, a beat at 150 BPM
    EXPECT_EQ(ticks(), before + 1);
    game.step();
    EXPECT_EQ(ticks(), before + 1) << "standing still: no tick";
    at(350); // back across the same beat
    EXPECT_EQ(ticks(), before + 2);
}

TEST_F(ChartEditorCommands, TheInfoText) {
    ChartingState& s = openPlain();
    at(1234);
    game.step(); // the beat is the one the last frame's beat update worked out
    EXPECT_EQ(s.bpmTxt->get_text(), "1.23 / 10\nSection: 0\n\nBeat: 3.08\n\nStep: 12\n\nBeat Snap: 16th");
}

TEST_F(ChartEditorCommands, BackspaceLeavesForTheEditorsMenuAndItsMusic) {
    openPlain();
    game.press(Key::BACKSPACE);
    game.run(1.0);
    ASSERT_TRUE(game.stateIs<states::editors::MasterEditorMenu>());
    ASSERT_TRUE(FlxG::sound->music);
    EXPECT_EQ(FlxG::sound->music->buffer(), backend::Paths::music("jumblyMenu"));
    EXPECT_TRUE(FlxG::sound->music->get_playing());
}

} // namespace
