/*
 * Holds the ordered children of a display object and passes frames, drawing and stage events down
 * to them. The list owns its children through references, while each child points back with a
 * plain parent pointer, so both must change together. Adding and removing compare whether the
 * child was on a stage before and after, and send events only when that changed. The loops that
 * call into children go by index and hold a reference, because a child may alter the list while it
 * runs.
 */
#include "flixel/openfl/display/DisplayObjectContainer.hpp"

#include "core/Reflect.hpp"

#include <algorithm>

namespace openfl::display {

// Children may be held elsewhere and outlive the container, so their plain pointers to it are
// cleared. No stage events are sent here.
DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& c : children_) c->parent_ = nullptr;
}

DisplayObject* DisplayObjectContainer::addChild(const core::Ref<DisplayObject>& child) {
    // A child already here is taken out before it is inserted again, so the end lies one lower:
    // with three children, re-adding one uses index 2.
    return addChildAt(child, numChildren() - (child && child->parent_ == this ? 1 : 0));
}

DisplayObject* DisplayObjectContainer::addChildAt(const core::Ref<DisplayObject>& child, int index) {
    if (!child || child.get() == this) return child.get();
    // Holds the child while its old parent's list drops its reference.
    core::Ref<DisplayObject> keep = child;
    bool wasOnStage = child->stage() != nullptr;
    if (child->parent_) {
        auto& sib = child->parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), child));
        child->parent_ = nullptr;
    }
    // Clamped only now, since removing the child from this same list may have shortened it.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    bool onStage = child->stage() != nullptr;
    // Moving between two parents on the stage sends nothing, as the child never left it in effect.
    if (onStage && !wasOnStage) child->notifyStage(true);
    else if (!onStage && wasOnStage) child->notifyStage(false);
    return child.get();
}

core::Ref<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return {};
    return removeChildAt(static_cast<int>(it - children_.begin()));
}

core::Ref<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return {};
    // This reference keeps the child alive past the erase, for the event and for the caller.
    core::Ref<DisplayObject> child = children_[index];
    bool wasOnStage = child->stage() != nullptr;
    children_.erase(children_.begin() + index);
    child->parent_ = nullptr;
    // Sent after the child is detached, so its listeners see no parent and no stage.
    if (wasOnStage) child->notifyStage(false);
    return child;
}

// Goes from the end so no remaining children shift, and through removeChildAt so each gets its
// stage event.
void DisplayObjectContainer::removeChildren() {
    while (!children_.empty()) removeChildAt(numChildren() - 1);
}

// Climbs from the child to the root, so any depth counts and a container contains itself; null
// gives false.
bool DisplayObjectContainer::contains(const DisplayObject* child) const {
    for (const DisplayObject* o = child; o; o = o->parent_)
        if (o == this) return true;
    return false;
}

DisplayObject* DisplayObjectContainer::getChildAt(int index) const {
    return index >= 0 && index < numChildren() ? children_[index].get() : nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

// The index counts in the list without the child: moving A to 2 in A, B, C gives B, C, A. The
// parent stays the same, so no events are sent.
void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
    int from = getChildIndex(child);
    if (from < 0) return;
    core::Ref<DisplayObject> keep(child);
    children_.erase(children_.begin() + from);
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, keep);
}

void DisplayObjectContainer::__enterFrame(double deltaMs) {
    DisplayObject::__enterFrame(deltaMs);
    // By index: a child may remove itself (a popup that is done).
    for (std::size_t i = 0; i < children_.size(); ++i) {
        core::Ref<DisplayObject> c = children_[i];
        c->__enterFrame(deltaMs);
        // When the child removed itself, the next one has slid into its slot, so the index steps
        // back to visit it. At slot 0 the unsigned index wraps and the loop's increment brings it
        // back to 0.
        if (i < children_.size() && children_[i] != c) --i;
    }
}

// An invisible container hides its children too. Its own content is drawn first and the children
// in list order, so later ones end up on top.
void DisplayObjectContainer::render(platform::Renderer& renderer, const Transform& parentTransform) {
    if (!visible) return;
    Transform t = concat(parentTransform);
    renderSelf(renderer, t);
    for (std::size_t i = 0; i < children_.size(); ++i) {
        core::Ref<DisplayObject> c = children_[i];
        c->render(renderer, t);
    }
}

// The container hears of the change before its children do.
void DisplayObjectContainer::notifyStage(bool added) {
    DisplayObject::notifyStage(added);
    for (std::size_t i = 0; i < children_.size(); ++i) {
        core::Ref<DisplayObject> c = children_[i];
        c->notifyStage(added);
    }
}

void DisplayObjectContainer::destroy() {
    // Children are detached, not destroyed, and this happens while the container still has its
    // parent, so those on stage get removedFromStage.
    removeChildren();
    DisplayObject::destroy();
}

} // namespace openfl::display

using openfl::display::DisplayObject;
using openfl::display::DisplayObjectContainer;

REFLECT(DisplayObjectContainer, "openfl.display.DisplayObjectContainer", DisplayObject)
    .method("addChild", [](DisplayObjectContainer& c, const core::Ref<DisplayObject>& o) {
        // Wrapped in a reference so the script shares ownership of the object it gets back.
        return core::Ref<DisplayObject>(c.addChild(o));
    })
    .method("addChildAt", [](DisplayObjectContainer& c, const core::Ref<DisplayObject>& o, int i) {
        return core::Ref<DisplayObject>(c.addChildAt(o, i));
    })
    .method("removeChild", [](DisplayObjectContainer& c, const core::Ref<DisplayObject>& o) {
        return c.removeChild(o.get());
    })
    .method("removeChildAt", &DisplayObjectContainer::removeChildAt)
    .method("removeChildren", &DisplayObjectContainer::removeChildren)
    .method("contains", [](DisplayObjectContainer& c, const core::Ref<DisplayObject>& o) { return c.contains(o.get()); })
    .method("getChildAt", [](DisplayObjectContainer& c, int i) { return core::Ref<DisplayObject>(c.getChildAt(i)); })
    .method("getChildIndex", [](DisplayObjectContainer& c, const core::Ref<DisplayObject>& o) {
        return c.getChildIndex(o.get());
    })
    .property("numChildren", &DisplayObjectContainer::numChildren);
