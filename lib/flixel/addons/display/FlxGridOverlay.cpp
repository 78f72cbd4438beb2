/*
 * Paints two-colour grids into a bitmap and can wrap the result in a sprite. create settles the
 * size and passes it to createGrid, which does the painting. The reflection entries at the end
 * fill in missing script arguments before calling either one.
 */
#include "flixel/addons/display/FlxGridOverlay.hpp"

#include <algorithm>

#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/openfl/display/BitmapData.hpp"

namespace flixel::addons::display {

core::Ref<openfl::display::BitmapData> FlxGridOverlay::createGrid(int cw, int ch, int width, int height,
                                                                  bool alternate, util::FlxColor color1,
                                                                  util::FlxColor color2) {
    // Cells of at least 1 are what let the loops below end: with a cell size of 0 the products
    // would stay at 0.
    cw = std::max(1, cw);
    ch = std::max(1, ch);
    width = std::max(1, width);
    height = std::max(1, height);
    auto bitmap = core::make<openfl::display::BitmapData>(width, height, true, 0);
    // Cells are laid while their start lies inside the bitmap. For width 25 and cells of 10 they
    // start at 0, 10 and 20, and the last reaches past the edge, leaving fillRect to cut it.
    for (int row = 0; row * ch < height; ++row)
        for (int col = 0; col * cw < width; ++col) {
            // With alternate, row 1 column 0 sums to 1 and gets color2; without it only the column
            // counts, so that cell gets color1.
            bool first = alternate ? (row + col) % 2 == 0 : col % 2 == 0;
            bitmap->fillRect(col * cw, row * ch, cw, ch, (first ? color1 : color2).argb());
        }
    return bitmap;
}

core::Ref<FlxSprite> FlxGridOverlay::create(int cw, int ch, int width, int height, bool alternate,
                                            util::FlxColor color1, util::FlxColor color2) {
    // Resolved here because createGrid would turn a size of 0 or less into 1. The fallback of 1
    // covers a game size that is not set yet.
    if (width <= 0) width = FlxG::width > 0 ? FlxG::width : 1;
    if (height <= 0) height = FlxG::height > 0 ? FlxG::height : 1;
    auto sprite = core::make<FlxSprite>();
    sprite->loadGraphic(createGrid(cw, ch, width, height, alternate, color1, color2));
    return sprite;
}

} // namespace flixel::addons::display

namespace {
// An empty object type for the registration to hang on, as FlxGridOverlay has only static
// functions and no core::Object base.
struct FlxGridOverlayClass : core::Object {};
using flixel::addons::display::FlxGridOverlay;
using flixel::util::FlxColor;
// Null and other non-numeric arguments count as missing and give the default.
FlxColor colorOr(core::Args a, std::size_t i, FlxColor d) {
    return i < a.size() && a[i].isNumber() ? core::Convert<FlxColor>::from(a[i]) : d;
}
int intOr(core::Args a, std::size_t i, int d) { return i < a.size() && a[i].isNumber() ? a[i].toInt() : d; }
// Unlike the number helpers, this takes a non-null value of another type by its truthiness.
bool boolOr(core::Args a, std::size_t i, bool d) { return i < a.size() && !a[i].isNull() ? a[i].truthy() : d; }
} // namespace

REFLECT(FlxGridOverlayClass, "flixel.addons.display.FlxGridOverlay")
    .staticMethod("create",
                  [](core::Args a) {
                      // A missing width or height becomes -1, which create reads as the game's
                      // size; createGrid below defaults to 1 instead.
                      return core::Value(FlxGridOverlay::create(
                          intOr(a, 0, 1), intOr(a, 1, 1), intOr(a, 2, -1), intOr(a, 3, -1), boolOr(a, 4, true),
                          colorOr(a, 5, FlxColor(0xFFE7E6E6u)), colorOr(a, 6, FlxColor(0xFFD9D5D5u))));
                  })
    .staticMethod("createGrid", [](core::Args a) {
        return core::Value(FlxGridOverlay::createGrid(intOr(a, 0, 1), intOr(a, 1, 1), intOr(a, 2, 1), intOr(a, 3, 1),
                                                      boolOr(a, 4, true), colorOr(a, 5, FlxColor(0xFFE7E6E6u)),
                                                      colorOr(a, 6, FlxColor(0xFFD9D5D5u))));
    });
