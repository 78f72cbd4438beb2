/*
 * Draws a progress bar as two sprites: the bar itself shows the empty picture, and a second sprite
 * shows the full picture through a clip rectangle. A new value, whether set directly, as a
 * percent, or read from a getter or a parent's property on update, goes through set_value, which
 * clamps it and has updateBar recompute the clip. Drawing copies the bar's placement and look to
 * the front sprite just before that is drawn. The end of the code registers the bar and its fill
 * directions with reflection.
 */
#include "flixel/ui/FlxBar.hpp"

#include <algorithm>
#include <cmath>

#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxCamera.hpp"

namespace flixel::ui {

// The front sprite and clip rectangle are made in the initialiser list because setRange already
// reaches updateBar, which uses both. The parent comes last, so its first reading is clamped to
// the final range. A size below 1 becomes 1.
FlxBar::FlxBar(double x, double y, FlxBarFillDirection direction, int width, int height, core::Value parentRef,
               const std::string& variable, double minValue, double maxValue, bool showBorder)
    : FlxSprite(x, y), fillDirection(direction), barWidth_(std::max(1, width)), barHeight_(std::max(1, height)),
      front_(core::make<FlxSprite>()), filledRect_(core::make<math::FlxRect>()) {
    setRange(minValue, maxValue);
    value_ = min;
    createFilledBar(util::FlxColor(0xFF005100u), util::FlxColor(0xFF00F400u), showBorder);
    if (!parentRef.isNull()) setParent(parentRef, variable);
}

void FlxBar::setRange(double newMin, double newMax) {
    // Written as a negated test so that a NaN bound is refused too. A refused range leaves the old
    // one in place, which in the constructor means 0 to 100.
    if (!(newMax > newMin)) {
        core::trace("FlxBar: max must be greater than min");
        return;
    }
    min = newMin;
    max = newMax;
    // The old value may lie outside the new range: 80 in a range cut to 0 to 50 becomes 50, which
    // also runs filledCallback.
    set_value(std::clamp(value_, min, max));
}

void FlxBar::set_value(double v) {
    // Only NaN differs from itself; it is turned into min here because clamp would let it through.
    if (!(v == v)) v = min;
    value_ = std::clamp(v, min, max);
    // The callbacks run on each call that ends at a limit, not just when the value first gets
    // there, so a bar that reads a parent stuck at min runs emptyCallback every update. They run
    // before the clip is refreshed. Comparing with == works because clamp returns the limit
    // itself.
    if (value_ == min && emptyCallback) emptyCallback();
    if (value_ == max && filledCallback) filledCallback();
    updateBar();
}

double FlxBar::get_percent() const { return range() > 0 ? (value_ - min) / range() * 100 : 0; }

// With a range of 20 to 60, 25 percent gives 20 + 0.25 * 40 = 30. Percentages outside 0 to 100 end
// at the limits.
void FlxBar::set_percent(double p) { set_value(min + p / 100 * range()); }

void FlxBar::setParent(core::Value parentRef, const std::string& variable, bool, int, int) {
    parent = std::move(parentRef);
    parentVariable = variable;
    readParent();
}

// Pulls the value from its source. The C++ getter is tried first and ends the search; a property
// that is not a number leaves the current value alone.
void FlxBar::readParent() {
    if (valueFunction) {
        set_value(valueFunction());
        return;
    }
    if (parent.isNull() || parentVariable.empty()) return;
    core::Value v = core::Reflect::getProperty(parent, parentVariable);
    if (v.isNumber()) set_value(v.asFloat());
}

FlxBar& FlxBar::createFilledBar(util::FlxColor empty, util::FlxColor fill, bool showBorder,
                                util::FlxColor borderColor) {
    // Paints one flat picture. With a border the whole bitmap starts in the border colour and the
    // inside is painted over it one pixel in, so a 100 by 10 bar has a 98 by 8 inside. Both
    // pictures get the border, which therefore stays visible at any fill.
    auto makeBar = [&](util::FlxColor inner) {
        auto bmp = core::make<BitmapData>(barWidth_, barHeight_, true, showBorder ? borderColor.argb() : inner.argb());
        if (showBorder) bmp->fillRect(1, 1, barWidth_ - 2, barHeight_ - 2, inner.argb());
        return FlxGraphic::fromBitmapData(bmp, false, "", false);
    };
    return createImageBar(makeBar(empty), makeBar(fill));
}

// Either picture may be null, which keeps the one already loaded.
FlxBar& FlxBar::createImageBar(const core::Ref<FlxGraphic>& empty, const core::Ref<FlxGraphic>& fill) {
    if (empty) {
        loadGraphic(empty);
        // The fill is measured in pixels of the empty picture, so its frame size replaces the size
        // given to the constructor.
        barWidth_ = frameWidth;
        barHeight_ = frameHeight;
    }
    if (fill) front_->loadGraphic(fill);
    updateBar();
    return *this;
}

void FlxBar::updateBar() {
    double fraction = range() > 0 ? (value_ - min) / range() : 0;
    bool horizontal = fillDirection == FlxBarFillDirection::LEFT_TO_RIGHT ||
                      fillDirection == FlxBarFillDirection::RIGHT_TO_LEFT ||
                      fillDirection == FlxBarFillDirection::HORIZONTAL_INSIDE_OUT ||
                      fillDirection == FlxBarFillDirection::HORIZONTAL_OUTSIDE_IN;
    double full = horizontal ? barWidth_ : barHeight_;
    double length = fraction * full;
    // Snaps down to whole divisions, then to whole pixels. The small addition makes up for
    // floating-point error: a share of 0.29 times 100 comes out just under 29 and would floor to
    // 28. On an 80-pixel bar with 100 divisions, 29 steps of 0.8 give 23.2, drawn as 23 pixels.
    if (numDivisions > 0) {
        double step = full / numDivisions;
        length = std::round(std::floor(fraction * numDivisions + 1e-9) * step);
    }
    length = std::clamp(length, 0.0, full);
    double w = barWidth_, h = barHeight_;
    auto& r = *filledRect_;
    switch (fillDirection) {
    case FlxBarFillDirection::LEFT_TO_RIGHT: r.set(0, 0, length, h); break;
    // Fills that grow from the right or the bottom move the rectangle's origin as well as its
    // size: 30 of 100 pixels from the right starts at 70.
    case FlxBarFillDirection::RIGHT_TO_LEFT: r.set(w - length, 0, length, h); break;
    case FlxBarFillDirection::TOP_TO_BOTTOM: r.set(0, 0, w, length); break;
    case FlxBarFillDirection::BOTTOM_TO_TOP: r.set(0, h - length, w, length); break;
    case FlxBarFillDirection::HORIZONTAL_INSIDE_OUT: r.set((w - length) / 2, 0, length, h); break;
    case FlxBarFillDirection::HORIZONTAL_OUTSIDE_IN: r.set((w - length) / 2, 0, length, h); break;
    case FlxBarFillDirection::VERTICAL_INSIDE_OUT: r.set(0, (h - length) / 2, w, length); break;
    case FlxBarFillDirection::VERTICAL_OUTSIDE_IN: r.set(0, (h - length) / 2, w, length); break;
    }
    // Handed over again after each change, since the rectangle is edited in place.
    front_->set_clipRect(filledRect_);
}

void FlxBar::update(float elapsed) {
    readParent();
    FlxSprite::update(elapsed);
}

// The empty picture goes first so that the filled part covers it. An empty clip ends the work
// early.
void FlxBar::draw() {
    FlxSprite::draw();
    if (!visible || filledRect_->width <= 0 || filledRect_->height <= 0) return;
    // The filled picture follows the bar's placement and look.
    FlxSprite& f = *front_;
    f.x = x;
    f.y = y;
    f.angle = angle;
    f.scale->copyFrom(*scale);
    f.offset->copyFrom(*offset);
    f.origin->copyFrom(*origin);
    f.scrollFactor->copyFrom(*scrollFactor);
    f.flipX = flipX;
    f.flipY = flipY;
    f.antialiasing = antialiasing;
    f.blend = blend;
    f.shader = shader;
    f.set_alpha(get_alpha());
    // When the bar no longer has cameras of its own, the list copied to the front sprite earlier
    // is cleared, or the two pictures could be drawn on different cameras.
    if (hasOwnCameras())
        f.setCameras(getCameras());
    else if (f.hasOwnCameras())
        f.setCameras({});
    f.draw();
}

void FlxBar::destroy() {
    // The guard makes a second call harmless to the front sprite and the callbacks.
    if (isDestroyed()) return;
    FlxSprite::destroy();
    if (front_) front_->destroy();
    // Dropping the parent and the callbacks releases whatever they hold, which may include objects
    // that refer back to this bar.
    parent = core::Value();
    valueFunction = nullptr;
    emptyCallback = nullptr;
    filledCallback = nullptr;
}

} // namespace flixel::ui

