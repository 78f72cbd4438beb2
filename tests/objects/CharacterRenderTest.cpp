// The three characters of a song at the first stage's places, each in a sing pose, with the
// fixture texture-atlas character beside them, on a plain background. The frame is kept as
// screenshots/characters-on-stage.png in the build folder.
#include "CharacterContent.hpp"

#include "backend/ClientPrefs.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxState.hpp"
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
    Rgb top; // the shirt, dress or suit colour
};

} // namespace

TEST(CharacterRender, TheCastStandsAtTheStagePlacesInTheirSingPoses) {
    objectstest::CharacterContent content;
    test::Display display;
    flixel::system::ContentRoot::set(content.path());
    ASSERT_TRUE(objectstest::CharacterContent::registerLibraries());
    if (!display.open(1280, 720)) GTEST_SKIP() << display.error();
    flixel::FlxG::camera->bgColor =
        flixel::util::FlxColor(0xFF000000u | kBackground.r << 16 | kBackground.g << 8 | kBackground.b);
    flixel::FlxG::camera->setZoom(kZoom);
    flixel::FlxG::camera->scroll->set(0, kScrollY);

    // The stage file's places: girlfriend behind, then the opponent and the player.
    const Placed cast[] = {{"gf", 400, 130, false, "singUP", {224, 57, 90}},
                           {"dad", 100, 100, false, "singRIGHT", {122, 63, 176}},
                           {"bf", 770, 100, true, "singLEFT", {224, 240, 255}},
                           {"atlasGuy", 1180, 728, false, "idle", {230, 40, 40}}};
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
        // Everyone's feet are on the floor's band of the stage.
        EXPECT_NEAR(c.y + c.height, 760, 20);
    }
}
