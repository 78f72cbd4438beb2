/*
 * Drives a game without a display by feeding it platform events and stepping a test clock. Input
 * calls inject events into the null window, and the next step lets the game take them in; gamepad
 * buttons go straight to a virtual pad instead. A game must be started or adopted before stepping
 * or sending input. Ending one destroys it before the process-wide state is reset.
 */
#include "support/Game.hpp"

#include "support/Reset.hpp"

#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/system/ContentRoot.hpp"

#include "platform/App.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/window/Event.hpp"
#include "platform/window/null/NullWindow.hpp"

#include <algorithm>
#include <cmath>

namespace test {

Game::Game() { resetAll(); }

// Delegating runs the reset first, so the root set here is not wiped by it.
Game::Game(const std::string& contentRoot) : Game() { flixel::system::ContentRoot::set(contentRoot); }

Game::~Game() {
    if (game_) {
        game_->destroy();
        game_ = nullptr;
    }
    resetAll();
}

void Game::start(flixel::FlxG::StateFactory initialState) {
    platform::setHeadless(true);
    if (game_) game_->destroy();
    // The game is built here but not stepped; boot adds the first frame.
    game_ = core::make<flixel::FlxGame>(0, 0, std::move(initialState), 60, 60, true, false);
}

void Game::restart(flixel::FlxG::StateFactory initialState) {
    shutDown();
    start(std::move(initialState));
}

void Game::adopt(core::Ref<flixel::FlxGame> made) {
    // Adopting the game already held must not destroy it, hence the comparison.
    if (game_ && game_ != made) game_->destroy();
    game_ = std::move(made);
}

void Game::shutDown() {
    if (game_) {
        game_->destroy();
        game_ = nullptr;
    }
    // The pad belongs to the run that is ending; dropping it makes the next button press connect a
    // new one.
    pad_ = nullptr;
    // The root is read before the reset and set again after it, so the next game finds the same
    // content.
    const std::string root = flixel::system::ContentRoot::get();
    resetAll(true);
    flixel::system::ContentRoot::set(root);
}

void Game::boot(flixel::FlxG::StateFactory initialState) {
    start(std::move(initialState));
    step();
}

void Game::step(double seconds) {
    // The clock moves before the game steps, so code reading the time during the frame sees the
    // new value.
    clock_.advanceSeconds(seconds);
    game_->step(seconds);
}

void Game::run(double seconds) {
    int count = std::max(1, static_cast<int>(std::lround(seconds / kFrame)));
    frames(count);
}

void Game::frames(int count, double seconds) {
    for (int i = 0; i < count; ++i) step(seconds);
}

// The casts are unchecked: they hold only for a game made with the null window and renderer, which
// also binds a game passed to adopt.
platform::NullWindow& Game::window() { return static_cast<platform::NullWindow&>(game_->window()); }
platform::NullRenderer& Game::renderer() { return static_cast<platform::NullRenderer&>(game_->renderer()); }

void Game::press(int key) {
    hold(key);
    step();
    // Injected after the step, so the key counts as down for the whole frame and its release waits
    // for the next one.
    release(key);
}

void Game::hold(int key) { window().injectKeyDown(key, false); }
void Game::release(int key) { window().injectKeyUp(key); }
void Game::holdAt(int key, double clockMs) {
    window().inject(platform::Event::keyDown(key, false, clockMs));
}
void Game::releaseAt(int key, double clockMs) { window().inject(platform::Event::keyUp(key, clockMs)); }
void Game::repeat(int key) { window().injectKeyDown(key, true); }

namespace {
flixel::input::gamepad::FlxGamepad& virtualPad(core::Ref<flixel::input::gamepad::FlxGamepad>& pad) {
    auto* pads = flixel::FlxG::gamepads;
    // The stored pad is reused only while it is connected and still registered under its id;
    // otherwise a new virtual one is added and remembered through the reference.
    if (!pad || !pad->connected || pads->getByID(pad->id) != pad) pad = pads->addVirtual();
    return *pad;
}
} // namespace

void Game::padDown(int button) { virtualPad(pad_).pressButton(button); }
void Game::padUp(int button) { virtualPad(pad_).releaseButton(button); }

void Game::padPress(int button) {
    padDown(button);
    step();
    padUp(button);
}

void Game::typeText(const std::string& utf8) {
    window().injectText(utf8);
    step();
}

void Game::moveMouse(double gameX, double gameY) {
    // Game pixels are scaled, then shifted by the offset: with offset 10 and scale 2, game x 50
    // becomes window x 110.
    double wx = game_->offsetX() + gameX * game_->scale();
    double wy = game_->offsetY() + gameY * game_->scale();
    // The movement is measured from the last position sent, which is kept unrounded so that
    // rounding errors don't build up over many moves.
    int dx = static_cast<int>(std::lround(wx - mouseX_)), dy = static_cast<int>(std::lround(wy - mouseY_));
    mouseX_ = wx;
    mouseY_ = wy;
    window().inject(platform::Event::mouseMove(static_cast<int>(std::lround(wx)), static_cast<int>(std::lround(wy)), dx, dy));
}

void Game::mouseButton(int button, bool down) {
    // Out-of-range numbers are pulled to the nearest end of 1 to 4, so 0 acts as 1.
    auto b = static_cast<platform::MouseButton>(std::clamp(button, 1, 4));
    // Button events carry the position of the last moveMouse, or 0, 0 before any move, which is
    // why click moves first.
    int x = static_cast<int>(std::lround(mouseX_)), y = static_cast<int>(std::lround(mouseY_));
    window().inject(down ? platform::Event::mouseDown(b, x, y) : platform::Event::mouseUp(b, x, y));
}

void Game::mouseDown(int button) { mouseButton(button, true); }
void Game::mouseUp(int button) { mouseButton(button, false); }

void Game::click(double gameX, double gameY, int button) {
    moveMouse(gameX, gameY);
    mouseDown(button);
    step();
    mouseUp(button);
}

void Game::wheel(float notches) { window().inject(platform::Event::mouseWheel(notches)); }

void Game::focusLost() { window().inject(platform::Event::simple(platform::EventType::FocusLost)); }
void Game::focusGained() { window().inject(platform::Event::simple(platform::EventType::FocusGained)); }

} // namespace test
