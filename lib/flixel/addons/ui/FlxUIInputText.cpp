/*
 * Implements a one-box text editor on top of a text sprite, with a background and a blinking caret
 * that it draws itself. Gaining focus takes it from the previous box, adds text and key listeners
 * and turns on the window's text input; losing it undoes this. The listeners edit the string at
 * the caret and report through one shared step, which runs the callback and then may send an
 * event. The caret counts code points while the string is stored as UTF-8, so each edit converts
 * between them.
 */
#include "flixel/addons/ui/FlxUIInputText.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/addons/ui/FlxUIState.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/openfl/display/Stage.hpp"
#include "flixel/openfl/events/KeyboardEvent.hpp"
#include "flixel/ui/WidgetLooks.hpp"

#include "platform/KeyCodes.hpp"
#include "platform/window/Window.hpp"

#include "core/Reflect.hpp"

#include <cmath>

namespace flixel::addons::ui {

namespace {

// The one box with focus, shared by all boxes; it is weak, so having focus does not keep a box
// alive.
core::WeakRef<FlxUIInputText> focusedBox;

// Byte offset of code point `index` (the end when past it).
std::size_t byteOf(const std::string& s, int index) {
    // Steps over a lead byte and then its continuation bytes, those of the form 10xxxxxx. In
    // "aéb", which is 4 bytes long, index 2 gives offset 3.
    std::size_t i = 0;
    for (int n = 0; i < s.size() && n < index; ++n) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
    }
    return i;
}

int codePoints(const std::string& s) {
    int n = 0;
    // Counts the bytes that start a character, so "é" with its two bytes counts once.
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

void windowTextInput(bool on) {
    if (FlxG::game) FlxG::game->window().setTextInput(on);
}

} // namespace

FlxUIInputText::FlxUIInputText(double x, double y, double width, const std::string& text, int size,
                               util::FlxColor textColor, util::FlxColor backgroundColor)
    : FlxText(x, y, width > 0 ? width : 150, text, size), backgroundColor_(backgroundColor) {
    set_autoSize(false);
    set_color(textColor);
    // The caret starts after the last character.
    caretIndex_ = codePoints(text);
    refreshLook();
}

FlxUIInputText::~FlxUIInputText() = default;

FlxUIInputText* FlxUIInputText::focused() {
    return focusedBox.alive() ? focusedBox.get() : nullptr;
}

void FlxUIInputText::refreshLook() {
    // Both sides are at least one pixel, so an empty size still gives a valid picture.
    const int w = std::max(1, int(std::lround(width))), h = std::max(1, int(std::lround(height)));
    const std::uint32_t fill = backgroundColor_.argb();
    const std::string key =
        "flixel-ui:input:" + std::to_string(w) + "x" + std::to_string(h) + ":" + std::to_string(fill);
    if (!background_) background_ = core::make<FlxSprite>();
    background_->loadGraphic(flixel::ui::looks::painted(key, w, h, [&](openfl::display::BitmapData& b) {
        flixel::ui::looks::box(b, 0, 0, w, h, fill, 0xFF000000u);
    }));
    if (!caret_) caret_ = core::make<FlxSprite>();
    // The caret takes the text's colour, forced opaque, and is shorter than the box by a gutter at
    // each end.
    caret_->makeGraphic(1, std::max(1, h - 2 * GUTTER), util::FlxColor(get_color().argb() | 0xFF000000u));
}

int FlxUIInputText::length() const {
    return codePoints(get_text());
}

void FlxUIInputText::set_text(const std::string& text) {
    // Setting text from code runs no callback; the caret is pulled back if the new text is
    // shorter.
    FlxText::set_text(text);
    caretIndex_ = std::clamp(caretIndex_, 0, length());
}

void FlxUIInputText::set_caretIndex(int index) {
    caretIndex_ = std::clamp(index, 0, length());
    blink_ = 0;
}

void FlxUIInputText::set_hasFocus(bool on) {
    // Asking for the state it already has does nothing, so listeners are not added twice.
    if (on == hasFocus_) return;
    if (on && isDestroyed()) return;
    core::Ref<FlxUIInputText> keep(this);
    if (on) {
        // The other box lets go first: its release turns window text input off, which would undo
        // the switch-on below if it came later.
        if (FlxUIInputText* other = focused(); other && other != this) other->set_hasFocus(false);
        hasFocus_ = true;
        focusedBox = this;
        if (FlxG::keys) FlxG::keys->takeTypingFocus(this);
        blink_ = 0;
        // The listeners hold the box weakly, so being registered does not keep it alive.
        core::WeakRef<FlxUIInputText> weak(this);
        if (FlxG::game)
            textListener_ = FlxG::game->textInput->add([weak](std::string utf8) {
                if (auto box = weak.lock(); box && !box->isDestroyed()) box->onTextInput(utf8);
            });
        keyListener_ = openfl::display::Stage::current().addEventListener(
            openfl::events::KeyboardEvent::KEY_DOWN, [weak](openfl::events::Event& e) {
                auto* key = dynamic_cast<openfl::events::KeyboardEvent*>(&e);
                if (auto box = weak.lock(); key && box && !box->isDestroyed()) box->onKeyDown(key->keyCode);
            });
        windowTextInput(true);
        return;
    }
    hasFocus_ = false;
    if (FlxG::keys) FlxG::keys->releaseTypingFocus(this);
    // Window input is turned off just when this box is still the one on record.
    if (focusedBox.get() == this) {
        focusedBox.reset();
        windowTextInput(false);
    }
    // An id of -1 means no listener was added.
    if (textListener_ >= 0 && FlxG::game) FlxG::game->textInput->remove(textListener_);
    if (keyListener_ >= 0)
        openfl::display::Stage::current().removeEventListener(openfl::events::KeyboardEvent::KEY_DOWN,
                                                              keyListener_);
    textListener_ = keyListener_ = -1;
    // Runs last, when the focus state and listeners are already cleared, so the handler may move
    // the focus elsewhere.
    if (onFocusLost && !isDestroyed()) {
        auto fn = onFocusLost;
        fn();
    }
}

bool FlxUIInputText::takesTyping() const {
    // A box that is no longer updated, though it still has focus, stops typing. If it last updated
    // at frame 100, it accepts events at 101 and refuses them at 102.
    if (!hasFocus_ || isDestroyed() || !exists || !FlxG::game) return false;
    // Events arrive before the frame that follows the last update.
    return FlxG::game->frameCount() - updatedFrame_ <= 1;
}

void FlxUIInputText::onTextInput(const std::string& utf8) {
    // Text set from a base-class pointer may have left the caret past the end.
    caretIndex_ = std::clamp(caretIndex_, 0, length());
    // One edit per character, as if each had been a keystroke of its own.
    std::size_t i = 0;
    // The test is repeated for each character because the callback run by changed() may take the
    // focus away or destroy the box.
    while (i < utf8.size() && takesTyping()) {
        std::size_t end = i + 1;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            ++end;
        const std::string ch = utf8.substr(i, end - i);
        i = end;
        // Control characters are skipped; keys such as Backspace and Enter are handled in
        // onKeyDown.
        if (static_cast<unsigned char>(ch[0]) < 0x20 || ch[0] == 0x7F) continue;
        // The limit counts characters, not bytes, and 0 or less means none. Once it is reached,
        // the rest of the input is dropped.
        if (maxLength > 0 && length() >= maxLength) break;
        std::string text = get_text();
        text.insert(byteOf(text, caretIndex_), ch);
        // The base setter is called directly, since the caret is moved by hand on the next line.
        FlxText::set_text(text);
        ++caretIndex_;
        changed(INPUT_ACTION);
    }
}

void FlxUIInputText::onKeyDown(int keyCode) {
    if (!takesTyping()) return;
    blink_ = 0;
    caretIndex_ = std::clamp(caretIndex_, 0, length());
    std::string text = get_text();
    switch (keyCode) {
    case platform::Key::BACKSPACE:
        if (caretIndex_ <= 0) return;
        // Removes the whole character before the caret. In "aé" with the caret at 2, the offsets
        // are 1 and 3, so two bytes go.
        text.erase(byteOf(text, caretIndex_ - 1), byteOf(text, caretIndex_) - byteOf(text, caretIndex_ - 1));
        --caretIndex_;
        FlxText::set_text(text);
        changed(BACKSPACE_ACTION);
        return;
    case platform::Key::DELETE:
        if (caretIndex_ >= length()) return;
        // The character after the caret goes, so the caret index stays the same.
        text.erase(byteOf(text, caretIndex_), byteOf(text, caretIndex_ + 1) - byteOf(text, caretIndex_));
        FlxText::set_text(text);
        changed(DELETE_ACTION);
        return;
    case platform::Key::LEFT:
        caretIndex_ = std::max(0, caretIndex_ - 1);
        return;
    case platform::Key::RIGHT:
        caretIndex_ = std::min(length(), caretIndex_ + 1);
        return;
    case platform::Key::HOME:
        caretIndex_ = 0;
        return;
    case platform::Key::END:
        caretIndex_ = length();
        return;
    case platform::Key::ENTER:
        // Enter changes no text and sends no change event; it just reports the current text.
        if (callback) {
            core::Ref<FlxUIInputText> keep(this);
            auto fn = callback;
            fn(text, ENTER_ACTION);
        }
        return;
    default:
        return;
    }
}

void FlxUIInputText::changed(const char* action) {
    core::Ref<FlxUIInputText> keep(this);
    if (callback) {
        auto fn = callback;
        fn(get_text(), action);
        // A callback that destroyed the box ends the report here, before the event.
        if (isDestroyed()) return;
    }
    // The text is read again, so the event carries whatever the callback left in the box.
    if (broadcastToFlxUI) FlxUIState::event(CHANGE_EVENT, this, core::Value(get_text()), params);
}

bool FlxUIInputText::pointerOver() const {
    return exists && visible && !isDestroyed() && flixel::ui::PointerTarget::pointerOver(*this);
}

void FlxUIInputText::update(float elapsed) {
    FlxText::update(elapsed);
    // Recorded each update, since takesTyping() judges by it whether the box is still live.
    if (FlxG::game) updatedFrame_ = FlxG::game->frameCount();
    blink_ += elapsed;
    if (pressedHere()) {
        double px, py;
        pointerIn(*this, px, py);
        set_hasFocus(true);
        set_caretIndex(caretIndexAt(px - x));
    } else if (hasFocus_ && FlxG::mouse->justPressed()) {
        // A press anywhere outside the box gives up the focus.
        set_hasFocus(false);
    }
}

void FlxUIInputText::draw() {
    if (background_) {
        // The size can change after construction, so the background and caret are rebuilt when the
        // rounded size differs.
        if (std::lround(background_->width) != std::lround(width) ||
            std::lround(background_->height) != std::lround(height))
            refreshLook();
        background_->x = x;
        background_->y = y;
        background_->scrollFactor->copyFrom(*scrollFactor);
        background_->set_alpha(get_alpha());
        if (hasOwnCameras()) background_->setCameras(getCameras());
        background_->draw();
    }
    FlxText::draw();
    // On for half a second, off for the other half.
    if (hasFocus_ && caret_ && std::fmod(blink_, 1.0) < 0.5) {
        // The offset comes from the caret's character index, and rounding keeps the thin line on a
        // whole pixel.
        caret_->x = x + std::round(caretOffset(caretIndex_));
        caret_->y = y + GUTTER;
        caret_->scrollFactor->copyFrom(*scrollFactor);
        caret_->set_alpha(get_alpha());
        if (hasOwnCameras()) caret_->setCameras(getCameras());
        caret_->draw();
    }
    drawn();
}

void FlxUIInputText::destroy() {
    if (isDestroyed()) return;
    // Cleared before the focus is dropped, so destroying the box removes its listeners without
    // running the handler.
    onFocusLost = nullptr;
    set_hasFocus(false);
    callback = nullptr;
    FlxText::destroy();
    if (background_) background_->destroy();
    if (caret_) caret_->destroy();
}

} // namespace flixel::addons::ui

