#pragma once
#include <string>

#include "flixel/graphics/frames/FlxFramesCollection.hpp"

namespace flixel::graphics::frames {

// Frames of a packed sheet: Sparrow XML or sprite-sheet packer text.
class FlxAtlasFrames : public FlxFramesCollection {
  public:
    explicit FlxAtlasFrames(core::Ref<FlxGraphic> parent);

    // `description` is either the XML text itself or the path of a file holding
    // it. Malformed or unreadable descriptions are traced and give an empty
    // collection; a null graphic gives null. The result is kept on the graphic,
    // so the same sheet and description give the same collection.
    static core::Ref<FlxAtlasFrames> fromSparrow(const core::Ref<FlxGraphic>& graphic, const std::string& description);
    // The graphic by key, through the graphic cache.
    static core::Ref<FlxAtlasFrames> fromSparrow(const std::string& imageKey, const std::string& description);
    // "name = x y width height" lines, as text or a file path.
    static core::Ref<FlxAtlasFrames> fromSpriteSheetPacker(const core::Ref<FlxGraphic>& graphic,
                                                           const std::string& description);
    static core::Ref<FlxAtlasFrames> fromSpriteSheetPacker(const std::string& imageKey,
                                                           const std::string& description);

    // The atlas already built for this graphic from `sourceKey`, or null.
    static core::Ref<FlxAtlasFrames> findFrame(const core::Ref<FlxGraphic>& graphic, const std::string& sourceKey);
};

} // namespace flixel::graphics::frames
