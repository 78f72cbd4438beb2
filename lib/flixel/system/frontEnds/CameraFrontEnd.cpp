/*
 * Owns the list of cameras and the subset that is drawn on by default, and drives them through
 * each frame. The default list is shared with FlxCamera through a static pointer to this object's
 * member, and FlxG::camera is a plain pointer to the main camera, so both have to be kept in step
 * whenever the lists change. Adding, removing and resetting do that here; code that edits the
 * public lists directly must do it itself.
 */
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"

#include "core/Reflect.hpp"

#include <algorithm>

namespace flixel::system::frontEnds {

CameraFrontEnd::CameraFrontEnd() { FlxCamera::_defaultCameras = &defaults; }

// Clears the shared pointer only while it still points at this object's list, so a newer front end
// that has taken it over is left alone.
CameraFrontEnd::~CameraFrontEnd() {
    if (FlxCamera::_defaultCameras == &defaults) FlxCamera::_defaultCameras = nullptr;
}

// Adding a camera twice keeps its place in the draw order. A second call can still make it a
// default target, but passing false does not take it off the defaults. The first camera added
// while there is no main camera becomes the main one.
FlxCamera* CameraFrontEnd::add(const core::Ref<FlxCamera>& camera, bool defaultDrawTarget) {
    if (!camera) return nullptr;
    if (std::find(list.begin(), list.end(), camera) == list.end()) list.push_back(camera);
    if (defaultDrawTarget && std::find(defaults.begin(), defaults.end(), camera) == defaults.end())
        defaults.push_back(camera);
    if (!FlxG::camera) FlxG::camera = camera.get();
    return camera.get();
}

void CameraFrontEnd::remove(FlxCamera* camera, bool destroy) {
    // Holds the camera while both lists let go of it, so it is still there for the destroy call at
    // the end.
    core::Ref<FlxCamera> keep(camera);
    auto it = std::find(list.begin(), list.end(), keep);
    if (it == list.end()) {
        FlxG::log->warn("FlxG.cameras.remove(): The camera you attempted to remove is not a part of the game.");
        return;
    }
    list.erase(it);
    std::erase(defaults, keep);
    // The main role passes to the bottom camera: with A and B listed and A the main one, removing
    // A makes B the main camera.
    if (FlxG::camera == camera) FlxG::camera = list.empty() ? nullptr : list.front().get();
    if (destroy) camera->destroy();
}

// The camera passed in is spared from destruction even if it was already listed.
void CameraFrontEnd::reset(const core::Ref<FlxCamera>& newCamera) {
    // Taken first: destroying a camera must not see a half-changed list.
    CameraList old;
    old.swap(list);
    defaults.clear();
    for (auto& c : old)
        if (c != newCamera) c->destroy();
    core::Ref<FlxCamera> cam = newCamera ? newCamera : core::make<FlxCamera>();
    FlxG::camera = cam.get();
    list.push_back(cam);
    defaults.push_back(cam);
    // Set again in case another front end had pointed it at its own list.
    FlxCamera::_defaultCameras = &defaults;
}

void CameraFrontEnd::setDefaultDrawTarget(FlxCamera* camera, bool value) {
    core::Ref<FlxCamera> ref(camera);
    if (!camera || std::find(list.begin(), list.end(), ref) == list.end()) {
        FlxG::log->warn("FlxG.cameras.setDefaultDrawTarget(): The specified camera is not a part of the game.");
        return;
    }
    auto it = std::find(defaults.begin(), defaults.end(), ref);
    if (value && it == defaults.end())
        defaults.push_back(ref);
    else if (!value && it != defaults.end())
        defaults.erase(it);
}

// Without a main camera the last colour set here is returned, black at first.
util::FlxColor CameraFrontEnd::bgColor() const { return FlxG::camera ? FlxG::camera->bgColor : bgColor_; }

void CameraFrontEnd::setBgColor(util::FlxColor color) {
    bgColor_ = color;
    for (auto& c : list) c->bgColor = color;
}

void CameraFrontEnd::update(float elapsed) {
    // An index with the size read each time, and a Ref of its own, because a camera's update may
    // change the list; iterators would not survive that.
    for (std::size_t i = 0; i < list.size(); ++i) {
        core::Ref<FlxCamera> c = list[i];
        if (c && c->exists && c->active) c->update(elapsed);
    }
}

void CameraFrontEnd::lock() {
    for (auto& c : list) c->clearDrawStack();
}

void CameraFrontEnd::render(platform::Renderer& renderer) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        core::Ref<FlxCamera> c = list[i];
        c->render(renderer);
    }
}

void CameraFrontEnd::resize() {
    for (auto& c : list) c->updateFlashSpritePosition();
}

} // namespace flixel::system::frontEnds

using flixel::FlxCamera;
using flixel::system::frontEnds::CameraFrontEnd;

namespace {
// Builds a new array, so scripts that change it do not change the camera list itself.
core::Value listValue(const CameraFrontEnd::CameraList& list) {
    std::vector<core::Value> out;
    for (const auto& c : list) out.push_back(core::Value(c));
    return core::Value::array(std::move(out));
}
} // namespace

REFLECT(CameraFrontEnd, "flixel.system.frontEnds.CameraFrontEnd")
    .property("list", [](CameraFrontEnd& f) { return listValue(f.list); })
    .property("defaults", [](CameraFrontEnd& f) { return listValue(f.defaults); })
    .property("bgColor", &CameraFrontEnd::bgColor, &CameraFrontEnd::setBgColor)
    .method("add", [](CameraFrontEnd& f, const core::Ref<FlxCamera>& c, const core::Value& defaultDrawTarget) {
        // An omitted argument counts as true, matching the C++ default.
        f.add(c, defaultDrawTarget.isNull() || defaultDrawTarget.asBool());
        return c;
    })
    .method("remove", [](CameraFrontEnd& f, const core::Ref<FlxCamera>& c, const core::Value& destroy) {
        f.remove(c.get(), destroy.isNull() || destroy.asBool());
    })
    .method("reset", [](CameraFrontEnd& f, const core::Ref<FlxCamera>& c) { f.reset(c); })
    .method("setDefaultDrawTarget",
            [](CameraFrontEnd& f, const core::Ref<FlxCamera>& c, bool value) { f.setDefaultDrawTarget(c.get(), value); });
