/*
 * Reads and writes clipboard text through the running game's app, or through a string in memory
 * when there is no game. The two stores are separate: text set before a game exists is not copied
 * over later.
 */
#include "flixel/lime/system/Clipboard.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"

#include "platform/App.hpp"

#include "core/Reflect.hpp"

namespace lime::system {

namespace {
// A function-local static is built on first use, so it is ready even during static initialisation.
std::string& withoutGame() {
    static std::string text;
    return text;
}
} // namespace

std::string Clipboard::get_text() {
    if (flixel::FlxG::game) return flixel::FlxG::game->app().clipboard().text();
    return withoutGame();
}

void Clipboard::set_text(const std::string& text) {
    if (flixel::FlxG::game)
        flixel::FlxG::game->app().clipboard().setText(text);
    else
        withoutGame() = text;
}

namespace {
// Clipboard holds only statics; this tag type carries its registration.
struct ClipboardTag : core::Object {};
} // namespace

} // namespace lime::system

REFLECT(lime::system::ClipboardTag, "lime.system.Clipboard")
    .staticProperty(
        "text", [] { return core::Value(lime::system::Clipboard::get_text()); },
        [](const core::Value& v) {
            // Null clears the text.
            lime::system::Clipboard::set_text(v.isNull() ? std::string() : v.toString());
        });
