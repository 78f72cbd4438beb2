#pragma once

#include <optional>
#include <string_view>

namespace quarvlua {

class MarvikLua;

// Input queries, script saves, file access, string helpers and random numbers for scripts. The
// input queries are plain functions so the HScript preset answers with the same code.
class ExtraFunctions {
  public:
    static void implement(MarvikLua& funk);

    // A keyboard key by its exact upper-case name ("SPACE", "ANY", "NONE"); nullopt for a name
    // that is no key.
    static std::optional<bool> keyboardJustPressed(std::string_view name);
    static std::optional<bool> keyboardPressed(std::string_view name);
    static std::optional<bool> keyboardReleased(std::string_view name);
    // Any connected pad; the input name is matched in any case.
    static bool anyGamepadJustPressed(std::string_view name);
    static bool anyGamepadPressed(std::string_view name);
    static bool anyGamepadReleased(std::string_view name);
    // The stick axes of the pad in that slot; 0 without a pad.
    static double gamepadAnalogX(int id, bool leftStick = true);
    static double gamepadAnalogY(int id, bool leftStick = true);
    // One pad's button by its exact upper-case name; false without a pad.
    static bool gamepadJustPressed(int id, std::string_view name);
    static bool gamepadPressed(int id, std::string_view name);
    static bool gamepadReleased(int id, std::string_view name);
    // A named control through the player's bindings ("accept", "ui_left"; "left" is "note_left").
    static bool keyJustPressed(std::string_view name);
    static bool keyPressed(std::string_view name);
    static bool keyReleased(std::string_view name);
};

} // namespace quarvlua
