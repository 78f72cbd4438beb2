/*
 * Steps through a list of sprite frame indices at a set rate. Time passed to update gathers in
 * frameTimer_ and is spent one frameDuration_ per step; each step goes through showFrame, which
 * hands the sprite index to setCurIndex and so to the controller. The finished and paused flags
 * both hold update back, and a new animation has both set, so play must come before any time
 * counts.
 */
#include "flixel/animation/FlxAnimation.hpp"

#include <algorithm>
#include <cmath>

#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/math/FlxRandom.hpp"

namespace flixel::animation {

FlxAnimation::FlxAnimation(FlxAnimationController* parent, std::string name, std::vector<int> frames,
                           double frameRate, bool looped, bool flipX, bool flipY)
    : FlxBaseAnimation(parent, std::move(name)), frames(std::move(frames)), looped(looped), flipX(flipX),
      flipY(flipY) {
    set_frameRate(frameRate);
    // Written directly, so building an animation never moves the sprite; the parameter is already
    // moved from, hence this->frames.
    if (!this->frames.empty()) curIndex_ = this->frames.front();
}

// A rate of 0 or less gives a duration of 0, which update reads as hold and play as finished.
void FlxAnimation::set_frameRate(double fps) {
    frameRate_ = fps;
    frameDuration_ = fps > 0 ? 1.0 / fps : 0;
}

void FlxAnimation::showFrame(int frame) {
    curFrame_ = frame;
    if (frame >= 0 && frame < numFrames()) setCurIndex(frames[std::size_t(frame)]);
}

// With 4 frames, asking for 9 shows 3; without looping it also finishes, and shows 0 when
// reversed. Asking for 3 itself does not finish it.
void FlxAnimation::set_curFrame(int frame) {
    int last = numFrames() - 1;
    if (last < 0) return;
    bool wasFinished = finished;
    if (frame < 0) frame = 0;
    if (frame > last) {
        if (looped) {
            frame = last;
        } else {
            finished = true;
            frame = reversed ? 0 : last;
        }
    }
    showFrame(frame);
    if (finished && !wasFinished && parent) parent->onFinished(name);
}

void FlxAnimation::play(bool force, bool reversedPlay, int frame) {
    // Playing on in the same direction only unpauses: `frame` is ignored and the timer keeps its
    // value.
    if (!force && !finished && reversed == reversedPlay) {
        paused = false;
        return;
    }
    reversed = reversedPlay;
    paused = false;
    frameTimer_ = 0;
    // Without a rate there is nothing to advance: the chosen frame is held.
    finished = frameDuration_ == 0;
    int last = numFrames() - 1;
    if (last < 0) return;
    if (frame < 0) {
        // From the game's generator, so a seeded run picks the same frames.
        static math::FlxRandom fallback;
        math::FlxRandom& random = FlxG::random ? *FlxG::random : fallback;
        frame = random.int_(0, last);
    } else {
        frame = std::min(frame, last);
        // Reversed play counts from the end: of 5 frames, frame 1 becomes position 3.
        if (reversed) frame = last - frame;
    }
    showFrame(frame);
    if (finished && parent) parent->onFinished(name);
}

void FlxAnimation::restart() { play(true, reversed); }

// Keeps the shown frame and reports nothing to the controller, unlike finish.
void FlxAnimation::stop() {
    finished = true;
    paused = true;
}

void FlxAnimation::reset() {
    stop();
    frameTimer_ = 0;
    if (numFrames() > 0) showFrame(reversed ? numFrames() - 1 : 0);
}

void FlxAnimation::finish() {
    // Read before stop(), which sets the flag, so the end is reported once.
    bool wasFinished = finished;
    stop();
    if (numFrames() > 0) showFrame(reversed ? 0 : numFrames() - 1);
    if (!wasFinished && parent) parent->onFinished(name);
}

void FlxAnimation::pause() { paused = true; }
void FlxAnimation::resume() { paused = false; }

void FlxAnimation::update(double elapsed) {
    if (frameDuration_ <= 0 || finished || paused || frames.empty()) return;
    frameTimer_ += elapsed;
    int last = numFrames() - 1;
    if (looped) skipWholeLoops(last);
    // At 10 frames a second, 0.25 s makes two steps and leaves 0.05. The flags are tested again
    // each round because a callback run by showFrame may stop or pause the animation.
    while (frameTimer_ > frameDuration_ && !finished && !paused) {
        frameTimer_ -= frameDuration_;
        int next;
        if (reversed) {
            // A reversed loop turns back at loopPoint: of 6 frames with loopPoint 2 it runs 5, 4,
            // 3, 2, 5.
            if (curFrame_ <= 0 || (looped && curFrame_ == loopPoint)) {
                if (!looped) {
                    finished = true;
                    if (parent) parent->onFinished(name);
                    break;
                }
                next = last;
            } else {
                next = curFrame_ - 1;
            }
        } else {
            if (curFrame_ >= last) {
                if (!looped) {
                    finished = true;
                    if (parent) parent->onFinished(name);
                    break;
                }
                next = std::clamp(loopPoint, 0, last);
            } else {
                next = curFrame_ + 1;
            }
        }
        showFrame(next);
    }
}

void FlxAnimation::skipWholeLoops(int last) {
    // At a rate of millions a second one update passes millions of frames: whole rounds of the
    // loop are dropped at once, leaving enough steps to reach the loop and the frame it ends on.
    const int n = numFrames();
    // For 4 frames looping from 0 with 103.5 durations owed, 24 rounds (96 steps) are dropped and
    // 7.5 remain, which end on the same frame.
    if (!(frameTimer_ > frameDuration_ * (2.0 * n + 2))) return;
    int loopStart = std::clamp(loopPoint, 0, last);
    // Reversed steps never meet a loopPoint outside the list and run down to 0, so the round is
    // the full list.
    if (reversed) loopStart = loopPoint >= 0 && loopPoint <= last ? loopPoint : 0;
    const double round = last - loopStart + 1;
    const double passed = std::floor(frameTimer_ / frameDuration_);
    const double rounds = std::floor((passed - n - 1) / round);
    if (rounds > 0) frameTimer_ -= rounds * round * frameDuration_;
}

// The position is copied without showFrame, so cloning leaves the sprite alone; copyFrom shows the
// frame afterwards.
core::Ref<FlxBaseAnimation> FlxAnimation::clone(FlxAnimationController* newParent) const {
    auto copy = core::make<FlxAnimation>(newParent, name, frames, frameRate_, looped, flipX, flipY);
    copy->loopPoint = loopPoint;
    copy->finished = finished;
    copy->paused = paused;
    copy->reversed = reversed;
    copy->curFrame_ = curFrame_;
    copy->curIndex_ = curIndex_;
    copy->frameTimer_ = frameTimer_;
    return copy;
}

} // namespace flixel::animation

