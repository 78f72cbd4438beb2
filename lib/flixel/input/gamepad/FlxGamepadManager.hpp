#pragma once
#include <string>
#include <vector>

#include "core/Object.hpp"
#include "flixel/input/gamepad/FlxGamepad.hpp"
#include "flixel/util/FlxSignal.hpp"

namespace platform {
struct Event;
}

namespace flixel::input::gamepad {

// FlxG.gamepads: the pads by slot (a disconnected pad leaves an empty slot that the
// next connection reuses), fed from the platform's gamepad events.
class FlxGamepadManager : public core::Object {
  public:
    FlxGamepadManager();

    // Slots; null where no pad is connected.
    std::vector<core::Ref<FlxGamepad>> list;
    // The first connected pad, and the pad that last had input (null when none).
    core::Ref<FlxGamepad> firstActive;
    core::Ref<FlxGamepad> lastActive;
    int numActiveGamepads = 0;
    bool enabled = true;
    double globalDeadZone = 0.15;

    util::FlxTypedSignal<core::Ref<FlxGamepad>> deviceConnected;
    util::FlxTypedSignal<core::Ref<FlxGamepad>> deviceDisconnected;

    void handleEvent(const platform::Event& e);
    void update();
    void reset();

    core::Ref<FlxGamepad> getByID(int id) const;
    std::vector<core::Ref<FlxGamepad>> getActiveGamepads() const;
    int getFirstActiveGamepadID() const { return firstActive ? firstActive->id : -1; }

    // Over every connected pad; `id` may be FlxGamepadInputID::ANY.
    bool anyPressed(int id) const { return anyHasState(id, FlxInputState::PRESSED); }
    bool anyJustPressed(int id) const { return anyHasState(id, FlxInputState::JUST_PRESSED); }
    bool anyJustReleased(int id) const { return anyHasState(id, FlxInputState::JUST_RELEASED); }
    bool anyHasState(int id, FlxInputState state) const;
    bool anyInput() const;

    // Tests: a pad that behaves as a connected controller of the given model.
    core::Ref<FlxGamepad> addVirtual(FlxGamepadModel model = FlxGamepadModel::XINPUT, std::string name = "");
    void removeVirtual(const core::Ref<FlxGamepad>& pad);

  private:
    core::Ref<FlxGamepad> connect(int instanceId, FlxGamepadModel model, std::string name);
    void disconnect(int instanceId);
    core::Ref<FlxGamepad> byInstance(int instanceId) const;
    void refreshActive();

    // Platform instance id per slot (-1: empty; virtual pads get negative-free private ids).
    std::vector<int> instances_;
    int nextVirtual_ = 1 << 20;
};

} // namespace flixel::input::gamepad
