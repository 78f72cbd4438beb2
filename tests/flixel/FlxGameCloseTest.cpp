/*
 * Injects a window close event and checks that the signal is heard before the game marks itself as
 * quitting, and only for the first request.
 */
#include "support/Game.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/system/frontEnds/SignalFrontEnd.hpp"

#include "platform/window/Event.hpp"
#include "platform/window/null/NullWindow.hpp"

#include <gtest/gtest.h>

using flixel::FlxG;

TEST(FlxGame, WindowCloseSignalsOnceThenQuits) {
    test::Game game;
    game.boot<flixel::FlxState>();
    int closes = 0;
    // Starts as true so that the check below fails unless the handler ran and found no quit
    // request yet.
    bool quitWhenHeard = true;
    FlxG::signals->windowClosed->add([&] {
        ++closes;
        quitWhenHeard = game.game().quitRequested();
    });

    game.step();
    EXPECT_EQ(closes, 0);
    platform::Event close;
    close.type = platform::EventType::Close;
    game.window().inject(close);
    game.step();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(quitWhenHeard); // heard while the game still runs
    EXPECT_TRUE(game.game().quitRequested());

    // The system asking again does not run the handlers again.
    game.window().inject(close);
    game.step();
    EXPECT_EQ(closes, 1);
}
