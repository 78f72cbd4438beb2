#pragma once
#include <functional>

#include "core/Object.hpp"
#include "flixel/util/FlxColor.hpp"

namespace openfl::display {
class BitmapData;
}
namespace flixel {
class FlxSprite;
}

namespace flixel::util {

// Drawing into a sprite's pixels: shapes are blended over what is there with
// smoothed edges. Give the sprite a unique graphic first when others share it.
class FlxSpriteUtil {
  public:
    static FlxSprite& fill(FlxSprite& sprite, FlxColor color);
    static FlxSprite& drawRect(FlxSprite& sprite, double x, double y, double width, double height, FlxColor color);
    // x, y < 0: the sprite's centre; radius <= 0: the largest that fits.
    static FlxSprite& drawCircle(FlxSprite& sprite, double x = -1, double y = -1, double radius = -1,
                                 FlxColor color = FlxColor::WHITE);
    static FlxSprite& drawEllipse(FlxSprite& sprite, double x, double y, double width, double height,
                                  FlxColor color);
    // Corners of ellipseWidth x ellipseHeight (a height <= 0 takes the width).
    static FlxSprite& drawRoundRect(FlxSprite& sprite, double x, double y, double width, double height,
                                    double ellipseWidth, double ellipseHeight, FlxColor color);
    // Each corner its own radius (0: square).
    static FlxSprite& drawRoundRectComplex(FlxSprite& sprite, double x, double y, double width, double height,
                                           double topLeftRadius, double topRightRadius, double bottomLeftRadius,
                                           double bottomRightRadius, FlxColor color);

    // Blends `color` over every pixel of `bitmap` by the coverage of a shape
    // (inside(px, py) at sub-pixel points) within the box x0..x1, y0..y1.
    static void paintShape(openfl::display::BitmapData& bitmap, double x0, double y0, double x1, double y1,
                           FlxColor color, const std::function<bool(double, double)>& inside);
    // Source-over of a straight ARGB colour with extra coverage 0..1.
    static std::uint32_t blendOver(std::uint32_t dst, std::uint32_t src, double coverage = 1);
};

} // namespace flixel::util
