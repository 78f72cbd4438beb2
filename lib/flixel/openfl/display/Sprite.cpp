/*
 * Draws a sprite's own vector content through its Graphics, made in the constructor, and skips the
 * render call while no shape is recorded.
 */
#include "flixel/openfl/display/Sprite.hpp"

#include "core/Reflect.hpp"

namespace openfl::display {

Sprite::Sprite() : graphics_(core::make<Graphics>()) {}
Sprite::~Sprite() = default;

void Sprite::renderSelf(platform::Renderer& renderer, const Transform& transform) {
    if (!graphics_->empty()) graphics_->render(renderer, transform);
}

} // namespace openfl::display

using openfl::display::Sprite;

REFLECT(Sprite, "openfl.display.Sprite", openfl::display::DisplayObjectContainer)
    .ctor<>()
    .property("graphics", [](Sprite& s) { return s.graphicsRef(); });
