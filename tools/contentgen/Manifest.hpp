#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace contentgen {

// The three library manifests the game's asset layer reads. Every base file under assets/
// belongs to one library: assets/songs/** to "songs", assets/shared/**, assets/fonts/** and
// assets/videos/** to "default", any other folder (a level such as assets/week1/) to
// "week_assets". Files directly in assets/ (the README) and hidden files belong to none.
class Manifest {
  public:
    struct Entry {
        std::string id, path, type;
    };
    struct Library {
        std::string name;
        std::vector<Entry> assets;
    };

    // Paths are relative to the root, e.g. "assets/shared/images/menuBG.png".
    static std::string libraryOf(const std::string& path); // "" when the file belongs to none
    static std::string typeOf(const std::string& path);
    static std::string idOf(const std::string& library, const std::string& path);

    // Every base file found under any of the roots' assets/ folders (the hand-written files in
    // the source tree and the generated ones in the output), sorted, each once.
    static std::vector<std::string> baseFiles(const std::vector<std::filesystem::path>& roots);
    static std::vector<Library> build(const std::vector<std::string>& files);
    static std::string toJson(const Library& lib);
    static bool writeAll(const std::vector<std::filesystem::path>& roots,
                         const std::filesystem::path& outRoot, std::string* error = nullptr);
};

} // namespace contentgen
