/*
 * Resolves ids such as "songs:a.ogg" against a registry of loaded libraries, with a cache of
 * bitmaps and sounds in front. The getters for text, bitmaps and sounds split the id, find the
 * library, check the symbol for the wanted type and then load. The future-returning loads run the
 * same synchronous code at a later frame start. Libraries enter, get replaced and leave through
 * registerLibrary(), which keeps the cache, the version counter and the onChange signal in step.
 */
#include "flixel/openfl/utils/Assets.hpp"

#include "core/Reflect.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Trace.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/system/MainThreadQueue.hpp"
#include "flixel/util/FlxSignal.hpp"
#include "platform/audio/SoundBuffer.hpp"

#include <unordered_map>

namespace openfl::utils {

namespace {
// The handler's number is kept with the library because it is needed to detach the handler; the
// library itself may live on through other references.
struct Registered {
    core::Ref<lime::utils::AssetLibrary> library;
    int forward = -1; // our handler on the library's onChange
};
// The version rises with each change of the map, so a reader can compare numbers instead of
// listening. The transparent comparator lets find() take a string_view without building a string.
struct Registry {
    std::map<std::string, Registered, std::less<>> libraries;
    unsigned version = 0;
};
// A function-local static is built on first use, so the registry is ready even for calls made
// during static initialisation.
Registry& registry() {
    static Registry r;
    return r;
}

// Counts libraries that are listed but not loaded. While "songs" is unloaded, "songs:a.ogg"
// therefore finds nothing, instead of being looked up whole in "default".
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
    // A borrowed pointer: it is good only while the registry or someone else holds the library.
    return it->second.library.get();
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Runs `work` on the main thread at the next frame start; it settles the future there, so the
// listeners are called in the same place.
template <class T, class Work> core::Ref<lime::app::Future<T>> atFrameStart(Work work) {
    // Shared by the caller and the queued job, so listeners can be attached before the job settles
    // it.
    auto future = core::make<lime::app::Future<T>>();
    // Read for a script, the files are judged as in the script's own call.
    flixel::system::MainThreadQueue::post(
        [future, work = std::move(work), asked = core::ScriptSandbox::Behalf()] {
            core::ScriptSandbox::Behalf::Scope confined(asked);
            work(*future);
        });
    return future;
}

// An explicit path wins over the table. An unlisted name without a path gives an empty string,
// which loadNow() reports as an unknown library.
std::string manifestPathOf(const std::string& name, const std::string& manifestPath) {
    if (!manifestPath.empty()) return manifestPath;
    for (const auto& [lib, p] : Assets::libraryPaths()) {
        if (lib == name) return p;
    }
    return {};
}

// Loads and registers; on failure null and the message in `error`.
core::Ref<lime::utils::AssetLibrary> loadNow(const std::string& name, const std::string& manifestPath,
                                            const std::string& rootFolder, std::string& error) {
    std::string path = manifestPathOf(name, manifestPath);
    // Checked before parsing, so that a missing manifest and a malformed one give different
    // messages.
    if (path.empty() || lime::utils::AssetManifest::locate(path).empty()) {
        error = "There is no asset library with an ID of " + quoted(name);
        return {};
    }
    std::optional<lime::utils::AssetManifest> manifest = lime::utils::AssetManifest::fromFile(path, rootFolder);
    if (!manifest) {
        error = "Cannot parse asset manifest for library " + quoted(name);
        return {};
    }
    // Filled in before the library is built from the manifest. The registry key is the requested
    // name, even when the manifest carries another.
    if (manifest->name.empty()) manifest->name = name;
    auto library = lime::utils::AssetLibrary::fromManifest(*manifest);
    // This dispatches onChange, so its listeners hear of the library before the caller's future is
    // completed.
    Assets::registerLibrary(name, library);
    return library;
}
} // namespace

Assets::Cache Assets::cache;
core::Ref<flixel::util::FlxSignal> Assets::onChange = core::make<flixel::util::FlxSignal>();

// The order here is the load order of loadDefaultLibraries(). A name in this table also counts as
// a prefix in splitId(), loaded or not.
const std::vector<std::pair<std::string, std::string>>& Assets::libraryPaths() {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"songs", "manifest/songs.json"},
        {"week_assets", "manifest/week_assets.json"},
        {"default", "manifest/default.json"},
    };
    return table;
}

