#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.hpp"
#include "flixel/animation/FlxAnimation.hpp"

namespace flixel {
class FlxSprite;
}

namespace flixel::animation {

// The animations of one sprite by name. The game subclasses it and overrides
// update, so update is virtual and the members it needs are reachable.
class FlxAnimationController : public core::Object {
  public:
    using FinishCallback = std::function<void(const std::string& name)>;
    // (animation name, frame number in the animation, index into the sprite's frames)
    using FrameCallback = std::function<void(const std::string& name, int frameNumber, int frameIndex)>;

    explicit FlxAnimationController(FlxSprite* sprite);
    ~FlxAnimationController() override;

    // The playing animation, or null.
    core::Ref<FlxAnimation> curAnim;
    // Called when a non-looping animation reaches its end.
    FinishCallback finishCallback;
    // Called whenever the shown frame changes.
    FrameCallback callback;
    double timeScale = 1;
    // Whether the global animation speed (FlxG.animationTimeScale) applies too.
    bool followGlobalSpeed = true;

    // Advances the current animation by elapsed x timeScale (x the global speed).
    virtual void update(double elapsed);

    void add(const std::string& name, const std::vector<int>& frames, double frameRate = 30, bool looped = true,
             bool flipX = false, bool flipY = false);
    // Frames whose names start with `prefix`, ordered by their trailing number.
    // Nothing matches: no animation, one log line.
    void addByPrefix(const std::string& name, const std::string& prefix, double frameRate = 30, bool looped = true,
                     bool flipX = false, bool flipY = false);
    // Frame N is the one named prefix + N + postfix (zero-padded numbers too).
    void addByIndices(const std::string& name, const std::string& prefix, const std::vector<int>& indices,
                      const std::string& postfix = "", double frameRate = 30, bool looped = true, bool flipX = false,
                      bool flipY = false);
    void addByNames(const std::string& name, const std::vector<std::string>& frameNames, double frameRate = 30,
                    bool looped = true, bool flipX = false, bool flipY = false);
    // Appends frames to an existing animation.
    void append(const std::string& name, const std::vector<int>& frames);

    // A non-forced play of the running animation continues it, a finished one
    // restarts. An unknown name does nothing but log a warning.
    void play(const std::string& name, bool force = false, bool reversed = false, int frame = 0);
    void pause();
    void resume();
    void stop();
    void finish();
    void reset();

    core::Ref<FlxAnimation> getByName(std::string_view name) const;
    bool exists(std::string_view name) const { return getByName(name) != nullptr; }
    void remove(std::string_view name);
    void rename(const std::string& oldName, const std::string& newName);
    // Copies every animation of `other` (for a sprite on the same frames).
    void copyFrom(const FlxAnimationController& other);
    std::vector<std::string> getNameList() const;
    const std::vector<core::Ref<FlxAnimation>>& animations() const { return animations_; }
    // Drops every animation (the sprite's frames changed).
    void destroyAnimations();

    // Name of the current animation ("" when none); setting it plays that one.
    std::string get_name() const;
    void set_name(const std::string& name);
    // Index into the sprite's frames shown now; setting it shows that frame.
    int get_frameIndex() const { return frameIndex_; }
    void set_frameIndex(int index);
    std::string get_frameName() const;
    void set_frameName(const std::string& name);
    bool get_paused() const;
    void set_paused(bool paused);
    bool get_finished() const;
    void set_finished(bool finished);
    int numFrames() const;

    // Used by animations: show a frame and fire the callbacks.
    void onFrameShown(int frameIndex);
    void onFinished(const std::string& name);

    FlxSprite* sprite() const { return sprite_; }
    // Reattaches to a sprite (a controller moved onto another sprite).
    void setSprite(FlxSprite* sprite) { sprite_ = sprite; }

    void destroy() override;

  protected:
    FlxSprite* sprite_;
    int frameIndex_ = 0;

  private:
    void store(core::Ref<FlxAnimation> anim);
    std::vector<int> indicesWithPrefix(const std::string& prefix) const;
    std::vector<core::Ref<FlxAnimation>> animations_;
};

} // namespace flixel::animation
