/*
 * Paints a linear gradient into a new bitmap by projecting each pixel onto a direction vector,
 * scaling that distance to 0..1 and looking the result up in a colour list. The sprite version
 * wraps the same bitmap, and the script bindings at the end turn loose argument lists into calls
 * to these two functions. No state is kept between calls.
 */
#include "flixel/util/FlxGradient.hpp"

#include <algorithm>
#include <cmath>

#include "core/Reflect.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/openfl/display/BitmapData.hpp"

namespace flixel::util {

FlxColor FlxGradient::colorAt(const std::vector<FlxColor>& colors, double t, bool interpolate) {
    if (colors.empty()) return FlxColor::TRANSPARENT;
    if (colors.size() == 1) return colors[0];
    t = std::clamp(t, 0.0, 1.0);
    // The list is spread evenly over t: with three colours, t = 0.75 gives pos 1.5, halfway
    // between the second and third.
    double pos = t * double(colors.size() - 1);
    // Rounding to the nearest colour gives the first and last ones half-width bands: of three
    // colours, the middle one covers t from 0.25 up to 0.75.
    if (!interpolate) return colors[std::size_t(std::lround(pos))];
    // At t = 1 pos is the last index, so i is held one lower to keep i + 1 in range; f is then 1
    // and yields the last colour exactly.
    std::size_t i = std::min(std::size_t(pos), colors.size() - 2);
    double f = pos - double(i);
    auto mix = [f](int a, int b) { return int(std::lround(a + (b - a) * f)); };
    const FlxColor a = colors[i], b = colors[i + 1];
    return FlxColor::fromRGB(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                             mix(a.alpha(), b.alpha()));
}

core::Ref<openfl::display::BitmapData> FlxGradient::createGradientBitmapData(int width, int height,
                                                                            const std::vector<FlxColor>& colors,
                                                                            int chunkSize, double rotation,
                                                                            bool interpolate) {
    width = std::max(1, width);
    height = std::max(1, height);
    chunkSize = std::max(1, chunkSize);
    auto bitmap = core::make<openfl::display::BitmapData>(width, height, true, 0);
    const double rad = rotation * 3.14159265358979323846 / 180.0;
    // cos(90°) comes out as a tiny non-zero number; snapping it to 0 keeps such noise from pushing
    // pixels across a chunk edge in the floor below.
    const double dx = std::abs(std::cos(rad)) < 1e-9 ? 0 : std::cos(rad);
    const double dy = std::abs(std::sin(rad)) < 1e-9 ? 0 : std::sin(rad);
    // Distance along the direction, measured from the corner where it starts.
    auto along = [&](double px, double py) { return px * dx + py * dy; };
    // The extremes lie at corners, whatever the signs of dx and dy. At 180 degrees lo is -(width -
    // 1), so the first colour starts at the right edge.
    double lo = std::min({along(0, 0), along(width - 1, 0), along(0, height - 1), along(width - 1, height - 1)});
    double hi = std::max({along(0, 0), along(width - 1, 0), along(0, height - 1), along(width - 1, height - 1)});
    double span = hi - lo;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double d = along(x, y) - lo;
            // Each band takes the t of its start. With height 10, rotation 90 and chunkSize 4, the
            // rows give t = 0, 4/9 and 8/9, so the last colour is not fully reached.
            d = std::floor(d / chunkSize) * chunkSize;
            // The span is 0 when the picture is one pixel long in this direction; the first colour
            // then fills it.
            double t = span > 0 ? d / span : 0;
            bitmap->setPixel32(x, y, colorAt(colors, t, interpolate).argb());
        }
    }
    return bitmap;
}

core::Ref<FlxSprite> FlxGradient::createGradientFlxSprite(int width, int height, const std::vector<FlxColor>& colors,
                                                          int chunkSize, double rotation, bool interpolate) {
    auto sprite = core::make<FlxSprite>();
    sprite->loadGraphic(createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate));
    return sprite;
}

} // namespace flixel::util

namespace {
struct FlxGradientClass : core::Object {};
std::vector<flixel::util::FlxColor> colorList(const core::Value& v) {
    std::vector<flixel::util::FlxColor> out;
    // A non-array gives an empty list, which paints a fully transparent picture.
    if (!v.isArray()) return out;
    for (const auto& item : v.asArray().items) out.push_back(core::Convert<flixel::util::FlxColor>::from(item));
    return out;
}
int intOr(core::Args a, std::size_t i, int d) { return i < a.size() && a[i].isNumber() ? a[i].toInt() : d; }
double numOr(core::Args a, std::size_t i, double d) { return i < a.size() && a[i].isNumber() ? a[i].asFloat() : d; }
// An explicit null counts as a missing argument, so scripts can skip one and still pass later
// ones.
bool boolOr(core::Args a, std::size_t i, bool d) { return i < a.size() && !a[i].isNull() ? a[i].truthy() : d; }
} // namespace

REFLECT(FlxGradientClass, "flixel.util.FlxGradient")
    .staticMethod("createGradientFlxSprite",
                  [](core::Args a) {
                      return core::Value(flixel::util::FlxGradient::createGradientFlxSprite(
                          intOr(a, 0, 1), intOr(a, 1, 1), colorList(a.size() > 2 ? a[2] : core::Value()),
                          intOr(a, 3, 1), numOr(a, 4, 90), boolOr(a, 5, true)));
                  })
    .staticMethod("createGradientBitmapData", [](core::Args a) {
        return core::Value(flixel::util::FlxGradient::createGradientBitmapData(
            intOr(a, 0, 1), intOr(a, 1, 1), colorList(a.size() > 2 ? a[2] : core::Value()), intOr(a, 3, 1),
            numOr(a, 4, 90), boolOr(a, 5, true)));
    });
