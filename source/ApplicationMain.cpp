/*
 * Carries a run from the command line to the exit code. main fills the static options and calls
 * create, which merges the window attributes, opens a platform app, leaves it in Main::pendingApp
 * for the game object to take, and then calls start and runLoop. The order matters: the stage gets
 * its size before Main is built, because the start-up there fits the game to it, and runLoop needs
 * the FlxG::game which that start-up makes. Exit codes are 0 for a finished run, 1 for a failed
 * one and 2 for a bad command line.
 */
#include "ApplicationMain.hpp"

#include "Main.hpp"
#include "ManifestResources.hpp"
#include "backend/CustomFadeTransition.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/openfl/display/Stage.hpp"
#include "flixel/system/frontEnds/SignalFrontEnd.hpp"
#include "flixel/util/FlxSave.hpp"

#include "core/Error.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "platform/App.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/graphics/Renderer.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

ApplicationMain::Options ApplicationMain::options;
std::vector<std::pair<std::string, std::string>> ApplicationMain::meta;
core::Value ApplicationMain::windowAttributes;

namespace {

core::Value renderContext() {
    return core::Value::object({
        {"antialiasing", 0},
        {"background", 0},
        {"colorDepth", 32},
        {"depth", true},
        {"hardware", true},
        {"stencil", true},
        {"type", core::Value()},
        {"vsync", false},
    });
}

// The keys double as the list of names a configuration can set, besides "context" and its fields.
// x and y start null, so appConfig keeps the default position until a number is configured.
core::Value attributes() {
    return core::Value::object({
        {"allowHighDPI", false},
        {"alwaysOnTop", false},
        {"borderless", false},
        {"element", core::Value()},
        {"frameRate", core::Value()},
        {"fullscreen", false},
        {"height", 720},
        {"hidden", false},
        {"maximized", false},
        {"minimized", false},
        {"parameters", core::Value::object()},
        {"resizable", true},
        {"title", "ZELQ Brimvale"},
        {"width", 1280},
        {"x", core::Value()},
        {"y", core::Value()},
    });
}

// Accepts a whole non-negative decimal number and leaves out untouched otherwise: "12" gives 12,
// while "12x", "-1" and an empty string are refused. So the -1 that means no limit can only come
// from the default, not from the switch.
bool readCount(const char* text, long long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // refuse a good number.
    errno = 0;
    long long n = std::strtoll(text, &end, 10);
    // A count past the range would be read as the largest one, and the game would never end.
    if (*end != '\0' || n < 0 || errno == ERANGE) return false;
    out = n;
    return true;
}

bool saveScreenshot(const std::string& path) {
    flixel::FlxGame* game = flixel::FlxG::game;
    platform::App* app = platform::App::current();
    if (!game || !app || app->headless()) {
        // The window could not be opened: there is nothing to take but a transparent image.
        core::logError("could not write the screenshot " + path + ": screenshots need a window");
        return false;
    }
    platform::Renderer& renderer = game->renderer();
    const int w = game->window().width(), h = game->window().height();
    std::vector<std::uint8_t> pixels = renderer.readPixels(nullptr, 0, 0, w, h);
    // Four bytes a pixel are expected, so 1280 by 720 must give 3686400 bytes. A read of another
    // size is reported instead of being passed to savePng, which gets only the sizes and a bare
    // pointer.
    if (pixels.size() != static_cast<std::size_t>(w) * h * 4 ||
        !platform::Image::savePng(path, w, h, pixels.data())) {
        core::logError("could not write the screenshot " + path);
        return false;
    }
    return true;
}

// With a frame limit each step is given a fixed 1/60 second, so 120 frames add up to two seconds
// however long they really take. A limit of 0 skips the loop.
int runLoop() {
    flixel::FlxGame* game = flixel::FlxG::game;
    if (!game) return 1;
    const auto& opts = ApplicationMain::options;
    if (opts.frames < 0) {
        game->run();
        return 0;
    }
    bool shotSaved = false;
    int listener = -1;
    for (long long i = 0; i < opts.frames && !game->quitRequested(); ++i) {
        const bool last = i + 1 == opts.frames;
        // The listener goes in just before the last step, so that it fires when that frame is
        // drawn: with 3 frames, at i = 2. It refers to locals of this function, which is why it
        // must not stay registered after the return.
        if (last && !opts.screenshot.empty())
            listener = flixel::FlxG::signals->postDraw->addOnce(
                [&] { shotSaved = saveScreenshot(opts.screenshot); });
        game->step(1.0 / 60.0);
    }
    if (listener >= 0) flixel::FlxG::signals->postDraw->remove(listener); // a frame cut short never drew
    flixel::util::FlxSave::flushAll();
    // A screenshot asked for and not written is a failed run, whatever stopped it.
    if (!opts.screenshot.empty() && !shotSaved) {
        if (game->quitRequested())
            core::logError("could not write the screenshot " + opts.screenshot + ": the game quit first");
        return 1;
    }
    return 0;
}

} // namespace

