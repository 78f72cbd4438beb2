#pragma once

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"

#include "platform/time/TestClock.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class App;
class RenderTarget;
class Renderer;
} // namespace platform

namespace test {

// A pixel read back from the screen or a render target; -1 everywhere when it could not be read.
struct Rgb {
    int r = -1, g = -1, b = -1;
    int operator[](int channel) const { return channel == 0 ? r : channel == 1 ? g : b; }
};

// Each channel within `tolerance` of `want` (a failed expectation per channel otherwise).
void expectNear(Rgb got, Rgb want, int tolerance = 3);

// A real game in a real window, for the pixel checks in *RenderTest.cpp: the framework's GL
// renderer on a test clock, every drawn frame read back before it is shown.
//
//   test::Display display;                   // resets every process-wide state
//   if (!display.open(320, 180)) GTEST_SKIP() << display.error();
//   ...add sprites to flixel::FlxG::state()...
//   display.step();                          // one 1/60 s frame, drawn and read back
//   EXPECT_EQ(display.pixel(10, 10).r, 255);
//   display.saveScreenshot("name.png");      // <build>/screenshots/name.png
class Display {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    Display();
    // Destroys the game, then resets every process-wide state again.
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Opens a window of the game's size and boots the game on this first state (an empty
    // FlxState by default), running one frame. False, with error(), when no window can be made.
    bool open(int width, int height, flixel::FlxG::StateFactory initialState = nullptr);
    const std::string& error() const { return error_; }
    // Destroys the game now (the destructor does it otherwise).
    void close();

    // One frame: the clock moves on by `seconds`, the game steps, the frame is read back.
    void step(double seconds = kFrame);
    // Frames of 1/60 s covering `seconds` (at least one).
    void run(double seconds);

    // The last frame read back, top row first, RGBA.
    const std::vector<std::uint8_t>& frame() const { return frame_; }
    Rgb pixel(int x, int y) const;
    int width() const { return width_; }
    int height() const { return height_; }
    // The last frame as <build>/screenshots/<name>, made opaque so it views as the window showed it.
    bool saveScreenshot(const std::string& name) const;

    flixel::FlxGame& game() { return *game_; }
    platform::TestClock& clock() { return clock_; }

    // A bare window with its GL renderer, for checks below the game; nullptr with `error` when
    // there is no display.
    static std::unique_ptr<platform::App> openWindow(int width, int height, std::string* error);
    // One pixel of the screen (or of `target`) as it stands now.
    static Rgb readPixel(platform::Renderer& renderer, int x, int y, platform::RenderTarget* target = nullptr);

private:
    platform::TestClock clock_;
    platform::ScopedClock scope_{clock_};
    core::Ref<flixel::FlxGame> game_;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> frame_;
    std::string error_;
};

} // namespace test
