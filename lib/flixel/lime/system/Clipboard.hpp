#pragma once

#include <string>

namespace lime::system {

// The system clipboard's text, through the running game's platform clipboard (in memory when
// headless). With no game running it is kept here, so reads see the last write.
class Clipboard {
  public:
    static std::string get_text();
    static void set_text(const std::string& text);
};

} // namespace lime::system
