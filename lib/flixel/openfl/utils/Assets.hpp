#pragma once

#include "core/Object.hpp"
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

    static void registerLibrary(const std::string& name, const core::Ref<AssetLibrary>& library);
    static void unloadLibrary(const std::string& name);
    static bool hasLibrary(std::string_view name);
    static core::Ref<AssetLibrary> getLibrary(std::string_view name);
    // Reads the library's manifest (from libraryPaths, or `manifestPath` when given) and registers
    // it. Null, with a trace line, when the manifest is missing or broken.
    static core::Ref<AssetLibrary> loadLibrary(const std::string& name, const std::string& manifestPath = "");
    // Every library of libraryPaths(); the number that loaded.
    static int loadDefaultLibraries();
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
