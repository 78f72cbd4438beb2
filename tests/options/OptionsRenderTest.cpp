// The options hub and the three settings pages in a real window, on the bundled content (the
// visuals page with fixture skin lists in a mod). The frames are kept as screenshots/options-*.png
// in the build folder.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "objects/Alphabet.hpp"
#include "objects/Character.hpp"
#include "objects/StrumNote.hpp"
#include "options/GameplaySettingsSubState.hpp"
#include "options/GraphicsSettingsSubState.hpp"
#include "options/NotesSubState.hpp"
#include "options/OptionsState.hpp"
#include "options/VisualsUISubState.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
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
using Trans = flixel::addons::transition::FlxTransitionableState;

class OptionsRender : public ::testing::Test {
  protected:
    void SetUp() override {
        gametest::resetContent();
        states::PlayState::resetForTests();
        options::OptionsState::resetForTests();
        content.emplace();
        fs::create_directories(fs::path(content->path()) / "mods");
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);
        backend::Controls::instance = core::make<backend::Controls>();
        Trans::skipNextTransIn = true;
        Trans::skipNextTransOut = true;
    }
    void TearDown() override {
        display.close();
        gametest::closeBundledContent();
    }
    template <class Page> Page* openPage() {
        if (!display.open(1280, 720)) return nullptr;
        auto page = core::make<Page>();
        FlxG::state()->openSubState(page);
        display.run(1); // rows glide into place
        return page.get();
    }
    // Sum of the channels over a box, every other pixel.
    long area(int x0, int y0, int x1, int y1) const {
        long sum = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const test::Rgb c = display.pixel(x, y);
                sum += c.r + c.g + c.b;
            }
        return sum;
    }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(OptionsRender, HubShowsTheTintedBackdropAndTheLabels) {
    if (!display.open(1280, 720,
                      [] { return core::Ref<flixel::FlxState>(core::make<options::OptionsState>()); }))
        GTEST_SKIP() << display.error();
    display.run(0.5);
    display.saveScreenshot("options-hub.png");
    const test::Rgb corner = display.pixel(20, 700);
    EXPECT_GT(corner.r, corner.g + 30) << "pink-purple tint on grey";
    EXPECT_GT(corner.b, corner.g + 30);
    auto* hub = dynamic_cast<options::OptionsState*>(FlxG::state());
    ASSERT_NE(hub, nullptr);
    const auto& first = *hub->grpOptions->members[0];
    const long withLabel =
        area(static_cast<int>(first.x), static_cast<int>(first.y), static_cast<int>(first.x + first.width),
             static_cast<int>(first.y + first.height));
    hub->grpOptions->visible = false;
    display.step();
    const long without =
        area(static_cast<int>(first.x), static_cast<int>(first.y), static_cast<int>(first.x + first.width),
             static_cast<int>(first.y + first.height));
    EXPECT_NE(withLabel, without) << "the label is drawn";
}

TEST_F(OptionsRender, GraphicsPageShowsThePreviewOnAntiAliasing) {
    auto* page = openPage<options::GraphicsSettingsSubState>();
    if (!page) GTEST_SKIP() << display.error();
    page->changeSelection(1);
    display.run(1);
    ASSERT_TRUE(page->boyfriend->visible);
    display.saveScreenshot("options-graphics.png");
    const auto& bf = *page->boyfriend;
    const int x0 = static_cast<int>(bf.x), y0 = static_cast<int>(bf.y);
    const int x1 = static_cast<int>(bf.x + bf.width),
              y1 = static_cast<int>(std::min(bf.y + bf.height, 720.0));
    const long shown = area(x0, y0, x1, y1);
    page->boyfriend->visible = false;
    display.step();
    EXPECT_GT(std::abs(shown - area(x0, y0, x1, y1)), 1000) << "the preview character is drawn";
}

