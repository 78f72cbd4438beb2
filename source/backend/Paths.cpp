/*
 * Turns content names into paths under mods/ or assets/ or into asset ids, and loads and caches
 * the pictures, atlases and sounds they name. A lookup joins the name to candidate folders, passes
 * over those that leave their top folder and takes the first that exists, or else a base path that
 * may not exist. Loaded graphics and sounds sit in two maps keyed by path or id, and their use is
 * noted in localTrackedAssets. clearStoredMemory empties that list, new loads fill it again, and
 * clearUnusedMemory then drops the graphics not on it, so the two clears belong before and after
 * the loading.
 */
#include "backend/Paths.hpp"

#include "backend/AnimateAtlasTarget.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/FrameworkAccess.hpp"
#include "backend/Mods.hpp"
#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/audio/SoundBuffer.hpp"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace backend {

using flixel::system::ContentRoot;
using lime::utils::AssetType;
using openfl::utils::Assets;

std::string Paths::currentLevel;
// Keyed by the path or id the picture was found at, not by the key asked for, so two mods with the
// same image key get separate entries.
core::SharedMap<core::Ref<Paths::FlxGraphic>> Paths::currentTrackedAssets;
// Keyed by the file path with any library prefix cut off; a sound's entry in localTrackedAssets
// has the same form, which lets clearStoredMemory match the two.
std::map<std::string, Paths::Sound> Paths::currentTrackedSounds;
core::SharedList<std::string> Paths::localTrackedAssets;
core::SharedList<std::string> Paths::dumpExclusions;

namespace {

const std::vector<std::string>& defaultExclusions() {
    // Built on the first call, so it is ready both for exclusionInit during static start-up and
    // for resetForTests later.
    static const std::vector<std::string> list = {
        "assets/shared/music/jumblyMenu.ogg",
        "assets/shared/music/quellory.ogg",
        "assets/shared/music/sol-varna.ogg",
    };
    return list;
}

// Makes the exclusion list start filled without a static-order dependency.
struct ExclusionInit {
    // Assigns to dumpExclusions, which is defined earlier in this source and is therefore already
    // constructed; moving that definition below exclusionInit would break this.
    ExclusionInit() { Paths::dumpExclusions = defaultExclusions(); }
} exclusionInit;

std::optional<AssetType> typeOf(std::string_view name) {
    return lime::utils::assetTypeFromString(name);
}

bool assetExists(const std::string& id, std::string_view type) {
    std::optional<AssetType> t = typeOf(type);
    // A type name the asset layer does not know gives an empty optional and counts as a missing
    // asset.
    return t && Assets::exists(id, t);
}

std::optional<std::string> readText(const std::string& path) {
    return core::FileSystem::getContent(ContentRoot::resolve(path));
}

void traceRefused(std::string_view name, std::string_view what) {
    std::string shown;
    // A NUL is written as the two characters \0, so that a name refused for holding one shows it
    // in the trace.
    for (char c : name)
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    core::trace("Refusing the " + std::string(what) + " \"" + shown + "\": it leaves its folder");
}

// Traces a refused name; true when the name may be used.
bool checked(std::string_view name, std::string_view what) {
    if (Paths::isSafeName(name)) return true;
    traceRefused(name, what);
    return false;
}

// A joined content path ("mods/...", "assets/...", "library:assets/..."), or "" traced as refused
// when it leaves its top folder.
std::string inside(std::string path, std::string_view what) {
    if (Paths::staysInside(path)) return path;
    traceRefused(path, what);
    return {};
}

// A file or folder at a joined path that stays under its top folder.
bool existsInside(const std::string& path) {
    // Refuses without a trace, since it only probes candidates; the caller reports a bad name once
    // it has run out of places to look.
    return Paths::staysInside(path) && Paths::existsAt(path);
}

// A mod folder name from the mod list or a week file, usable as one step under mods/.
bool usableModFolder(const std::string& folder) {
    // isSafeName accepts the empty string, so emptiness is tested apart: an empty folder would
    // turn "mods/<folder>/key" into "mods//key".
    return !folder.empty() && Paths::isSafeName(folder);
}

} // namespace

// ---- names and locations ----------------------------------------------------------------

