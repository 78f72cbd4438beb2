/*
 * Builds frame collections from Sparrow XML, packer text and tile grids, and checks the geometry
 * stored for each frame and the pixels or texture coordinates that come out of it. Collections are
 * kept with the graphic they were cut from, so asking twice gives the same object; the fixture
 * resets the bitmap cache around each test so that none is carried over. Malformed input is
 * expected to give an empty or shortened collection and a log line.
 */
#include <gtest/gtest.h>

#include "core/Trace.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/graphics/frames/FlxTileFrames.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"

using flixel::graphics::FlxGraphic;
using flixel::graphics::frames::FlxAtlasFrames;
using flixel::graphics::frames::FlxFrameAngle;
using flixel::graphics::frames::FlxTileFrames;

namespace {
const std::string kDir = std::string(ZELQ_FIXTURES_DIR) + "/flixel/";

struct AtlasFrames : ::testing::Test {
    void SetUp() override { flixel::system::frontEnds::BitmapFrontEnd::instance().reset(); }
    void TearDown() override { flixel::system::frontEnds::BitmapFrontEnd::instance().reset(); }
    core::Ref<FlxAtlasFrames> atlas() { return FlxAtlasFrames::fromSparrow(kDir + "atlas.png", kDir + "atlas.xml"); }
};
} // namespace

TEST_F(AtlasFrames, SparrowFramesKeepTrimOffsetsAndTurnedFrames) {
    auto frames = atlas();
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->numFrames(), 13);
    // The stored rectangle is as the picture lies in the sheet, while the untrimmed size and
    // offset are for the upright picture. So "idle0001" is stored 4 wide and 8 high, but turned
    // upright it is 8x4 and sits 2 px down in its 8x8 box.
    struct Case {
        const char* name;
        double x, y, w, h;   // stored rectangle
        double sw, sh;       // untrimmed size
        double ox, oy;       // picture offset in it
        FlxFrameAngle angle;
    } cases[] = {
        {"idle0002", 0, 0, 8, 8, 8, 8, 0, 0, FlxFrameAngle::ANGLE_0},
        {"idle0000", 8, 0, 8, 8, 12, 10, 2, 1, FlxFrameAngle::ANGLE_0},
        {"idle0001", 16, 0, 4, 8, 8, 8, 0, 2, FlxFrameAngle::ANGLE_NEG_90},
        {"dance5", 16, 8, 4, 4, 4, 4, 0, 0, FlxFrameAngle::ANGLE_0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = frames->getByName(c.name);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->name, c.name);
        EXPECT_EQ(f->frame->x, c.x);
        EXPECT_EQ(f->frame->y, c.y);
        EXPECT_EQ(f->frame->width, c.w);
        EXPECT_EQ(f->frame->height, c.h);
        EXPECT_EQ(f->sourceSize->x, c.sw);
        EXPECT_EQ(f->sourceSize->y, c.sh);
        EXPECT_EQ(f->offset->x, c.ox);
        EXPECT_EQ(f->offset->y, c.oy);
        EXPECT_EQ(f->angle, c.angle);
    }
    EXPECT_EQ(frames->getByName("nope"), nullptr);
    EXPECT_TRUE(frames->hasFrameStartingWith("sing LEFT"));
    // The prefix test respects case, as the sheet's names are lower case.
    EXPECT_FALSE(frames->hasFrameStartingWith("IDLE"));
    // The same sheet and description give the same collection.
    EXPECT_EQ(atlas(), frames);
}

