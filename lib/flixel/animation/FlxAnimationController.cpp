/*
 * Holds a sprite's animations by name and turns their steps into frames on that sprite. The add
 * methods resolve frame numbers or names to indices in the sprite's current frames and hand the
 * result to store, so the sprite needs its frames first. play picks curAnim, update feeds it
 * scaled time, and the animation reports back through onFrameShown and onFinished, which set the
 * sprite's frame and run the callbacks. The stored indices mean nothing on another set of frames,
 * so the animations have to be built again when the frames change.
 */
#include "flixel/animation/FlxAnimationController.hpp"

#include <algorithm>
#include <cctype>

#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/graphics/frames/FlxFramesCollection.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"

namespace flixel::animation {

namespace {

// Falls back to the core log while FlxG::log is not set.
void warn(const std::string& text) {
    if (FlxG::log)
        FlxG::log->warn(text);
    else
        core::logWarn(text);
}

// The number a frame name ends with ("idle0012" -> 12), or -1 without digits.
long long trailingNumber(std::string_view name) {
    // Walks back from the end over the digits; the cast keeps isdigit defined for negative char
    // values.
    std::size_t end = name.size(), start = end;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
    if (start == end) return -1;
    // At most 18 digits are read, which still fit a long long.
    std::string_view digits = name.substr(start, std::min<std::size_t>(end - start, 18));
    long long v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    return v;
}

// Whether `name` is prefix + digits + postfix with the digits worth `index`.
bool numberedAs(std::string_view name, std::string_view prefix, std::string_view postfix, int index) {
    // At least one character must remain between prefix and postfix. This also keeps the lengths
    // below from wrapping around when the name is shorter than the two together.
    if (name.size() <= prefix.size() + postfix.size()) return false;
    if (name.substr(0, prefix.size()) != prefix) return false;
    if (name.substr(name.size() - postfix.size()) != postfix) return false;
    // For "run0012x" with prefix "run" and postfix "x" the middle is "0012", which is worth 12 and
    // matches index 12.
    std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - postfix.size());
    long long v = 0;
    for (char c : middle) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = v * 10 + (c - '0');
        // The limit is above every 32-bit index, so such a name cannot match, and leaving here
        // keeps v from overflowing on long digit runs.
        if (v > 1LL << 40) return false;
    }
    return v == index;
}

} // namespace

FlxAnimationController::FlxAnimationController(FlxSprite* sprite) : sprite_(sprite) {}

FlxAnimationController::~FlxAnimationController() = default;

// Both scales multiply: a timeScale of 0.5 under a global scale of 2 runs at normal speed. A scale
// of 0 freezes the animation without pausing it.
void FlxAnimationController::update(double elapsed) {
    if (!curAnim) return;
    double speed = timeScale * (followGlobalSpeed ? FlxG::animationTimeScale : 1.0);
    curAnim->update(elapsed * speed);
}

// Keeps names unique: an animation with a known name takes the old one's place in the list, so the
// order of getNameList stays.
void FlxAnimationController::store(core::Ref<FlxAnimation> anim) {
    for (auto& existing : animations_) {
        if (existing->name == anim->name) {
            // If the replaced animation was current, the new one becomes current but stays stopped
            // until it is played. This must come before the old entry is overwritten, as the
            // comparison needs it.
            if (curAnim == existing) curAnim = anim;
            existing->destroy();
            existing = std::move(anim);
            return;
        }
    }
    animations_.push_back(std::move(anim));
}

void FlxAnimationController::add(const std::string& name, const std::vector<int>& frames, double frameRate,
                                 bool looped, bool flipX, bool flipY) {
    // Without a sprite or frames the count is 0, so every index is dropped and only the warning
    // remains. With 6 frames, {0, 5, 6, -1} becomes {0, 5}.
    int count = numFrames();
    std::vector<int> valid;
    valid.reserve(frames.size());
    for (int f : frames)
        if (f >= 0 && f < count) valid.push_back(f);
    if (valid.empty()) {
        warn("Could not create the animation \"" + name + "\": no valid frames");
        return;
    }
    store(core::make<FlxAnimation>(this, name, std::move(valid), frameRate, looped, flipX, flipY));
}

std::vector<int> FlxAnimationController::indicesWithPrefix(const std::string& prefix) const {
    std::vector<int> out;
    auto frames = sprite_ ? sprite_->get_frames() : nullptr;
    if (!frames) return out;
    // The test is a plain prefix match, so "run" also gathers names such as "runFast0001" into the
    // same animation.
    for (int i = 0; i < frames->numFrames(); ++i)
        if (std::string_view(frames->frames[std::size_t(i)]->name).substr(0, prefix.size()) == prefix)
            out.push_back(i);
    // Sorting by value puts "walk2" before "walk10", which sorting by text would not. Names
    // without digits count as -1 and come first, and equal numbers keep the order of the sprite's
    // frames.
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
        return trailingNumber(frames->frames[std::size_t(a)]->name) <
               trailingNumber(frames->frames[std::size_t(b)]->name);
    });
    return out;
}

