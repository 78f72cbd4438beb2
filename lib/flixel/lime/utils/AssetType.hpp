#pragma once

#include <optional>
#include <string_view>

namespace lime::utils {

// The kinds of asset a library manifest lists.
enum class AssetType { BINARY, FONT, IMAGE, MUSIC, SOUND, TEXT };

// "TEXT" -> TEXT; nullopt for an unknown name (exact, upper case).
inline std::optional<AssetType> assetTypeFromString(std::string_view name) {
    if (name == "TEXT") return AssetType::TEXT;
    if (name == "IMAGE") return AssetType::IMAGE;
    if (name == "SOUND") return AssetType::SOUND;
    if (name == "MUSIC") return AssetType::MUSIC;
    if (name == "FONT") return AssetType::FONT;
    if (name == "BINARY") return AssetType::BINARY;
    return std::nullopt;
}

inline const char* assetTypeName(AssetType type) {
    switch (type) {
    case AssetType::TEXT:
        return "TEXT";
    case AssetType::IMAGE:
        return "IMAGE";
    case AssetType::SOUND:
        return "SOUND";
    case AssetType::MUSIC:
        return "MUSIC";
    case AssetType::FONT:
        return "FONT";
    case AssetType::BINARY:
        return "BINARY";
    }
    return "BINARY";
}

// Whether an asset of kind `actual` answers a request for `requested`: sounds and music stand in
// for each other, any asset can be read as BINARY, and a BINARY asset can be read as text.
inline bool assetTypeMatches(AssetType requested, AssetType actual) {
    if (requested == actual || requested == AssetType::BINARY) return true;
    auto audio = [](AssetType t) { return t == AssetType::SOUND || t == AssetType::MUSIC; };
    if (audio(requested) && audio(actual)) return true;
    return requested == AssetType::TEXT && actual == AssetType::BINARY;
}

} // namespace lime::utils
