#pragma once

#include <string>
#include <string_view>

namespace flixel::system {

// The folder that holds `assets/`, `mods/`, `manifest/` and `modsList.txt`. Content paths stay
// relative in the game ("mods/x/data/a.json"); they are turned into disk paths here, so tests can
// point the whole game at a temporary tree. Empty (the default) means the working folder.
class ContentRoot {
  public:
    static const std::string& get();
    static void set(std::string root);
    static void reset() { set({}); }

    // The disk path of a content path; absolute paths and an empty root leave it unchanged.
    static std::string resolve(std::string_view relative);
};

} // namespace flixel::system
