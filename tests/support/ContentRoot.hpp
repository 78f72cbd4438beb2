#pragma once

#include "support/TempDir.hpp"

#include <string>

namespace test {

// Points the game's content root (where assets/, mods/, modsList.txt and
// manifest/ are read from) at a fresh temporary tree for the lifetime of this
// object, then puts the old root back.
class ContentRoot {
public:
    ContentRoot();
    ~ContentRoot();
    ContentRoot(const ContentRoot&) = delete;
    ContentRoot& operator=(const ContentRoot&) = delete;

    const std::string& path() const { return dir_.path(); }
    // Writes a content file ("assets/data/x.json"); returns its disk path.
    std::string write(std::string_view relative, std::string_view content) const { return dir_.write(relative, content); }
    std::string file(std::string_view relative) const { return dir_.file(relative); }

private:
    TempDir dir_;
    std::string previous_;
};

} // namespace test
