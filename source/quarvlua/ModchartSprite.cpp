/*
 * Implements the plain script sprite, whose animOffsets map pairs an animation name with a draw
 * offset that playAnim applies after starting the animation; applyOffset is static so that the
 * texture-atlas sprite, which has a different base class, can share it.
 */
#include "quarvlua/ModchartSprite.hpp"

#include "backend/ClientPrefs.hpp"

#include "core/Reflect.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/math/FlxPoint.hpp"

namespace quarvlua {

ModchartSprite::ModchartSprite(double x, double y) : flixel::FlxSprite(x, y) {
    antialiasing = backend::ClientPrefs::data->antialiasing;
}

void ModchartSprite::applyOffset(const core::Value& animOffsets, flixel::math::FlxPoint& offset,
                                 const std::string& name) {
    // The map is open to reflection, so it may have been replaced by some other value; that case
    // is treated like a name without an entry.
    const core::Value* entry = animOffsets.isMap() ? animOffsets.asMap().findText(name) : nullptr;
    if (!entry) return;
    offset.set(entry->at(0).toFloat(0), entry->at(1).toFloat(0));
}

void ModchartSprite::playAnim(const std::string& name, bool forced, bool reverse, int startFrame) {
    animation()->play(name, forced, reverse, startFrame);
    applyOffset(animOffsets, *offset, name);
}

void ModchartSprite::addOffset(const std::string& name, double x, double y) {
    animOffsets.asMap().set(core::Value(name), core::Value::array({x, y}));
}

} // namespace quarvlua

using quarvlua::ModchartSprite;

REFLECT(ModchartSprite, "quarvlua.ModchartSprite", flixel::FlxSprite)
    .alias("ModchartSprite")
    .ctor<double, double>(0)
    .field("animOffsets", &ModchartSprite::animOffsets)
    .method("playAnim", &ModchartSprite::playAnim)
    .method("addOffset", &ModchartSprite::addOffset);
