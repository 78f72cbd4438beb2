#pragma once

#include "backend/MusicBeatState.hpp"
#include "objects/NoteSplash.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace flixel {
class FlxSprite;
}
namespace flixel::group {
template <class T> class FlxTypedGroup;
}
namespace flixel::text {
class FlxText;
}
namespace flixel::addons::ui {
class FlxUIInputText;
class FlxUINumericStepper;
} // namespace flixel::addons::ui
namespace flixel::util {
class FlxTimer;
}
namespace objects {
class StrumNote;
}

namespace states::editors {

// The note splash editor: a splash skin played over the four strum receptors, each lane's
// offset moved with the arrow keys, a frame frozen with Q/E, and the skin's configuration text
// written beside its image by a double ENTER.
class NoteSplashDebugState : public backend::MusicBeatState {
  public:
    // An offset pair [x, y]: the list object itself, shared with scripts.
    using Pair = core::SharedList<double>;
    static inline const std::string defaultTexture = "noteSplashes";

    NoteSplashDebugState();

    objects::SplashConfigRecord config;
    int forceFrame = -1;
    int curSelected = 0;
    int maxNotes = 4;
    core::Ref<flixel::FlxSprite> selection;
    core::Ref<flixel::group::FlxTypedGroup<objects::StrumNote>> notes;
    core::Ref<flixel::group::FlxTypedGroup<flixel::FlxSprite>> splashes;
    core::Ref<flixel::addons::ui::FlxUIInputText> imageInputText;
    core::Ref<flixel::addons::ui::FlxUIInputText> nameInputText;
    core::Ref<flixel::addons::ui::FlxUINumericStepper> stepperMinFps;
    core::Ref<flixel::addons::ui::FlxUINumericStepper> stepperMaxFps;
    core::Ref<flixel::text::FlxText> offsetsText;
    core::Ref<flixel::text::FlxText> curFrameText;
    core::Ref<flixel::text::FlxText> curAnimText;
    core::Ref<flixel::text::FlxText> savedText;
    // The selected lane's pair: the list config.offsets holds, so edits through it are the config's.
    std::optional<Pair> selecArr;
    core::Ref<flixel::FlxSprite> missingTextBG;
    core::Ref<flixel::text::FlxText> missingText;
    int curAnim = 1;
    double visibleTime = 0;
    double pressEnterToSave = 0;
    std::string textureName = defaultTexture;
    std::string texturePath;
    std::optional<Pair> copiedArray;
    int maxAnims = 0;
    int maxFrame = 0;

    void create() override;
    void update(float elapsed) override;
    void destroy() override;
    void getEvent(const std::string& id, core::Object* sender, const core::Value& data,
                  const core::Value& params) override;

    // False when the texture's name is refused or its atlas has no frames: nothing else changes,
    // but no animation is offered until a texture loads.
    bool loadFrames();
    void reloadAnims();
    static bool addAnimAndCheck(flixel::FlxSprite& sprite, const std::string& name, const std::string& prefix,
                                double frameRate = 24, bool loop = false);
    void changeAnim(int change = 0);
    void changeSelection(int change = 0);
    // The pair of a lane (the selected one when negative) in the current animation, made first
    // when the list is too short; the list config.offsets holds, not a copy.
    Pair selectedArray(int lane = -1);
    void updateOffsetText();
    // False when the text could not be written.
    bool saveFile();

    // Where saveFile writes: the text beside the skin's PNG.
    std::string configPath() const;
    // A texture name that would lead out of the splash folders.
    static bool isRefusedTextureName(const std::string& name);

  private:
    // The two fields whose focus suspends the editor's keys.
    std::vector<core::Ref<flixel::addons::ui::FlxUIInputText>> typingFields_;
    void confirmTexture(const std::string& typed);
    void applyOffset(int lane, const Pair& pair);
    core::Ref<flixel::util::FlxTimer> missingTextTimer_;
    // Why the last loadFrames failed.
    std::string loadError_;
};

} // namespace states::editors
