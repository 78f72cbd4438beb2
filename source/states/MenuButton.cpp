/*
 * A clickable button made of a rounded background with either a pair of texts or an icon on it.
 * The constructor builds the parts, and setButtonVisibility is the one place that paints the
 * focused or unfocused look. Each update turns pointer movement into focus through set_onFocus and
 * runs onClick on a press while focused. Disabling dims the button and stops both. The reflection
 * block at the end lets scripts build buttons and swap their callbacks.
 */
#include "states/MenuButton.hpp"

#include "backend/Controls.hpp"
#include "objects/Alphabet.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/util/FlxColor.hpp"
#include "flixel/util/FlxSpriteUtil.hpp"

#include "core/Reflect.hpp"

namespace states {

using flixel::FlxG;
using flixel::FlxSprite;
using flixel::util::FlxColor;

namespace {

// Without a controls instance the mouse is assumed, so hovering still works.
bool controllerMode() {
    return backend::Controls::instance && backend::Controls::instance->controllerMode;
}

bool pointerOver(const MenuButton& button) {
    return FlxG::mouse && FlxG::mouse->overlaps(&button);
}

} // namespace

// Text wins over image: when both are given, no icon is made. With neither, the button is a bare
// background.
MenuButton::MenuButton(double x, double y, int width, int height, std::optional<std::string> text,
                       core::Ref<flixel::graphics::FlxGraphic> image, std::function<void()> onClick,
                       int animWidth, int animHeight)
    : FlxSpriteGroup(x, y) {
    bg = core::make<FlxSprite>();
    // The last argument asks for a bitmap of its own. A shared one would let buttons of equal size
    // draw into each other's background.
    bg->makeGraphic(width, height, FlxColor::TRANSPARENT, true);
    // Drawn in white because the tint multiplies the pixels: white can be turned black and back,
    // while black pixels would stay black.
    flixel::util::FlxSpriteUtil::drawRoundRectComplex(*bg, 0, 0, width, height, 15, 15, 15, 15,
                                                      FlxColor::WHITE);
    bg->set_color(FlxColor::BLACK);
    add(bg);

    if (text) {
        textOn = core::make<objects::Alphabet>(0, 0, *text, false);
        textOn->setScale(0.6);
        textOn->set_alpha(0.6);
        textOn->set_visible(false);
        centerOnBg(*textOn);
        // The focused text sits 30 pixels above the centred unfocused one, so the label seems to
        // jump up on focus.
        textOn->set_y(textOn->y - 30);
        add(textOn);

        textOff = core::make<objects::Alphabet>(0, 0, *text, true);
        textOff->setScale(0.52);
        textOff->set_alpha(0.6);
        centerOnBg(*textOff);
        add(textOff);
    } else if (image) {
        icon = core::make<FlxSprite>();
        if (animWidth > 0 || animHeight > 0)
            icon->loadGraphic(image, true, animWidth, animHeight);
        else
            icon->loadGraphic(image);
        centerOnBg(*icon);
        add(icon);
    }

    // The parameter hides the member of the same name, hence this->.
    this->onClick = std::move(onClick);
    setButtonVisibility(false);
}

MenuButton::~MenuButton() = default;

// Gives a position relative to the button's corner, which suits a sprite not yet added, since
// adding it to the group shifts it by the group's position. A sprite 80 wide on a background 200
// wide lands at x 60.
void MenuButton::centerOnBg(FlxSprite& sprite) {
    sprite.setPosition(bg->width / 2 - sprite.width / 2, bg->height / 2 - sprite.height / 2);
}

void MenuButton::setButtonVisibility(bool focused) {
    lookFocused_ = focused;
    set_alpha(1);
    bg->set_color(focused ? FlxColor::WHITE : FlxColor::BLACK);
    bg->set_alpha(focused ? 0.8 : 0.6);
    const double a = focused ? 1 : 0.6;
    if (textOn && textOff) {
        textOn->set_alpha(a);
        textOff->set_alpha(a);
        textOn->set_visible(focused);
        textOff->set_visible(!focused);
    } else if (icon) {
        icon->set_alpha(a);
        icon->set_color(focused ? FlxColor::BLACK : FlxColor::WHITE);
    }
    if (!enabled_) set_alpha(0.4);
    if (focusChangeCallback) focusChangeCallback(focused);
}

// Showing the group shows all its children, which would draw both texts on top of each other. The
// last painted look decides which one is hidden again.
void MenuButton::set_visible(bool value) {
    FlxSpriteGroup::set_visible(value);
    if (!value || !textOn || !textOff) return;
    textOn->set_visible(lookFocused_);
    textOff->set_visible(!lookFocused_);
}

bool MenuButton::set_enabled(bool value) {
    enabled_ = value;
    setButtonVisibility(false);
    set_alpha(value ? 1 : 0.4);
    // An enabled button may already lie under a resting pointer, which sends no movement. This
    // asks the next update to check once.
    _needACheck = value;
    return value;
}

bool MenuButton::set_onFocus(bool value) {
    const bool changed = onFocus_ != value;
    onFocus_ = value;
    // Repaints only on a real change, so calling this every frame is cheap and does not repeat the
    // callback. A disabled button records the value but keeps its dimmed look.
    if (changed && enabled_) setButtonVisibility(value);
    return value;
}

void MenuButton::update(float elapsed) {
    FlxSpriteGroup::update(elapsed);
    if (!enabled_) {
        set_onFocus(false);
        return;
    }
    // Hover is judged only when the pointer has moved, so focus given by code survives while the
    // mouse rests.
    if (!ignoreCheck && !controllerMode() && FlxG::mouse && FlxG::mouse->justMoved() &&
        FlxG::mouse->visible())
        set_onFocus(pointerOver(*this));
    // Tests focus, not position, so a press anywhere runs the action while the button is focused.
    if (onFocus_ && onClick && FlxG::mouse && FlxG::mouse->justPressed()) onClick();
    if (_needACheck) {
        _needACheck = false;
        // Refreshes the look alone; onFocus_ is left as it is.
        if (!controllerMode()) setButtonVisibility(pointerOver(*this));
    }
}

} // namespace states