// A missing key gives an empty string, just like a key with an empty value.
std::string ApplicationMain::metaValue(std::string_view key) {
    for (const auto& [k, v] : meta) {
        if (k == key) return v;
    }
    return {};
}

// Fills out as it reads, so a refusal can leave it partly changed; main therefore parses into a
// local Options first. A repeated switch takes its last value.
bool ApplicationMain::parseArguments(int argc, char** argv, Options& out, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--headless") == 0) {
            out.headless = true;
        } else if (std::strcmp(arg, "--frames") == 0) {
            if (i + 1 >= argc || !readCount(argv[i + 1], out.frames)) {
                if (error) *error = "--frames needs a frame count";
                return false;
            }
            ++i;
        } else if (std::strcmp(arg, "--screenshot") == 0) {
            if (i + 1 >= argc || !*argv[i + 1]) {
                if (error) *error = "--screenshot needs a file name";
                return false;
            }
            out.screenshot = argv[++i];
        } else {
            if (error) *error = std::string("unknown option ") + arg;
            return false;
        }
    }
    // Combinations are checked after all the arguments are read, so the order of the switches does
    // not matter.
    if (!out.screenshot.empty() && out.headless) {
        if (error) *error = "screenshots need a window";
        return false;
    }
    // Without a limit frames is -1, so this refuses a missing --frames as well as --frames 0:
    // runLoop takes the picture on the last counted frame only.
    if (!out.screenshot.empty() && out.frames <= 0) {
        if (error) *error = "--screenshot needs --frames N of at least 1";
        return false;
    }
    return true;
}

int ApplicationMain::main(int argc, char** argv) {
    std::string error;
    Options parsed;
    if (!parseArguments(argc, argv, parsed, &error)) {
        std::fprintf(stderr, "%s\nusage: %s [--headless] [--frames N] [--screenshot FILE.png]\n", error.c_str(),
                     argc > 0 ? argv[0] : "ZELQBrimvale");
        return 2;
    }
    options = parsed;
    if (options.headless) platform::setHeadless(true);
    return create(core::Value());
}

// For example, width 800, vsync true and an unknown name foo put 800 in the attributes and true in
// the context, and foo is dropped. A config that is not an object leaves the defaults.
core::Value ApplicationMain::buildWindowAttributes(const core::Value& config) {
    core::Value attrs = attributes();
    attrs.set("context", renderContext());
    if (config.isObject()) {
        for (const std::string& key : config.keys()) {
            if (attrs.has(key)) {
                attrs.set(key, config.get(key)); // "context" itself included: it replaces the record
                continue;
            }
            // Fetched again for each key, since an earlier "context" key may have replaced the
            // record, possibly with something that is not an object.
            const core::Value context = attrs.get("context");
            if (context.isObject() && context.has(key)) context.set(key, config.get(key));
        }
    }
    return attrs;
}

