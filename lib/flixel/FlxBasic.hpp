#pragma once

#include "core/Object.hpp"

#include <vector>

namespace flixel {

class FlxCamera;
namespace group {
template <class T> class FlxTypedGroup;
}

// What kind of framework object a FlxBasic is, for the tests that run on every
// member of a group each frame: a field read instead of a dynamic_cast.
enum class FlxType { NONE, OBJECT, GROUP, SPRITEGROUP };

// The base of everything a state holds: flags for updating and drawing, and the
// cameras it draws on. States, groups, sprites and sounds all derive from it.
class FlxBasic : public core::Object {
  public:
    using CameraList = std::vector<core::Ref<FlxCamera>>;

    FlxBasic();
    ~FlxBasic() override;

    // -1 until someone gives the object an id.
    int ID = -1;
    // Set by the constructors of objects, groups and sprite groups.
    FlxType flixelType = FlxType::NONE;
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
    template <class T> friend class group::FlxTypedGroup;
    // How many groups hold this object and where the last one to look it up keeps
    // it: a group finds a member, or rules a stranger out, without walking its list.
    struct GroupSlot {
        GroupSlot() = default;
        // A copy of an object is in no group.
        GroupSlot(const GroupSlot&) {}
        GroupSlot& operator=(const GroupSlot&) { return *this; }
        const void* group = nullptr;
        int index = -1;
        int groups = 0;
    };
    mutable GroupSlot groupSlot_;

    CameraList cameras_;
    bool hasCameras_ = false;
};

} // namespace flixel
