/*
 * Checks how the loading screen picks the asset folder, counts its pending loads, animates while
 * it waits and hands over to the next state. The tests advance the game by single frames or by
 * seconds and read the screen's counter, callbacks, which stays null until the attempt to load the
 * songs library is over. The chart, the forced stage folder, the current level and the transition
 * flag are statics shared with the screen, so the tests set them before the call that reads them.
 */
#include "states/LoadingState.hpp"

#include "states/MenuTestSupport.hpp"

#include "backend/Paths.hpp"
#include "backend/StageData.hpp"
#include "states/FreeplayState.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxSprite.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"

#include "support/Game.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string_view>
#include <vector>

namespace {

using flixel::FlxG;
using openfl::utils::Assets;
using states::LoadingState;

// The library name stands before the colon. The same string serves as the cache key and as the
// tail of the id the counter gives this load.
const char* const kInst = "songs:assets/songs/glissom/Inst.ogg";

// The song name has to lead to the "glissom" folder in kInst, or the ids expected below would not
// match.
void loadChart(bool needsVoices) {
    states::PlayState::SONG =
        backend::ChartSong(core::Value::object({{"song", "Glissom"}, {"needsVoices", needsVoices}}));
}

// The screen switches as soon as its loads are done, without the fade-out in between.
void switchWithoutFade() {
    flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
}

// The factory captures directory by value, so it does not depend on this function's argument. The
// reference is meant for use while the loader is the current state; once a switch is due, the
// tests ask the game through stateIs instead.
LoadingState& bootLoader(test::Game& game, std::optional<std::string> directory) {
    game.boot([directory] {
        return core::Ref<flixel::FlxState>(
            core::make<LoadingState>(core::make<states::FreeplayState>(), false, directory));
    });
    return *game.state<LoadingState>();
}

TEST(SongGate, SelectsTheLastChartsStageFolderOnceThenShared) {
    test::Game game;
    game.boot<flixel::FlxState>();
    core::LogCapture log;
    auto target = core::make<states::FreeplayState>();

    EXPECT_EQ(LoadingState::getNextState(target).get(), target.get());
    EXPECT_EQ(backend::Paths::currentLevel, "shared");
    EXPECT_TRUE(log.contains("Setting asset folder to shared"));

    // The forced folder is lower-cased and used up by one call, which is why the next call falls
    // back to "shared".
    backend::StageData::forceNextDirectory = "Week1";
    EXPECT_EQ(LoadingState::getNextState(target).get(), target.get());
    EXPECT_EQ(backend::Paths::currentLevel, "week1");
    EXPECT_FALSE(backend::StageData::forceNextDirectory.has_value());
    LoadingState::getNextState(target);
    EXPECT_EQ(backend::Paths::currentLevel, "shared");

    backend::StageData::forceNextDirectory = "";
    LoadingState::getNextState(target);
    EXPECT_EQ(backend::Paths::currentLevel, "shared");
}

TEST(SongGate, StopsTheMusicOnlyWhenAsked) {
    menutest::BundledGame bundled;
    bundled.game.boot<flixel::FlxState>();
    auto target = core::make<states::FreeplayState>();

    LoadingState::getNextState(target, true); // no music yet: nothing to stop
    FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"));
    ASSERT_TRUE(FlxG::sound->music);
    LoadingState::getNextState(target);
    EXPECT_TRUE(FlxG::sound->music->get_playing());
    // The stopped music object stays in place, so its playing flag can still be read afterwards.
    LoadingState::getNextState(target, true);
    EXPECT_FALSE(FlxG::sound->music->get_playing());
}

TEST(LoadingScreen, WaitsForTheInstrumentalAndItsMinimumTimeThenSwitches) {
    menutest::BundledGame bundled;
    // Makes the screen load the library itself, which puts off the creation of the counter until
    // the first step.
    Assets::unloadLibrary("songs");
    loadChart(false);
    switchWithoutFade();
    LoadingState& screen = bootLoader(bundled.game, "shared");
    EXPECT_FALSE(screen.callbacks) << "the songs library arrives at the next frame start";
    EXPECT_DOUBLE_EQ(screen.loadBar->scale->x, 1);
    EXPECT_EQ(screen.loadBar->y, 700);

    bundled.game.step();
    ASSERT_TRUE(screen.callbacks);
    EXPECT_TRUE(Assets::hasLibrary("songs"));
    // Ids start with a running number in the order they were added: the intro is 0, the
    // instrumental 1.
    EXPECT_EQ(screen.callbacks->getUnfired(),
              (std::vector<std::string>{"0:introComplete", std::string("1:song:") + kInst}));
    // The bar starts at scale 1 and aims for 0 of 2 loads fired, so one frame takes it to 1 + 0.5
    // * (0 - 1) = 0.5.
    EXPECT_DOUBLE_EQ(screen.loadBar->scale->x, 0.5) << "half way towards nothing fired yet";

    bundled.game.step();
    EXPECT_EQ(screen.callbacks->getFired(), (std::vector<std::string>{std::string("1:song:") + kInst}));
    // One of two loads has fired, so the target is now 1 / 2.
    EXPECT_DOUBLE_EQ(screen.targetShit, 0.5);

    // The loader is still up after 1.4 s and gone 0.2 s later, so the whole wait is about 1.5 s,
    // longer than MIN_TIME, which is 1.
    bundled.game.run(1.4);
    EXPECT_TRUE(bundled.game.stateIs<LoadingState>());
    bundled.game.run(0.2);
    EXPECT_TRUE(bundled.game.stateIs<states::FreeplayState>());
}

TEST(LoadingScreen, ACachedInstrumentalAndALoadedWeekLibraryCountNoLoad) {
    menutest::BundledGame bundled;
    loadChart(false);
    // The call itself fills the cache. Without it the instrumental would be counted as a second
    // pending load.
    ASSERT_TRUE(Assets::getSound(kInst));
    ASSERT_TRUE(Assets::cache.hasSound(kInst));
    ASSERT_TRUE(Assets::hasLibrary("week_assets"));
    LoadingState& screen = bootLoader(bundled.game, "week1");
    ASSERT_TRUE(screen.callbacks) << "the songs library is already there";
    EXPECT_EQ(screen.callbacks->getUnfired(), (std::vector<std::string>{"0:introComplete"}));
}

TEST(LoadingScreen, ThePictureEasesToMostOfTheWidthAndAcceptMakesItJump) {
    menutest::BundledGame bundled;
    // With 0.88 * 1280 = 1126.4 as the goal, the first frame gives 1126.4 + 0.9 * (960 - 1126.4) =
    // 976.64, cut to 976. The height keeps the 4:3 shape: 976 * 0.75 = 732.
    LoadingState& screen = bootLoader(bundled.game, std::nullopt);
    // Made 960 x 720 (the full height); the first frame eases it by a tenth of the way.
    EXPECT_NEAR(screen.zibbit->width, std::trunc(0.88 * 1280 + 0.9 * (960 - 0.88 * 1280)), 1e-6);
    EXPECT_NEAR(screen.zibbit->height, screen.zibbit->width * 0.75, 1e-6);
    // Within the minimum time, before the screen moves on. Whole pixels: it settles once a tenth
    // of the gap is under one pixel.
    bundled.game.run(1);
    // The width stops at 1117: a tenth of the remaining 9.4 is 0.94, which truncation drops. From
    // 1116 the step is 1.04, so it still moves on by one pixel.
    const double settled = screen.zibbit->width;
    EXPECT_GT(settled, 0.88 * 1280 - 10);
    EXPECT_LE(settled, 0.88 * 1280);
    bundled.game.step();
    EXPECT_EQ(screen.zibbit->width, settled);

    bundled.game.press(flixel::input::keyboard::FlxKey::ENTER);
    // The jump is added after the frame's easing, giving 1117 + 60 = 1177. Were it added before,
    // the width would already have eased back to 1171, the value expected one step later.
    EXPECT_NEAR(screen.zibbit->width, settled + 60, 1e-6);
    bundled.game.step();
    EXPECT_NEAR(screen.zibbit->width, std::trunc(0.88 * 1280 + 0.9 * (settled + 60 - 0.88 * 1280)), 1e-6);
}

TEST(LoadingScreen, FailedLoadsAreTracedAndCountAsDone) {
    // A root with the assets but no manifests: the songs library and the week library cannot
    // load, and neither can the chart's sounds.
    test::TempDir root;
    test::Game game(root.path());
    std::filesystem::create_directory_symlink(std::filesystem::path(ZELQ_SOURCE_DIR) / "assets",
                                              std::filesystem::path(root.path()) / "assets");
    // Capturing has to begin before the boot, since the messages checked below come from the
    // loader's start and its first step.
    core::LogCapture log;
    loadChart(true);
    switchWithoutFade();
    LoadingState& screen = bootLoader(game, "week1");
    game.step();
    EXPECT_TRUE(log.contains("There is no asset library with an ID of \"songs\""));
    ASSERT_TRUE(screen.callbacks) << "the set-up runs without the songs library";
    // The four are the intro, the week library, the instrumental and the voices, which the chart
    // asks for through needsVoices.
    EXPECT_EQ(screen.callbacks->length(), 4);

    // An unknown library is only logged. If it were added to the counter, nothing would ever fire
    // it and the screen would not switch.
    screen.checkLibrary("bonus_week");
    EXPECT_TRUE(log.contains("Missing library: bonus_week"));
    EXPECT_EQ(screen.callbacks->length(), 4);

    game.step();
    EXPECT_EQ(screen.callbacks->numRemaining(), 1) << "only the minimum time is left";
    // Long enough for the minimum time of about 1.5 s. A failed load that never fired its callback
    // would keep the loader up here.
    game.run(1.6);
    EXPECT_TRUE(game.stateIs<states::FreeplayState>());
}

TEST(LoadingScreen, AnUnreadableSongsManifestIsReportedAsUnparsable) {
    test::TempDir root;
    test::Game game(root.path());
    std::filesystem::create_directory_symlink(std::filesystem::path(ZELQ_SOURCE_DIR) / "assets",
                                              std::filesystem::path(root.path()) / "assets");
    // Only assets is a link, so this manifest folder is a real one inside the temporary root.
    root.write("manifest/songs.json", "not a manifest");
    core::LogCapture log;
    loadChart(false);
    switchWithoutFade();
    bootLoader(game, std::nullopt);
    game.step();
    EXPECT_TRUE(log.contains("Cannot parse asset manifest for library \"songs\""));
    // Keeps the two failures apart: a manifest that is there but unreadable must not be reported
    // as a missing library.
    EXPECT_FALSE(log.contains("There is no asset library with an ID of \"songs\""));
}

} // namespace

