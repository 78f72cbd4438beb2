#pragma once

#include "core/Object.hpp"

#include <string>

namespace flixel {
class FlxSprite;
class FlxState;
} // namespace flixel
namespace objects {
class Alphabet;
}

namespace options {

// The cover and the two lines shown while a page waits for the next key: a white sheet fading
// to 0.6 over the page, "Rebinding <name>" and the hold hints. Shared by the controls page and
// the key-binding rows of the list pages.
struct BindingOverlay {
    static void open(flixel::FlxState& page, const std::string& name, core::Ref<flixel::FlxSprite>& cover,
                     core::Ref<objects::Alphabet>& title, core::Ref<objects::Alphabet>& hint);
    // On a PS4 pad the names "[" and "]" are its square and triangle buttons: their letter is
    // drawn from "alphabet_playstation", nudged 4 px left and 5 px down. Other texts and pads
    // keep the normal letters.
    static void playstationGlyph(objects::Alphabet& text);
    // Destroys and removes the three (the page's member list closes up).
    static void close(flixel::FlxState& page, const core::Ref<flixel::FlxSprite>& cover,
                      const core::Ref<objects::Alphabet>& title, const core::Ref<objects::Alphabet>& hint);
};

} // namespace options
