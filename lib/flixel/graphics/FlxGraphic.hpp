#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.hpp"
#include "flixel/openfl/display/BitmapData.hpp"

namespace platform {
class Texture;
}

namespace flixel::graphics {

namespace frames {
class FlxFramesCollection;
class FlxFrame;
enum class FlxFrameCollectionType : int;
} // namespace frames

// A bitmap shared by sprites, under a key in the graphic cache
// (system::frontEnds::BitmapFrontEnd). Sprites count their use of it; a graphic
// that nobody uses any more is destroyed when `destroyOnNoUse` is set and it
// does not `persist`. The frame collections parsed for it (atlases, grids) are
// kept here so a second sprite on the same sheet reuses them.
class FlxGraphic : public core::Object {
  public:
    using BitmapData = openfl::display::BitmapData;

    FlxGraphic(std::string key, core::Ref<BitmapData> bitmap, bool persist = false);
    ~FlxGraphic() override;

    // A graphic of `bitmap`; with `cache` (and not `unique`) it is stored under
    // `key` (a made-up key when empty), and an existing graphic under the key is
    // returned instead. `unique` copies the bitmap and gets a key of its own.
    static core::Ref<FlxGraphic> fromBitmapData(const core::Ref<BitmapData>& bitmap, bool unique = false,
                                                const std::string& key = "", bool cache = true);
    // A solid w x h graphic; equal size, colour and key give the cached one
    // unless `unique`.
    static core::Ref<FlxGraphic> fromRectangle(int width, int height, std::uint32_t color, bool unique = false,
                                               const std::string& key = "");
    // An image by key through the cache's loader (a file path by default).
    static core::Ref<FlxGraphic> fromAssetKey(const std::string& source, bool unique = false,
                                              const std::string& key = "", bool cache = true);

    std::string key;
    core::Ref<BitmapData> bitmap;
    // Kept across cache clears (state switches).
    bool persist = false;
    // Destroyed when its use count falls back to 0.
    bool destroyOnNoUse = true;
    bool unique = false;

    int width() const { return bitmap ? bitmap->width() : 0; }
    int height() const { return bitmap ? bitmap->height() : 0; }
    int useCount() const { return useCount_; }
    void incrementUseCount() { ++useCount_; }
    void decrementUseCount();
    // Whether it still has pixels (false once destroyed or disposed).
    bool isLoaded() const { return bitmap && !bitmap->disposed(); }

    // The texture the renderer draws; null when unloaded.
    const platform::Texture* texture() const;

    // The whole image as one frame (made on first use).
    core::Ref<frames::FlxFramesCollection> imageFrame();
    // Collections of a type made for this graphic, oldest first.
    std::vector<core::Ref<frames::FlxFramesCollection>> getFramesCollections(frames::FlxFrameCollectionType type) const;
    void addFrameCollection(const core::Ref<frames::FlxFramesCollection>& collection);
    void removeFrameCollection(const frames::FlxFramesCollection* collection);

    // Frees the bitmap and the frame collections; also leaves the cache.
    void destroy() override;
    std::string toString() const override;

  private:
    int useCount_ = 0;
    core::Ref<frames::FlxFramesCollection> imageFrame_;
    std::vector<core::Ref<frames::FlxFramesCollection>> collections_;
};

} // namespace flixel::graphics
