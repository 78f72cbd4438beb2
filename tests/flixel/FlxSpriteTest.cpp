/*
 * Checks FlxSprite from its graphic to the quad it draws: sizing, sharing of cached graphics,
 * placement, clipping, colour and access by name from scripts. Graphics live in the BitmapFrontEnd
 * singleton, which the fixture resets around each test so that counts and keys start from nothing.
 * Most geometry tests call buildQuad with an explicit scroll and compare the corners, so they need
 * no camera. The draw test goes one step further and looks at what lands on a camera's draw stack.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/graphics/Quad.hpp"
#include "support/ContentRoot.hpp"

using flixel::FlxSprite;
using flixel::graphics::FlxGraphic;
using flixel::system::frontEnds::BitmapFrontEnd;

namespace {
const std::string kDir = std::string(ZELQ_FIXTURES_DIR) + "/flixel/";

struct Sprite : ::testing::Test {
    void SetUp() override { BitmapFrontEnd::instance().reset(); }
    void TearDown() override { BitmapFrontEnd::instance().reset(); }
};

struct Box {
    float x0, y0, x1, y1;
};
Box bounds(const platform::Quad& q) {
    // Starts from the first corner rather than from zero, so a quad that lies wholly on one side
    // of the origin still gets its true bounds. The corners may come in any order, which matters
    // once a sprite is flipped or turned.
    Box b{q.v[0].x, q.v[0].y, q.v[0].x, q.v[0].y};
    for (const auto& v : q.v) {
        b.x0 = std::min(b.x0, v.x);
        b.y0 = std::min(b.y0, v.y);
        b.x1 = std::max(b.x1, v.x);
        b.y1 = std::max(b.y1, v.y);
    }
    return b;
}
} // namespace

TEST_F(Sprite, SizingHelpersFollowTheFrameAndScale) {
    struct Case {
        double setW, setH;          // setGraphicSize arguments
        double scaleX, scaleY;      // resulting scale
        double width, height;       // hitbox after updateHitbox
        double offsetX, offsetY;    // offset after updateHitbox
    } cases[] = {
        {40, 10, 2, 0.5, 40, 10, -10, 5},
        {40, 0, 2, 2, 40, 40, -10, -10},     // height 0 keeps the aspect
        {0, 5, 0.25, 0.25, 5, 5, 7.5, 7.5},  // width 0 keeps the aspect
        {-1, 0, 1, 1, 20, 20, 0, 0},         // both unset: nothing changes
        {30.9, 20, 1.5, 1, 30, 20, -5, 0},   // the width is whole
    };
    // Row one: 40x10 asked of a 20x20 frame gives scales 2 and 0.5, so the hitbox becomes 40x10
    // and the offset is half of frame size minus hitbox size: (20 - 40) / 2 = -10 and (20 - 10) /
    // 2 = 5. In the last row 30.9 is cut to 30 before dividing, hence 1.5 and not 1.545.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setW);
        FlxSprite s;
        s.makeGraphic(20, 20, 0xFFFF0000);
        s.setGraphicSize(c.setW, c.setH);
        EXPECT_DOUBLE_EQ(s.scale->x, c.scaleX);
        EXPECT_DOUBLE_EQ(s.scale->y, c.scaleY);
        EXPECT_EQ(s.width, 20); // only the scale changed
        s.updateHitbox();
        EXPECT_DOUBLE_EQ(s.width, c.width);
        EXPECT_DOUBLE_EQ(s.height, c.height);
        EXPECT_DOUBLE_EQ(s.offset->x, c.offsetX);
        EXPECT_DOUBLE_EQ(s.offset->y, c.offsetY);
        EXPECT_DOUBLE_EQ(s.origin->x, 10);
        // A hitbox set by hand to 10x4 is centred in the unscaled 20x20 frame: (20 - 10) / 2 = 5
        // and (20 - 4) / 2 = 8.
        s.width = 10;
        s.height = 4;
        s.centerOffsets();
        EXPECT_DOUBLE_EQ(s.offset->x, 5);
        EXPECT_DOUBLE_EQ(s.offset->y, 8);
        // The picture's centre is position - offset + origin, here 0 - 5 + 10 = 5 and 0 - 8 + 10 =
        // 2, the same for every row because scaling happens about the origin.
        auto mid = s.getGraphicMidpoint();
        EXPECT_DOUBLE_EQ(mid->x, 5);
        EXPECT_DOUBLE_EQ(mid->y, 2);
    }
    // A negative scale still gives a positive hitbox.
    FlxSprite flipped;
    flipped.makeGraphic(10, 10);
    flipped.scale->set(-2, 1);
    flipped.updateHitbox();
    EXPECT_EQ(flipped.width, 20);
}

TEST_F(Sprite, SolidGraphicsAreSharedByEqualSizeColourAndKey) {
    auto graphicOf = [](int w, int h, std::uint32_t c, bool unique = false, const std::string& key = "") {
        auto s = core::make<FlxSprite>();
        s->makeGraphic(w, h, c, unique, key);
        return s;
    };
    auto a = graphicOf(4, 4, 0xFFFF0000), b = graphicOf(4, 4, 0xFFFF0000);
    EXPECT_EQ(a->get_graphic(), b->get_graphic());
    // One use for each of the two sprites; asking again for an equal picture adds a user, not a
    // graphic.
    EXPECT_EQ(a->get_graphic()->useCount(), 2);
    EXPECT_NE(graphicOf(4, 4, 0xFF00FF00)->get_graphic(), a->get_graphic());
    EXPECT_NE(graphicOf(4, 5, 0xFFFF0000)->get_graphic(), a->get_graphic());
    // Asking for a unique graphic bypasses the sharing even though size and colour match.
    EXPECT_NE(graphicOf(4, 4, 0xFFFF0000, true)->get_graphic(), a->get_graphic());
    auto k1 = graphicOf(4, 4, 0xFFFF0000, false, "k"), k2 = graphicOf(4, 4, 0xFF0000FF, false, "k");
    EXPECT_EQ(k1->get_graphic(), k2->get_graphic()); // a key names the picture
    EXPECT_NE(k1->get_graphic(), a->get_graphic());
    // Same key but another size is not handed back.
    auto k3 = graphicOf(8, 8, 0xFFFF0000, false, "k");
    EXPECT_EQ(k3->get_graphic()->width(), 8);

    // The last user gone, an unpersisted graphic is destroyed and leaves the cache.
    core::Ref<FlxGraphic> g = a->get_graphic();
    a->destroy();
    EXPECT_TRUE(g->isLoaded());
    b->destroy();
    EXPECT_FALSE(g->isLoaded());
    EXPECT_FALSE(BitmapFrontEnd::instance().checkCache(g->key));
}

TEST_F(Sprite, CacheClearKeepsPersistentGraphics) {
    auto& cache = BitmapFrontEnd::instance();
    auto kept = FlxGraphic::fromRectangle(2, 2, 0xFFFFFFFF, false, "kept");
    // The flag must be set before clearCache runs. It only protects against that sweep:
    // removeByKey below still destroys the graphic.
    kept->persist = true;
    auto gone = FlxGraphic::fromRectangle(2, 2, 0xFFFFFFFF, false, "gone");
    EXPECT_EQ(cache.keys(), (std::vector<std::string>{"gone", "kept"}));
    cache.clearCache();
    EXPECT_EQ(cache.keys(), (std::vector<std::string>{"kept"}));
    EXPECT_FALSE(gone->isLoaded());
    cache.removeByKey("kept");
    EXPECT_FALSE(kept->isLoaded());
    EXPECT_EQ(cache.count(), 0);
}

TEST_F(Sprite, AFileKeyIsReadBelowTheContentRoot) {
    test::ContentRoot content;
    // Four by two pixels of four bytes each; the first is opaque red and the rest are zero.
    const std::uint8_t red[4 * 2 * 4] = {255, 0, 0, 255};
    content.write("assets/images/tile.png", "");
    ASSERT_TRUE(platform::Image::savePng(content.file("assets/images/tile.png"), 4, 2, red));
    FlxSprite s;
    s.loadGraphic("assets/images/tile.png");
    EXPECT_EQ(s.frameWidth, 4);
    EXPECT_EQ(s.frameHeight, 2);
}

TEST_F(Sprite, ImageKeysGoThroughTheLoaderAndMissingImagesLeaveTheSprite) {
    std::vector<std::string> asked;
    // The loader is static and outlives the sprites, and this lambda refers to the local list, so
    // it has to be cleared before the test returns.
    FlxSprite::setImageLoader([&](const std::string& key) -> core::Ref<openfl::display::BitmapData> {
        asked.push_back(key);
        if (key != "menu/logo") return {};
        return core::make<openfl::display::BitmapData>(6, 3, true, 0xFF00FF00);
    });
    FlxSprite s;
    s.loadGraphic("menu/logo");
    EXPECT_EQ(s.frameWidth, 6);
    EXPECT_EQ(s.get_pixels()->getPixel32(0, 0), 0xFF00FF00u);
    FlxSprite t;
    t.loadGraphic("menu/logo"); // cached: no second load
    EXPECT_EQ(t.get_graphic(), s.get_graphic());
    // Capturing starts just before the failing load, so the single line counted below belongs to
    // the missing image. The sprite keeps its former 6 px wide frame.
    core::LogCapture log;
    s.loadGraphic("missing");
    EXPECT_EQ(s.frameWidth, 6);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(asked, (std::vector<std::string>{"menu/logo", "missing"}));
    FlxSprite::setImageLoader(nullptr);
}

TEST_F(Sprite, QuadIsPlacedByOffsetScrollScaleAndFlip) {
    FlxSprite s(100, 50);
    s.makeGraphic(10, 20);
    s.offset->set(5, 2);
    s.scrollFactor->set(0.5, 0);
    s.scale->set(2, 1);
    platform::Quad q;
    ASSERT_TRUE(s.buildQuad(40, 30, q));
    // x: 100 - 5 - 40*0.5 = 75; scaled about the origin (5,10): spans 75-5 .. 75+15.
    Box b = bounds(q);
    // In y the scroll factor is 0, so 50 - 2 = 48 holds whatever the scroll, and the unscaled
    // height of 20 ends at 68.
    EXPECT_FLOAT_EQ(b.x0, 70);
    EXPECT_FLOAT_EQ(b.x1, 90);
    EXPECT_FLOAT_EQ(b.y0, 48);
    EXPECT_FLOAT_EQ(b.y1, 68);
    EXPECT_FLOAT_EQ(q.v[0].u, 0);
    s.flipX = true;
    ASSERT_TRUE(s.buildQuad(40, 30, q));
    // Flipping moves the corners and leaves their texture coordinates: corner 0 keeps u = 0 but
    // goes from x 70 to x 90.
    EXPECT_FLOAT_EQ(q.v[0].x, 90); // the picture's left edge now on the right
    EXPECT_FLOAT_EQ(q.v[0].u, 0);

    // A 1-px sprite scaled by N spans x +- N/2 while its hitbox stays 1.
    FlxSprite dot(10, 0);
    dot.makeGraphic(1, 1);
    dot.scale->set(8, 1);
    ASSERT_TRUE(dot.buildQuad(0, 0, q));
    // The centre is 10 + 0.5 and half of the scaled width is 4, giving 10.5 - 4 = 6.5 and 10.5 + 4
    // = 14.5.
    EXPECT_FLOAT_EQ(bounds(q).x0, 6.5f);
    EXPECT_FLOAT_EQ(bounds(q).x1, 14.5f);
    EXPECT_EQ(dot.width, 1);

    // A quarter turn about the centre of a 10x20 picture.
    FlxSprite turned;
    turned.makeGraphic(10, 20);
    turned.angle = 90;
    ASSERT_TRUE(turned.buildQuad(0, 0, q));
    b = bounds(q);
    // The centre (5, 10) stays put while width and height trade places: x runs over 5 +- 10 and y
    // starts at 10 - 5. The tolerance absorbs rounding in the rotation.
    EXPECT_NEAR(b.x0, -5, 1e-4);
    EXPECT_NEAR(b.x1, 15, 1e-4);
    EXPECT_NEAR(b.y0, 5, 1e-4);
}

TEST_F(Sprite, TrimmedAndClippedFramesDrawOnlyTheirPicture) {
    FlxSprite s;
    s.set_frames(flixel::graphics::frames::FlxAtlasFrames::fromSparrow(kDir + "atlas.png", kDir + "atlas.xml"));
    s.animation()->addByNames("t", {"idle0000"});
    s.animation()->play("t");
    platform::Quad q;
    ASSERT_TRUE(s.buildQuad(0, 0, q));
    Box b = bounds(q);
    // The trimmed picture sits 2 px right and 1 px down inside its frame and is 8 px wide, so it
    // ends at 10. The empty margin is not drawn.
    EXPECT_FLOAT_EQ(b.x0, 2);
    EXPECT_FLOAT_EQ(b.y0, 1);
    EXPECT_FLOAT_EQ(b.x1, 10);
    EXPECT_FLOAT_EQ(q.v[0].u, 8.0f / 64);

    // The clip rectangle is in frame pixels and takes effect when assigned.
    auto clip = core::make<flixel::math::FlxRect>(0, 0, 6, 10);
    s.set_clipRect(clip);
    ASSERT_TRUE(s.buildQuad(0, 0, q));
    EXPECT_FLOAT_EQ(bounds(q).x1, 6);
    // Changing the rectangle in place has no effect on the sprite; callers must pass it through
    // set_clipRect again. Once they do, a width of 12 reaches past the picture, which still ends
    // at 10.
    clip->width = 12; // not assigned again: no change
    ASSERT_TRUE(s.buildQuad(0, 0, q));
    EXPECT_FLOAT_EQ(bounds(q).x1, 6);
    s.set_clipRect(clip);
    ASSERT_TRUE(s.buildQuad(0, 0, q));
    EXPECT_FLOAT_EQ(bounds(q).x1, 10);
    // The picture starts at (2, 1), so nothing of it is left inside this rectangle and buildQuad
    // reports that there is nothing to draw.
    s.set_clipRect(core::make<flixel::math::FlxRect>(0, 0, 1, 1)); // all margin
    EXPECT_FALSE(s.buildQuad(0, 0, q));
}

TEST_F(Sprite, AlphaColourAndOffsetsBecomeTheColourTransform) {
    FlxSprite s;
    s.makeGraphic(2, 2);
    EXPECT_FALSE(s.useColorTransform);
    s.set_alpha(1.7);
    EXPECT_EQ(s.get_alpha(), 1);
    s.set_alpha(-1);
    EXPECT_EQ(s.get_alpha(), 0);
    s.set_alpha(0.5);
    s.set_color(0x00FF8000); // the alpha byte is not part of a tint
    EXPECT_EQ(s.get_color(), flixel::util::FlxColor(0xFFFF8000u));
    EXPECT_TRUE(s.useColorTransform);
    EXPECT_DOUBLE_EQ(s.colorTransform->alphaMultiplier, 0.5);
    EXPECT_NEAR(s.colorTransform->greenMultiplier, 128 / 255.0, 1e-9);
    // Multipliers of 1 undo the earlier tint and alpha, so the colour reads as white again while
    // the offsets keep the transform in use.
    s.setColorTransform(1, 1, 1, 1, 125, 125, 125, 0);
    EXPECT_EQ(s.get_color(), flixel::util::FlxColor::WHITE);
    EXPECT_TRUE(s.useColorTransform); // offsets alone count
    EXPECT_EQ(s.colorTransform->redOffset, 125);
}

TEST_F(Sprite, DrawHandsEachCameraOneQuad) {
    flixel::FlxG::width = 200;
    flixel::FlxG::height = 100;
    auto cam = core::make<flixel::FlxCamera>(0, 0, 200, 100);
    auto s = core::make<FlxSprite>(10, 10);
    s->setCamera(cam);
    s->makeGraphic(10, 10, 0xFFFF0000);
    // The stack keeps quads from earlier draws, so it is emptied before each draw whose quads are
    // counted.
    cam->clearDrawStack();
    s->draw();
    ASSERT_EQ(cam->drawStack().size(), 1u);
    EXPECT_EQ(cam->drawStack()[0].texture, s->get_graphic()->texture());
    s->x = 500; // off the view
    cam->clearDrawStack();
    s->draw();
    EXPECT_TRUE(cam->drawStack().empty());
    EXPECT_FALSE(s->isOnScreen(cam.get()));

    // Nothing loaded: the placeholder picture.
    auto empty = core::make<FlxSprite>(0, 0);
    empty->setCamera(cam);
    // The stack was left empty by the off-screen draw, so the one quad found afterwards is the
    // placeholder's.
    empty->draw();
    EXPECT_EQ(empty->frameWidth, 16);
    EXPECT_EQ(cam->drawStack().size(), 1u);
}

TEST_F(Sprite, ScriptsReachSpriteFields) {
    core::Value s = core::Type::createInstance(core::Type::resolveClass("flixel.FlxSprite"),
                                               std::vector<core::Value>{core::Value(5), core::Value(6)});
    ASSERT_TRUE(s.isInstance());
    // -1 is the signed form of 0xFFFFFFFF, opaque white.
    core::Value args[] = {core::Value(30), core::Value(10), core::Value(-1)};
    core::Reflect::invoke(s, "makeGraphic", args);
    EXPECT_EQ(core::Reflect::getProperty(s, "frameWidth").toInt(), 30);
    // The scale is fetched as a live object, so setting its x changes the sprite itself: 30 * 2 =
    // 60 after updateHitbox.
    core::Reflect::setProperty(core::Reflect::getProperty(s, "scale"), "x", core::Value(2));
    core::Reflect::invoke(s, "updateHitbox", {});
    EXPECT_EQ(core::Reflect::getProperty(s, "width").toFloat(), 60);
    // The write runs through the same clamp as set_alpha, so 3 reads back as 1.
    core::Reflect::setProperty(s, "alpha", core::Value(3));
    EXPECT_EQ(core::Reflect::getProperty(s, "alpha").toFloat(), 1);
    core::Reflect::setProperty(s, "blend", core::Type::createEnum(core::Type::resolveEnum("openfl.display.BlendMode"), "ADD"));
    EXPECT_EQ(s.instance<FlxSprite>()->blend, openfl::display::BlendMode::ADD);
    EXPECT_EQ(core::Reflect::getProperty(s, "color").toInt(), -1);
}
