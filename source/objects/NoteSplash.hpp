#pragma once

#include "core/SharedList.hpp"
#include "core/Value.hpp"
#include "flixel/FlxSprite.hpp"
#include "objects/PixelSplashShader.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace objects {

class Note;

// A splash skin's settings file: the animation's base name, the frame-rate range and one
// drawing offset per animation.
struct SplashConfigRecord {
    std::string anim;
    int minFps = 22;
    int maxFps = 26;
    // Pairs [x, y], shared with scripts and the note splash editor, so an edit through a pair is
    // what the game reads.
    core::SharedList<core::SharedList<double>> offsets;

    core::Value toValue() const;
    // Parses the file's trimmed lines (at least one).
    static SplashConfigRecord parse(const std::vector<std::string>& lines);
};

// The burst over a receptor when a hit earns one: a random variant of the lane's animation at a
// random rate, coloured from the note's palette; it kills itself (for reuse) when it ends.
class NoteSplash : public flixel::FlxSprite {
  public:
    explicit NoteSplash(double x = 0, double y = 0);

    static const std::string defaultNoteSplash;
    static std::map<std::string, SplashConfigRecord, std::less<>> configs;
    // One timer for all splashes: each update adds to it, each set-up resets it.
    static double aliveTime;
    static double buggedKillTime;

    core::Ref<PixelSplashShaderRef> rgbShader;
    core::Value idleAnim;
    std::optional<std::string> _textureLoaded;
    std::optional<std::string> _configLoaded;
    int maxAnims = 2;

    void setupNoteSplash(double x, double y, int direction = 0, Note* note = nullptr);
    const SplashConfigRecord* loadAnims(std::string skin,
                                        const std::optional<std::string>& animName = std::nullopt);
    bool addAnimAndCheck(const std::string& name, const std::string& prefix, double frameRate = 24,
                         bool loop = false);
    // The frames of the animation a prefix names, in counter order. A prefix ending in a variant
    // number ("note splash purple 1") takes only that variant's frames: its number, then the
    // skin's own counter digits (however many), so variant 1 never takes variant 10's frames.
    static std::vector<int> variantFrames(const flixel::graphics::frames::FlxFramesCollection* frames,
                                          const std::string& prefix);
    // The skin's configuration, read once and cached; none when the skin has no file.
    static const SplashConfigRecord* precacheConfig(const std::string& skin);
    static std::string getSplashSkinPostfix();

    void update(float elapsed) override;
    void destroy() override;

    static void resetForTests();

  private:
    // Skins found to have no settings file, so splashes of such a skin do not ask the disk again:
    // for one folder generation of the mods, and dropped with the configurations.
    static std::set<std::string, std::less<>> withoutConfig_;
    static std::uint64_t withoutConfigGeneration_;
};

} // namespace objects
