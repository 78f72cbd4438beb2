// The chart test play in a real window over the chart editor, mid-song just after a hit: both
// receptor rows, notes and a hold on their way, the judgement with its digits, a splash, and the
// score, data and hint lines over the darkened editor. The frame is kept as
// screenshots/chart-test-play.png in the build folder.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "backend/Song.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "objects/StrumNote.hpp"
#include "states/PlayState.hpp"
#include "states/editors/ChartingState.hpp"
#include "states/editors/EditorPlayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/text/FlxText.hpp"

#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

using backend::Conductor;
using flixel::FlxG;
using states::PlayState;
using states::editors::ChartingState;
using states::editors::EditorPlayState;

constexpr int kWidth = 1280, kHeight = 720;

// 150 BPM: player notes every beat from 2000 ms and a hold at 3100, the opponent's between them.
const char* kChart = R"({"song": {"song": "Test Play Render", "bpm": 150, "speed": 1, "needsVoices": false,
  "player1": "bf", "player2": "dad", "gfVersion": "gf", "stage": "stage", "events": [],
  "notes": [
    {"sectionNotes": [], "sectionBeats": 4, "mustHitSection": true},
    {"sectionNotes": [[2000, 0, 0], [2200, 5, 0], [2400, 2, 0], [2600, 4, 0], [2700, 7, 600], [2800, 3, 0],
                      [3100, 1, 800], [3400, 6, 0]],
     "sectionBeats": 4, "mustHitSection": true},
    {"sectionNotes": [], "sectionBeats": 4, "mustHitSection": true}
  ]}})";

class TestPlayRender : public ::testing::Test {
  protected:
    void SetUp() override {
        gametest::resetContent();
        content.emplace();
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);
        backend::Controls::instance = core::make<backend::Controls>();
        backend::ClientPrefs::loadDefaultKeys();
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
        ChartingState::curSec = 0;
        ChartingState::lastSong = "";
        PlayState::SONG = backend::Song::parseJSONshit(kChart);
    }
    void TearDown() override {
        display.close();
        backend::Controls::instance = nullptr;
        PlayState::SONG = {};
        gametest::closeBundledContent();
    }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(TestPlayRender, MidSongOverTheDarkenedEditor) {
    if (!display.open(kWidth, kHeight,
                      [] { return core::Ref<flixel::FlxState>(core::make<ChartingState>()); }))
        GTEST_SKIP() << display.error();
    display.run(0.8);
    auto* editor = dynamic_cast<ChartingState*>(FlxG::state());
    ASSERT_TRUE(editor);
    editor->changeSection(1);
    display.step();
    FlxG::random->setInitialSeed(7);
    editor->openSubState(core::make<EditorPlayState>(1.0));
    display.step();
    auto* play = dynamic_cast<EditorPlayState*>(editor->subState());
    ASSERT_TRUE(play);

    for (const auto& [time, lane] : {std::pair{2000, 0}, std::pair{2400, 2}, std::pair{2800, 3}}) {
        for (int guard = 0; guard < 10000 && Conductor::songPosition < time - 4; ++guard)
            display.step();
        play->keyPressed(lane);
    }
    display.step();
    EXPECT_TRUE(display.saveScreenshot("chart-test-play.png"));

    EXPECT_EQ(play->songHits, 3);
    EXPECT_EQ(play->scoreTxt->get_text(), "Hits: 3 | Misses: 0 | Rating: 100% - SFC");
    EXPECT_TRUE(play->dataTxt->get_text().starts_with("Time: 2.8 / ")) << play->dataTxt->get_text();

    // The editor's grid shows through only dimly: the backdrop is nearly opaque and near black.
    const test::Rgb behind = display.pixel(static_cast<int>(editor->gridBG->x) + 20, 400);
    EXPECT_LT(std::max({behind.r, behind.g, behind.b}), 0x30);

    auto brightestIn = [&](double x0, double y0, double w, double h) {
        int best = 0;
        for (int y = std::max(0, static_cast<int>(y0)); y < std::min(kHeight, static_cast<int>(y0 + h));
             y += 2)
            for (int x = std::max(0, static_cast<int>(x0)); x < std::min(kWidth, static_cast<int>(x0 + w));
                 x += 2) {
                const test::Rgb p = display.pixel(x, y);
                best = std::max({best, p.r, p.g, p.b});
            }
        return best;
    };
    // Both receptor rows, the judgement, the score line at the foot and the hint line.
    for (const auto& group : {play->opponentStrums, play->playerStrums}) {
        const objects::StrumNote& strum = *group->members[0];
        EXPECT_GT(brightestIn(strum.x, strum.y, strum.width, strum.height), 0x80);
    }
    EXPECT_GT(brightestIn(kWidth * 0.35 - 80, 220, 300, 260), 0x80) << "the judgement and digits";
    EXPECT_GT(brightestIn(400, kHeight - 50, 480, 30), 0xC0) << "the score line";
    EXPECT_GT(brightestIn(10, kHeight - 24, 300, 20), 0xC0) << "the hint line";
}

} // namespace
