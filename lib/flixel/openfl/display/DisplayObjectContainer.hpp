#pragma once

#include "flixel/openfl/display/DisplayObject.hpp"

#include <vector>

namespace openfl::display {

// A display object with children, drawn after its own content in child order.
class DisplayObjectContainer : public DisplayObject {
public:
    ~DisplayObjectContainer() override;

    // Moves the child here (from any old parent) on top of the others.
    DisplayObject* addChild(const core::Ref<DisplayObject>& child);
    DisplayObject* addChildAt(const core::Ref<DisplayObject>& child, int index);
    // Null when the object is not a child.
    core::Ref<DisplayObject> removeChild(DisplayObject* child);
    core::Ref<DisplayObject> removeChildAt(int index);
    void removeChildren();
    // True for this object itself and anything below it.
    bool contains(const DisplayObject* child) const;
    DisplayObject* getChildAt(int index) const;
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(DisplayObject* child, int index);
    int numChildren() const { return static_cast<int>(children_.size()); }

    void __enterFrame(double deltaMs) override;
    void render(platform::Renderer& renderer, const Transform& parentTransform) override;
    void destroy() override;

protected:
    void notifyStage(bool added) override;

private:
    std::vector<core::Ref<DisplayObject>> children_;
};

} // namespace openfl::display
