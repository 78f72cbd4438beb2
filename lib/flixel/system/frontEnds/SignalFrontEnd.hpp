#pragma once

#include "flixel/util/FlxSignal.hpp"

namespace flixel::system::frontEnds {

// FlxG.signals: the game's lifecycle events.
class SignalFrontEnd : public core::Object {
public:
    SignalFrontEnd();

    core::Ref<util::FlxSignal> preStateSwitch;
    core::Ref<util::FlxSignal> postStateSwitch;
    core::Ref<util::FlxSignal> preStateCreate;
    core::Ref<util::FlxTypedSignal<int, int>> gameResized;
    core::Ref<util::FlxSignal> preGameReset;
    core::Ref<util::FlxSignal> postGameReset;
    core::Ref<util::FlxSignal> preGameStart;
    core::Ref<util::FlxSignal> postGameStart;
    core::Ref<util::FlxSignal> preUpdate;
    core::Ref<util::FlxSignal> postUpdate;
    core::Ref<util::FlxSignal> preDraw;
    core::Ref<util::FlxSignal> postDraw;
    core::Ref<util::FlxSignal> focusGained;
    core::Ref<util::FlxSignal> focusLost;
    // The window was closed (its close button or the system): once, before the loop ends, so
    // services the game started can be shut down while it still runs.
    core::Ref<util::FlxSignal> windowClosed;

    // Drops every handler (a game reset in tests).
    void removeAll();
};

} // namespace flixel::system::frontEnds