namespace {
bool nulOrAbsolute(std::string_view name) {
    // System calls that take C strings end at the first NUL, so the name tested and the name
    // opened could differ.
    if (name.find('\0') != std::string_view::npos) return true;
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
    // Matches a drive such as "C:", "C:/x" or "C:\x" on every platform. The size test comes first
    // because name[2] may only be read when there is a third character.
    return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':' &&
           (name.size() == 2 || name[2] == '/' || name[2] == '\\');
}

bool neverClimbsAboveItsStart(std::string_view name) {
    // Folders entered so far, less those left by "..". "a/../b" counts 1, 0, 1 and passes;
    // "a/../../b" counts 1, 0, -1 and fails.
    int depth = 0;
    std::size_t start = 0;
    // The end position itself is still a valid start, so an empty name, or one that ends in a
    // slash, gives one last empty part. After the last part start is size + 1 and the loop ends.
    while (start <= name.size()) {
        // Both slashes separate parts whatever the platform, so "a\..\..\b" is judged like
        // "a/../../b".
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part == "..") {
            // Tested at each step and not on the final sum: "../a" ends at depth 0 but has been
            // above its start on the way.
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}
} // namespace

bool Paths::isSafeName(std::string_view name) {
    return !nulOrAbsolute(name) && neverClimbsAboveItsStart(name);
}

// The first step is fixed and the rest may climb only back to it. "assets/shared/../songs/x"
// passes, as the part after "assets/" counts 1, 0, 1, 2; "assets/shared/../../x" counts 1, 0, -1
// and is refused.
bool Paths::staysInside(std::string_view path) {
    if (nulOrAbsolute(path)) return false;
    // In an asset id such as "week_assets:assets/week1/x" the first step is "week_assets:assets",
    // so the library prefix belongs to the top that may not be left.
    std::size_t cut = path.find_first_of("/\\");
    std::string_view top = path.substr(0, cut);
    // A top that is empty, "." or ".." names no folder to stay under. This also refuses the empty
    // path.
    if (top.empty() || top == "." || top == "..") return false;
    return cut == std::string_view::npos || neverClimbsAboveItsStart(path.substr(cut + 1));
}

bool Paths::existsAt(const std::string& path) {
    // The empty path stands for a refused name, so it counts as missing before it is resolved
    // against the content root.
    return !path.empty() && core::FileSystem::exists(ContentRoot::resolve(path));
}

bool Paths::fileAt(const std::string& path) {
    if (path.empty()) return false;
    std::string disk = ContentRoot::resolve(path);
    // The directory test is what sets this apart from existsAt: modFolders may return a folder,
    // which cannot be read as a file.
    return core::FileSystem::exists(disk) && !core::FileSystem::isDirectory(disk);
}

// Tries the mods when asked, then a named library, then the current level, then shared. Only the
// mod and level steps test existence; a library or shared path is returned whether or not it
// exists, and a refused name gives the empty path.
std::string Paths::getPath(const std::string& file, std::string_view type, const std::string& library,
                           bool searchMods) {
    if (!checked(library, "library name")) return {};
    if (searchMods) {
        // A library becomes a folder inside the mod: "images/a.png" of library "week1" is looked
        // for as "week1/images/a.png". modFolders also returns a path when it finds nothing, so
        // the result still has to be tested.
        std::string mod = modFolders(library.empty() ? file : library + "/" + file);
        if (existsAt(mod)) return mod;
    }
    if (!library.empty()) return inside(getLibraryPath(file, library), "file name");
    // With level "week1" the file "images/a.png" is tried as
    // "week_assets:assets/week1/images/a.png"; if no such asset of the given type exists, the
    // answer is "assets/shared/images/a.png".
    if (!currentLevel.empty() && currentLevel != "shared") {
        std::string level = "week_assets:assets/" + currentLevel + "/" + file;
        // staysInside is asked directly, without a trace, because the shared path below is still
        // tried and reports its own refusal.
        if (staysInside(level) && assetExists(level, type)) return level;
    }
    return inside(getSharedPath(file), "file name");
}

std::string Paths::getLibraryPath(const std::string& file, const std::string& library) {
    // "shared" is the one library named by a plain path, without a "library:" prefix.
    return library == "shared" ? getSharedPath(file) : getLibraryPathForce(file, library);
}

std::string Paths::getLibraryPathForce(const std::string& file, const std::string& library,
                                       const std::string& level) {
    // Without a level the library name serves as the folder too: ("a.png", "week1") gives
    // "week1:assets/week1/a.png", while ("a.png", "week_assets", "week1") gives
    // "week_assets:assets/week1/a.png". It only joins text; getPath tests the result.
    return library + ":assets/" + (level.empty() ? library : level) + "/" + file;
}

std::string Paths::getSharedPath(const std::string& file) {
    // Only joins text; getPath and getTextFromFile test the result with staysInside before they
    // use it.
    return "assets/shared/" + file;
}

void Paths::setCurrentLevel(std::string_view name) {
    // Lowered so that the comparison with "shared" in getPath holds for names such as "Shared",
    // and so that level folders are looked up in lower case.
    currentLevel = core::StringTools::toLowerCase(name);
}

// This and the five helpers after it leave searchMods at false, so they name the base asset even
// when a mod has its own copy.
std::string Paths::txt(const std::string& key, const std::string& library) {
    return getPath("data/" + key + ".txt", "TEXT", library);
}
std::string Paths::xml(const std::string& key, const std::string& library) {
    return getPath("data/" + key + ".xml", "TEXT", library);
}
std::string Paths::json(const std::string& key, const std::string& library) {
    return getPath("data/" + key + ".json", "TEXT", library);
}
std::string Paths::shaderFragment(const std::string& key, const std::string& library) {
    return getPath("shaders/" + key + ".frag", "TEXT", library);
}
std::string Paths::shaderVertex(const std::string& key, const std::string& library) {
    return getPath("shaders/" + key + ".vert", "TEXT", library);
}
std::string Paths::lua(const std::string& key, const std::string& library) {
    // Unlike its neighbours this adds no folder, so the key has to hold the whole path below the
    // library or shared folder.
    return getPath(key + ".lua", "TEXT", library);
}

std::string Paths::video(const std::string& key) {
    // The existence test is needed because modFolders falls back to "mods/videos/..." when no mod
    // has the file. The base copy then lies in assets/videos/, outside assets/shared/ and
    // untouched by the level.
    std::string mod = modFolders("videos/" + key + "." + VIDEO_EXT);
    if (existsAt(mod)) return mod;
    return inside("assets/videos/" + key + "." + VIDEO_EXT, "video name");
}

std::string Paths::font(const std::string& key) {
    std::string mod = modFolders("fonts/" + key);
    if (existsAt(mod)) return mod;
    return inside("assets/fonts/" + key, "font name");
}

std::string Paths::mods(const std::string& key) {
    return inside("mods/" + key, "mod file name");
}
std::string Paths::modsFont(const std::string& key) {
    return modFolders("fonts/" + key);
}
std::string Paths::modsJson(const std::string& key) {
    return modFolders("data/" + key + ".json");
}
std::string Paths::modsVideo(const std::string& key) {
    return modFolders("videos/" + key + "." + VIDEO_EXT);
}
std::string Paths::modsSounds(const std::string& folder, const std::string& key) {
    return modFolders(folder + "/" + key + "." + SOUND_EXT);
}
std::string Paths::modsImages(const std::string& key) {
    return modFolders("images/" + key + ".png");
}
std::string Paths::modsXml(const std::string& key) {
    // The XML and text descriptions lie under images/ beside their picture; getSparrowAtlas and
    // getPackerAtlas take the mod copy from here.
    return modFolders("images/" + key + ".xml");
}
std::string Paths::modsTxt(const std::string& key) {
    return modFolders("images/" + key + ".txt");
}

std::string Paths::modFolders(const std::string& key) {
    const std::string& current = Mods::currentModDirectory;
    if (usableModFolder(current)) {
        std::string candidate = "mods/" + current + "/" + key;
        // The first hit wins, so the current mod overrides the global mods, and these override
        // each other in list order.
        if (existsInside(candidate)) return candidate;
    }
    for (const std::string& folder : Mods::globalMods) {
        if (!usableModFolder(folder)) continue;
        std::string candidate = "mods/" + folder + "/" + key;
        if (existsInside(candidate)) return candidate;
    }
    // The fallback is not tested for existence, so callers test it themselves. It is also the one
    // place in this search where a name that leaves mods/ is traced.
    return inside("mods/" + key, "file name");
}

bool Paths::fileExists(const std::string& key, std::string_view type, bool skipMods,
                       const std::string& library) {
    if (!skipMods) {
        // The answer is only yes or no, so the search order does not change it, unlike in
        // modFolders, where the order decides which copy is used.
        for (const std::string& folder : Mods::globalMods) {
            if (usableModFolder(folder) && existsInside("mods/" + folder + "/" + key)) return true;
        }
        // With no current mod this is "mods//key", the same place as the next test.
        if (Paths::isSafeName(Mods::currentModDirectory) &&
            existsInside("mods/" + Mods::currentModDirectory + "/" + key))
            return true;
        if (existsInside("mods/" + key)) return true;
    }
    // The mods have been tried or skipped by now, so getPath is told to leave them out. The type
    // only steers its level test; the existence test after it accepts an asset of another type.
    std::string base = getPath(key, type, library, false);
    return !base.empty() && Assets::exists(base);
}

std::optional<std::string> Paths::getTextFromFile(const std::string& key, bool skipMods) {
    if (!skipMods) {
        std::string mod = modFolders(key);
        // fileAt and not existsAt, since the key may match a folder. Once the mod file is there
        // its read decides: a failed read returns nothing and does not go on to the base copy.
        if (fileAt(mod)) return readText(mod);
    }
    // The shared file on disk comes before the asset layer, so it also wins over a copy in the
    // current level's library.
    if (std::string shared = getSharedPath(key); staysInside(shared) && fileAt(shared))
        return readText(shared);
    std::string id = getPath(key, "TEXT");
    if (!id.empty() && Assets::exists(id, AssetType::TEXT)) return Assets::getText(id);
    return std::nullopt;
}

// Gives the folder name under which a song's files are looked up, so a change here moves where
// inst and voices search.
std::string Paths::formatToSongPath(std::string_view name) {
    std::string out(name);
    std::replace(out.begin(), out.end(), ' ', '-');
    // Spaces are all replaced, but here and in the next step only the first match changes. "What?
    // No!" becomes "What?-No!", then "What-No!", and ends as "what-no!".
    if (std::size_t pos = out.find_first_of("~&\\;:<>#"); pos != std::string::npos) out[pos] = '-';
    if (std::size_t pos = out.find_first_of(".,'\"%?!"); pos != std::string::npos) out.erase(pos, 1);
    return core::StringTools::toLowerCase(out);
}

// ---- images and atlases -----------------------------------------------------------------

namespace {

// is_transparent, together with equal_to<>, lets find() take a string_view without building a
// std::string for each lookup.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

// Where each image key (of no named library) was found, so that a key asked for again, as every
// popup and splash of a song does, reaches its graphic without asking the disk. It holds for one
// folder generation of Mods; a change of the mod folders, or clearing the stored memory, forgets it.
struct FoundImage {
    std::string file; // the key of its graphic in currentTrackedAssets
    // Its entry in localTrackedAssets, so the list gets one entry per use, not one per lookup.
    std::size_t tracked = std::numeric_limits<std::size_t>::max();
    // Weak, so that remembering a sheet does not keep its frames alive after their last user lets
    // go.
    core::WeakRef<Paths::FlxAtlasFrames> sparrow; // the Sparrow frames once asked for
};

class FoundImages {
  public:
    FoundImage* find(std::string_view key) {
        // The generation is compared before the lookup, so an entry found under an earlier set of
        // mod folders is not returned. The pointer handed out is good until its entry is forgotten
        // or the map is cleared.
        if (const std::uint64_t now = Mods::folderGeneration(); now != generation_) {
            clear();
            generation_ = now;
        }
        auto it = byKey_.find(key);
        return it == byKey_.end() ? nullptr : &it->second;
    }
    // Does not look at the generation itself; image() has already gone through find() for the same
    // key by then.
    FoundImage& remember(const std::string& key, const std::string& file) {
        FoundImage& found = byKey_[key];
        // Another file means another picture, so the old list position and the old frames are
        // dropped with it. For the same file both are kept.
        if (found.file != file) {
            found = FoundImage{};
            found.file = file;
        }
        return found;
    }
    void forget(std::string_view key) {
        if (auto it = byKey_.find(key); it != byKey_.end()) byKey_.erase(it);
    }
    void clear() { byKey_.clear(); }

