#pragma once

#include "core/Reflect.hpp"
#include "core/Value.hpp"
#include "flixel/FlxSprite.hpp"

#include <array>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>

namespace cutscenes {

// A handle on one parsed JSON object of a dialogue or portrait file. The record stays as the
// file gave it (every key, each value of its own type), so the editors write back what they
// read and scripts see the same data. Copies share the object; an absent key reads as null.
class JsonRecordHandle {
  public:
    JsonRecordHandle() = default;
    explicit JsonRecordHandle(core::Value record) : data(std::move(record)) {}

    core::Value data;

    bool exists() const noexcept { return data.isObject(); }
    explicit operator bool() const noexcept { return exists(); }
    core::Value get(std::string_view key) const { return data.get(key); }
    // A key's text (absent or not a text: nullopt).
    std::optional<std::string> text(std::string_view key) const;
    // A key's number (absent or not a number: nullopt).
    std::optional<double> number(std::string_view key) const;
    // Both elements of a two-number list; a missing or non-numeric element reads 0.
    std::array<double, 2> pair(std::string_view key) const;

    // Strict JSON holding one object; nullopt, with a trace line naming `what`, for missing text,
    // malformed JSON or another kind of value.
    static std::optional<core::Value>
    parseObject(const std::optional<std::string>& text, const std::string& what,
                std::source_location where = std::source_location::current());
};

// One expression of a portrait: "anim", "loop_name", "loop_offsets", "idle_name", "idle_offsets".
class DialoguePortraitAnimRecord : public JsonRecordHandle {
  public:
    using JsonRecordHandle::JsonRecordHandle;
    std::optional<std::string> anim() const { return text("anim"); }
    std::optional<std::string> loop_name() const { return text("loop_name"); }
    std::optional<std::string> idle_name() const { return text("idle_name"); }
    std::array<double, 2> loop_offsets() const { return pair("loop_offsets"); }
    std::array<double, 2> idle_offsets() const { return pair("idle_offsets"); }
};

// A portrait file: "image", "dialogue_pos", "scale", "no_antialiasing", "position", "animations".
class DialoguePortraitRecord : public JsonRecordHandle {
  public:
    using JsonRecordHandle::JsonRecordHandle;
    std::optional<std::string> image() const { return text("image"); }
    std::optional<std::string> dialogue_pos() const { return text("dialogue_pos"); }
    std::optional<double> scale() const { return number("scale"); }
    bool no_antialiasing() const;
    // The placement offset; one that is not a list of two numbers counts as (0, 0).
    std::array<double, 2> position() const;
    core::Value animations() const { return data.get("animations"); }
};

// The picture of one speaker beside the dialogue box: expressions cut from a Sparrow atlas, each
// a talking (loop) part shown while a line types and an idle part shown once it is out.
class DialogueCharacter : public flixel::FlxSprite {
  public:
    static inline const std::string DEFAULT_CHARACTER = "bf";
    static constexpr double DEFAULT_SCALE = 0.7;

    DialogueCharacter(double x = 0, double y = 0, const std::string& character = "");

    DialoguePortraitRecord jsonFile;
    // Expression name to its record (the record's object); rebuilt by reloadAnimations.
    core::Value dialogueAnimations = core::Value::map();
    double startingPos = 0;
    bool isGhost = false;
    std::string curCharacter = DEFAULT_CHARACTER;

    // Finds the portrait file (mod folders, then the shared assets, then the default portrait)
    // and reads it into jsonFile. A broken or missing file leaves an empty record.
    void reloadCharacterJson(const std::string& character);
    void reloadAnimations();
    void playAnim(const std::string& name = "", bool idle = false);
    bool animationIsLoop() const;

  private:
    static inline const std::string IDLE_SUFFIX = "-IDLE";
    DialoguePortraitAnimRecord expression(const std::string& name) const;
};

} // namespace cutscenes

// The records travel to scripts as their object, shared.
template <class T>
struct core::Convert<T, std::enable_if_t<std::is_base_of_v<cutscenes::JsonRecordHandle, T>>> {
    static core::Value to(const T& r) { return r.data; }
    static T from(const core::Value& v) {
        if (v.isNull() || v.isObject()) return T(v);
        detail::invalidCast();
    }
    static bool fits(const core::Value& v) { return v.isNull() || v.isObject(); }
    static T missing() { return {}; }
};
