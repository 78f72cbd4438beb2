// The road from start-up to the menus in a real window: the intro's lines over its pictures, the
// title proper, the flashing-lights warning and the outdated notice.

#include "states/TitleState.hpp"

#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "objects/Alphabet.hpp"
#include "states/FlashingState.hpp"
#include "states/OutdatedState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/group/FlxGroup.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxSave.hpp"

#include "support/Display.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;
using states::TitleState;
using test::Rgb;

// Half-open pixel rectangle: the loops that read it stop before right and bottom, so area() equals
// the pixels visited while the box lies inside the window. The clamps make an inverted box count
// 0, where two negative sides would otherwise multiply to a positive area.
struct Box {
    int left, top, right, bottom;
    int area() const { return std::max(0, right - left) * std::max(0, bottom - top); }
};

// Runs the screens in a 1280 by 720 window and judges them by the pixels read back. A test writes
// its save first, then opens a state, steps frames and counts pixels in boxes.
class TitleRender : public ::testing::Test {
  protected:
    void SetUp() override {
        flixel::system::ContentRoot::set(content.path());
        // A fatal failure here keeps the test body from running on incomplete content; TearDown()
        // still runs.
        ASSERT_EQ(gametest::openBundledContent(content.path()), 3);
        backend::Controls::instance = core::make<backend::Controls>();
    }
    void TearDown() override {
        // The display closes before the statics are reset, so the resets do not happen under a
        // running game.
        display.close();
        backend::Controls::instance = nullptr;
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        backend::Mods::resetForTests();
        backend::ClientPrefs::resetForTests();
        openfl::utils::Assets::resetForTests();
        TitleState::resetForTests();
        states::FlashingState::resetForTests();
        states::OutdatedState::resetForTests();
    }

    // Must run before open(): with no stored answer the title goes to the flashing-lights warning
    // instead of the intro. The flush puts the value on disk, where the game's own save object
    // finds it.
    void saveFlashing() {
        flixel::util::FlxSave earlier;
        earlier.bind("marvik", backend::CoolUtil::getSavePath());
        earlier.data.set("flashing", true);
        earlier.flush();
        earlier.destroy();
    }

    template <class S> bool open() {
        return display.open(1280, 720, [] { return core::Ref<flixel::FlxState>(core::make<S>()); });
    }

    // Tests the condition before each frame, so one that already holds costs no frame; the call
    // after the loop still counts what the last step brought about.
    bool runUntil(const std::function<bool()>& check, double seconds) {
        for (double t = 0; t < seconds; t += test::Display::kFrame) {
            if (check()) return true;
            display.step();
        }
        return check();
    }

    // Pixels of the box that are near white (the bold menu font's face).
    int light(const Box& b) const {
        int n = 0;
        for (int y = std::max(0, b.top); y < std::min(720, b.bottom); ++y)
            for (int x = std::max(0, b.left); x < std::min(1280, b.right); ++x) {
                Rgb p = display.pixel(x, y);
                if (p.r > 215 && p.g > 215 && p.b > 215) ++n;
            }
        return n;
    }
    // Pixels of the box that are not black.
    int lit(const Box& b) const {
        int n = 0;
        for (int y = std::max(0, b.top); y < std::min(720, b.bottom); ++y)
            for (int x = std::max(0, b.left); x < std::min(1280, b.right); ++x) {
                Rgb p = display.pixel(x, y);
                // The channels are summed, so a faint grey of (20, 20, 20) gives 60 and still
                // passes for black, while (21, 20, 20) counts as lit.
                if (p.r + p.g + p.b > 60) ++n;
            }
        return n;
    }

    // Where a world box lands on the main camera, which zooms about the middle of the screen.
    static Box onScreen(double left, double top, double right, double bottom) {
        // At zoom 0.5 world x 0 lands at (0 - 640) * 0.5 + 640 = 320 and x 1280 at 960. The zoom
        // is read at the call, so a box is good for the current frame alone.
        const double z = FlxG::camera->zoom();
        auto sx = [z](double x) { return static_cast<int>(std::lround((x - 640) * z + 640)); };
        auto sy = [z](double y) { return static_cast<int>(std::lround((y - 360) * z + 360)); };
        return {sx(left), sy(top), sx(right), sy(bottom)};
    }

