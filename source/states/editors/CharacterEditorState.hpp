#pragma once

#include "backend/MusicBeatState.hpp"

#include "core/Value.hpp"
#include "flixel/group/FlxGroup.hpp"

#include <optional>
#include <string>
#include <vector>

namespace flixel {
class FlxCamera;
class FlxSprite;
} // namespace flixel
namespace flixel::group {
class FlxSpriteGroup;
}
namespace flixel::math {
class FlxPoint;
}
namespace flixel::text {
class FlxText;
}
namespace flixel::addons::ui {
class FlxUITabMenu;
class FlxUICheckBox;
class FlxUIInputText;
class FlxUINumericStepper;
class FlxUIDropDownMenu;
class FlxUISlider;
} // namespace flixel::addons::ui
namespace openfl::events {
class Event;
}
namespace flxanimate {
class FlxAnimate;
}
namespace openfl::net {
class FileReference;
}
namespace objects {
class Bar;
class Character;
class HealthIcon;
} // namespace objects

namespace states::editors {

// The character editor: one character file edited against a live preview of the character on
// the stage backdrop, beside two reference silhouettes, with its camera point, health colours,
// icon and animation offsets shown. Opened from the editors menu (back there on ESCAPE) or from
// the play state's debug key (back into a new play state).
class CharacterEditorState : public backend::MusicBeatState {
  public:
    using CheckBox = core::Ref<flixel::addons::ui::FlxUICheckBox>;
    using InputText = core::Ref<flixel::addons::ui::FlxUIInputText>;
    using Stepper = core::Ref<flixel::addons::ui::FlxUINumericStepper>;
    using DropDown = core::Ref<flixel::addons::ui::FlxUIDropDownMenu>;
    using Text = core::Ref<flixel::text::FlxText>;

    // A null name edits the default character.
    explicit CharacterEditorState(std::optional<std::string> character = std::nullopt,
                                  bool goToPlayState = true);
    ~CharacterEditorState() override;

    core::Ref<objects::Character> character;
    core::Ref<flixel::FlxSprite> ghost;
    core::Ref<flxanimate::FlxAnimate> animateGhost;
    std::optional<std::string> animateGhostImage;
    core::Ref<flixel::FlxSprite> cameraFollowPointer;
    core::Ref<flixel::group::FlxSpriteGroup> silhouettes;
    core::Ref<flixel::math::FlxPoint> dadPosition;
    core::Ref<flixel::math::FlxPoint> bfPosition;
    core::Ref<flixel::FlxSprite> helpBg;
    core::Ref<flixel::group::FlxSpriteGroup> helpTexts;
    Text cameraZoomText;
    Text frameAdvanceText;
    core::Ref<objects::Bar> healthBar;
    core::Ref<objects::HealthIcon> healthIcon;
    std::vector<double> copiedOffset{0, 0};
    std::string _char;
    bool _goToPlayState = true;
    // The character's animationsArray itself (records shared with the character file).
    core::Value anims;
    core::Ref<flixel::group::FlxTypedGroup<flixel::text::FlxText>> animsTxtGroup;
    int curAnim = 0;
    flixel::FlxCamera* camEditor = nullptr;
    core::Ref<flixel::FlxCamera> camHUD;
    core::Ref<flixel::addons::ui::FlxUITabMenu> UI_box;
    core::Ref<flixel::addons::ui::FlxUITabMenu> UI_characterbox;
    double ghostAlpha = 0.6;
    CheckBox check_player;
    DropDown charDropDown;
    DropDown animationDropDown;
    InputText animationInputText;
    InputText animationNameInputText;
    InputText animationIndicesInputText;
    Stepper animationNameFramerate;
    CheckBox animationLoopCheckBox;
    InputText imageInputText;
    InputText healthIconInputText;
    Stepper singDurationStepper;
    Stepper scaleStepper;
    Stepper positionXStepper;
    Stepper positionYStepper;
    Stepper positionCameraXStepper;
    Stepper positionCameraYStepper;
    CheckBox flipXCheckBox;
    CheckBox noAntialiasingCheckBox;
    Stepper healthColorStepperR;
    Stepper healthColorStepperG;
    Stepper healthColorStepperB;
    double holdingArrowsTime = 0;
    double holdingArrowsElapsed = 0;
    double holdingFrameTime = 0;
    double holdingFrameElapsed = 0;
    std::optional<std::vector<double>> undoOffsets;
    std::string assetFolder = "week1";
    std::vector<std::string> characterList;
    core::Ref<openfl::net::FileReference> _file;

