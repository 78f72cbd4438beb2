/*
 * Draws a two-colour bar as two plain sprites that share one position and are cut by clip
 * rectangles, with the frame image on top. Each frame, update asks the value function for a
 * number, mapToPercent scales it by the bounds, and set_percent passes it to updateBar, which
 * splits the inner width between the parts. Size changes take the longer path through
 * regenerateClips, which gives the parts new rectangles before updateBar narrows them. The
 * reflection table at the end offers the same setters to scripts, so property writes from there
 * lay the bar out too.
 */
#include "objects/Bar.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"

#include "core/Reflect.hpp"

#include <algorithm>
#include <cmath>

namespace objects {

using flixel::FlxSprite;
using flixel::math::FlxRect;

namespace {
// False while no preferences are loaded, so a bar can be built before they exist.
bool smoothing() {
    return backend::ClientPrefs::data && backend::ClientPrefs::data->antialiasing;
}
} // namespace

Bar::Bar(double x, double y, const std::string& image, ValueFunction valueFunction, double boundX,
         double boundY)
    : FlxSpriteGroup(x, y), valueFunction(std::move(valueFunction)) {
    setBounds(boundX, boundY);

    bg = core::make<FlxSprite>();
    if (core::Ref<flixel::graphics::FlxGraphic> graphic = backend::Paths::image(image))
        bg->loadGraphic(graphic);
    bg->antialiasing = smoothing();
    // The 6 pixels are the default barOffset of 3 on both sides: a 600 pixel wide frame leaves 594
    // for the parts. The setter already calls regenerateClips here, which skips the parts because
    // they do not exist yet.
    set_barWidth(static_cast<int>(bg->width - 6));
    set_barHeight(static_cast<int>(bg->height - 6));

    const int w = static_cast<int>(bg->width);
    const int h = static_cast<int>(bg->height);
    leftBar = core::make<FlxSprite>();
    // At least one pixel each way, so a frame without size still gives the parts a graphic.
    leftBar->makeGraphic(std::max(w, 1), std::max(h, 1), FlxColor::WHITE);
    antialiasing = smoothing();
    leftBar->antialiasing = antialiasing;

    rightBar = core::make<FlxSprite>();
    rightBar->makeGraphic(std::max(w, 1), std::max(h, 1), FlxColor::WHITE);
    rightBar->set_color(FlxColor::BLACK);
    rightBar->antialiasing = smoothing();

    // Members draw in the order they are added, so the frame goes last to cover the edges of both
    // parts.
    add(leftBar);
    add(rightBar);
    add(bg);
    // The first layout that has both parts; it creates the clip rectangles updateBar needs.
    regenerateClips();
}

void Bar::update(float elapsed) {
    if (enabled) {
        if (valueFunction) {
            // The bounds are read again every frame, so edits to the record show up without a call
            // to setBounds.
            const core::Value v = valueFunction();
            set_percent(
                mapToPercent(v.toFloat(0), bounds.get("min").toFloat(0), bounds.get("max").toFloat(0)));
        } else {
            // Without a value function the percent goes back to 0 each frame, so one set by hand
            // lasts only while enabled is false.
            set_percent(0);
        }
    }
    FlxSpriteGroup::update(elapsed);
}

double Bar::mapToPercent(double value, double min, double max) {
    // Written as a negation so that NaN bounds fail the test as well as empty or reversed ones.
    if (!(max > min) || std::isnan(value)) return 0;
    const double clamped = std::clamp(value, min, max);
    // A value of 15 in bounds 10 to 20 gives 5 * 100 / 10 = 50. Infinite bounds can still divide
    // infinity by infinity, hence the NaN check that follows.
    const double mapped = (clamped - min) * 100 / (max - min);
    return std::isnan(mapped) ? 0 : mapped;
}

void Bar::setBounds(double min, double max) {
    bounds.set("min", min);
    bounds.set("max", max);
}

void Bar::setColors(std::optional<FlxColor> left, std::optional<FlxColor> right) {
    if (left && leftBar) leftBar->set_color(*left);
    if (right && rightBar) rightBar->set_color(*right);
}

void Bar::updateBar() {
    if (!leftBar || !rightBar) return;
    leftBar->setPosition(bg->x, bg->y);
    rightBar->setPosition(bg->x, bg->y);

    // With barWidth 594 and percent 25 the left part gets 148.5 pixels, or 445.5 when the bar
    // fills from the right. The right part takes the remainder, so the two meet without a gap.
    const double leftSize = leftToRight_ ? barWidth_ * (percent_ / 100) : barWidth_ * (1 - percent_ / 100);
    core::Ref<FlxRect> leftClip = leftBar->get_clipRect();
    core::Ref<FlxRect> rightClip = rightBar->get_clipRect();
    if (!leftClip || !rightClip) return;
    leftClip->set(barOffset->x, barOffset->y, leftSize, barHeight_);
    rightClip->set(barOffset->x + leftSize, barOffset->y, barWidth_ - leftSize, barHeight_);
    // The x where the two parts meet, in the same coordinates as leftBar->x, so anything that
    // follows the bar's value can be placed there.
    barCenter = leftBar->x + leftSize + barOffset->x;

    // The sprites read their clip rectangle only when it is assigned.
    leftBar->set_clipRect(leftClip);
    rightBar->set_clipRect(rightClip);
}

void Bar::regenerateClips() {
    const int w = static_cast<int>(bg ? bg->width : 1);
    const int h = static_cast<int>(bg ? bg->height : 1);
    // Each part gets a rectangle of its own, because updateBar writes different sizes into them.
    for (FlxSprite* part : {leftBar.get(), rightBar.get()}) {
        if (!part) continue;
        part->setGraphicSize(w, h);
        part->updateHitbox();
        part->set_clipRect(core::make<FlxRect>(0, 0, w, h));
    }
    updateBar();
}

double Bar::set_percent(double value) {
    // Compared before storing, so an unchanged value costs no layout. The value is not clamped
    // here; only mapToPercent limits it.
    const bool changed = value != percent_;
    percent_ = value;
    if (changed) updateBar();
    return value;
}

bool Bar::set_leftToRight(bool value) {
    // Unlike set_percent this lays out on every call, even when the value stays the same.
    leftToRight_ = value;
    updateBar();
    return value;
}

int Bar::set_barWidth(int value) {
    barWidth_ = value;
    regenerateClips();
    return value;
}

int Bar::set_barHeight(int value) {
    barHeight_ = value;
    regenerateClips();
    return value;
}

} // namespace objects