void FlxAnimationController::addByPrefix(const std::string& name, const std::string& prefix, double frameRate,
                                         bool looped, bool flipX, bool flipY) {
    std::vector<int> indices = indicesWithPrefix(prefix);
    if (indices.empty()) {
        warn("Could not find frames with the prefix \"" + prefix + "\" for the animation \"" + name + "\"");
        return;
    }
    store(core::make<FlxAnimation>(this, name, std::move(indices), frameRate, looped, flipX, flipY));
}

void FlxAnimationController::addByIndices(const std::string& name, const std::string& prefix,
                                          const std::vector<int>& indices, const std::string& postfix,
                                          double frameRate, bool looped, bool flipX, bool flipY) {
    auto frames = sprite_ ? sprite_->get_frames() : nullptr;
    std::vector<int> out;
    if (frames) {
        // The order and repeats of `indices` are kept, so {0, 0, 1} holds the first frame twice as
        // long. Numbers without a frame are skipped without a warning as long as another one is
        // found.
        for (int n : indices) {
            // The exact name, such as "run3", is tried first; only when it is missing are the
            // frames scanned for a padded form like "run0003", and the first match wins.
            int found = frames->getIndexByName(prefix + std::to_string(n) + postfix);
            for (int i = 0; found < 0 && i < frames->numFrames(); ++i)
                if (numberedAs(frames->frames[std::size_t(i)]->name, prefix, postfix, n)) found = i;
            if (found >= 0) out.push_back(found);
        }
    }
    if (out.empty()) {
        warn("Could not find frames with the prefix \"" + prefix + "\" for the animation \"" + name + "\"");
        return;
    }
    store(core::make<FlxAnimation>(this, name, std::move(out), frameRate, looped, flipX, flipY));
}

// Keeps the given order and leaves out names the sprite's frames lack; the warning comes only when
// none is found.
void FlxAnimationController::addByNames(const std::string& name, const std::vector<std::string>& frameNames,
                                        double frameRate, bool looped, bool flipX, bool flipY) {
    auto frames = sprite_ ? sprite_->get_frames() : nullptr;
    std::vector<int> out;
    if (frames)
        for (const auto& n : frameNames)
            if (int i = frames->getIndexByName(n); i >= 0) out.push_back(i);
    if (out.empty()) {
        warn("Could not find the frames of the animation \"" + name + "\"");
        return;
    }
    store(core::make<FlxAnimation>(this, name, std::move(out), frameRate, looped, flipX, flipY));
}

// The frames go into the animation's own list, so one that is playing reaches them without a
// restart. Indices outside the sprite's frames are dropped silently.
void FlxAnimationController::append(const std::string& name, const std::vector<int>& frames) {
    auto anim = getByName(name);
    if (!anim) {
        warn("No animation called \"" + name + "\"");
        return;
    }
    int count = numFrames();
    for (int f : frames)
        if (f >= 0 && f < count) anim->frames.push_back(f);
}

void FlxAnimationController::play(const std::string& name, bool force, bool reversed, int frame) {
    auto anim = getByName(name);
    if (!anim) {
        warn("No animation called \"" + name + "\"");
        return;
    }
    // The animation being left is stopped, not finished, so finishCallback does not run for it.
    if (curAnim && curAnim != anim) curAnim->stop();
    // Has to be set before anim->play, since setCurIndex passes frames on only for the current
    // animation; otherwise the first frame would not reach the sprite.
    curAnim = anim;
    // A callback fired in here may start another animation, so curAnim is compared again before
    // the frame is shown.
    anim->play(force, reversed, frame);
    // A continued animation shows its frame again (the sprite may have changed it).
    if (curAnim == anim && anim->numFrames() > 0) onFrameShown(anim->curIndex());
}

void FlxAnimationController::pause() {
    if (curAnim) curAnim->pause();
}
void FlxAnimationController::resume() {
    if (curAnim) curAnim->resume();
}
void FlxAnimationController::stop() {
    if (curAnim) curAnim->stop();
}
void FlxAnimationController::finish() {
    if (curAnim) curAnim->finish();
}
void FlxAnimationController::reset() {
    if (curAnim) curAnim->reset();
}

// Gives a null reference for an unknown name, which exists() relies on.
core::Ref<FlxAnimation> FlxAnimationController::getByName(std::string_view name) const {
    for (const auto& a : animations_)
        if (a->name == name) return a;
    return {};
}

