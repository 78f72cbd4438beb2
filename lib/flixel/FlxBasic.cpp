/*
 * Supplies the shared base behaviour of game objects: life flags, update and draw hooks that do
 * nothing, and the choice of cameras. Camera reads go through getCameras(), which prefers the
 * object's own list and otherwise looks up the shared defaults afresh, so a change of defaults
 * reaches objects without a list at once. The same members are then registered for reflection,
 * with camera lists converted to and from arrays.
 */
#include "flixel/FlxBasic.hpp"

#include "flixel/FlxCamera.hpp"

#include "core/Reflect.hpp"

namespace flixel {

FlxBasic::FlxBasic() = default;
FlxBasic::~FlxBasic() = default;

void FlxBasic::update(float) {}
void FlxBasic::draw() {}

void FlxBasic::destroy() {
    exists = false;
    cameras_.clear();
    hasCameras_ = false;
    core::Object::destroy();
}

void FlxBasic::kill() {
    alive = false;
    exists = false;
}

void FlxBasic::revive() {
    alive = true;
    exists = true;
}

// Returns a reference, not a copy: it may point at the own list, at whatever _defaultCameras names
// now, or at one shared empty list, so don't keep it across a camera change.
const FlxBasic::CameraList& FlxBasic::getCameras() const {
    static const CameraList none;
    if (hasCameras_) return cameras_;
    return FlxCamera::_defaultCameras ? *FlxCamera::_defaultCameras : none;
}

void FlxBasic::setCameras(const CameraList& list) {
    cameras_ = list;
    hasCameras_ = !list.empty();
}

FlxCamera* FlxBasic::getCamera() const {
    const CameraList& list = getCameras();
    return list.empty() ? nullptr : list.front().get();
}

void FlxBasic::setCamera(const core::Ref<FlxCamera>& camera) {
    if (camera)
        setCameras({camera});
    else
        setCameras({});
}

std::string FlxBasic::toString() const {
    const core::ClassInfo* info = classInfo();
    return (info ? info->name() : std::string("FlxBasic")) + "(active: " + (active ? "true" : "false") +
           " | visible: " + (visible ? "true" : "false") + " | alive: " + (alive ? "true" : "false") +
           " | exists: " + (exists ? "true" : "false") + ")";
}

} // namespace flixel

using flixel::FlxBasic;
using flixel::FlxCamera;

namespace {
core::Value camerasValue(FlxBasic& b) {
    std::vector<core::Value> out;
    for (const auto& c : b.getCameras()) out.push_back(core::Value(c));
    return core::Value::array(std::move(out));
}
// Items that don't convert, and null cameras, are dropped: [cam, 5] sets just cam. A value that is
// not an array, or holds no camera, ends as an empty list and so returns the object to the
// defaults.
void setCamerasValue(FlxBasic& b, const core::Value& v) {
    FlxBasic::CameraList list;
    if (v.isArray())
        for (const core::Value& item : v.asArray().items)
            if (auto cam = core::Convert<core::Ref<FlxCamera>>::fits(item) ? core::Convert<core::Ref<FlxCamera>>::from(item)
                                                                             : nullptr)
                list.push_back(cam);
    b.setCameras(list);
}
} // namespace

REFLECT(FlxBasic, "flixel.FlxBasic")
    .ctor<>()
    .field("ID", &FlxBasic::ID)
    .field("active", &FlxBasic::active)
    .property("visible", [](FlxBasic& b) { return b.visible; }, [](FlxBasic& b, bool v) { b.set_visible(v); })
    .field("alive", &FlxBasic::alive)
    .field("exists", &FlxBasic::exists)
    .property("cameras", camerasValue, setCamerasValue)
    .property("camera", [](FlxBasic& b) { return core::Ref<FlxCamera>(b.getCamera()); },
              [](FlxBasic& b, const core::Ref<FlxCamera>& c) { b.setCamera(c); })
    .method("update", &FlxBasic::update)
    .method("draw", &FlxBasic::draw)
    .method("destroy", &FlxBasic::destroy)
    .method("kill", &FlxBasic::kill)
    .method("revive", &FlxBasic::revive);
