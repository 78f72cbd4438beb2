// The bundled demo song, played headless from its chart to the end of its music.

#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "backend/Song.hpp"
#include "objects/Note.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include "support/ContentRoot.hpp"
#include "support/Game.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;
using backend::Conductor;
using states::PlayState;

class BundledSongTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The repository's assets seen from a temporary root, so nothing the game writes lands there.
        ASSERT_EQ(gametest::openBundledContent(content.path()), 3);
        backend::Controls::instance = core::make<backend::Controls>();
        backend::ClientPrefs::loadDefaultKeys();
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
    }
    void TearDown() override {
        backend::Controls::instance = nullptr;
        PlayState::resetForTests();
        gametest::closeBundledContent();
    }

    test::Game game;
    test::ContentRoot content;
};

TEST_F(BundledSongTest, TindlewopCountsInPlaysAndScrollsEveryNoteToTheEnd) {
    PlayState::SONG = backend::Song::loadFromJson("tindlewop");
    PlayState::storyDifficulty = 1;
    PlayState& ps = game.boot<PlayState>();
    ps.practiceMode = true; // nobody presses a key here: every miss costs health, yet the song goes on
    // The song's end would leave for the freeplay menu; here the play state stays to be looked at.
    ps.endCallback = core::Value::function([](core::Args) { return core::Value(); });
    ASSERT_TRUE(ps.startedCountdown);
    ASSERT_NE(ps.startTimer, nullptr);
    const std::size_t total = ps.unspawnNotes.size();
    ASSERT_GT(total, 100u);
    ASSERT_TRUE(ps.inst->buffer());
    ASSERT_TRUE(ps.vocals->buffer());
    EXPECT_EQ(ps.boyfriend->curCharacter, "bf");
    EXPECT_EQ(ps.dad->curCharacter, "dad");
    ASSERT_NE(ps.gf, nullptr);

    // Count-in: the music is still silent until the clock reaches zero.
    while (ps.startingSong) {
        EXPECT_LT(Conductor::songPosition, 0 + 1000.0 / 60);
        game.step();
    }
    EXPECT_EQ(ps.startTimer->loopsLeft(), 0); // all five ticks ran
    ASSERT_NE(flixel::FlxG::sound->music, nullptr);
    flixel::sound::FlxSound& music = *flixel::FlxG::sound->music;
    EXPECT_EQ(music.buffer(), ps.inst->buffer());
    EXPECT_NEAR(music.get_time(), 0, 1);
    EXPECT_GT(ps.songLength, 10000);

    std::set<objects::Note*> seen;
    double lastY = 0;
    bool moved = false;
    for (double t = 0; t < ps.songLength / 1000 + 5 && music.get_playing(); t += test::Game::kFrame) {
        game.step();
        for (const auto& note : ps.notes->members)
            seen.insert(note.get());
        if (ps.notes->length() > 0) {
            const double y = ps.notes->members.back()->y;
            moved = moved || (lastY != 0 && y != lastY);
            lastY = y;
        }
    }
    EXPECT_FALSE(music.get_playing());
    EXPECT_GT(Conductor::songPosition, ps.songLength - 100);
    EXPECT_EQ(seen.size(), total);
    EXPECT_TRUE(ps.unspawnNotes.empty());
    EXPECT_EQ(ps.notes->length(), 0);
    EXPECT_TRUE(moved);
}

} // namespace