void FlxAnimationController::remove(std::string_view name) {
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](const auto& a) { return a->name == name; });
    if (it == animations_.end()) return;
    // This reference keeps the animation alive after it leaves the list and curAnim, so that
    // destroy can still be called on it. The sprite keeps the frame it shows.
    core::Ref<FlxAnimation> anim = *it;
    animations_.erase(it);
    if (curAnim == anim) curAnim.reset();
    anim->destroy();
}

void FlxAnimationController::rename(const std::string& oldName, const std::string& newName) {
    auto anim = getByName(oldName);
    // A taken name is refused, since getByName returns the first match and would hide the second
    // animation.
    if (!anim || exists(newName)) return;
    anim->name = newName;
}

// Replaces the animations here with clones attached to this controller, along with the time
// settings. The callbacks and the sprite stay as they are.
void FlxAnimationController::copyFrom(const FlxAnimationController& other) {
    // Copying from itself would destroy the animations before they could be read.
    if (&other == this) return;
    destroyAnimations();
    for (const auto& a : other.animations_) {
        auto copy = core::cast<FlxAnimation>(a->clone(this));
        if (!copy) continue;
        animations_.push_back(copy);
        // The clone of the other's current animation becomes current here, with its position,
        // timer and flags, so it carries on from the same point.
        if (other.curAnim == a) curAnim = copy;
    }
    timeScale = other.timeScale;
    followGlobalSpeed = other.followGlobalSpeed;
    if (curAnim)
        onFrameShown(curAnim->curIndex());
    else
        set_frameIndex(other.frameIndex_);
}

std::vector<std::string> FlxAnimationController::getNameList() const {
    std::vector<std::string> out;
    out.reserve(animations_.size());
    for (const auto& a : animations_) out.push_back(a->name);
    return out;
}

void FlxAnimationController::destroyAnimations() {
    curAnim.reset();
    // The list is moved out first, so the controller is already empty while the animations are
    // destroyed one by one.
    auto all = std::move(animations_);
    animations_.clear();
    for (auto& a : all) a->destroy();
}

std::string FlxAnimationController::get_name() const { return curAnim ? curAnim->name : std::string(); }

void FlxAnimationController::set_name(const std::string& name) { play(name); }

void FlxAnimationController::set_frameIndex(int index) {
    int count = numFrames();
    if (count <= 0) return;
    // Wraps in both directions: with 8 frames, 9 becomes 1 and -1 becomes 7. Adding count is
    // needed because % keeps the sign of a negative index.
    index = ((index % count) + count) % count;
    // The current animation is not stopped, so its next step replaces this frame; set_frameName
    // does drop it.
    onFrameShown(index);
}

std::string FlxAnimationController::get_frameName() const {
    auto frames = sprite_ ? sprite_->get_frames() : nullptr;
    if (!frames) return {};
    auto f = frames->getByIndex(frameIndex_);
    return f ? f->name : std::string();
}

void FlxAnimationController::set_frameName(const std::string& name) {
    auto frames = sprite_ ? sprite_->get_frames() : nullptr;
    if (!frames) return;
    int i = frames->getIndexByName(name);
    if (i < 0) {
        warn("No frame called \"" + name + "\"");
        return;
    }
    // A frame chosen by name should stay, so the current animation is stopped and released before
    // update can step over it. The frame callback then gets an empty name and frame number 0.
    if (curAnim) {
        curAnim->stop();
        curAnim.reset();
    }
    set_frameIndex(i);
}

bool FlxAnimationController::get_paused() const { return curAnim ? curAnim->paused : false; }
void FlxAnimationController::set_paused(bool paused) {
    if (!curAnim) return;
    if (paused)
        curAnim->pause();
    else
        curAnim->resume();
}
// No current animation counts as finished, while get_paused reports false for it.
bool FlxAnimationController::get_finished() const { return curAnim ? curAnim->finished : true; }
void FlxAnimationController::set_finished(bool finished) {
    // Passing false does nothing; a finished animation runs again only through play.
    if (finished && curAnim) curAnim->finish();
}

int FlxAnimationController::numFrames() const {
    auto frames = sprite_ ? sprite_->get_frames() : nullptr;
    return frames ? frames->numFrames() : 0;
}

// The index is recorded even when there is no sprite or frame for it. The callback runs last, so
// it finds the sprite already on the new frame.
void FlxAnimationController::onFrameShown(int index) {
    frameIndex_ = index;
    if (sprite_) {
        auto frames = sprite_->get_frames();
        if (frames)
            if (auto f = frames->getByIndex(index)) sprite_->set_frame(f);
    }
    if (callback) callback(curAnim ? curAnim->name : std::string(), curAnim ? curAnim->get_curFrame() : 0, index);
}

