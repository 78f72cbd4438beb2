/*
 * Lets a sprite share a palette until one of its values is changed, then gives it a copy. Each
 * setter compares the new value with the original palette, calls cloneOriginal() if they differ,
 * and only then writes to parent. The copy is made at most once while allowNew is left alone, and
 * later writes go to it.
 */
#include "shaders/RGBShaderReference.hpp"

#include "core/Reflect.hpp"
#include "flixel/FlxSprite.hpp"

namespace shaders {

RGBShaderReference::RGBShaderReference(flixel::FlxSprite* owner, const core::Ref<RGBPalette>& palette)
    : parent(palette ? palette : core::make<RGBPalette>()), _owner(owner), _original(parent) {
    // Without a palette (a lane that has none) the reference starts on a fresh one of its own.
    if (owner) owner->shader = parent->shader;
    // The values come from the palette itself, so the setters find no difference and the palette
    // stays shared.
    r_ = parent->get_r();
    set_g(parent->get_g());
    set_b(parent->get_b());
    set_mult(parent->get_mult());
}

// Cloning must come before the write, or the new colour would reach every sprite on the shared
// palette. With allowNew off, the write goes to whatever parent is, shared or not.
RGBShaderReference::FlxColor RGBShaderReference::set_r(FlxColor color) {
    if (allowNew && color != _original->get_r()) cloneOriginal();
    return r_ = parent->set_r(color);
}

RGBShaderReference::FlxColor RGBShaderReference::set_g(FlxColor color) {
    if (allowNew && color != _original->get_g()) cloneOriginal();
    return g_ = parent->set_g(color);
}

RGBShaderReference::FlxColor RGBShaderReference::set_b(FlxColor color) {
    if (allowNew && color != _original->get_b()) cloneOriginal();
    return b_ = parent->set_b(color);
}

// The comparison uses the value before clamping, while the field takes the clamped result from
// parent.
double RGBShaderReference::set_mult(double value) {
    if (allowNew && value != _original->get_mult()) cloneOriginal();
    return mult_ = parent->set_mult(value);
}

// Turning it on restores the shader of the present parent, which may be the copy. The flag is kept
// even when there is no owner.
bool RGBShaderReference::set_enabled(bool flag) {
    if (auto* owner = _owner.get()) {
        if (flag)
            owner->shader = parent->shader;
        else
            owner->shader.reset();
    }
    return enabled_ = flag;
}

void RGBShaderReference::cloneOriginal() {
    if (!allowNew) return;
    // Cleared before the parent test, so a parent that was already replaced is kept and no later
    // setter tries to clone.
    allowNew = false;
    if (parent != _original) return;
    // All four values are copied before the owner gets the new shader, so the sprite's look does
    // not change until the setter writes.
    parent = core::make<RGBPalette>();
    parent->set_r(_original->get_r());
    parent->set_g(_original->get_g());
    parent->set_b(_original->get_b());
    parent->set_mult(_original->get_mult());
    // Even while disabled: the copy is what the sprite draws with from now on.
    if (auto* owner = _owner.get()) owner->shader = parent->shader;
}

REFLECT(shaders::RGBShaderReference, "shaders.RGBShaderReference")
    .ctor<flixel::FlxSprite*, core::Ref<RGBPalette>>()
    .property("r", &RGBShaderReference::get_r, &RGBShaderReference::set_r)
    .property("g", &RGBShaderReference::get_g, &RGBShaderReference::set_g)
    .property("b", &RGBShaderReference::get_b, &RGBShaderReference::set_b)
    .property("mult", &RGBShaderReference::get_mult, &RGBShaderReference::set_mult)
    .property("enabled", &RGBShaderReference::get_enabled, &RGBShaderReference::set_enabled)
    .field("parent", &RGBShaderReference::parent)
    .property("_owner", [](RGBShaderReference& s) { return core::Ref<flixel::FlxSprite>(s._owner.get()); })
    .field("_original", &RGBShaderReference::_original)
    .field("allowNew", &RGBShaderReference::allowNew)
    .method("set_r", &RGBShaderReference::set_r)
    .method("set_g", &RGBShaderReference::set_g)
    .method("set_b", &RGBShaderReference::set_b)
    .method("set_mult", &RGBShaderReference::set_mult)
    .method("set_enabled", &RGBShaderReference::set_enabled)
    .method("cloneOriginal", &RGBShaderReference::cloneOriginal);

} // namespace shaders
