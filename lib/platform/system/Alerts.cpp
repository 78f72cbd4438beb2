/*
 * Delivers an alert either into a list, with an optional log line, or as an SDL error box.
 */
#include "platform/system/Alerts.hpp"

#include <SDL2/SDL.h>

#include <cstdio>

#include "Trace.hpp"

namespace platform {

void RecordingAlerts::alert(const std::string& message, const std::string& title) {
    shown_.push_back({message, title});
    if (echo_) core::log(core::LogLevel::Warn, "[" + title + "] " + message);
}

void SDLAlerts::alert(const std::string& message, const std::string& title) {
    // Nonzero means SDL could not show the box, so the text goes to stderr.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(),
                                 static_cast<SDL_Window*>(window_)) != 0)
        std::fprintf(stderr, "[%s] %s\n", title.c_str(), message.c_str());
}

} // namespace platform
