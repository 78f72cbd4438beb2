#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/KeyCodes.hpp"

namespace flixel::input::gamepad {

// FlxGamepadInputID::A, ::START, ...: the platform's fixed ids (saved in bindings).
// NONE is -1 and ANY -2; ANY is meaningful only for the any-gamepad queries.
namespace FlxGamepadInputID {
using namespace ::platform::PadButton;

// Exact upper-case name to id; NONE for an unknown name.
int fromString(std::string_view name);
// Id to name ("NONE" for -1, "ANY" for -2); nullopt for an id with no name.
std::optional<std::string> toString(int id);
} // namespace FlxGamepadInputID

} // namespace flixel::input::gamepad
