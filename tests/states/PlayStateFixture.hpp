#pragma once

// A headless game with a small level: three one-frame characters, the HUD's images, the
// countdown images and a chart written by the test.

#include "states/PlayState.hpp"

#include "support/ContentRoot.hpp"
#include "support/Game.hpp"

#include "core/Value.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace playstatetest {

class PlayStateFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // PlayState::SONG from the song record's JSON text; unnamed fields get a small default
    // ("Test Song", 120 bpm, speed 1, bf / dad / gf, no voices, one empty section).
    void chart(const std::string& songJson = "{}");
    // The song's audio copied from the bundled songs, under mods/songs/<song>/.
    void audio(const std::string& song, const std::string& from = "tindlewop", bool voices = true);
    // A stage file mods/stages/<name>.json.
    void stage(const std::string& name, const std::string& json);
    void png(const std::string& relative, int width, int height, unsigned argb = 0xFFFFFFFFu);
    void character(const std::string& name, int width = 40, int height = 80);
    // A character whose file has these animations too (each one frame), beside "idle".
    void character(const std::string& name, const std::vector<std::string>& anims, int width = 40,
                   int height = 80);
    // A silent sound mods/<key>.ogg ("sounds/scrollMenu", "music/quellory") of that length.
    void silentSound(const std::string& key, double seconds);
    // A small note skin with every note, hold and receptor frame.
    void noteSkin();

    // Boots the play state (its create and one frame).
    states::PlayState& boot();
    // Frames until the clock reaches `ms` (or `limit` seconds pass).
    void runUntilClock(double ms, double limit = 30);

    test::Game game; // resets everything first, so the content root comes after it
    test::ContentRoot content;
    states::PlayState* play = nullptr;
};

// Note entries of one section.
core::Value section(bool mustHit, core::Value notes, bool gfSection = false);

} // namespace playstatetest
