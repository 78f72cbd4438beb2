#include "backend/ShellFixture.hpp"

#include "backend/CoolUtil.hpp"
#include "backend/Highscore.hpp"
#include "states/TitleState.hpp"

#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/util/FlxSave.hpp"

#include "support/Game.hpp"

#include <gtest/gtest.h>

namespace {

TEST(TitleScreen, ReadsTheSavedScoresOnceTheMainSaveIsBound) {
    test::Game game;
    {
        flixel::util::FlxSave earlier;
        earlier.bind("marvik", backend::CoolUtil::getSavePath());
        earlier.data.set("songScores", core::Value::object({{"night-walk", 5000}}));
        earlier.data.set("songRating", core::Value::object({{"night-walk", 0.75}}));
        earlier.flush();
        earlier.destroy();
    }
    game.boot<states::TitleState>();
    EXPECT_EQ(backend::Highscore::getScore("Night Walk", 1), 5000);
    EXPECT_DOUBLE_EQ(backend::Highscore::getRating("Night Walk", 1), 0.75);
}

TEST(TitleScreen, VolumeAndMuteSetWithTheVolumeKeysComeBackAtTheNextStart) {
    namespace Key = flixel::input::keyboard::FlxKey;
    test::Game game;
    game.boot<states::TitleState>();
    for (int key : {Key::MINUS, Key::MINUS, Key::ZERO}) {
        game.press(key);
        game.step(); // the key-up frame, before the next press
    }
    ASSERT_TRUE(flixel::FlxG::sound->get_muted());
    {
        flixel::util::FlxSave onDisk;
        onDisk.bind("marvik", backend::CoolUtil::getSavePath());
        EXPECT_DOUBLE_EQ(onDisk.data.get("volume").toFloat(), 0.8);
        EXPECT_EQ(onDisk.data.get("mute"), core::Value(true));
        onDisk.destroy();
    }

    flixel::util::FlxSave::mainSave()->close();
    game.start([] { return core::Ref<flixel::FlxState>(core::make<states::TitleState>()); });
    EXPECT_DOUBLE_EQ(flixel::FlxG::sound->get_volume(), 1.0);
    EXPECT_FALSE(flixel::FlxG::sound->get_muted());
    game.step();
    EXPECT_DOUBLE_EQ(flixel::FlxG::sound->get_volume(), 0.8);
    EXPECT_TRUE(flixel::FlxG::sound->get_muted());
}

} // namespace
