#include "ManifestResources.hpp"

#include "flixel/lime/utils/AssetLibrary.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/text/FontRegistry.hpp"

#include "core/Error.hpp"
#include "core/Reflect.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Trace.hpp"
#include "flixel/system/ContentRoot.hpp"

std::string ManifestResources::rootPath;
std::vector<core::Ref<lime::utils::AssetLibrary>> ManifestResources::preloadLibraries;
std::vector<std::string> ManifestResources::preloadLibraryNames;
std::vector<std::pair<std::string, std::string>> ManifestResources::libraryPaths;

namespace {
// A root lies in the content folders (as the disk is now): one outside, named by a script or read
// while the game runs, is refused and changes nothing.
bool rootAllowed(const std::string& root) {
    return core::ScriptSandbox::mayTouch(flixel::system::ContentRoot::resolve(root), false);
}
} // namespace

void ManifestResources::init(const core::Value& config) {
    std::string root = "./";
    if (config.isObject() && config.has("rootPath")) {
        core::Value given = config.get("rootPath");
        // An empty root names no folder: it stays the working folder rather than becoming "/",
        // which would send every manifest and font path to the top of the file system.
        if (given.isString() && !given.asString().empty()) {
            root = given.asString();
            if (root.back() != '/') root += "/";
        }
    }
    if (!rootAllowed(root)) {
        core::trace("ManifestResources: refusing the root \"" + root +
                    "\": it lies outside the game's folders");
        return;
    }
    preloadLibraries.clear();
    preloadLibraryNames.clear();
    rootPath = root;

    flixel::text::FontRegistry::registerFont("Pixel Arial 11 Bold", rootPath + "assets/fonts/pixel.otf");
    flixel::text::FontRegistry::registerFont("VCR OSD Mono", rootPath + "assets/fonts/vcr.ttf");
    // nokiafc22 and monsterrat are the framework's own names and need no registration.

    libraryPaths.clear();
    for (const char* name : {"songs", "week_assets", "default"})
        libraryPaths.emplace_back(name, rootPath + "manifest/" + name + ".json");

    for (const auto& [name, path] : libraryPaths) {
        if (openfl::utils::Assets::hasLibrary(name))
            preloadLibraries.push_back(openfl::utils::Assets::getLibrary(name));
        else
            preloadLibraryNames.push_back(name);
    }
}

std::string ManifestResources::manifestPath(const std::string& library) {
    for (const auto& [name, path] : libraryPaths) {
        if (name == library) return path;
    }
    return {};
}

int ManifestResources::preload() {
    int loaded = 0;
    for (const std::string& name : preloadLibraryNames) {
        // The manifests' own root paths start at our root folder, where the assets sit too.
        if (openfl::utils::Assets::loadLibrarySync(name, manifestPath(name), rootPath)) ++loaded;
    }
    return loaded + static_cast<int>(preloadLibraries.size());
}

void ManifestResources::resetForTests() {
    rootPath.clear();
    preloadLibraries.clear();
    preloadLibraryNames.clear();
    libraryPaths.clear();
}

REFLECT(ManifestResources, "ManifestResources")
    .staticProperty(
        "rootPath", [] { return ManifestResources::rootPath; },
        [](std::string root) {
            if (!rootAllowed(root)) {
                core::ScriptSandbox::takeRefusal();
                throw core::Error(core::ScriptSandbox::deniedMessage(root));
            }
            ManifestResources::rootPath = std::move(root);
        })
    .staticField("preloadLibraryNames", &ManifestResources::preloadLibraryNames)
    .staticMethod("init", [](core::Value config) { ManifestResources::init(config); });
