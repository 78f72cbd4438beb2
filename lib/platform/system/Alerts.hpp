#pragma once
#include <string>
#include <vector>

namespace platform {

// Modal message boxes. They never block an automated run: headless they are written
// to the console and recorded.
class Alerts {
  public:
    virtual ~Alerts() = default;
    virtual void alert(const std::string& message, const std::string& title) = 0;
};

class RecordingAlerts : public Alerts {
  public:
    struct Shown {
        std::string message, title;
    };
    // `echo` writes each alert to the log as well.
    explicit RecordingAlerts(bool echo = true) : echo_(echo) {}
    void alert(const std::string& message, const std::string& title) override;
    const std::vector<Shown>& shown() const { return shown_; }
    void clear() { shown_.clear(); }

  private:
    bool echo_;
    std::vector<Shown> shown_;
};

// SDL_ShowSimpleMessageBox over the window; stderr when that fails.
class SDLAlerts : public Alerts {
  public:
    explicit SDLAlerts(void* sdlWindow) : window_(sdlWindow) {}
    void alert(const std::string& message, const std::string& title) override;

  private:
    void* window_;
};

} // namespace platform
