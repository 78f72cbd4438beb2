/*
 * Blends a colour by the progress in scale and passes it to a sprite in two parts, color and
 * alpha. onPassStart() looks both fields up once; apply() recomputes the blend and writes
 * whichever of them were found, and releaseTargets() drops the sprite and both members together.
 */
#include "flixel/tweens/misc/ColorTween.hpp"

#include "core/Trace.hpp"

namespace flixel::tweens::misc {

ColorTween::ColorTween(const core::Value& sprite, double duration, util::FlxColor from, util::FlxColor to,
                       TweenOptions options)
    : color(from), startColor(from), endColor(to) {
    this->duration = duration;
    applyOptions(std::move(options));
    if (sprite.isInstance()) {
        sprite_ = core::WeakRef<core::Object>(sprite.asInstance());
        hasSprite_ = true;
    }
}

void ColorTween::onPassStart() {
    if (resolved_ || !hasSprite_) return;
    resolved_ = true;
    core::Object* obj = sprite_.get();
    const core::ClassInfo* cls = obj ? obj->classInfo() : nullptr;
    auto writable = [&](const char* name) -> const core::Member* {
        const core::Member* m = cls ? cls->member(name) : nullptr;
        return m && m->isData() && m->writable() ? m : nullptr;
    };
    colorMember_ = writable("color");
    alphaMember_ = writable("alpha");
    // Only a missing color is reported; a target without a writable alpha just has no alpha set.
    if (!colorMember_) core::logWarn("FlxTween.color: the target has no writable color");
}

void ColorTween::apply() {
    // Blended from the two end colours, not from the last step, so rounding doesn't add up.
    color = util::FlxColor::interpolate(startColor, endColor, scale);
    core::Object* obj = hasSprite_ ? sprite_.get() : nullptr;
    if (!obj) return;
    if (colorMember_) colorMember_->set(*obj, core::Value(color.value));
    if (alphaMember_) alphaMember_->set(*obj, core::Value(color.alphaFloat()));
}

void ColorTween::releaseTargets() {
    sprite_.reset();
    colorMember_ = alphaMember_ = nullptr;
}

bool ColorTween::isTweenOf(const core::Value& object, std::span<const std::string> fieldPaths) const {
    if (!hasSprite_ || !object.isInstance() || object.asInstance() != sprite_.get()) return false;
    if (fieldPaths.empty()) return true;
    // Both fields are written, so either name is a match.
    for (const std::string& f : fieldPaths)
        if (f == "color" || f == "alpha") return true;
    return false;
}

} // namespace flixel::tweens::misc
