/*
 * Draws a check box from a painted box, a painted tick and a text label, and turns a full click
 * into a toggle. The update remembers a press that began here and acts when the button is released
 * over the box or label. It then flips the state, runs the callback and sends the event, in that
 * order. The tick's visibility is derived from the checked state and is set again before each
 * draw.
 */
#include "flixel/addons/ui/FlxUICheckBox.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/addons/ui/FlxUIState.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/ui/WidgetLooks.hpp"

#include "core/Reflect.hpp"

namespace flixel::addons::ui {

namespace looks = flixel::ui::looks;

namespace {

core::Ref<graphics::FlxGraphic> boxLook() {
    const int s = FlxUICheckBox::BOX_SIZE;
    return looks::painted("flixel-ui:checkbox", s, s, [s](openfl::display::BitmapData& b) {
        looks::box(b, 0, 0, s, s, 0xFFFFFFFFu, 0xFF000000u);
        // A grey line along the inner top and left edges makes the box look sunken.
        b.fillRect(1, 1, s - 2, 1, 0xFF9A9A9Au);
        b.fillRect(1, 1, 1, s - 2, 0xFF9A9A9Au);
    });
}

// A tick: a short stroke down to the right, then a long one up to the right.
core::Ref<graphics::FlxGraphic> markLook() {
    const int s = FlxUICheckBox::BOX_SIZE;
    return looks::painted("flixel-ui:checkmark", s, s, [s](openfl::display::BitmapData& b) {
        const std::uint32_t ink = 0xFF1A8F1Au;
        // With a size of 16, this stroke steps from (3,7) to (6,10) and the next from (6,10) to
        // (13,3), so they join at the bottom of the tick.
        for (int i = 0; i < 4; ++i)
            b.fillRect(3 + i, 7 + i, 2, 2, ink);
        for (int i = 0; i < s / 2; ++i)
            b.fillRect(6 + i, 10 - i, 2, 2, ink);
    });
}

} // namespace

FlxUICheckBox::FlxUICheckBox(double x, double y, const std::string& label, double labelWidth,
                             std::function<void()> cb)
    : FlxSpriteGroup(x, y), callback(std::move(cb)) {
    box = core::make<FlxSprite>(0, 0, boxLook());
    mark = core::make<FlxSprite>(0, 0, markLook());
    mark->visible = false;
    button_ = core::make<text::FlxText>(BOX_SIZE + 4, 0, labelWidth > 0 ? labelWidth : 100, label, 8);
    button_->set_color(util::FlxColor(0xFF000000u));
    // Centres the label on the box; floor keeps it on a whole pixel, also when the text is taller
    // than the box and the offset is negative.
    button_->y = std::floor((BOX_SIZE - button_->height) / 2);
    add(box);
    add(mark);
    add(button_);
}

FlxUICheckBox::~FlxUICheckBox() = default;

void FlxUICheckBox::set_checked(bool on) {
    checked_ = on;
    if (mark) mark->visible = on;
}

bool FlxUICheckBox::pointerOver() const {
    if (!exists || !visible || isDestroyed()) return false;
    return flixel::ui::PointerTarget::pointerOver(*box) ||
           (button_ && flixel::ui::PointerTarget::pointerOver(*button_));
}

void FlxUICheckBox::update(float elapsed) {
    FlxSpriteGroup::update(elapsed);
    // The press is latched, so a drag that starts elsewhere and ends here does not toggle the box.
    if (pressedHere()) pressedOnMe_ = true;
    if (!pressedOnMe_ || FlxG::mouse->pressed()) return;
    pressedOnMe_ = false;
    // The latch is already cleared here, so letting go outside cancels the click.
    if (!FlxG::mouse->justReleased() || !pointerOver()) return;
    // The callback may drop the last outside reference; this one keeps the object alive until the
    // event is sent.
    core::Ref<FlxUICheckBox> keep(this);
    set_checked(!checked_);
    const bool now = checked_;
    if (callback) {
        // A copy is called, so the callback can replace or clear the member while it runs.
        auto fn = callback;
        fn();
    }
    // Whatever the callback did to the box, the click it reports stays the same.
    FlxUIState::event(CLICK_EVENT, this, core::Value(now), params);
}

void FlxUICheckBox::draw() {
    // Showing the group shows every member; the mark follows the state only.
    if (mark) mark->visible = checked_;
    FlxSpriteGroup::draw();
    drawn();
}

void FlxUICheckBox::destroy() {
    if (isDestroyed()) return;
    callback = nullptr;
    FlxSpriteGroup::destroy();
}

} // namespace flixel::addons::ui

using flixel::addons::ui::FlxUICheckBox;

REFLECT(FlxUICheckBox, "flixel.addons.ui.FlxUICheckBox", flixel::group::FlxSpriteGroup)
    .ctorFn([](core::Args a) -> core::Value {
        // Numbers that are missing or of another type take the given default. Argument 4 is the
        // label, 5 its width, 6 the params and 7 the callback; arguments 2 and 3 are not read.
        auto num = [&](std::size_t i, double d) {
            return i < a.size() && a[i].isNumber() ? a[i].asFloat() : d;
        };
        std::string label = a.size() > 4 && a[4].isString() ? a[4].asString() : std::string();
        auto box = core::make<FlxUICheckBox>(num(0, 0), num(1, 0), label, num(5, 100));
        if (a.size() > 6) box->params = a[6];
        if (a.size() > 7 && a[7].isFunction()) box->callback = [f = a[7]] { f.call({}); };
        return core::Value(box);
    })
    .constant("CLICK_EVENT", core::Value(std::string(FlxUICheckBox::CLICK_EVENT)))
    .field("name", &FlxUICheckBox::name)
    .field("params", &FlxUICheckBox::params)
    .field("box", &FlxUICheckBox::box)
    .field("mark", &FlxUICheckBox::mark)
    .property("checked", &FlxUICheckBox::get_checked, &FlxUICheckBox::set_checked)
    .property(
        "callback", [](FlxUICheckBox&) { return core::Value(); },
        [](FlxUICheckBox& b, core::Value fn) {
            b.callback = fn.isFunction() ? std::function<void()>([fn] { fn.call({}); }) : nullptr;
        })
    .method("getLabel", &FlxUICheckBox::getLabel);