TEST_F(AtlasFrames, TurnedAndTrimmedFramesPaintUpright) {
    auto sprite = core::make<flixel::FlxSprite>();
    sprite->set_frames(atlas());
    sprite->animation()->addByNames("turned", {"idle0001"});
    sprite->get_animation()->play("turned");
    ASSERT_EQ(sprite->frameWidth, 8);
    // Playing an animation selects the frame; this call paints it into framePixels, so it has to
    // be repeated after each play before pixels are read.
    sprite->updateFramePixels();
    const auto& px = *sprite->framePixels;
    // The picture is 8x4 inside an 8x8 box, 2 px down; its top-left pixel is white.
    EXPECT_EQ(px.getPixel32(0, 2), 0xFFFFFFFFu);
    // The upright picture covers rows 2 to 5 and columns 0 to 7, so this is its bottom right
    // pixel.
    EXPECT_EQ(px.getPixel32(7, 5), 0xFF0000FFu);
    // Rows 1 and 6 lie just outside the picture and must stay fully transparent.
    EXPECT_EQ(px.getPixel32(0, 1), 0u);
    EXPECT_EQ(px.getPixel32(0, 6), 0u);

    // This picture is 8x8 at offset (2, 1) in a 12x10 box, so it covers columns 2 to 9 and rows 1
    // to 8. The four pixel checks sit on its two opposite corners and just outside them.
    sprite->get_animation()->addByNames("trimmed", {"idle0000"});
    sprite->get_animation()->play("trimmed");
    sprite->updateFramePixels();
    EXPECT_EQ(sprite->framePixels->width(), 12);
    EXPECT_EQ(sprite->framePixels->getPixel32(1, 1), 0u);
    EXPECT_EQ(sprite->framePixels->getPixel32(2, 1), 0xFF00FF00u);
    EXPECT_EQ(sprite->framePixels->getPixel32(9, 8), 0xFF00FF00u);
    EXPECT_EQ(sprite->framePixels->getPixel32(10, 9), 0u);
}

TEST_F(AtlasFrames, BadDescriptionsGiveEmptyCollectionsAndATrace) {
    auto graphic = FlxGraphic::fromRectangle(16, 16, 0xFFFFFFFF);
    const char* bad[] = {
        "<TextureAtlas><SubTexture name=\"a\" x=\"0\"",  // cut short
        "<Atlas><SubTexture name=\"a\"/></Atlas>",       // wrong root
        "/no/such/atlas.xml",                            // missing file
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Made anew in each round so that the count of one line applies to a single description.
        core::LogCapture log;
        // The second argument may be the XML itself or a path to it; the list holds both kinds.
        auto frames = FlxAtlasFrames::fromSparrow(graphic, text);
        ASSERT_TRUE(frames);
        EXPECT_EQ(frames->numFrames(), 0);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    // Junk numbers become 0 rather than failing the sheet.
    auto odd = FlxAtlasFrames::fromSparrow(graphic, "<TextureAtlas><SubTexture name=\"a\" x=\"q\" y=\"1\" "
                                                    "width=\"4\" height=\"4\"/></TextureAtlas>");
    ASSERT_EQ(odd->numFrames(), 1);
    EXPECT_EQ(odd->frames[0]->frame->x, 0);
    // Without a graphic there is nothing to attach frames to, so the result is null and not an
    // empty collection as for bad text.
    EXPECT_EQ(FlxAtlasFrames::fromSparrow(core::Ref<FlxGraphic>(), "<TextureAtlas/>"), nullptr);
}

TEST_F(AtlasFrames, FramesWithSizesOutOfRangeAreDroppedWithOneTrace) {
    auto graphic = FlxGraphic::fromRectangle(16, 16, 0xFFFFFFFF);
    core::LogCapture log;
    // Five entries break the limits in different ways: an infinite width, a frame width of 3e9
    // that is too big for a 32-bit int, a 40000x40000 box whose sides fit but whose area is 1.6
    // billion pixels, a negative x, and an offset of -1e300. The good entry survives, and the
    // whole sheet logs one line.
    auto frames = FlxAtlasFrames::fromSparrow(
        graphic,
        "<TextureAtlas>"
        "<SubTexture name=\"ok\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/>"
        "<SubTexture name=\"inf\" x=\"0\" y=\"0\" width=\"inf\" height=\"4\"/>"
        "<SubTexture name=\"huge\" x=\"0\" y=\"0\" width=\"4\" height=\"4\" frameX=\"0\" frameY=\"0\" "
        "frameWidth=\"3e9\" frameHeight=\"4\"/>"
        "<SubTexture name=\"big\" x=\"0\" y=\"0\" width=\"4\" height=\"4\" frameX=\"0\" frameY=\"0\" "
        "frameWidth=\"40000\" frameHeight=\"40000\"/>"
        "<SubTexture name=\"left\" x=\"-4\" y=\"0\" width=\"4\" height=\"4\"/>"
        "<SubTexture name=\"far\" x=\"0\" y=\"0\" width=\"4\" height=\"4\" frameX=\"-1e300\" frameY=\"0\"/>"
        "</TextureAtlas>");
    ASSERT_EQ(frames->numFrames(), 1);
    EXPECT_EQ(frames->frames[0]->name, "ok");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("Dropped 5 frame(s)"));

    // A frame size set by hand never makes the pixel copy larger than the frame.
    auto sprite = core::make<flixel::FlxSprite>();
    sprite->set_frames(frames);
    sprite->frameWidth = sprite->frameHeight = 40000;
    sprite->updateFramePixels();
    EXPECT_EQ(sprite->framePixels->width(), 4);
    EXPECT_EQ(sprite->framePixels->height(), 4);
}

