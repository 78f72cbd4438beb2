#pragma once

#include <string>

namespace backend {

// Short display names of bound keys and gamepad buttons, as the controls page shows them.
class InputFormatter {
  public:
    static std::string getKeyName(int key);
    // Depends on the model of the first active gamepad (PS4, XINPUT, or any other).
    static std::string getGamepadName(int id);
    // The same with the model given (FlxGamepadModel as an int).
    static std::string getGamepadName(int id, int model);
};

} // namespace backend
