/*
 * Drives the start-up code in process and checks the state it leaves behind, much of it in
 * statics: manifest paths and asset lookup, window attributes, command line switches, the zoom fit
 * and the set-up of Main. Plain Shell tests call single functions between two full resets. StartUp
 * tests also build a Main, whose set-up runs while it is being put on the stage, so stage size,
 * hooks and listeners have to be in place before that. The title screen exists only after the
 * game's first step, which the tests that need it make by hand.
 */
#include "backend/ShellFixture.hpp"

#include "ApplicationMain.hpp"
#include "DocumentClass.hpp"
#include "Main.hpp"
#include "ManifestResources.hpp"
#include "backend/Achievements.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "backend/StageData.hpp"
#include "debug/FPSCounter.hpp"
#include "quarvlua/CallbackHandler.hpp"
#include "states/LoadingState.hpp"
#include "states/TitleState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/lime/utils/AssetLibrary.hpp"
#include "flixel/openfl/display/Stage.hpp"
#include "flixel/openfl/filters/ShaderFilter.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"
#include "flixel/system/frontEnds/SignalFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxSave.hpp"

#include "core/Trace.hpp"
#include "lua/Lua_helper.hpp"
#include "platform/App.hpp"
#include "platform/time/TestClock.hpp"

#include "support/ContentRoot.hpp"
#include "support/Reset.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

namespace {

using openfl::utils::Assets;

// Resets the shared state on both sides of a test, so that neither leftovers from earlier tests
// nor this test's own registrations carry over. Assets is emptied first on the way out.
class Shell : public ::testing::Test {
protected:
    void SetUp() override { test::resetAll(); }
    void TearDown() override {
        openfl::utils::Assets::resetForTests();
        test::resetAll();
    }
};

TEST_F(Shell, ManifestPathsFollowTheRootPath) {
    struct Row {
        core::Value config;
        std::string root;
    };
    // A null config and one without a rootPath both fall back to "./". A missing trailing slash is
    // added and an existing one is not doubled, so "data" and "data/" give the same root.
    const Row rows[] = {{core::Value(), "./"},
                        {core::Value::object({{"rootPath", "data"}}), "data/"},
                        {core::Value::object({{"rootPath", "data/"}}), "data/"},
                        {core::Value::object({{"rootPath", ""}}), "./"},
                        {core::Value::object({{"other", "x"}}), "./"}};
    for (const Row& r : rows) {
        // There is no reset between rows, so the comparisons of whole lists below also show that
        // init replaces its lists. If it appended, the second row would find six paths instead of
        // three.
        ManifestResources::init(r.config);
        EXPECT_EQ(ManifestResources::rootPath, r.root);
        EXPECT_EQ(ManifestResources::manifestPath("default"), r.root + "manifest/default.json");
        std::vector<std::pair<std::string, std::string>> expected = {
            {"songs", r.root + "manifest/songs.json"},
            {"week_assets", r.root + "manifest/week_assets.json"},
            {"default", r.root + "manifest/default.json"}};
        EXPECT_EQ(ManifestResources::libraryPaths, expected);
        EXPECT_EQ(ManifestResources::preloadLibraryNames, (std::vector<std::string>{"songs", "week_assets", "default"}));
    }
}

TEST_F(Shell, AnAlreadyRegisteredLibraryIsHandedOverAsAnObject) {
    auto songs = core::make<lime::utils::AssetLibrary>("songs");
    // Registration has to come before init, which sorts the libraries as it runs: one already
    // registered goes into preloadLibraries as the same object, and the others stay in
    // preloadLibraryNames to be loaded by name.
    Assets::registerLibrary("songs", songs);
    ManifestResources::init();
    ASSERT_EQ(ManifestResources::preloadLibraries.size(), 1u);
    EXPECT_EQ(ManifestResources::preloadLibraries[0], songs);
    EXPECT_EQ(ManifestResources::preloadLibraryNames, (std::vector<std::string>{"week_assets", "default"}));
}

TEST_F(Shell, ListedBaseFilesAreFoundByIdAndUnlistedOnesAreNot) {
    test::ContentRoot root;
    root.write("assets/data/listed.txt", "hello");
    root.write("assets/data/unlisted.txt", "hidden");
    // Both text files exist on disk, but only one has an entry here. Lookup goes by the manifest,
    // so the other must stay unknown although it could be read.
    root.write("manifest/default.json",
               R"({"name": "default", "rootPath": "./", "assets": [
                   {"id": "assets/data/listed.txt", "path": "assets/data/listed.txt", "type": "TEXT"}]})");
    ManifestResources::init();
    ManifestResources::preload(); // songs and week_assets have no manifest here: traced and skipped
    EXPECT_TRUE(Assets::exists("assets/data/listed.txt", "TEXT"));
    EXPECT_EQ(Assets::getText("assets/data/listed.txt"), std::optional<std::string>("hello"));
    EXPECT_FALSE(Assets::exists("assets/data/unlisted.txt", "TEXT"));
    // The type asked for has to agree with the listed one: an id listed as TEXT is not found as an
    // IMAGE.
    EXPECT_FALSE(Assets::exists("assets/data/listed.txt", "IMAGE"));
}

