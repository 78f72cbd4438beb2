// GPU-only bitmaps on the GL renderer: once their memory copy is dropped they still draw, and
// reading them gives transparent. They need a display (xvfb-run) and skip without one.
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include "flixel/openfl/display/BitmapData.hpp"
#include "platform/App.hpp"
#include "platform/graphics/Quad.hpp"
#include "platform/graphics/Texture.hpp"

using openfl::display::BitmapData;

namespace {

class BitmapDataRender : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { app_ = test::Display::openWindow(64, 64, &skipReason_); }
    static void TearDownTestSuite() { app_.reset(); }
    void SetUp() override {
        if (!app_) GTEST_SKIP() << "no window: " << skipReason_;
    }
    platform::Renderer& r() { return app_->renderer(); }
    void frame() {
        r().beginFrame(app_->window().width(), app_->window().height());
        r().clear(0, 0, 0, 1);
    }
    void draw(const BitmapData& bmp, float x, float y) {
        r().submit(platform::Quad::rect(bmp.texture().get(), x, y, 16, 16));
        r().flush();
    }
    test::Rgb pixel(int x, int y) { return test::Display::readPixel(r(), x, y); }
    static inline std::unique_ptr<platform::App> app_;
    static inline std::string skipReason_;
};

} // namespace

TEST_F(BitmapDataRender, GpuOnlyBitmapStillDrawsButReadsAsTransparent) {
    // Never drawn before: dropping the memory copy uploads it first.
    auto fresh = core::make<BitmapData>(4, 4, true, 0xFFFF0000);
    // Drawn once, then changed: the change must reach the GPU before the memory copy goes.
    auto changed = core::make<BitmapData>(4, 4, true, 0xFF0000FF);
    frame();
    draw(*changed, 32, 0);
    changed->fillRect(0, 0, 4, 4, 0xFF00FF00);

    fresh->disposeImage();
    changed->disposeImage();
    for (const auto* bmp : {fresh.get(), changed.get()}) {
        EXPECT_FALSE(bmp->readable());
        EXPECT_TRUE(bmp->texture()->memoryReleased());
        EXPECT_EQ(bmp->texture()->pixels().capacity(), 0u);
        EXPECT_EQ(bmp->getPixel32(1, 1), 0u);
        EXPECT_EQ(bmp->width(), 4);
        EXPECT_EQ(bmp->height(), 4);
    }
    // Writes to a GPU-only bitmap have nowhere to go and must not blank what the GPU holds.
    fresh->fillRect(0, 0, 4, 4, 0xFFFFFFFF);
    fresh->markChanged();

    frame();
    draw(*fresh, 0, 0);
    draw(*changed, 32, 0);
    test::expectNear(pixel(8, 8), {255, 0, 0});
    test::expectNear(pixel(40, 8), {0, 255, 0});
    test::expectNear(pixel(8, 40), {0, 0, 0});
    // A second frame draws the same: nothing was re-uploaded from the empty memory copy.
    frame();
    draw(*fresh, 0, 0);
    test::expectNear(pixel(8, 8), {255, 0, 0});
}
