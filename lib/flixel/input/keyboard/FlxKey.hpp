#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/KeyCodes.hpp"

namespace flixel::input::keyboard {

// FlxKey::ENTER, FlxKey::A, ...: the platform's one code table, never renumbered here
// (bindings are saved as these numbers).
namespace FlxKey {
using namespace ::platform::Key;

// Exact upper-case name to code; NONE for an unknown name ("enter" is unknown).
int fromString(std::string_view name);
// Code to name; nullopt for a code with no name (the game shows those as "---").
std::optional<std::string> toString(int code);
} // namespace FlxKey

} // namespace flixel::input::keyboard