TEST_F(Shell, PrefixRemovalEmptiesOnlyMatchingCacheEntries) {
    // Null sounds are enough, because hasSound goes by the presence of the key, as the last check
    // of this test confirms for an entry holding null.
    Assets::cache.sound["songs:assets/songs/a/Inst.ogg"] = nullptr;
    Assets::cache.sound["songs:assets/songs/b/Voices.ogg"] = nullptr;
    Assets::cache.sound["assets/sounds/scroll.ogg"] = nullptr;
    Assets::cache.clear("songs");
    EXPECT_FALSE(Assets::cache.hasSound("songs:assets/songs/a/Inst.ogg"));
    EXPECT_FALSE(Assets::cache.hasSound("songs:assets/songs/b/Voices.ogg"));
    EXPECT_TRUE(Assets::cache.hasSound("assets/sounds/scroll.ogg"));
}

TEST_F(Shell, ConfigurationFieldsLandOnTheWindowOrItsContext) {
    // One field of each kind: width belongs to the window itself, vsync is moved into the nested
    // context, and an unknown name is dropped from both levels.
    core::Value attrs = ApplicationMain::buildWindowAttributes(
        core::Value::object({{"vsync", true}, {"width", 800}, {"nonsense", 1}}));
    EXPECT_EQ(attrs.get("width"), core::Value(800));
    EXPECT_EQ(attrs.get("context").get("vsync"), core::Value(true));
    EXPECT_FALSE(attrs.has("vsync"));
    EXPECT_FALSE(attrs.has("nonsense"));
    EXPECT_FALSE(attrs.get("context").has("nonsense"));

    // Without a configuration each listed field is still present, some with a null value. The null
    // x is a case of this: it exists as a field here and becomes an empty optional in the app
    // config, leaving the position open.
    core::Value defaults = ApplicationMain::buildWindowAttributes();
    for (const char* field : {"allowHighDPI", "alwaysOnTop", "borderless", "element", "frameRate", "fullscreen",
                              "height", "hidden", "maximized", "minimized", "parameters", "resizable", "title",
                              "width", "x", "y", "context"})
        EXPECT_TRUE(defaults.has(field)) << field;
    EXPECT_EQ(defaults.get("title"), core::Value("ZELQ Brimvale"));
    EXPECT_TRUE(defaults.get("x").isNull());
    auto app = ApplicationMain::appConfig(defaults);
    EXPECT_EQ(app.window.width, 1280);
    EXPECT_EQ(app.window.height, 720);
    EXPECT_TRUE(app.window.resizable);
    EXPECT_FALSE(app.window.vsync);
    EXPECT_EQ(ApplicationMain::appConfig(attrs).window.width, 800);
    EXPECT_TRUE(ApplicationMain::appConfig(attrs).window.vsync);
    EXPECT_FALSE(app.window.allowHighDPI);
    EXPECT_FALSE(app.window.x.has_value());

    // Every window attribute a configuration names reaches the window.
    core::Value placed = ApplicationMain::buildWindowAttributes(
        core::Value::object({{"borderless", true}, {"alwaysOnTop", true}, {"x", 40}, {"y", 30}}));
    auto window = ApplicationMain::appConfig(placed).window;
    EXPECT_TRUE(window.borderless);
    EXPECT_TRUE(window.alwaysOnTop);
    EXPECT_EQ(window.x, 40);
    EXPECT_EQ(window.y, 30);
}