  private:
    std::uint64_t generation_ = 0;
    std::unordered_map<std::string, FoundImage, TextHash, std::equal_to<>> byKey_;
};

FoundImages& foundImages() {
    static FoundImages found;
    return found;
}

// Notes a use without adding a duplicate. The remembered position is trusted only if it is in
// range and still holds this file, since scripts share the list and may have edited it, and a new
// entry starts with an out-of-range position.
void track(FoundImage& found) {
    const core::ArrayItems& items = Paths::localTrackedAssets.value().asArray().items;
    if (found.tracked < items.size() && items[found.tracked].isString() &&
        items[found.tracked].asString() == found.file)
        return;
    // Taken before the append: with 3 items in the list the new one lands at index 3.
    found.tracked = items.size();
    Paths::localTrackedAssets.push_back(found.file);
}

// The graphic of a key found before, while it is still cached.
core::Ref<Paths::FlxGraphic> knownImage(const std::string& key) {
    FoundImage* found = foundImages().find(key);
    if (!found) return {};
    // The map is shared with scripts, which may have dropped the picture; then the entry is
    // forgotten and image() searches afresh.
    core::Ref<Paths::FlxGraphic> graphic = Paths::currentTrackedAssets.getOr(found->file, {});
    if (!graphic) {
        foundImages().forget(key);
        return {};
    }
    // A hit counts as a use too; without this entry the next clearUnusedMemory would drop a
    // picture still being asked for.
    track(*found);
    return graphic;
}

} // namespace

// Looks for the key in the remembered places, then in the mods, then in the base assets, and asks
// the cache before it loads from either. A cached graphic is returned as it is, so gpuAllowed
// matters only for the first load.
core::Ref<Paths::FlxGraphic> Paths::image(const std::string& key, const std::string& library,
                                          bool gpuAllowed) {
    if (library.empty()) {
        if (auto graphic = knownImage(key)) return graphic;
    }
    auto foundAt = [&](const std::string& file, core::Ref<FlxGraphic> graphic) {
        // Places are remembered only for lookups without a library, because the remembered key
        // does not hold the library name and would mix the two up.
        if (library.empty())
            track(foundImages().remember(key, file));
        else
            localTrackedAssets.push_back(file);
        return graphic;
    };
    std::string file = modFolders("images/" + key + ".png");
    if (auto cached = currentTrackedAssets.getOr(file, {})) return foundAt(file, cached);
    core::Ref<openfl::display::BitmapData> bitmap;
    // modFolders may have returned a path where nothing exists, or a folder; both lead on to the
    // base assets.
    if (fileAt(file)) {
        bitmap = openfl::display::BitmapData::fromFile(ContentRoot::resolve(file));
    } else {
        // file is replaced here, so the cache key, the tracking entry and the trace below all name
        // the place last tried.
        file = getPath("images/" + key + ".png", "IMAGE", library);
        if (auto cached = currentTrackedAssets.getOr(file, {})) return foundAt(file, cached);
        if (Assets::exists(file, AssetType::IMAGE)) bitmap = Assets::getBitmapData(file);
    }
    if (bitmap) {
        if (auto graphic = cacheBitmap(file, bitmap, gpuAllowed)) {
            // cacheBitmap has just appended the file to the list, so its entry is the last one.
            // Storing that index, in place of a call to track(), avoids a second entry.
            if (library.empty()) foundImages().remember(key, file).tracked = localTrackedAssets.size() - 1;
            return graphic;
        }
    }
    core::trace("oh no its returning null NOOOO (" + file + ")");
    return {};
}

core::Ref<Paths::FlxGraphic>
Paths::cacheBitmap(const std::string& file, core::Ref<openfl::display::BitmapData> bitmap, bool gpuAllowed) {
    // Scripts hand this raw paths: keep them under the content root like every content name.
    if (!checked(file, "image file")) return {};
    // With no bitmap given the file is read from disk first and from the asset layer second. If
    // neither has it, the function returns before anything is tracked.
    if (!bitmap) {
        if (fileAt(file))
            bitmap = openfl::display::BitmapData::fromFile(ContentRoot::resolve(file));
        else if (Assets::exists(file, AssetType::IMAGE))
            bitmap = Assets::getBitmapData(file);
        if (!bitmap) return {};
    }
    localTrackedAssets.push_back(file);
    // The pixels then live only on the graphics card and the memory copy is freed; without one
    // (headless, no context) the bitmap keeps its memory copy.
    if (gpuAllowed && ClientPrefs::data->cacheOnGPU) bitmap->disposeImage();
    // The file is the graphic's key here and in currentTrackedAssets, and the clear functions use
    // that one key for both caches.
    auto graphic = FlxGraphic::fromBitmapData(bitmap, false, file);
    if (!graphic) return {};
    // These two flags keep the graphic cached while nothing draws it; clearUnusedMemory turns both
    // back before it destroys the graphic.
    graphic->persist = true;
    graphic->destroyOnNoUse = false;
    currentTrackedAssets.set(file, graphic);
    return graphic;
}

namespace {
// The description's text: the mod copy when it exists, else the asset's text; the id itself when
// neither can be read (the frame-set builder then reports it).
std::string describe(const std::string& modPath, const std::string& id) {
    if (Paths::fileAt(modPath)) {
        if (auto text = readText(modPath)) return *text;
    }
    if (auto text = Assets::getText(id)) return *text;
    return id;
}
} // namespace

core::Ref<Paths::FlxAtlasFrames> Paths::getSparrowAtlas(const std::string& key, const std::string& library,
                                                        bool gpuAllowed) {
    // Called even when the sheet is remembered, because it notes the use and gives the graphic
    // that the remembered frames are compared with.
    auto graphic = image(key, library, gpuAllowed);
    // A sheet made once is not read again while its picture stays cached.
    FoundImage* found = library.empty() && graphic ? foundImages().find(key) : nullptr;
    if (found) {
        // The picture may have been dropped and loaded again under the same key, so frames are
        // reused only if they still belong to this graphic and have not been destroyed.
        if (core::Ref<FlxAtlasFrames> frames = found->sparrow.lock();
            frames && frames->parent == graphic && !frames->isDestroyed())
            return frames;
    }
    std::string text = describe(modsXml(key), getPath("images/" + key + ".xml", "TEXT", library));
    core::Ref<FlxAtlasFrames> frames = FlxAtlasFrames::fromSparrow(graphic, text);
    // A sheet without frames is not remembered, so the next call reads its description again.
    if (found && frames && frames->numFrames() > 0) found->sparrow = frames;
    return frames;
}

core::Ref<Paths::FlxAtlasFrames> Paths::getPackerAtlas(const std::string& key, const std::string& library,
                                                       bool gpuAllowed) {
    auto graphic = image(key, library, gpuAllowed);
    std::string text = describe(modsTxt(key), getPath("images/" + key + ".txt", "TEXT", library));
    return FlxAtlasFrames::fromSpriteSheetPacker(graphic, text);
}

core::Ref<Paths::FlxAtlasFrames> Paths::getAtlas(const std::string& key, const std::string& library,
                                                 bool gpuAllowed) {
    auto graphic = image(key, library, gpuAllowed);
    // May give a mod's file path or an asset id, so the text is looked for in the asset layer
    // first and on disk second.
    std::string xmlPath = getPath("images/" + key + ".xml", "TEXT", library, true);
    if (!xmlPath.empty() && Assets::exists(xmlPath)) {
        if (auto text = Assets::getText(xmlPath)) return FlxAtlasFrames::fromSparrow(graphic, *text);
    }
    if (fileAt(xmlPath)) {
        if (auto text = readText(xmlPath)) return FlxAtlasFrames::fromSparrow(graphic, *text);
    }
    // No readable XML, so the text format is tried. This calls image() again, which finds a loaded
    // picture in the cache.
    return getPackerAtlas(key, library, gpuAllowed);
}

namespace {
// Tells two cases apart: no value means that no path was given and the caller may search for the
// file, while an empty string means that the given file was refused or unreadable, and the caller
// then does not search.
std::optional<std::string> textOfGivenFile(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    if (!checked(*path, "atlas file")) return std::string();
    std::optional<std::string> text = readText(*path);
    if (!text) core::trace("Could not read the atlas file " + *path);
    return text.value_or(std::string());
}
} // namespace

void Paths::loadAnimateAtlas(AnimateAtlasTarget& sprite, const std::string& folder,
                             const std::optional<std::string>& spriteJsonPath,
                             const std::optional<std::string>& animationJsonPath) {
    std::optional<std::string> spriteJson = textOfGivenFile(spriteJsonPath);
    std::optional<std::string> animationJson = textOfGivenFile(animationJsonPath);
    core::Ref<FlxGraphic> graphic;
    bool found = false;
    for (int i = 0; i < 10 && !found; ++i) {
        // Tries "spritemap", then "spritemap1" to "spritemap9", and stops at the first hit.
        std::string name = folder + "/spritemap" + (i == 0 ? std::string() : std::to_string(i));
        // Without a given description the JSON file decides which sheet is taken, and the picture
        // of the same name goes with it. With one given, the first existing picture decides.
        if (!spriteJson) {
            if (auto text = getTextFromFile("images/" + name + ".json")) {
                spriteJson = *text;
                graphic = image(name);
                found = true;
            }
        } else if (fileExists("images/" + name + ".png", "IMAGE")) {
            graphic = image(name);
            found = true;
        }
    }
    // Falls back to the picture named like the folder itself, images/<folder>.png, also when a
    // sheet was found but its picture did not load.
    if (!graphic) graphic = image(folder);
    if (!animationJson) animationJson = getTextFromFile("images/" + folder + "/Animation.json");
    sprite.loadAtlasEx(graphic, spriteJson.value_or(""), animationJson.value_or(""));
}

void Paths::loadAnimateAtlas(AnimateAtlasTarget& sprite, const core::Ref<FlxGraphic>& graphic,
                             const std::optional<std::string>& spriteJsonPath,
                             const std::optional<std::string>& animationJsonPath) {
    // The graphic is given, so no folder is searched; a description left out is passed on as empty
    // text.
    sprite.loadAtlasEx(graphic, textOfGivenFile(spriteJsonPath).value_or(""),
                       textOfGivenFile(animationJsonPath).value_or(""));
}

// ---- sounds -----------------------------------------------------------------------------

Paths::Sound Paths::returnSound(const std::optional<std::string>& folder, const std::string& key,
                                const std::string& library) {
    // Folder "sounds" and key "click" give "sounds/click.ogg"; songs pass no folder and give
    // "my-song/Inst.ogg".
    std::string inFolder =
        (folder && !folder->empty() ? *folder + "/" : std::string()) + key + "." + SOUND_EXT;
    if (!checked(library, "library name")) return {};
    // For mods the library is a plain folder, so a song is looked for as "songs/my-song/Inst.ogg"
    // below each mod folder.
    std::string name = (library.empty() ? std::string() : library + "/") + inFolder;
    std::string file = modFolders(name);
    if (fileAt(file)) {
        // The test is on the key, not on the sound, so what the first load returned is handed out
        // until the entry is erased.
        if (!currentTrackedSounds.count(file))
            currentTrackedSounds[file] = platform::SoundBuffer::loadOgg(ContentRoot::resolve(file));
        localTrackedAssets.push_back(file);
        return currentTrackedSounds[file];
    }
    // For a song this gives "songs:assets/songs/my-song/Inst.ogg", which is cut below to
    // "assets/songs/my-song/Inst.ogg".
    std::string path = getPath(inFolder, "SOUND", library);
    if (path.empty()) return {};
    // A library id names its file under assets/; a library given here is cut even when no
    // manifest declares it ("week1:assets/week1/..." is the file assets/week1/...).
    if (!library.empty() && path.starts_with(library + ":"))
        path.erase(0, library.size() + 1);
    else
        path = Assets::stripLibraryPrefix(path);
    // "./" is added only for loading. The key stays without it, in the same form as the entries of
    // dumpExclusions, such as "assets/shared/music/quellory.ogg".
    if (!currentTrackedSounds.count(path))
        currentTrackedSounds[path] = platform::SoundBuffer::loadOgg(ContentRoot::resolve("./" + path));
    localTrackedAssets.push_back(path);
    return currentTrackedSounds[path];
}

Paths::Sound Paths::sound(const std::string& key, const std::string& library) {
    return returnSound("sounds", key, library);
}
Paths::Sound Paths::music(const std::string& key, const std::string& library) {
    return returnSound("music", key, library);
}
Paths::Sound Paths::soundRandom(const std::string& key, int min, int max, const std::string& library) {
    // The number is joined straight to the key, and both ends count: key "miss" with 1 and 3 picks
    // "miss1", "miss2" or "miss3".
    return sound(key + std::to_string(FrameworkAccess::random().int_(min, max)), library);
}
Paths::Sound Paths::inst(const std::string& song) {
    // "My Song" is looked up as "my-song/Inst.ogg" in the library "songs"; voices works the same
    // way.
    return returnSound(std::nullopt, formatToSongPath(song) + "/Inst", "songs");
}
Paths::Sound Paths::voices(const std::string& song) {
    return returnSound(std::nullopt, formatToSongPath(song) + "/Voices", "songs");
}

// ---- clearing -----------------------------------------------------------------------------

void Paths::excludeAsset(const std::string& key) {
    // The key has to be the cache key, a full path or id and not a short image or sound name,
    // because both clear functions compare it with the keys of their maps.
    if (!dumpExclusions.contains(key)) dumpExclusions.push_back(key);
}

void Paths::clearStoredMemory() {
    auto& bitmaps = flixel::system::frontEnds::BitmapFrontEnd::instance();
    for (const std::string& key : bitmaps.keys()) {
        auto graphic = bitmaps.get(key);
        // Drops only graphics that did not come through this class; the tracked ones are left for
        // clearUnusedMemory, which knows which were used.
        if (graphic && !currentTrackedAssets.exists(key)) {
            Assets::cache.removeBitmapData(key);
            bitmaps.removeByKey(key);
        }
    }
    for (auto it = currentTrackedSounds.begin(); it != currentTrackedSounds.end();) {
        const std::string& key = it->first;
        if (!localTrackedAssets.contains(key) && !dumpExclusions.contains(key)) {
            // key refers into the map entry, so it has to be used before the erase below, which
            // also returns the next valid iterator.
            Assets::cache.clear(key);
            it = currentTrackedSounds.erase(it);
        } else {
            ++it;
        }
    }
    // Comes after the sound loop, which still reads the list. From here on the list records only
    // new uses.
    localTrackedAssets.clear();
    Assets::cache.clear("songs");
    // The remembered list positions belong to the list just emptied. The graphics stay cached, so
    // the next request looks up the path again but need not load the picture.
    foundImages().clear();
}

void Paths::clearUnusedMemory() {
    auto& bitmaps = flixel::system::frontEnds::BitmapFrontEnd::instance();
    currentTrackedAssets.forEach([&bitmaps](const std::string& key, const core::Ref<FlxGraphic>& graphic) {
        // Kept are pictures used since the list was last emptied and those excluded by key. Called
        // straight after clearStoredMemory, with nothing loaded in between, this would drop every
        // graphic that is not excluded.
        if (graphic && !localTrackedAssets.contains(key) && !dumpExclusions.contains(key)) {
            bitmaps.removeKey(key);
            Assets::cache.removeBitmapData(key);
            currentTrackedAssets.remove(key);
            graphic->persist = false;
            graphic->destroyOnNoUse = true;
            graphic->destroy();
        }
    });
    foundImages().clear();
    // Memory is given back as the last references go; there is no collector to run.
}

void Paths::resetForTests() {
    currentTrackedAssets.forEach([](const std::string&, const core::Ref<FlxGraphic>& graphic) {
        // Lets go of the hold that cacheBitmap placed on the graphic, before the map gives up its
        // reference.
        if (graphic) graphic->persist = false;
    });
    currentTrackedAssets.clear();
    currentTrackedSounds.clear();
    localTrackedAssets.clear();
    foundImages().clear();
    // Back to the filled list and not to an empty one, since that is the state at program start.
    dumpExclusions = defaultExclusions();
    currentLevel.clear();
}

} // namespace backend

