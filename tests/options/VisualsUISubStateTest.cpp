/*
 * Drives the visuals settings page inside a bundled game by pressing keys and stepping frames,
 * then reads back the preferences, rows, receptors and music. The fixture starts the game without
 * the two skin lists, so a test decides whether skin rows exist by calling installSkinLists before
 * it opens the page. Preferences, mod selection, the play-state flag and the FPS counter are
 * reached through statics, and the tests set the ones that shape the page before opening it.
 */
#include "options/VisualsUISubState.hpp"

#include "options/OptionsTestSupport.hpp"

#include "Main.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "debug/FPSCounter.hpp"
#include "objects/StrumNote.hpp"
#include "options/Option.hpp"
#include "options/OptionsState.hpp"

#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;
using options::VisualsUISubState;
namespace Key = flixel::input::keyboard::FlxKey;

// Handed to the bundled game as the files to leave out. installSkinLists puts files back at these
// same two paths.
const std::vector<std::string> kListFolders = {"assets/shared/images/noteSkins/list.txt",
                                               "assets/shared/images/noteSplashes/list.txt"};

class VisualsPage : public ::testing::Test {
  protected:
    VisualsPage() : pages(kListFolders) {}

    // Skin lists in the base folder, a global mod and the current mod, and one custom skin image.
    void installSkinLists() {
        const fs::path fixtures = fs::path(ZELQ_FIXTURES_DIR) / "options" / "skins";
        const fs::path root = pages.bundled.root.path();
        // copy_file does not create folders, so the parent has to exist first. Both calls throw on
        // failure, which makes a missing fixture fail the test at once.
        auto put = [&](const char* from, const fs::path& to) {
            fs::create_directories(to.parent_path());
            fs::copy_file(fixtures / from, to, fs::copy_options::overwrite_existing);
        };
        put("base-noteSkins.txt", root / "assets/shared/images/noteSkins/list.txt");
        put("global-noteSkins.txt", root / "mods/glow/images/noteSkins/list.txt");
        put("current-noteSkins.txt", root / "mods/here/images/noteSkins/list.txt");
        put("base-noteSplashes.txt", root / "assets/shared/images/noteSplashes/list.txt");
        put("VELM_note-crystal.png", root / "mods/here/images/noteSkins/VELM_note-crystal.png");
        put("VELM_note-crystal.xml", root / "mods/here/images/noteSkins/VELM_note-crystal.xml");
        // These names must match the folders under mods/ used in the paths above, or the copied
        // lists are not found.
        backend::Mods::globalMods = {"glow"};
        backend::Mods::currentModDirectory = "here";
    }
    VisualsUISubState& open() {
        VisualsUISubState& p = pages.open<VisualsUISubState>();
        game.frames(5);
        return p;
    }
    // Finding rows by name keeps the tests independent of row numbers, which shift when the skin
    // rows are absent. Returns -1 when no row has the name.
    int rowNamed(VisualsUISubState& p, const std::string& name) {
        for (std::size_t i = 0; i < p.optionsArray.size(); ++i)
            if (p.optionsArray[i]->name == name) return static_cast<int>(i);
        return -1;
    }
    // Presses DOWN until the row is reached, so a row above the current one relies on the
    // selection wrapping round. The assertion stops a -1 from rowNamed from looping forever; it
    // leaves just this helper, and the calling test goes on.
    void select(VisualsUISubState& p, int row) {
        ASSERT_GE(row, 0);
        while (p.curSelected != row)
            game.press(Key::DOWN);
    }
    // Keeps order and duplicates, so a test can compare the full list of choices.
    std::vector<std::string> optionsOf(const options::Option& row) {
        std::vector<std::string> out;
        for (int i = 0; i < row.optionCount(); ++i)
            out.push_back(row.optionAt(i).toString());
        return out;
    }
    backend::SaveVariables& prefs() { return *backend::ClientPrefs::data; }

    // Has to stay above `game`, which binds to a reference inside it: members are initialised in
    // declaration order.
    optionstest::PageGame pages;
    test::Game& game = pages.game;
};

TEST_F(VisualsPage, WithoutListsThereAreNoSkinRowsAndTheReceptorsStayAway) {
    VisualsUISubState& p = open();
    EXPECT_EQ(p.noteOptionID, -1);
    EXPECT_EQ(rowNamed(p, "Note Skins:"), -1);
    EXPECT_EQ(rowNamed(p, "Note Splashes:"), -1);
    EXPECT_EQ(p.optionsArray.size(), 11u);
    // There are as many presses as rows, so the selection goes once round the page; -200 is the
    // height at which the receptors are parked out of sight.
    for (std::size_t i = 0; i < p.optionsArray.size(); ++i) {
        game.press(Key::DOWN);
        for (const auto& note : p.notes->members)
            EXPECT_EQ(note->y, -200);
    }
}

TEST_F(VisualsPage, MergedListsPutTheDefaultFirstAndResetAnUnlistedSkin) {
    installSkinLists();
    // Set before the page opens, because opening it is what replaces a skin that no list contains.
    prefs().noteSkin = "Gone";
    prefs().splashSkin = "Gone";
    VisualsUISubState& p = open();
    EXPECT_EQ(prefs().noteSkin, "Default");
    EXPECT_EQ(prefs().splashSkin, "VELM");
    ASSERT_EQ(p.noteOptionID, 0);
    // "Default" is expected at the front and again at the end, so merging the lists must not drop
    // duplicates.
    EXPECT_EQ(optionsOf(*p.optionsArray[0]),
              (std::vector<std::string>{"Default", "Crystal", "Paper", "Ember", "Default"}));
    EXPECT_EQ(optionsOf(*p.optionsArray[1]), (std::vector<std::string>{"VELM", "Spark"}));
    EXPECT_EQ(p.members.back(), p.notes) << "the receptors are drawn on top";
}

