/*
 * Runs a push button with three looks and a text label. Each update finds whether the pointer is
 * over the button, asks PointerTarget whether a new press belongs to it, and turns a later release
 * over it into a click; the outcome is kept in status, which picks both the picture frame and the
 * label offset. Drawing places the label and then reports the button as drawn, which it needs in
 * order to win a press in a later update. The end registers the class with reflection.
 */
#include "flixel/ui/FlxButton.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/ui/WidgetLooks.hpp"

#include "core/Reflect.hpp"

#include <cmath>

namespace flixel::ui {

namespace {

constexpr int kWidth = 80;
constexpr int kHeight = 20;

// Paints the looks side by side in one 240 by 20 picture. Their order must match NORMAL, HIGHLIGHT
// and PRESSED, because status is used as the frame index. The pressed face has its dark edge at
// the top left and its light edge at the bottom right, so it looks sunken.
core::Ref<graphics::FlxGraphic> buttonLook() {
    return looks::painted("flixel-ui:button", kWidth * 3, kHeight, [](openfl::display::BitmapData& b) {
        looks::bevel(b, 0, 0, kWidth, kHeight, 0xFFD8D8D8u, 0xFFFFFFFFu, 0xFF808080u);
        looks::bevel(b, kWidth, 0, kWidth, kHeight, 0xFFF0F0F0u, 0xFFFFFFFFu, 0xFF909090u);
        looks::bevel(b, kWidth * 2, 0, kWidth, kHeight, 0xFFB0B0B0u, 0xFF808080u, 0xFFE0E0E0u);
    });
}

} // namespace

FlxButton::FlxButton(double x, double y, const std::string& text, std::function<void()> onClick)
    : FlxSprite(x, y), onUp(std::move(onClick)) {
    loadGraphic(buttonLook(), true, kWidth, kHeight);
    label = core::make<text::FlxText>(x, y, kWidth, text, 8);
    label->set_alignment(text::FlxTextAlign::CENTER);
    label->set_color(util::FlxColor(0xFF333333u));
    // One offset for each status value; the pressed look moves the label down a pixel.
    labelOffsets = {core::make<math::FlxPoint>(0, 0), core::make<math::FlxPoint>(0, 0),
                    core::make<math::FlxPoint>(0, 1)};
}

FlxButton::~FlxButton() = default;

void FlxButton::set_text(const std::string& text) {
    if (label) label->set_text(text);
}

bool FlxButton::pointerOver() const {
    return exists && visible && PointerTarget::pointerOver(*this);
}

void FlxButton::update(float elapsed) {
    FlxSprite::update(elapsed);
    // Taken once, so that the click test and the look below agree within one update.
    over_ = pointerOver();
    if (pressedHere()) pressedOnMe_ = true;
    // A press is remembered until the mouse button is up, wherever the pointer goes meanwhile.
    // Released elsewhere, it ends without a click.
    if (pressedOnMe_ && !FlxG::mouse->pressed()) {
        pressedOnMe_ = false;
        if (over_ && FlxG::mouse->justReleased()) {
            status = HIGHLIGHT;
            // The callback may have destroyed the button, so nothing of it is touched after a
            // false result.
            if (!clicked()) return;
        }
    }
    // While a press is held, dragging off shows the normal look and dragging back shows the
    // pressed one again.
    if (pressedOnMe_)
        status = over_ ? PRESSED : NORMAL;
    else
        status = over_ ? HIGHLIGHT : NORMAL;
    if (animation() && animation()->get_frameIndex() != status) animation()->set_frameIndex(status);
}

bool FlxButton::clicked() {
    if (!onUp) return true;
    // The callback may drop the last outside reference to the button or replace onUp. The extra
    // reference keeps the object alive for the isDestroyed check, and the copy keeps the running
    // function from being destroyed under itself.
    core::Ref<FlxButton> keep(this);
    auto fn = onUp;
    fn();
    return !isDestroyed();
}

void FlxButton::placeLabel() {
    if (!label) return;
    const double w = std::round(width);
    if (label->get_fieldWidth() != w) label->set_fieldWidth(w);
    // The clamp is needed because status is a public field that reflection exposes too; another
    // number would index outside the array.
    const auto& off = labelOffsets[std::clamp(status, 0, 2)];
    label->x = x + off->x;
    // Centres the label vertically on a whole-pixel offset: a 13-pixel label in a 20-pixel button
    // starts 3 pixels down, 4 when pressed.
    label->y = y + std::floor((height - label->height) / 2) + off->y;
    label->scrollFactor->copyFrom(*scrollFactor);
    if (hasOwnCameras()) label->setCameras(getCameras());
    label->set_alpha(get_alpha());
}

void FlxButton::draw() {
    FlxSprite::draw();
    if (label && label->visible) {
        placeLabel();
        label->draw();
    }
    drawn();
}

void FlxButton::destroy() {
    if (isDestroyed()) return;
    FlxSprite::destroy();
    if (label) label->destroy();
    onUp = nullptr;
}

} // namespace flixel::ui

using flixel::ui::FlxButton;

REFLECT(FlxButton, "flixel.ui.FlxButton", flixel::FlxSprite)
    .ctorFn([](core::Args a) -> core::Value {
        auto num = [&](std::size_t i) { return i < a.size() && a[i].isNumber() ? a[i].asFloat() : 0.0; };
        std::string text = a.size() > 2 && a[2].isString() ? a[2].asString() : std::string();
        std::function<void()> fn;
        if (a.size() > 3 && a[3].isFunction()) fn = [f = a[3]] { f.call({}); };
        return core::Value(core::make<FlxButton>(num(0), num(1), text, fn));
    })
    .constant("NORMAL", core::Value(FlxButton::NORMAL))
    .constant("HIGHLIGHT", core::Value(FlxButton::HIGHLIGHT))
    .constant("PRESSED", core::Value(FlxButton::PRESSED))
    .field("label", &FlxButton::label)
    .field("status", &FlxButton::status)
    .property("text", &FlxButton::get_text, &FlxButton::set_text)
    .property("labelOffsets",
              [](FlxButton& b) {
                  // Builds a new list on each read that refers to the button's own points: editing
                  // a point moves the label, while changing the list does not.
                  std::vector<core::Ref<flixel::math::FlxPoint>> list(b.labelOffsets.begin(),
                                                                      b.labelOffsets.end());
                  return list;
              })
    .property(
        "onClick", [](FlxButton&) { return core::Value(); },
        [](FlxButton& b, core::Value fn) {
            b.onUp = fn.isFunction() ? std::function<void()>([fn] { fn.call({}); }) : nullptr;
        });