TEST_F(OptionsRender, VisualsPageBringsTheReceptorsDownOnTheSkinRow) {
    content->write("mods/here/images/noteSkins/list.txt", "Crystal\nPaper\n");
    content->write("mods/here/images/noteSplashes/list.txt", "Spark\n");
    backend::Mods::currentModDirectory = "here";
    auto* page = openPage<options::VisualsUISubState>();
    if (!page) GTEST_SKIP() << display.error();
    ASSERT_EQ(page->noteOptionID, 0);
    ASSERT_DOUBLE_EQ(page->notes->members[0]->y, 90);
    display.saveScreenshot("options-visuals.png");
    const auto& note = *page->notes->members[0];
    const int x0 = static_cast<int>(note.x), y0 = static_cast<int>(note.y);
    const int x1 = static_cast<int>(note.x + note.width), y1 = static_cast<int>(note.y + note.height);
    const long shown = area(x0, y0, x1, y1);
    page->notes->visible = false;
    display.step();
    EXPECT_GT(std::abs(shown - area(x0, y0, x1, y1)), 1000) << "the receptor is drawn";
}

TEST_F(OptionsRender, GameplayPageDimsTheDescriptionBand) {
    auto* page = openPage<options::GameplaySettingsSubState>();
    if (!page) GTEST_SKIP() << display.error();
    display.saveScreenshot("options-gameplay.png");
    // Beside the description text, inside its box: the backdrop at 0.4 of its brightness.
    const int bx = static_cast<int>(page->descBox->x + 4);
    const int by = static_cast<int>(page->descBox->y + page->descBox->height / 2);
    const test::Rgb boxed = display.pixel(bx, by);
    page->descBox->visible = false;
    display.step();
    const test::Rgb bare = display.pixel(bx, by);
    ASSERT_GT(bare.r + bare.g + bare.b, 100);
    EXPECT_NEAR(boxed.r + boxed.g + boxed.b, (bare.r + bare.g + bare.b) * 0.4, 15);
}

// Pixels of an object's box within `tolerance` of the colour on every channel.
int pixelsNear(const test::Display& display, const flixel::FlxObject& box, flixel::util::FlxColor c, int tolerance) {
    int count = 0;
    for (int y = int(box.y); y < int(box.y + box.height); ++y)
        for (int x = int(box.x); x < int(box.x + box.width); ++x) {
            const test::Rgb p = display.pixel(x, y);
            count += std::abs(p.r - c.red()) <= tolerance && std::abs(p.g - c.green()) <= tolerance &&
                     std::abs(p.b - c.blue()) <= tolerance;
        }
    return count;
}

TEST_F(OptionsRender, NoteColourPageShowsBothSkins) {
    auto* page = openPage<options::NotesSubState>();
    if (!page) GTEST_SKIP() << display.error();
    display.saveScreenshot("options-notes-normal.png");
    // The wheel's white middle, tinted grey by the brightness of the first lane's main colour.
    const test::Rgb middle = display.pixel(1040, 380);
    EXPECT_NEAR(middle.r, middle.g, 6);
    EXPECT_GT(middle.r, 120);
    EXPECT_GT(pixelsNear(display, *page->myNotes->members[0], 0xFFC24B99, 40), 50)
        << "the selected lane note in its colour";

    page->onPixel = true;
    page->spawnNotes();
    page->updateNotes(true);
    display.run(0.5);
    display.saveScreenshot("options-notes-pixel.png");
    EXPECT_GT(pixelsNear(display, *page->myNotes->members[0], backend::ClientPrefs::data->arrowRGBPixel[0][0], 40), 50)
        << "the pixel lane note in the pixel colour";
}

TEST_F(OptionsRender, NoteColourEditShowsOnTheLaneNote) {
    auto* page = openPage<options::NotesSubState>();
    if (!page) GTEST_SKIP() << display.error();
    const flixel::util::FlxColor edited(0xFF20D0A0u);
    const auto& note = *page->myNotes->members[0];
    EXPECT_EQ(pixelsNear(display, note, edited, 24), 0);
    page->setShaderColor(edited);
    page->updateColors();
    display.step();
    display.saveScreenshot("options-notes-edited.png");
    EXPECT_GT(pixelsNear(display, note, edited, 24), 50);
}

} // namespace
