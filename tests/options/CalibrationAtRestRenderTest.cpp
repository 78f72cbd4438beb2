// The calibration screen's delay view at rest, between two beat zooms, in a real window on the
// bundled content: bf's shoes stand clear of the "Current offset" bar and its line. The frame is
// kept as screenshots/calibration-delay-rest.png in the build folder.
#include "app/BundledRender.hpp"
#include "objects/Bar.hpp"
#include "objects/Character.hpp"
#include "options/NoteOffsetState.hpp"
#include "options/OptionsState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/text/FlxText.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using flixel::FlxG;

class CalibrationAtRest : public gametest::BundledRender {
  protected:
    void SetUp() override {
        options::OptionsState::resetForTests();
        BundledRender::SetUp();
    }
    // The frame drawn again as it stands, without time passing.
    std::vector<std::uint8_t> still() {
        display.step(0);
        return display.frame();
    }
};

bool differ(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int x, int y, int w) {
    const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
    return std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 30;
}

TEST_F(CalibrationAtRest, TheDelayViewShowsBfsShoesClearOfTheBarAndItsLine) {
    if (!display.open(1280, 720,
                      [] { return core::Ref<flixel::FlxState>(core::make<options::NoteOffsetState>()); }))
        GTEST_SKIP() << display.error();
    auto* s = dynamic_cast<options::NoteOffsetState*>(FlxG::state());
    ASSERT_TRUE(s);
    s->onComboMenu = false;
    s->updateMode();
    // Beat 2 zooms the scene to 1.15 and eases it back over a second; beat 6 zooms again.
    while (s->lastBeatHit < 2)
        display.step();
    while (s->zoomTween)
        display.step();
    display.run(0.2);
    ASSERT_LT(s->lastBeatHit, 6);
    ASSERT_EQ(FlxG::camera->zoom(), 1.0) << "at rest";
    display.saveScreenshot("calibration-delay-rest.png");

    const int w = display.width();
    const auto shown = still();
    s->boyfriend->visible = false;
    const auto shownNoBf = still();
    s->timeBar->set_visible(false);
    s->timeTxt->visible = false;
    const auto bare = still();
    s->boyfriend->visible = true;
    const auto bareBf = still();

    // bf's lowest drawn row, measured without the bar, and his shoes in the rows above it.
    int bottom = -1, left = w, right = -1;
    for (int y = 0; y < display.height(); ++y)
        for (int x = 0; x < w; ++x)
            if (differ(bare, bareBf, x, y, w)) {
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GT(bottom, 0);
    EXPECT_LT(bottom, display.height() - 1) << "his feet are on the screen";
    constexpr int kShoe = 20;
    int all = 0, visible = 0, rowsShown = 0;
    for (int y = bottom - kShoe + 1; y <= bottom; ++y) {
        bool rowShows = false;
        for (int x = left; x <= right; ++x) {
            if (!differ(bare, bareBf, x, y, w)) continue;
            ++all;
            if (differ(shown, shownNoBf, x, y, w)) {
                ++visible;
                rowShows = true;
            }
        }
        rowsShown += rowShows;
    }
    EXPECT_EQ(rowsShown, kShoe) << "rows of his shoes that show; his lowest at " << bottom
                                << ", the bar from " << s->timeBar->y;
    EXPECT_GE(visible, all * 98 / 100) << visible << " of " << all << " shoe pixels show";
}

} // namespace
