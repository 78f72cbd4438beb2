/*
 * Builds the running game under one sprite. main makes the sprite and adds it to the current
 * stage; the constructor sets the first state and either runs init at once or waits for
 * ADDED_TO_STAGE, and init leads to setupGame, which does the start-up once per object. Static
 * members link it to the entry code: the window comes in through pendingApp, and
 * crashHandlerInstalled tells the entry whether to pass an error to onCrash or rethrow it.
 */
#include "Main.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/CrashHandler.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/Achievements.hpp"
#include "backend/DiscordClient.hpp"
#include "debug/FPSCounter.hpp"
#include "quarvlua/CallbackHandler.hpp"
#include "states/TitleState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/openfl/display/Stage.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"
#include "flixel/system/frontEnds/SignalFrontEnd.hpp"

#include "core/Reflect.hpp"
#include "platform/App.hpp"

#include <cmath>

core::Ref<debug::FPSCounter> Main::fpsVar;
std::unique_ptr<platform::App> Main::pendingApp;
bool Main::crashHandlerInstalled = false;
std::function<void(std::string_view)> Main::onSetupStep;

Main::Main() {
    // Set before the stage check, because init may run inside this constructor and hands the
    // factory to the game object.
    game.initialState = [] { return core::Ref<flixel::FlxState>(core::make<states::TitleState>()); };
    if (stage()) {
        init();
    } else {
        addedListener_ = addEventListener(openfl::events::Event::ADDED_TO_STAGE, [this](openfl::events::Event&) { init(); });
    }
}

Main::~Main() = default;

core::Ref<Main> Main::main() {
    core::Ref<Main> sprite = core::make<Main>();
    openfl::display::Stage::current().addChild(sprite);
    return sprite;
}

void Main::init() {
    if (addedListener_) {
        removeEventListener(openfl::events::Event::ADDED_TO_STAGE, addedListener_);
        addedListener_ = 0;
    }
    setupGame();
}

// Widens or heightens the game to the stage's shape: a 1600 by 720 stage gives ratios 1.25 and 1,
// so zoom is 1 and the game becomes 1600 by 720. At 1920 by 1080 both ratios are 1.5 and the game
// stays 1280 by 720. After a fit zoom is no longer -1, so a second call changes nothing.
void Main::fitToStage(GameRecord& record, int stageWidth, int stageHeight) {
    if (record.zoom != -1.0) return;
    // A stage without a size has no ratio to fit to (a zero zoom would make the size undefined).
    if (stageWidth <= 0 || stageHeight <= 0) return;
    const double ratioX = static_cast<double>(stageWidth) / record.width;
    const double ratioY = static_cast<double>(stageHeight) / record.height;
    record.zoom = std::min(ratioX, ratioY);
    record.width = static_cast<int>(std::ceil(stageWidth / record.zoom));
    record.height = static_cast<int>(std::ceil(stageHeight / record.zoom));
}

void Main::setupGame() {
    // Nothing runs the sequence twice.
    if (setUp_) return;
    setUp_ = true;
    const auto done = [](std::string_view step) {
        if (onSetupStep) onSetupStep(step);
    };

    // The sprite can be off the stage here, as when DocumentClass sends itself the event with a
    // null container.
    openfl::display::Stage* theStage = stage();
    if (!theStage) theStage = &openfl::display::Stage::current();
    fitToStage(game, theStage->stageWidth(), theStage->stageHeight());
    done("zoom fit");

    quarvlua::CallbackHandler::install();
    done("dispatcher");
    backend::Controls::instance = core::make<backend::Controls>();
    done("controls");
    backend::ClientPrefs::loadDefaultKeys();
    done("default keys");
    backend::Achievements::load();
    done("achievements");

    // Moving pendingApp leaves it null, so a later Main takes the other branch. Width and height
    // are the fitted ones, hence the zoom step comes first.
    if (pendingApp)
        flxGame = core::make<flixel::FlxGame>(std::move(pendingApp), game.width, game.height, game.initialState,
                                              game.framerate, game.framerate, game.skipSplash, game.startFullscreen);
    else
        flxGame = core::make<flixel::FlxGame>(game.width, game.height, game.initialState, game.framerate,
                                              game.framerate, game.skipSplash, game.startFullscreen);
    addChild(flxGame);
    done("game object");

    // Added after the game object, so it is drawn over it.
    fpsVar = core::make<debug::FPSCounter>(10, 3, 0xFFFFFF);
    addChild(fpsVar);
    done("fps overlay");

    theStage->setAlign("tl");
    done("stage alignment");
    theStage->scaleMode = "noScale";
    done("scale mode");
    if (fpsVar && backend::ClientPrefs::data) fpsVar->visible = backend::ClientPrefs::data->showFPS;
    done("fps visibility");

    backend::CrashHandler::install();
    crashHandlerInstalled = true;
    done("crash handler");

    backend::DiscordClient::prepare();
    done("presence");

    // The listener captures nothing, so it does not depend on this Main staying alive. Cameras
    // without filters are skipped.
    flixel::FlxG::signals->gameResized->add([](int, int) {
        if (flixel::FlxG::cameras) {
            for (const auto& camera : flixel::FlxG::cameras->list) {
                if (camera && !camera->filters.empty()) resetSpriteCache(camera->flashSprite.get());
            }
        }
        if (flixel::FlxG::game) resetSpriteCache(flixel::FlxG::game);
    });
    done("resize listener");
}

void Main::onCrash(std::exception_ptr error) { backend::CrashHandler::onCrash(error); }

void Main::resetSpriteCache(openfl::display::DisplayObject* sprite) {
    if (sprite) sprite->invalidateCachedRendering();
}

// Clearing flxGame makes a second call skip the game object.
void Main::destroy() {
    if (flxGame) {
        flxGame->destroy();
        flxGame = nullptr;
    }
    Sprite::destroy();
}

// Only the statics need this: setUp_ belongs to each object, so a new Main runs the whole sequence
// again.
void Main::resetForTests() {
    fpsVar = nullptr;
    pendingApp.reset();
    crashHandlerInstalled = false;
    onSetupStep = nullptr;
}

REFLECT(Main, "Main", openfl::display::Sprite)
    .staticField("fpsVar", &Main::fpsVar)
    .staticMethod("resetSpriteCache", [](core::Ref<openfl::display::DisplayObject> sprite) {
        Main::resetSpriteCache(sprite.get());
    });
