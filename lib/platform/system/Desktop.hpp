#pragma once
#include <optional>
#include <string>

namespace platform {

class Launcher;

// Opening links and folders with the desktop's handler (xdg-open), safely:
// links only with http or https, folders only when they exist.
class Desktop {
  public:
    explicit Desktop(Launcher& launcher) : launcher_(launcher) {}

    // "example.com" becomes "https://example.com"; other schemes are refused with a trace line.
    bool openURL(const std::string& url);
    bool openFolder(const std::string& path);

    // The link that would be opened, or nullopt when it is refused.
    static std::optional<std::string> normaliseURL(const std::string& url);

  private:
    Launcher& launcher_;
};

} // namespace platform
