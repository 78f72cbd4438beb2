#pragma once

#include "core/Value.hpp"
#include "flixel/FlxBasic.hpp"

namespace cutscenes {

// A scripted cutscene on its own clock. Scripts register functions at times (seconds from the
// start), the music, the sprites that belong to it, its end time and what runs at the end. It
// joins the running play state, counts time only while that state is the current screen, and
// at the end runs the finish functions and disposes of its sprites and of itself.
class CutsceneHandler : public flixel::FlxBasic {
  public:
    CutsceneHandler();
    ~CutsceneHandler() override;

    // Pairs [seconds, function], earliest first; equal times keep the order they came in.
    core::Value timedEvents = core::Value::array();
    core::Value finishCallback;
    core::Value finishCallback2;
    core::Value onStart;
    double endTime = 0;
    // Sprites disposed of when the cutscene ends.
    core::Value objects = core::Value::array();
    // A music key, or null for none.
    core::Value music;
    double cutsceneTime = 0;
    bool firstFrame = false;

    void update(float elapsed) override;

    void push(const core::Value& sprite);
    void timer(double time, const core::Value& func);
    static int sortByTime(const core::Value& a, const core::Value& b);

  private:
    void startEvent();
    void finish();
    bool ended_ = false;
};

} // namespace cutscenes
