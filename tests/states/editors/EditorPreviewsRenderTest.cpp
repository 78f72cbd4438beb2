// The dialogue, portrait and note splash editors in a real window on the bundled content. The
// frames are kept as screenshots/dialogue-editor.png, portrait-editor.png,
// portrait-editor-offsets.png and note-splash-editor.png in the build folder.
#include "ManifestResources.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "cutscenes/DialogueCharacter.hpp"
#include "states/editors/DialogueCharacterEditorState.hpp"
#include "states/editors/DialogueEditorState.hpp"
#include "states/editors/NoteSplashDebugState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/group/FlxGroup.hpp"
#include "flixel/math/FlxPoint.hpp"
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
using states::editors::DialogueCharacterEditorState;
using states::editors::DialogueEditorState;
using states::editors::NoteSplashDebugState;

// The window is 1280x720 and the editors' backdrop is mid grey, so the tests judge drawing by
// sampling pixels: a sample that isn't grey means something is drawn there.
class EditorPreviewsRender : public ::testing::Test {
  protected:
    void SetUp() override {
        // These registries outlive a test, so they are emptied before the new content root is made
        // and the manifest is loaded into them.
        openfl::utils::Assets::resetForTests();
        backend::Paths::resetForTests();
        backend::Mods::resetForTests();
        backend::ClientPrefs::resetForTests();
        content.emplace();
        for (const char* folder : {"assets", "manifest"})
            fs::create_directory_symlink(fs::path(ZELQ_SOURCE_DIR) / folder,
                                         fs::path(content->path()) / folder);
        ManifestResources::init();
        // A fatal failure here makes gtest skip the test body, but TearDown still runs.
        ASSERT_EQ(ManifestResources::preload(), 3);
        backend::Controls::instance = core::make<backend::Controls>();
    }
    void TearDown() override {
        // The window closes first, so no state is still running when the controls and assets go.
        display.close();
        backend::Controls::instance = nullptr;
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        backend::Mods::resetForTests();
        openfl::utils::Assets::resetForTests();
    }
    // Gives null if the window can't open or the current state isn't an S. The tests skip on null.
    template <class S> S* open() {
        if (!display.open(1280, 720, [] { return core::Ref<flixel::FlxState>(core::make<S>()); }))
            return nullptr;
        display.run(0.8); // past the fade-in
        return dynamic_cast<S*>(FlxG::state());
    }
    // Each channel may be off by 2, so 126 to 130 passes and 125 does not.
    bool grey(int x, int y) const {
        const test::Rgb p = display.pixel(x, y);
        return std::abs(p.r - 128) <= 2 && std::abs(p.g - 128) <= 2 && std::abs(p.b - 128) <= 2;
    }
    // Whether anything but the grey backdrop shows on a row of samples across the sprite.
    bool drawnAcross(const flixel::FlxObject& o) const {
        // Samples the middle row every 4 pixels, starting 4 in from the left and stopping 4 short
        // of the right edge. Only x is checked against the window, so the middle row has to be on
        // screen.
        const int y = static_cast<int>(o.y + o.height / 2);
        for (int x = static_cast<int>(o.x) + 4; x < o.x + o.width - 4; x += 4)
            if (x >= 0 && x < 1280 && !grey(x, y)) return true;
        return false;
    }

    // Whether the sprite's box shows anything but the grey backdrop.
    bool drawnIn(const flixel::FlxSprite& o) const {
        // Flixel draws a sprite at its position minus its offset, so the offset is taken off here.
        // With x 300 and offset 40 the scan starts at 260.
        const int x0 = static_cast<int>(o.x - o.offset->x), y0 = static_cast<int>(o.y - o.offset->y);
        for (int y = y0; y < y0 + o.height; y += 3)
            for (int x = x0; x < x0 + o.width; x += 3)
                if (x >= 0 && y >= 0 && x < 1280 && y < 720 && !grey(x, y)) return true;
        return false;
    }