namespace {
// Asset type arguments from scripts: a name ("IMAGE"), or "TEXT" when left out.
std::string typeArg(const core::Value& type) {
    if (type.isNull()) return "TEXT";
    // A value that is not a string is turned into text. If that text is no known type, the level
    // test in getPath fails and the shared path is used.
    std::string name = type.isString() ? type.asString() : type.toString();
    return name.empty() ? "TEXT" : name;
}
bool gpuArg(const core::Value& gpu) {
    // An argument left out means allowed, like the C++ default; any other value goes by its
    // truthiness.
    return gpu.isNull() ? true : gpu.truthy();
}
} // namespace

// Methods whose arguments or result need adapting are wrapped in lambdas, the others are given
// directly. The sound loaders, loadAnimateAtlas and resetForTests are not registered here.
REFLECT(backend::Paths, "backend.Paths")
    .constant("SOUND_EXT", core::Value(backend::Paths::SOUND_EXT))
    .constant("VIDEO_EXT", core::Value(backend::Paths::VIDEO_EXT))
    .staticProperty(
        "currentLevel",
        []() -> core::Value {
            // No level reads as null, as it is at start.
            const std::string& level = backend::Paths::currentLevel;
            return level.empty() ? core::Value() : core::Value(level);
        },
        [](std::string level) { backend::Paths::currentLevel = std::move(level); })
    .staticField("localTrackedAssets", &backend::Paths::localTrackedAssets)
    .staticField("dumpExclusions", &backend::Paths::dumpExclusions)
    .staticField("currentTrackedAssets", &backend::Paths::currentTrackedAssets)
    .staticMethod("getPath",
                  [](std::string file, core::Value type, std::string library, bool searchMods) {
                      return backend::Paths::getPath(file, typeArg(type), library, searchMods);
                  })
    .staticMethod("getLibraryPath",
                  [](std::string file, std::string library) {
                      // An empty library would be joined to ":assets//file", so it is read as
                      // "shared", the C++ default.
                      return backend::Paths::getLibraryPath(file, library.empty() ? "shared" : library);
                  })
    .staticMethod("getLibraryPathForce",
                  [](std::string file, std::string library, std::string level) {
                      return backend::Paths::getLibraryPathForce(file, library, level);
                  })
    .staticMethod("getSharedPath", [](std::string file) { return backend::Paths::getSharedPath(file); })
    .staticMethod("setCurrentLevel", [](std::string name) { backend::Paths::setCurrentLevel(name); })
    .staticMethod("txt", [](std::string k, std::string l) { return backend::Paths::txt(k, l); })
    .staticMethod("xml", [](std::string k, std::string l) { return backend::Paths::xml(k, l); })
    .staticMethod("json", [](std::string k, std::string l) { return backend::Paths::json(k, l); })
    .staticMethod("shaderFragment",
                  [](std::string k, std::string l) { return backend::Paths::shaderFragment(k, l); })
    .staticMethod("shaderVertex",
                  [](std::string k, std::string l) { return backend::Paths::shaderVertex(k, l); })
    .staticMethod("lua", [](std::string k, std::string l) { return backend::Paths::lua(k, l); })
    .staticMethod("video", &backend::Paths::video)
    .staticMethod("font", &backend::Paths::font)
    .staticMethod("mods", [](std::string k) { return backend::Paths::mods(k); })
    .staticMethod("modsFont", &backend::Paths::modsFont)
    .staticMethod("modsJson", &backend::Paths::modsJson)
    .staticMethod("modsVideo", &backend::Paths::modsVideo)
    .staticMethod("modsSounds", &backend::Paths::modsSounds)
    .staticMethod("modsImages", &backend::Paths::modsImages)
    .staticMethod("modsXml", &backend::Paths::modsXml)
    .staticMethod("modsTxt", &backend::Paths::modsTxt)
    .staticMethod("modFolders", &backend::Paths::modFolders)
    .staticMethod("fileExists",
                  [](std::string key, core::Value type, bool skipMods, std::string library) {
                      return backend::Paths::fileExists(key, typeArg(type), skipMods, library);
                  })
    .staticMethod("getTextFromFile",
                  [](std::string key, bool skipMods) -> core::Value {
                      auto text = backend::Paths::getTextFromFile(key, skipMods);
                      // Missing text becomes null, so a script can tell a missing file from an
                      // empty one.
                      return text ? core::Value(*text) : core::Value();
                  })
    .staticMethod("formatToSongPath", [](std::string name) { return backend::Paths::formatToSongPath(name); })
    .staticMethod("image", [](std::string key, std::string library,
                              core::Value gpu) { return backend::Paths::image(key, library, gpuArg(gpu)); })
    .staticMethod("cacheBitmap",
                  [](std::string file, core::Ref<openfl::display::BitmapData> bitmap, core::Value gpu) {
                      return backend::Paths::cacheBitmap(file, bitmap, gpuArg(gpu));
                  })
    .staticMethod("getSparrowAtlas",
                  [](std::string key, std::string library, core::Value gpu) {
                      return backend::Paths::getSparrowAtlas(key, library, gpuArg(gpu));
                  })
    .staticMethod("getPackerAtlas",
                  [](std::string key, std::string library, core::Value gpu) {
                      return backend::Paths::getPackerAtlas(key, library, gpuArg(gpu));
                  })
    .staticMethod("getAtlas",
                  [](std::string key, std::string library, core::Value gpu) {
                      return backend::Paths::getAtlas(key, library, gpuArg(gpu));
                  })
    .staticMethod("excludeAsset", &backend::Paths::excludeAsset)
    .staticMethod("clearStoredMemory", &backend::Paths::clearStoredMemory)
    .staticMethod("clearUnusedMemory", &backend::Paths::clearUnusedMemory);
