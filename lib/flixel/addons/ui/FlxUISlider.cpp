/*
 * Ties a handle on a track to a number that lives elsewhere and is reached through get_ and set_.
 * In each update a press or drag is turned into a number and written with set_, then followValue
 * reads the number back and places the handle from it. The pointer therefore never moves the
 * handle directly: if the setter alters or refuses the number, the handle shows what was really
 * kept. Both constructors end in build, the by-name one after wrapping the object's field in a
 * getter and a setter.
 */
#include "flixel/addons/ui/FlxUISlider.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"

#include "core/Reflect.hpp"
#include "core/Std.hpp"

#include <cmath>

namespace flixel::addons::ui {

namespace {

constexpr double kHandleWidth = 8;

// With two decimals 3.14159 becomes 314.159, then 314, then 3.14. Decimals are held to 0..10 here
// since the field can be set to any int; if the scaling overflows, v comes back unrounded.
double roundTo(double v, int decimals) {
    const double scale = std::pow(10.0, std::clamp(decimals, 0, 10));
    const double r = std::round(v * scale) / scale;
    return std::isfinite(r) ? r : v;
}

util::FlxColor labelColor() {
    return util::FlxColor(0xFF000000u);
}

} // namespace

FlxUISlider::FlxUISlider(Getter get, Setter set, double x, double y, double min, double max, double width,
                         double height, double thickness, util::FlxColor trackColor,
                         util::FlxColor handleColor)
    : FlxSpriteGroup(x, y), get_(std::move(get)), set_(std::move(set)), min_(std::min(min, max)),
      max_(std::max(min, max)) {
    build("", width, height, thickness, trackColor, handleColor);
}

FlxUISlider::FlxUISlider(const core::Value& object, const std::string& field, double x, double y, double min,
                         double max, double width, double height, double thickness, util::FlxColor trackColor,
                         util::FlxColor handleColor)
    : FlxSpriteGroup(x, y), min_(std::min(min, max)), max_(std::max(min, max)) {
    // Object and field name are captured by copy, so the constructor's arguments need not outlive
    // the call. The property is looked up by name at every read, at least once a frame.
    get_ = [object, field] { return core::Reflect::getProperty(object, field).toFloat(); };
    set_ = [object, field](double v) { core::Reflect::setProperty(object, field, core::Value(v)); };
    build(field, width, height, thickness, trackColor, handleColor);
}

FlxUISlider::~FlxUISlider() = default;

// Children are placed relative to the slider's corner and shifted to its position by add. get_
// must be ready before this runs, because the last step already reads the number.
void FlxUISlider::build(const std::string& label, double width, double height, double thickness,
                        util::FlxColor trackColor, util::FlxColor handleColor) {
    trackWidth_ = std::max(1.0, std::round(width));
    const int h = std::max(1, int(std::lround(height)));
    // The track is at least 1 px thick and never thicker than the body is high. With height 15 and
    // thickness 3 it starts floor(12 / 2) = 6 px down.
    const int t = std::clamp(int(std::lround(thickness)), 1, h);
    body = core::make<FlxSprite>();
    // A transparent area over the full height takes the presses, so the user need not hit the thin
    // track itself.
    body->makeGraphic(int(trackWidth_), h, util::FlxColor(0x00000000u));
    auto track = core::make<FlxSprite>(0, std::floor((h - t) / 2.0));
    track->makeGraphic(int(trackWidth_), t, trackColor);
    handle = core::make<FlxSprite>(-kHandleWidth / 2, 0);
    handle->makeGraphic(int(kHandleWidth), h, handleColor);
    nameLabel = core::make<text::FlxText>(0, -14, trackWidth_, label, 8);
    nameLabel->set_alignment(text::FlxTextAlign::CENTER);
    minLabel = core::make<text::FlxText>(0, h + 2, 0, core::Std::string(core::Value(min_)), 8);
    maxLabel = core::make<text::FlxText>(0, h + 2, 0, core::Std::string(core::Value(max_)), 8);
    // The label is as wide as its text, so its left edge is worked out from that width to end
    // flush with the track.
    maxLabel->x = trackWidth_ - maxLabel->width;
    valueLabel = core::make<text::FlxText>(0, h + 2, trackWidth_, "", 8);
    valueLabel->set_alignment(text::FlxTextAlign::CENTER);
    for (auto* text : {nameLabel.get(), minLabel.get(), maxLabel.get(), valueLabel.get()})
        text->set_color(labelColor());
    add(body);
    add(track);
    add(handle);
    add(nameLabel);
    add(minLabel);
    add(maxLabel);
    add(valueLabel);
    // NaN differs from every number, so the first followValue is sure to fill in the value label.
    shownValue_ = std::nan("");
    followValue();
}

// Without a getter, as after destroy, the lower bound stands in for the number.
double FlxUISlider::get_value() const {
    return get_ ? get_() : min_;
}

// Only the body counts, not the labels or the part of the handle that sticks out past an end.
bool FlxUISlider::pointerOver() const {
    return exists && visible && !isDestroyed() && body && flixel::ui::PointerTarget::pointerOver(*body);
}

// For 2.5 in 0..10 on a 100 px track, relative_ is 0.25 and the handle's left edge is at body->x +
// 25 - 4, which centres it on the value. A number outside the range pins the handle to an end
// while the label still shows that number. Equal bounds would divide by zero, so they give 0, as
// does NaN.
void FlxUISlider::followValue() {
    const double v = get_value();
    relative_ = max_ > min_ ? std::clamp((v - min_) / (max_ - min_), 0.0, 1.0) : 0.0;
    if (!std::isfinite(relative_)) relative_ = 0;
    handle->x = body->x + relative_ * trackWidth_ - handle->width / 2;
    // The text is rebuilt only when the number changes; a new `decimals` alone shows at the next
    // change.
    if (v != shownValue_) {
        shownValue_ = v;
        valueLabel->set_text(core::Std::string(core::Value(roundTo(v, decimals))));
    }
}

void FlxUISlider::update(float elapsed) {
    FlxSpriteGroup::update(elapsed);
    // A drag starts only with a press on the slider but lasts until the button is released, even
    // when the pointer leaves the body.
    if (pressedHere()) dragging_ = true;
    if (dragging_ && !FlxG::mouse->pressed()) dragging_ = false;
    if (dragging_) {
        double px, py;
        pointerIn(*body, px, py);
        // With the body at 20, a width of 100 and the pointer at 53, rel is 0.33, which gives 3.3
        // in the range 0..10. Positions past the ends are clamped, so dragging beyond them holds
        // the bound.
        const double rel = std::clamp((px - body->x) / trackWidth_, 0.0, 1.0);
        // The ends give the bounds exactly, whatever the rounding in between.
        double v = rel <= 0   ? min_
                   : rel >= 1 ? max_
                              : std::clamp(roundTo(min_ + rel * (max_ - min_), decimals), min_, max_);
        // Compared with the live number, so holding the pointer still does not call the setter and
        // callback again once the number is in place.
        if (v != get_value() && set_) {
            // The setter or the callback may destroy the slider or drop the last reference to it;
            // this keeps the memory valid until update returns.
            core::Ref<FlxUISlider> keep(this);
            set_(v);
            if (callback) {
                // Runs a copy, since the callback may replace or clear `callback`, also through
                // destroy, and would otherwise delete the function while it runs.
                auto fn = callback;
                fn(v);
            }
            // followValue uses the body and the handle, which must not be touched after destroy.
            if (isDestroyed()) return;
        }
    }
    followValue();
}

void FlxUISlider::draw() {
    FlxSpriteGroup::draw();
    drawn();
}

void FlxUISlider::destroy() {
    if (isDestroyed()) return;
    // Dropping the functions also releases what they captured, such as the bound object.
    callback = nullptr;
    get_ = nullptr;
    set_ = nullptr;
    FlxSpriteGroup::destroy();
}

} // namespace flixel::addons::ui

