#pragma once

#include "flixel/FlxG.hpp"
#include "flixel/openfl/display/Sprite.hpp"

#include <exception>
#include <functional>
#include <memory>
#include <string_view>

namespace debug {
class FPSCounter;
}
namespace flixel {
class FlxGame;
}
namespace platform {
class App;
}

// The game's top-level display object. Once on the stage it runs the start-up sequence: fit to
// the stage, the Lua dispatcher, input actions, default keys, achievements, the game object with
// the first screen, the FPS overlay, stage settings, the crash handler, rich presence and the
// resize listener.
class Main : public openfl::display::Sprite {
public:
    struct GameRecord {
        int width = 1280;
        int height = 720;
        flixel::FlxG::StateFactory initialState;
        // -1: fit the game to the stage.
        double zoom = -1.0;
        int framerate = 60;
        bool skipSplash = true;
        bool startFullscreen = false;
    };

    Main();
    ~Main() override;

    GameRecord game;
    // The game object (a child of this sprite once set up).
    core::Ref<flixel::FlxGame> flxGame;

    // The FPS and memory overlay; null until setupGame ran.
    static core::Ref<debug::FPSCounter> fpsVar;
    // The window the entry opened for the game object to take (none: it opens its own).
    static std::unique_ptr<platform::App> pendingApp;

    // Makes a Main and adds it to the stage.
    static core::Ref<Main> main();

    void init();
    void setupGame();
    bool setUp() const { return setUp_; }

    // The uncaught-error handler: reports and ends the process.
    static void onCrash(std::exception_ptr error);
    // Whether setupGame has installed it.
    static bool crashHandlerInstalled;

    // Told the name of each start-up step once it is done ("zoom fit", "dispatcher", "controls",
    // "default keys", "achievements", "game object", "fps overlay", "stage alignment",
    // "scale mode", "fps visibility", "crash handler", "presence", "resize listener"), so the
    // order can be followed from outside. Empty by default.
    static std::function<void(std::string_view)> onSetupStep;

    // Forgets the cached picture of a display object.
    static void resetSpriteCache(openfl::display::DisplayObject* sprite);

    // zoom -1: the smaller stage-to-game ratio, and the game takes the stage size over it
    // (rounded up). Any other zoom leaves the record as it is.
    static void fitToStage(GameRecord& game, int stageWidth, int stageHeight);

    void destroy() override;
    static void resetForTests();

private:
    int addedListener_ = 0;
    bool setUp_ = false;
};