using flixel::addons::ui::FlxUIInputText;

REFLECT(FlxUIInputText, "flixel.addons.ui.FlxUIInputText", flixel::text::FlxText)
    .ctorFn([](core::Args a) -> core::Value {
        auto num = [&](std::size_t i, double d) {
            return i < a.size() && a[i].isNumber() ? a[i].asFloat() : d;
        };
        std::string text = a.size() > 3 && a[3].isString() ? a[3].asString() : std::string();
        // Defaults are a width of 150 and a size of 8; the colours are left to the constructor.
        return core::Value(
            core::make<FlxUIInputText>(num(0, 0), num(1, 0), num(2, 150), text, int(num(4, 8))));
    })
    .constant("CHANGE_EVENT", core::Value(std::string(FlxUIInputText::CHANGE_EVENT)))
    .field("name", &FlxUIInputText::name)
    .field("params", &FlxUIInputText::params)
    .field("broadcastToFlxUI", &FlxUIInputText::broadcastToFlxUI)
    .field("maxLength", &FlxUIInputText::maxLength)
    .property(
        "text", [](FlxUIInputText& t) { return t.get_text(); }, &FlxUIInputText::set_text)
    .property("hasFocus", &FlxUIInputText::get_hasFocus, &FlxUIInputText::set_hasFocus)
    .property("caretIndex", &FlxUIInputText::get_caretIndex, &FlxUIInputText::set_caretIndex)
    .property(
        "callback", [](FlxUIInputText&) { return core::Value(); },
        [](FlxUIInputText& t, core::Value fn) {
            // Assigning anything but a function removes the callback.
            if (!fn.isFunction()) {
                t.callback = nullptr;
                return;
            }
            t.callback = [fn](const std::string& text, const std::string& action) {
                fn({core::Value(text), core::Value(action)});
            };
        });