TEST_F(Shell, CommandLineSwitches) {
    struct Row {
        std::vector<std::string> args;
        bool ok;
        bool headless;
        long long frames;
        std::string screenshot;
    };
    // A frame count of -1 means that none was given. Negative counts, trailing text as in "3x" and
    // a missing number are all refused. For refused rows the last three columns are not compared.
    const Row rows[] = {{{}, true, false, -1, ""},
                        {{"--headless"}, true, true, -1, ""},
                        {{"--headless", "--frames", "30"}, true, true, 30, ""},
                        {{"--frames", "5", "--screenshot", "a.png"}, true, false, 5, "a.png"},
                        {{"--frames"}, false, false, -1, ""},
                        {{"--frames", "-3"}, false, false, -1, ""},
                        {{"--frames", "3x"}, false, false, -1, ""},
                        // Past the range: read as the largest count it would never end.
                        {{"--frames", "99999999999999999999"}, false, false, -1, ""},
                        // A screenshot needs a frame to take it after, and a window to take.
                        {{"--screenshot", "a.png"}, false, false, -1, ""},
                        {{"--frames", "0", "--screenshot", "a.png"}, false, false, -1, ""},
                        {{"--headless", "--frames", "5", "--screenshot", "a.png"}, false, false, -1, ""},
                        {{"--what"}, false, false, -1, ""}};
    for (const Row& r : rows) {
        // The first slot is the program's name, as in a real argv, so the switches start at index
        // 1. The pointers go into strings owned by the row, which outlive the call.
        std::vector<char*> argv{const_cast<char*>("game")};
        for (const auto& a : r.args) argv.push_back(const_cast<char*>(a.c_str()));
        ApplicationMain::Options options;
        std::string error;
        EXPECT_EQ(ApplicationMain::parseArguments(int(argv.size()), argv.data(), options, &error), r.ok);
        if (!r.ok) {
            EXPECT_FALSE(error.empty());
            // Among the refused rows only the headless screenshot has five arguments, so the count
            // picks it out and its exact message can be checked.
            if (r.args.size() == 5) {
                EXPECT_EQ(error, "screenshots need a window");
            }
            continue;
        }
        EXPECT_EQ(options.headless, r.headless);
        EXPECT_EQ(options.frames, r.frames);
        EXPECT_EQ(options.screenshot, r.screenshot);
    }
}

TEST(MainFit, ZoomFitsTheGameToTheStage) {
    struct Row {
        int stageW, stageH;
        double presetZoom;
        double zoom;
        int width, height;
    };
    // A preset of -1 means unset: the zoom is then the smaller of width / 1280 and height / 720,
    // and the game size is the stage size divided by it. For 1366x768 the ratios are 1.0672 and
    // 1.0667, so the height decides, and 1366 / 1.0667 = 1280.6 becomes 1281. A preset zoom of 2
    // is kept along with the default size, and an empty stage changes nothing, which also avoids a
    // division by zero.
    const Row rows[] = {{1280, 720, -1, 1, 1280, 720},           {1920, 1200, -1, 1.5, 1280, 800},
                        {1920, 1080, -1, 1.5, 1280, 720},        {1366, 768, -1, 768.0 / 720, 1281, 720},
                        {800, 600, -1, 0.625, 1280, 960},        {1920, 1200, 2, 2, 1280, 720},
                        {0, 0, -1, -1, 1280, 720}};
    for (const Row& r : rows) {
        Main::GameRecord record;
        record.zoom = r.presetZoom;
        Main::fitToStage(record, r.stageW, r.stageH);
        EXPECT_DOUBLE_EQ(record.zoom, r.zoom) << r.stageW << "x" << r.stageH;
        EXPECT_EQ(record.width, r.width) << r.stageW << "x" << r.stageH;
        EXPECT_EQ(record.height, r.height) << r.stageW << "x" << r.stageH;
    }
}

