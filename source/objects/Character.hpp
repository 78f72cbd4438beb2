#pragma once

#include "core/Value.hpp"
#include "flixel/FlxSprite.hpp"
#include "flxanimate/FlxAnimate.hpp"

#include <optional>
#include <string>
#include <vector>

namespace flixel::tweens {
class FlxTween;
}

namespace objects {

// One animation of a character file.
struct CharacterAnimRecord {
    std::string anim;
    std::string name;
    int fps = 0;
    bool loop = false;
    std::vector<int> indices;
    std::vector<double> offsets;

    static CharacterAnimRecord read(const core::Value& record);
    core::Value toValue() const;
};

// A character file, characters/<name>.json. Keys the reader does not find take the values a
// fresh character has (scale 1, position [0, 0], sing duration 4, icon "face"); only the image
// is required.
struct CharacterRecord {
    std::vector<CharacterAnimRecord> animations;
    std::string image;
    double scale = 1;
    double sing_duration = 4;
    std::string healthicon = "face";
    std::vector<double> position{0, 0};
    std::vector<double> camera_position{0, 0};
    bool flip_x = false;
    bool no_antialiasing = false;
    std::vector<int> healthbar_colors;
    std::optional<bool> _editor_isPlayer;

    // Throws core::Error when the record has no image.
    static CharacterRecord read(const core::Value& json);
    core::Value toValue() const;
};

// A singer or dancer built from its character file: it registers the file's animations with
// their drawing offsets, plays them on request and goes back to its dance after singing, after
// special animations and after misses. Its art is a sprite sheet or a texture-atlas folder.
class Character : public flixel::FlxSprite {
  public:
    static std::string DEFAULT_CHARACTER;

    explicit Character(double x = 0, double y = 0, const std::string& character = "bf",
                       bool isPlayer = false);

    std::string curCharacter;
    bool isPlayer = false;
    // Animation name -> [x, y]. Only names with an entry count as present.
    core::Value animOffsets = core::Value::map(core::Value::MapKeys::String);
    bool debugMode = false;
    core::Value extraData = core::Value::map(core::Value::MapKeys::String);
    core::Ref<flixel::tweens::FlxTween> colorTween;
    double holdTimer = 0;
    double heyTimer = 0;
    bool specialAnim = false;
    // Chart note entries that time the speaker's shots; shared with BrennikBG.animationNotes.
    core::Value animationNotes = core::Value::array();
    bool stunned = false;
    double singDuration = 4;
    std::string idleSuffix;
    bool danceIdle = false;
    bool skipDance = false;
    std::string healthIcon = "face";
    // The animation records as read (the editor writes them back).
    core::Value animationsArray = core::Value::array();
    core::Value positionArray = core::Value::array({0, 0});
    core::Value cameraPosition = core::Value::array({0, 0});
    core::Value healthColorArray = core::Value::array({255, 0, 0});
    bool hasMissAnimations = false;
    std::string imageFile;
    double jsonScale = 1;
    bool noAntialiasing = false;
    bool originalFlipX = false;
    std::optional<bool> editorIsPlayer;
    bool danced = false;
    int danceEveryNumBeats = 2;
    bool settingCharacterUp = true;
    bool isAnimateAtlas = false;
    core::Ref<flxanimate::FlxAnimate> atlas;

    void loadCharacterFile(const CharacterRecord& json);
    // The same from a parsed file (scripts, the editor).
    void loadCharacterJson(const core::Value& json);
    void playAnim(const std::string& animName, bool force = false, bool reversed = false, int frame = 0);
    void dance();
    void recalculateDanceIdle();
    void addOffset(const std::string& name, double x = 0, double y = 0);
    void quickAnimAdd(const std::string& name, const std::string& anim);

    void update(float elapsed) override;
    void draw() override;
    void destroy() override;
    void destroyAtlas();
    void copyAtlasValues();

    bool isAnimationNull() const;
    std::string getAnimationName() const;
    bool isAnimationFinished() const;
    void finishAnimation();
    bool get_animPaused() const;
    bool set_animPaused(bool value);

    void loadMappedAnims();
    static int sortAnims(const core::Value& a, const core::Value& b);

    bool hasOffset(const std::string& name) const;

  private:
    bool isGf() const;
    bool hasAnimation(const std::string& name) const;
    int currentFrameCount() const;
};

} // namespace objects
