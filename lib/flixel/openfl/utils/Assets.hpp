#pragma once

#include "core/Object.hpp"
#include "flixel/lime/app/Future.hpp"
#include "flixel/lime/utils/AssetLibrary.hpp"
#include "flixel/lime/utils/AssetType.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace openfl::display {
class BitmapData;
}
namespace platform {
class SoundBuffer;
}
namespace flixel::util {
class FlxSignal;
}

namespace openfl::utils {

// The asset layer: registered libraries and the ids that name their assets. An id without a
// prefix belongs to the "default" library; "<library>:<path>" to the named one. The prefix is cut
// only when the text before the first ":" is a declared library name with no "/" in it, because
// folder names on Linux may contain ":".
class Assets {
  public:
    using AssetLibrary = lime::utils::AssetLibrary;
    using AssetType = lime::utils::AssetType;
    using Sound = std::shared_ptr<const platform::SoundBuffer>;

    // Library name -> manifest path, in the order start-up registers them.
    static const std::vector<std::pair<std::string, std::string>>& libraryPaths();

    template <class T> using Future = lime::app::Future<T>;
    using LibraryFuture = Future<core::Ref<AssetLibrary>>;

    // Fired when a library is registered, replaced or unloaded, and whenever a registered
    // library's own onChange fires (forwarded).
    static core::Ref<flixel::util::FlxSignal> onChange;

    // Registering a different library under a taken name replaces it; the same one again changes
    // nothing. A null library unloads the name.
    static void registerLibrary(const std::string& name, const core::Ref<AssetLibrary>& library);
    // Also drops the cached assets of "<name>:" ids.
    static void unloadLibrary(const std::string& name);
    static bool hasLibrary(std::string_view name);
    static core::Ref<AssetLibrary> getLibrary(std::string_view name);

    // Loads and registers a library from its manifest (from libraryPaths, or `manifestPath` when
    // given; a non-empty `rootFolder` is where the manifest's rootPath starts). Already
    // registered: a future completed with it. Otherwise the load runs on the main thread at the
    // next frame start and its listeners are called right there. Fails with
    // "There is no asset library with an ID of "<name>"" when there is no manifest file and
    // "Cannot parse asset manifest for library "<name>"" when it is not a manifest.
    static core::Ref<LibraryFuture> loadLibrary(const std::string& name, const std::string& manifestPath = "",
                                                const std::string& rootFolder = "");
    // The same load done at once: null, with a trace line, when the manifest is missing or broken.
    static core::Ref<AssetLibrary> loadLibrarySync(const std::string& name, const std::string& manifestPath = "",
                                                   const std::string& rootFolder = "");
    // Every library of libraryPaths(), at once; the number that loaded.
    static int loadDefaultLibraries();
    // A manifest read at the next frame start (see loadLibrary); fails with a message when the
    // file is missing or not a manifest.
    static core::Ref<Future<lime::utils::AssetManifest>> loadManifest(const std::string& path,
                                                                      const std::string& rootFolder = "");
    // `path` with the cache-break suffix ("?<cache.version>"); the manifest reader ignores it.
    static std::string cacheBreak(const std::string& path);

    // The getters of the same name, run at the next frame start; a missing or undecodable asset
    // fails the future with "There is no <TYPE> asset with an ID of "<id>"".
    static core::Ref<Future<std::string>> loadText(const std::string& id);
    static core::Ref<Future<core::Ref<openfl::display::BitmapData>>> loadBitmapData(const std::string& id,
                                                                                   bool useCache = true);
    static core::Ref<Future<Sound>> loadSound(const std::string& id, bool useCache = true);

    // Bumped by every registration, so holders of looked-up results can tell the set changed.
    static unsigned libraryVersion();

    // ("songs", "assets/songs/x/Inst.ogg") for "songs:assets/songs/x/Inst.ogg"; ("default", id)
    // when the id has no declared prefix.
    static std::pair<std::string, std::string> splitId(std::string_view id);
    // The id without its declared library prefix: a path under the content root.
    static std::string stripLibraryPrefix(std::string_view id);

    static bool exists(std::string_view id, std::optional<AssetType> type = std::nullopt);
    // Type given by name ("TEXT", "IMAGE", "SOUND", ...); an unknown name matches nothing.
    static bool exists(std::string_view id, std::string_view typeName);
    static std::optional<std::string> getText(std::string_view id);
    // Content path of the asset's file; "" when unknown.
    static std::string getPath(std::string_view id);
    // Through the bitmap cache (useCache) under the id; null when missing or undecodable.
    static core::Ref<openfl::display::BitmapData> getBitmapData(std::string_view id, bool useCache = true);
    // Through the sound cache under the id; null when missing or undecodable.
    static Sound getSound(std::string_view id, bool useCache = true);

    // The layer's own caches, by id.
    class Cache {
      public:
        bool enabled = true;
        // What cacheBreak appends.
        int version = 0;
        std::map<std::string, core::Ref<openfl::display::BitmapData>, std::less<>> bitmapData;
        std::map<std::string, Sound, std::less<>> sound;

        bool hasBitmapData(std::string_view id) const { return bitmapData.find(id) != bitmapData.end(); }
        bool hasSound(std::string_view id) const { return sound.find(id) != sound.end(); }
        bool removeBitmapData(std::string_view id);
        bool removeSound(std::string_view id);
        // Drops every cached entry whose id begins with `prefix` (everything when empty).
        void clear(std::string_view prefix = {});
    };
    static Cache cache;

    // Libraries and caches back to empty (tests).
    static void resetForTests();
};

} // namespace openfl::utils
