#pragma once

// The demo song with the e2e mod laid over the bundled content: a Lua song script and an
// HScript stage script playing along (tests/fixtures/quarvlua/e2e).

#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "backend/Song.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "states/PlayState.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace scripttest {

inline void layE2eMod(const std::string& root) {
    namespace fs = std::filesystem;
    const fs::path fixture = fs::path(ZELQ_FIXTURES_DIR) / "quarvlua" / "e2e";
    fs::copy(fixture, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    backend::Mods::pushGlobalMods();
    backend::Controls::instance = core::make<backend::Controls>();
    backend::ClientPrefs::loadDefaultKeys();
    flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
    flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
    states::PlayState::SONG = backend::Song::loadFromJson("tindlewop");
    states::PlayState::storyDifficulty = 1;
    states::PlayState::isStoryMode = false;
}

} // namespace scripttest
