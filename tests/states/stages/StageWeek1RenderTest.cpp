// The first stage in a real window with three characters, the health and time bars and two
// icons, the spotlight on the opponent. The frame is kept as screenshots/stage-week1.png in the
// build folder.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/MusicBeatState.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/BGSprite.hpp"
#include "objects/Bar.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "states/ChartEventRecord.hpp"
#include "states/stages/StageWeek1.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"

#include "core/Reflect.hpp"
#include "platform/graphics/Image.hpp"
#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;
using objects::Character;
using test::Rgb;

constexpr int kWidth = 1280, kHeight = 720;

// A character's health-bar colour from its file.
std::uint32_t barColour(const Character& c) {
    const core::Value& rgb = c.healthColorArray;
    return 0xFF000000u | std::uint32_t(rgb.at(0).toInt()) << 16 | std::uint32_t(rgb.at(1).toInt()) << 8 |
           std::uint32_t(rgb.at(2).toInt());
}
Rgb rgbOf(std::uint32_t argb) {
    return Rgb{int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)};
}

// The members of the play state a stage looks at, on a plain beat-driven screen.
class StageScreen : public backend::MusicBeatState {
  public:
    core::Ref<Character> boyfriend, dad, gf;
    core::Ref<flixel::group::FlxSpriteGroup> boyfriendGroup, dadGroup, gfGroup;
    double defaultCamZoom = 0.9;
};

} // namespace

REFLECT(StageScreen, "tests.StageScreen", backend::MusicBeatState)
    .field("boyfriend", &StageScreen::boyfriend)
    .field("dad", &StageScreen::dad)
    .field("gf", &StageScreen::gf)
    .field("boyfriendGroup", &StageScreen::boyfriendGroup)
    .field("dadGroup", &StageScreen::dadGroup)
    .field("gfGroup", &StageScreen::gfGroup)
    .field("defaultCamZoom", &StageScreen::defaultCamZoom);

namespace {

class StageWeek1Render : public ::testing::Test {
  protected:
    void SetUp() override {
        openfl::utils::Assets::resetForTests();
        backend::Paths::resetForTests();
        backend::ClientPrefs::resetForTests();
        // The repository's own scenery, characters, bars and icons.
        content.emplace();
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);

        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
        if (!display.open(kWidth, kHeight,
                          [] { return core::Ref<flixel::FlxState>(core::make<StageScreen>()); }))
            GTEST_SKIP() << display.error();
        FlxG::random->setInitialSeed(42);
    }
    void TearDown() override {
        display.close();
        gametest::closeBundledContent();
    }

    Rgb at(int x, int y) const { return display.pixel(x, y); }

    std::optional<test::ContentRoot> content;
    test::Display display; // after the content root: its last reset runs before that folder goes
};