namespace {

// As a script would: a method or static by name, with its arguments.
core::Value invoke(const core::Value& on, std::string_view name, std::vector<core::Value> args = {}) {
    return core::Reflect::invoke(on, name, args);
}
core::Value create(std::string_view cls, std::vector<core::Value> args) {
    return core::Type::createInstance(core::Type::resolveClass(cls), args);
}

TEST(LoadingScreen, ScriptsOpenItByNameAndCountWithTheCounter) {
    menutest::BundledGame bundled;
    bundled.game.boot<states::FreeplayState>();
    bundled.game.run(0.8);
    const core::Value target(core::Ref<flixel::FlxState>(core::make<states::FreeplayState>()));

    // This screen is only constructed and never made the current state, so the checks below see
    // just what the constructor stored from its three arguments.
    core::Value screen = create("states.LoadingState", {target, core::Value(true), core::Value("week1")});
    ASSERT_TRUE(screen.isInstance());
    EXPECT_EQ(core::Reflect::getProperty(screen, "directory"), core::Value("week1"));
    EXPECT_EQ(core::Reflect::getProperty(screen, "stopMusic"), core::Value(true));
    EXPECT_EQ(core::Reflect::getProperty(screen, "target"), target);
    const core::Value cls = core::Type::resolveClass("states.LoadingState");
    EXPECT_EQ(core::Reflect::getProperty(cls, "MIN_TIME"), core::Value(1.0));
    EXPECT_EQ(invoke(cls, "getNextState", {target}), target);

    int finals = 0;
    // The lambda holds finals by reference, so finals is declared first and outlives the counter.
    core::Value counter = create("states.MultiCallback", {core::Value::function([&](core::Args) {
                                     finals++;
                                     return core::Value();
                                 })});
    // add returns the function that marks its entry as fired. As the only entry, calling it takes
    // the remaining count from 1 to 0 and runs the final callback once.
    core::Value done = invoke(counter, "add", {core::Value("intro")});
    EXPECT_EQ(core::Reflect::getProperty(counter, "numRemaining"), core::Value(1));
    done.call({});
    EXPECT_EQ(finals, 1);
    EXPECT_EQ(invoke(counter, "getFired").asArray().items.at(0), core::Value("0:intro"));

    // Switches by way of the running game, and the 0.7 s leaves time for the transition. The
    // comparison is by identity: the current state must be the very object passed in, not another
    // freeplay screen.
    invoke(cls, "loadAndSwitchState", {target});
    bundled.game.run(0.7);
    EXPECT_EQ(core::Value(core::Ref<flixel::FlxState>(FlxG::state())), target);
}

} // namespace