using flixel::addons::ui::FlxUISlider;

REFLECT(FlxUISlider, "flixel.addons.ui.FlxUISlider", flixel::group::FlxSpriteGroup)
    .ctorFn([](core::Args a) -> core::Value {
        auto num = [&](std::size_t i, double d) {
            return i < a.size() && a[i].isNumber() ? a[i].asFloat() : d;
        };
        // Colours may arrive as signed 32-bit numbers; the cast keeps the bits, so -1 becomes
        // 0xFFFFFFFF.
        auto colour = [&](std::size_t i, std::uint32_t d) {
            return flixel::util::FlxColor(i < a.size() && a[i].isNumber() ? std::uint32_t(a[i].toInt()) : d);
        };
        core::Value object = a.size() > 0 ? a[0] : core::Value();
        std::string field = a.size() > 1 && a[1].isString() ? a[1].asString() : std::string();
        return core::Value(core::make<FlxUISlider>(object, field, num(2, 0), num(3, 0), num(4, 0), num(5, 10),
                                                   num(6, 100), num(7, 15), num(8, 3), colour(9, 0xFF000000u),
                                                   colour(10, 0xFF828282u)));
    })
    .field("name", &FlxUISlider::name)
    .field("decimals", &FlxUISlider::decimals)
    .field("body", &FlxUISlider::body, core::ReadOnly)
    .field("handle", &FlxUISlider::handle, core::ReadOnly)
    .field("nameLabel", &FlxUISlider::nameLabel, core::ReadOnly)
    .field("minLabel", &FlxUISlider::minLabel, core::ReadOnly)
    .field("maxLabel", &FlxUISlider::maxLabel, core::ReadOnly)
    .field("valueLabel", &FlxUISlider::valueLabel, core::ReadOnly)
    .property("minValue", &FlxUISlider::get_minValue)
    .property("maxValue", &FlxUISlider::get_maxValue)
    .property("value", &FlxUISlider::get_value)
    .property("relativePos", &FlxUISlider::relativePos)
    .property(
        "callback", [](FlxUISlider&) { return core::Value(); },
        [](FlxUISlider& s, core::Value fn) {
            // Anything but a function clears the callback. Reading the property gives an empty
            // value, not the function.
            s.callback = fn.isFunction()
                             ? std::function<void(double)>([fn](double v) { fn({core::Value(v)}); })
                             : nullptr;
        });
