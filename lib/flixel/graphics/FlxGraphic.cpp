/*
 * Makes graphics from bitmaps, rectangles and image keys, and ties their lifetime to the cache in
 * BitmapFrontEnd. The factory methods look for a reusable graphic first, then settle on a key,
 * build the graphic and register it. A graphic and its frame collections hold references to each
 * other, so dropping outside references is not enough to free them; destroy() breaks that loop. It
 * is also where the cache entry is given up and the bitmap disposed.
 */
#include "flixel/graphics/FlxGraphic.hpp"

#include <algorithm>

#include "core/Reflect.hpp"
#include "flixel/graphics/frames/FlxFramesCollection.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"
#include "flixel/util/FlxColor.hpp"
#include "platform/graphics/Texture.hpp"

namespace flixel::graphics {

using frames::FlxFrameCollectionType;
using frames::FlxFramesCollection;
using system::frontEnds::BitmapFrontEnd;

// Building a graphic does not register it; the factory methods call addGraphic() themselves.
FlxGraphic::FlxGraphic(std::string key, core::Ref<BitmapData> bitmap, bool persist)
    : key(std::move(key)), bitmap(std::move(bitmap)), persist(persist) {}

FlxGraphic::~FlxGraphic() = default;

// With a key, a cached graphic is returned even if it holds a different bitmap from `source`.
// Without one, the cache is searched for a graphic that wraps this very bitmap object.
core::Ref<FlxGraphic> FlxGraphic::fromBitmapData(const core::Ref<BitmapData>& source, bool unique,
                                                 const std::string& key, bool cache) {
    if (!source) return {};
    BitmapFrontEnd& bitmaps = BitmapFrontEnd::instance();
    if (!unique && cache) {
        if (!key.empty()) {
            if (auto found = bitmaps.get(key)) return found;
        } else {
            for (const std::string& k : bitmaps.keys())
                if (auto g = bitmaps.get(k); g && g->bitmap == source) return g;
        }
    }
    std::string finalKey = unique || key.empty() ? bitmaps.getUniqueKey(key.empty() ? "pixels" : key) : key;
    // Without `unique` the graphic shares the caller's bitmap, so destroy() disposes the caller's
    // pixels as well.
    auto graphic = core::make<FlxGraphic>(finalKey, unique ? source->clone() : source);
    graphic->unique = unique;
    if (cache) bitmaps.addGraphic(graphic);
    return graphic;
}

core::Ref<FlxGraphic> FlxGraphic::fromRectangle(int width, int height, std::uint32_t color, bool unique,
                                                const std::string& key) {
    BitmapFrontEnd& bitmaps = BitmapFrontEnd::instance();
    // The key is built from size, colour and name, and the result is always cached, as there is no
    // `cache` switch here. Negative sizes are compared as 0, so a width of -5 matches a cached
    // graphic of width 0.
    std::string k = BitmapFrontEnd::rectangleKey(width, height, color, key);
    if (!unique) {
        // A named graphic of another size is not what the caller asked for:
        // that one gets a key of its own instead of being handed back.
        if (auto found = bitmaps.get(k); found && found->width() == std::max(0, width) &&
                                          found->height() == std::max(0, height))
            return found;
        if (bitmaps.checkCache(k)) k = bitmaps.getUniqueKey(k);
    } else {
        k = bitmaps.getUniqueKey(k);
    }
    auto graphic = core::make<FlxGraphic>(k, core::make<BitmapData>(width, height, true, color));
    graphic->unique = unique;
    bitmaps.addGraphic(graphic);
    return graphic;
}

core::Ref<FlxGraphic> FlxGraphic::fromAssetKey(const std::string& source, bool unique, const std::string& key,
                                               bool cache) {
    if (source.empty()) return {};
    BitmapFrontEnd& bitmaps = BitmapFrontEnd::instance();
    std::string k = key.empty() ? source : key;
    // The lookup comes before loadImage(), so a cached image is not loaded again. A failed load
    // returns null and caches nothing.
    if (!unique && cache)
        if (auto found = bitmaps.get(k)) return found;
    core::Ref<BitmapData> bitmap = bitmaps.loadImage(source);
    if (!bitmap) return {};
    if (unique) k = bitmaps.getUniqueKey(k);
    auto graphic = core::make<FlxGraphic>(k, bitmap);
    graphic->unique = unique;
    if (cache) bitmaps.addGraphic(graphic);
    return graphic;
}

// The count never goes below 0, but a call at 0 still reaches the removal test. With a count of 1,
// `destroyOnNoUse` set and `persist` off, one call removes the graphic from the cache.
void FlxGraphic::decrementUseCount() {
    if (useCount_ > 0) --useCount_;
    if (useCount_ == 0 && destroyOnNoUse && !persist && !isDestroyed()) {
        // The cache may hold the last other reference, so this one keeps the object alive until
        // remove() returns.
        core::Ref<FlxGraphic> keep(this);
        BitmapFrontEnd::instance().remove(keep);
    }
}

const platform::Texture* FlxGraphic::texture() const {
    return bitmap && bitmap->texture() ? bitmap->texture().get() : nullptr;
}

core::Ref<FlxFramesCollection> FlxGraphic::imageFrame() {
    if (!imageFrame_ && !isDestroyed()) {
        // The frame takes the bitmap's size at this moment and is not rebuilt if `bitmap` is
        // replaced later. After destroy() the result is null.
        imageFrame_ = core::make<FlxFramesCollection>(core::Ref<FlxGraphic>(this), FlxFrameCollectionType::IMAGE);
        imageFrame_->addSpriteSheetFrame(0, 0, width(), height());
    }
    return imageFrame_;
}

// Returns a list of its own, so callers can add or remove collections while walking it.
std::vector<core::Ref<FlxFramesCollection>> FlxGraphic::getFramesCollections(FlxFrameCollectionType type) const {
    std::vector<core::Ref<FlxFramesCollection>> out;
    for (const auto& c : collections_)
        if (c->type == type) out.push_back(c);
    return out;
}

void FlxGraphic::addFrameCollection(const core::Ref<FlxFramesCollection>& collection) {
    // A destroyed graphic takes no more collections, since destroy() returns early the second time
    // and would not release them.
    if (!collection || isDestroyed()) return;
    if (std::find(collections_.begin(), collections_.end(), collection) == collections_.end())
        collections_.push_back(collection);
}

void FlxGraphic::removeFrameCollection(const FlxFramesCollection* collection) {
    std::erase_if(collections_, [&](const auto& c) { return c.get() == collection; });
}

void FlxGraphic::destroy() {
    if (isDestroyed()) return;
    // Collections hold this graphic; releasing them must not free it mid-call.
    core::Ref<FlxGraphic> keep(this);
    core::Object::destroy();
    BitmapFrontEnd& bitmaps = BitmapFrontEnd::instance();
    // A graphic made with `cache` off can carry a key that another graphic holds in the cache;
    // that entry must stay.
    if (bitmaps.get(key) == keep) bitmaps.removeKey(key);
    // The list is moved out first, so a collection that calls removeFrameCollection() while being
    // destroyed doesn't change the list being walked.
    auto collections = std::move(collections_);
    collections_.clear();
    for (auto& c : collections) c->destroy();
    if (imageFrame_) imageFrame_->destroy();
    imageFrame_.reset();
    if (bitmap) bitmap->dispose();
    bitmap.reset();
}

std::string FlxGraphic::toString() const { return "FlxGraphic(" + key + ")"; }

} // namespace flixel::graphics

