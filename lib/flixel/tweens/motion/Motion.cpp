/*
 * Moves an object's x and y along a curve that a derived class supplies through pointAt().
 * onPassStart() looks up the two fields once, and apply() asks for the point at scale, keeps it in
 * x and y and writes it to the object if there is one.
 */
#include "flixel/tweens/motion/Motion.hpp"

#include "core/Reflect.hpp"

#include <cmath>

namespace flixel::tweens::motion {

Motion::Motion(const core::Value& object, TweenOptions options) {
    applyOptions(std::move(options));
    if (object.isInstance()) {
        object_ = core::WeakRef<core::Object>(object.asInstance());
        hasObject_ = true;
    }
}

// Call it from a derived constructor once its points are set, as pointAt() is pure here. A line
// from (0, 0) to (30, 40) at speed 100 has length 50 and lasts 0.5.
void Motion::useSpeed(double speed) {
    // The curve's length by summing short chords; exact for lines.
    double length = 0, px = 0, py = 0;
    pointAt(0, px, py);
    constexpr int steps = 64;
    for (int i = 1; i <= steps; ++i) {
        double qx = 0, qy = 0;
        pointAt(static_cast<double>(i) / steps, qx, qy);
        length += std::hypot(qx - px, qy - py);
        px = qx;
        py = qy;
    }
    // A speed of zero or less gives a zero duration instead of a division by zero.
    duration = speed > 0 ? length / speed : 0;
}

void Motion::onPassStart() {
    if (resolved_ || !hasObject_) return;
    resolved_ = true;
    core::Object* obj = object_.get();
    const core::ClassInfo* cls = obj ? obj->classInfo() : nullptr;
    auto writable = [&](const char* name) -> const core::Member* {
        const core::Member* m = cls ? cls->member(name) : nullptr;
        return m && m->isData() && m->writable() ? m : nullptr;
    };
    xMember_ = writable("x");
    yMember_ = writable("y");
}

void Motion::apply() {
    pointAt(scale, x, y);
    core::Object* obj = hasObject_ ? object_.get() : nullptr;
    if (!obj) return;
    // Each axis is written on its own, so one writable field is enough.
    if (xMember_) xMember_->set(*obj, core::Value(x));
    if (yMember_) yMember_->set(*obj, core::Value(y));
}

void Motion::releaseTargets() {
    object_.reset();
    xMember_ = yMember_ = nullptr;
}

bool Motion::isTweenOf(const core::Value& object, std::span<const std::string> fieldPaths) const {
    if (!hasObject_ || !object.isInstance() || object.asInstance() != object_.get()) return false;
    if (fieldPaths.empty()) return true;
    for (const std::string& f : fieldPaths)
        if (f == "x" || f == "y") return true;
    return false;
}

} // namespace flixel::tweens::motion
