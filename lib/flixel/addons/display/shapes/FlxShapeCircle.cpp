/*
 * Paints a circle into the sprite's own bitmap, sized to fit the radius and outline. The
 * constructor and set_radius both end in redrawShape, which makes a fresh transparent graphic and
 * paints the outline ring and then the fill. Both tests measure the distance from the bitmap's
 * centre.
 */
#include "flixel/addons/display/shapes/FlxShapeCircle.hpp"

#include <algorithm>
#include <cmath>

#include "core/Reflect.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/util/FlxSpriteUtil.hpp"

namespace flixel::addons::display::shapes {

FlxShapeCircle::FlxShapeCircle(double x, double y, double radius, LineStyle style, util::FlxColor fill)
    : FlxSprite(x, y), lineStyle(style), fillColor(fill), radius_(std::max(0.0, radius)) {
    redrawShape();
}

void FlxShapeCircle::set_radius(double r) {
    radius_ = std::max(0.0, r);
    redrawShape();
}

void FlxShapeCircle::redrawShape() {
    double t = std::max(0.0, lineStyle.thickness);
    // Half the outline lies outside the radius on each side. Radius 10 with thickness 3 gives size
    // 23, outer 11.5 and inner 8.5.
    int size = std::max(1, int(std::ceil(radius_ * 2 + t)));
    // The last argument asks for a unique graphic; a shared one would let circles of equal size
    // paint over each other.
    makeGraphic(size, size, util::FlxColor::TRANSPARENT, true);
    auto bmp = get_pixels();
    if (!bmp) return;
    double c = size / 2.0, outer = radius_ + t / 2, inner = radius_ - t / 2;
    if (t > 0)
        util::FlxSpriteUtil::paintShape(*bmp, 0, 0, size, size, lineStyle.color, [&](double px, double py) {
            double d = std::hypot(px - c, py - c);
            return d <= outer && d >= inner;
        });
    util::FlxSpriteUtil::paintShape(*bmp, 0, 0, size, size, fillColor, [&](double px, double py) {
        // Strictly less than inner, while the ring includes inner, so no point passes both tests.
        // An outline thicker than the diameter makes inner negative and leaves no fill.
        return std::hypot(px - c, py - c) < (t > 0 ? inner : radius_);
    });
}

} // namespace flixel::addons::display::shapes

using flixel::addons::display::shapes::FlxShapeCircle;
using flixel::addons::display::shapes::LineStyle;

// Setting radius repaints at once, but fillColor is a plain field and shows only after
// redrawShape.
REFLECT(FlxShapeCircle, "flixel.addons.display.shapes.FlxShapeCircle", flixel::FlxSprite)
    .ctorFn([](core::Args a) -> core::Value {
        auto num = [&](std::size_t i, double d) { return i < a.size() && a[i].isNumber() ? a[i].asFloat() : d; };
        LineStyle style;
        if (a.size() > 3 && !a[3].isNull()) {
            // { thickness: 0, color: ... } as content writes it.
            core::Value t = core::Reflect::getProperty(a[3], "thickness");
            core::Value c = core::Reflect::getProperty(a[3], "color");
            // A property that is missing or not a number keeps the LineStyle default.
            if (t.isNumber()) style.thickness = t.asFloat();
            if (c.isNumber()) style.color = core::Convert<flixel::util::FlxColor>::from(c);
        }
        flixel::util::FlxColor fill = a.size() > 4 && a[4].isNumber()
                                          ? core::Convert<flixel::util::FlxColor>::from(a[4])
                                          : flixel::util::FlxColor::WHITE;
        return core::Value(core::make<FlxShapeCircle>(num(0, 0), num(1, 0), num(2, 1), style, fill));
    })
    .property("radius", &FlxShapeCircle::get_radius, &FlxShapeCircle::set_radius)
    .field("fillColor", &FlxShapeCircle::fillColor)
    .method("redrawShape", &FlxShapeCircle::redrawShape);
