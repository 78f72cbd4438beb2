/*
 * Turns manifest text into an AssetManifest and finds the file behind a content path. Loading runs
 * in a fixed order: locate picks the file, its text is read, parse builds the manifest, and the
 * root folder is put in front last. A failed step gives nullopt, while one bad entry only costs
 * that entry. No state is kept between calls.
 */
#include "flixel/lime/utils/AssetManifest.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Trace.hpp"
#include "flixel/system/ContentRoot.hpp"

namespace lime::utils {

std::optional<AssetManifest> AssetManifest::parse(std::string_view text, std::string_view origin) {
    core::JsonIssue issue;
    std::optional<core::Value> root = core::Json::tryParse(text, &issue);
    if (!root) {
        core::trace(std::string(origin) + ": " + issue.describe());
        return std::nullopt;
    }
    if (!root->isObject() || !root->get("assets").isArray()) {
        core::trace(std::string(origin) + ": not an asset manifest");
        return std::nullopt;
    }
    AssetManifest out;
    if (root->get("name").isString()) out.name = root->get("name").asString();
    if (root->get("rootPath").isString()) out.rootPath = root->get("rootPath").asString();
    for (const core::Value& item : root->get("assets").asArray().items) {
        core::Value id = item.get("id"), path = item.get("path"), type = item.get("type");
        // An absent or non-string type and an unknown type name both end up as nullopt here, so
        // the single test below covers them.
        std::optional<AssetType> kind = type.isString() ? assetTypeFromString(type.asString()) : std::nullopt;
        if (!id.isString() || id.asString().empty() || !kind) {
            core::trace(std::string(origin) + ": skipped an entry without an id or a known type");
            continue;
        }
        Entry e;
        e.id = id.asString();
        // An entry may leave out its path; the id then serves as the path too.
        e.path = path.isString() ? path.asString() : e.id;
        e.type = *kind;
        out.assets.push_back(std::move(e));
    }
    return out;
}

std::string AssetManifest::locate(const std::string& path) {
    std::string file = flixel::system::ContentRoot::resolve(path);
    if (core::FileSystem::exists(file) && !core::FileSystem::isDirectory(file)) return file;
    // Linux file names may hold "?", so the suffix is cut only when the full name is not a file.
    std::size_t query = path.rfind('?');
    // A "?" in first place is not cut, since that would leave an empty path to resolve.
    if (query == std::string::npos || query == 0) return {};
    // Only the last "?" counts: "a?b.png?12" is tried as "a?b.png".
    file = flixel::system::ContentRoot::resolve(path.substr(0, query));
    if (core::FileSystem::exists(file) && !core::FileSystem::isDirectory(file)) return file;
    return {};
}

std::optional<AssetManifest> AssetManifest::fromFile(const std::string& path, const std::string& rootFolder) {
    std::string file = locate(path);
    if (file.empty()) return std::nullopt;
    std::optional<std::string> text = core::FileSystem::getContent(file);
    if (!text) return std::nullopt;
    // The requested path, not the resolved file, is what trace lines will name.
    std::optional<AssetManifest> manifest = parse(*text, path);
    // With rootFolder "mods" and the default rootPath "./" this gives "mods/./".
    if (manifest && !rootFolder.empty()) manifest->rootPath = rootFolder + "/" + manifest->rootPath;
    return manifest;
}

} // namespace lime::utils
