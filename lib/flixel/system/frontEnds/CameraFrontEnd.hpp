#pragma once

#include "flixel/FlxBasic.hpp"
#include "flixel/util/FlxColor.hpp"

#include <vector>

namespace platform {
class Renderer;
}

namespace flixel::system::frontEnds {

// FlxG.cameras: the cameras in draw order (the last is on top) and which of them
// objects draw on by default.
class CameraFrontEnd : public core::Object {
public:
    using CameraList = FlxBasic::CameraList;

    CameraFrontEnd();
    ~CameraFrontEnd() override;

    CameraList list;
    // The cameras objects without their own list draw on.
    CameraList defaults;

    // Adds a camera on top; with defaultDrawTarget it joins the default list.
    FlxCamera* add(const core::Ref<FlxCamera>& camera, bool defaultDrawTarget = true);
    void remove(FlxCamera* camera, bool destroy = true);
    // Leaves one camera (a new one when null) as the only camera and the only
    // default draw target; it becomes FlxG.camera.
    void reset(const core::Ref<FlxCamera>& newCamera = nullptr);
    void setDefaultDrawTarget(FlxCamera* camera, bool value);

    // The main camera's background; setting it sets every camera's.
    util::FlxColor bgColor() const;
    void setBgColor(util::FlxColor color);

    // Frame hooks, called by the game.
    void update(float elapsed);
    void lock();
    void render(platform::Renderer& renderer);
    // Width/height of the game changed.
    void resize();

private:
    util::FlxColor bgColor_ = util::FlxColor(0xFF000000u);
};

} // namespace flixel::system::frontEnds
