#pragma once

#include "core/Object.hpp"

#include <functional>
#include <type_traits>

namespace flixel {

class FlxBasic;
class FlxCamera;
class FlxGame;
class FlxObject;
class FlxState;

namespace math {
class FlxRandom;
class FlxRect;
} // namespace math
namespace util {
class FlxSave;
}
namespace input::keyboard {
class FlxKeyboard;
}
namespace input::gamepad {
class FlxGamepadManager;
}
namespace input::mouse {
class FlxMouse;
}
namespace system::frontEnds {
class BitmapFrontEnd;
class CameraFrontEnd;
class LogFrontEnd;
class SignalFrontEnd;
class SoundFrontEnd;
} // namespace system::frontEnds

// The framework's globals: the game, its size and frame time, the current state,
// the cameras, input, sound, logging, and switching states.
class FlxG {
public:
    using StateFactory = std::function<core::Ref<FlxState>()>;
    using OverlapCallback = std::function<void(FlxObject*, FlxObject*)>;
    using ProcessCallback = std::function<bool(FlxObject*, FlxObject*)>;

    // The game area in game pixels.
    static int width;
    static int height;
    // Seconds since the last frame (capped at maxElapsed).
    static double elapsed;
    static double maxElapsed;

    static FlxGame* game;
    static system::frontEnds::CameraFrontEnd* cameras;
    // The main camera (the first of the list after a reset).
    static FlxCamera* camera;
    static system::frontEnds::LogFrontEnd* log;
    // The graphic cache; the same object for the whole run.
    static system::frontEnds::BitmapFrontEnd* bitmap;
    static system::frontEnds::SignalFrontEnd* signals;
    static system::frontEnds::SoundFrontEnd* sound;
    static input::keyboard::FlxKeyboard* keys;
    static input::gamepad::FlxGamepadManager* gamepads;
    static input::mouse::FlxMouse* mouse;
    static util::FlxSave* save;
    static math::FlxRandom* random;

    // Pause update and sound while the window has no focus.
    static bool autoPause;
    static int focusLostFramerate;
    static double animationTimeScale;
    // The area collisions are looked for in.
    static math::FlxRect& worldBounds();

    static FlxState* state();

    static int updateFramerate();
    static int drawFramerate();
    // The draw rate never exceeds the update rate: raising the update rate first
    // and lowering it last keeps both as asked.
    static void setUpdateFramerate(int fps);
    static void setDrawFramerate(int fps);

    static bool fullscreen();
    static void setFullscreen(bool on);

    // Asks for a switch at the start of the next frame; the caller's frame goes on.
    // A second request in the same frame replaces the first.
    static void switchState(const core::Ref<FlxState>& next);
    // The same for a new T made with no arguments; resetState can then make
    // another T (states registered for reflection get this without the helper).
    template <class T> static void switchState() {
        core::Ref<T> next = core::make<T>();
        next->_constructor = [] { return core::Ref<FlxState>(core::make<T>()); };
        switchState(core::Ref<FlxState>(next));
    }
    // A new instance of the current state's class.
    static void resetState();
    // Back to a new first state.
    static void resetGame();

    // Hitbox overlap of two objects or groups (null: the whole state). Each
    // overlapping pair goes through `process` (when given) and then `notify`.
    static bool overlap(FlxBasic* a = nullptr, FlxBasic* b = nullptr, OverlapCallback notify = nullptr,
                        ProcessCallback process = nullptr);

    // Made by FlxGame: point the globals at a game and its managers.
    static void init(FlxGame* game);
    // Back to the defaults, with no game (tests).
    static void reset();
};

} // namespace flixel
