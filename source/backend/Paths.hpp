#pragma once

#include "core/Object.hpp"
#include "core/SharedMap.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flixel::graphics {
class FlxGraphic;
namespace frames {
class FlxAtlasFrames;
}
} // namespace flixel::graphics
namespace openfl::display {
class BitmapData;
}
namespace platform {
class SoundBuffer;
}

namespace backend {

class AnimateAtlasTarget;

// The one way to name a content file. A name becomes either a file path (under mods/ or assets/,
// relative to the content root) or an asset id of the registered libraries. Names that come from
// content and would climb out of their folder, are absolute or hold a NUL resolve to nothing (the
// empty path, which never exists), with a trace line.
//
// "library" and "level" arguments: empty means none. Type arguments are the asset layer's names
// ("TEXT", "IMAGE", "SOUND").
class Paths {
  public:
    using FlxGraphic = flixel::graphics::FlxGraphic;
    using FlxAtlasFrames = flixel::graphics::frames::FlxAtlasFrames;
    using Sound = std::shared_ptr<const platform::SoundBuffer>;

    static inline const std::string SOUND_EXT = "ogg";
    static inline const std::string VIDEO_EXT = "mp4";
    // Lower case; empty (none) and "shared" both mean no level.
    static std::string currentLevel;

    // ---- names and locations
    // A relative name that stays inside the folder it is put in: no NUL, not absolute, no ".."
    // that climbs above its start. Lexical only, so linked mod folders keep working.
    static bool isSafeName(std::string_view name);
    // A joined content path ("mods/<key>", "assets/shared/<key>", "<library>:assets/<key>") that
    // stays under its first folder; the key itself may climb, as long as the whole path stays in.
    static bool staysInside(std::string_view path);
    // A regular file at a content path.
    static bool fileAt(const std::string& path);
    // A file or a folder at a content path (what the mod searches test, so a folder can be found).
    static bool existsAt(const std::string& path);

    static std::string getPath(const std::string& file, std::string_view type = "TEXT",
                               const std::string& library = "", bool searchMods = false);
    static std::string getLibraryPath(const std::string& file = "", const std::string& library = "shared");
    static std::string getLibraryPathForce(const std::string& file, const std::string& library,
                                           const std::string& level = "");
    static std::string getSharedPath(const std::string& file = "");
    static void setCurrentLevel(std::string_view name);

    static std::string txt(const std::string& key, const std::string& library = "");
    static std::string xml(const std::string& key, const std::string& library = "");
    static std::string json(const std::string& key, const std::string& library = "");
    static std::string shaderFragment(const std::string& key, const std::string& library = "");
    static std::string shaderVertex(const std::string& key, const std::string& library = "");
    static std::string lua(const std::string& key, const std::string& library = "");
    static std::string video(const std::string& key);
    static std::string font(const std::string& key);

    static std::string mods(const std::string& key = "");
    static std::string modsFont(const std::string& key);
    static std::string modsJson(const std::string& key);
    static std::string modsVideo(const std::string& key);
    static std::string modsSounds(const std::string& folder, const std::string& key);
    static std::string modsImages(const std::string& key);
    static std::string modsXml(const std::string& key);
    static std::string modsTxt(const std::string& key);
    // The current mod, then the global mods, then "mods/" + key (returned whether or not it exists).
    // A folder counts as found, so folder names can be resolved too.
    static std::string modFolders(const std::string& key);

    // Global mods first, then the current mod, then mods/; then the asset layer (any type).
    static bool fileExists(const std::string& key, std::string_view type, bool skipMods = false,
                           const std::string& library = "");
    static std::optional<std::string> getTextFromFile(const std::string& key, bool skipMods = false);
    static std::string formatToSongPath(std::string_view name);

    // ---- loading and caches
    // Shared with scripts: an image they drop or an exclusion they add counts at the next clear.
    static core::SharedMap<core::Ref<FlxGraphic>> currentTrackedAssets;
    static std::map<std::string, Sound> currentTrackedSounds;
    static core::SharedList<std::string> localTrackedAssets;
    static core::SharedList<std::string> dumpExclusions;

    static core::Ref<FlxGraphic> image(const std::string& key, const std::string& library = "",
                                       bool gpuAllowed = true);
    // `file` is a content path or an asset id; one that is absolute or climbs out of the
    // content root gives none (with a trace line), a bitmap given or not.
    static core::Ref<FlxGraphic> cacheBitmap(const std::string& file,
                                             core::Ref<openfl::display::BitmapData> bitmap = {},
                                             bool gpuAllowed = true);
    static core::Ref<FlxAtlasFrames> getSparrowAtlas(const std::string& key, const std::string& library = "",
                                                     bool gpuAllowed = true);
    static core::Ref<FlxAtlasFrames> getPackerAtlas(const std::string& key, const std::string& library = "",
                                                    bool gpuAllowed = true);
    static core::Ref<FlxAtlasFrames> getAtlas(const std::string& key, const std::string& library = "",
                                              bool gpuAllowed = true);

    // A texture-atlas folder under images/: spritemap.json/.png or the first of spritemap1..9,
    // plus Animation.json. spriteJson/animationJson, when given, are file paths read first.
    static void loadAnimateAtlas(AnimateAtlasTarget& sprite, const std::string& folder,
                                 const std::optional<std::string>& spriteJson = std::nullopt,
                                 const std::optional<std::string>& animationJson = std::nullopt);
    static void loadAnimateAtlas(AnimateAtlasTarget& sprite, const core::Ref<FlxGraphic>& graphic,
                                 const std::optional<std::string>& spriteJson = std::nullopt,
                                 const std::optional<std::string>& animationJson = std::nullopt);

    static Sound returnSound(const std::optional<std::string>& folder, const std::string& key,
                             const std::string& library = "");
    static Sound sound(const std::string& key, const std::string& library = "");
    static Sound music(const std::string& key, const std::string& library = "");
    static Sound soundRandom(const std::string& key, int min, int max, const std::string& library = "");
    static Sound inst(const std::string& song);
    static Sound voices(const std::string& song);

    static void excludeAsset(const std::string& key);
    static void clearStoredMemory();
    static void clearUnusedMemory();

    static void resetForTests();
};

} // namespace backend
