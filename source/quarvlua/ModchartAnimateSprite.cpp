/*
 * Gives a texture-atlas sprite one draw offset per animation name: addOffset fills the map,
 * playAnim starts the animation and then looks its name up there through the helper shared with
 * ModchartSprite, and the REFLECT block lets scripts reach both by name.
 */
#include "quarvlua/ModchartAnimateSprite.hpp"

#include "quarvlua/ModchartSprite.hpp"

#include "backend/ClientPrefs.hpp"
#include "core/Reflect.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flxanimate/animate/FlxAnim.hpp"

namespace quarvlua {

ModchartAnimateSprite::ModchartAnimateSprite(double x, double y, const std::string& path, const core::Value&)
    : flxanimate::FlxAnimate(x, y, path) {
    antialiasing = backend::ClientPrefs::data->antialiasing;
}

void ModchartAnimateSprite::playAnim(const std::string& name, bool forced, bool reverse, int startFrame) {
    anim->play(name, forced, reverse, startFrame);
    ModchartSprite::applyOffset(animOffsets, *offset, name);
}

void ModchartAnimateSprite::addOffset(const std::string& name, double x, double y) {
    // Setting a name again replaces its pair, and the offset being drawn changes only at the next
    // playAnim.
    animOffsets.asMap().set(core::Value(name), core::Value::array({x, y}));
}

} // namespace quarvlua

using quarvlua::ModchartAnimateSprite;

REFLECT(ModchartAnimateSprite, "quarvlua.ModchartAnimateSprite", flxanimate::FlxAnimate)
    .alias("ModchartAnimateSprite")
    .ctor<double, double, std::string, core::Value>(0)
    .field("animOffsets", &ModchartAnimateSprite::animOffsets)
    .method("playAnim", &ModchartAnimateSprite::playAnim)
    .method("addOffset", &ModchartAnimateSprite::addOffset);
