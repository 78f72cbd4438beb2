/*
 * Keeps the state of one gamepad between input events and the queries of a frame. Events record
 * buttons and raw axis values as they arrive; update then derives digital buttons from triggers,
 * sticks and the D-pad, and advances the edges of all buttons. State queries read the result and
 * report nothing for a pad that is disabled or disconnected. The dead zone is applied when an axis
 * is read, not when it is stored.
 */
#include "flixel/input/gamepad/FlxGamepad.hpp"

#include <algorithm>
#include <cmath>

#include "core/Reflect.hpp"
#include "platform/window/Event.hpp"

namespace flixel::input::gamepad {

using platform::GamepadAxis;
namespace ID = FlxGamepadInputID;

namespace {
int axisIndex(GamepadAxis a) { return static_cast<int>(a); }

// Ids whose digital state comes from an axis (or from other buttons, for DPAD).
bool isDerived(int id) {
    // Events do not press these ids directly; setDigital settles them in update. The last test
    // needs the stick direction ids to be consecutive.
    return id == ID::LEFT_TRIGGER || id == ID::RIGHT_TRIGGER || id == ID::LEFT_TRIGGER_BUTTON ||
           id == ID::RIGHT_TRIGGER_BUTTON || id == ID::LEFT_ANALOG_STICK || id == ID::RIGHT_ANALOG_STICK ||
           id == ID::DPAD || (id >= ID::LEFT_STICK_DIGITAL_UP && id <= ID::RIGHT_STICK_DIGITAL_LEFT);
}
} // namespace

FlxGamepad::FlxGamepad(int id_, FlxGamepadModel model_, std::string name_)
    : id(id_), name(std::move(name_)), model(model_), detectedModel(model_),
      pressed(core::make<FlxGamepadButtonList>(FlxInputState::PRESSED, this)),
      justPressed(core::make<FlxGamepadButtonList>(FlxInputState::JUST_PRESSED, this)),
      justReleased(core::make<FlxGamepadButtonList>(FlxInputState::JUST_RELEASED, this)),
      released(core::make<FlxGamepadButtonList>(FlxInputState::RELEASED, this)),
      analog(core::make<FlxGamepadAnalogList>(this)) {
}

void FlxGamepad::pressButton(int button) {
    if (button < 0 || button > kMaxId) return;
    // Noted for derived ids too, so that setDigital can combine the event with the axis.
    eventDown_[button] = true;
    pendingInput_ = true;
    // The check protects the edge: a second press() in the same frame would turn JUST_PRESSED into
    // PRESSED before anyone saw it.
    if (!isDerived(button) && !buttons_[button].pressed()) buttons_[button].press();
}

void FlxGamepad::releaseButton(int button) {
    if (button < 0 || button > kMaxId) return;
    eventDown_[button] = false;
    // Likewise, releasing a button that is already up would turn JUST_RELEASED into RELEASED too
    // early.
    if (!isDerived(button) && buttons_[button].pressed()) buttons_[button].release();
}

void FlxGamepad::setAxis(GamepadAxis axis, double value) {
    int i = axisIndex(axis);
    if (i < 0 || i >= int(axes_.size())) return;
    // A NaN would pass through clamp unchanged, so it becomes 0 here; an infinite value also
    // becomes 0, not a full deflection.
    if (!std::isfinite(value)) value = 0.0;
    axes_[i] = std::clamp(value, -1.0, 1.0);
    // Jitter inside the dead zone is stored but does not count as input.
    if (std::fabs(deadZoned(axes_[i])) > 0.0) pendingInput_ = true;
}

// Values are cut, not rescaled: with a dead zone of 0.2, 0.19 reads as 0 while 0.2 stays 0.2.
double FlxGamepad::deadZoned(double v) const { return std::fabs(v) < deadZone ? 0.0 : v; }

double FlxGamepad::getAxis(GamepadAxis axis) const {
    int i = axisIndex(axis);
    if (!enabled || i < 0 || i >= int(axes_.size())) return 0.0;
    return deadZoned(axes_[i]);
}

double FlxGamepad::getXAxis(int stickId) const {
    if (stickId == ID::LEFT_ANALOG_STICK) return getAxis(GamepadAxis::LeftX);
    if (stickId == ID::RIGHT_ANALOG_STICK) return getAxis(GamepadAxis::RightX);
    return 0.0;
}

double FlxGamepad::getYAxis(int stickId) const {
    if (stickId == ID::LEFT_ANALOG_STICK) return getAxis(GamepadAxis::LeftY);
    if (stickId == ID::RIGHT_ANALOG_STICK) return getAxis(GamepadAxis::RightY);
    return 0.0;
}

bool FlxGamepad::justMovedStick(int stickId) const {
    int xi = stickId == ID::RIGHT_ANALOG_STICK ? axisIndex(GamepadAxis::RightX) : axisIndex(GamepadAxis::LeftX);
    // Using xi + 1 requires each stick's Y axis to follow its X axis in GamepadAxis. Both sides go
    // through the dead zone, so drift within it is no movement.
    return deadZoned(axes_[xi]) != deadZoned(lastAxes_[xi]) ||
           deadZoned(axes_[xi + 1]) != deadZoned(lastAxes_[xi + 1]);
}

void FlxGamepad::setDigital(int button, bool down) {
    // A button event keeps the id down even while its axis rests, so a trigger reported as a
    // button works as well.
    down = down || eventDown_[button];
    FlxInput& b = buttons_[button];
    // Acts only on a change, so holding a trigger past the threshold gives a single JUST_PRESSED
    // edge.
    if (down && !b.pressed())
        b.press();
    else if (!down && b.pressed())
        b.release();
}

void FlxGamepad::update() {
    const double t = digitalThreshold;
    // Reads the raw axes, so the threshold tests below ignore the dead zone, unlike the stick
    // tests through moved. The comparisons are strict: with a threshold of 0.5, exactly 0.5 is not
    // yet down.
    auto ax = [&](GamepadAxis a) { return axes_[axisIndex(a)]; };
    auto moved = [&](GamepadAxis x, GamepadAxis y) {
        return deadZoned(ax(x)) != 0.0 || deadZoned(ax(y)) != 0.0;
    };
    // Digital views of the axes are pressed before the edges advance, so they show as
    // just pressed for exactly one frame, like real buttons.
    setDigital(ID::LEFT_TRIGGER, ax(GamepadAxis::TriggerLeft) > t);
    setDigital(ID::LEFT_TRIGGER_BUTTON, ax(GamepadAxis::TriggerLeft) > t);
    setDigital(ID::RIGHT_TRIGGER, ax(GamepadAxis::TriggerRight) > t);
    setDigital(ID::RIGHT_TRIGGER_BUTTON, ax(GamepadAxis::TriggerRight) > t);
    setDigital(ID::LEFT_ANALOG_STICK, moved(GamepadAxis::LeftX, GamepadAxis::LeftY));
    setDigital(ID::RIGHT_ANALOG_STICK, moved(GamepadAxis::RightX, GamepadAxis::RightY));
    // Negative Y is up, so up tests below -t and down tests above t.
    setDigital(ID::LEFT_STICK_DIGITAL_UP, ax(GamepadAxis::LeftY) < -t);
    setDigital(ID::LEFT_STICK_DIGITAL_RIGHT, ax(GamepadAxis::LeftX) > t);
    setDigital(ID::LEFT_STICK_DIGITAL_DOWN, ax(GamepadAxis::LeftY) > t);
    setDigital(ID::LEFT_STICK_DIGITAL_LEFT, ax(GamepadAxis::LeftX) < -t);
    setDigital(ID::RIGHT_STICK_DIGITAL_UP, ax(GamepadAxis::RightY) < -t);
    setDigital(ID::RIGHT_STICK_DIGITAL_RIGHT, ax(GamepadAxis::RightX) > t);
    setDigital(ID::RIGHT_STICK_DIGITAL_DOWN, ax(GamepadAxis::RightY) > t);
    setDigital(ID::RIGHT_STICK_DIGITAL_LEFT, ax(GamepadAxis::RightX) < -t);
    // The four directions are already current from their events. Sliding from up to left between
    // two updates keeps this id pressed, without a new edge.
    setDigital(ID::DPAD, buttons_[ID::DPAD_UP].pressed() || buttons_[ID::DPAD_DOWN].pressed() ||
                             buttons_[ID::DPAD_LEFT].pressed() || buttons_[ID::DPAD_RIGHT].pressed());
    for (FlxInput& b : buttons_) b.update();
    // Hands over what arrived since the previous update, so a button pressed and released in
    // between still counts as input.
    hadInput_ = pendingInput_;
    pendingInput_ = false;
    lastAxes_ = axes_;
}

void FlxGamepad::reset() {
    for (FlxInput& b : buttons_) b.reset();
    // Needed along with the buttons, or a derived id still marked down would be pressed again by
    // the next update. As the states go straight to RELEASED, no JUST_RELEASED edge appears.
    eventDown_.fill(false);
    axes_.fill(0.0);
    lastAxes_.fill(0.0);
    hadInput_ = pendingInput_ = false;
}

bool FlxGamepad::checkStatus(int button, FlxInputState state) const {
    if (!enabled || !connected) return false;
    if (button == ID::ANY) return anyButton(state);
    // Ids without a button name are refused even though they have a slot in buttons_; anyButton
    // and firstWithState leave them out too.
    if (button < 0 || button > kMaxId || !platform::padButtonName(button)) return false;
    return buttons_[button].hasState(state);
}

bool FlxGamepad::anyButton(FlxInputState state) const {
    if (!enabled || !connected) return false;
    // One match is enough, so asking for RELEASED is true as soon as a single named button is up.
    for (int i = 0; i <= kMaxId; ++i)
        if (buttons_[i].hasState(state) && platform::padButtonName(i)) return true;
    return false;
}

bool FlxGamepad::anyInput() const {
    if (anyButton(FlxInputState::PRESSED)) return true;
    // Catches a stick or trigger that is past the dead zone but still short of the digital
    // threshold.
    for (double v : axes_)
        if (deadZoned(v) != 0.0) return true;
    return false;
}

namespace {
bool anyIn(const FlxGamepad& p, const std::vector<int>& ids, FlxInputState s) {
    // An empty list gives false.
    for (int id : ids)
        if (p.checkStatus(id, s)) return true;
    return false;
}
} // namespace

bool FlxGamepad::anyPressed(const std::vector<int>& ids) const { return anyIn(*this, ids, FlxInputState::PRESSED); }
bool FlxGamepad::anyJustPressed(const std::vector<int>& ids) const {
    return anyIn(*this, ids, FlxInputState::JUST_PRESSED);
}
bool FlxGamepad::anyJustReleased(const std::vector<int>& ids) const {
    return anyIn(*this, ids, FlxInputState::JUST_RELEASED);
}

int FlxGamepad::firstWithState(FlxInputState state) const {
    if (!enabled || !connected) return ID::NONE;
    // The lowest id wins when several buttons share the state.
    for (int i = 0; i <= kMaxId; ++i)
        if (platform::padButtonName(i) && buttons_[i].hasState(state)) return i;
    return ID::NONE;
}

} // namespace flixel::input::gamepad