// Adds, replaces or, with a null library, removes an entry. Registering the same library again
// does nothing, and a replacement makes one version step and one dispatch, not two.
void Assets::registerLibrary(const std::string& name, const core::Ref<AssetLibrary>& library) {
    auto it = registry().libraries.find(name);
    const bool had = it != registry().libraries.end();
    if (had) {
        if (it->second.library == library) return;
        // Detached before the entry goes, since the number is lost with it and a library still
        // held elsewhere would go on forwarding its changes.
        it->second.library->onChange->remove(it->second.forward);
        registry().libraries.erase(it);
        // Cache keys are the ids as they were asked for. The colon in the prefix keeps "songs"
        // from also dropping entries of a library named "songs2".
        if (name != "default") cache.clear(name + ":");
    }
    if (library) {
        Registered entry;
        entry.library = library;
        // Passes a library's own changes on to listeners of the shared signal; the registry
        // version does not move for these.
        entry.forward = library->onChange->add([] { onChange->dispatch(); });
        registry().libraries.emplace(name, std::move(entry));
    } else if (!had) {
        return; // nothing was there to unload
    }
    // Raised after the map has changed and before the dispatch, so a listener sees the new version
    // and the new libraries together.
    ++registry().version;
    onChange->dispatch();
}

void Assets::unloadLibrary(const std::string& name) {
    registerLibrary(name, {});
}

bool Assets::hasLibrary(std::string_view name) {
    return registry().libraries.find(name) != registry().libraries.end();
}

core::Ref<Assets::AssetLibrary> Assets::getLibrary(std::string_view name) {
    auto it = registry().libraries.find(name);
    return it == registry().libraries.end() ? core::Ref<AssetLibrary>() : it->second.library;
}

core::Ref<Assets::LibraryFuture> Assets::loadLibrary(const std::string& name, const std::string& manifestPath,
                                                     const std::string& rootFolder) {
    // A registered library comes back in an already settled future, without the wait for a frame,
    // and the given paths are ignored.
    if (core::Ref<AssetLibrary> loaded = getLibrary(name)) return LibraryFuture::withValue(loaded);
    return atFrameStart<core::Ref<AssetLibrary>>([name, manifestPath, rootFolder](LibraryFuture& future) {
        // Another load of the same name may have finished first.
        if (core::Ref<AssetLibrary> loaded = getLibrary(name)) {
            future.complete(loaded);
            return;
        }
        std::string error;
        if (core::Ref<AssetLibrary> library = loadNow(name, manifestPath, rootFolder, error))
            future.complete(library);
        else
            future.fail(core::Value(error));
    });
}

core::Ref<Assets::AssetLibrary> Assets::loadLibrarySync(const std::string& name, const std::string& manifestPath,
                                                        const std::string& rootFolder) {
    std::string error;
    // Loads even when the name is already registered, unlike loadLibrary(), and the new library
    // replaces the old. A failed load returns before registration, so the old one stays.
    core::Ref<AssetLibrary> library = loadNow(name, manifestPath, rootFolder, error);
    if (!library) core::trace(error);
    return library;
}

int Assets::loadDefaultLibraries() {
    int loaded = 0;
    for (const auto& [name, path] : libraryPaths()) {
        // A failure is traced and the loop goes on: with one of the three manifests missing, the
        // result is 2.
        if (loadLibrarySync(name, path)) ++loaded;
    }
    return loaded;
}

core::Ref<Assets::Future<lime::utils::AssetManifest>> Assets::loadManifest(const std::string& path,
                                                                           const std::string& rootFolder) {
    using ManifestFuture = Future<lime::utils::AssetManifest>;
    // Only reads the manifest; no library is built or registered from it.
    return atFrameStart<lime::utils::AssetManifest>([path, rootFolder](ManifestFuture& future) {
        if (lime::utils::AssetManifest::locate(path).empty()) {
            future.fail(core::Value("There is no asset manifest at " + quoted(path)));
            return;
        }
        std::optional<lime::utils::AssetManifest> manifest = lime::utils::AssetManifest::fromFile(path, rootFolder);
        if (manifest)
            future.complete(std::move(*manifest));
        else
            future.fail(core::Value("Cannot parse asset manifest " + quoted(path)));
    });
}

std::string Assets::cacheBreak(const std::string& path) {
    // "img/a.png" at version 3 becomes "img/a.png?3", so a new version makes a different address
    // for the same file.
    return path + "?" + std::to_string(cache.version);
}

core::Ref<Assets::Future<std::string>> Assets::loadText(const std::string& id) {
    // The id is copied and resolved only when the job runs, so a library registered in the
    // meantime is found.
    return atFrameStart<std::string>([id](Future<std::string>& future) {
        if (std::optional<std::string> text = getText(id))
            future.complete(std::move(*text));
        else
            future.fail(core::Value("There is no TEXT asset with an ID of " + quoted(id)));
    });
}

