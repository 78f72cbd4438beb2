#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/Object.hpp"
#include "flixel/input/FlxInput.hpp"
#include "flixel/input/gamepad/FlxGamepadAnalogList.hpp"
#include "flixel/input/gamepad/FlxGamepadButtonList.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/gamepad/FlxGamepadModel.hpp"

namespace platform {
enum class GamepadAxis;
}

namespace flixel::input::gamepad {

// One controller (real or virtual). Buttons are recorded as events arrive; update()
// runs once per frame, turning trigger and stick positions into digital buttons
// (LEFT_TRIGGER, LEFT_STICK_DIGITAL_UP, ...) and advancing the edges.
class FlxGamepad : public core::Object {
  public:
    FlxGamepad(int id, FlxGamepadModel model = FlxGamepadModel::XINPUT, std::string name = "");

    // Slot number in FlxG.gamepads.
    int id = 0;
    std::string name;
    FlxGamepadModel model = FlxGamepadModel::XINPUT;
    FlxGamepadModel detectedModel = FlxGamepadModel::XINPUT;
    bool connected = true;
    bool enabled = true;
    // Stick readings closer to rest than this read exactly 0.
    double deadZone = 0.15;
    // How far a trigger or stick must go to count as a digital press.
    double digitalThreshold = 0.5;

    core::Ref<FlxGamepadButtonList> pressed;
    core::Ref<FlxGamepadButtonList> justPressed;
    core::Ref<FlxGamepadButtonList> justReleased;
    core::Ref<FlxGamepadButtonList> released;
    core::Ref<FlxGamepadAnalogList> analog;

    // Input: a button id (FlxGamepadInputID) goes down or up; an axis moves
    // (sticks -1..1, down and right positive; triggers 0..1).
    void pressButton(int id);
    void releaseButton(int id);
    void setAxis(platform::GamepadAxis axis, double value);
    void update();
    void reset();

    bool checkStatus(int id, FlxInputState state) const;
    bool anyPressed(const std::vector<int>& ids) const;
    bool anyJustPressed(const std::vector<int>& ids) const;
    bool anyJustReleased(const std::vector<int>& ids) const;
    // The first button (lowest id) in the state; NONE (-1) when none.
    int firstPressedID() const { return firstWithState(FlxInputState::PRESSED); }
    int firstJustPressedID() const { return firstWithState(FlxInputState::JUST_PRESSED); }
    int firstJustReleasedID() const { return firstWithState(FlxInputState::JUST_RELEASED); }
    bool anyButton(FlxInputState state = FlxInputState::PRESSED) const;
    // Any button pressed or a stick away from rest.
    bool anyInput() const;

    // LEFT_ANALOG_STICK or RIGHT_ANALOG_STICK: -1..1 with the dead zone applied.
    double getXAxis(int stickId) const;
    double getYAxis(int stickId) const;
    // A raw axis with the dead zone applied (triggers too).
    double getAxis(platform::GamepadAxis axis) const;
    bool justMovedStick(int stickId) const;

    // True when something happened this frame (the manager's lastActive follows it).
    bool hadInputThisFrame() const { return hadInput_; }

    static constexpr int kMaxId = 41;

  private:
    int firstWithState(FlxInputState state) const;
    void setDigital(int id, bool down);
    double deadZoned(double v) const;

    std::array<FlxInput, kMaxId + 1> buttons_{};
    // Held by a button event; for axis-driven ids this keeps a direct press alive.
    std::array<bool, kMaxId + 1> eventDown_{};
    std::array<double, 6> axes_{};
    std::array<double, 6> lastAxes_{};
    bool hadInput_ = false;
    bool pendingInput_ = false;
};

} // namespace flixel::input::gamepad
