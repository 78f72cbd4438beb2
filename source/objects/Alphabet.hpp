#pragma once

#include "flixel/FlxSprite.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/math/FlxPoint.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace objects {

enum class Alignment { LEFT, CENTERED, RIGHT };

class Alphabet;

// How one character of the sprite font is drawn: the animation base name when it is not the
// character itself, and how far the glyph is raised above the baseline (x moves it left and
// widens its advance) in the normal and the bold style.
struct LetterRecord {
    std::optional<std::string> anim;
    std::optional<std::array<double, 2>> offsets;
    std::optional<std::array<double, 2>> offsetsBold;
};

// One glyph of a sprite-font text, animated from the letter atlas and stood on its text's
// baseline by its letter offset.
class AlphaCharacter : public flixel::FlxSprite {
  public:
    // Characters the font has (lower case for letters), by code point; an entry without a
    // record is drawn under its own name with no offsets.
    using LetterTable = std::unordered_map<std::uint32_t, std::optional<LetterRecord>>;
    static const LetterTable& allLetters();
    // Null when the font lacks the character; the entry (possibly without a record) otherwise.
    static const std::optional<LetterRecord>* findLetter(std::uint32_t code);
    // Whether the first character has upper- and lower-case glyphs in the atlas.
    static bool isTypeAlphabet(std::string_view c);

    AlphaCharacter();

    core::WeakRef<Alphabet> parent; // the text owns its letters
    double alignOffset = 0;
    std::array<double, 2> letterOffset{0, 0};
    int row = 0;
    double rowWidth = 0;
    std::string character = "?";
    const LetterRecord* curLetter = nullptr;

    const std::string& get_image() const { return image_; }
    // Loads that atlas; a letter already showing a glyph keeps it (and its style).
    const std::string& set_image(const std::string& name);

    // Places the letter; with a character, picks and plays its glyph. Ends with updateHitbox.
    void setupAlphaCharacter(double x, double y, const std::optional<std::string>& character = std::nullopt,
                             std::optional<bool> bold = std::nullopt);
    void updateHitbox() override;
    void updateLetterOffset();

    // While one lives, letters asking for an atlas they already asked for get the same frames
    // without resolving the files again: a text builds a whole row of letters on one atlas.
    class AtlasScope {
      public:
        AtlasScope();
        ~AtlasScope();
        AtlasScope(const AtlasScope&) = delete;
        AtlasScope& operator=(const AtlasScope&) = delete;

      private:
        friend class AlphaCharacter;
        AtlasScope* outer_;
        std::vector<std::pair<std::string, core::Ref<FlxFramesCollection>>> atlases_;
    };

  private:
    static core::Ref<FlxFramesCollection> loadAtlas(const std::string& key);
    void playGlyph(const std::string& name);

    std::string image_;
};

// Sprite-font text: rows of letters laid out from a string, bold or plain, aligned per row and
// scalable; as a menu item it glides to its place in a vertical list.
class Alphabet : public flixel::group::FlxSpriteGroup {
  public:
    static constexpr double Y_PER_ROW = 85;

    Alphabet(double x, double y, const std::string& text = "", bool bold = true);

    bool bold = false;
    std::vector<core::Ref<AlphaCharacter>> letters;
    bool isMenuItem = false;
    int targetY = 0;
    bool changeX = true;
    bool changeY = true;
    int rows = 0;
    core::Ref<flixel::math::FlxPoint> distancePerItem;
    core::Ref<flixel::math::FlxPoint> startPosition;

    const std::string& get_text() const { return text_; }
    // Turns the two characters \n into line breaks and rebuilds every letter.
    virtual std::string set_text(const std::string& newText);
    Alignment get_alignment() const { return alignment_; }
    Alignment set_alignment(Alignment align);
    double get_scaleX() const { return scaleX_; }
    double get_scaleY() const { return scaleY_; }
    double set_scaleX(double value);
    double set_scaleY(double value);

    void setScale(double newX, std::optional<double> newY = std::nullopt);
    void setAlignmentFromString(const std::string& align);
    void snapToPosition();
    void update(float elapsed) override;

    void clearLetters();
    void updateAlignment();
    void createLetters(const std::string& newText);
    void softReloadLetters(double ratioX = 1, std::optional<double> ratioY = std::nullopt);

  protected:
    std::string text_;

  private:
    core::Ref<AlphaCharacter> takeLetter();
    // Sets the group scale and moves and resizes the letters to match.
    void rescale(double newX, double newY);

    Alignment alignment_ = Alignment::LEFT;
    double scaleX_ = 1;
    double scaleY_ = 1;
};

} // namespace objects
