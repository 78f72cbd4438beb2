/*
 * Builds one backend's set of services into an App and remembers the newest App in a file-level
 * pointer. `create` fills in either the headless services or the SDL and GL ones, then both paths
 * join to build the Desktop on the chosen launcher and publish the App as current.
 */
#include "platform/App.hpp"

#include "Trace.hpp"
#include "platform/audio/null/NullAudioDevice.hpp"
#include "platform/audio/sdl/SDLAudioDevice.hpp"
#include "platform/graphics/gl/GLRenderer.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/window/null/NullWindow.hpp"
#include "platform/window/sdl/SDLWindow.hpp"

namespace platform {

namespace {
bool g_headless = false;
App* g_current = nullptr;
} // namespace

void setHeadless(bool on) {
    g_headless = on;
}
bool headless() {
    return g_headless;
}

App* App::current() {
    return g_current;
}

App::~App() {
    // An older App dying after a newer one was made must not clear the newer one's pointer.
    if (g_current == this) g_current = nullptr;
}

void App::setLauncher(std::unique_ptr<Launcher> l) {
    launcher_ = std::move(l);
    // The Desktop is constructed on the launcher object itself, so a new launcher needs a new
    // Desktop; `l` must not be null.
    desktop_ = std::make_unique<Desktop>(*launcher_);
}

std::unique_ptr<App> App::create(const AppConfig& config, std::string* error) {
    std::unique_ptr<App> app(new App());
    // Negative takes the process flag; 0 forces the real backend and any other value headless,
    // whatever the flag says.
    app->headless_ = config.headless < 0 ? g_headless : config.headless != 0;
    app->mixer_ = Mixer::create(config.audioRate);
    app->memory_ = std::make_unique<ProcMemoryInfo>();

    if (app->headless_) {
        app->window_ = std::make_unique<NullWindow>(config.window);
        app->renderer_ = std::make_unique<NullRenderer>();
        app->audio_ = std::make_unique<NullAudioDevice>(app->mixer_, currentClockProxy());
        app->alerts_ = std::make_unique<RecordingAlerts>(true);
        app->clipboard_ = std::make_unique<MemoryClipboard>();
        app->launcher_ = std::make_unique<RecordingLauncher>();
        app->fileDialogs_ = std::make_unique<ScriptedFileDialogs>();
        app->displayInfo_ = std::make_unique<FixedDisplayInfo>(60);
    } else {
        std::string why;
        auto window = SDLWindow::create(config.window, &why);
        if (!window) {
            if (error) *error = why;
            return nullptr;
        }
        auto renderer = GLRenderer::create(&why);
        // Returning here destroys the window and the half-built App; g_current is not yet touched,
        // so an earlier App stays current.
        if (!renderer) {
            if (error) *error = why;
            return nullptr;
        }
        // These two read the window through the local pointer, so they must come before the move
        // that empties it.
        app->displayInfo_ = std::make_unique<SDLDisplayInfo>(window.get());
        app->alerts_ = std::make_unique<SDLAlerts>(window->sdlWindow());
        app->window_ = std::move(window);
        app->renderer_ = std::move(renderer);
        if (config.audio) app->audio_ = SDLAudioDevice::create(app->mixer_, &why);
        // Reached both when sound is turned off and when the device failed; only a failure is
        // logged.
        if (!app->audio_) {
            if (config.audio) core::logWarn("playing without sound: " + why);
            app->audio_ = std::make_unique<NullAudioDevice>(app->mixer_, currentClockProxy());
        }
        app->clipboard_ = std::make_unique<SDLClipboard>();
        app->launcher_ = std::make_unique<SpawnLauncher>();
        app->fileDialogs_ = desktopFileDialogs();
    }
    app->desktop_ = std::make_unique<Desktop>(*app->launcher_);
    g_current = app.get();
    return app;
}

} // namespace platform
