// The cacheOnGPU preference with a real GL renderer: the cached image keeps only its GPU copy and
// still draws. Needs a display (xvfb-run) and skips without one.
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include "backend/ClientPrefs.hpp"
#include "backend/Paths.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/App.hpp"
#include "platform/graphics/Quad.hpp"
#include "platform/graphics/Texture.hpp"

using backend::Paths;

TEST(PathsRender, GpuCachedImageDropsItsMemoryCopyAndStillDraws) {
    std::string why;
    auto app = test::Display::openWindow(32, 32, &why);
    if (!app) GTEST_SKIP() << "no window: " << why;
    backend::ClientPrefs::resetForTests();
    backend::ClientPrefs::data->cacheOnGPU = true;

    auto onGpu = Paths::cacheBitmap("images/gpu.png", core::make<openfl::display::BitmapData>(4, 4, true, 0xFF00FF00));
    // Pixel notes and icons ask to stay readable.
    auto kept = Paths::cacheBitmap("images/cpu.png", core::make<openfl::display::BitmapData>(4, 4, true, 0xFF0000FF),
                                   false);
    ASSERT_TRUE(onGpu && kept);
    EXPECT_FALSE(onGpu->bitmap->readable());
    EXPECT_TRUE(onGpu->texture()->pixels().empty());
    EXPECT_EQ(onGpu->bitmap->getPixel32(0, 0), 0u);
    EXPECT_EQ(onGpu->width(), 4);
    EXPECT_EQ(kept->bitmap->getPixel32(0, 0), 0xFF0000FFu);

    auto& r = app->renderer();
    r.beginFrame(app->window().width(), app->window().height());
    r.clear(0, 0, 0, 1);
    r.submit(platform::Quad::rect(onGpu->texture(), 0, 0, 16, 16));
    r.flush();
    test::expectNear(test::Display::readPixel(r, 8, 8), {0, 255, 0});

    Paths::resetForTests();
    backend::ClientPrefs::resetForTests();
    flixel::system::frontEnds::BitmapFrontEnd::instance().reset();
}
