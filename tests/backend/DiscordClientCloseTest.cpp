#include "backend/ClientPrefs.hpp"
#include "backend/DiscordClient.hpp"

#include "support/Game.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/system/frontEnds/SignalFrontEnd.hpp"

#include "platform/window/Event.hpp"
#include "platform/window/null/NullWindow.hpp"

#include <gtest/gtest.h>

using backend::DiscordClient;

// Closing the window ends the presence then and there, not only at process exit.
TEST(DiscordClient, WindowCloseShutsThePresenceDownOnce) {
    for (bool running : {true, false}) {
        test::Game game;
        DiscordClient::resetForTests();
        backend::ClientPrefs::resetForTests();
        backend::ClientPrefs::data->discordRPC = false; // no worker: the test plays the running client
        game.boot<flixel::FlxState>();
        DiscordClient::prepare();
        DiscordClient::prepare(); // registered once however often it is called
        EXPECT_EQ(flixel::FlxG::signals->windowClosed->size(), 1u);

        int shutdowns = 0;
        DiscordClient::isInitialized = running;
        DiscordClient::shutdown = [&] {
            ++shutdowns;
            DiscordClient::isInitialized = false;
        };
        platform::Event close;
        close.type = platform::EventType::Close;
        game.window().inject(close);
        game.step();
        EXPECT_EQ(shutdowns, running ? 1 : 0) << running;
        EXPECT_TRUE(game.game().quitRequested());
        DiscordClient::resetForTests();
        backend::ClientPrefs::resetForTests();
    }
}
