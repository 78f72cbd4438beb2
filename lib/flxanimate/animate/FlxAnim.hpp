#pragma once

#include "core/Object.hpp"
#include "flxanimate/animate/FlxSymbol.hpp"
#include "flxanimate/data/AnimateAtlas.hpp"

#include <memory>
#include <string>
#include <vector>

namespace flxanimate::animate {

// The animations of one texture-atlas player: each plays chosen frames of one symbol at its
// own rate, once or looping. Frame numbers count within the animation (0 .. length - 1).
class FlxAnim : public core::Object {
  public:
    // Registers `name` from every frame of `symbol` (a symbol name of the atlas). The picture is
    // moved by (x, y). Nothing is registered when the atlas has no such symbol.
    void addBySymbol(const std::string& name, const std::string& symbol, double frameRate = 0,
                     bool looped = true, double x = 0, double y = 0);
    // The same with only these frames of the symbol, in this order; frames past its end are left out.
    void addBySymbolIndices(const std::string& name, const std::string& symbol,
                            const std::vector<int>& indices, double frameRate = 0, bool looped = true,
                            double x = 0, double y = 0);
    bool exists(const std::string& name) const;
    void remove(const std::string& name);

    // A non-forced play of the running animation continues it; a negative frame is a random
    // one. A name never registered changes nothing.
    void play(const std::string& name = "", bool force = false, bool reversed = false, int frame = 0);
    void pause();
    void resume();
    // Jumps to the last frame (the first when reversed) and ends.
    void finish();
    void update(double elapsed);

    // The current animation's symbol; null before anything has played.
    core::Ref<FlxSymbol> get_curSymbol() const;
    bool finished = false;
    bool isPlaying = false;
    bool reversed = false;
    std::string lastPlayedAnim;
    double timeScale = 1;
    // Whether the global animation speed applies too.
    bool followGlobalSpeed = true;
    int get_length() const;
    int get_curFrame() const { return curFrame_; }
    // Clamped to the animation's frames.
    void set_curFrame(int frame);
    double get_framerate() const;

    // What draws now: the symbol and the frame of its timeline, with the animation's shift.
    struct Shown {
        int symbol = -1;
        int frame = 0;
        double x = 0, y = 0;
    };
    Shown shown() const;

    // Replaces the atlas (the player loaded another); the animations go with the old one.
    void setAtlas(std::shared_ptr<const data::AnimateAtlas> atlas);
    const data::AnimateAtlas* atlas() const { return atlas_.get(); }
    void clear();

  private:
    struct Animation {
        std::string name;
        int symbol = -1;
        std::vector<int> frames;
        double frameRate = 0;
        bool looped = true;
        double x = 0, y = 0;
        core::Ref<FlxSymbol> info;
    };
    Animation* find(const std::string& name);
    const Animation* current() const { return cur_ < 0 ? nullptr : &animations_[cur_]; }
    void store(Animation a);

    std::shared_ptr<const data::AnimateAtlas> atlas_;
    std::vector<Animation> animations_;
    int cur_ = -1;
    int curFrame_ = 0;
    double timer_ = 0;
};

} // namespace flxanimate::animate