// Starts from the defaults of platform::AppConfig. Flags and the position are taken only when the
// attribute has the right type, so a string in "resizable" changes nothing. The integer casts drop
// the fraction: a width of 800.9 becomes 800.
platform::AppConfig ApplicationMain::appConfig(const core::Value& attrs) {
    platform::AppConfig config;
    auto& w = config.window;
    const core::Value context = attrs.get("context");
    w.title = attrs.get("title").isString() ? attrs.get("title").asString() : w.title;
    w.width = static_cast<int>(attrs.get("width").toFloat(w.width));
    w.height = static_cast<int>(attrs.get("height").toFloat(w.height));
    if (attrs.get("resizable").isBool()) w.resizable = attrs.get("resizable").asBool();
    if (attrs.get("fullscreen").isBool()) w.fullscreen = attrs.get("fullscreen").asBool();
    auto flag = [&attrs](const char* name, bool& out) {
        if (attrs.get(name).isBool()) out = attrs.get(name).asBool();
    };
    flag("allowHighDPI", w.allowHighDPI);
    flag("alwaysOnTop", w.alwaysOnTop);
    flag("borderless", w.borderless);
    flag("hidden", w.hidden);
    flag("maximized", w.maximized);
    flag("minimized", w.minimized);
    if (attrs.get("x").isNumber()) w.x = static_cast<int>(attrs.get("x").toInt());
    if (attrs.get("y").isNumber()) w.y = static_cast<int>(attrs.get("y").toInt());
    if (context.get("vsync").isBool()) w.vsync = context.get("vsync").asBool();
    if (context.get("depth").isBool()) w.depth = context.get("depth").asBool();
    if (context.get("stencil").isBool()) w.stencil = context.get("stencil").asBool();
    w.colorDepth = static_cast<int>(context.get("colorDepth").toFloat(w.colorDepth));
    w.antialiasing = static_cast<int>(context.get("antialiasing").toFloat(w.antialiasing));
    return config;
}

int ApplicationMain::create(const core::Value& config) {
    ManifestResources::init(config);
    meta = {{"build", "3"},
            {"company", "Tolvane_ZELQ_BRV"},
            {"file", "ZELQ Brimvale"},
            {"name", "ZELQ Brimvale"},
            {"packageName", "com.tolvane.ZELQ_BRV"},
            {"version", "DEMO"}};
    windowAttributes = buildWindowAttributes(config);

    std::string why;
    std::unique_ptr<platform::App> app = platform::App::create(appConfig(windowAttributes), &why);
    if (!app) {
        // No window or GL here: carry on headless rather than not at all.
        core::logError("could not open the game window (" + why + "); running headless");
        // Built from the same attributes, so the headless app asks for the same size as the window
        // would have.
        platform::AppConfig headless = appConfig(windowAttributes);
        headless.headless = 1;
        app = platform::App::create(headless, &why);
        if (!app) return 1;
    }
    // Start-up reads the stage size, so it has to be set before start, and here while app still
    // owns the window: the move below leaves app empty.
    openfl::display::Stage::current().resize(app->window().width(), app->window().height());
    Main::pendingApp = std::move(app);

    ManifestResources::preload();

    int code = 0;
    try {
        start(openfl::display::Stage::current());
        code = runLoop();
    } catch (const core::Error&) {
        // Its stack was recorded where it was raised. Anything else is left to std::terminate,
        // which sees the thrower's stack before any unwinding.
        if (!Main::crashHandlerInstalled) throw;
        Main::onCrash(std::current_exception());
        return 1;
    }
    // The callback is static and would outlive the game, so it is dropped first.
    backend::CustomFadeTransition::finishCallback = nullptr;
    if (flixel::FlxG::game) flixel::FlxG::game->destroy();
    return code;
}

void ApplicationMain::start(openfl::display::Stage& stage) {
    Main::main();
    openfl::events::Event resize(openfl::events::Event::RESIZE);
    stage.dispatchEvent(resize);
    if (flixel::FlxG::fullscreen()) {
        openfl::events::Event full("fullScreen");
        stage.dispatchEvent(full);
    }
}

void ApplicationMain::resetForTests() {
    options = {};
    meta.clear();
    windowAttributes = {};
}

REFLECT(ApplicationMain, "ApplicationMain").staticMethod("metaValue", [](std::string key) {
    return ApplicationMain::metaValue(key);
});