// Adds what a running Main needs: a test clock, and temporary folders for saves and content. Main
// lives in the fixture rather than in the test body, so TearDown can destroy it even when an
// assertion has ended the test early.
class StartUp : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        flixel::util::FlxSave::setRoot(saves.path());
        flixel::system::ContentRoot::set(content.path());
    }
    void TearDown() override {
        // Main goes first, while the assets and statics it was set up with are still there; the
        // base class resets those last.
        if (main) main->destroy();
        main = nullptr;
        flixel::util::FlxSave::setRoot("");
        Shell::TearDown();
    }
    platform::TestClock clock;
    // Declared after the clock it refers to. Members are destroyed in reverse order, so the scope
    // ends before its clock does.
    platform::ScopedClock scope{clock};
    test::TempDir saves;
    test::TempDir content;
    core::Ref<Main> main;
};

TEST_F(StartUp, SetupRunsOnceWhenMainReachesTheStage) {
    auto& stage = openfl::display::Stage::current();
    // The size has to be set before Main is made, since the fit happens during set-up. 1920 / 1280
    // = 1.5 is smaller than 1200 / 720 = 1.67, so the zoom is 1.5 and the height becomes 1200 /
    // 1.5 = 800.
    stage.resize(1920, 1200);
    main = Main::main();
    ASSERT_TRUE(main->setUp());
    ASSERT_EQ(main->numChildren(), 2);
    // The order of the children matters: later ones are drawn over earlier ones, so the counter
    // has to come after the game to stay visible.
    EXPECT_EQ(main->getChildAt(0), main->flxGame.get());
    EXPECT_EQ(main->getChildAt(1), Main::fpsVar.get());
    EXPECT_EQ(Main::fpsVar->x, 10);
    EXPECT_EQ(Main::fpsVar->y, 3);
    EXPECT_TRUE(Main::fpsVar->visible);
    EXPECT_EQ(flixel::FlxG::width, 1280);
    EXPECT_EQ(flixel::FlxG::height, 800);
    EXPECT_DOUBLE_EQ(main->game.zoom, 1.5);
    EXPECT_NE(backend::Controls::instance, nullptr);
    EXPECT_EQ(llua::Lua_helper::callbackDispatcher, &quarvlua::CallbackHandler::call);
    EXPECT_EQ(stage.align(), "");
    EXPECT_EQ(stage.scaleMode, "noScale");
    EXPECT_TRUE(Main::crashHandlerInstalled);

    // Being added again runs nothing a second time.
    flixel::FlxGame* first = main->flxGame.get();
    // Tries both routes back into set-up, the event sent by hand and a real second addChild. A
    // second run would replace the game object or add children, which the pointer and the count
    // would show.
    openfl::events::Event again(openfl::events::Event::ADDED_TO_STAGE);
    main->dispatchEvent(again);
    stage.addChild(main);
    EXPECT_EQ(main->flxGame.get(), first);
    EXPECT_EQ(main->numChildren(), 2);

    // The first frame makes the title screen.
    main->flxGame->step(1.0 / 60);
    EXPECT_NE(dynamic_cast<states::TitleState*>(flixel::FlxG::state()), nullptr);
}

