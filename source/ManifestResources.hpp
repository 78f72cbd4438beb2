#pragma once

#include "core/Value.hpp"

#include <string>
#include <utility>
#include <vector>

namespace lime::utils {
class AssetLibrary;
}

// Where the asset manifests are and which libraries the preloader loads: the root folder, the
// two game fonts, and the libraries "songs", "week_assets" and "default" with their manifests.
class ManifestResources {
public:
    // Folder the manifest paths are relative to; ends with "/" after init.
    static std::string rootPath;
    // Libraries already registered when init ran, and names the preloader loads from manifests.
    static std::vector<core::Ref<lime::utils::AssetLibrary>> preloadLibraries;
    static std::vector<std::string> preloadLibraryNames;
    // Library name -> manifest path, in the order they are handled.
    static std::vector<std::pair<std::string, std::string>> libraryPaths;

    // `config` may be null or a record with "rootPath".
    static void init(const core::Value& config = {});
    // The manifest path of a library ("" when it is not one of ours).
    static std::string manifestPath(const std::string& library);
    // The preloader's work: registers every named library from its manifest; returns how many
    // loaded (a missing or broken manifest is traced and skipped).
    static int preload();

    static void resetForTests();
};