namespace {

core::Value actionValue(const std::function<void()>& fn) {
    // An empty function becomes an empty value, which lets scripts tell that no action is set.
    if (!fn) return {};
    return core::Value::function([fn](core::Args) -> core::Value {
        fn();
        return {};
    });
}

} // namespace

REFLECT(states::MenuButton, "states.MenuButton", flixel::group::FlxSpriteGroup)
    .ctorFn([](core::Args args) -> core::Value {
        // The first four arguments, position and size, are required and up to five more may
        // follow. Other counts build nothing and return an empty value.
        if (args.size() < 4 || args.size() > 9) return {};
        auto at = [&](std::size_t i) -> const core::Value& { return core::detail::argAt(args, i); };
        std::optional<std::string> text;
        if (at(4).isString()) text = at(4).asString();
        core::Ref<flixel::graphics::FlxGraphic> image;
        // An instance of another class makes the cast yield null, and the button is then built
        // without an icon.
        if (at(5).isInstance())
            image = core::Ref<flixel::graphics::FlxGraphic>(
                dynamic_cast<flixel::graphics::FlxGraphic*>(at(5).asInstance()));
        std::function<void()> onClick;
        if (at(6).isFunction()) onClick = [fn = at(6)] { fn.call({}); };
        return core::Value(core::make<states::MenuButton>(at(0).toFloat(), at(1).toFloat(), at(2).toInt(),
                                                          at(3).toInt(), text, image, onClick, at(7).toInt(),
                                                          at(8).toInt()));
    })
    .field("bg", &states::MenuButton::bg)
    .field("textOn", &states::MenuButton::textOn)
    .field("textOff", &states::MenuButton::textOff)
    .field("icon", &states::MenuButton::icon)
    .property(
        "onClick", [](states::MenuButton& b) { return actionValue(b.onClick); },
        [](states::MenuButton& b, core::Value fn) {
            // Cleared first, so assigning anything that is not a function removes the action.
            b.onClick = nullptr;
            if (fn.isFunction()) b.onClick = [fn] { fn.call({}); };
        })
    .property(
        "focusChangeCallback",
        [](states::MenuButton& b) -> core::Value {
            if (!b.focusChangeCallback) return {};
            auto cb = b.focusChangeCallback;
            return core::Value::function([cb](core::Args args) -> core::Value {
                // A call without arguments counts as losing focus.
                cb(!args.empty() && args[0].truthy());
                return {};
            });
        },
        [](states::MenuButton& b, core::Value fn) {
            b.focusChangeCallback = nullptr;
            if (fn.isFunction())
                b.focusChangeCallback = [fn](bool focused) {
                    // Args is built from the address of this local, which therefore has to live
                    // until the call returns.
                    const core::Value arg(focused);
                    fn.call(core::Args(&arg, 1));
                };
        })
    .property("enabled", &states::MenuButton::get_enabled, &states::MenuButton::set_enabled)
    .property("onFocus", &states::MenuButton::get_onFocus, &states::MenuButton::set_onFocus)
    .field("ignoreCheck", &states::MenuButton::ignoreCheck)
    .field("_needACheck", &states::MenuButton::_needACheck)
    .method("centerOnBg",
            [](states::MenuButton& b, core::Ref<flixel::FlxSprite> s) {
                // A null sprite from a script is ignored, since centerOnBg takes a reference.
                if (s) b.centerOnBg(*s);
            })
    .method("setButtonVisibility", &states::MenuButton::setButtonVisibility)
    .method("set_enabled", &states::MenuButton::set_enabled)
    .method("set_onFocus", &states::MenuButton::set_onFocus);