core::Ref<Assets::Future<core::Ref<openfl::display::BitmapData>>> Assets::loadBitmapData(const std::string& id,
                                                                                       bool useCache) {
    using Bitmap = core::Ref<openfl::display::BitmapData>;
    return atFrameStart<Bitmap>([id, useCache](Future<Bitmap>& future) {
        // A cached bitmap also comes through here, so a hit skips the load but still arrives at a
        // later frame.
        if (Bitmap bitmap = getBitmapData(id, useCache))
            future.complete(std::move(bitmap));
        else
            future.fail(core::Value("There is no IMAGE asset with an ID of " + quoted(id)));
    });
}

core::Ref<Assets::Future<Assets::Sound>> Assets::loadSound(const std::string& id, bool useCache) {
    return atFrameStart<Sound>([id, useCache](Future<Sound>& future) {
        // A null sound, be it from a missing asset or a failed load, ends in the same message.
        if (Sound sound = getSound(id, useCache))
            future.complete(std::move(sound));
        else
            future.fail(core::Value("There is no SOUND asset with an ID of " + quoted(id)));
    });
}

unsigned Assets::libraryVersion() {
    return registry().version;
}

// A colon separates a library only if it is not the first character, comes before any slash and
// follows a declared name. "songs:a/b.ogg" gives "songs" and "a/b.ogg"; "img/a:b.png" stays whole
// and goes to "default", as does "foo:x" when "foo" is not declared.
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
    // A type name that does not convert gives false, not a check without a type.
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
    // A hit never consults the library, which is why registerLibrary() has to drop the entries of
    // one that is replaced or unloaded.
    if (useCache && cache.enabled) {
        auto it = cache.bitmapData.find(id);
        // A disposed bitmap counts as a miss, and the fresh load below overwrites its entry.
        if (it != cache.bitmapData.end() && it->second && !it->second->disposed()) return it->second;
    }
    std::string symbol;
    AssetLibrary* lib = libraryFor(id, symbol);
    if (!lib || !lib->exists(symbol, AssetType::IMAGE)) return {};
    auto bitmap = lib->loadBitmapData(symbol);
    // A failed load is not stored, so the next call tries again. The key is the unsplit id:
    // "a.png" and "default:a.png" get separate entries for one asset.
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
    // Drops only the cache's own reference; code that still holds the bitmap keeps it.
    bitmapData.erase(it);
    return true;
}

bool Assets::Cache::removeSound(std::string_view id) {
    auto it = sound.find(id);
    if (it == sound.end()) return false;
    sound.erase(it);
    return true;
}

// An empty prefix matches every key, so it empties both maps.
void Assets::Cache::clear(std::string_view prefix) {
    auto drop = [prefix](auto& map) {
        // erase() already returns the next entry, so the iterator is advanced only when nothing
        // was removed.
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
    // Handlers are detached while their numbers are still in the map, before it is cleared.
    for (auto& [name, entry] : registry().libraries)
        entry.library->onChange->remove(entry.forward);
    registry().libraries.clear();
    onChange->removeAll();
    // Raised and not set to 0, so a version remembered from before the reset does not match the
    // emptied registry.
    ++registry().version;
    cache.bitmapData.clear();
    cache.sound.clear();
    cache.enabled = true;
    cache.version = 0;
}

} // namespace openfl::utils

REFLECT(openfl::utils::Assets, "openfl.utils.Assets")
    .staticMethod("exists",
                  [](core::Args args) -> core::Value {
                      std::string id =
                          args.size() > 0 && args[0].isString() ? args[0].asString() : std::string();
                      // A second argument that is not a string is ignored, and the check is made
                      // without a type.
                      if (args.size() > 1 && args[1].isString())
                          return openfl::utils::Assets::exists(id, args[1].asString());
                      return openfl::utils::Assets::exists(id);
                  })
    .staticMethod("getText",
                  [](std::string id) -> core::Value {
                      auto text = openfl::utils::Assets::getText(id);
                      // Missing text becomes an empty Value, so a script can tell it from a file
                      // with no content.
                      return text ? core::Value(*text) : core::Value();
                  })
    .staticMethod("getPath", [](std::string id) { return openfl::utils::Assets::getPath(id); })
    .staticMethod("hasLibrary", [](std::string name) { return openfl::utils::Assets::hasLibrary(name); })
    .staticMethod("getLibrary", [](std::string name) { return openfl::utils::Assets::getLibrary(name); })
    .staticMethod("loadLibrary",
                  [](std::string name) {
                      // Futures go to scripts as their common base, so one reflected type serves
                      // results of different kinds.
                      return core::Ref<lime::app::FutureBase>(openfl::utils::Assets::loadLibrary(name));
                  })
    .staticMethod("loadText",
                  [](std::string id) { return core::Ref<lime::app::FutureBase>(openfl::utils::Assets::loadText(id)); })
    .staticField("onChange", &openfl::utils::Assets::onChange, core::ReadOnly);
