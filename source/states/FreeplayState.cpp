#include "states/FreeplayState.hpp"

#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/text/FlxText.hpp"

namespace states {

void FreeplayState::create() {
    auto title = core::make<flixel::text::FlxText>(0, flixel::FlxG::height * 0.5 - 16, flixel::FlxG::width,
                                                   "Freeplay", 32);
    title->setFormat("", 32, flixel::util::FlxColor::WHITE, flixel::text::FlxTextAlign::CENTER);
    add(title);
    backend::MusicBeatState::create();
}

REFLECT(states::FreeplayState, "states.FreeplayState", backend::MusicBeatState).ctor<>();

} // namespace states
