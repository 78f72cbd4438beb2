#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Object.hpp"

namespace openfl::display {
class BitmapData;
}
namespace flixel::graphics {
class FlxGraphic;
}

namespace flixel::system::frontEnds {

// The graphic cache (FlxG.bitmap): graphics by key. A state switch clears it,
// keeping graphics that `persist`.
class BitmapFrontEnd : public core::Object {
  public:
    using FlxGraphic = graphics::FlxGraphic;
    using BitmapData = openfl::display::BitmapData;
    using ImageLoader = std::function<core::Ref<BitmapData>(const std::string& key)>;

    static BitmapFrontEnd& instance();

    // How a key becomes an image; null restores the default (a file path).
    void setImageLoader(ImageLoader loader);
    // The image for a key through the loader; null (traced) when missing.
    core::Ref<BitmapData> loadImage(const std::string& key) const;

    core::Ref<FlxGraphic> get(const std::string& key) const;
    bool checkCache(const std::string& key) const;
    // Stores a graphic under its key (replacing another under that key).
    void addGraphic(const core::Ref<FlxGraphic>& graphic);
    // The cached graphic of an image key, loading it on first use.
    core::Ref<FlxGraphic> add(const std::string& key, bool unique = false, const std::string& cacheKey = "");
    // A solid rectangle, shared by size, colour and key unless `unique`.
    core::Ref<FlxGraphic> create(int width, int height, std::uint32_t color, bool unique = false,
                                 const std::string& key = "");

    // Takes a graphic out of the cache and destroys it.
    void remove(const core::Ref<FlxGraphic>& graphic);
    void removeByKey(const std::string& key);
    // Takes a key out without destroying its graphic.
    void removeKey(const std::string& key);
    // Destroys every graphic except those that persist.
    void clearCache();
    // Destroys the graphics nobody uses (and that may go when unused).
    void clearUnused();
    // Destroys everything, persistent graphics too (tests, shutdown).
    void reset();

    std::vector<std::string> keys() const;
    int count() const { return int(cache_.size()); }

    // `base`, or base + a number when taken.
    std::string getUniqueKey(const std::string& base = "pixels") const;
    static std::string rectangleKey(int width, int height, std::uint32_t color, const std::string& key = "");

  private:
    std::map<std::string, core::Ref<FlxGraphic>> cache_;
    ImageLoader loader_;
};

} // namespace flixel::system::frontEnds
