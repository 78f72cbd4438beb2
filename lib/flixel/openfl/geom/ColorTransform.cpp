/*
 * Changes each ARGB channel to value * multiplier + offset. Offsets are on the 0 to 255 scale but
 * may be fractional or out of range, since rounding and clamping happen only when a packed colour
 * is made. The colour property is a view of the red, green and blue offsets, and concat folds two
 * transforms into one.
 */
#include "flixel/openfl/geom/ColorTransform.hpp"

#include <algorithm>
#include <cmath>

#include "core/Reflect.hpp"
#include "flixel/util/FlxColor.hpp"

namespace openfl::geom {

std::uint32_t ColorTransform::get_color() const {
    // Offsets of 255, 127.6 and -5 become 255, 128 and 0, which pack to 0xFF8000. The multipliers
    // play no part.
    auto c = [](double v) { return std::uint32_t(std::clamp(int(std::lround(v)), 0, 255)); };
    return (c(redOffset) << 16) | (c(greenOffset) << 8) | c(blueOffset);
}

void ColorTransform::set_color(std::uint32_t rgb) {
    // With these at zero, apply gives every pixel the new colour whatever it was before. Alpha
    // keeps its own multiplier and offset, and the top byte of the argument is ignored.
    redMultiplier = greenMultiplier = blueMultiplier = 0;
    redOffset = double((rgb >> 16) & 0xff);
    greenOffset = double((rgb >> 8) & 0xff);
    blueOffset = double(rgb & 0xff);
}

void ColorTransform::concat(const ColorTransform& s) {
    // The result applies s first and then this transform. Offsets come before multipliers because
    // they need the old multipliers. With multiplier 0.5 and offset 10 here, and 2 and 20 in s,
    // the result is multiplier 1 and offset 20 * 0.5 + 10 = 20; an input of 100 gives 120 either
    // way.
    redOffset = s.redOffset * redMultiplier + redOffset;
    greenOffset = s.greenOffset * greenMultiplier + greenOffset;
    blueOffset = s.blueOffset * blueMultiplier + blueOffset;
    alphaOffset = s.alphaOffset * alphaMultiplier + alphaOffset;
    redMultiplier *= s.redMultiplier;
    greenMultiplier *= s.greenMultiplier;
    blueMultiplier *= s.blueMultiplier;
    alphaMultiplier *= s.alphaMultiplier;
}

void ColorTransform::setMultipliers(double r, double g, double b, double a) {
    redMultiplier = r;
    greenMultiplier = g;
    blueMultiplier = b;
    alphaMultiplier = a;
}

void ColorTransform::setOffsets(double r, double g, double b, double a) {
    redOffset = r;
    greenOffset = g;
    blueOffset = b;
    alphaOffset = a;
}

std::uint32_t ColorTransform::apply(std::uint32_t argb) const {
    auto ch = [](std::uint32_t v, double m, double o) {
        // A channel of 200 with multiplier 0.5 and offset 10 gives 110; with multiplier 2 and no
        // offset, 400 is cut to 255. Without the clamp, a large value would spill into the
        // neighbouring channel when packed.
        return std::uint32_t(std::clamp(int(std::lround(double(v) * m + o)), 0, 255));
    };
    std::uint32_t a = ch(argb >> 24, alphaMultiplier, alphaOffset);
    std::uint32_t r = ch((argb >> 16) & 0xff, redMultiplier, redOffset);
    std::uint32_t g = ch((argb >> 8) & 0xff, greenMultiplier, greenOffset);
    std::uint32_t b = ch(argb & 0xff, blueMultiplier, blueOffset);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

} // namespace openfl::geom

using openfl::geom::ColorTransform;

REFLECT(ColorTransform, "openfl.geom.ColorTransform")
    .ctorFn([](core::Args args) -> core::Value {
        // Omitted multipliers are 1 and omitted offsets 0, as in OpenFL.
        double v[8] = {1, 1, 1, 1, 0, 0, 0, 0};
        for (std::size_t i = 0; i < args.size() && i < 8; ++i) {
            // Null keeps the default for its position, so later arguments can be given without
            // earlier ones. Any other value that is not a number ends construction with an empty
            // value, and arguments past the eighth are not looked at.
            if (!args[i].isNumber() && !args[i].isNull()) return {};
            if (args[i].isNumber()) v[i] = args[i].asFloat();
        }
        return core::Value(core::make<ColorTransform>(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]));
    })
    .field("redMultiplier", &ColorTransform::redMultiplier)
    .field("greenMultiplier", &ColorTransform::greenMultiplier)
    .field("blueMultiplier", &ColorTransform::blueMultiplier)
    .field("alphaMultiplier", &ColorTransform::alphaMultiplier)
    .field("redOffset", &ColorTransform::redOffset)
    .field("greenOffset", &ColorTransform::greenOffset)
    .field("blueOffset", &ColorTransform::blueOffset)
    .field("alphaOffset", &ColorTransform::alphaOffset)
    .property("color", &ColorTransform::get_color,
              [](ColorTransform& t, flixel::util::FlxColor c) { t.set_color(c.argb()); })
    .method("concat", [](ColorTransform& self, core::Ref<ColorTransform> other) {
        if (other) self.concat(*other);
    })
    .method("setMultipliers", &ColorTransform::setMultipliers)
    .method("setOffsets", &ColorTransform::setOffsets);