using flixel::input::gamepad::FlxGamepad;
REFLECT(FlxGamepad, "flixel.input.gamepad.FlxGamepad")
    .field("id", &FlxGamepad::id, core::ReadOnly)
    .field("name", &FlxGamepad::name, core::ReadOnly)
    .field("model", &FlxGamepad::model)
    .field("detectedModel", &FlxGamepad::detectedModel, core::ReadOnly)
    .field("connected", &FlxGamepad::connected, core::ReadOnly)
    .field("enabled", &FlxGamepad::enabled)
    .field("deadZone", &FlxGamepad::deadZone)
    .field("pressed", &FlxGamepad::pressed, core::ReadOnly)
    .field("justPressed", &FlxGamepad::justPressed, core::ReadOnly)
    .field("justReleased", &FlxGamepad::justReleased, core::ReadOnly)
    .field("released", &FlxGamepad::released, core::ReadOnly)
    .field("analog", &FlxGamepad::analog, core::ReadOnly)
    .method("checkStatus", [](FlxGamepad& p, int id, int state) {
        // Scripts pass the state as a number: 2 asks for JUST_PRESSED, and 7 falls back to
        // PRESSED.
        return p.checkStatus(id, flixel::input::inputStateFromInt(state));
    })
    .method("anyPressed", [](FlxGamepad& p, std::vector<int> ids) { return p.anyPressed(ids); })
    .method("anyJustPressed", [](FlxGamepad& p, std::vector<int> ids) { return p.anyJustPressed(ids); })
    .method("anyJustReleased", [](FlxGamepad& p, std::vector<int> ids) { return p.anyJustReleased(ids); })
    .method("firstPressedID", &FlxGamepad::firstPressedID)
    .method("firstJustPressedID", &FlxGamepad::firstJustPressedID)
    .method("firstJustReleasedID", &FlxGamepad::firstJustReleasedID)
    .method("anyInput", &FlxGamepad::anyInput)
    .method("getXAxis", &FlxGamepad::getXAxis)
    .method("getYAxis", &FlxGamepad::getYAxis)
    .method("reset", &FlxGamepad::reset);