// Reached when a non-looping animation runs out, through finish(), and straight from play when the
// rate is 0.
void FlxAnimationController::onFinished(const std::string& name) {
    if (finishCallback) finishCallback(name);
}

// Clearing the callbacks releases whatever they captured, and the sprite pointer is dropped
// because the controller does not own the sprite. Later calls find no frames and change nothing on
// it.
void FlxAnimationController::destroy() {
    destroyAnimations();
    finishCallback = nullptr;
    callback = nullptr;
    sprite_ = nullptr;
    core::Object::destroy();
}

} // namespace flixel::animation

using flixel::animation::FlxAnimationController;

// Two pairs of names share one target: "callback" and "frameCallback" are the same field, and
// "frames" gives the same count as "numFrames", not a list.
REFLECT(FlxAnimationController, "flixel.animation.FlxAnimationController")
    .field("curAnim", &FlxAnimationController::curAnim)
    .field("timeScale", &FlxAnimationController::timeScale)
    .field("followGlobalSpeed", &FlxAnimationController::followGlobalSpeed)
    .field("finishCallback", &FlxAnimationController::finishCallback)
    .field("callback", &FlxAnimationController::callback)
    .field("frameCallback", &FlxAnimationController::callback)
    .property("name", &FlxAnimationController::get_name, &FlxAnimationController::set_name)
    .property("frameIndex", &FlxAnimationController::get_frameIndex, &FlxAnimationController::set_frameIndex)
    .property("frameName", &FlxAnimationController::get_frameName, &FlxAnimationController::set_frameName)
    .property("paused", &FlxAnimationController::get_paused, &FlxAnimationController::set_paused)
    .property("finished", &FlxAnimationController::get_finished, &FlxAnimationController::set_finished)
    .property("frames", &FlxAnimationController::numFrames)
    .property("numFrames", &FlxAnimationController::numFrames)
    .method("update", &FlxAnimationController::update)
    .method("add",
            [](FlxAnimationController& self, std::string name, std::vector<int> frames, core::Value fps, core::Value loop,
               bool flipX, bool flipY) {
                // A null rate or loop flag takes the C++ default, 30 and true. An explicit 0 is
                // kept and gives an animation that holds its frame.
                self.add(name, frames, fps.isNull() ? 30 : fps.toFloat(), loop.isNull() ? true : loop.truthy(), flipX,
                         flipY);
            })
    .method("addByPrefix",
            [](FlxAnimationController& self, std::string name, std::string prefix, core::Value fps, core::Value loop,
               bool flipX, bool flipY) {
                self.addByPrefix(name, prefix, fps.isNull() ? 30 : fps.toFloat(), loop.isNull() ? true : loop.truthy(),
                                 flipX, flipY);
            })
    .method("addByIndices",
            [](FlxAnimationController& self, std::string name, std::string prefix, std::vector<int> indices,
               std::string postfix, core::Value fps, core::Value loop, bool flipX, bool flipY) {
                self.addByIndices(name, prefix, indices, postfix, fps.isNull() ? 30 : fps.toFloat(),
                                  loop.isNull() ? true : loop.truthy(), flipX, flipY);
            })
    .method("addByNames",
            [](FlxAnimationController& self, std::string name, std::vector<std::string> names, core::Value fps,
               core::Value loop, bool flipX, bool flipY) {
                self.addByNames(name, names, fps.isNull() ? 30 : fps.toFloat(), loop.isNull() ? true : loop.truthy(),
                                flipX, flipY);
            })
    .method("append", &FlxAnimationController::append)
    .method("play", [](FlxAnimationController& self, std::string name, bool force, bool reversed,
                       int frame) { self.play(name, force, reversed, frame); })
    .method("pause", &FlxAnimationController::pause)
    .method("resume", &FlxAnimationController::resume)
    .method("stop", &FlxAnimationController::stop)
    .method("finish", &FlxAnimationController::finish)
    .method("reset", &FlxAnimationController::reset)
    .method("getByName", [](FlxAnimationController& self, std::string name) { return self.getByName(name); })
    .method("exists", [](FlxAnimationController& self, std::string name) { return self.exists(name); })
    .method("remove", [](FlxAnimationController& self, std::string name) { self.remove(name); })
    .method("rename", &FlxAnimationController::rename)
    .method("copyFrom", [](FlxAnimationController& self, core::Ref<FlxAnimationController> other) {
        // A null controller is ignored, leaving the present animations in place.
        if (other) self.copyFrom(*other);
    })
    .method("getNameList", &FlxAnimationController::getNameList)
    .method("destroyAnimations", &FlxAnimationController::destroyAnimations);
