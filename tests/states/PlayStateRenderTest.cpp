// The bundled demo song in a real window at the count-in's "set" picture: stage, characters,
// receptors, bars, icons and texts. The frame is kept as screenshots/play-state-set.png.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "backend/Song.hpp"
#include "objects/Bar.hpp"
#include "objects/StrumNote.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/openfl/utils/Assets.hpp"

#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;
using states::PlayState;

// Runs the level in a real window and judges it by the pixels on the screen.
class PlayStateRender : public ::testing::Test {
  protected:
    void SetUp() override {
        gametest::resetContent();
        PlayState::resetForTests();
        // The temporary content folder has to exist before the bundled files are opened into it.
        content.emplace();
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);
        backend::Controls::instance = core::make<backend::Controls>();
        backend::ClientPrefs::loadDefaultKeys();
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
    }
    void TearDown() override {
        // The window closes first, while the controls and content that the level uses are still
        // there.
        display.close();
        backend::Controls::instance = nullptr;
        PlayState::resetForTests();
        gametest::closeBundledContent();
    }

    // The screen at (x, y) changes when `part` is hidden for a frame: it is drawn there.
    bool drawnAt(flixel::FlxBasic& part, int x, int y) {
        // Compares the same pixel with the part shown and hidden. The steps of zero seconds redraw
        // without moving time on, so the difference comes from the part's visibility.
        const test::Rgb shown = display.pixel(x, y);
        part.set_visible(false);
        display.step(0);
        const test::Rgb hidden = display.pixel(x, y);
        // Shown and drawn again, so that the next call starts from the full picture.
        part.set_visible(true);
        display.step(0);
        // The three channel differences are added up. Going from (200, 50, 50) to (190, 40, 42)
        // gives 28 and counts as unchanged; more than 30 is needed.
        return std::abs(shown.r - hidden.r) + std::abs(shown.g - hidden.g) + std::abs(shown.b - hidden.b) > 30;
    }

    // Declared before the window, so it is destroyed after it: members go in reverse order.
    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(PlayStateRender, TheLevelAtTheCountInsSetPicture) {
    PlayState::SONG = backend::Song::loadFromJson("tindlewop");
    PlayState::storyDifficulty = 1;
    // The factory builds the level during open, so the song and difficulty above must be set by
    // then. A machine that cannot open a window skips the test.
    if (!display.open(1280, 720, [] { return core::Ref<flixel::FlxState>(core::make<PlayState>()); }))
        GTEST_SKIP() << display.error();
    auto* ps = dynamic_cast<PlayState*>(FlxG::state());
    ASSERT_TRUE(ps);
    // The bound keeps a count-in that never reaches "set" from hanging the test; the assertion
    // below then reports it.
    for (int i = 0; i < 600 && !ps->countdownSet; ++i)
        display.step();
    ASSERT_NE(ps->countdownSet, nullptr) << "the count-in reached \"set\"";
    display.step();
    display.saveScreenshot("play-state-set.png");

    // The picture: its blue lettering shows somewhere inside its frame.
    flixel::FlxSprite& set = *ps->countdownSet;
    // Samples every fourth pixel both ways, so a 400 by 200 picture would give 5000 samples.
    int blue = 0;
    for (int y = static_cast<int>(set.y); y < set.y + set.height; y += 4)
        for (int x = static_cast<int>(set.x); x < set.x + set.width; x += 4) {
            const test::Rgb p = display.pixel(x, y);
            // Blue must be strong and clearly above red: (100, 150, 200) counts, while white does
            // not, its red being just as high.
            blue += p.b > 150 && p.b > p.r + 40;
        }
    EXPECT_GT(blue, 20) << "the \"set\" lettering";

    // A player receptor and the health bar are drawn where they stand.
    ASSERT_FALSE(ps->playerStrums->members.empty());
    objects::StrumNote& receptor = *ps->playerStrums->members[0];
    EXPECT_TRUE(drawnAt(receptor, static_cast<int>(receptor.x + receptor.width / 2),
                        static_cast<int>(receptor.y + receptor.height / 2)));
    objects::Bar& bar = *ps->healthBar;
    EXPECT_TRUE(drawnAt(bar, static_cast<int>(bar.x + bar.get_width() / 4),
                        static_cast<int>(bar.y + bar.get_height() / 2)));
}

} // namespace
