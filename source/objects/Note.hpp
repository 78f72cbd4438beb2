#pragma once

#include "core/Value.hpp"
#include "flixel/FlxSprite.hpp"
#include "shaders/RGBPalette.hpp"
#include "shaders/RGBShaderReference.hpp"

#include <optional>
#include <string>
#include <vector>

namespace objects {

class StrumNote;

// How a note's splash looks; the note-type files and scripts change it per note.
class NoteSplashDataRecord : public core::Object {
  public:
    NoteSplashDataRecord();

    bool disabled = false;
    core::Value texture; // null: the chart's or the default splash skin
    bool useGlobalShader = false;
    bool useRGBShader = true;
    bool antialiasing = true;
    // -1 keeps the note's own colour.
    flixel::util::FlxColor r = -1, g = -1, b = -1;
    double a = 0.6;
};

// One chart note or hold piece: its timing, lane, side and type, the flags the hit logic sets,
// the values score and health read, its splash style and its handle on the lane palette. Every
// field is reachable by name (scripts and note-type files set them).
class Note : public flixel::FlxSprite {
  public:
    // The creator is only asked for its `songSpeed`; by default it is the running play state.
    Note(double strumTime, int noteData, Note* prevNote = nullptr, bool sustainNote = false,
         bool inEditor = false, core::Value creator = {});

    // ---- lane data shared by notes, receptors and splashes
    static const std::vector<std::string> colArray;
    static constexpr double swagWidth = 112.0;
    static constexpr int SUSTAIN_SIZE = 44;
    static const std::string defaultNoteSkin;
    // One palette per lane, made on first use; the play state empties the list when it ends.
    static std::vector<core::Ref<shaders::RGBPalette>> globalRgbShaders;
    // The last skin (with the note-skin postfix) found to exist; any note's destroy empties it.
    static std::string _lastValidChecked;

    // The lane's colour word; lanes past 3 take the word of lane % 4.
    static const std::string& colorWord(int lane);
    static std::string getNoteSkinPostfix();
    // "" for the default choice, else "-" and the choice trimmed, lower-cased, blanks as "_".
    static std::string skinPostfix(const std::string& choice, const std::string& defaultChoice);
    // An item of the lane's colour entry in the preferences for this stage kind; an item or lane
    // the entry lacks reads as 0.
    static flixel::util::FlxColor laneColor(int lane, int item);
    // The lane's palette, made from the colour preferences the first time (none below lane 0).
    static core::Ref<shaders::RGBPalette> initializeGlobalRGBShader(int lane);

    // Free per-note data, keyed by text.
    core::Value extraData = core::Value::map(core::Value::MapKeys::String);
    double strumTime = 0;
    int noteData = 0;
    bool mustPress = false;
    bool canBeHit = false;
    bool tooLate = false;
    bool wasGoodHit = false;
    bool missed = false;
    bool ignoreNote = false;
    bool hitByOpponent = false;
    bool noteWasHit = false;
    // Weak, since a note without a previous one points at itself.
    core::WeakRef<Note> prevNote;
    core::WeakRef<Note> nextNote;
    bool spawned = false;
    // A head's hold pieces in order: a shared array, so a script's edit is the game's too.
    core::Value tail = core::Value::array();
    core::WeakRef<Note> parent;
    bool blockHit = false;
    double sustainLength = 0;
    bool isSustainNote = false;
    std::string eventName;
    int eventLength = 0;
    std::string eventVal1, eventVal2;
    core::Ref<shaders::RGBShaderReference> rgbShader;
    bool inEditor = false;
    std::string animSuffix;
    bool gfNote = false;
    double earlyHitMult = 1.0;
    double lateHitMult = 1.0;
    bool lowPriority = false;
    core::Ref<NoteSplashDataRecord> noteSplashData;
    double offsetX = 0, offsetY = 0, offsetAngle = 0;
    double multAlpha = 1.0;
    bool copyX = true, copyY = true, copyAngle = true, copyAlpha = true;
    double hitHealth = 0.023;
    double missHealth = 0.0475;
    std::string rating = "unknown";
    double ratingMod = 0;
    bool ratingDisabled = false;
    bool noAnimation = false;
    bool noMissAnimation = false;
    bool hitCausesMiss = false;
    double distance = 2000.0;
    bool hitsoundDisabled = false;
    bool hitsoundChartEditor = true;
    std::string hitsound = "hitsound";
    double _lastNoteOffX = 0;
    double originalHeight = 6.0;
    double correctionOffset = 0;

    const std::string& get_noteType() const { return noteType_; }
    // Resets the palette, applies the built-in types, then the type's property file (names
    // longer than one character), then records the type. Returns the type given.
    std::string set_noteType(const std::string& type);
    // Empty when never set.
    const std::string& get_texture() const { return texture_ ? *texture_ : empty_; }
    const std::optional<std::string>& textureValue() const { return texture_; }
    // A different name reloads the art.
    std::string set_texture(const std::string& name);
    double get_multSpeed() const { return multSpeed_; }
    double set_multSpeed(double value);

    // The lane colours from the preferences, through the palette handle.
    void defaultRGB();
    void reloadNote(const std::string& texture = "", const std::string& postfix = "");
    void loadNoteAnims();
    void loadPixelNoteAnims();
    void attemptToAddAnimationByPrefix(const std::string& name, const std::string& prefix,
                                       double frameRate = 24, bool loop = true);

    // ---- placement on the strum line (called every frame for every live note)
    // The second argument is unused.
    void followStrumNote(const StrumNote& strum, double fakeCrochet, double songSpeed = 1);
    void clipToStrumNote(const StrumNote& strum);
    void resizeByRatio(double ratio);
    void set_clipRect(const core::Ref<FlxRect>& rect) override;
    void update(float elapsed) override;
    // The hit-window flags for a song position (ms): `canBeHit` and `tooLate` of a player note,
    // `wasGoodHit` of an opponent note once its time has come. `update` works them out before
    // the frame moves the clock on; the play state works them out again after it has.
    void checkHitWindow(double songPosition);
    // Whether the hit window was open at some moment after `from` up to `to` (ms): one long frame
    // can carry the clock across the whole window.
    bool hitWindowMet(double from, double to) const;
    void destroy() override;

    static void resetForTests();

  private:
    void applyBuiltInType(const std::string& type);
    void centerOnFrame();

    std::string noteType_; // empty: none
    std::optional<std::string> texture_;
    double multSpeed_ = 1.0;
    // Reused by clipToStrumNote, so clipping allocates nothing per frame.
    core::Ref<FlxRect> clip_;
    inline static const std::string empty_;
};

} // namespace objects
