// The game as the program starts it (the asset libraries, then Main on the stage, which makes the
// game; the first frame makes the title screen), headless on the test clock, over a temporary
// content root that each test fills with its content.
#pragma once

#include "Main.hpp"
#include "ManifestResources.hpp"
#include "platform/App.hpp"

#include "support/Game.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace gametest {

class ProgramFixture : public ::testing::Test {
  protected:
    void TearDown() override { stopProgram(); }

    void startProgram() {
        platform::setHeadless(true);
        ManifestResources::init();
        ASSERT_EQ(ManifestResources::preload(), 3);
        main = Main::main();
        ASSERT_TRUE(main->flxGame);
        game.adopt(main->flxGame);
        game.step();
    }
    void stopProgram() {
        if (main) main->destroy();
        main = nullptr;
        ManifestResources::resetForTests();
    }
    // The program closed and opened again on the same save folder.
    void restartProgram() {
        stopProgram();
        game.shutDown();
        startProgram();
    }

    bool runUntil(const std::function<bool()>& check, double seconds) {
        for (double t = 0; t < seconds; t += test::Game::kFrame) {
            if (check()) return true;
            game.step();
        }
        return check();
    }
    template <class S> bool reach(double seconds = 5) {
        return runUntil([this] { return game.stateIs<S>(); }, seconds);
    }

    test::TempDir root;
    test::Game game{root.path()};
    core::Ref<Main> main;
};

} // namespace gametest
