/*
 * Brackets a test between clearing the content layer's static state and undoing the load, with
 * directory symlinks standing in for copied content.
 */
#include "app/BundledContent.hpp"

#include "ManifestResources.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"

#include "flixel/openfl/utils/Assets.hpp"

#include <filesystem>

namespace gametest {

namespace fs = std::filesystem;

void resetContent() {
    openfl::utils::Assets::resetForTests();
    backend::Paths::resetForTests();
    backend::Mods::resetForTests();
    backend::ClientPrefs::resetForTests();
}

int openBundledContent(const std::string& root) {
    // The throwing overload is used, so a root that already holds either name ends in a
    // filesystem_error.
    for (const char* folder : {"assets", "manifest"})
        fs::create_directory_symlink(fs::path(ZELQ_SOURCE_DIR) / folder, fs::path(root) / folder);
    ManifestResources::init();
    return ManifestResources::preload();
}

// Leaves ClientPrefs untouched; resetContent clears those.
void closeBundledContent() {
    ManifestResources::resetForTests();
    backend::Paths::resetForTests();
    backend::Mods::resetForTests();
    openfl::utils::Assets::resetForTests();
}

} // namespace gametest
