#pragma once

#include "Error.hpp"
#include "Value.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Where and why a JSON text was refused. Line and column start at 1; the column counts
// characters, not bytes.
struct JsonIssue {
    std::string reason;
    int line = 0;
    int column = 0;
    std::size_t offset = 0; // byte offset in the text
    // "<reason> at line L, column C"
    std::string describe() const;
};

// Thrown by Json::parse / Json::parseTolerant. A core::Error, so script hosts show its message.
class JsonError : public Error {
public:
    explicit JsonError(JsonIssue issue);
    const JsonIssue& issue() const noexcept { return issue_; }
    int line() const noexcept { return issue_.line; }
    int column() const noexcept { return issue_.column; }

private:
    JsonIssue issue_;
};

// JSON text <-> core::Value.
//
// Both readers give the same tree:
//  - objects are records in text order; unknown keys are kept, and a repeated key keeps its first
//    position with the last value;
//  - a number without fraction or exponent that fits 32 bits is an Int; every other number
//    ("1.0", "1e2", 3000000000) is a Float;
//  - an explicit null is stored as a null entry (the key exists), unlike an absent key;
//  - arrays may mix kinds.
// Nesting deeper than maxDepth is refused rather than risking the stack. A leading UTF-8
// byte-order mark is skipped.
//
// The strict reader accepts RFC 8259 JSON and nothing else (any value at the top, no trailing
// text). The tolerant reader also accepts, for hand-written content files:
//  - comments: "// to the end of the line" and "/* block */";
//  - a trailing comma after the last array item or object member;
//  - single-quoted strings ('text', with \' as an escape);
//  - unquoted keys made of letters, digits, '_' and '$' ({speed: 1});
//  - raw tabs and line breaks inside strings.
// On strict JSON both readers give identical trees.
//
// The printer writes Int in decimal and Float with the fewest digits that read back to the same
// double: the "%.15g" form without trailing zeros that Std.string uses whenever fifteen digits
// are enough, else 16 or 17 digits in the same style. A Float 1.0 prints as "1" and reads back
// as an Int (accepted: the text form cannot tell them apart). NaN and infinities print as null,
// never as invalid JSON.
//
// Both readers take text that is not UTF-8 (stray or overlong bytes, encoded surrogates, cut
// sequences) as U+FFFD, one for each broken stretch.
// Strings are escaped (\" \\ \n \r \t \b \f, other control characters as \u00XX); UTF-8 passes
// through. Maps print as objects (keys in their text form). Instances print their reflected data
// fields; functions, classes, enum values and unregistered instances print null. A container
// met again inside itself prints null instead of recursing forever, and so does one nested deeper
// than Value::maxDepth: the printer never writes what the readers refuse.
class Json {
public:
    // The readers' limit: hand-written content may nest a little deeper than the game ever writes.
    static constexpr int maxDepth = 1000;
    static_assert(maxDepth >= Value::maxDepth);

    // Throw JsonError on bad text.
    static Value parse(std::string_view text);
    static Value parseTolerant(std::string_view text);
    // Never throw: nullopt on bad text, with the reason in *issue when given.
    static std::optional<Value> tryParse(std::string_view text, JsonIssue* issue = nullptr);
    static std::optional<Value> tryParseTolerant(std::string_view text, JsonIssue* issue = nullptr);

    // Empty indent: compact ({"a":[1,2]}). Otherwise one member per line, each level indented by
    // `indent` ("\t" for the editors' files), "key": value, closers at the opener's depth, [] and
    // {} for empty containers, no final newline.
    static std::string stringify(const Value& value, std::string_view indent = {});
    static void stringify(std::string& out, const Value& value, std::string_view indent = {});
    // Appends text as a quoted, escaped JSON string.
    static void quote(std::string& out, std::string_view text);
    // Appends a Float as the printer writes it (null for NaN and infinities).
    static void appendFloat(std::string& out, double f);
};

} // namespace core
