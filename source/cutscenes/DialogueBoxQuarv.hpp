#pragma once

#include "cutscenes/DialogueCharacter.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "objects/TypedAlphabet.hpp"

#include <functional>
#include <string>
#include <vector>

namespace cutscenes {

// One line of a dialogue: "portrait", "expression", "text", "boxState", "speed", "sound".
class DialogueLineRecord : public JsonRecordHandle {
  public:
    using JsonRecordHandle::JsonRecordHandle;
    std::optional<std::string> portrait() const { return text("portrait"); }
    std::optional<std::string> expression() const { return text("expression"); }
    std::optional<std::string> boxState() const { return text("boxState"); }
    std::optional<double> speed() const { return number("speed"); }
    std::optional<std::string> sound() const { return text("sound"); }
};

// A dialogue file: {"dialogue": [lines...]}.
class DialogueRecord : public JsonRecordHandle {
  public:
    using JsonRecordHandle::JsonRecordHandle;
    core::Value dialogue() const { return data.get("dialogue"); }
    int lineCount() const;
    // The line at an index; an empty handle for an entry that is not a record.
    DialogueLineRecord line(int index) const;
};

// Plays one dialogue: a speech bubble per line with its text typed letter by letter, the
// speaker's portrait sliding in while the others slide away, over a white backdrop. Accept
// completes the typing or moves on; after the last line the box closes and calls finishThing.
class DialogueBoxQuarv : public flixel::group::FlxSpriteGroup {
  public:
    static constexpr int DEFAULT_TEXT_X = 175;
    static constexpr int DEFAULT_TEXT_Y = 460;
    static constexpr int LONG_TEXT_ADD = 24;
    static constexpr double LEFT_CHAR_X = -60;
    static constexpr double RIGHT_CHAR_X = -100;
    static constexpr double DEFAULT_CHAR_Y = 60;

    explicit DialogueBoxQuarv(const DialogueRecord& dialogueList, const std::string& song = "");

    DialogueRecord dialogueList;
    std::function<void()> finishThing;
    std::function<void()> nextDialogueThing;
    std::function<void()> skipDialogueThing;
    core::Ref<flixel::FlxSprite> bgFade;
    core::Ref<flixel::FlxSprite> box;
    core::Ref<objects::TypedAlphabet> daText;
    std::vector<core::Ref<DialogueCharacter>> arrayCharacters;
    int currentText = 0;
    int lastCharacter = -1;
    std::string lastBoxType;
    std::vector<std::string> textBoxTypes = {"normal", "angry"};
    int scrollSpeed = 4000;
    double offsetPos = -600;
    bool dialogueEnded = false;
    bool ignoreThisFrame = true;
    std::string closeSound = "dialogueClose";
    double closeVolume = 1;

    void update(float elapsed) override;
    void spawnCharacters();
    void startNextDialog();

    // Reads a dialogue file (a safe path below the content root, else the packed asset of that
    // name). A missing or broken file gives a record with no lines, and a trace line.
    static DialogueRecord parseDialogue(const std::string& path);
    // Hitbox and draw offset of a speech bubble for its current animation and flip.
    static void updateBoxOffsets(flixel::FlxSprite* box);

  private:
    void updateOpen(float elapsed);
    // True once the box has finished (the members are gone then).
    bool updateClosing(float elapsed);
    void finish();
    // Moves currentText past entries that are not lines; false when no line is left.
    bool skipMissingLines();
    void slidePortraits(float elapsed);
    void startClosing();
    // The speaker's portrait, or null when the index is out of range.
    DialogueCharacter* speaker(int index) const;
    // Kills, removes (with its slot) and destroys a member.
    void discard(const core::Ref<flixel::FlxSprite>& member);

    bool empty_ = false; // made without a single line
};

} // namespace cutscenes
