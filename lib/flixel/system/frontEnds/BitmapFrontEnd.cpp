/*
 * Keeps one process-wide map from key to graphic and decides when the graphics in it are
 * destroyed. Image keys go through loadImage, which uses the installed loader or falls back to a
 * file below the content root, while add and create hand the work to FlxGraphic's factories. The
 * removal methods take an entry out of the map before destroying its graphic, so a destroy that
 * looks back into the cache does not find the dying entry.
 */
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"

#include <cstdio>

#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/util/FlxColor.hpp"

namespace flixel::system::frontEnds {

BitmapFrontEnd& BitmapFrontEnd::instance() {
    // Never destroyed: sprites that other statics hold (the FPS overlay) give their graphics back
    // to the cache while the program exits, in whatever order the statics go.
    static BitmapFrontEnd* const cache = [] {
        core::Ref<BitmapFrontEnd> made = core::make<BitmapFrontEnd>();
        // This extra reference is never given back, so the object outlives the local Ref that goes
        // away on return.
        made->retain();
        return made.get();
    }();
    return *cache;
}

void BitmapFrontEnd::setImageLoader(ImageLoader loader) { loader_ = std::move(loader); }

core::Ref<openfl::display::BitmapData> BitmapFrontEnd::loadImage(const std::string& key) const {
    // An empty key gives null without asking the loader.
    if (key.empty()) return {};
    if (loader_) return loader_(key);
    // A bare file key is a content path, read below the content root like every other asset.
    return BitmapData::fromFile(ContentRoot::resolve(key));
}

core::Ref<graphics::FlxGraphic> BitmapFrontEnd::get(const std::string& key) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : it->second;
}

bool BitmapFrontEnd::checkCache(const std::string& key) const { return get(key) != nullptr; }

// Null graphics and those without a key are ignored. A graphic replaced here is only dropped from
// the map, not destroyed.
void BitmapFrontEnd::addGraphic(const core::Ref<FlxGraphic>& graphic) {
    if (!graphic || graphic->key.empty()) return;
    cache_[graphic->key] = graphic;
}

core::Ref<graphics::FlxGraphic> BitmapFrontEnd::add(const std::string& key, bool unique, const std::string& cacheKey) {
    return FlxGraphic::fromAssetKey(key, unique, cacheKey, true);
}

core::Ref<graphics::FlxGraphic> BitmapFrontEnd::create(int width, int height, std::uint32_t color, bool unique,
                                                       const std::string& key) {
    return FlxGraphic::fromRectangle(width, height, color, unique, key);
}

// The entry goes only if it holds this very graphic: another graphic stored later under the same
// key stays cached. The graphic passed in is destroyed either way, even if it was never cached.
void BitmapFrontEnd::remove(const core::Ref<FlxGraphic>& graphic) {
    if (!graphic) return;
    auto it = cache_.find(graphic->key);
    if (it != cache_.end() && it->second == graphic) cache_.erase(it);
    graphic->destroy();
}

void BitmapFrontEnd::removeByKey(const std::string& key) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return;
    // Keeps the graphic alive after its entry is erased, so it can still be destroyed.
    core::Ref<FlxGraphic> g = it->second;
    cache_.erase(it);
    g->destroy();
}

void BitmapFrontEnd::removeKey(const std::string& key) { cache_.erase(key); }

void BitmapFrontEnd::clearCache() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second->persist) {
            ++it;
            continue;
        }
        core::Ref<FlxGraphic> g = it->second;
        // Erase returns the next entry; the old iterator is no longer valid.
        it = cache_.erase(it);
        g->destroy();
    }
}

void BitmapFrontEnd::clearUnused() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        const FlxGraphic& g = *it->second;
        // A graphic stays if any one of these holds: it is in use, it persists, or it is not meant
        // to go when unused.
        if (g.useCount() > 0 || g.persist || !g.destroyOnNoUse) {
            ++it;
            continue;
        }
        core::Ref<FlxGraphic> doomed = it->second;
        it = cache_.erase(it);
        doomed->destroy();
    }
}

void BitmapFrontEnd::reset() {
    // The map is moved out first, so graphics that call back into the cache while being destroyed
    // cannot disturb this loop. The clear makes sure the moved-from map is really empty.
    auto all = std::move(cache_);
    cache_.clear();
    for (auto& [key, g] : all) g->destroy();
}

// The keys come out sorted, since the cache is an ordered map.
std::vector<std::string> BitmapFrontEnd::keys() const {
    std::vector<std::string> out;
    out.reserve(cache_.size());
    for (const auto& [key, g] : cache_) out.push_back(key);
    return out;
}

// Tries the plain base first, then counts up from 1: with "pixels" and "pixels1" taken, the result
// is "pixels2". The key is not reserved; it stays free until a graphic is added under it.
std::string BitmapFrontEnd::getUniqueKey(const std::string& base) const {
    if (!checkCache(base)) return base;
    for (int i = 1;; ++i) {
        std::string key = base + std::to_string(i);
        if (!checkCache(key)) return key;
    }
}

// A given key wins over the generated one. Otherwise 16 by 8 in 0xFFFF0000 gives "16x8:FFFF0000",
// so equal rectangles get equal keys.
std::string BitmapFrontEnd::rectangleKey(int width, int height, std::uint32_t color, const std::string& key) {
    if (!key.empty()) return key;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%dx%d:%08X", width, height, color);
    return buf;
}

} // namespace flixel::system::frontEnds

using flixel::system::frontEnds::BitmapFrontEnd;

REFLECT(BitmapFrontEnd, "flixel.system.frontEnds.BitmapFrontEnd")
    .method("get", &BitmapFrontEnd::get)
    .method("checkCache", &BitmapFrontEnd::checkCache)
    .method("add", [](BitmapFrontEnd& self, std::string key) { return self.add(key); })
    .method("addGraphic", &BitmapFrontEnd::addGraphic)
    .method("create", [](BitmapFrontEnd& self, int w, int h, flixel::util::FlxColor color, bool unique,
                         std::string key) { return self.create(w, h, color.argb(), unique, key); })
    .method("remove", &BitmapFrontEnd::remove)
    .method("removeByKey", &BitmapFrontEnd::removeByKey)
    .method("removeKey", &BitmapFrontEnd::removeKey)
    .method("clearCache", &BitmapFrontEnd::clearCache)
    .method("clearUnused", &BitmapFrontEnd::clearUnused)
    .method("keys", &BitmapFrontEnd::keys)
    .method("getUniqueKey", &BitmapFrontEnd::getUniqueKey);
