#include <gtest/gtest.h>

#include "core/Trace.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/graphics/Texture.hpp"

using openfl::display::BitmapData;

TEST(BitmapData, PixelsReadBackAsWrittenTransparentFillsIncluded) {
    BitmapData bmp(4, 3, true, 0xFF112233);
    EXPECT_EQ(bmp.getPixel32(3, 2), 0xFF112233u);
    bmp.setPixel32(1, 1, 0x80FF0000);
    EXPECT_EQ(bmp.getPixel32(1, 1), 0x80FF0000u);
    bmp.fillRect(2, 0, 10, 10, 0); // clipped to the bitmap
    EXPECT_EQ(bmp.getPixel32(3, 2), 0u);
    EXPECT_EQ(bmp.getPixel32(1, 2), 0xFF112233u);
    EXPECT_EQ(bmp.getPixel32(-1, 0), 0u);
    EXPECT_EQ(bmp.getPixel(0, 0), 0x112233u);

    BitmapData opaque(2, 2, false, 0x00FF0000); // no transparency: alpha forced on
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFFFF0000u);
}

TEST(BitmapData, CopiesAreIndependentAndDisposedBitmapsAreEmpty) {
    BitmapData src(2, 2, true, 0xFF00FF00);
    auto copy = src.clone();
    src.setPixel32(0, 0, 0xFF0000FF);
    EXPECT_EQ(copy->getPixel32(0, 0), 0xFF00FF00u);

    BitmapData dst(4, 4, true, 0);
    dst.copyPixels(src, 0, 0, 2, 2, 3, 3); // only one pixel fits
    EXPECT_EQ(dst.getPixel32(3, 3), 0xFF0000FFu);
    EXPECT_EQ(dst.getPixel32(2, 2), 0u);

    // Headless there is no GPU to keep the pixels: they stay readable.
    src.disposeImage();
    EXPECT_TRUE(src.readable());
    src.dispose();
    EXPECT_EQ(src.width(), 0);
    EXPECT_EQ(src.getPixel32(0, 0), 0u);
    src.setPixel32(0, 0, 0xFFFFFFFF); // safe after dispose
    EXPECT_EQ(src.texture(), nullptr);

    core::LogCapture log;
    EXPECT_EQ(BitmapData::fromFile("/no/such.png"), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    auto png = BitmapData::fromFile(std::string(ZELQ_FIXTURES_DIR) + "/flixel/atlas.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 64);
    EXPECT_EQ(png->getPixel32(19, 0), 0xFFFFFFFFu);
}

// The GL backend frees the memory copy of a GPU-only bitmap; headless tests drop it by hand to
// check that everything reading pixels copes with its absence.
TEST(BitmapData, GpuOnlyBitmapKeepsItsSizeAndReadsAsTransparentWithoutCrashing) {
    auto gpu = core::make<BitmapData>(4, 2, true, 0xFFFF0000);
    gpu->texture()->discardMemoryCopy();
    EXPECT_FALSE(gpu->readable());
    EXPECT_FALSE(gpu->disposed());
    EXPECT_EQ(gpu->width(), 4);
    EXPECT_EQ(gpu->height(), 2);
    EXPECT_EQ(gpu->getPixel32(1, 1), 0u);
    gpu->setPixel32(0, 0, 0xFFFFFFFF);
    gpu->fillRect(0, 0, 2, 2, 0xFFFFFFFF);
    EXPECT_EQ(gpu->getPixel32(0, 0), 0u);

    BitmapData dst(4, 2, true, 0xFF0000FF);
    dst.copyPixels(*gpu, 0, 0, 4, 2, 0, 0); // nothing to copy from
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFF0000FFu);
    gpu->copyPixels(dst, 0, 0, 4, 2, 0, 0); // nowhere to copy to
    EXPECT_EQ(gpu->getPixel32(0, 0), 0u);

    auto copy = gpu->clone();
    EXPECT_EQ(copy->width(), 4);
    EXPECT_TRUE(copy->readable());
    EXPECT_EQ(copy->getPixel32(0, 0), 0u);

    // A sprite of it still makes its frame pixels (transparent), flipped or not, and a GPU-only
    // frame bitmap is made anew rather than written through.
    flixel::FlxSprite sprite;
    sprite.loadGraphic(gpu);
    sprite.flipX = true;
    sprite.updateFramePixels();
    ASSERT_TRUE(sprite.framePixels);
    EXPECT_EQ(sprite.framePixels->width(), 4);
    EXPECT_EQ(sprite.framePixels->getPixel32(0, 0), 0u);
    sprite.framePixels->texture()->discardMemoryCopy();
    sprite.updateFramePixels();
    EXPECT_TRUE(sprite.framePixels->readable());
    sprite.destroy();
    flixel::system::frontEnds::BitmapFrontEnd::instance().reset();
}
