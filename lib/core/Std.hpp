#pragma once

#include "Value.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

class ClassInfo;

// The Std helpers scripts and game code share.
class Std {
public:
    // The text form of any value (same as Value::toString).
    static std::string string(const Value& v);
    // Truncates toward zero; NaN gives 0, out-of-range values clamp to the int range.
    static std::int32_t int_(double f) noexcept;
    // Leading blanks, an optional sign, "0x"/"0X" hex or decimal digits up to
    // the first other character. Empty when no digit was read: callers decide
    // between 0 and null. Values wrap to 32 bits.
    static std::optional<std::int32_t> parseInt(std::string_view s) noexcept;
    // Leading blanks, then the longest number prefix ("1.5abc" gives 1.5,
    // exponents allowed); NaN when there is none.
    static double parseFloat(std::string_view s) noexcept;

    // Numbers as text, the same in every process locale (a script or a library may switch the C
    // locale to one that writes "0,5"): every number the game reads or writes goes through these
    // or through to_chars/from_chars, never through strtod or printf.
    //
    // A number at the start of `text` read as strtod reads it in the "C" locale: leading blanks,
    // a sign, then decimal digits with an optional "." fraction and "e" exponent, "0x" hex digits
    // with an optional "p" exponent, "inf", "infinity" or "nan". `used` is how many characters it
    // took: 0 when there is no number, and the result is then 0. Out of range gives an infinity
    // or zero.
    static double scanFloat(std::string_view text, std::size_t& used) noexcept;
    // The whole text as one such number; nothing when anything else is there (blanks too).
    static std::optional<double> wholeFloat(std::string_view text) noexcept;
    // Basic types as classes: resolveBasic("Int") etc. are what isOfType takes
    // for the built-in kinds, next to registered classes and enums.
    static bool isOfType(const Value& v, const Value& type);
    // The Int/Float/Bool/String/Array/Dynamic pseudo-classes (null for other names).
    static const ClassInfo* basicType(std::string_view name) noexcept;

    // A float in [0, 1) from the process-wide generator; seedable for tests.
    static double randomFloat() noexcept;
    static void seedRandom(std::uint64_t seed) noexcept;

    // The number text Std.string prints: "%.15g" ("1", "50", "1.05",
    // "1e-05"), "NaN", "Infinity", "-Infinity".
    static std::string formatFloat(double f);
    static void appendFloat(std::string& out, double f);
};

} // namespace core