using objects::Bar;

namespace {
// A missing or non-numeric argument becomes an absent colour, which setColors skips, so a script
// can recolour one part by passing null for the other.
std::optional<flixel::util::FlxColor> colorArg(core::Args args, std::size_t i) {
    if (i >= args.size() || !args[i].isNumber()) return std::nullopt;
    return core::Convert<flixel::util::FlxColor>::from(args[i]);
}
} // namespace

// The fields are written directly, without a layout: after changing barOffset, a script has to
// call updateBar, or the new offset waits for the next layout.
REFLECT(Bar, "objects.Bar", flixel::group::FlxSpriteGroup)
    .ctorFn([](core::Args args) -> core::Value {
        auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : core::Value(); };
        const core::Value image = arg(2);
        return core::Value(core::make<Bar>(arg(0).toFloat(0), arg(1).toFloat(0),
                                           image.isString() ? image.asString() : std::string("healthBar"),
                                           core::Convert<Bar::ValueFunction>::from(arg(3)), arg(4).toFloat(0),
                                           arg(5).toFloat(1)));
    })
    .field("leftBar", &Bar::leftBar)
    .field("rightBar", &Bar::rightBar)
    .field("bg", &Bar::bg)
    .field("valueFunction", &Bar::valueFunction)
    .property("percent", &Bar::get_percent, &Bar::set_percent)
    .field("bounds", &Bar::bounds)
    .property("leftToRight", &Bar::get_leftToRight, &Bar::set_leftToRight)
    .field("barCenter", &Bar::barCenter)
    .property("barWidth", &Bar::get_barWidth, &Bar::set_barWidth)
    .property("barHeight", &Bar::get_barHeight, &Bar::set_barHeight)
    .field("barOffset", &Bar::barOffset)
    .field("enabled", &Bar::enabled)
    .method("setBounds", &Bar::setBounds)
    .method("setColors",
            [](Bar& bar, core::Args args) { bar.setColors(colorArg(args, 0), colorArg(args, 1)); })
    .method("updateBar", &Bar::updateBar)
    .method("regenerateClips", &Bar::regenerateClips)
    .method("set_percent", &Bar::set_percent)
    .method("set_leftToRight", &Bar::set_leftToRight)
    .method("set_barWidth", &Bar::set_barWidth)
    .method("set_barHeight", &Bar::set_barHeight);
