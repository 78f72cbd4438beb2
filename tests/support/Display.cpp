/*
 * Runs a game in a real window and keeps a copy of each drawn frame for pixel checks. Opening
 * hooks a read-back onto the post-draw signal, so stepping the game refills the stored frame that
 * pixel lookups and screenshots then use. Stepping needs a successful open first, since it uses
 * the game without a check.
 */
#include "support/Display.hpp"

#include "support/Reset.hpp"

#include "flixel/FlxState.hpp"
#include "flixel/system/frontEnds/SignalFrontEnd.hpp"

#include "platform/App.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/graphics/Renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace test {

void expectNear(Rgb got, Rgb want, int tolerance) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << "channel " << c;
}

Display::Display() { resetAll(); }

Display::~Display() {
    close();
    resetAll();
}

std::unique_ptr<platform::App> Display::openWindow(int width, int height, std::string* error) {
    platform::setHeadless(false);
    platform::AppConfig config;
    config.headless = 0;
    config.audio = false;
    config.window.width = width;
    config.window.height = height;
    config.window.resizable = false;
    return platform::App::create(config, error);
}

Rgb Display::readPixel(platform::Renderer& renderer, int x, int y, platform::RenderTarget* target) {
    auto px = renderer.readPixels(target, x, y, 1, 1);
    // One RGBA pixel is four bytes; another size means the read failed, and the default Rgb of -1s
    // tells that apart from black.
    if (px.size() != 4) return {};
    return {px[0], px[1], px[2]};
}

bool Display::open(int width, int height, flixel::FlxG::StateFactory initialState) {
    close();
    auto app = openWindow(width, height, &error_);
    if (!app) {
        error_ = "no window: " + error_;
        return false;
    }
    if (!initialState) initialState = [] { return core::make<flixel::FlxState>(); };
    width_ = width;
    height_ = height;
    game_ = core::make<flixel::FlxGame>(std::move(app), width, height, std::move(initialState));
    // Read back after the frame is drawn, before it is shown.
    flixel::FlxG::signals->postDraw->add([this] { frame_ = game_->renderer().readPixels(nullptr, 0, 0, width_, height_); });
    // This first step comes after the hook is added, so a frame is already stored when open
    // returns.
    step();
    return true;
}

void Display::close() {
    if (game_) game_->destroy();
    game_ = nullptr;
}

void Display::step(double seconds) {
    clock_.advanceSeconds(seconds);
    game_->step(seconds);
}

void Display::run(double seconds) {
    // Rounds to the nearest whole frame: 0.5 s gives 30 steps, while 0.02 s is 1.2 frames and
    // gives one.
    const int count = std::max(1, static_cast<int>(std::lround(seconds / kFrame)));
    for (int i = 0; i < count; ++i) step();
}

Rgb Display::pixel(int x, int y) const {
    // The size test also covers a frame that was never read or came back short, so the index below
    // stays inside the buffer.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || frame_.size() != std::size_t(width_) * height_ * 4) return {};
    // Rows are packed without padding: at width 320, pixel (2, 1) starts at byte (320 + 2) * 4 =
    // 1288.
    const std::uint8_t* p = &frame_[(std::size_t(y) * width_ + x) * 4];
    return {p[0], p[1], p[2]};
}

bool Display::saveScreenshot(const std::string& name) const {
    if (frame_.size() != std::size_t(width_) * height_ * 4) return false;
    const std::filesystem::path dir = std::filesystem::path(ZELQ_BINARY_DIR) / "screenshots";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<std::uint8_t> opaque = frame_;
    // Alpha is every fourth byte, starting at 3; only the copy changes, so later pixel checks
    // still see the frame as read.
    for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    return platform::Image::savePng((dir / name).string(), width_, height_, opaque.data());
}

} // namespace test