TEST_F(StageWeek1Render, TheStageWithItsSingersBarsIconsAndSpotlight) {
    auto& screen = *dynamic_cast<StageScreen*>(FlxG::state());
    flixel::FlxCamera& camGame = *FlxG::camera;
    camGame.setZoom(screen.defaultCamZoom);
    camGame.scroll->set(60, 40);
    auto camHUD = core::make<flixel::FlxCamera>();
    camHUD->bgColor = flixel::util::FlxColor(0x00000000u);
    FlxG::cameras->add(camHUD, false);

    // As the level set-up builds it: the stage first, then the three groups in front of it.
    auto stage = backend::BaseStage::add<states::stages::StageWeek1>();
    screen.gfGroup = core::make<flixel::group::FlxSpriteGroup>(400, 130);
    screen.dadGroup = core::make<flixel::group::FlxSpriteGroup>(100, 100);
    screen.boyfriendGroup = core::make<flixel::group::FlxSpriteGroup>(770, 100);
    screen.gf = core::make<Character>(0, 0, "gf");
    screen.dad = core::make<Character>(0, 0, "dad");
    screen.boyfriend = core::make<Character>(0, 0, "bf", true);
    for (auto [group, singer] : {std::pair{screen.gfGroup, screen.gf}, std::pair{screen.dadGroup, screen.dad},
                                 std::pair{screen.boyfriendGroup, screen.boyfriend}}) {
        singer->setPosition(singer->positionArray.at(0).toFloat(), singer->positionArray.at(1).toFloat());
        group->add(singer);
    }
    screen.add(screen.gfGroup);
    screen.add(screen.dadGroup);
    screen.add(screen.boyfriendGroup);

    states::ChartEventRecord event(0, "Vornhall Spotlight", core::Value("1"));
    stage->eventPushed(event);
    stage->eventCalled("Vornhall Spotlight", "1", "", 1.0, std::nullopt, 0);

    auto health = core::make<objects::Bar>(
        0, kHeight * 0.89, "healthBar", [] { return core::Value(1.0); }, 0, 2);
    health->screenCenter(flixel::util::FlxAxes::X);
    health->set_leftToRight(false);
    const std::uint32_t dadColour = barColour(*screen.dad), bfColour = barColour(*screen.boyfriend);
    ASSERT_NE(dadColour, bfColour);
    health->setColors(flixel::util::FlxColor(dadColour), flixel::util::FlxColor(bfColour));
    auto time = core::make<objects::Bar>(
        0, 19, "timeBar", [] { return core::Value(0.3); }, 0, 1);
    time->screenCenter(flixel::util::FlxAxes::X);
    time->setColors(flixel::util::FlxColor::WHITE, flixel::util::FlxColor::BLACK);
    auto iconP1 = core::make<objects::HealthIcon>("bf", true);
    auto iconP2 = core::make<objects::HealthIcon>("dad", false);
    for (const core::Ref<flixel::FlxSprite>& hud :
         std::initializer_list<core::Ref<flixel::FlxSprite>>{health, time, iconP1, iconP2}) {
        hud->setCameras({camHUD});
        screen.add(hud);
    }

    display.run(2.0); // the flicker is over and the fog has faded in
    health->update(0);
    iconP1->setPosition(health->barCenter - 26, health->y - 75);
    iconP2->setPosition(health->barCenter - 150 + 26, health->y - 75);
    display.step();
    EXPECT_TRUE(display.saveScreenshot("stage-week1.png"));

    auto sum = [](Rgb p) { return p.r + p.g + p.b; };

    // The curtains hang at both edges, the floor runs under the singers.
    for (Rgb curtain : {at(20, 300), at(1255, 300)}) {
        EXPECT_GT(curtain.r, 80);
        EXPECT_GT(curtain.r, 2 * curtain.g);
        EXPECT_GT(curtain.r, 2 * curtain.b);
    }
    const Rgb floor = at(1000, 600);
    EXPECT_GT(floor.r, floor.g);
    EXPECT_GT(floor.g, floor.b);
    EXPECT_GT(floor.r, 60);

    // The beam lights the wall above the opponent; the wall above the player stays dark.
    EXPECT_GT(sum(at(330, 60)), sum(at(860, 60)) + 90);
    EXPECT_GT(sum(at(330, 60)), sum(at(960, 60)) + 90);

    // Half health: the opponent's colour on the left, the player's on the right; the time bar
    // fills from the left in white.
    const int barY = static_cast<int>(health->y) + 10;
    test::expectNear(at(static_cast<int>(health->x) + 60, barY), rgbOf(dadColour), 6);
    test::expectNear(at(static_cast<int>(health->x) + 540, barY), rgbOf(bfColour), 6);
    test::expectNear(at(static_cast<int>(time->x) + 60, 29), {255, 255, 255}, 6);
    test::expectNear(at(static_cast<int>(time->x) + 540, 29), {0, 0, 0}, 6);

    // The player's icon shows its blue face.
    const Rgb face = at(static_cast<int>(iconP1->x) + 50, static_cast<int>(iconP1->y) + 100);
    EXPECT_GT(face.b, 150);
    EXPECT_GT(face.b, face.r + 40);

    EXPECT_DOUBLE_EQ(health->get_percent(), 50);
    EXPECT_TRUE(stage->vornhalLight->visible);
    // The light sits on the opponent.
    EXPECT_DOUBLE_EQ(stage->vornhalLight->x + stage->vornhalLight->width / 2,
                     screen.dad->getGraphicMidpoint()->x);
}

} // namespace