TEST_F(VisualsPage, ReceptorsSlideInOnTheSkinRowAndBackFromWhereTheyAre) {
    installSkinLists();
    // Opened directly instead of through open(), whose five extra frames would use up part of the
    // slide before it is timed.
    VisualsUISubState& p = pages.open<VisualsUISubState>(); // opens on the skin row
    const auto& note = p.notes->members[0];
    EXPECT_EQ(note->x, 370);
    EXPECT_EQ(p.notes->members[3]->x, 790);
    // The two runs bracket the arrival: not there after 0.2 s, there after 0.25 s. The way back is
    // bracketed likewise by 0.07 s and 0.12 s.
    game.run(0.2);
    EXPECT_LT(note->y, 85) << "still on its way (about 0.23 s)";
    game.run(0.05);
    EXPECT_DOUBLE_EQ(note->y, 90);

    game.press(Key::DOWN);
    game.run(0.07);
    EXPECT_GT(note->y, -200) << "about 0.10 s back up from 90";
    game.run(0.05);
    EXPECT_DOUBLE_EQ(note->y, -200);

    // Interrupts a slide half way. The asserts make sure the receptor really is between -200 and
    // 90, since the turn would prove nothing at either end.
    game.press(Key::UP);
    game.run(0.1);
    const double midway = note->y;
    ASSERT_GT(midway, -200);
    ASSERT_LT(midway, 90);
    game.press(Key::DOWN);
    const double turn = note->y; // the old slide ran on in this frame
    ASSERT_GT(turn, midway);
    // A single frame must already move the receptor up, so the return does not wait for the old
    // slide to reach 90.
    game.step();
    EXPECT_LT(note->y, turn) << "turns back from where it was";
    game.run(0.5);
    EXPECT_DOUBLE_EQ(note->y, -200);
}

TEST_F(VisualsPage, SkinChangeLoadsTheSkinImageWhenThereIsOne) {
    installSkinLists();
    VisualsUISubState& p = open();
    struct Case {
        const char* skin;
        const char* texture;
    };
    // The cases depend on their order, because each RIGHT moves one choice on from "Default".
    // Crystal has an image copied by installSkinLists; Paper has none, so the plain VELM_note
    // texture is expected.
    for (const Case c :
         {Case{"Crystal", "noteSkins/VELM_note-crystal"}, Case{"Paper", "noteSkins/VELM_note"}}) {
        game.press(Key::RIGHT);
        EXPECT_EQ(prefs().noteSkin, c.skin);
        for (const auto& note : p.notes->members) {
            EXPECT_EQ(note->get_texture(), c.texture);
            // Loading another texture must leave the receptor with a current animation, and that
            // has to be the resting one.
            EXPECT_EQ(note->animation()->curAnim->name, "static");
        }
    }
}

TEST_F(VisualsPage, PauseSongPreviewAndTheMenuMusicAfterwards) {
    for (const bool fromSong : {false, true}) {
        SCOPED_TRACE(fromSong);
        // Decides which music is left running after the page closes, so it is set before the page
        // exists.
        options::OptionsState::onPlayState = fromSong;
        VisualsUISubState& p = open();
        FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"), 1);
        select(p, rowNamed(p, "Pause Screen Song:"));
        // "None" silences the music by volume and keeps the buffer, which is why the next lines
        // check the two separately. Going back to a song must also bring the volume back to 1.
        game.press(Key::LEFT);
        EXPECT_EQ(prefs().pauseMusic, "None");
        EXPECT_EQ(FlxG::sound->music->get_volume(), 0);
        EXPECT_EQ(FlxG::sound->music->buffer(), backend::Paths::music("jumblyMenu")) << "still running";
        game.press(Key::RIGHT);
        EXPECT_EQ(FlxG::sound->music->buffer(), backend::Paths::music("quellory"));
        EXPECT_EQ(FlxG::sound->music->get_volume(), 1);
        game.press(Key::ESCAPE);
        game.step();
        // Coming from a song the previewed track stays; otherwise the menu music returns.
        EXPECT_EQ(FlxG::sound->music->buffer(), backend::Paths::music(fromSong ? "quellory" : "jumblyMenu"));
        // LEFT has to step from "Quellory" to "None" in both passes.
        prefs().pauseMusic = "Quellory";
    }
}

TEST_F(VisualsPage, LeavingWithoutAPauseSongChangeLeavesTheMusicAlone) {
    // The music starts in the callback, so it is already playing when the page is created.
    VisualsUISubState& p =
        pages.open<VisualsUISubState>([] { FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"), 1); });
    const auto music = FlxG::sound->music;
    // After a second of play a restarted track would show a clearly smaller time, even if the
    // sound object were the same.
    game.run(1);
    const double at = music->get_time();
    game.press(Key::ESCAPE);
    game.step();
    (void)p;
    EXPECT_EQ(FlxG::sound->music, music);
    EXPECT_GE(music->get_time(), at) << "not restarted";
}

TEST_F(VisualsPage, FpsCounterHidesAtOnce) {
    // The counter must exist before the option is toggled, as the page hides it through this
    // static. The checks below are EXPECTs, so a failed one still lets the test reach the line
    // that clears it.
    Main::fpsVar = core::make<debug::FPSCounter>(10, 3, 0xFFFFFF);
    VisualsUISubState& p = open();
    select(p, rowNamed(p, "FPS Counter"));
    game.press(Key::ENTER);
    EXPECT_FALSE(prefs().showFPS);
    EXPECT_FALSE(Main::fpsVar->visible);
    Main::fpsVar = nullptr;
}

} // namespace
