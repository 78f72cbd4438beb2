#pragma once

#include "core/ScriptSandbox.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/openfl/display/Sprite.hpp"
#include "flixel/util/FlxSignal.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class App;
class Renderer;
class Window;
struct Event;
class FramePacer;
} // namespace platform

namespace flixel {

class FlxState;

// The game: owns the platform (window, renderer, mixer), the framework's
// managers and the current state, and runs the frame. Each frame, in order:
//   1. a pending state switch (or game reset) is carried out;
//   2. FlxG.elapsed is set (variable step, capped at FlxG.maxElapsed);
//   3. input advances (keyboard, gamepads, mouse);
//   4. sound (fades, end callbacks);
//   5. tweens, then timers;
//   6. the state, then its substates;
//   7. the cameras draw, in list order, then the stage's other display objects.
// Events that arrived since the last frame are dispatched before all of this:
// key-downs reach the keyboard before the stage's key listeners.
class FlxGame : public openfl::display::Sprite {
public:
    using StateFactory = FlxG::StateFactory;

    // Width or height 0 means the window's size. The platform is headless when
    // platform::headless() is set (tests, --headless), else a real window.
    FlxGame(int gameWidth = 0, int gameHeight = 0, StateFactory initialState = nullptr, int updateFramerate = 60,
            int drawFramerate = 60, bool skipSplash = true, bool startFullscreen = false);
    // The same on a platform made by the caller.
    FlxGame(std::unique_ptr<platform::App> app, int gameWidth, int gameHeight, StateFactory initialState,
            int updateFramerate = 60, int drawFramerate = 60, bool skipSplash = true, bool startFullscreen = false);
    ~FlxGame() override;
    FlxGame(const FlxGame&) = delete;
    FlxGame& operator=(const FlxGame&) = delete;

    // One whole frame with this frame time (seconds): events, then the frame order above.
    void step(double elapsedSeconds);
    // The real loop: frames paced by the platform until quit() or the window closes.
    void run();
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Dispatches one platform event now, as if it had just arrived.
    void handleEvent(const platform::Event& event);

    FlxState* state() const { return state_.get(); }
    const core::Ref<FlxState>& stateRef() const { return state_; }
    // Set by FlxG::switchState; the next frame carries it out.
    void requestState(const core::Ref<FlxState>& next);
    FlxState* requestedState() const { return requestedState_.get(); }
    // True while a switch destroys the old state (which is still FlxG.state then).
    bool isSwitching() const { return switching_; }
    void requestReset() { resetRequested_ = true; }
    const StateFactory& initialState() const { return initialState_; }

    platform::App& app() { return *app_; }
    platform::Renderer& renderer();
    platform::Window& window();

    int updateFramerate() const { return updateFramerate_; }
    int drawFramerate() const { return drawFramerate_; }
    void setUpdateFramerate(int fps);
    void setDrawFramerate(int fps);

    bool focused() const { return focused_; }
    // Frames run so far and the total time they covered (ms).
    long long frameCount() const { return frames_; }
    // Frames drawn so far: with a draw rate under the update rate, a frame is
    // drawn only once a draw interval has passed since the last drawn one.
    long long drawCount() const { return draws_; }
    double ticks() const { return totalMs_; }

    // The game area inside the window: window pixel = offset + game pixel × scale.
    double scale() const { return scale_; }
    double offsetX() const { return offsetX_; }
    double offsetY() const { return offsetY_; }
    void windowToGame(double wx, double wy, double& gx, double& gy) const;

    // Typed text between frames (UTF-8), for text fields that have focus.
    core::Ref<util::FlxTypedSignal<std::string>> textInput;

    // FlxG::setFullscreen's way to the window.
    void setFullscreenFromFlxG(bool on);

    void destroy() override;

protected:
    void renderSelf(platform::Renderer& renderer, const Transform& transform) override;

private:
    void init(int gameWidth, int gameHeight, int updateFramerate, int drawFramerate, bool startFullscreen);
    void pollEvents();
    void switchState();
    void resetGame();
    void update(double elapsed);
    void draw();
    // Whether this frame (of `elapsedSeconds`) is due to be drawn.
    bool drawDue(double elapsedSeconds);
    void onFocus();
    void onFocusLost();
    // FlxG.signals.windowClosed, then quit.
    void onClose();
    void onResize(int w, int h);
    void updateScale();

    std::unique_ptr<platform::App> app_;
    // While the game runs, the disk layer judges its own content opens too (core::ScriptSandbox).
    std::unique_ptr<core::ScriptSandbox::ContentHold> contentHold_;
    std::unique_ptr<platform::FramePacer> pacer_;
    StateFactory initialState_;
    core::Ref<FlxState> state_;
    core::Ref<FlxState> requestedState_;
    bool resetRequested_ = false;
    bool gameJustStarted_ = true;
    bool quitRequested_ = false;
    bool closed_ = false;
    bool focused_ = true;
    int updateFramerate_ = 60;
    int drawFramerate_ = 60;
    long long frames_ = 0;
    long long draws_ = 0;
    double totalMs_ = 0;
    // Time since the last drawn frame (the first frame is always drawn).
    bool switching_ = false;
    double sinceDrawMs_ = 0;
    double sinceFrameMs_ = 0; // real time since the last drawn frame, for the display list
    double scale_ = 1, offsetX_ = 0, offsetY_ = 0;
    std::vector<platform::Event> events_;
    // The managers FlxG points at while this game runs.
    struct Managers;
    std::unique_ptr<Managers> managers_;
};

} // namespace flixel