    // Members are destroyed in reverse order, so the display goes before the folder it read from.
    test::TempDir content;
    test::Display display;
};

TEST_F(TitleRender, TheIntroShowsBothLinesOverItsPicturesThenTheTitle) {
    saveFlashing();
    if (!open<TitleState>()) GTEST_SKIP() << display.error();
    auto* title = dynamic_cast<TitleState*>(FlxG::state());
    ASSERT_NE(title, nullptr);
    display.run(1.1);
    // Nine beats at 102 a minute take about 5.3 s; the extra 2 s is slack for a late start.
    ASSERT_TRUE(runUntil([&] { return title->sickBeats >= 9; }, 9 * 60.0 / 102 + 2));
    display.step();
    display.saveScreenshot("title-intro-beat9.png");

    ASSERT_EQ(title->textGroup->length(), 2);
    for (int i = 0; i < 2; ++i) {
        auto* row = dynamic_cast<objects::Alphabet*>(title->textGroup->members[i].get());
        ASSERT_NE(row, nullptr);
        const Box box = onScreen(row->x, row->y, row->x + row->get_width(), row->y + row->get_height());
        // Glyph faces fill a fraction of their box, so a twelfth of its area is enough to prove
        // that the row is drawn.
        EXPECT_GT(light(box), box.area() / 12) << row->get_text();
    }
    // The town lies all round the lines: the lower screen is far from black.
    EXPECT_GT(lit({0, 560, 1280, 720}), 1280 * 160 * 9 / 10);

    display.run(0.1);
    ASSERT_TRUE(runUntil([&] { return title->skippedIntro; }, 10));
    display.run(4.2); // the skip's white flash is over
    display.saveScreenshot("title-proper.png");
    EXPECT_DOUBLE_EQ(FlxG::camera->zoom(), 1);
    const Box enter{int(title->titleText->x), int(title->titleText->y),
                    int(title->titleText->x + title->titleText->width),
                    int(title->titleText->y + title->titleText->height)};
    EXPECT_GT(lit(enter), enter.area() / 10);
    // A logo without frames has no picture to measure, so its check is left out.
    if (title->logoBl->get_frames()) {
        const Box logo{int(title->logoBl->x), int(title->logoBl->y),
                       int(title->logoBl->x + title->logoBl->width),
                       int(title->logoBl->y + title->logoBl->height)};
        EXPECT_GT(lit(logo), logo.area() / 2);
    }
}

TEST_F(TitleRender, TheWarningAndTheNoticeAreWhiteTextOnBlack) {
    for (const char* shot : {"title-warning.png", "title-outdated.png"}) {
        SCOPED_TRACE(shot);
        const bool warning = std::string(shot) == "title-warning.png";
        // The skip returns from the whole test, not just from this round of the loop.
        if (!(warning ? open<states::FlashingState>() : open<states::OutdatedState>()))
            GTEST_SKIP() << display.error();
        display.run(1.0); // past the fade-in
        display.saveScreenshot(shot);
        flixel::text::FlxText* text = nullptr;
        // One of the two casts matches the open state; the other gives null and leaves text alone.
        if (auto* w = dynamic_cast<states::FlashingState*>(FlxG::state())) text = w->warnText.get();
        if (auto* n = dynamic_cast<states::OutdatedState*>(FlxG::state())) text = n->warnText.get();
        ASSERT_NE(text, nullptr);
        const Box box{0, int(text->y), 1280, int(text->y + text->height)};
        EXPECT_GT(light(box), 3000);
        // Above and below the text the screen is black.
        EXPECT_EQ(lit({0, 0, 1280, std::max(0, box.top - 4)}), 0);
        // The 4 pixel margin keeps glyph edges out of the count, and the clamp keeps the box
        // inside the window.
        EXPECT_EQ(lit({0, std::min(720, box.bottom + 4), 1280, 720}), 0);
        // The next round opens another state, so this window has to go first.
        display.close();
    }
}

} // namespace
