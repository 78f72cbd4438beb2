/*
 * Checks the built-in cross cursor, first pixel by pixel as a bitmap and then as a graphic held in
 * the shared bitmap cache. The second test follows one graphic through repeated requests, cache
 * clears, use on a sprite and a call by name, and expects the same object wherever it asks for it.
 * The fixture resets the global state before and after each test.
 */
#include "support/Reset.hpp"

#include "flixel/FlxSprite.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/system/FlxAssets.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"

#include "core/Reflect.hpp"

#include <gtest/gtest.h>

using flixel::system::FlxAssets;

namespace {
class FlxAssetsTest : public ::testing::Test {
protected:
    void SetUp() override { test::resetAll(); }
    void TearDown() override { test::resetAll(); }
};
} // namespace

TEST_F(FlxAssetsTest, CursorCrossIsAnOutlinedCrossWithAHoleOnTransparentPixels) {
    auto cross = FlxAssets::drawCursorCross();
    ASSERT_EQ(cross->width(), 40);
    ASSERT_EQ(cross->height(), 40);
    struct Case {
        int x, y;
        std::uint32_t want;
    };
    // Colours are alpha, red, green, blue. The arms are two pixels thick, on rows and columns 19
    // and 20, with black rims at 18 and 21. Along row 19 the left arm is white up to x = 17, has a
    // black cap at 18, and meets the clear hole at 19.
    const Case cases[] = {
        {0, 0, 0x00000000u},   {39, 39, 0x00000000u},                         // corners clear
        {19, 19, 0x00000000u}, {20, 20, 0x00000000u},                         // the hole
        {0, 19, 0xFFFFFFFFu},  {39, 20, 0xFFFFFFFFu}, {10, 19, 0xFFFFFFFFu},  // horizontal arm
        {19, 0, 0xFFFFFFFFu},  {20, 39, 0xFFFFFFFFu},                         // vertical arm
        {10, 18, 0xFF000000u}, {10, 21, 0xFF000000u}, {18, 10, 0xFF000000u},  // rims
        {17, 19, 0xFFFFFFFFu}, {18, 19, 0xFF000000u},                         // arm end capped
        {10, 17, 0x00000000u}, {17, 10, 0x00000000u},                         // beyond the rims
    };
    for (const Case& c : cases)
        EXPECT_EQ(cross->getPixel32(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST_F(FlxAssetsTest, CursorCrossGraphicIsSharedAndSurvivesCacheClears) {
    auto& cache = flixel::system::frontEnds::BitmapFrontEnd::instance();
    auto graphic = FlxAssets::graphicCursorCross();
    ASSERT_TRUE(graphic);
    EXPECT_EQ(FlxAssets::graphicCursorCross().get(), graphic.get());
    cache.clearCache();
    cache.clearUnused();
    // Looking the graphic up by key shows that the cache itself still holds it, not just the local
    // reference.
    EXPECT_EQ(cache.get(FlxAssets::CURSOR_CROSS_KEY).get(), graphic.get());

    auto pointer = core::make<flixel::FlxSprite>();
    pointer->loadGraphic(graphic);
    pointer->setGraphicSize(40, 40);
    // The hitbox does not follow the new size until this call.
    pointer->updateHitbox();
    EXPECT_DOUBLE_EQ(pointer->width, 40);
    EXPECT_DOUBLE_EQ(pointer->height, 40);

    // The script-side name differs from the C++ one but has to return the same shared graphic.
    core::Value fromScript = core::Reflect::invoke(core::Type::resolveClass("flixel.system.FlxAssets"),
                                                   "getGraphicCursorCross", {});
    EXPECT_EQ(fromScript.asInstance(), graphic.get());
}