TEST_F(StartUp, SetupStepsRunInTheirOrderAndOnlyOnce) {
    openfl::display::Stage::current().resize(1920, 1200);
    // The scale mode and the dispatcher start at values that set-up does not leave, so their marks
    // are off until the step responsible has run.
    openfl::display::Stage::current().scaleMode = "showAll";
    llua::Lua_helper::callbackDispatcher = &llua::Lua_helper::defaultDispatch;
    // Each step, with what is in place once it is done: L Lua dispatcher, C input actions,
    // K default keys, A achievements, G game object, F overlay, S no-scale stage, H crash handler.
    std::vector<std::string> seen;
    // The hook has to be set before Main::main(), because the steps run inside that call.
    Main::onSetupStep = [&seen](std::string_view step) {
        // The marks are worked out afresh at each step and joined in this table's order, not in
        // the order they came on. The order of the steps shows in how the string grows from one
        // entry to the next: "L" after the dispatcher, "LC" after the controls.
        const std::pair<char, bool> marks[] = {
            {'L', llua::Lua_helper::callbackDispatcher == &quarvlua::CallbackHandler::call},
            {'C', backend::Controls::instance != nullptr},
            {'K', backend::ClientPrefs::defaultKeys.has_value()},
            {'A', backend::Achievements::_originalLength >= 0},
            {'G', flixel::FlxG::game != nullptr},
            {'F', Main::fpsVar != nullptr},
            {'S', openfl::display::Stage::current().scaleMode == "noScale"},
            {'H', Main::crashHandlerInstalled},
        };
        std::string state;
        for (const auto& [mark, on] : marks)
            if (on) state += mark;
        seen.push_back(std::string(step) + " " + state);
    };
    main = Main::main();
    // The first entry ends in a space because no mark is on yet. Steps that add no letter, such as
    // the stage alignment or the presence, are held in place by their names alone. A step that is
    // moved, added or removed has to be matched here.
    const std::vector<std::string> expected = {
        "zoom fit ",
        "dispatcher L",
        "controls LC",
        "default keys LCK",
        "achievements LCKA",
        "game object LCKAG",
        "fps overlay LCKAGF",
        "stage alignment LCKAGF",
        "scale mode LCKAGFS",
        "fps visibility LCKAGFS",
        "crash handler LCKAGFSH",
        "presence LCKAGFSH",
        "resize listener LCKAGFSH",
    };
    EXPECT_EQ(seen, expected);
    EXPECT_DOUBLE_EQ(main->game.zoom, 1.5);

    // Neither a second call nor being added again runs a step.
    seen.clear();
    main->setupGame();
    main->init();
    openfl::display::Stage::current().addChild(main);
    EXPECT_TRUE(seen.empty());
}

TEST_F(StartUp, ResizeDropsCachedRenderingsOfTheGameAndOfFilteredCamerasOnly) {
    main = Main::main();
    main->flxGame->step(1.0 / 60);
    auto filtered = core::make<flixel::FlxCamera>();
    // A null entry is enough to make the filter list non-empty, which is what sets this camera
    // apart from the plain one. No frame is stepped afterwards.
    filtered->filters.push_back(nullptr);
    // The false keeps the new camera from becoming a default draw target.
    flixel::FlxG::cameras->add(filtered, false);
    flixel::FlxCamera* plain = flixel::FlxG::camera;
    // Set-up and the first frame may already have dropped caches, so the checks compare against
    // counts taken just before the signal.
    const int gameBefore = main->flxGame->cacheInvalidations();
    const int plainBefore = plain->flashSprite->cacheInvalidations();
    const int filteredBefore = filtered->flashSprite->cacheInvalidations();
    // The signal is sent directly, without resizing the stage, so the changes in the counts come
    // from its listeners alone.
    flixel::FlxG::signals->gameResized->dispatch(1000, 500);
    EXPECT_EQ(main->flxGame->cacheInvalidations(), gameBefore + 1);
    EXPECT_EQ(filtered->flashSprite->cacheInvalidations(), filteredBefore + 1);
    EXPECT_EQ(plain->flashSprite->cacheInvalidations(), plainBefore);
}

