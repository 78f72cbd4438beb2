// Freeplay at rest, once the glitch that a selection starts has played out, in a real
// window on the bundled content: the selected song's art shows as its image draws it, clean of
// the overlay, everywhere the score box, the texts and the hint strip leave it free. The frame is
// kept as screenshots/freeplay-rest.png in the build folder.
#include "app/BundledRender.hpp"
#include "states/FreeplayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/group/FlxGroup.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/display/BitmapData.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using flixel::FlxG;
using states::FreeplayState;

class FreeplayAtRest : public gametest::BundledRender {
  protected:
    void SetUp() override {
        FreeplayState::resetForTests();
        BundledRender::SetUp();
    }
    void TearDown() override {
        BundledRender::TearDown();
        FreeplayState::resetForTests();
    }
};

struct Box {
    double x0, y0, x1, y1;
    bool holds(double x, double y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

TEST_F(FreeplayAtRest, TheSelectedArtShowsCleanOnceTheGlitchHasPlayedOut) {
    if (!display.open(1280, 720, [] { return core::Ref<flixel::FlxState>(core::make<FreeplayState>()); }))
        GTEST_SKIP() << display.error();
    auto* fp = dynamic_cast<FreeplayState*>(FlxG::state());
    ASSERT_TRUE(fp && fp->glitch && fp->glitch->animation()->curAnim);
    display.step();
    for (int i = 0; i < 60 && !fp->glitch->animation()->get_finished(); ++i)
        display.step();
    ASSERT_TRUE(fp->glitch->animation()->get_finished());
    display.step();
    ASSERT_TRUE(fp->glitch->visible) << "the overlay rests on its last frame";
    display.saveScreenshot("freeplay-rest.png");

    const flixel::FlxSprite& art = *fp->artsGroup->members[0];
    ASSERT_GT(art.get_alpha(), 0.99) << "the first song's art";
    const auto& image = art.get_graphic()->bitmap;
    ASSERT_TRUE(image);

    // What lies on the art by design: every visible plain sprite or text of the screen but the
    // art, the overlay and the two black layers (the slow pulse is hidden for the comparison).
    std::vector<Box> over;
    for (const auto& m : fp->members) {
        auto* s = dynamic_cast<flixel::FlxSprite*>(m.get());
        if (!s || !s->visible || s->get_alpha() == 0 || dynamic_cast<flixel::group::FlxSpriteGroup*>(s))
            continue;
        if (s == fp->glitch.get() || s == fp->blackScreenEffect.get() || s == fp->blackScreenFADE.get())
            continue;
        // Where it draws: its frame, scaled about its origin (the score box is a scaled pixel).
        const double x0 = s->x - s->offset->x + s->origin->x * (1 - s->scale->x);
        const double y0 = s->y - s->offset->y + s->origin->y * (1 - s->scale->y);
        over.push_back(
            {x0 - 3, y0 - 3, x0 + s->frameWidth * s->scale->x + 3, y0 + s->frameHeight * s->scale->y + 3});
    }
    fp->blackScreenEffect->set_visible(false);
    display.step(0);

    int samples = 0, clean = 0;
    for (int y = 2; y < 720; y += 7)
        for (int x = 2; x < 1280; x += 7) {
            bool covered = false;
            for (const Box& b : over)
                covered = covered || b.holds(x, y);
            const int ix = x - static_cast<int>(art.x), iy = y - static_cast<int>(art.y);
            if (covered || ix < 0 || iy < 0 || ix >= image->width() || iy >= image->height()) continue;
            const std::uint32_t want = image->getPixel32(ix, iy);
            if ((want >> 24) != 0xFF) continue;
            const test::Rgb got = display.pixel(x, y);
            ++samples;
            if (std::abs(got.r - int(want >> 16 & 0xFF)) <= 8 &&
                std::abs(got.g - int(want >> 8 & 0xFF)) <= 8 && std::abs(got.b - int(want & 0xFF)) <= 8)
                ++clean;
        }
    ASSERT_GT(samples, 10000);
    EXPECT_GE(clean, samples * 995 / 1000) << clean << " of " << samples << " samples show the art as drawn";
}

} // namespace
