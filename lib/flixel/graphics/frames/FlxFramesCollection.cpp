/*
 * Keeps a graphic's frames in two structures: a vector that gives order and index, and a hash that
 * finds a frame by name. The add functions end in pushFrame, which fills both, so frames should be
 * added through them and not by touching either container directly. Unnamed frames live in the
 * vector alone. Teardown empties both and then takes the collection off its graphic. The tables at
 * the end expose the type to scripts.
 */
#include "flixel/graphics/frames/FlxFramesCollection.hpp"

#include "core/Reflect.hpp"
#include "flixel/graphics/FlxGraphic.hpp"

namespace flixel::graphics::frames {

FlxFramesCollection::FlxFramesCollection(core::Ref<FlxGraphic> parent, FlxFrameCollectionType type)
    : parent(std::move(parent)), type(type) {}

FlxFramesCollection::~FlxFramesCollection() = default;

// The hash is keyed by std::string, so the view is copied into a temporary key. Unnamed frames
// can't be found here, since pushFrame never enters an empty name.
core::Ref<FlxFrame> FlxFramesCollection::getByName(std::string_view name) const {
    auto it = framesHash.find(std::string(name));
    return it == framesHash.end() ? nullptr : it->second;
}

core::Ref<FlxFrame> FlxFramesCollection::getByIndex(int index) const {
    return index >= 0 && index < numFrames() ? frames[std::size_t(index)] : nullptr;
}

// Walks the vector because the hash holds frames, not positions; with a repeated name the lowest
// index wins.
int FlxFramesCollection::getIndexByName(std::string_view name) const {
    for (int i = 0; i < numFrames(); ++i)
        if (frames[std::size_t(i)]->name == name) return i;
    return -1;
}

int FlxFramesCollection::getFrameIndex(const FlxFrame* frame) const {
    for (int i = 0; i < numFrames(); ++i)
        if (frames[std::size_t(i)].get() == frame) return i;
    return -1;
}

// A name shorter than the prefix gives a shorter substr and never matches. An empty prefix matches
// as soon as there is one frame.
bool FlxFramesCollection::hasFrameStartingWith(std::string_view prefix) const {
    for (const auto& f : frames)
        if (std::string_view(f->name).substr(0, prefix.size()) == prefix) return true;
    return false;
}

core::Ref<FlxFrame> FlxFramesCollection::addAtlasFrame(double x, double y, double w, double h, double sourceW,
                                                       double sourceH, double offsetX, double offsetY,
                                                       const std::string& name, FlxFrameAngle angle, bool flipX,
                                                       bool flipY) {
    // For a known name the new rectangle, offset and angle are ignored. Unnamed frames skip the
    // check, so repeated calls add further frames.
    if (!name.empty())
        if (auto existing = getByName(name)) return existing;
    auto f = core::make<FlxFrame>(parent, angle, flipX, flipY);
    f->name = name;
    f->frame->set(x, y, w, h);
    f->sourceSize->set(sourceW, sourceH);
    f->offset->set(offsetX, offsetY);
    pushFrame(f);
    return f;
}

core::Ref<FlxFrame> FlxFramesCollection::addSpriteSheetFrame(double x, double y, double w, double h,
                                                             const std::string& name) {
    return addAtlasFrame(x, y, w, h, w, h, 0, 0, name);
}

void FlxFramesCollection::pushFrame(const core::Ref<FlxFrame>& frame) {
    if (!frame) return;
    frames.push_back(frame);
    // emplace leaves an existing entry alone, so a later frame with the same name joins the vector
    // but not the hash.
    if (!frame->name.empty()) framesHash.emplace(frame->name, frame);
}

void FlxFramesCollection::addAtlas(const FlxFramesCollection& other) {
    // The frames are shared, not copied, and keep the parent they were made with.
    for (const auto& f : other.frames)
        if (f->name.empty() || !exists(f->name)) pushFrame(f);
}

void FlxFramesCollection::destroy() {
    if (isDestroyed()) return;
    // Holds this object until the function returns, in case the graphic had the last reference to
    // it.
    core::Ref<FlxFramesCollection> keep(this);
    core::Object::destroy();
    frames.clear();
    framesHash.clear();
    if (parent) {
        // The local reference keeps the graphic alive through the call, although the field is
        // already empty by then.
        core::Ref<FlxGraphic> p = std::move(parent);
        parent.reset();
        p->removeFrameCollection(this);
    }
}

} // namespace flixel::graphics::frames

using flixel::graphics::frames::FlxFrameCollectionType;
using flixel::graphics::frames::FlxFramesCollection;

REFLECT_ENUM(FlxFrameCollectionType, "flixel.graphics.frames.FlxFrameCollectionType")
    .value("IMAGE", FlxFrameCollectionType::IMAGE)
    .value("TILES", FlxFrameCollectionType::TILES)
    .value("ATLAS", FlxFrameCollectionType::ATLAS)
    .value("FONT", FlxFrameCollectionType::FONT)
    .value("USER", FlxFrameCollectionType::USER);

REFLECT(FlxFramesCollection, "flixel.graphics.frames.FlxFramesCollection")
    .field("frames", &FlxFramesCollection::frames, core::ReadOnly)
    .property("framesHash",
              [](FlxFramesCollection& self) {
                  // Built anew from the vector on each read, so a script that changes the map does
                  // not change the collection.
                  core::Value map = core::Value::map();
                  for (const auto& f : self.frames)
                      if (!f->name.empty() && !map.asMap().exists(core::Value(f->name)))
                          map.asMap().set(core::Value(f->name), core::Value(f));
                  return map;
              })
    .field("parent", &FlxFramesCollection::parent, core::ReadOnly)
    .field("type", &FlxFramesCollection::type, core::ReadOnly)
    .property("numFrames", &FlxFramesCollection::numFrames)
    .method("getByName", [](FlxFramesCollection& self, std::string name) { return self.getByName(name); })
    .method("getByIndex", &FlxFramesCollection::getByIndex)
    .method("getIndexByName", [](FlxFramesCollection& self, std::string name) { return self.getIndexByName(name); })
    .method("exists", [](FlxFramesCollection& self, std::string name) { return self.exists(name); })
    .method("hasFrameStartingWith",
            [](FlxFramesCollection& self, std::string prefix) { return self.hasFrameStartingWith(prefix); })
    .method("addAtlas", [](FlxFramesCollection& self, core::Ref<FlxFramesCollection> other) {
        if (other) self.addAtlas(*other);
    })
    .method("destroy", &FlxFramesCollection::destroy);