using flixel::ui::FlxBar;
using flixel::ui::FlxBarFillDirection;

REFLECT_ENUM(FlxBarFillDirection, "flixel.ui.FlxBarFillDirection")
    .value("LEFT_TO_RIGHT", FlxBarFillDirection::LEFT_TO_RIGHT)
    .value("RIGHT_TO_LEFT", FlxBarFillDirection::RIGHT_TO_LEFT)
    .value("TOP_TO_BOTTOM", FlxBarFillDirection::TOP_TO_BOTTOM)
    .value("BOTTOM_TO_TOP", FlxBarFillDirection::BOTTOM_TO_TOP)
    .value("HORIZONTAL_INSIDE_OUT", FlxBarFillDirection::HORIZONTAL_INSIDE_OUT)
    .value("HORIZONTAL_OUTSIDE_IN", FlxBarFillDirection::HORIZONTAL_OUTSIDE_IN)
    .value("VERTICAL_INSIDE_OUT", FlxBarFillDirection::VERTICAL_INSIDE_OUT)
    .value("VERTICAL_OUTSIDE_IN", FlxBarFillDirection::VERTICAL_OUTSIDE_IN);

REFLECT(FlxBar, "flixel.ui.FlxBar", flixel::FlxSprite)
    .ctorFn([](core::Args a) -> core::Value {
        // Reads a numeric argument by position, or its default when it is missing or not a number.
        auto num = [&](std::size_t i, double d) { return i < a.size() && a[i].isNumber() ? a[i].asFloat() : d; };
        FlxBarFillDirection dir = a.size() > 2 && !a[2].isNull()
                                      ? core::Convert<FlxBarFillDirection>::from(a[2])
                                      : FlxBarFillDirection::LEFT_TO_RIGHT;
        std::string variable = a.size() > 6 && a[6].isString() ? a[6].asString() : std::string();
        bool border = a.size() > 9 && a[9].truthy();
        return core::Value(core::make<FlxBar>(num(0, 0), num(1, 0), dir, int(num(3, 100)), int(num(4, 10)),
                                              a.size() > 5 ? a[5] : core::Value(), variable, num(7, 0),
                                              num(8, 100), border));
    })
    .field("fillDirection", &FlxBar::fillDirection)
    .field("min", &FlxBar::min, core::ReadOnly)
    .field("max", &FlxBar::max, core::ReadOnly)
    .property("range", &FlxBar::range)
    .field("numDivisions", &FlxBar::numDivisions)
    .field("parent", &FlxBar::parent)
    .field("parentVariable", &FlxBar::parentVariable)
    .property("value", &FlxBar::get_value, &FlxBar::set_value)
    .property("percent", &FlxBar::get_percent, &FlxBar::set_percent)
    .method("setRange", &FlxBar::setRange)
    .method("setParent", [](FlxBar& b, core::Value p, std::string v, bool track, int ox,
                            int oy) { b.setParent(p, v, track, ox, oy); })
    .method("createFilledBar",
            [](FlxBar& b, flixel::util::FlxColor e, flixel::util::FlxColor f, bool border,
               core::Value borderColor) -> FlxBar* {
                // A border colour that is not a number, null included, falls back to white.
                b.createFilledBar(e, f, border,
                                  borderColor.isNumber() ? core::Convert<flixel::util::FlxColor>::from(borderColor)
                                                         : flixel::util::FlxColor::WHITE);
                return &b;
            })
    .method("updateBar", &FlxBar::updateBar);
