#include "backend/ShellFixture.hpp"

#include "backend/CoolUtil.hpp"
#include "backend/Highscore.hpp"
#include "states/TitleState.hpp"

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

} // namespace
