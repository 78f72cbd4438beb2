// The note splash editor in a real window on the bundled content, with the four splashes frozen
// on one frame and lane 2 selected. The frame is kept as screenshots/note-splash-editor.png in the
// build folder.
#include "ManifestResources.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "states/editors/NoteSplashDebugState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/group/FlxGroup.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/text/FlxText.hpp"

#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;
using states::editors::NoteSplashDebugState;

// Runs the editor in a real window instead of the simulated game, so what is checked is pixels.
// SetUp clears the shared asset, path, mod and preference state and links the bundled folders into
// a temporary root.
class SplashEditorRender : public ::testing::Test {
  protected:
    void SetUp() override {
        openfl::utils::Assets::resetForTests();
        backend::Paths::resetForTests();
        backend::Mods::resetForTests();
        backend::ClientPrefs::resetForTests();
        content.emplace();
        for (const char* folder : {"assets", "manifest"})
            fs::create_directory_symlink(fs::path(ZELQ_SOURCE_DIR) / folder,
                                         fs::path(content->path()) / folder);
        ManifestResources::init();
        // A different count is a fatal failure here, so the test body does not run with content
        // that is only partly loaded.
        ASSERT_EQ(ManifestResources::preload(), 3);
        backend::Controls::instance = core::make<backend::Controls>();
    }
    void TearDown() override {
        // The window goes first, while the controls and asset tables that the running state may
        // use are still in place.
        display.close();
        backend::Controls::instance = nullptr;
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        backend::Mods::resetForTests();
        openfl::utils::Assets::resetForTests();
    }
    // Allows a difference of 2 per channel around 128, so values from 126 to 130 count as
    // backdrop.
    bool grey(int x, int y) const {
        const test::Rgb p = display.pixel(x, y);
        return std::abs(p.r - 128) <= 2 && std::abs(p.g - 128) <= 2 && std::abs(p.b - 128) <= 2;
    }
    // Whether the sprite's box shows anything but the grey backdrop.
    bool drawnIn(const flixel::FlxSprite& o) const {
        // The offset is subtracted because that is where the sprite is drawn. Sprite coordinates
        // are taken as window pixels, which holds for an unscrolled, unzoomed camera. Sampling
        // every third pixel is enough to find a splash, and the bounds are tested before a pixel
        // is read.
        const int x0 = static_cast<int>(o.x - o.offset->x), y0 = static_cast<int>(o.y - o.offset->y);
        for (int y = y0; y < y0 + o.height; y += 3)
            for (int x = x0; x < x0 + o.width; x += 3)
                if (x >= 0 && y >= 0 && x < 1280 && y < 720 && !grey(x, y)) return true;
        return false;
    }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(SplashEditorRender, FourSplashesFrozenOnOneFrameWithLaneTwoSelected) {
    if (!display.open(1280, 720,
                      [] { return core::Ref<flixel::FlxState>(core::make<NoteSplashDebugState>()); }))
        GTEST_SKIP() << display.error();
    display.run(0.8);
    auto* s = dynamic_cast<NoteSplashDebugState*>(FlxG::state());
    ASSERT_TRUE(s);
    s->changeSelection(2);
    // Stepping the animation clears a forced frame, so forceFrame is set after this call. Its
    // value is counted from 0, which is why 1 is shown as 2 in the text.
    s->changeAnim(0);
    // What Q then E does (no keys reach a real window here).
    s->forceFrame = 1;
    s->curFrameText->set_text("Force Frame: 2 / " + std::to_string(s->maxFrame) + "\n(Press Q/E to change)");
    for (const auto& splash : s->splashes->members) {
        splash->animation()->curAnim->pause();
        splash->animation()->curAnim->set_curFrame(1);
    }
    // Half a second would carry an unpaused animation past frame 1, so the frame check below also
    // proves the freeze.
    display.run(0.5);
    display.saveScreenshot("note-splash-editor.png");

    // Lanes lie 220 px apart starting at 220, so lane 2 is at 220 + 2 * 220 = 660. The two pixels
    // read at the end sit 5 px inside lanes 2 and 0.
    EXPECT_DOUBLE_EQ(s->selection->x, 660);
    for (int lane = 0; lane < 4; ++lane) {
        const auto& splash = *s->splashes->members[static_cast<std::size_t>(lane)];
        EXPECT_EQ(splash.animation()->curAnim->get_curFrame(), 1) << lane;
        EXPECT_TRUE(drawnIn(splash)) << lane;
    }
    // The selection square darkens the grey behind lane 2 only.
    const test::Rgb under = display.pixel(665, 275);
    EXPECT_LT(under.r, 110);
    EXPECT_TRUE(grey(225, 275));
}

} // namespace
