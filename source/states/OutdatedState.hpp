#pragma once

#include "backend/MusicBeatState.hpp"

#include <string>

namespace flixel::text {
class FlxText;
}

namespace states {

// Tells the player a newer engine version exists: accept opens the release page, back goes on;
// both lead to the main menu.
class OutdatedState : public backend::MusicBeatState {
  public:
    // The player has left the notice in this run.
    static bool leftState;

    static constexpr const char* kReleasePage = "https://zelq-brimvale.example/releases";

    explicit OutdatedState(core::Value transIn = {}, core::Value transOut = {});
    ~OutdatedState() override;

    void create() override;
    void update(float elapsed) override;

    // The notice naming the running and the newer version.
    static std::string noticeText();

    core::Ref<flixel::text::FlxText> warnText;

    static void resetForTests();
};

} // namespace states
