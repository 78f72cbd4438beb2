/*
 * Gives a display object its place in the tree, its combined transform and its frame and stage
 * events. Being on stage is not stored but found by walking up the parents, so it follows any
 * change of parent at once. Drawing passes the transform down: each object combines its own with
 * its parent's.
 */
#include "flixel/openfl/display/DisplayObject.hpp"

#include "flixel/openfl/display/DisplayObjectContainer.hpp"
#include "flixel/openfl/display/Stage.hpp"

#include "core/Reflect.hpp"

#include <cmath>
#include <numbers>

namespace openfl::display {

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

Stage* DisplayObject::stage() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    // The topmost ancestor may be an ordinary object that was never added to a stage; the cast
    // then gives null. A stage returns itself.
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(o));
}

void DisplayObject::__enterFrame(double) {
    // Skips building and sending an event each frame for objects nobody listens to.
    if (!hasEventListener(events::Event::ENTER_FRAME)) return;
    events::Event e(events::Event::ENTER_FRAME);
    dispatchEvent(e);
}

DisplayObject::Transform DisplayObject::concat(const Transform& p) const {
    double rad = rotation * std::numbers::pi / 180.0;
    double cs = std::cos(rad), sn = std::sin(rad);
    // Local: scale, then rotate, then translate.
    double la = cs * scaleX, lb = sn * scaleX, lc = -sn * scaleY, ld = cs * scaleY;
    Transform t;
    // Parent times local, so the parent's scale and rotation also act on this object's position: x
    // 10 under a parent scaled by 2 at tx 100 lands at 120.
    t.a = p.a * la + p.c * lb;
    t.b = p.b * la + p.d * lb;
    t.c = p.a * lc + p.c * ld;
    t.d = p.b * lc + p.d * ld;
    t.tx = p.a * x + p.c * y + p.tx;
    t.ty = p.b * x + p.d * y + p.ty;
    // Alpha multiplies down the tree: 0.5 inside 0.5 draws at 0.25.
    t.alpha = p.alpha * alpha;
    return t;
}

void DisplayObject::render(platform::Renderer& renderer, const Transform& parentTransform) {
    if (!visible) return;
    renderSelf(renderer, concat(parentTransform));
}

void DisplayObject::notifyStage(bool added) {
    events::Event e(added ? events::Event::ADDED_TO_STAGE : events::Event::REMOVED_FROM_STAGE);
    dispatchEvent(e);
}

void DisplayObject::destroy() {
    // Leaving the parent comes before the dispatcher's own teardown, so removedFromStage is sent
    // first.
    if (parent_) parent_->removeChild(this);
    events::EventDispatcher::destroy();
}

} // namespace openfl::display

using openfl::display::DisplayObject;

REFLECT(DisplayObject, "openfl.display.DisplayObject", openfl::events::EventDispatcher)
    .field("x", &DisplayObject::x)
    .field("y", &DisplayObject::y)
    .field("scaleX", &DisplayObject::scaleX)
    .field("scaleY", &DisplayObject::scaleY)
    .field("rotation", &DisplayObject::rotation)
    .field("alpha", &DisplayObject::alpha)
    .field("visible", &DisplayObject::visible)
    .field("name", &DisplayObject::name)
    .property("parent", [](DisplayObject& o) { return core::Ref<DisplayObject>(o.parent()); })
    .property("stage", [](DisplayObject& o) { return core::Ref<DisplayObject>(o.stage()); })
    .method("invalidateCachedRendering", &DisplayObject::invalidateCachedRendering)
    .method("__enterFrame", &DisplayObject::__enterFrame);
