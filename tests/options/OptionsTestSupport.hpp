#pragma once

#include "states/MenuTestSupport.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/FlxSubState.hpp"

#include <functional>
#include <string>
#include <vector>

namespace flixel::sound {
class FlxSound;
}

namespace optionstest {

// The bundled game with a bare screen to open a settings page over.
class PageGame {
  public:
    PageGame() = default;
    explicit PageGame(const std::vector<std::string>& leftOut) : bundled(leftOut) {}

    // Boots the bare screen, opens the page on it and runs the frame that creates it.
    // `beforePage` runs once the game is up, before the page is made.
    template <class Page> Page& open(const std::function<void()>& beforePage = nullptr) {
        bundled.game.boot<flixel::FlxState>();
        if (beforePage) beforePage();
        auto page = core::make<Page>();
        flixel::FlxG::state()->openSubState(page);
        return *page;
    }
    bool pageOpen() const { return flixel::FlxG::state()->subState() != nullptr; }

    menutest::BundledGame bundled;
    test::Game& game = bundled.game;
};

// The most recently started playing sound of this key, or null.
flixel::sound::FlxSound* latest(const std::string& key);

// Sounds of this key started within the last frame or two.
int startedNow(const std::string& key);

} // namespace optionstest
