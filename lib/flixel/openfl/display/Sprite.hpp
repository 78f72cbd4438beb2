/*
 * Joins a container of children to one Graphics that lives as long as the sprite holds it. Both
 * accessors reach that same object, by reference or as a counted reference.
 */
#pragma once

#include "flixel/openfl/display/DisplayObjectContainer.hpp"
#include "flixel/openfl/display/Graphics.hpp"

namespace openfl::display {

// A container with its own vector drawing.
class Sprite : public DisplayObjectContainer {
public:
    Sprite();
    ~Sprite() override;

    Graphics& graphics() { return *graphics_; }
    const core::Ref<Graphics>& graphicsRef() const { return graphics_; }

protected:
    void renderSelf(platform::Renderer& renderer, const Transform& transform) override;

private:
    core::Ref<Graphics> graphics_;
};

} // namespace openfl::display
