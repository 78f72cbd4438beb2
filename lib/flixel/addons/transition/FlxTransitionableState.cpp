/*
 * Stores a state's transition values and consumes the one-time skip flags. The flags and defaults
 * are static, so all transitionable states share them. create takes over the "in" flag, and
 * startOutro clears the "out" flag before finishing through FlxState.
 */
#include "flixel/addons/transition/FlxTransitionableState.hpp"

#include "core/Reflect.hpp"

namespace flixel::addons::transition {

bool FlxTransitionableState::skipNextTransIn = false;
bool FlxTransitionableState::skipNextTransOut = false;
core::Value FlxTransitionableState::defaultTransIn;
core::Value FlxTransitionableState::defaultTransOut;

FlxTransitionableState::FlxTransitionableState(core::Value in, core::Value out)
    : transIn(in.isNull() ? defaultTransIn : in), transOut(out.isNull() ? defaultTransOut : out) {}

void FlxTransitionableState::create() {
    FlxState::create();
    // The flag belongs to this one switch, whether or not there is a transition to skip.
    transInSkipped_ = skipNextTransIn;
    skipNextTransIn = false;
}

void FlxTransitionableState::startOutro(const std::function<void()>& onOutroComplete) {
    // Cleared before the base call, which runs the callback at once; a flag set inside that
    // callback therefore survives for the next switch.
    skipNextTransOut = false;
    FlxState::startOutro(onOutroComplete);
}

} // namespace flixel::addons::transition

using flixel::addons::transition::FlxTransitionableState;

REFLECT(FlxTransitionableState, "flixel.addons.transition.FlxTransitionableState", flixel::FlxState)
    .ctor<core::Value, core::Value>(0)
    .field("transIn", &FlxTransitionableState::transIn)
    .field("transOut", &FlxTransitionableState::transOut)
    .staticField("skipNextTransIn", &FlxTransitionableState::skipNextTransIn)
    .staticField("skipNextTransOut", &FlxTransitionableState::skipNextTransOut)
    .staticField("defaultTransIn", &FlxTransitionableState::defaultTransIn)
    .staticField("defaultTransOut", &FlxTransitionableState::defaultTransOut);