    // Optional, so that SetUp can create it after the resets. Being declared before the display,
    // it is also destroyed after it.
    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(EditorPreviewsRender, AnAngryCentreLineOverTheGreyBackdrop) {
    auto* s = open<DialogueEditorState>();
    if (!s) GTEST_SKIP() << display.error();
    // The position goes into the record first because reloading the character is what applies it.
    s->character->jsonFile.data.set("dialogue_pos", "center");
    s->reloadCharacter();
    s->angryCheckbox->set_checked(true);
    // Setting the tick from code is followed by the callback by hand, to do what a click does.
    s->angryCheckbox->callback();
    ASSERT_EQ(s->box->animation()->get_name(), "center-angry");
    display.run(1.0);
    display.saveScreenshot("dialogue-editor.png");

    EXPECT_TRUE(grey(640, 5)) << "the backdrop between the help line and the tab box";
    EXPECT_TRUE(drawnAcross(*s->box));
    EXPECT_TRUE(drawnAcross(*s->character));
    // 640 is the middle of the 1280 wide window.
    EXPECT_NEAR(s->character->x + s->character->width / 2, 640, 1);
}

TEST_F(EditorPreviewsRender, ThePortraitEditorsPreviewAndOffsetViews) {
    auto* s = open<DialogueCharacterEditorState>();
    if (!s) GTEST_SKIP() << display.error();
    display.run(0.5);
    display.saveScreenshot("portrait-editor.png");
    // A point of the box clear of the portrait and the tab boxes.
    const int boxX = static_cast<int>(s->box->x + s->box->width * 0.6);
    const int boxY = static_cast<int>(s->box->y + s->box->height / 2);
    // This must hold before the tab changes: the same point is expected to be grey afterwards,
    // which proves something only if the box was showing there.
    EXPECT_FALSE(grey(boxX, boxY));
    EXPECT_TRUE(drawnAcross(*s->character));
    EXPECT_TRUE(grey(640, 5));

    s->UI_mainbox->set_selected_tab_id("Animations");
    display.run(0.2);
    display.saveScreenshot("portrait-editor-offsets.png");
    EXPECT_TRUE(grey(boxX, boxY)) << "the box is hidden in the offset view";
    EXPECT_TRUE(drawnAcross(*s->ghostLoop)) << "the ghosts stand where the portrait was";
    bool tinted = false;
    const int y = static_cast<int>(s->ghostLoop->y + s->ghostLoop->height / 2);
    for (int x = static_cast<int>(s->ghostLoop->x) + 4; x < s->ghostLoop->x + s->ghostLoop->width; x += 4) {
        if (x < 0) continue;
        const test::Rgb p = display.pixel(x, y);
        // Tinted means green lies more than 40 below the stronger of red and blue. A pixel of 200,
        // 100, 90 counts, as 140 < 200; the backdrop doesn't, as 168 is not below 128.
        tinted = tinted || p.g + 40 < std::max(p.r, p.b);
    }
    EXPECT_TRUE(tinted) << "red and blue copies";
}

TEST_F(EditorPreviewsRender, FourSplashesFrozenOnOneFrameWithLaneTwoSelected) {
    auto* s = open<NoteSplashDebugState>();
    if (!s) GTEST_SKIP() << display.error();
    s->changeSelection(2);
    s->changeAnim(0);
    // What Q then E does (no keys reach a real window here).
    s->forceFrame = 1;
    s->curFrameText->set_text("Force Frame: 2 / " + std::to_string(s->maxFrame) + "\n(Press Q/E to change)");
    for (const auto& splash : s->splashes->members) {
        // Without the pause the animation would play on during the half second below and leave
        // frame 1. Frames count from 0, so this is the one the text calls 2.
        splash->animation()->curAnim->pause();
        splash->animation()->curAnim->set_curFrame(1);
    }
    display.run(0.5);
    display.saveScreenshot("note-splash-editor.png");

    EXPECT_DOUBLE_EQ(s->selection->x, 660);
    for (int lane = 0; lane < 4; ++lane) {
        const auto& splash = *s->splashes->members[static_cast<std::size_t>(lane)];
        EXPECT_EQ(splash.animation()->curAnim->get_curFrame(), 1) << lane;
        EXPECT_TRUE(drawnIn(splash)) << lane;
    }
    // The selection square darkens the grey behind lane 2 only.
    const test::Rgb under = display.pixel(665, 275);
    // The plain backdrop reads 126 to 130, so a value under 110 can't be the tolerance at work.
    // The sample at 665 is 5 pixels inside the square's left edge at 660.
    EXPECT_LT(under.r, 110);
    EXPECT_TRUE(grey(225, 275));
}

} // namespace
