/*
 * Keeps connected pads in numbered slots and feeds them from platform events. Connecting and
 * disconnecting change the slots, refresh the active-pad fields and then signal listeners, while
 * button and axis events go to the pad whose instance id matches. The per-frame update advances
 * each pad and notes which had input; queries then scan the slots. list and instances_ are
 * parallel arrays, so an index must mean the same pad in both.
 */
#include "flixel/input/gamepad/FlxGamepadManager.hpp"

#include "core/Reflect.hpp"
#include "platform/window/Event.hpp"

namespace flixel::input::gamepad {

using platform::EventType;

FlxGamepadManager::FlxGamepadManager() = default;

// Looks up the slot by platform id, not by slot number. An id of -1 can only match an empty slot,
// which gives null too.
core::Ref<FlxGamepad> FlxGamepadManager::byInstance(int instanceId) const {
    for (std::size_t i = 0; i < instances_.size(); ++i)
        if (instances_[i] == instanceId) return list[i];
    return nullptr;
}

core::Ref<FlxGamepad> FlxGamepadManager::connect(int instanceId, FlxGamepadModel model, std::string name) {
    // A repeated add for the same device returns its existing pad and sends no second signal.
    if (auto existing = byInstance(instanceId)) return existing;
    // The lowest empty slot wins: with pads in slots 0 and 2, the next one becomes 1. The arrays
    // grow only when every slot is taken.
    std::size_t slot = 0;
    while (slot < list.size() && list[slot]) ++slot;
    if (slot == list.size()) {
        list.emplace_back();
        instances_.push_back(-1);
    }
    auto pad = core::make<FlxGamepad>(int(slot), model, std::move(name));
    pad->deadZone = globalDeadZone;
    list[slot] = pad;
    instances_[slot] = instanceId;
    // Runs after both arrays are filled and before the signal, so listeners see the new pad in the
    // counts and in firstActive.
    refreshActive();
    deviceConnected.dispatch(pad);
    return pad;
}

void FlxGamepadManager::disconnect(int instanceId) {
    for (std::size_t i = 0; i < instances_.size(); ++i) {
        if (instances_[i] != instanceId || !list[i]) continue;
        // This reference keeps the pad alive after its slot is cleared, for the comparison and the
        // signal below.
        core::Ref<FlxGamepad> pad = list[i];
        pad->connected = false;
        pad->reset();
        list[i] = nullptr;
        instances_[i] = -1;
        // Must come before refreshActive(), which replaces lastActive only when it is null. The
        // first remaining pad then takes over, or null if there is none.
        if (lastActive == pad) lastActive = nullptr;
        refreshActive();
        deviceDisconnected.dispatch(pad);
        return;
    }
}

void FlxGamepadManager::refreshActive() {
    numActiveGamepads = 0;
    firstActive = nullptr;
    for (const auto& p : list) {
        if (!p) continue;
        ++numActiveGamepads;
        if (!firstActive) firstActive = p;
    }
    if (!lastActive) lastActive = firstActive;
}

void FlxGamepadManager::handleEvent(const platform::Event& e) {
    switch (e.type) {
    case EventType::GamepadAdded: connect(e.gamepad, modelFromName(e.padName), e.padName); break;
    case EventType::GamepadRemoved: disconnect(e.gamepad); break;
    case EventType::GamepadButtonDown:
        if (auto p = byInstance(e.gamepad)) p->pressButton(e.padButton);
        break;
    case EventType::GamepadButtonUp:
        if (auto p = byInstance(e.gamepad)) p->releaseButton(e.padButton);
        break;
    case EventType::GamepadAxis:
        if (auto p = byInstance(e.gamepad)) p->setAxis(e.axis, e.axisValue);
        break;
    default: break;
    }
}

void FlxGamepadManager::update() {
    for (const auto& p : list) {
        if (!p) continue;
        p->update();
        // When several pads have input in the same frame, the highest slot wins, because later
        // ones overwrite.
        if (p->hadInputThisFrame()) lastActive = p;
    }
}

void FlxGamepadManager::reset() {
    for (const auto& p : list)
        if (p) p->reset();
}

core::Ref<FlxGamepad> FlxGamepadManager::getByID(int id) const {
    if (id < 0 || id >= int(list.size())) return nullptr;
    return list[id];
}

std::vector<core::Ref<FlxGamepad>> FlxGamepadManager::getActiveGamepads() const {
    std::vector<core::Ref<FlxGamepad>> out;
    for (const auto& p : list)
        if (p) out.push_back(p);
    return out;
}

bool FlxGamepadManager::anyHasState(int id, FlxInputState state) const {
    // enabled gates only the queries; events and update() still reach the pads while it is false.
    if (!enabled) return false;
    for (const auto& p : list)
        if (p && p->checkStatus(id, state)) return true;
    return false;
}

bool FlxGamepadManager::anyInput() const {
    if (!enabled) return false;
    for (const auto& p : list)
        if (p && p->anyInput()) return true;
    return false;
}

// Each call takes a new id, counting up from 1 << 20 (1048576). Reusing one would make connect()
// hand back the earlier pad.
core::Ref<FlxGamepad> FlxGamepadManager::addVirtual(FlxGamepadModel model, std::string name) {
    return connect(nextVirtual_++, model, std::move(name));
}

void FlxGamepadManager::removeVirtual(const core::Ref<FlxGamepad>& pad) {
    if (!pad) return;
    // disconnect() expects an instance id, so the pad is first found by slot and then translated.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == pad) disconnect(instances_[i]);
}

} // namespace flixel::input::gamepad

using flixel::input::gamepad::FlxGamepadManager;
REFLECT(FlxGamepadManager, "flixel.input.gamepad.FlxGamepadManager")
    .field("list", &FlxGamepadManager::list, core::ReadOnly)
    .field("firstActive", &FlxGamepadManager::firstActive, core::ReadOnly)
    .field("lastActive", &FlxGamepadManager::lastActive, core::ReadOnly)
    .field("numActiveGamepads", &FlxGamepadManager::numActiveGamepads, core::ReadOnly)
    .field("enabled", &FlxGamepadManager::enabled)
    .field("globalDeadZone", &FlxGamepadManager::globalDeadZone)
    .method("getByID", &FlxGamepadManager::getByID)
    .method("getActiveGamepads", &FlxGamepadManager::getActiveGamepads)
    .method("getFirstActiveGamepadID", &FlxGamepadManager::getFirstActiveGamepadID)
    .method("anyPressed", &FlxGamepadManager::anyPressed)
    .method("anyJustPressed", &FlxGamepadManager::anyJustPressed)
    .method("anyJustReleased", &FlxGamepadManager::anyJustReleased)
    .method("anyHasState", [](FlxGamepadManager& m, int id, int state) {
        return m.anyHasState(id, flixel::input::inputStateFromInt(state));
    })
    .method("anyInput", &FlxGamepadManager::anyInput)
    .method("reset", &FlxGamepadManager::reset);
