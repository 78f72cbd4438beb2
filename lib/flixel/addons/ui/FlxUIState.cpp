/*
 * Passes widget events to the current state and draws queued objects, such as open lists, above
 * the rest. While draw runs, drawOnTop collects objects in onTop_, and drawQueued empties that
 * list once after the state's members and once after the substate.
 */
#include "flixel/addons/ui/FlxUIState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxSubState.hpp"

#include "core/Reflect.hpp"

namespace flixel::addons::ui {

FlxUIState::FlxUIState(core::Value transIn, core::Value transOut)
    : FlxTransitionableState(std::move(transIn), std::move(transOut)) {}

FlxUIState::~FlxUIState() = default;

void FlxUIState::getEvent(const std::string&, core::Object*, const core::Value&, const core::Value&) {}

void FlxUIState::event(const std::string& id, core::Object* sender, const core::Value& data,
                       const core::Value& params) {
    auto* state = dynamic_cast<FlxUIState*>(FlxG::state());
    if (!state || state->isDestroyed()) return;
    if (FlxG::game && FlxG::game->isSwitching()) return;
    // The handler may switch states and release this one while getEvent is still running.
    core::Ref<FlxUIState> keep(state);
    state->getEvent(id, sender, data, params);
}

bool FlxUIState::drawOnTop(FlxBasic* object) {
    auto* state = dynamic_cast<FlxUIState*>(FlxG::state());
    if (!object || !state || !state->drawing_) return false;
    // The default cameras of the moment are stored along, so the delayed draw goes to the cameras
    // an in-place draw would have used. Only the pointer is kept, so the list must outlive the
    // draw pass.
    state->onTop_.emplace_back(core::Ref<FlxBasic>(object), FlxCamera::_defaultCameras);
    return true;
}

void FlxUIState::drawQueued() {
    // Taken first: drawing one may queue another, which then waits for the next round.
    std::vector<std::pair<core::Ref<FlxBasic>, const FlxBasic::CameraList*>> queued;
    queued.swap(onTop_);
    const FlxBasic::CameraList* old = FlxCamera::_defaultCameras;
    for (auto& [object, cameras] : queued) {
        // Drawing an earlier entry may have destroyed this one.
        if (!object || !object->exists || object->isDestroyed()) continue;
        FlxCamera::_defaultCameras = cameras;
        object->draw();
    }
    FlxCamera::_defaultCameras = old;
    queued.clear();
    if (onTop_.empty()) onTop_.swap(queued); // keeps the buffer for the next frame
}

// Two rounds keep the layers apart: the state's lists lie over its members but under the substate,
// whose own lists come last.
void FlxUIState::draw() {
    drawing_ = true;
    if (persistentDraw || !subState()) group::FlxGroup::draw();
    drawQueued();
    if (FlxSubState* sub = subState()) {
        core::Ref<FlxSubState> keep(sub);
        sub->draw();
        drawQueued();
    }
    drawing_ = false;
}

void FlxUIState::destroy() {
    onTop_.clear();
    FlxTransitionableState::destroy();
}

} // namespace flixel::addons::ui

using flixel::addons::ui::FlxUIState;

REFLECT(FlxUIState, "flixel.addons.ui.FlxUIState", flixel::addons::transition::FlxTransitionableState)
    .ctor<core::Value, core::Value>(0)
    .method("getEvent", [](FlxUIState& s, std::string id, core::Value sender, core::Value data,
                           core::Value params) { s.getEvent(id, sender.instanceRef().get(), data, params); });
