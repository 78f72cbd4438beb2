#pragma once

#include "cutscenes/DialogueCharacter.hpp"

#include "core/Object.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace flixel {
class FlxSprite;
}
namespace flixel::text {
class FlxText;
}

namespace states::editors {

// What the dialogue editor and the portrait editor show alike: the speech box, a portrait placed
// as the dialogue box places it, and the expression counter.
class DialogueEditorPreview {
  public:
    // The speech box at (70, 370) at 90 % of its width, playing "normal"; with `angryLooks` it
    // also has "angry" and "center-angry".
    static core::Ref<flixel::FlxSprite> makeSpeechBox(bool angryLooks);
    // Mirrored for a portrait on the left; the middle bubble for one in the centre.
    static void showSpeechBox(flixel::FlxSprite& box, const std::string& side, bool angry);

    // New frames from the record's image, its animations again, and its size from the unscaled
    // frame width (so reloads never compound the scale).
    static void loadFrames(cutscenes::DialogueCharacter& portrait);
    // Where the dialogue box puts the portrait for its side, plus its position offset.
    static void place(cutscenes::DialogueCharacter& portrait, double originX = 0, double originY = 0);

    static std::string side(const cutscenes::DialoguePortraitRecord& record);
    static std::int32_t animationCount(const cutscenes::DialoguePortraitRecord& record);
    // The name of entry `index`; none for an entry that is missing, null or nameless.
    static std::optional<std::string> animationName(const cutscenes::DialoguePortraitRecord& record,
                                                    std::int32_t index);
    // "Animation: talk (1 / 3) - Press W or S to scroll", or the error line.
    static std::string animationLine(const cutscenes::DialoguePortraitRecord& record, std::int32_t index);
    // Below 0: the last index; at or past the end: 0.
    static std::int32_t wrap(std::int32_t index, std::int32_t count);

    // White text with a black outline in the editors' font.
    static void style(flixel::text::FlxText& text, int size, bool right = false);
};

} // namespace states::editors
