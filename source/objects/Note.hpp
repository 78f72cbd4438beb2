#pragma once

#include "core/Value.hpp"
#include "flixel/FlxSprite.hpp"

#include <string>
#include <vector>

namespace objects {

// One chart note or hold piece. For now it carries its timing, lane, type and the values the
// hit and health logic read, every one reachable by name (scripts and note-type files set
// them); the art, palette and placement come with the playfield.
class Note : public flixel::FlxSprite {
  public:
    Note(double strumTime, int noteData, Note* prevNote = nullptr, bool sustainNote = false,
         bool inEditor = false);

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
    std::vector<core::Ref<Note>> tail;
    core::WeakRef<Note> parent;
    bool blockHit = false;
    double sustainLength = 0;
    bool isSustainNote = false;
    std::string eventName;
    int eventLength = 0;
    std::string eventVal1, eventVal2;
    bool inEditor = false;
    std::string animSuffix;
    bool gfNote = false;
    double earlyHitMult = 1.0;
    double lateHitMult = 1.0;
    bool lowPriority = false;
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

    const std::string& get_noteType() const { return noteType_; }
    // Applies the built-in types, then the type's property file (names longer than one
    // character), then records the type. Returns the type given, as assignments do.
    std::string set_noteType(const std::string& type);
    const std::string& get_texture() const { return texture_; }
    const std::string& set_texture(const std::string& name);

  private:
    void applyBuiltInType(const std::string& type);

    std::string noteType_; // empty: none
    std::string texture_;
};

} // namespace objects
