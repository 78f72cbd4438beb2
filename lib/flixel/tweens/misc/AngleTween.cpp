/*
 * Computes an angle from the progress in scale and writes it to the sprite's own field when there
 * is one. The field is looked up once, on the first pass, and apply() then uses the stored member.
 */
#include "flixel/tweens/misc/AngleTween.hpp"

#include "core/Reflect.hpp"

namespace flixel::tweens::misc {

// The range is a plain difference, so 350 to 10 turns back by 340 rather than on by 20.
AngleTween::AngleTween(const core::Value& sprite, double from, double to, double duration,
                       TweenOptions options)
    : angle(from), start_(from), range_(to - from) {
    this->duration = duration;
    applyOptions(std::move(options));
    if (sprite.isInstance()) {
        sprite_ = core::WeakRef<core::Object>(sprite.asInstance());
        hasSprite_ = true;
    }
}

void AngleTween::onPassStart() {
    if (resolved_ || !hasSprite_) return;
    resolved_ = true;
    core::Object* obj = sprite_.get();
    const core::ClassInfo* cls = obj ? obj->classInfo() : nullptr;
    const core::Member* m = cls ? cls->member("angle") : nullptr;
    // Null when the field is missing or read-only; apply() then only updates angle.
    member_ = m && m->isData() && m->writable() ? m : nullptr;
}

void AngleTween::apply() {
    angle = start_ + range_ * scale;
    core::Object* obj = hasSprite_ ? sprite_.get() : nullptr;
    if (obj && member_) member_->set(*obj, core::Value(angle));
}

bool AngleTween::isTweenOf(const core::Value& object, std::span<const std::string> fieldPaths) const {
    if (!hasSprite_ || !object.isInstance() || object.asInstance() != sprite_.get()) return false;
    if (fieldPaths.empty()) return true;
    for (const std::string& f : fieldPaths)
        if (f == "angle") return true;
    return false;
}

} // namespace flixel::tweens::misc
