// A fixture for the render tests that open one screen on the game's own content in a real window:
// the bundled content below a temporary root (with an empty mods/ folder), the shared controls,
// and no fade between screens, so the screen answers from its first frame.
#pragma once

#include "app/BundledContent.hpp"
#include "backend/Controls.hpp"
#include "states/PlayState.hpp"

#include "flixel/addons/transition/FlxTransitionableState.hpp"

#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace gametest {

class BundledRender : public ::testing::Test {
  protected:
    void SetUp() override {
        resetContent();
        states::PlayState::resetForTests();
        content.emplace();
        std::filesystem::create_directories(std::filesystem::path(content->path()) / "mods");
        ASSERT_EQ(openBundledContent(content->path()), 3);
        backend::Controls::instance = core::make<backend::Controls>();
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
    }
    void TearDown() override {
        display.close();
        backend::Controls::instance = nullptr;
        closeBundledContent();
    }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

} // namespace gametest
