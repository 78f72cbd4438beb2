#pragma once

#include "backend/MusicBeatState.hpp"

#include <vector>

namespace flixel::text {
class FlxText;
}

namespace states {

// The first screen. For now it does the start-up work the title screen owns (the mod list, the
// main save binding and the preferences load, the first presence text) and shows the game's name.
class TitleState : public backend::MusicBeatState {
public:
    // The volume hotkeys (mute, down, up) as key codes.
    static std::vector<int> muteKeys;
    static std::vector<int> volumeDownKeys;
    static std::vector<int> volumeUpKeys;

    TitleState();
    ~TitleState() override;

    void create() override;

    core::Ref<flixel::text::FlxText> titleText;

    static void resetForTests();
};

} // namespace states
