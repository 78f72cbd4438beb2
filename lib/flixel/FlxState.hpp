#pragma once

#include "flixel/group/FlxGroup.hpp"
#include "flixel/util/FlxColor.hpp"

#include <functional>

namespace flixel {

class FlxSubState;

// A screen of the game: a group of everything it shows, created by the game
// when it becomes current. It may have a substate on top (a pause menu), which
// may have its own, and so on.
class FlxState : public group::FlxGroup {
public:
    using Factory = std::function<core::Ref<FlxState>()>;

    FlxState();
    ~FlxState() override;

    // Under an open substate: keep updating (default no) and drawing (default yes).
    bool persistentUpdate = false;
    bool persistentDraw = true;
    // Closed substates are destroyed (default yes).
    bool destroySubStates = true;

    // Makes a new instance of this state's class (for resetState); set by the
    // switch helpers, or found through reflection when the class is registered.
    Factory _constructor;

    // Called once, when the game makes the state current.
    virtual void create() {}
    void draw() override;
    void destroy() override;

    // The open substate (null when none).
    FlxSubState* subState() const { return subState_.get(); }
    // The substate becomes current, and is created, at the start of this state's
    // next update; closing it takes effect the same way.
    virtual void openSubState(const core::Ref<FlxSubState>& subState);
    virtual void closeSubState();
    // Carries out a requested open or close now.
    virtual void resetSubState();
    bool subStateRequested() const { return requestSubStateReset_; }

    // The game's update of the state: its own update (unless a substate is open
    // and persistentUpdate is off), then the substate chain.
    void tryUpdate(float elapsed);

    virtual void onFocus() {}
    virtual void onFocusLost() {}
    virtual void onResize(int, int) {}

    // The outro before a switch: the default finishes at once.
    virtual bool switchTo(FlxState*) { return true; }
    virtual void startOutro(const std::function<void()>& onOutroComplete);

    // The background of the state's cameras (FlxG.cameras.bgColor for a state).
    virtual util::FlxColor get_bgColor() const;
    virtual void set_bgColor(util::FlxColor color);

    bool created() const { return created_; }
    void markCreated() { created_ = true; }

protected:
    core::Ref<FlxSubState> subState_;
    core::Ref<FlxSubState> requestedSubState_;
    bool requestSubStateReset_ = false;

private:
    bool created_ = false;
};

} // namespace flixel
