#pragma once

#include "core/Object.hpp"

#include <vector>

namespace flixel {

class FlxCamera;

// The base of everything a state holds: flags for updating and drawing, and the
// cameras it draws on. States, groups, sprites and sounds all derive from it.
class FlxBasic : public core::Object {
public:
    using CameraList = std::vector<core::Ref<FlxCamera>>;

    FlxBasic();
    ~FlxBasic() override;

    // -1 until someone gives the object an id.
    int ID = -1;
    // Updated by its group when set; an inactive object is still drawn.
    bool active = true;
    // Drawn by its group when set.
    bool visible = true;
    // Virtual so that sprite groups can pass it on to their members.
    virtual void set_visible(bool v) { visible = v; }
    // Game-level liveness: kill() clears it together with `exists`.
    bool alive = true;
    // Neither updated nor drawn when cleared.
    bool exists = true;

    virtual void update(float elapsed);
    virtual void draw();
    // Marks the object dead and gone; it stays safe to touch afterwards.
    void destroy() override;
    virtual void kill();
    virtual void revive();

    // The cameras this object draws on: its own list when one was set, else the
    // default draw targets (which a group's draw may narrow to its own cameras).
    const CameraList& getCameras() const;
    // Replaces the object's own list; an empty list means "use the defaults".
    // Virtual so that sprite groups can pass the list on to their members.
    virtual void setCameras(const CameraList& list);
    bool hasOwnCameras() const { return hasCameras_; }
    // The first of getCameras(), or null.
    FlxCamera* getCamera() const;
    // Sets a single own camera (null: back to the defaults).
    virtual void setCamera(const core::Ref<FlxCamera>& camera);

    std::string toString() const override;

private:
    CameraList cameras_;
    bool hasCameras_ = false;
};

} // namespace flixel