    // ---- the screen (CharacterEditorState.cpp) ----
    void create() override;
    void getEvent(const std::string& id, core::Object* sender, const core::Value& data,
                  const core::Value& params) override;
    void loadBG();
    void makeUIMenu();
    void addHelpScreen();
    void updateCharacterPositions();
    static bool predictCharacterIsNotPlayer(const std::string& name);
    void updatePointerPos(bool snap = true);
    void updateHealthBar();
    void updatePresence();
    void updateTextColors();
    // The help screen's lines, one per row (blank rows hold two tabs).
    static std::string helpText();

    // ---- keys and mouse (CharacterEditorStateControls.cpp) ----
    void update(float elapsed) override;

    // ---- the character (CharacterEditorStateLoading.cpp) ----
    void reloadCharacterDropDown();
    void addCharacter(bool reload = false);
    void reloadCharacterImage();
    void reloadCharacterOptions();
    // "Load Template": the built-in record applied to the character being edited.
    void loadTemplate();
    static core::Value templateCharacter();

    // ---- the Animations tab and the list (CharacterEditorStateAnimations.cpp) ----
    void addAnimationsUI();
    void reloadAnimList();
    void reloadAnimationDropDown();
    void addAnimation(const std::string& anim, const std::string& name, double fps, bool loop,
                      const std::vector<int>& indices);
    static core::Value newAnim(const std::string& anim, const std::string& name);
    // The indices field's text as frame numbers (none without a comma).
    static std::vector<int> parseIndices(const std::string& text);
    void onAnimationChosen(const std::string& id);
    void addOrUpdateAnimation();
    void removeAnimation();

    // ---- the Ghost, Settings and Character tabs, saving, widget events (CharacterEditorStatePanels.cpp)
    // ----
    void addGhostUI();
    void addSettingsUI();
    void addCharacterUI();
    void makeGhost();
    void highlightGhost(bool on);
    void ghostAlphaChanged();
    void togglePlayer();
    void reloadCharacter();
    void onCharacterChosen(const std::string& id);
    void reloadImage();
    void getIconColor();
    void toggleFlipX();
    void toggleNoAntialiasing();
    void saveCharacter();
    // The character file as it is saved now.
    core::Value characterRecord() const;
    void onSaveComplete(openfl::events::Event& e);
    void onSaveCancel(openfl::events::Event& e);
    void onSaveError(openfl::events::Event& e);
    CheckBox check_highlight;
    core::Ref<flixel::addons::ui::FlxUISlider> ghostAlphaSlider;

    // Entry `i` of a list of numbers; 0 when it is missing.
    static double entry(const core::Value& list, int i);
    // Loads the texture-atlas folder under images/ into a player; throws when it cannot be read.
    static void loadAtlas(flxanimate::FlxAnimate& player, const std::string& image);

    // The editor's input texts that are there, for the typing guard.
    std::vector<InputText> blockPressWhileTypingOn() const;

  private:
    // The offset arrows, the drag and the Control commands; true when the offset changed.
    bool offsetKeys(float elapsed, double offsetStep);
    void frameKeys(float elapsed, double viewSpeed);
    // A list line's text for a record: its name and offsets.
    static std::string lineText(const core::Value& record);
};

} // namespace states::editors
