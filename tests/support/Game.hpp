#pragma once

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/input/gamepad/FlxGamepad.hpp"

#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/time/TestClock.hpp"
#include "platform/window/null/NullWindow.hpp"

#include <memory>
#include <string>

namespace test {

// A headless game on a test clock: null window, renderer and mixer, frames of
// the length the test asks for, input injected as platform events (so it takes
// the real path: keyboard first, then the stage's key listeners, then the frame).
//
//   test::Game game;   // #include "support/Game.hpp"
//   game.boot<MyState>();          // constructs and creates the state (one frame)
//   game.press(FlxKey::ENTER);     // key down, one frame, key up on the next frame
//   game.run(1.0);                 // one second of 1/60 s frames
//   EXPECT_TRUE(game.stateIs<OtherState>());
class Game {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    // Resets every process-wide state first (test::resetAll); saves go to a
    // fresh temporary folder. With a content root, content is read from there.
    Game();
    explicit Game(const std::string& contentRoot);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Starts the game with this first state and runs one frame, so the state is
    // created (and updated once) when boot returns.
    template <class S> S& boot() {
        boot([] { return core::Ref<flixel::FlxState>(core::make<S>()); });
        return *dynamic_cast<S*>(flixel::FlxG::state());
    }
    void boot(flixel::FlxG::StateFactory initialState);
    // Makes the game without running a frame.
    void start(flixel::FlxG::StateFactory initialState);
    // Ends this game and makes a new one as a restarted program would, without running a frame:
    // every process-wide state is reset, except the save folder (what the last run flushed is
    // read again) and the content root.
    void restart(flixel::FlxG::StateFactory initialState);
    // Drives a game that was made elsewhere (the program's own start-up) in place of start().
    void adopt(core::Ref<flixel::FlxGame> made);
    // Ends this game as restart() does, leaving the next one to be made and adopted.
    void shutDown();

    // One frame: the clock moves on by `seconds`, then the game steps.
    void step(double seconds = kFrame);
    // Frames of 1/60 s covering `seconds` (at least one).
    void run(double seconds);
    void frames(int count, double seconds = kFrame);

    // Key down, one frame, key up (delivered with the next frame's events).
    void press(int key);
    // Only the key-down or key-up event; it arrives before the next frame.
    void hold(int key);
    void release(int key);
    // A key-down or key-up stamped at a test-clock time (ms), delivered with the next frame: a
    // listener sees it as having happened that long before the frame, as a real key would.
    void holdAt(int key, double clockMs);
    void releaseAt(int key, double clockMs);
    // An auto-repeat key-down.
    void repeat(int key);
    // A gamepad button (FlxGamepadInputID) on a virtual pad the harness connects on first use:
    // down, up, or down for one frame and up on the next, as for keys.
    void padDown(int button);
    void padUp(int button);
    void padPress(int button);

    // Text input events for a focused text field, then one frame.
    void typeText(const std::string& utf8);

    // Mouse, in game pixels (mapped to window pixels as the window shows the game).
    void moveMouse(double gameX, double gameY);
    void mouseDown(int button = 1);
    void mouseUp(int button = 1);
    // Moves there, presses for one frame, releases on the next.
    void click(double gameX, double gameY, int button = 1);
    void wheel(float notches);

    // The window loses or gains focus (applies with the next frame's events).
    void focusLost();
    void focusGained();

    template <class T> bool stateIs() const { return dynamic_cast<T*>(flixel::FlxG::state()) != nullptr; }
    template <class T> T* state() const { return dynamic_cast<T*>(flixel::FlxG::state()); }

    flixel::FlxGame& game() { return *game_; }
    platform::NullWindow& window();
    platform::NullRenderer& renderer();
    platform::TestClock& clock() { return clock_; }

private:
    void mouseButton(int button, bool down);
    platform::TestClock clock_;
    platform::ScopedClock scope_{clock_};
    core::Ref<flixel::FlxGame> game_;
    double mouseX_ = 0, mouseY_ = 0;
    core::Ref<flixel::input::gamepad::FlxGamepad> pad_;
};

} // namespace test
