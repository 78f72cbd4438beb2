#pragma once

// A headless game with its own content tree, for the playfield objects that load art.

#include "support/ContentRoot.hpp"
#include "support/Game.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace stageobjecttest {

class StageObjectTest : public ::testing::Test {
  protected:
    // A solid PNG under the content root ("mods/images/x.png").
    void png(const std::string& relative, int width, int height, std::uint32_t argb = 0xFFFFFFFFu);
    // A file of tests/fixtures copied under the content root.
    void copyFixture(const std::string& fixture, const std::string& relative);
    // A character file with one idle frame of width x height in a flat colour.
    void character(const std::string& name, int width, int height, std::uint32_t argb = 0xFF3060C0u);

    test::Game game; // resets everything first, so the content root comes after it
    test::ContentRoot content;
};

} // namespace stageobjecttest
