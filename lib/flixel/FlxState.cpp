/*
 * Runs a state together with the one substate it may hold, which can hold another in turn. Opening
 * and closing only record a request in requestedSubState_ and requestSubStateReset_. The next
 * tryUpdate hands that request to resetSubState, which closes the old substate and then creates
 * the new one. Drawing and updating then pass from the state down the chain.
 */
#include "flixel/FlxState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSubState.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"

#include "core/Reflect.hpp"

namespace flixel {

FlxState::FlxState() = default;
FlxState::~FlxState() = default;

void FlxState::draw() {
    // The state draws first so that the substate lands on top of it.
    if (persistentDraw || !subState_) group::FlxGroup::draw();
    if (subState_) subState_->draw();
}

void FlxState::destroy() {
    if (subState_) {
        // The local reference keeps the substate alive through its own destroy, after the member
        // has given it up. closeCallback does not run on this path.
        core::Ref<FlxSubState> sub = std::move(subState_);
        sub->destroy();
    }
    if (requestedSubState_ && destroySubStates) {
        core::Ref<FlxSubState> pending = std::move(requestedSubState_);
        if (!pending->isDestroyed()) pending->destroy();
    }
    requestedSubState_ = nullptr;
    requestSubStateReset_ = false;
    group::FlxGroup::destroy();
}

void FlxState::openSubState(const core::Ref<FlxSubState>& sub) {
    requestSubStateReset_ = true;
    requestedSubState_ = sub;
}

void FlxState::closeSubState() {
    requestSubStateReset_ = true;
    requestedSubState_ = nullptr;
}

// Reopening the current substate counts as a close and an open: both callbacks run, but it is
// neither destroyed nor created a second time.
void FlxState::resetSubState() {
    if (subState_) {
        core::Ref<FlxSubState> old = std::move(subState_);
        if (old->closeCallback) {
            // Runs a copy, because the callback may clear or replace closeCallback while it is
            // executing.
            auto cb = old->closeCallback;
            cb();
        }
        if (destroySubStates && old != requestedSubState_) old->destroy();
        old->setParentState(nullptr);
    }
    subState_ = std::move(requestedSubState_);
    requestedSubState_ = nullptr;
    if (!subState_) return;
    core::Ref<FlxSubState> sub = subState_;
    sub->setParentState(this);
    if (!sub->created()) {
        sub->markCreated();
        sub->create();
    }
    // create may already have swapped the substate, in which case the callback no longer applies.
    if (sub->openCallback && subState_ == sub) {
        auto cb = sub->openCallback;
        cb();
    }
}

void FlxState::tryUpdate(float elapsed) {
    // A substate opened or closed since the last frame changes now, before
    // anything updates, so the press that opened it is not seen by it.
    if (requestSubStateReset_) {
        // Cleared before the reset, so a request made inside create stays pending for the next
        // frame.
        requestSubStateReset_ = false;
        resetSubState();
    }
    if (persistentUpdate || !subState_) update(elapsed);
    // A substate closed during this frame (even from its own create) is not
    // updated again; it goes away at the start of the next frame.
    if (subState_ && !requestSubStateReset_) {
        core::Ref<FlxSubState> sub = subState_;
        sub->tryUpdate(elapsed);
    }
}

void FlxState::startOutro(const std::function<void()>& onOutroComplete) {
    if (onOutroComplete) onOutroComplete();
}

util::FlxColor FlxState::get_bgColor() const {
    // Falls back to black while there is no camera front end.
    return FlxG::cameras ? FlxG::cameras->bgColor() : util::FlxColor::BLACK;
}

void FlxState::set_bgColor(util::FlxColor color) {
    if (FlxG::cameras) FlxG::cameras->setBgColor(color);
}

} // namespace flixel

using flixel::FlxState;
using flixel::FlxSubState;

REFLECT(FlxState, "flixel.FlxState", flixel::group::FlxGroupBase)
    .ctor<>()
    .field("persistentUpdate", &FlxState::persistentUpdate)
    .field("persistentDraw", &FlxState::persistentDraw)
    .field("destroySubStates", &FlxState::destroySubStates)
    .property("subState", [](FlxState& s) { return core::Ref<FlxSubState>(s.subState()); })
    .property("bgColor", &FlxState::get_bgColor, &FlxState::set_bgColor)
    .method("create", &FlxState::create)
    .method("openSubState", [](FlxState& s, const core::Ref<FlxSubState>& sub) { s.openSubState(sub); })
    .method("closeSubState", &FlxState::closeSubState)
    .method("resetSubState", &FlxState::resetSubState)
    .method("onFocus", &FlxState::onFocus)
    .method("onFocusLost", &FlxState::onFocusLost)
    .method("onResize", &FlxState::onResize);
