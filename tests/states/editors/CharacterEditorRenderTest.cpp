// The character editor on "bf" in a real window, then with its help shown. The frames are kept as
// screenshots/character-editor.png and character-editor-help.png in the build folder.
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
            fs::create_directory_symlink(fs::path(ZELQ_SOURCE_DIR) / folder, fs::path(content->path()) / folder);
        ManifestResources::init();
        ASSERT_EQ(ManifestResources::preload(), 3);
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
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

TEST_F(CharacterEditorRender, TheEditorOnBfThenWithItsHelpOverIt) {
    if (!display.open(1280, 720, [] {
            backend::Controls::instance = core::make<backend::Controls>();
            return core::Ref<flixel::FlxState>(core::make<CharacterEditorState>(std::string("bf"), false));
        }))
        GTEST_SKIP() << display.error();
    display.run(0.2);
    auto* e = dynamic_cast<CharacterEditorState*>(FlxG::state());
    ASSERT_TRUE(e);
    display.step();
    display.saveScreenshot("character-editor.png");

    // The health bar shows bf's colour on the HUD.
    auto bar = e->healthBar->leftBar->getMidpoint();
    test::expectNear(display.pixel(static_cast<int>(bar->x), static_cast<int>(bar->y)), {49, 176, 209}, 6);
    // The animation list: its lines at the top left.
    EXPECT_GT(brightestIn(10, 32, 200, 52), 200);
    // The backdrop fills the world behind the character; the cross-hair sits on it.
    const auto* cam = FlxG::camera;
    auto pointer = e->cameraFollowPointer->getMidpoint();
    const int px = static_cast<int>(pointer->x - cam->scroll->x), py = static_cast<int>(pointer->y - cam->scroll->y);
    EXPECT_GT(brightestIn(px - 20, py - 20, px + 20, py + 20), 150) << "the cross-hair";
    const int backdrop = brightness(60, 200);
    EXPECT_GT(backdrop, 10) << "the stage wall";
    // The panels on the right.
    EXPECT_GT(brightestIn(static_cast<int>(e->UI_box->x), 30, static_cast<int>(e->UI_box->x + 250), 140), 100);

    e->helpBg->visible = true;
    e->helpTexts->set_visible(true);
    display.step();
    display.saveScreenshot("character-editor-help.png");
    EXPECT_LT(brightness(60, 200), backdrop * 0.6) << "the help darkens the screen";
    EXPECT_GT(brightestIn(340, 40, 940, 80), 200) << "the first help line";
}

} // namespace