TEST_F(AtlasFrames, PackerTextLinesBecomeFrames) {
    auto graphic = FlxGraphic::fromRectangle(16, 16, 0xFFFFFFFF);
    core::LogCapture log;
    // The text mixes line endings and has a space before "right", which must not end up in the
    // name. The four numbers are x, y, width and height. The line without numbers is skipped and
    // reported by its number, counted from 1.
    auto frames = FlxAtlasFrames::fromSpriteSheetPacker(graphic, "left = 0 0 4 4\r\nnot a frame\n right = 4 0 4 8\n");
    ASSERT_EQ(frames->numFrames(), 2);
    EXPECT_EQ(frames->frames[1]->name, "right");
    EXPECT_EQ(frames->frames[1]->frame->height, 8);
    EXPECT_TRUE(log.contains("line 2"));
}

TEST_F(AtlasFrames, GridCellsAreNumberedRowByRow) {
    auto graphic = FlxGraphic::fromRectangle(12, 9, 0xFFFFFFFF);
    auto tiles = FlxTileFrames::fromGraphic(graphic, 4, 4);
    ASSERT_EQ(tiles->numFrames(), 6); // the partial third row is left out
    // 12 / 4 gives three columns, so index 4 is row 1, column 1, which starts at pixel (4, 4).
    EXPECT_EQ(tiles->frames[4]->frame->x, 4);
    EXPECT_EQ(tiles->frames[4]->frame->y, 4);
    // The same graphic with the same cell size gives back the collection already made.
    EXPECT_EQ(FlxTileFrames::fromGraphic(graphic, 4, 4), tiles);

    flixel::FlxSprite sprite;
    sprite.loadGraphic(graphic, true, 4, 4);
    EXPECT_EQ(sprite.numFrames(), 6);
    EXPECT_EQ(sprite.frameWidth, 4);
    EXPECT_EQ(sprite.width, 4);
}

TEST(FlxFrame, CornerTextureCoordinatesFollowEditsOfTheFrame) {
    auto graphic = FlxGraphic::fromRectangle(100, 50, 0xFFFFFFFF, true);
    auto frame = core::make<flixel::graphics::frames::FlxFrame>(graphic);
    frame->frame->set(10, 0, 20, 10);
    // Corners run clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3 bottom
    // left.
    platform::QuadVertex corners[4];
    frame->cornerUVs(corners);
    // Coordinates are fractions of the 100x50 graphic: left 10 / 100 = 0.1, right (10 + 20) / 100
    // = 0.3, bottom 10 / 50 = 0.2.
    EXPECT_FLOAT_EQ(corners[0].u, 0.1f);
    EXPECT_FLOAT_EQ(corners[2].u, 0.3f);
    EXPECT_FLOAT_EQ(corners[2].v, 0.2f);
    // A script moving the rectangle, and flipping or turning the frame, is seen on the next ask.
    frame->frame->x = 50;
    frame->cornerUVs(corners);
    EXPECT_FLOAT_EQ(corners[0].u, 0.5f);
    EXPECT_FLOAT_EQ(corners[1].u, 0.7f);
    frame->flipX = true;
    frame->cornerUVs(corners);
    // Flipping swaps the left and right coordinates, 0.5 and 0.7, while the rectangle itself stays
    // as it was.
    EXPECT_FLOAT_EQ(corners[0].u, 0.7f);
    EXPECT_FLOAT_EQ(corners[1].u, 0.5f);
    // The flip is undone first so that the next check shows the turn alone.
    frame->flipX = false;
    frame->angle = FlxFrameAngle::ANGLE_90;
    frame->cornerUVs(corners);
    EXPECT_FLOAT_EQ(corners[0].u, 0.5f); // the shown top-left is the stored bottom-left
    EXPECT_FLOAT_EQ(corners[0].v, 0.2f);
}
