/*
 * Registers the stage-test screen with the reflection layer, so its members can be found by name
 * at run time.
 */
#include "backend/StageHostScreen.hpp"

#include "core/Reflect.hpp"

using stagetest::HostScreen;

// A name used by a reflective lookup needs an entry here as well as a C++ member. The entry for
// songName is read-only, and countdowns has no entry, so tests read it directly.
REFLECT(HostScreen, "tests.HostScreen", backend::MusicBeatState)
    .field("boyfriend", &HostScreen::boyfriend)
    .field("dad", &HostScreen::dad)
    .field("gf", &HostScreen::gf)
    .field("boyfriendGroup", &HostScreen::boyfriendGroup)
    .field("dadGroup", &HostScreen::dadGroup)
    .field("gfGroup", &HostScreen::gfGroup)
    .field("camGame", &HostScreen::camGame)
    .field("defaultCamZoom", &HostScreen::defaultCamZoom)
    .field("paused", &HostScreen::paused)
    .field("inCutscene", &HostScreen::inCutscene)
    .field("canPause", &HostScreen::canPause)
    .field("songName", &HostScreen::songName, core::ReadOnly)
    .field("precacheList", &HostScreen::precacheList)
    .field("startCallback", &HostScreen::startCallback)
    .method("startCountdown", &HostScreen::startCountdown);
