#pragma once
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.hpp"
#include "platform/audio/Mixer.hpp"
#include "platform/graphics/Renderer.hpp"
#include "platform/system/Alerts.hpp"
#include "platform/system/Clipboard.hpp"
#include "platform/system/Desktop.hpp"
#include "platform/system/FileDialogs.hpp"
#include "platform/system/Launcher.hpp"
#include "platform/system/MemoryInfo.hpp"
#include "platform/time/Clock.hpp"
#include "platform/window/DisplayInfo.hpp"
#include "platform/window/Window.hpp"

namespace platform {

// The process-wide headless switch (the executable's --headless and every test set it).
void setHeadless(bool on);
bool headless();

struct AppConfig {
    WindowConfig window;
    int audioRate = 44100;
    bool audio = true; // false: a null audio device even with a window
    // Defaults to platform::headless() when not set explicitly.
    int headless = -1; // -1 = use the process flag, 0 = real, 1 = headless
};

// Everything the platform gives the framework, from one backend: the window and its
// events, the renderer, the mixer and its device, and the desktop services.
// Headless: NullWindow, NullRenderer, NullAudioDevice on the current clock, and
// recording fakes (alerts, clipboard, launcher, scripted file dialogs, fixed display info).
class App {
  public:
    // Opens the real backend, or the headless one; if the window or GL cannot be made
    // the result is null and `error` says why.
    static std::unique_ptr<App> create(const AppConfig& config = {}, std::string* error = nullptr);
    ~App();

    // The App made last and still alive (null if none).
    static App* current();

    bool headless() const { return headless_; }
    Window& window() { return *window_; }
    Renderer& renderer() { return *renderer_; }
    Mixer& mixer() { return *mixer_; }
    const std::shared_ptr<Mixer>& mixerPtr() { return mixer_; }
    AudioDevice& audio() { return *audio_; }
    Alerts& alerts() { return *alerts_; }
    Clipboard& clipboard() { return *clipboard_; }
    Launcher& launcher() { return *launcher_; }
    Desktop& desktop() { return *desktop_; }
    FileDialogs& fileDialogs() { return *fileDialogs_; }
    DisplayInfo& displayInfo() { return *displayInfo_; }
    MemoryInfo& memory() { return *memory_; }

    // Test injection: replace a service (the App owns it).
    void setAlerts(std::unique_ptr<Alerts> a) { alerts_ = std::move(a); }
    void setClipboard(std::unique_ptr<Clipboard> c) { clipboard_ = std::move(c); }
    void setLauncher(std::unique_ptr<Launcher> l);
    void setFileDialogs(std::unique_ptr<FileDialogs> d) { fileDialogs_ = std::move(d); }
    void setDisplayInfo(std::unique_ptr<DisplayInfo> d) { displayInfo_ = std::move(d); }
    void setMemoryInfo(std::unique_ptr<MemoryInfo> m) { memory_ = std::move(m); }

  private:
    App() = default;
    bool headless_ = true;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::shared_ptr<Mixer> mixer_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<Alerts> alerts_;
    std::unique_ptr<Clipboard> clipboard_;
    std::unique_ptr<Launcher> launcher_;
    std::unique_ptr<Desktop> desktop_;
    std::unique_ptr<FileDialogs> fileDialogs_;
    std::unique_ptr<DisplayInfo> displayInfo_;
    std::unique_ptr<MemoryInfo> memory_;
};

} // namespace platform
