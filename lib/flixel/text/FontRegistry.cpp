#include "flixel/text/FontRegistry.hpp"

#include <mutex>
#include <unordered_map>

#include "core/FileSystem.hpp"
#include "core/ScriptSandbox.hpp"
#include "flixel/system/ContentRoot.hpp"

namespace flixel::text {

namespace {
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, std::string> families{
        {"VCR OSD Mono", "assets/fonts/vcr.ttf"},
        {"Pixel Arial 11 Bold", "assets/fonts/pixel.otf"},
    };
};
Registry& registry() {
    static Registry r;
    return r;
}

// Whether a font path holds a file, asked of the disk once per path: texts re-render while the
// game runs (a clock, a score line), and font files do not come and go meanwhile. A script's own
// lookups are judged afresh each time and never remembered: what a script may see is not what the
// game may. The record is bounded (scripts name fonts); the open itself is judged either way.
bool fontFileAt(const std::string& path) {
    if (core::ScriptSandbox::inScriptCall())
        return core::FileSystem::exists(path) && !core::FileSystem::isDirectory(path);
    static std::mutex mutex;
    static std::unordered_map<std::string, bool> known;
    std::lock_guard lock(mutex);
    auto it = known.find(path);
    if (it == known.end()) {
        if (known.size() >= 1024) known.clear();
        it =
            known.emplace(path, core::FileSystem::exists(path) && !core::FileSystem::isDirectory(path)).first;
    }
    return it->second;
}

bool isBuiltIn(const std::string& name) {
    return name.empty() || name == "nokiafc22" || name == "monsterrat" || name == "_sans" ||
           name == "_serif" || name == "_typewriter" || name == "Nokia Cellphone FC Small" ||
           name == "Monsterrat";
}
} // namespace

bool FontRegistry::registerFont(const std::string& family, const std::string& path) {
    if (!core::ScriptSandbox::mayTouch(system::ContentRoot::resolve(path), false)) return false;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.families[family] = path;
    return true;
}

bool FontRegistry::isRegistered(const std::string& family) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.families.count(family) != 0;
}

const std::string& FontRegistry::systemFontPath() {
    static const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return path;
}

std::string FontRegistry::defaultFontPath() {
    std::string own = system::ContentRoot::resolve("assets/fonts/default.ttf");
    if (fontFileAt(own)) return own;
    return systemFontPath();
}

bool FontRegistry::mayUse(const std::string& name) {
    if (!core::ScriptSandbox::inScriptCall() || isBuiltIn(name)) return true;
    std::string path;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.families.find(name);
        path = it != r.families.end() ? it->second : name;
    }
    return core::ScriptSandbox::mayTouch(system::ContentRoot::resolve(path), false);
}

std::string FontRegistry::resolve(const std::string& name) {
    if (isBuiltIn(name)) return defaultFontPath();
    std::string path;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.families.find(name);
        path = it != r.families.end() ? it->second : name;
    }
    // Font paths are content paths, like every other asset: the game need not run from its folder.
    path = system::ContentRoot::resolve(path);
    if (fontFileAt(path)) return path;
    return defaultFontPath();
}

} // namespace flixel::text
