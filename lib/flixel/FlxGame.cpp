/*
 * Runs the game: it opens the platform, points the FlxG globals at managers it owns, and turns
 * each frame into events, an optional state change, an update and, when due, a draw. run() paces
 * the frames and hands the measured time to step(), which does one whole frame and can also be
 * driven directly. Asking for a state or a reset only records the wish; a later step carries it
 * out, so the running state isn't torn down in the middle of its own update. The FlxG pointers are
 * borrowed, so they hold from init() until destroy() clears them.
 */
#include "flixel/FlxGame.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/input/FlxInputState.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/openfl/display/Stage.hpp"
#include "flixel/openfl/events/KeyboardEvent.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/MainThreadQueue.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"
#include "flixel/system/frontEnds/SignalFrontEnd.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/tweens/FlxTweenManager.hpp"

#include "flixel/util/FlxSave.hpp"
#include "flixel/util/FlxTimer.hpp"
#include "flixel/util/FlxTimerManager.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "platform/App.hpp"
#include "platform/graphics/Renderer.hpp"
#include "platform/time/FramePacer.hpp"
#include "platform/window/Event.hpp"

#include <algorithm>

namespace flixel {

// Keeps the managers alive while FlxG refers to them through plain pointers. Defining it here lets
// the header get by with a forward declaration.
struct FlxGame::Managers {
    core::Ref<input::keyboard::FlxKeyboard> keys = core::make<input::keyboard::FlxKeyboard>();
    core::Ref<input::gamepad::FlxGamepadManager> gamepads = core::make<input::gamepad::FlxGamepadManager>();
    core::Ref<input::mouse::FlxMouse> mouse = core::make<input::mouse::FlxMouse>();
    // Stays null until init() creates it, unlike its neighbours, so code running before that can't
    // use it.
    core::Ref<system::frontEnds::SoundFrontEnd> sound;
    core::Ref<math::FlxRandom> random = core::make<math::FlxRandom>();
};

namespace {
std::unique_ptr<platform::App> openApp(int w, int h, bool fullscreen) {
    platform::AppConfig config;
    // Zero or less keeps the default from AppConfig: (0, 720) overrides only the height.
    if (w > 0) config.window.width = w;
    if (h > 0) config.window.height = h;
    config.window.fullscreen = fullscreen;
    std::string why;
    auto app = platform::App::create(config, &why);
    if (app) return app;
    // No window or GL here: carry on headless rather than not at all.
    core::logError("could not open the game window (" + why + "); running headless");
    config.headless = 1;
    return platform::App::create(config, &why);
}
} // namespace

// Opens the platform first, then hands it to the other constructor, so both ways of starting share
// init(). The unnamed bool is ignored.
FlxGame::FlxGame(int gameWidth, int gameHeight, StateFactory initialState, int updateFramerate, int drawFramerate,
                 bool, bool startFullscreen)
    : FlxGame(openApp(gameWidth, gameHeight, startFullscreen), gameWidth, gameHeight, std::move(initialState),
              updateFramerate, drawFramerate, true, startFullscreen) {}

FlxGame::FlxGame(std::unique_ptr<platform::App> app, int gameWidth, int gameHeight, StateFactory initialState,
                 int updateFramerate, int drawFramerate, bool, bool startFullscreen)
    : textInput(core::make<util::FlxTypedSignal<std::string>>()), app_(std::move(app)),
      initialState_(std::move(initialState)) {
    init(gameWidth, gameHeight, updateFramerate, drawFramerate, startFullscreen);
}

// The order matters: the window must exist before its size is read, and FlxG's size and mouse must
// be set before updateScale(), which reads both.
void FlxGame::init(int gameWidth, int gameHeight, int updateFramerate, int drawFramerate, bool startFullscreen) {
    contentHold_ = std::make_unique<core::ScriptSandbox::ContentHold>();
    FlxG::game = this;
    FlxG::width = gameWidth > 0 ? gameWidth : app_->window().width();
    FlxG::height = gameHeight > 0 ? gameHeight : app_->window().height();
    // The bounds reach 10 pixels beyond the game area on each side: a 640x480 game gets -10, -10
    // with size 660x500.
    FlxG::worldBounds().set(-10, -10, FlxG::width + 20, FlxG::height + 20);
    // The floor of 1 comes first because std::clamp below needs an upper limit that isn't under
    // its lower one. Drawing happens inside a step, so it can't be more frequent than updates: 60
    // and 144 become 60 and 60.
    updateFramerate_ = std::max(1, updateFramerate);
    drawFramerate_ = std::clamp(drawFramerate, 1, updateFramerate_);

    sound::FlxSound::setMixer(app_->mixerPtr());
    managers_ = std::make_unique<Managers>();
    managers_->sound = core::make<system::frontEnds::SoundFrontEnd>();
    FlxG::keys = managers_->keys.get();
    FlxG::gamepads = managers_->gamepads.get();
    FlxG::mouse = managers_->mouse.get();
    FlxG::sound = managers_->sound.get();
    FlxG::random = managers_->random.get();
    FlxG::save = util::FlxSave::mainSave();
    // Only ever turns full screen on: a window that was configured full screen stays so.
    if (startFullscreen) FlxG::setFullscreen(true);
    updateScale();
    FlxG::cameras->reset();
}

// destroy() may have been called by hand already. A second pass then finds no state and FlxG::game
// no longer pointing here, so those parts are skipped.
FlxGame::~FlxGame() { destroy(); }

void FlxGame::destroy() {
    switching_ = true;
    if (state_) {
        // The old state stays FlxG.state while it is destroyed: its destroy code may
        // still ask for the current state.
        core::Ref<FlxState> old = state_;
        // The local reference keeps the state alive until state_ has been cleared, so it isn't
        // released while it is still the current one.
        old->destroy();
        state_ = nullptr;
    }
    switching_ = false;
    requestedState_ = nullptr;
    // If another game has taken over FlxG in the meantime, its cameras and managers must be left
    // alone.
    if (FlxG::game == this) {
        FlxG::cameras->list.clear();
        FlxG::cameras->defaults.clear();
        FlxG::camera = nullptr;
        if (managers_) managers_->sound->destroy(true);
        FlxG::game = nullptr;
        FlxG::keys = nullptr;
        FlxG::gamepads = nullptr;
        FlxG::mouse = nullptr;
        FlxG::sound = nullptr;
        FlxG::random = nullptr;
        FlxG::save = nullptr;
    }
    if (parent()) parent()->removeChild(this);
    // The base teardown must run once, even though the destructor calls this method again.
    if (!isDestroyed()) openfl::display::Sprite::destroy();
    contentHold_.reset();
}

// The last request before the switch wins, and a null one cancels what was pending.
void FlxGame::requestState(const core::Ref<FlxState>& next) { requestedState_ = next; }

platform::Renderer& FlxGame::renderer() { return app_->renderer(); }
platform::Window& FlxGame::window() { return app_->window(); }

// Lowering the update rate drags the draw rate down, but raising it again doesn't restore it: from
// 60/60, setting 30 and then 60 leaves 60/30.
void FlxGame::setUpdateFramerate(int fps) {
    updateFramerate_ = std::max(1, fps);
    if (drawFramerate_ > updateFramerate_) drawFramerate_ = updateFramerate_;
}

void FlxGame::setDrawFramerate(int fps) { drawFramerate_ = std::clamp(fps, 1, updateFramerate_); }

void FlxGame::setFullscreenFromFlxG(bool on) {
    if (app_) app_->window().setFullscreen(on);
}

// The inverse of the mapping set up in updateScale(). Points on the bars come out below 0 or
// beyond the game size; they aren't clamped.
void FlxGame::windowToGame(double wx, double wy, double& gx, double& gy) const {
    gx = (wx - offsetX_) / scale_;
    gy = (wy - offsetY_) / scale_;
}

// For a 640x480 game in a 1280x720 window the scale is min(2, 1.5) = 1.5, the picture is 960 wide,
// and the offsets are 160 and 0.
void FlxGame::updateScale() {
    const int ww = app_->window().width(), wh = app_->window().height();
    // An empty window keeps the previous mapping. A scale of 0 would make windowToGame() divide by
    // zero.
    if (ww <= 0 || wh <= 0 || FlxG::width <= 0 || FlxG::height <= 0) return;
    // The whole game area, as large as fits, centred with bars on the other axis.
    scale_ = std::min(double(ww) / FlxG::width, double(wh) / FlxG::height);
    offsetX_ = (ww - FlxG::width * scale_) / 2;
    offsetY_ = (wh - FlxG::height * scale_) / 2;
    if (FlxG::mouse) FlxG::mouse->setWindowTransform(offsetX_, offsetY_, scale_, scale_);
}

// ---- events -------------------------------------------------------------------

void FlxGame::pollEvents() {
    // The vector is a member so that its capacity is reused from frame to frame.
    events_.clear();
    app_->window().pollEvents(events_);
    for (const platform::Event& e : events_) handleEvent(e);
}

void FlxGame::handleEvent(const platform::Event& e) {
    using platform::EventType;
    auto& stage = openfl::display::Stage::current();
    switch (e.type) {
    case EventType::KeyDown:
    case EventType::KeyUp: {
        bool down = e.type == EventType::KeyDown;
        // The keyboard hears of the key first, so a listener sees it as just pressed.
        if (down)
            FlxG::keys->onKeyDown(e.keyCode, e.repeat);
        else
            FlxG::keys->onKeyUp(e.keyCode);
        openfl::events::KeyboardEvent ke(down ? openfl::events::KeyboardEvent::KEY_DOWN
                                              : openfl::events::KeyboardEvent::KEY_UP,
                                         e.keyCode);
        ke.repeat = e.repeat;
        ke.timestamp = e.timestampMs;
        using input::FlxInputState;
        // Modifiers are read from the keyboard manager after it has heard of this event, so they
        // reflect the state following it.
        ke.shiftKey = FlxG::keys->checkStatus(16, FlxInputState::PRESSED);
        ke.ctrlKey = FlxG::keys->checkStatus(17, FlxInputState::PRESSED);
        ke.altKey = FlxG::keys->checkStatus(18, FlxInputState::PRESSED);
        stage.dispatchEvent(ke);
        break;
    }
    case EventType::TextInput: textInput->dispatch(e.text); break;
    case EventType::MouseMove:
    case EventType::MouseDown:
    case EventType::MouseUp:
    case EventType::MouseWheel: FlxG::mouse->handleEvent(e); break;
    case EventType::GamepadAdded:
    case EventType::GamepadRemoved:
    case EventType::GamepadButtonDown:
    case EventType::GamepadButtonUp:
    case EventType::GamepadAxis: FlxG::gamepads->handleEvent(e); break;
    case EventType::FocusGained: onFocus(); break;
    case EventType::FocusLost: onFocusLost(); break;
    case EventType::Resize: onResize(e.width, e.height); break;
    case EventType::Close: onClose(); break;
    }
}

// Repeated focus events are dropped. The signal and the state hear of the change even with
// autoPause off; only the sound and key handling depend on it.
void FlxGame::onFocus() {
    if (focused_) return;
    focused_ = true;
    FlxG::signals->focusGained->dispatch();
    if (state_) state_->onFocus();
    if (!FlxG::autoPause) return;
    FlxG::sound->resume();
    FlxG::keys->reset();
}

void FlxGame::onFocusLost() {
    if (!focused_) return;
    focused_ = false;
    FlxG::signals->focusLost->dispatch();
    if (state_) state_->onFocusLost();
    if (!FlxG::autoPause) return;
    FlxG::sound->pause();
    // A key released while another window has the focus may never send its key-up here, so held
    // keys are forgotten.
    FlxG::keys->reset();
}

void FlxGame::onClose() {
    // A second close (the system asking again) must not run the shutdown handlers twice.
    if (!closed_) {
        closed_ = true;
        FlxG::signals->windowClosed->dispatch();
    }
    // Only sets a flag, so the current step still finishes before run() leaves its loop.
    quit();
}

void FlxGame::onResize(int w, int h) {
    // The scale comes first so that the cameras, the signal's handlers and the state already see
    // the new mapping. FlxG's width and height don't change.
    updateScale();
    FlxG::cameras->resize();
    openfl::display::Stage::current().resize(w, h);
    FlxG::signals->gameResized->dispatch(w, h);
    if (state_) state_->onResize(w, h);
}

// ---- the frame ------------------------------------------------------------------

void FlxGame::step(double elapsedSeconds) {
    // Events are polled even while paused; otherwise the focus event that ends the pause would
    // never be seen.
    pollEvents();
    // Results of work done elsewhere (loads, file dialogs) reach the game here, on the main thread.
    system::MainThreadQueue::drain();
    app_->fileDialogs().deliver();
    // While paused, pending switches wait, nothing is drawn, and neither frameCount() nor ticks()
    // advances.
    if (!focused_ && FlxG::autoPause) return;
    ++frames_;
    totalMs_ += elapsedSeconds * 1000.0;

    // Goes before the ordinary switch because a reset replaces any pending state with a fresh
    // initial one.
    if (resetRequested_) resetGame();
    // The first state is built on the first running step, not in the constructor, and only if
    // nobody has requested another one by then.
    if (!state_ && !requestedState_ && initialState_) {
        requestedState_ = initialState_();
        if (requestedState_ && !requestedState_->_constructor) requestedState_->_constructor = initialState_;
    }
    if (requestedState_) switchState();

    // Only the game's step is capped. With a maxElapsed of 0.1, a 2 second stall moves the game by
    // 0.1 s while ticks() grows by 2000.
    FlxG::elapsed = std::clamp(elapsedSeconds, 0.0, FlxG::maxElapsed);
    update(FlxG::elapsed);
    if (drawDue(elapsedSeconds)) draw();
}

// Updating at 60 and drawing at 40 gives an interval of 25 ms. After a draw with nothing left
// over, the sum is 16.7 (skip), 33.3 (draw, 8.3 kept), then 25 (draw, 0 kept): two draws in three
// frames.
bool FlxGame::drawDue(double elapsedSeconds) {
    sinceDrawMs_ += std::max(0.0, elapsedSeconds) * 1000.0;
    sinceFrameMs_ += std::max(0.0, elapsedSeconds) * 1000.0;
    if (drawFramerate_ >= updateFramerate_ || draws_ == 0) {
        sinceDrawMs_ = 0;
        return true;
    }
    const double interval = 1000.0 / drawFramerate_;
    // A hair of slack so that two 1/120 s frames make one 1/60 s interval.
    if (sinceDrawMs_ + 1e-6 < interval) return false;
    // Keep the remainder for an even cadence, but a long frame owes no extra draws.
    sinceDrawMs_ -= interval;
    // A 200 ms frame at that interval would leave 175 and force draws on the following frames, so
    // the debt is dropped.
    if (sinceDrawMs_ >= interval) sinceDrawMs_ = 0;
    return true;
}

void FlxGame::switchState() {
    // Callers make sure a state is pending. It is taken out before any handler runs, so a request
    // made during the switch stays pending instead of being overwritten.
    core::Ref<FlxState> next = std::move(requestedState_);
    requestedState_ = nullptr;

    FlxG::cameras->reset();
    FlxG::keys->reset();
    FlxG::gamepads->reset();
    FlxG::mouse->reset();
    FlxG::sound->destroy(false);
    FlxG::signals->preStateSwitch->dispatch();
    // Everything timed belongs to the old state (framework-owned music fades excepted).
    tweens::FlxTween::globalManager->clear();
    util::FlxTimer::globalManager->clear();
    switching_ = true;
    if (state_) {
        // The old state stays FlxG.state while it is destroyed: its destroy code may
        // still ask for the current state.
        core::Ref<FlxState> old = state_;
        old->destroy();
        state_ = nullptr;
    }
    switching_ = false;
    // Only after the old state let go of its graphics.
    system::frontEnds::BitmapFrontEnd::instance().clearCache();

    // Set before the signals and create(), so code running there already finds the new state as
    // the current one.
    state_ = next;
    if (gameJustStarted_) FlxG::signals->preGameStart->dispatch();
    FlxG::signals->preStateCreate->dispatch();
    // Marked first, so code called from create() sees the state as created.
    state_->markCreated();
    state_->create();
    if (gameJustStarted_) {
        gameJustStarted_ = false;
        FlxG::signals->postGameStart->dispatch();
    }
    FlxG::signals->postStateSwitch->dispatch();
}

// Without an initial state factory no switch happens: the current state stays, though both reset
// signals still fire.
void FlxGame::resetGame() {
    // Cleared first, so a reset requested by a handler below is kept for the next step.
    resetRequested_ = false;
    FlxG::signals->preGameReset->dispatch();
    FlxG::random->resetInitialSeed();
    requestedState_ = initialState_ ? initialState_() : nullptr;
    if (requestedState_ && !requestedState_->_constructor) requestedState_->_constructor = initialState_;
    // Makes switchState() send the game start signals again, as on the first run.
    gameJustStarted_ = true;
    if (requestedState_) switchState();
    FlxG::signals->postGameReset->dispatch();
}

void FlxGame::update(double elapsed) {
    // Without a state nothing advances, not even input or the update signals.
    if (!state_) return;
    FlxG::signals->preUpdate->dispatch();
    FlxG::keys->update();
    FlxG::gamepads->update();
    FlxG::mouse->update();
    FlxG::sound->update(elapsed);
    tweens::FlxTween::globalManager->update(elapsed);
    util::FlxTimer::globalManager->update(elapsed);
    // Holds the state for the whole call, even if something in its update makes the game let go of
    // it.
    core::Ref<FlxState> current = state_;
    current->tryUpdate(static_cast<float>(elapsed));
    // Cameras follow the state so that they work with positions from this frame.
    FlxG::cameras->update(static_cast<float>(elapsed));
    FlxG::signals->postUpdate->dispatch();
}

void FlxGame::draw() {
    platform::Renderer& r = renderer();
    platform::Window& w = window();
    // Also ends the rule in drawDue() that the first frame is due regardless of the interval.
    ++draws_;
    FlxG::signals->preDraw->dispatch();
    r.beginFrame(w.width(), w.height());
    r.clear(0xFF000000u);
    FlxG::cameras->lock();
    if (state_ && state_->visible && state_->exists) {
        core::Ref<FlxState> current = state_;
        current->draw();
    }
    // The display list: this game's cameras first (renderSelf), then the overlays.
    openfl::display::DisplayObject* root = stage();
    if (!root) root = this;
    // Display objects get the real time since the last drawn frame, not the capped step.
    root->__enterFrame(sinceFrameMs_);
    // Reset only when drawing, so skipped frames add up: with every second 1/60 s frame drawn,
    // display objects get about 33.3 ms.
    sinceFrameMs_ = 0;
    root->render(r, Transform{});
    r.endFrame();
    // Drawn but not yet shown: a handler may still read the pixels back.
    FlxG::signals->postDraw->dispatch();
    w.swap();
}

void FlxGame::renderSelf(platform::Renderer& r, const Transform&) {
    FlxG::cameras->render(r);
    // Overlays rendered after the game must not inherit a camera's viewport. The incoming
    // transform isn't applied to the cameras.
    r.resetViewport();
}

void FlxGame::run() {
    platform::Clock& clock = platform::currentClock();
    pacer_ = std::make_unique<platform::FramePacer>(clock);
    double last = clock.nowMs();
    while (!quitRequested_) {
        // Chosen anew each time round, so a changed frame rate or focus takes effect with the next
        // wait.
        pacer_->setFrameRate(focused_ || !FlxG::autoPause ? updateFramerate_ : FlxG::focusLostFramerate);
        pacer_->waitForNextFrame();
        double now = clock.nowMs();
        step((now - last) / 1000.0);
        // Takes the reading from before the step, so the time the step itself used counts towards
        // the next frame and none is lost.
        last = now;
    }
    // Belongs to the end of this loop; a caller that drives step() directly doesn't get this
    // flush.
    util::FlxSave::flushAll();
}

} // namespace flixel

using flixel::FlxGame;

REFLECT(FlxGame, "flixel.FlxGame", openfl::display::Sprite)
    .property("ticks", &FlxGame::ticks)
    .property("focused", &FlxGame::focused);
