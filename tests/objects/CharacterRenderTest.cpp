// The three characters of a song at the first stage's places, each in a sing pose, with the
// fixture texture-atlas character beside them, on a plain background. The frame is kept as
// screenshots/characters-on-stage.png in the build folder.
#include "CharacterContent.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Paths.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "objects/Character.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using objects::Character;
using test::Rgb;

const Rgb kBackground{36, 40, 56};
constexpr double kZoom = 0.9;
constexpr double kScrollY = 60;

// World to window pixels for the default camera: scrolled, then zoomed about the centre.
int screenX(double x) {
    return int((x - 640) * kZoom + 640);
}
int screenY(double y) {
    return int((y - kScrollY - 360) * kZoom + 360);
}

struct Placed {
    const char* key;
    double stageX, stageY;
    bool player;
    const char* pose;
    Rgb top;     // the shirt, dress or suit colour
    double feet; // where the feet meet the floor
};

// This binary has no game-wide reset hooks: the path layer's caches (graphics of an earlier
// window among them) are emptied here around each test.
class CharacterRender : public ::testing::Test {
  protected:
    void SetUp() override {
        resetPaths();
        flixel::system::ContentRoot::set(content.path());
        ASSERT_TRUE(objectstest::CharacterContent::registerLibraries());
    }
    void TearDown() override {
        display.close();
        resetPaths();
    }
    static void resetPaths() {
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        openfl::utils::Assets::resetForTests();
    }
    bool open(int width, int height) { return display.open(width, height); }

    objectstest::CharacterContent content;
    test::Display display; // after the content: its last reset runs before that folder goes
};

} // namespace

TEST_F(CharacterRender, TheCastStandsAtTheStagePlacesInTheirSingPoses) {
    if (!open(1280, 720)) GTEST_SKIP() << display.error();
    flixel::FlxG::camera->bgColor =
        flixel::util::FlxColor(0xFF000000u | kBackground.r << 16 | kBackground.g << 8 | kBackground.b);
    flixel::FlxG::camera->setZoom(kZoom);
    flixel::FlxG::camera->scroll->set(0, kScrollY);

    // The stage file's places: girlfriend behind, then the opponent and the player; with each
    // file's own offset the whole cast shares one floor.
    const Placed cast[] = {{"gf", 400, 130, false, "singUP", {224, 57, 90}, 760},
                           {"dad", 100, 100, false, "singRIGHT", {122, 63, 176}, 760},
                           {"bf", 770, 100, true, "singLEFT", {224, 240, 255}, 760},
                           {"atlasGuy", 1180, 728, false, "idle", {230, 40, 40}, 760}};
    std::vector<core::Ref<Character>> people;
    for (const Placed& p : cast) {
        auto c = core::make<Character>(p.stageX, p.stageY, p.key, p.player);
        c->x += c->positionArray.at(0).toFloat();
        c->y += c->positionArray.at(1).toFloat();
        c->playAnim(p.pose, true);
        c->set_animPaused(true);
        flixel::FlxG::state()->add(c);
        people.push_back(c);
    }
    display.step();
    ASSERT_EQ(display.frame().size(), std::size_t(1280) * 720 * 4);
    EXPECT_TRUE(display.saveScreenshot("characters-on-stage.png"));

    test::expectNear(display.pixel(1270, 10), kBackground);
    for (std::size_t i = 0; i < people.size(); ++i) {
        const Character& c = *people[i];
        SCOPED_TRACE(cast[i].key);
        // Inside the figure's box: much of it is drawn, and some of it in the figure's colour.
        int x0 = screenX(c.x), x1 = screenX(c.x + c.width), y0 = screenY(c.y), y1 = screenY(c.y + c.height);
        int drawn = 0, samples = 0, inColour = 0;
        for (int y = y0; y < y1; y += 3)
            for (int x = x0; x < x1; x += 3) {
                if (x < 0 || y < 0 || x >= 1280 || y >= 720) continue;
                Rgb px = display.pixel(x, y);
                ++samples;
                if (std::abs(px.r - kBackground.r) + std::abs(px.g - kBackground.g) +
                        std::abs(px.b - kBackground.b) >
                    60)
                    ++drawn;
                if (std::abs(px.r - cast[i].top.r) < 40 && std::abs(px.g - cast[i].top.g) < 40 &&
                    std::abs(px.b - cast[i].top.b) < 40)
                    ++inColour;
            }
        ASSERT_GT(samples, 20);
        EXPECT_GT(drawn * 10, samples) << drawn << " of " << samples;
        EXPECT_GT(inColour, 3);
        // Everyone's feet are on the floor of the stage.
        EXPECT_NEAR(c.y + c.height, cast[i].feet, 20);
    }
}

TEST_F(CharacterRender, AnAtlasCharacterIsMirroredTintedAndFadedLikeAnySprite) {
    if (!open(320, 180)) GTEST_SKIP() << display.error();
    flixel::FlxG::camera->bgColor =
        flixel::util::FlxColor(0xFF000000u | kBackground.r << 16 | kBackground.g << 8 | kBackground.b);

    // The wave: the red body in the box, its nested light (yellow once finished) beside it.
    auto plain = core::make<Character>(80, 40, "atlasGuy");
    auto mirrored = core::make<Character>(200, 40, "atlasGuy");
    for (auto& c : {plain, mirrored}) {
        c->playAnim("wave", true);
        c->finishAnimation();
        c->set_animPaused(true);
        flixel::FlxG::state()->add(c);
    }
    mirrored->flipX = true;
    mirrored->set_alpha(0.5);
    plain->set_color(flixel::util::FlxColor(0xFF808080u));
    display.step();
    EXPECT_TRUE(display.saveScreenshot("atlas-character-look.png"));

    // Each is drawn 2x from x - 8 (the wave has no offset of its own, the hitbox centring stays).
    const Rgb red{230, 40, 40}, yellow{240, 220, 40};
    auto half = [](Rgb c, double f) { return Rgb{int(c.r * f), int(c.g * f), int(c.b * f)}; };
    auto over = [](Rgb c) {
        return Rgb{(c.r + kBackground.r) / 2, (c.g + kBackground.g) / 2, (c.b + kBackground.b) / 2};
    };
    test::expectNear(display.pixel(80 + 8, 48), half(red, 128.0 / 255), 4);
    test::expectNear(display.pixel(80 + 40, 48), half(yellow, 128.0 / 255), 4);
    test::expectNear(display.pixel(200 + 8, 48), over(red), 4);
    test::expectNear(display.pixel(200 - 24, 48), over(yellow), 4);
    test::expectNear(display.pixel(200 + 40, 48), kBackground);
}