TEST_F(StartUp, AWindowConfiguredFullScreenStaysSoAndHearsFullScreenAfterResize) {
    auto& stage = openfl::display::Stage::current();
    platform::AppConfig config;
    config.headless = 1;
    config.window.fullscreen = true;
    // The app has to be waiting here before start runs, so that the game takes over this window
    // with its full-screen flag. Headless mode lets it be made without a display.
    Main::pendingApp = platform::App::create(config);
    ASSERT_TRUE(Main::pendingApp);
    std::vector<std::string> heard;
    // Both listeners are added before start, since the events they wait for are sent during it.
    // They share one list, which is what makes the order of the two events visible.
    stage.addEventListener(openfl::events::Event::RESIZE,
                           [&](openfl::events::Event&) { heard.push_back("resize"); });
    stage.addEventListener("fullScreen", [&](openfl::events::Event&) { heard.push_back("fullScreen"); });
    ApplicationMain::start(stage);
    // start hands nothing back, so Main is looked up as the stage's last child. Holding it in the
    // fixture lets TearDown destroy it.
    main = core::Ref<Main>(dynamic_cast<Main*>(stage.getChildAt(stage.numChildren() - 1)));
    ASSERT_TRUE(main);
    EXPECT_EQ(heard, (std::vector<std::string>{"resize", "fullScreen"}));
    platform::Window& window = flixel::FlxG::game->window();
    EXPECT_TRUE(window.fullscreen());
    EXPECT_TRUE(flixel::FlxG::fullscreen());

    // The flag is the window's own, both ways.
    flixel::FlxG::setFullscreen(false);
    EXPECT_FALSE(window.fullscreen());
    window.setFullscreen(true);
    EXPECT_TRUE(flixel::FlxG::fullscreen());
}

TEST_F(StartUp, DocumentClassSetsUpFromItsOwnEvent) {
    auto holder = core::make<openfl::display::Sprite>();
    // The constructor adds the object to the parent it is given. The holder itself is never put on
    // the stage, so the set-up seen below cannot have come from arriving there.
    auto doc = core::make<DocumentClass>(holder.get());
    EXPECT_EQ(holder->numChildren(), 1);
    EXPECT_TRUE(doc->setUp());
    EXPECT_EQ(doc->numChildren(), 2);
    // Handed to the fixture so that TearDown destroys it like any other Main.
    main = doc;
}

TEST_F(StartUp, TitleScreenBindsTheMainSaveAndSetsThePresence) {
    main = Main::main();
    // The save and the presence are checked after this step because the title screen, which sets
    // them, is made in the first frame.
    main->flxGame->step(1.0 / 60);
    auto* title = dynamic_cast<states::TitleState*>(flixel::FlxG::state());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(flixel::FlxG::save->name, "marvik");
    EXPECT_EQ(flixel::FlxG::save->path, backend::CoolUtil::getSavePath());
    EXPECT_EQ(backend::DiscordClient::presence().details, "Viewing th epic intro >:D");
}

TEST_F(Shell, LoadingStateSelectsTheForcedDirectoryOnce) {
    struct Row {
        std::optional<std::string> forced;
        std::string level;
    };
    // Without a forced directory the level falls back to "shared". The rows run in one test
    // without a reset, so "week1" from the first must not linger into the next.
    for (const Row& r : {Row{"week1", "week1"}, Row{"", "shared"}, Row{std::nullopt, "shared"}}) {
        // A new capture for each row, so the message found below was logged by this row's call.
        core::LogCapture capture;
        backend::StageData::forceNextDirectory = r.forced;
        auto target = core::make<flixel::FlxState>();
        // The state passed in comes back itself, with no loading screen put in front of it. The
        // same call uses up the forced directory, so it applies to one switch only.
        EXPECT_EQ(states::LoadingState::getNextState(target), target);
        EXPECT_EQ(backend::Paths::currentLevel, r.level);
        EXPECT_FALSE(backend::StageData::forceNextDirectory.has_value());
        EXPECT_TRUE(capture.contains("Setting asset folder to " + r.level));
    }
}

} // namespace
