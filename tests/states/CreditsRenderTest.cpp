// The credits page in a real window on the bundled content: the member grid, a member's detail
// page and the extras list, kept as screenshots/credits.png, credits-detail.png and
// credits-extras.png in the build folder. Both open views dim the stage behind them by half.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "states/CreditsState.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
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
using states::CreditsState;

// Places only the stage shows in every view: the top of the right curtain and the floor
// below the art and the panels.
const std::pair<int, int> kStagePoints[] = {{1265, 10}, {1100, 700}};

class CreditsRender : public ::testing::Test {
  protected:
    void SetUp() override {
        gametest::resetContent();
        states::PlayState::resetForTests();
        CreditsState::resetForTests();
        content.emplace();
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);
    }
    void TearDown() override {
        display.close();
        gametest::closeBundledContent();
    }

    // The stage as the page shows it with nothing open.
    std::vector<test::Rgb> stage() const {
        std::vector<test::Rgb> seen;
        for (auto [x, y] : kStagePoints)
            seen.push_back(display.pixel(x, y));
        return seen;
    }
    void expectDimmedByHalf(const std::vector<test::Rgb>& bright) const {
        for (std::size_t i = 0; i < bright.size(); ++i) {
            SCOPED_TRACE(i);
            const test::Rgb got = display.pixel(kStagePoints[i].first, kStagePoints[i].second);
            test::expectNear(got, {bright[i].r / 2, bright[i].g / 2, bright[i].b / 2}, 4);
        }
    }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(CreditsRender, TheDetailPageAndTheExtrasDimTheStageByHalf) {
    if (!display.open(1280, 720, [] { return core::Ref<flixel::FlxState>(core::make<CreditsState>()); }))
        GTEST_SKIP() << display.error();
    auto* page = dynamic_cast<CreditsState*>(FlxG::state());
    ASSERT_TRUE(page);
    flixel::FlxSprite& member = *page->hallPlayers->members[8];
    FlxG::mouse->setGamePosition(member.x + member.width / 2, member.y + member.height / 2);
    display.run(1.2); // past the fade from black
    EXPECT_EQ(page->curSelected, 9);
    display.saveScreenshot("credits.png");
    const std::vector<test::Rgb> bright = stage();
    for (const test::Rgb& seen : bright)
        EXPECT_GT(seen.r + seen.g + seen.b, 60) << "a lit stage, bright enough to see it dim";

    page->actuallySel();
    display.run(0.6);
    ASSERT_DOUBLE_EQ(page->blackScreen->get_alpha(), 0.5);
    display.saveScreenshot("credits-detail.png");
    expectDimmedByHalf(bright);
    // The art has slid in on the right, above the name plate, which shows the name in white.
    const test::Rgb art = display.pixel(static_cast<int>(page->art->x + 240), 400);
    EXPECT_FALSE(art.r < 40 && art.g < 40 && art.b < 40) << "the member's art, not the dimmed stage";
    EXPECT_LE(page->art->y + page->art->height, 490);
    bool nameShown = false;
    for (int y = 560; y < 620 && !nameShown; y += 2)
        for (int x = 760; x < 1250 && !nameShown; ++x) {
            const test::Rgb p = display.pixel(x, y);
            nameShown = p.r > 230 && p.g > 230 && p.b > 230;
        }
    EXPECT_TRUE(nameShown) << "the member's name on its plate";

    page->backSys();
    display.run(0.6);
    FlxG::mouse->setGamePosition(1200, 120);
    page->actuallySelExt();
    display.run(0.6);
    ASSERT_DOUBLE_EQ(page->blackScreen->get_alpha(), 0.5);
    display.saveScreenshot("credits-extras.png");
    expectDimmedByHalf(bright);
    // The heading's white letters stand over the dimmed stage.
    auto& heading = *page->someStuffs->members[0];
    bool white = false;
    for (int y = static_cast<int>(heading.y); y < heading.y + heading.height && !white; y += 2)
        for (int x = static_cast<int>(heading.x); x < heading.x + heading.width && !white; ++x) {
            const test::Rgb p = display.pixel(x, y);
            white = p.r > 230 && p.g > 230 && p.b > 230;
        }
    EXPECT_TRUE(white) << "the extras heading is drawn";
}

} // namespace
