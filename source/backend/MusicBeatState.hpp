#pragma once

#include "backend/BeatCounters.hpp"

#include "flixel/addons/ui/FlxUIState.hpp"

#include <functional>
#include <vector>

namespace backend {

class BaseStage;
class Controls;
class QuarvCamera;

// The base of every screen: counts steps, beats and sections from the song clock and drives the
// hooks (and the screen's stage objects) with them; covers screen changes with the fade; gives
// the screen its main camera.
class MusicBeatState : public flixel::addons::ui::FlxUIState, public BeatCounters {
public:
    explicit MusicBeatState(core::Value transIn = {}, core::Value transOut = {});
    ~MusicBeatState() override;

    // Seconds on the current screen: 0 at the end of every create, grows by each frame time.
    static double timePassedOnState;

    bool _quarvCameraInitialized = false;
    // Stage objects that get the beat hooks; they add themselves (BaseStage::add).
    std::vector<core::Ref<BaseStage>> stages;

    Controls* get_controls() const;

    void create() override;
    void update(float elapsed) override;
    void destroy() override;

    void stepHit() override;
    void beatHit() override;
    void sectionHit() override;

    // Calls fn for every stage object that is there, exists and is active, in list order
    // (objects added during the walk are visited too).
    void stagesFunc(const std::function<void(BaseStage&)>& fn);
    // A new QuarvCamera as the only camera and the default draw target.
    QuarvCamera* initQuarvCamera();

    // The screen switches need no outro, and the skip flags are theirs to clear.
    void startOutro(const std::function<void()>& onOutroComplete) override;

    // The current screen; null when there is none. A current state that is not a
    // MusicBeatState raises "Invalid Cast".
    static MusicBeatState* getState();
    // Change screen behind the fade-out (null or the current screen: resetState).
    static void switchState(core::Ref<flixel::FlxState> nextState = nullptr);
    // Restart the current screen behind the fade-out.
    static void resetState();
    // Opens the fade-out over the current screen and has its end request the change.
    static void startTransition(core::Ref<flixel::FlxState> nextState = nullptr);

    static void resetForTests();
};

} // namespace backend
