#pragma once
#include <vector>

#include "core/Object.hpp"
#include "flixel/util/FlxColor.hpp"

namespace openfl::display {
class BitmapData;
}
namespace flixel {
class FlxSprite;
}

namespace flixel::util {

// Gradient pictures. `rotation` is the direction of travel in degrees: 90 runs
// top to bottom (the first colour at the top), 0 left to right. `chunkSize`
// makes bands of that many pixels; without `interpolate` each colour is a flat band.
class FlxGradient {
  public:
    static core::Ref<openfl::display::BitmapData> createGradientBitmapData(int width, int height,
                                                                          const std::vector<FlxColor>& colors,
                                                                          int chunkSize = 1, double rotation = 90,
                                                                          bool interpolate = true);
    static core::Ref<FlxSprite> createGradientFlxSprite(int width, int height, const std::vector<FlxColor>& colors,
                                                        int chunkSize = 1, double rotation = 90,
                                                        bool interpolate = true);
    // The colour at t in 0..1 along the list.
    static FlxColor colorAt(const std::vector<FlxColor>& colors, double t, bool interpolate = true);
};

} // namespace flixel::util
