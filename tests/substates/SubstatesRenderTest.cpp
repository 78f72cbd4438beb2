// The small menus on the real font in a real window, over a blue test screen: the gameplay
// changers, the reset prompt for a song and the yes/no prompt. The frames are kept as
// screenshots/gameplay-changers.png, reset-score.png and prompt.png in the build folder.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Difficulty.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/ui/FlxButton.hpp"
#include "objects/Alphabet.hpp"
#include "objects/AttachedText.hpp"
#include "objects/CheckboxThingie.hpp"
#include "objects/HealthIcon.hpp"
#include "substates/GameplayChangersSubstate.hpp"
#include "substates/Prompt.hpp"
#include "substates/ResetScoreSubState.hpp"
#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;
using test::Rgb;

constexpr int kWidth = 1280, kHeight = 720;
const Rgb kBackground{90, 140, 200};
// The backdrops are black at 0.6 alpha: 40 % of the screen below shows through.
const Rgb kDarkened{36, 56, 80};

class SubstatesRender : public ::testing::Test {
  protected:
    void SetUp() override {
        gametest::resetContent();
        backend::Difficulty::resetList();
        content.emplace();
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);
        if (!display.open(kWidth, kHeight)) GTEST_SKIP() << display.error();
        backend::Controls::instance = core::make<backend::Controls>();
        FlxG::camera->bgColor =
            flixel::util::FlxColor(0xFF000000u | kBackground[0] << 16 | kBackground[1] << 8 | kBackground[2]);
    }
    void TearDown() override {
        display.close();
        backend::Controls::instance = nullptr;
        backend::Difficulty::resetForTests();
        gametest::closeBundledContent();
    }

    template <class S> S& open(core::Ref<S> sub) {
        FlxG::state()->openSubState(sub);
        display.step();
        return *sub;
    }
    // Pixels in the box that differ clearly from `base`.
    int ink(int left, int top, int right, int bottom, Rgb base) const {
        int n = 0;
        for (int y = std::max(0, top); y < std::min(kHeight, bottom); ++y)
            for (int x = std::max(0, left); x < std::min(kWidth, right); ++x) {
                Rgb p = display.pixel(x, y);
                if (std::abs(p.r - base.r) + std::abs(p.g - base.g) + std::abs(p.b - base.b) > 60) ++n;
            }
        return n;
    }
    template <class T> int ink(const T& o, Rgb base) const {
        return ink(int(o.x), int(o.y), int(o.x + o.get_width()), int(o.y + o.get_height()), base);
    }

    std::optional<test::ContentRoot> content;
    test::Display display; // after the content root: its last reset runs before that folder goes
};

TEST_F(SubstatesRender, TheChangersMenuShowsLabelsValuesAndCheckBoxes) {
    auto& menu = open(core::make<substates::GameplayChangersSubstate>());
    menu.changeSelection(5); // Instakill: the value rows above, the check boxes from here down
    display.run(1.0);
    EXPECT_TRUE(display.saveScreenshot("gameplay-changers.png"));

    expectNear(display.pixel(kWidth - 5, 5), kDarkened, 4);
    const auto& selected = *menu.grpOptions->members[5];
    EXPECT_NEAR(selected.y, 360, 1);
    EXPECT_GT(ink(selected, kDarkened), selected.get_width() * selected.get_height() / 10);
    // The value texts ("1X") right of the two rows above it.
    for (int row : {3, 4}) {
        const auto& label = *menu.grpOptions->members[row];
        const auto& value = *menu.grpTexts->members[row];
        EXPECT_GT(ink(value, kDarkened), 200) << row;
        EXPECT_GT(value.x, label.x + label.get_width()) << row;
    }
    // The check boxes stand left of their labels.
    int shown = 0;
    for (const auto& box : menu.checkboxGroup->members) {
        if (box->y + box->height > kHeight) continue;
        ++shown;
        EXPECT_GT(ink(*box, kDarkened), box->width * box->height / 10) << box->ID;
        EXPECT_LT(box->x + box->width / 2, menu.grpOptions->members[box->ID]->x);
    }
    EXPECT_GE(shown, 2);
}

TEST_F(SubstatesRender, TheResetPromptShowsTheSongWithItsIcon) {
    auto& prompt = open(core::make<substates::ResetScoreSubState>("Sol Varna", 2, "bf"));
    display.run(1.0);
    EXPECT_TRUE(display.saveScreenshot("reset-score.png"));

    expectNear(display.pixel(5, kHeight - 5), kDarkened, 4);
    for (const auto& row : prompt.alphabetArray)
        EXPECT_GT(ink(*row, kDarkened), row->get_width() * row->get_height() / 10) << row->get_text();
    ASSERT_TRUE(prompt.icon);
    EXPECT_GT(ink(*prompt.icon, kDarkened), prompt.icon->width * prompt.icon->height / 4);
    EXPECT_LT(prompt.icon->x + prompt.icon->width, prompt.alphabetArray[1]->x + 20);
    // "No" is chosen: drawn larger than "Yes".
    EXPECT_GT(ink(*prompt.noText, kDarkened), 0);
    EXPECT_GT(prompt.noText->get_height(), prompt.yesText->get_height());
}

TEST_F(SubstatesRender, ThePromptIsAGreyBoxWithABlackBorderAndRoundCorners) {
    auto& prompt = open(core::make<substates::Prompt>("Clear the whole chart?"));
    display.step();
    EXPECT_TRUE(display.saveScreenshot("prompt.png"));

    // The border panel's corner is cut: the screen below shows through.
    expectNear(display.pixel(488, 283), kBackground);
    expectNear(display.pixel(488 + 303, 283 + 153), kBackground);
    // Two black pixels of border, then the grey panel.
    expectNear(display.pixel(488, 360), Rgb{0, 0, 0});
    expectNear(display.pixel(489, 360), Rgb{0, 0, 0});
    expectNear(display.pixel(490, 360), Rgb{0x99, 0x99, 0x99});
    expectNear(display.pixel(500, 300), Rgb{0x99, 0x99, 0x99});
    expectNear(display.pixel(640, 284), Rgb{0, 0, 0});
    // The message and both buttons are drawn on the panel.
    EXPECT_GT(ink(440 + 50, 330, 790, 390, Rgb{0x99, 0x99, 0x99}), 50);
    EXPECT_GT(ink(*prompt.buttonAccept, Rgb{0x99, 0x99, 0x99}), 100);
    EXPECT_GT(ink(*prompt.buttonNo, Rgb{0x99, 0x99, 0x99}), 100);
}

} // namespace
