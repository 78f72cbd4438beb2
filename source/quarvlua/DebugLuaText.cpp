/*
 * Lays out a line of script output at the top left, counts down its remaining time on each update,
 * and kills it once it has faded out or left the screen.
 */
#include "quarvlua/DebugLuaText.hpp"

#include "backend/Paths.hpp"
#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"

namespace quarvlua {

using flixel::FlxG;
using flixel::util::FlxColor;

// The width leaves a 10-pixel margin on both sides.
DebugLuaText::DebugLuaText() : flixel::text::FlxText(10, 10, FlxG::width - 20, "", 16) {
    setFormat(backend::Paths::font("vcr.ttf"), 16, FlxColor::WHITE, flixel::text::FlxTextAlign::LEFT,
              flixel::text::FlxTextBorderStyle::OUTLINE, FlxColor::BLACK);
    scrollFactor->set(0, 0);
    set_borderSize(1);
}

void DebugLuaText::update(float elapsed) {
    flixel::text::FlxText::update(elapsed);
    disableTime -= elapsed;
    // Clamping lets alpha reach exactly 0, which the kill test below looks for.
    if (disableTime < 0) disableTime = 0;
    // The seconds left serve as the alpha: 0.4 seconds gives 0.4.
    if (disableTime < 1) set_alpha(disableTime);
    if (get_alpha() == 0 || y >= FlxG::height) kill();
}

} // namespace quarvlua

REFLECT(quarvlua::DebugLuaText, "quarvlua.DebugLuaText", flixel::text::FlxText)
    .ctorFn([](core::Args) { return core::Value(core::make<quarvlua::DebugLuaText>()); })
    .field("disableTime", &quarvlua::DebugLuaText::disableTime);
