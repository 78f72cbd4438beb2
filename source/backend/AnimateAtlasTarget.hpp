#pragma once

#include "core/Object.hpp"

#include <string>

namespace flixel::graphics {
class FlxGraphic;
}

namespace backend {

// What Paths.loadAnimateAtlas hands a texture-atlas sprite: the sheet's graphic (null when none
// could be loaded), the sprite-map description and the Animation.json text ("" when missing).
// The atlas player implements it on its sprite.
class AnimateAtlasTarget {
  public:
    virtual ~AnimateAtlasTarget() = default;
    virtual void loadAtlasEx(const core::Ref<flixel::graphics::FlxGraphic>& graphic,
                             const std::string& spriteJson, const std::string& animationJson) = 0;
};

} // namespace backend
