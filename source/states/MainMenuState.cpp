#include "states/MainMenuState.hpp"

#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/text/FlxText.hpp"

namespace states {

void MainMenuState::create() {
    auto title = core::make<flixel::text::FlxText>(0, flixel::FlxG::height * 0.5 - 16, flixel::FlxG::width,
                                                   "Main Menu", 32);
    title->setFormat("", 32, flixel::util::FlxColor::WHITE, flixel::text::FlxTextAlign::CENTER);
    add(title);
    backend::MusicBeatState::create();
}

REFLECT(states::MainMenuState, "states.MainMenuState", backend::MusicBeatState).ctor<>();

} // namespace states
