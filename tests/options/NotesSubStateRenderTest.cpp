// The note colour page in a real window on the bundled content, on both skins, and the edited
// colour showing on the selected lane note. Screenshots: screenshots/options-notes-*.png.
#include "ManifestResources.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "objects/StrumNote.hpp"
#include "options/NotesSubState.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/openfl/utils/Assets.hpp"

#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;
using Trans = flixel::addons::transition::FlxTransitionableState;

class NotesPageRender : public ::testing::Test {
  protected:
    void SetUp() override {
        openfl::utils::Assets::resetForTests();
        backend::Paths::resetForTests();
        backend::Mods::resetForTests();
        backend::ClientPrefs::resetForTests();
        states::PlayState::resetForTests();
        content.emplace();
        for (const char* folder : {"assets", "manifest"})
            fs::create_directory_symlink(fs::path(ZELQ_SOURCE_DIR) / folder, fs::path(content->path()) / folder);
        fs::create_directories(fs::path(content->path()) / "mods");
        ManifestResources::init();
        ASSERT_EQ(ManifestResources::preload(), 3);
        backend::Controls::instance = core::make<backend::Controls>();
        Trans::skipNextTransIn = true;
        Trans::skipNextTransOut = true;
    }
    void TearDown() override {
        display.close();
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        openfl::utils::Assets::resetForTests();
    }
    options::NotesSubState* openPage() {
        if (!display.open(1280, 720)) return nullptr;
        auto page = core::make<options::NotesSubState>();
        FlxG::state()->openSubState(page);
        display.run(1); // the grid fades in, the lane notes settle
        return page.get();
    }
    // Pixels of the box within `tolerance` of the colour on every channel.
    int near(const flixel::FlxObject& box, flixel::util::FlxColor c, int tolerance) const {
        int count = 0;
        for (int y = int(box.y); y < int(box.y + box.height); ++y)
            for (int x = int(box.x); x < int(box.x + box.width); ++x) {
                const test::Rgb p = display.pixel(x, y);
                count += std::abs(p.r - c.red()) <= tolerance && std::abs(p.g - c.green()) <= tolerance &&
                         std::abs(p.b - c.blue()) <= tolerance;
            }
        return count;
    }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(NotesPageRender, BothSkinsShowTheirNotesAndTools) {
    auto* page = openPage();
    if (!page) GTEST_SKIP() << display.error();
    display.saveScreenshot("options-notes-normal.png");
    // The wheel is white in the middle (full brightness of the first lane's main colour, 0xC24B99
    // at 76 %, tints it grey) and the tools panel darkens the background around it.
    const test::Rgb middle = display.pixel(1040, 380);
    EXPECT_NEAR(middle.r, middle.g, 6);
    EXPECT_GT(middle.r, 120);
    EXPECT_GT(near(*page->myNotes->members[0], 0xFFC24B99, 40), 50) << "the selected lane note in its colour";

    page->onPixel = true;
    page->spawnNotes();
    page->updateNotes(true);
    display.run(0.5);
    display.saveScreenshot("options-notes-pixel.png");
    EXPECT_GT(near(*page->myNotes->members[0], backend::ClientPrefs::data->arrowRGBPixel[0][0], 40), 50)
        << "the pixel lane note in the pixel colour";
}

TEST_F(NotesPageRender, AnEditedMainColourShowsOnTheLaneNote) {
    auto* page = openPage();
    if (!page) GTEST_SKIP() << display.error();
    const flixel::util::FlxColor edited(0xFF20D0A0u);
    const auto& note = *page->myNotes->members[0];
    EXPECT_EQ(near(note, edited, 24), 0);
    page->setShaderColor(edited);
    page->updateColors();
    display.step();
    display.saveScreenshot("options-notes-edited.png");
    EXPECT_GT(near(note, edited, 24), 50);
}

} // namespace
