/*
 * Gives a substate its own background colour and a way to ask its parent to close it. The parent
 * link is set by the parent's resetSubState and is a plain pointer that owns nothing. Drawing
 * fills the cameras first and then hands over to FlxState for the members and any nested substate.
 */
#include "flixel/FlxSubState.hpp"

#include "core/Reflect.hpp"

namespace flixel {

FlxSubState::FlxSubState(util::FlxColor bgColor) : bgColor_(bgColor) {}
FlxSubState::~FlxSubState() = default;

void FlxSubState::close() {
    // Does nothing unless this is the parent's current substate, so a late call from a replaced
    // one cannot close its successor.
    if (parent_ && parent_->subState() == this) parent_->closeSubState();
}

void FlxSubState::draw() {
    // The background covers the substate's cameras (or the default ones).
    if (bgColor_.alpha() > 0)
        for (const auto& camera : getCameras())
            if (camera) camera->fill(bgColor_, true, bgColor_.alphaFloat());
    FlxState::draw();
}

void FlxSubState::destroy() {
    parent_ = nullptr;
    // Dropping the callbacks releases whatever they captured, which could otherwise keep objects
    // alive.
    openCallback = nullptr;
    closeCallback = nullptr;
    FlxState::destroy();
}

} // namespace flixel

using flixel::FlxState;
using flixel::FlxSubState;

REFLECT(FlxSubState, "flixel.FlxSubState", FlxState)
    .ctorFn([](core::Args args) -> core::Value {
        // Without an argument the colour is 0, whose zero alpha makes draw skip the fill.
        flixel::util::FlxColor bg = !args.empty() ? core::Convert<flixel::util::FlxColor>::from(args[0])
                                                  : flixel::util::FlxColor(0);
        return core::Value(core::make<FlxSubState>(bg));
    })
    .method("close", &FlxSubState::close)
    .property("openCallback", [](FlxSubState& s) { return core::Convert<std::function<void()>>::to(s.openCallback); },
              [](FlxSubState& s, const core::Value& fn) {
                  s.openCallback = core::Convert<std::function<void()>>::from(fn);
              })
    .property("closeCallback",
              [](FlxSubState& s) { return core::Convert<std::function<void()>>::to(s.closeCallback); },
              [](FlxSubState& s, const core::Value& fn) {
                  s.closeCallback = core::Convert<std::function<void()>>::from(fn);
              })
    .property("_parentState", [](FlxSubState& s) { return core::Ref<FlxState>(s.parentState()); });
