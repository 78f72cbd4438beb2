#pragma once

#include "core/Object.hpp"
#include "flixel/lime/utils/AssetManifest.hpp"
#include "flixel/lime/utils/AssetType.hpp"
#include "flixel/util/FlxSignal.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace openfl::display {
class BitmapData;
}
namespace platform {
class SoundBuffer;
}

namespace lime::utils {

// A named set of assets: id -> (file path, type). Files are read from disk on request; the
// caching lives in openfl::utils::Assets. Ids may be given with or without the "<name>:" prefix.
class AssetLibrary : public core::Object {
  public:
    AssetLibrary() = default;
    explicit AssetLibrary(std::string name, std::string rootPath = "./");
    static core::Ref<AssetLibrary> fromManifest(const AssetManifest& manifest);

    // Fired when the library's set of assets changes; Assets forwards it to Assets::onChange.
    core::Ref<flixel::util::FlxSignal> onChange = core::make<flixel::util::FlxSignal>();

    const std::string& name() const { return name_; }
    const std::string& rootPath() const { return rootPath_; }

    // `path` is relative to the library's root path.
    void addAsset(const std::string& id, const std::string& path, AssetType type);

    // Without a type any asset of the id counts.
    bool exists(std::string_view id, std::optional<AssetType> type = std::nullopt) const;
    std::optional<AssetType> typeOf(std::string_view id) const;
    // The content path of an asset (relative to the content root); "" when unknown.
    std::string getPath(std::string_view id) const;
    std::optional<std::string> getText(std::string_view id) const;
    core::Ref<openfl::display::BitmapData> loadBitmapData(std::string_view id) const;
    std::shared_ptr<platform::SoundBuffer> loadSound(std::string_view id) const;
    // Ids in manifest order, of one type when given (matching as exists() does).
    std::vector<std::string> list(std::optional<AssetType> type = std::nullopt) const;

  private:
    struct Entry {
        std::string path;
        AssetType type;
    };
    const Entry* find(std::string_view id) const;

    std::string name_;
    std::string rootPath_ = "./";
    std::unordered_map<std::string, Entry> entries_;
    std::vector<std::string> order_;
};

} // namespace lime::utils
