#include "flixel/openfl/utils/Assets.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "platform/audio/SoundBuffer.hpp"

#include <unordered_map>

namespace openfl::utils {

namespace {
struct Registry {
    std::map<std::string, core::Ref<lime::utils::AssetLibrary>, std::less<>> libraries;
    unsigned version = 0;
};
Registry& registry() {
    static Registry r;
    return r;
}

bool declaredLibrary(std::string_view name) {
    if (registry().libraries.find(name) != registry().libraries.end()) return true;
    for (const auto& [lib, path] : Assets::libraryPaths()) {
        if (lib == name) return true;
    }
    return false;
}

// The library and symbol of an id, or null when the library is not registered.
lime::utils::AssetLibrary* libraryFor(std::string_view id, std::string& symbol) {
    auto [name, rest] = Assets::splitId(id);
    auto it = registry().libraries.find(name);
    if (it == registry().libraries.end()) return nullptr;
    symbol = std::move(rest);
    return it->second.get();
}
} // namespace

Assets::Cache Assets::cache;

const std::vector<std::pair<std::string, std::string>>& Assets::libraryPaths() {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"songs", "manifest/songs.json"},
        {"week_assets", "manifest/week_assets.json"},
        {"default", "manifest/default.json"},
    };
    return table;
}

void Assets::registerLibrary(const std::string& name, const core::Ref<AssetLibrary>& library) {
    if (library)
        registry().libraries[name] = library;
    else
        registry().libraries.erase(name);
    ++registry().version;
}

void Assets::unloadLibrary(const std::string& name) {
    registerLibrary(name, {});
}

bool Assets::hasLibrary(std::string_view name) {
    return registry().libraries.find(name) != registry().libraries.end();
}

core::Ref<Assets::AssetLibrary> Assets::getLibrary(std::string_view name) {
    auto it = registry().libraries.find(name);
    return it == registry().libraries.end() ? core::Ref<AssetLibrary>() : it->second;
}

core::Ref<Assets::AssetLibrary> Assets::loadLibrary(const std::string& name,
                                                    const std::string& manifestPath) {
    std::string path = manifestPath;
    if (path.empty()) {
        for (const auto& [lib, p] : libraryPaths()) {
            if (lib == name) path = p;
        }
    }
    if (path.empty()) {
        core::trace("There is no asset library named \"" + name + "\"");
        return {};
    }
    std::optional<lime::utils::AssetManifest> manifest = lime::utils::AssetManifest::fromFile(path);
    if (!manifest) {
        core::trace("Could not load the asset library \"" + name + "\" from " + path);
        return {};
    }
    if (manifest->name.empty()) manifest->name = name;
    auto library = AssetLibrary::fromManifest(*manifest);
    registerLibrary(name, library);
    return library;
}

int Assets::loadDefaultLibraries() {
    int loaded = 0;
    for (const auto& [name, path] : libraryPaths()) {
        if (loadLibrary(name, path)) ++loaded;
    }
    return loaded;
}

unsigned Assets::libraryVersion() {
    return registry().version;
}

std::pair<std::string, std::string> Assets::splitId(std::string_view id) {
    std::size_t colon = id.find(':');
    std::size_t slash = id.find('/');
    if (colon != std::string_view::npos && colon > 0 && (slash == std::string_view::npos || colon < slash)) {
        std::string_view lib = id.substr(0, colon);
        if (declaredLibrary(lib)) return {std::string(lib), std::string(id.substr(colon + 1))};
    }
    return {"default", std::string(id)};
}

std::string Assets::stripLibraryPrefix(std::string_view id) {
    return splitId(id).second;
}

bool Assets::exists(std::string_view id, std::optional<AssetType> type) {
    std::string symbol;
    AssetLibrary* lib = libraryFor(id, symbol);
    return lib && lib->exists(symbol, type);
}

bool Assets::exists(std::string_view id, std::string_view typeName) {
    std::optional<AssetType> type = lime::utils::assetTypeFromString(typeName);
    return type && exists(id, type);
}

std::optional<std::string> Assets::getText(std::string_view id) {
    std::string symbol;
    AssetLibrary* lib = libraryFor(id, symbol);
    if (!lib || !lib->exists(symbol, AssetType::TEXT)) return std::nullopt;
    return lib->getText(symbol);
}

std::string Assets::getPath(std::string_view id) {
    std::string symbol;
    AssetLibrary* lib = libraryFor(id, symbol);
    return lib ? lib->getPath(symbol) : std::string();
}

core::Ref<openfl::display::BitmapData> Assets::getBitmapData(std::string_view id, bool useCache) {
    if (useCache && cache.enabled) {
        auto it = cache.bitmapData.find(id);
        if (it != cache.bitmapData.end() && it->second && !it->second->disposed()) return it->second;
    }
    std::string symbol;
    AssetLibrary* lib = libraryFor(id, symbol);
    if (!lib || !lib->exists(symbol, AssetType::IMAGE)) return {};
    auto bitmap = lib->loadBitmapData(symbol);
    if (bitmap && useCache && cache.enabled) cache.bitmapData[std::string(id)] = bitmap;
    return bitmap;
}

Assets::Sound Assets::getSound(std::string_view id, bool useCache) {
    if (useCache && cache.enabled) {
        auto it = cache.sound.find(id);
        if (it != cache.sound.end() && it->second) return it->second;
    }
    std::string symbol;
    AssetLibrary* lib = libraryFor(id, symbol);
    if (!lib || !lib->exists(symbol, AssetType::SOUND)) return {};
    Sound sound = lib->loadSound(symbol);
    if (sound && useCache && cache.enabled) cache.sound[std::string(id)] = sound;
    return sound;
}

bool Assets::Cache::removeBitmapData(std::string_view id) {
    auto it = bitmapData.find(id);
    if (it == bitmapData.end()) return false;
    bitmapData.erase(it);
    return true;
}

bool Assets::Cache::removeSound(std::string_view id) {
    auto it = sound.find(id);
    if (it == sound.end()) return false;
    sound.erase(it);
    return true;
}

void Assets::Cache::clear(std::string_view prefix) {
    auto drop = [prefix](auto& map) {
        for (auto it = map.begin(); it != map.end();) {
            if (std::string_view(it->first).starts_with(prefix))
                it = map.erase(it);
            else
                ++it;
        }
    };
    drop(bitmapData);
    drop(sound);
}

void Assets::resetForTests() {
    registry().libraries.clear();
    ++registry().version;
    cache.bitmapData.clear();
    cache.sound.clear();
    cache.enabled = true;
}

} // namespace openfl::utils

REFLECT(openfl::utils::Assets, "openfl.utils.Assets")
    .staticMethod("exists",
                  [](core::Args args) -> core::Value {
                      std::string id =
                          args.size() > 0 && args[0].isString() ? args[0].asString() : std::string();
                      if (args.size() > 1 && args[1].isString())
                          return openfl::utils::Assets::exists(id, args[1].asString());
                      return openfl::utils::Assets::exists(id);
                  })
    .staticMethod("getText",
                  [](std::string id) -> core::Value {
                      auto text = openfl::utils::Assets::getText(id);
                      return text ? core::Value(*text) : core::Value();
                  })
    .staticMethod("getPath", [](std::string id) { return openfl::utils::Assets::getPath(id); })
    .staticMethod("hasLibrary", [](std::string name) { return openfl::utils::Assets::hasLibrary(name); });
