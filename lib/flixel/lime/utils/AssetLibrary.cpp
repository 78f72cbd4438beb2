/*
 * Maps asset ids to normalised paths and types, and loads the files when asked. The lookups go
 * through find(), which accepts ids with or without the library prefix, and the loaders then
 * resolve the stored path against the content root. A hash map answers lookups while a separate
 * vector remembers the order in which ids were added.
 */
#include "flixel/lime/utils/AssetLibrary.hpp"

#include "core/FileSystem.hpp"
#include "core/Path.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "platform/audio/SoundBuffer.hpp"

namespace lime::utils {

AssetLibrary::AssetLibrary(std::string name, std::string rootPath)
    : name_(std::move(name)), rootPath_(std::move(rootPath)) {}

core::Ref<AssetLibrary> AssetLibrary::fromManifest(const AssetManifest& manifest) {
    auto lib = core::make<AssetLibrary>(manifest.name, manifest.rootPath);
    for (const auto& e : manifest.assets)
        lib->addAsset(e.id, e.path, e.type);
    return lib;
}

void AssetLibrary::addAsset(const std::string& id, const std::string& path, AssetType type) {
    // "./" and "\" in the root are normalised away so paths come out as "assets/...".
    std::string full = core::Path::normalize(rootPath_ + "/" + path);
    // Adding a known id replaces its path and type but keeps its first place in the order, so
    // list() never repeats an id. onChange fires in both cases.
    auto [it, added] = entries_.insert_or_assign(id, Entry{std::move(full), type});
    (void)it;
    if (added) order_.push_back(id);
    onChange->dispatch();
}

const AssetLibrary::Entry* AssetLibrary::find(std::string_view id) const {
    auto it = entries_.find(std::string(id));
    if (it != entries_.end()) return &it->second;
    // Manifests may list prefixed ids while callers ask with the prefix already cut, and back.
    if (!name_.empty()) {
        // In a library named "songs", "songs:a.ogg" is retried as "a.ogg", and "a.ogg" as
        // "songs:a.ogg". An exact match above wins.
        std::string prefix = name_ + ":";
        if (id.starts_with(prefix))
            it = entries_.find(std::string(id.substr(prefix.size())));
        else
            it = entries_.find(prefix + std::string(id));
        if (it != entries_.end()) return &it->second;
    }
    return nullptr;
}

bool AssetLibrary::exists(std::string_view id, std::optional<AssetType> type) const {
    const Entry* e = find(id);
    return e && (!type || assetTypeMatches(*type, e->type));
}

std::optional<AssetType> AssetLibrary::typeOf(std::string_view id) const {
    const Entry* e = find(id);
    if (!e) return std::nullopt;
    return e->type;
}

// Returns the path as stored, not yet resolved against the content root as the loaders do.
std::string AssetLibrary::getPath(std::string_view id) const {
    const Entry* e = find(id);
    return e ? e->path : std::string();
}

// An unknown id gives an empty optional without touching the disk.
std::optional<std::string> AssetLibrary::getText(std::string_view id) const {
    const Entry* e = find(id);
    if (!e) return std::nullopt;
    return core::FileSystem::getContent(flixel::system::ContentRoot::resolve(e->path));
}

// Reads the file again on each call; nothing is kept here.
core::Ref<openfl::display::BitmapData> AssetLibrary::loadBitmapData(std::string_view id) const {
    const Entry* e = find(id);
    if (!e) return {};
    return openfl::display::BitmapData::fromFile(flixel::system::ContentRoot::resolve(e->path));
}

std::shared_ptr<platform::SoundBuffer> AssetLibrary::loadSound(std::string_view id) const {
    const Entry* e = find(id);
    if (!e) return {};
    return platform::SoundBuffer::loadOgg(flixel::system::ContentRoot::resolve(e->path));
}

std::vector<std::string> AssetLibrary::list(std::optional<AssetType> type) const {
    std::vector<std::string> out;
    for (const auto& id : order_) {
        // at() cannot throw here, because addAsset() puts an id in the map before adding it to the
        // order and nothing removes entries.
        if (!type || assetTypeMatches(*type, entries_.at(id).type)) out.push_back(id);
    }
    return out;
}

} // namespace lime::utils