using flixel::graphics::FlxGraphic;

REFLECT(FlxGraphic, "flixel.graphics.FlxGraphic")
    .field("key", &FlxGraphic::key, core::ReadOnly)
    .field("bitmap", &FlxGraphic::bitmap)
    .field("persist", &FlxGraphic::persist)
    .field("destroyOnNoUse", &FlxGraphic::destroyOnNoUse)
    .field("unique", &FlxGraphic::unique, core::ReadOnly)
    .property("width", &FlxGraphic::width)
    .property("height", &FlxGraphic::height)
    .property("useCount", &FlxGraphic::useCount)
    .property("isLoaded", &FlxGraphic::isLoaded)
    .property("imageFrame", &FlxGraphic::imageFrame)
    .method("incrementUseCount", &FlxGraphic::incrementUseCount)
    .method("decrementUseCount", &FlxGraphic::decrementUseCount)
    .method("destroy", &FlxGraphic::destroy)
    .staticMethod("fromBitmapData",
                  [](core::Ref<openfl::display::BitmapData> bitmap, bool unique, std::string key, core::Value cache) {
                      // A null `cache` from a script counts as true, matching the C++ default.
                      return FlxGraphic::fromBitmapData(bitmap, unique, key, cache.isNull() ? true : cache.truthy());
                  })
    .staticMethod("fromRectangle", [](int w, int h, flixel::util::FlxColor color, bool unique, std::string key) {
        return FlxGraphic::fromRectangle(w, h, color.argb(), unique, key);
    })
    .staticMethod("fromAssetKey", [](std::string source, bool unique, std::string key, core::Value cache) {
        return FlxGraphic::fromAssetKey(source, unique, key, cache.isNull() ? true : cache.truthy());
    });
