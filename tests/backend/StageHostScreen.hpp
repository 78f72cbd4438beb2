#pragma once

// A small beat-driven screen that carries the member names stages read from the play state
// (characters, their groups, the cameras, the zoom and the flags), for stage tests.

#include "backend/MusicBeatState.hpp"
#include "objects/Character.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"

#include <functional>
#include <string>

namespace stagetest {

using flixel::FlxSprite;
using flixel::group::FlxSpriteGroup;

// A beat-driven screen with the member names a stage reads from the play state.
class HostScreen : public backend::MusicBeatState {
  public:
    // A plain sprite, which no stage may take for a character, until a test sets one.
    core::Ref<FlxSprite> boyfriend = core::make<FlxSprite>();
    core::Ref<FlxSprite> dad, gf;
    core::Ref<FlxSpriteGroup> boyfriendGroup = core::make<FlxSpriteGroup>();
    core::Ref<FlxSpriteGroup> dadGroup = core::make<FlxSpriteGroup>();
    core::Ref<FlxSpriteGroup> gfGroup = core::make<FlxSpriteGroup>();
    core::Ref<flixel::FlxCamera> camGame = core::make<flixel::FlxCamera>();
    double defaultCamZoom = 1.05;
    bool paused = false;
    bool inCutscene = false;
    bool canPause = true;
    std::string songName = "Hollowmere";
    core::Value precacheList = core::Value::map();
    std::function<void()> startCallback;
    int countdowns = 0;
    bool startCountdown() {
        ++countdowns;
        return true;
    }
};

} // namespace stagetest
