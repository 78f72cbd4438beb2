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
    // Reads a content path (through the content root); nullopt when missing or unreadable.
    static std::optional<AssetManifest> fromFile(const std::string& path);
};

} // namespace lime::utils
