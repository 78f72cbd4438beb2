// The character editor on "bf" in a real window, then half see-through over his silhouette, then
// with its help shown, then with a ghost. The frames are kept as screenshots/character-editor.png,
// -silhouette.png, -help.png and -ghost.png in the build folder.
#include "ManifestResources.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "objects/Bar.hpp"
#include "objects/Character.hpp"
#include "states/editors/CharacterEditorState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/utils/Assets.hpp"

#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;
using states::editors::CharacterEditorState;

class CharacterEditorRender : public ::testing::Test {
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
        ASSERT_EQ(ManifestResources::preload(), 3);
    }
    void TearDown() override {
        display.close();
        backend::Controls::instance = nullptr;
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        openfl::utils::Assets::resetForTests();
    }

    int brightness(int x, int y) const {
        const test::Rgb p = display.pixel(x, y);
        return std::max({p.r, p.g, p.b});
    }
    int brightestIn(int x0, int y0, int x1, int y1) const {
        int best = 0;
        for (int y = std::max(0, y0); y < std::min(display.height(), y1); ++y)
            for (int x = std::max(0, x0); x < std::min(display.width(), x1); ++x)
                best = std::max(best, brightness(x, y));
        return best;
    }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(CharacterEditorRender, TheEditorOnBfWithItsHelpAndWithAGhost) {
    if (!display.open(1280, 720, [] {
            backend::Controls::instance = core::make<backend::Controls>();
            return core::Ref<flixel::FlxState>(core::make<CharacterEditorState>(std::string("bf"), false));
        }))
        GTEST_SKIP() << display.error();
    display.run(1.0); // past the fade-in
    auto* e = dynamic_cast<CharacterEditorState*>(FlxG::state());
    ASSERT_TRUE(e);
    display.step();
    display.saveScreenshot("character-editor.png");
    // bf stands on his silhouette: their frames share the floor line.
    const auto& bfSilhouette = e->silhouettes->members().back();
    ASSERT_TRUE(bfSilhouette);
    const double feet = e->character->y - e->character->offset->y + e->character->frameHeight;
    EXPECT_NEAR(feet, bfSilhouette->y - bfSilhouette->offset->y + bfSilhouette->frameHeight, 4);
    // Half see-through, so the silhouette shows where he stands.
    e->character->set_alpha(0.4);
    display.step();
    display.saveScreenshot("character-editor-silhouette.png");
    e->character->set_alpha(1);
    // The health bar shows bf's colour on the HUD.
    auto bar = e->healthBar->leftBar->getMidpoint();
    test::expectNear(display.pixel(static_cast<int>(bar->x), static_cast<int>(bar->y)), {49, 176, 209}, 6);
    // The animation list: its lines at the top left.
    EXPECT_GT(brightestIn(10, 32, 200, 52), 200);
    // The backdrop fills the world behind the character; the cross-hair sits on it.
    const auto* cam = FlxG::camera;
    auto pointer = e->cameraFollowPointer->getMidpoint();
    const int px = static_cast<int>(pointer->x - cam->scroll->x),
              py = static_cast<int>(pointer->y - cam->scroll->y);
    EXPECT_GT(brightestIn(px - 20, py - 20, px + 20, py + 20), 150) << "the cross-hair";
    const int backdrop = brightness(60, 200);
    EXPECT_GT(backdrop, 10) << "the stage wall";
    // The panels on the right.
    EXPECT_GT(brightestIn(static_cast<int>(e->UI_box->x), 30, static_cast<int>(e->UI_box->x + 250), 140),
              100);

    e->helpBg->visible = true;
    e->helpTexts->set_visible(true);
    display.step();
    display.saveScreenshot("character-editor-help.png");
    EXPECT_LT(brightness(60, 200), backdrop * 0.6) << "the help darkens the screen";
    EXPECT_GT(brightestIn(340, 40, 940, 80), 200) << "the first help line";

    // A highlighted, half-opaque ghost left where the character stood, the character moved aside.
    e->helpBg->visible = false;
    e->helpTexts->set_visible(false);
    e->makeGhost();
    e->check_highlight->set_checked(true);
    e->check_highlight->callback();
    e->ghostAlpha = 0.5;
    e->ghostAlphaChanged();
    e->character->offset->x += 300;
    auto body = e->character->getMidpoint();
    const int bx = static_cast<int>(body->x - cam->scroll->x),
              by = static_cast<int>(body->y - cam->scroll->y);
    e->ghost->visible = false;
    display.step();
    const int bare = brightness(bx, by);
    e->ghost->visible = true;
    display.step();
    display.saveScreenshot("character-editor-ghost.png");
    EXPECT_GT(brightness(bx, by), bare + 60) << "the ghost shows, lightened, over the backdrop";
    EXPECT_LT(brightness(bx, by), 255) << "half see-through";
}

} // namespace
