/*
 * Creates the game's lifecycle signals and exposes them to scripts; dispatching them is left to
 * others. The signal objects are made once and stay in place, while removeAll empties them of
 * handlers. A new signal has to be entered in three places here: the constructor, removeAll and
 * the reflection table.
 */
#include "flixel/system/frontEnds/SignalFrontEnd.hpp"

#include "core/Reflect.hpp"

namespace flixel::system::frontEnds {

using util::FlxSignal;

// All signals exist from the start, so code can connect to or dispatch one without a null check.
SignalFrontEnd::SignalFrontEnd()
    : preStateSwitch(core::make<FlxSignal>()), postStateSwitch(core::make<FlxSignal>()),
      preStateCreate(core::make<FlxSignal>()), gameResized(core::make<util::FlxTypedSignal<int, int>>()),
      preGameReset(core::make<FlxSignal>()), postGameReset(core::make<FlxSignal>()),
      preGameStart(core::make<FlxSignal>()), postGameStart(core::make<FlxSignal>()),
      preUpdate(core::make<FlxSignal>()), postUpdate(core::make<FlxSignal>()), preDraw(core::make<FlxSignal>()),
      postDraw(core::make<FlxSignal>()), focusGained(core::make<FlxSignal>()), focusLost(core::make<FlxSignal>()),
      windowClosed(core::make<FlxSignal>()) {}

// Only the handlers go; a reference to a signal taken earlier stays valid and can be connected to
// again.
void SignalFrontEnd::removeAll() {
    // The loop goes over pointers to the members, so no Ref is copied.
    for (auto* s : {&preStateSwitch, &postStateSwitch, &preStateCreate, &preGameReset, &postGameReset, &preGameStart,
                    &postGameStart, &preUpdate, &postUpdate, &preDraw, &postDraw, &focusGained, &focusLost,
                    &windowClosed})
        (*s)->removeAll();
    // Handled apart because it carries two ints and so has another type than the signals in the
    // loop.
    gameResized->removeAll();
}

} // namespace flixel::system::frontEnds

using flixel::system::frontEnds::SignalFrontEnd;

// The fields are read-only, so a script can use a signal but not put another object in its place,
// which would cut off handlers connected to the old one.
REFLECT(SignalFrontEnd, "flixel.system.frontEnds.SignalFrontEnd")
    .field("preStateSwitch", &SignalFrontEnd::preStateSwitch, core::ReadOnly)
    .field("postStateSwitch", &SignalFrontEnd::postStateSwitch, core::ReadOnly)
    .field("preStateCreate", &SignalFrontEnd::preStateCreate, core::ReadOnly)
    .field("gameResized", &SignalFrontEnd::gameResized, core::ReadOnly)
    .field("preGameReset", &SignalFrontEnd::preGameReset, core::ReadOnly)
    .field("postGameReset", &SignalFrontEnd::postGameReset, core::ReadOnly)
    .field("preGameStart", &SignalFrontEnd::preGameStart, core::ReadOnly)
    .field("postGameStart", &SignalFrontEnd::postGameStart, core::ReadOnly)
    .field("preUpdate", &SignalFrontEnd::preUpdate, core::ReadOnly)
    .field("postUpdate", &SignalFrontEnd::postUpdate, core::ReadOnly)
    .field("preDraw", &SignalFrontEnd::preDraw, core::ReadOnly)
    .field("postDraw", &SignalFrontEnd::postDraw, core::ReadOnly)
    .field("focusGained", &SignalFrontEnd::focusGained, core::ReadOnly)
    .field("focusLost", &SignalFrontEnd::focusLost, core::ReadOnly)
    .field("windowClosed", &SignalFrontEnd::windowClosed, core::ReadOnly);
