#pragma once
#include <string>
#include <vector>

#include "flixel/animation/FlxBaseAnimation.hpp"

namespace flixel::animation {

// A list of frame indices played at a frame rate, once or looping.
class FlxAnimation : public FlxBaseAnimation {
  public:
    FlxAnimation(FlxAnimationController* parent, std::string name, std::vector<int> frames, double frameRate = 30,
                 bool looped = true, bool flipX = false, bool flipY = false);

    // Indices into the sprite's frames, in playing order.
    std::vector<int> frames;
    bool looped = true;
    // Where a looping animation starts again.
    int loopPoint = 0;
    bool flipX = false;
    bool flipY = false;
    bool finished = true;
    bool paused = true;
    bool reversed = false;

    double get_frameRate() const { return frameRate_; }
    // Takes effect at once, also while playing; 0 holds the current frame.
    void set_frameRate(double fps);
    // Seconds per frame (0 when the rate is 0).
    double frameDuration() const { return frameDuration_; }
    int numFrames() const { return int(frames.size()); }

    // Position in `frames` (0-based).
    int get_curFrame() const { return curFrame_; }
    // Clamped to the frames; the last frame counts. Reaching the end of a
    // non-looping animation marks it finished.
    void set_curFrame(int frame);

    // Starts (or restarts with `force`) at `frame`; a negative frame is a random one.
    void play(bool force = false, bool reversed = false, int frame = 0);
    void restart();
    void stop();
    void reset();
    // Jumps to the last frame (the first when reversed) and finishes.
    void finish();
    void pause();
    void resume();

    void update(double elapsed) override;
    core::Ref<FlxBaseAnimation> clone(FlxAnimationController* newParent) const override;

    // Seconds into the current frame.
    double frameTimer() const { return frameTimer_; }

  private:
    void showFrame(int frame);
    void skipWholeLoops(int last);
    double frameRate_ = 0;
    double frameDuration_ = 0;
    double frameTimer_ = 0;
    int curFrame_ = 0;
};

} // namespace flixel::animation
