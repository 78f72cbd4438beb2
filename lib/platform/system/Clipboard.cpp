/*
 * Copies SDL's clipboard text into a std::string and frees SDL's buffer, reading null as empty.
 */
#include "platform/system/Clipboard.hpp"

#include <SDL2/SDL.h>

namespace platform {

std::string SDLClipboard::text() const {
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    SDL_free(t);
    return out;
}

void SDLClipboard::setText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

} // namespace platform
