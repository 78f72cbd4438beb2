// The bundled demo song in a real window, 20 seconds in with botplay on: scrolling notes and
// holds, receptors, the three characters on the stage, the health bar with its icons, the score
// and time texts. The frame is kept as screenshots/play-state-botplay-20s.png.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/Song.hpp"
#include "objects/Bar.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/text/FlxText.hpp"

#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using backend::Conductor;
using flixel::FlxG;
using states::PlayState;

// Opens the bundled content and a real display for a test, and measures how much of the picture a
// single object accounts for.
class PlayStateBotplayRender : public ::testing::Test {
  protected:
    void SetUp() override {
        gametest::resetContent();
        // The song and difficulty are static in PlayState and outlive a test, so they are cleared
        // before the new content is opened.
        PlayState::resetForTests();
        // Held in an optional so that the root is created here, after the resets, and not along
        // with the fixture.
        content.emplace();
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);
        backend::Controls::instance = core::make<backend::Controls>();
        backend::ClientPrefs::loadDefaultKeys();
        // Has to be set before the play state is made; the test confirms through cpuControlled
        // that it arrived.
        backend::ClientPrefs::data->gameplaySettings.set("botplay", true);
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
    }
    void TearDown() override {
        // The display goes first, while the controls and the content are still in place.
        display.close();
        backend::Controls::instance = nullptr;
        PlayState::resetForTests();
        gametest::closeBundledContent();
    }

    // Pixels of the frame (every fourth row and column) that change when `part` is hidden.
    int pixelsOf(flixel::FlxBasic& part) {
        // A copy, since the next step draws a new frame; a reference could end up comparing that
        // frame with itself.
        const std::vector<std::uint8_t> shown = display.frame();
        part.set_visible(false);
        // A step of zero seconds redraws without moving the song on, so notes don't scroll between
        // the two pictures.
        display.step(0);
        const std::vector<std::uint8_t>& hidden = display.frame();
        int changed = 0;
        for (int y = 0; y < display.height(); y += 4)
            for (int x = 0; x < display.width(); x += 4) {
                // Four bytes a pixel, row after row: at width 1280, x = 8 and y = 4 give (5120 +
                // 8) * 4 = 20512. The fourth byte isn't compared.
                const std::size_t i = (static_cast<std::size_t>(y) * display.width() + x) * 4;
                if (i + 2 >= shown.size() || i + 2 >= hidden.size()) continue;
                // The bytes widen to int before the subtraction, so a difference can be negative.
                // Ten levels in each channel add up to 30 and don't count; 31 does.
                const int d = std::abs(shown[i] - hidden[i]) + std::abs(shown[i + 1] - hidden[i + 1]) +
                              std::abs(shown[i + 2] - hidden[i + 2]);
                changed += d > 30;
            }
        // Puts the part back and redraws, so the next measurement starts from the complete
        // picture.
        part.set_visible(true);
        display.step(0);
        return changed;
    }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(PlayStateBotplayRender, TheSongTwentySecondsInWithBotplay) {
    PlayState::SONG = backend::Song::loadFromJson("tindlewop");
    PlayState::storyDifficulty = 1;
    // Where no window can be opened the test is skipped, not failed.
    if (!display.open(1280, 720, [] { return core::Ref<flixel::FlxState>(core::make<PlayState>()); }))
        GTEST_SKIP() << display.error();
    auto* ps = dynamic_cast<PlayState*>(FlxG::state());
    ASSERT_TRUE(ps);
    ASSERT_TRUE(ps->cpuControlled);
    // Long frames to get there (each drawn frame is read back), shorter ones for the last seconds.
    for (int i = 0; i < 2000 && Conductor::songPosition < 20000; ++i)
        display.step(Conductor::songPosition < 18000 ? 0.1 : 1.0 / 30);
    // On to the first frame showing a note head and a hold piece on screen.
    auto onScreen = [](const objects::Note& n) {
        // The whole object has to lie inside the 1280 by 720 picture, so a half scrolled-in note
        // is passed over.
        return n.visible && n.y > 0 && n.y + n.height < 720 && n.x > 0 && n.x + n.width < 1280;
    };
    objects::Note *head = nullptr, *hold = nullptr;
    for (int i = 0; i < 600 && !(head && hold); ++i) {
        display.step();
        // Cleared on each frame so that both pointers come from the same frame; one kept from
        // earlier could point at a note that has since left the group.
        head = hold = nullptr;
        for (const auto& n : ps->notes->members) {
            if (!n || !onScreen(*n)) continue;
            if (n->isSustainNote && !hold) hold = n.get();
            if (!n->isSustainNote && !head) head = n.get();
        }
    }
    ASSERT_NE(head, nullptr);
    ASSERT_NE(hold, nullptr);
    EXPECT_GT(Conductor::songPosition, 20000);
    EXPECT_EQ(ps->songMisses, 0);
    // Taken before the parts are hidden one by one.
    display.saveScreenshot("play-state-botplay-20s.png");

    struct Part {
        const char* name;
        flixel::FlxBasic* part;
    } parts[] = {
        {"note", head},
        {"hold piece", hold},
        {"player receptor", ps->playerStrums->members[1].get()},
        {"opponent receptor", ps->opponentStrums->members[2].get()},
        {"boyfriend", ps->boyfriend.get()},
        {"opponent", ps->dad.get()},
        {"girlfriend", ps->gf.get()},
        {"health bar", ps->healthBar.get()},
        {"player icon", ps->iconP1.get()},
        {"opponent icon", ps->iconP2.get()},
        {"score text", ps->scoreTxt.get()},
        {"time text", ps->timeTxt.get()},
    };
    // The measuring steps last zero seconds, so the song stands still while the raw note pointers
    // are in use.
    for (const Part& p : parts) {
        ASSERT_NE(p.part, nullptr) << p.name;
        // One pixel in sixteen is sampled, so the four samples needed stand for roughly 64 pixels.
        EXPECT_GT(pixelsOf(*p.part), 3) << p.name;
    }
}

} // namespace
