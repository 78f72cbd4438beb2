#pragma once

#include "flixel/lime/utils/AssetType.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lime::utils {

// One library's list of assets, as the content generator writes it:
// {"name": "default", "rootPath": "./", "assets": [{"id": ..., "path": ..., "type": "IMAGE"}, ...]}
class AssetManifest {
  public:
    struct Entry {
        std::string id;
        std::string path; // relative to rootPath
        AssetType type = AssetType::BINARY;
    };

    std::string name;
    std::string rootPath = "./";
    std::vector<Entry> assets;

    // Entries with a missing id or an unknown type are skipped with a trace line; nullopt (and a
    // trace line naming `origin`) when the text is not a manifest at all.
    static std::optional<AssetManifest> parse(std::string_view text, std::string_view origin = "manifest");
    // Reads a content path (through the content root); nullopt when missing or unreadable. A
    // cache-break suffix ("?..." as Assets::cacheBreak adds) is ignored when no file has the full
    // name. A non-empty `rootFolder` is the folder the manifest's own rootPath is relative to
    // (otherwise the content root).
    static std::optional<AssetManifest> fromFile(const std::string& path, const std::string& rootFolder = "");
    // The file of a content path, cache-break suffix dropped as fromFile does; "" when none exists.
    static std::string locate(const std::string& path);
};

} // namespace lime::utils
