/*
 * Defines named animations over atlas symbols and steps through their frame lists. An atlas must
 * be set first, because adding does nothing without one. play() then picks an animation, update()
 * moves curFrame_ through its list as time passes, and shown() turns that position into a symbol,
 * a frame and an offset to draw. The current animation is held as an index into animations_, so
 * code that reorders or removes entries must keep cur_ in step.
 */
#include "flxanimate/animate/FlxAnim.hpp"

#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/math/FlxRandom.hpp"

#include <algorithm>

namespace flxanimate::animate {

void FlxAnim::setAtlas(std::shared_ptr<const data::AnimateAtlas> atlas) {
    clear();
    atlas_ = std::move(atlas);
}

// Leaves atlas_ set, so new animations can be added straight away.
void FlxAnim::clear() {
    animations_.clear();
    cur_ = -1;
    curFrame_ = 0;
    timer_ = 0;
    finished = false;
    isPlaying = false;
    lastPlayedAnim.clear();
}

// The pointer leads into animations_ and goes stale once an entry is added or removed.
FlxAnim::Animation* FlxAnim::find(const std::string& name) {
    for (auto& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

bool FlxAnim::exists(const std::string& name) const {
    return std::any_of(animations_.begin(), animations_.end(),
                       [&](const Animation& a) { return a.name == name; });
}

void FlxAnim::store(Animation a) {
    // The document's own rate when none is given.
    if (a.frameRate <= 0) a.frameRate = atlas_->frameRate;
    a.info = core::make<FlxSymbol>(atlas_->symbols[a.symbol].name, atlas_->symbols[a.symbol].timeline.length);
    // Replacing in place keeps the entry's index, so cur_ still leads to it if it is the current
    // one.
    if (Animation* old = find(a.name)) {
        *old = std::move(a);
        return;
    }
    animations_.push_back(std::move(a));
}

void FlxAnim::addBySymbol(const std::string& name, const std::string& symbol, double frameRate, bool looped,
                          double x, double y) {
    int s = atlas_ ? atlas_->findSymbol(symbol) : -1;
    if (s < 0) return;
    Animation a{name, s, {}, frameRate, looped, x, y, {}};
    for (int i = 0; i < atlas_->symbols[s].timeline.length; ++i)
        a.frames.push_back(i);
    store(std::move(a));
}

void FlxAnim::addBySymbolIndices(const std::string& name, const std::string& symbol,
                                 const std::vector<int>& indices, double frameRate, bool looped, double x,
                                 double y) {
    int s = atlas_ ? atlas_->findSymbol(symbol) : -1;
    if (s < 0) return;
    Animation a{name, s, {}, frameRate, looped, x, y, {}};
    const int length = atlas_->symbols[s].timeline.length;
    // Indices outside the symbol are dropped; the rest keep their order and repeats. With a length
    // of 5, the list 0, 7, 2, 2 becomes 0, 2, 2.
    for (int i : indices)
        if (i >= 0 && i < length) a.frames.push_back(i);
    store(std::move(a));
}

void FlxAnim::remove(const std::string& name) {
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        if (animations_[i].name != name) continue;
        // Erasing moves later entries down by one, so cur_ has to follow its animation; removing
        // the current one leaves none chosen.
        if (cur_ == int(i))
            cur_ = -1, isPlaying = false;
        else if (cur_ > int(i))
            --cur_;
        animations_.erase(animations_.begin() + i);
        return;
    }
}

void FlxAnim::play(const std::string& name, bool force, bool reversedPlay, int frame) {
    const std::string& wanted = name.empty() ? lastPlayedAnim : name;
    Animation* a = find(wanted);
    if (!a) return;
    const int index = int(a - animations_.data());
    // Asking again for what already runs in the same direction only undoes a pause, so a call on
    // every frame does not hold the animation at its start.
    if (!force && index == cur_ && !finished && reversed == reversedPlay) {
        isPlaying = true;
        return;
    }
    cur_ = index;
    lastPlayedAnim = a->name;
    reversed = reversedPlay;
    timer_ = 0;
    const int n = int(a->frames.size());
    if (frame < 0) {
        // From the game's generator, so a seeded run picks the same frames.
        static flixel::math::FlxRandom fallback;
        flixel::math::FlxRandom& random = flixel::FlxG::random ? *flixel::FlxG::random : fallback;
        frame = n > 0 ? random.int_(0, n - 1) : 0;
    }
    frame = std::clamp(frame, 0, std::max(0, n - 1));
    // The start frame counts from the end when reversed: with ten frames, 2 becomes 7.
    curFrame_ = reversed ? std::max(0, n - 1 - frame) : frame;
    // An animation without frames is finished at once, so update() never steps through an empty
    // list.
    finished = n == 0;
    isPlaying = !finished;
}

void FlxAnim::pause() {
    isPlaying = false;
}

void FlxAnim::resume() {
    if (cur_ >= 0 && !finished) isPlaying = true;
}

void FlxAnim::finish() {
    const Animation* a = current();
    if (!a) return;
    // Jumps to where the current direction ends, which is the first frame when reversed.
    curFrame_ = reversed ? 0 : std::max(0, int(a->frames.size()) - 1);
    finished = true;
    isPlaying = false;
}

void FlxAnim::update(double elapsed) {
    const Animation* a = current();
    if (!a || !isPlaying || finished) return;
    double speed = timeScale * (followGlobalSpeed ? flixel::FlxG::animationTimeScale : 1.0);
    timer_ += elapsed * speed;
    const double duration = 1.0 / a->frameRate;
    const int last = int(a->frames.size()) - 1;
    // A long update may take several steps: at 10 frames per second, 0.25 seconds makes two and
    // leaves 0.05 in timer_.
    while (timer_ >= duration && !finished) {
        timer_ -= duration;
        // Tested before moving, so the last frame is held for its full duration before the
        // animation wraps or finishes.
        const bool atEnd = reversed ? curFrame_ <= 0 : curFrame_ >= last;
        if (!atEnd) {
            curFrame_ += reversed ? -1 : 1;
        } else if (a->looped) {
            curFrame_ = reversed ? last : 0;
        } else {
            finished = true;
            isPlaying = false;
        }
    }
}

core::Ref<FlxSymbol> FlxAnim::get_curSymbol() const {
    const Animation* a = current();
    return a ? a->info : nullptr;
}

int FlxAnim::get_length() const {
    const Animation* a = current();
    return a ? int(a->frames.size()) : 0;
}

void FlxAnim::set_curFrame(int frame) {
    const Animation* a = current();
    if (!a) return;
    curFrame_ = std::clamp(frame, 0, std::max(0, int(a->frames.size()) - 1));
    // Gives the chosen frame its full duration instead of what was left of the previous one.
    timer_ = 0;
}

double FlxAnim::get_framerate() const {
    const Animation* a = current();
    // With no current animation this is the atlas's own rate, or 0 when there is no atlas.
    return a ? a->frameRate : (atlas_ ? atlas_->frameRate : 0);
}

FlxAnim::Shown FlxAnim::shown() const {
    const Animation* a = current();
    if (!a || a->frames.empty()) return {};
    // Clamped again, because store() may have put a shorter list under the current index since the
    // last step.
    return {a->symbol, a->frames[std::clamp(curFrame_, 0, int(a->frames.size()) - 1)], a->x, a->y};
}

REFLECT(flxanimate::animate::FlxSymbol, "flxanimate.data.FlxSymbol")
    .field("name", &FlxSymbol::name, core::ReadOnly)
    .field("length", &FlxSymbol::length, core::ReadOnly);

REFLECT(flxanimate::animate::FlxAnim, "flxanimate.animate.FlxAnim")
    .method("addBySymbol", &FlxAnim::addBySymbol)
    .method("addBySymbolIndices", &FlxAnim::addBySymbolIndices)
    .method("exists", &FlxAnim::exists)
    .method("remove", &FlxAnim::remove)
    .method("play", &FlxAnim::play)
    .method("pause", &FlxAnim::pause)
    .method("resume", &FlxAnim::resume)
    .method("finish", &FlxAnim::finish)
    .method("update", &FlxAnim::update)
    .property("curSymbol", &FlxAnim::get_curSymbol)
    .field("finished", &FlxAnim::finished)
    .field("isPlaying", &FlxAnim::isPlaying)
    .field("reversed", &FlxAnim::reversed, core::ReadOnly)
    .field("lastPlayedAnim", &FlxAnim::lastPlayedAnim, core::ReadOnly)
    .field("timeScale", &FlxAnim::timeScale)
    .field("followGlobalSpeed", &FlxAnim::followGlobalSpeed)
    .property("length", &FlxAnim::get_length)
    .property("curFrame", &FlxAnim::get_curFrame, &FlxAnim::set_curFrame)
    .property("framerate", &FlxAnim::get_framerate);

} // namespace flxanimate::animate
