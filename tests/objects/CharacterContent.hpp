#pragma once

// A content tree for the character tests: the game's own character files and generated art,
// with the fixture characters, atlases and the speaker's chart as the unnamed mod on top.
// Header-only, so the pixel checks (a binary of their own) use it too.

#include "ManifestResources.hpp"
#include "support/TempDir.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace objectstest {

class CharacterContent {
  public:
    CharacterContent() {
        namespace fs = std::filesystem;
        const fs::path root(dir_.path());
        const fs::path source(ZELQ_SOURCE_DIR);
        fs::create_directories(root / "assets/shared");
        fs::copy(source / "assets/shared/characters", root / "assets/shared/characters",
                 fs::copy_options::recursive);
        fs::create_directory_symlink(source / "assets/shared/images", root / "assets/shared/images");
        fs::create_directory_symlink(source / "manifest", root / "manifest");
        fs::copy(fs::path(ZELQ_FIXTURES_DIR) / "objects/characters", root / "mods",
                 fs::copy_options::recursive);
    }

    // The base art is found through the asset libraries: call once the content root points here.
    static bool registerLibraries() {
        ManifestResources::init();
        return ManifestResources::preload() == 3;
    }

    const std::string& path() const { return dir_.path(); }
    // Writes a file under the tree ("mods/characters/x.json").
    void write(std::string_view relative, std::string_view text) const { dir_.write(relative, text); }

  private:
    test::TempDir dir_;
};

} // namespace objectstest