using flixel::animation::FlxAnimation;

REFLECT(FlxAnimation, "flixel.animation.FlxAnimation", flixel::animation::FlxBaseAnimation)
    .field("frames", &FlxAnimation::frames)
    .field("looped", &FlxAnimation::looped)
    .field("loopPoint", &FlxAnimation::loopPoint)
    .field("flipX", &FlxAnimation::flipX)
    .field("flipY", &FlxAnimation::flipY)
    .field("finished", &FlxAnimation::finished)
    .field("paused", &FlxAnimation::paused)
    .field("reversed", &FlxAnimation::reversed)
    .property("frameRate", &FlxAnimation::get_frameRate, &FlxAnimation::set_frameRate)
    .property("frameDuration", &FlxAnimation::frameDuration)
    .property("delay", &FlxAnimation::frameDuration)
    .property("numFrames", &FlxAnimation::numFrames)
    .property("curFrame", &FlxAnimation::get_curFrame, &FlxAnimation::set_curFrame)
    .method("play", [](FlxAnimation& self, bool force, bool reversed, int frame) { self.play(force, reversed, frame); })
    .method("restart", &FlxAnimation::restart)
    .method("stop", &FlxAnimation::stop)
    .method("reset", &FlxAnimation::reset)
    .method("finish", &FlxAnimation::finish)
    .method("pause", &FlxAnimation::pause)
    .method("resume", &FlxAnimation::resume);
