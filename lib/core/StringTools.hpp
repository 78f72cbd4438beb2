#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Text helpers with the scripting language's string semantics.
//
// Strings are UTF-8. Every index and length below counts characters (code points), as scripts
// see them, not bytes; pure ASCII text takes a fast path. A byte that is not valid UTF-8 counts
// as one character whose code is the byte value, so broken text never throws or loops.
class StringTools {
public:
    // --- whitespace: character codes 9 to 13 and 32, nothing else ---
    static bool isSpace(std::string_view s, int pos);
    static bool isSpaceCode(std::uint32_t c) { return (c >= 9 && c <= 13) || c == 32; }
    static std::string trim(std::string_view s);
    static std::string ltrim(std::string_view s);
    static std::string rtrim(std::string_view s);

    static bool startsWith(std::string_view s, std::string_view start) { return s.starts_with(start); }
    static bool endsWith(std::string_view s, std::string_view end) { return s.ends_with(end); }
    static bool contains(std::string_view s, std::string_view value) {
        return s.find(value) != std::string_view::npos;
    }

    // Replaces every occurrence. An empty `sub` inserts `by` between characters ("abc" -> "a-b-c").
    static std::string replace(std::string_view s, std::string_view sub, std::string_view by);

    // Upper-case hexadecimal of the 32-bit pattern (-1 -> "FFFFFFFF"), zero-padded to `digits`.
    static std::string hex(std::int32_t n, int digits = 0);

    // Prepends / appends `c` while the text is shorter than `l` characters. An empty `c` returns
    // `s` unchanged; a multi-character `c` may overshoot `l`, as the scripts' version does.
    static std::string lpad(std::string_view s, std::string_view c, int l);
    static std::string rpad(std::string_view s, std::string_view c, int l);

    // "a,b,,c" by "," -> ["a","b","","c"]; an empty separator splits into characters
    // ("" by "" -> []); "" by "," -> [""].
    static std::vector<std::string> split(std::string_view s, std::string_view delimiter);
    static std::string join(const std::vector<std::string>& parts, std::string_view separator);

    // Case mapping for ASCII, Latin-1 Supplement, Latin Extended-A, basic Greek and Cyrillic.
    static std::string toLowerCase(std::string_view s);
    static std::string toUpperCase(std::string_view s);
    static std::uint32_t toLowerCode(std::uint32_t c);
    static std::uint32_t toUpperCode(std::uint32_t c);

    // --- String members with the scripting language's argument rules ---
    static int length(std::string_view s);
    // "" when pos is out of range.
    static std::string charAt(std::string_view s, int pos);
    // nullopt when pos is out of range.
    static std::optional<int> charCodeAt(std::string_view s, int pos);
    // Negative pos counts from the end (clamped to 0). No len: to the end. Negative len drops
    // that many characters from the end ("abc".substr(0, -1) == "ab").
    static std::string substr(std::string_view s, int pos, std::optional<int> len = std::nullopt);
    // Negative arguments count as 0, both are clamped to the length, and they swap when
    // start > end.
    static std::string substring(std::string_view s, int start, std::optional<int> end = std::nullopt);
    // Negative startIndex counts from the end; past the end gives -1 (or the length, for "").
    static int indexOf(std::string_view s, std::string_view str, std::optional<int> startIndex = std::nullopt);
    // Searches the text up to startIndex + str.length; a negative startIndex gives -1.
    static int lastIndexOf(std::string_view s, std::string_view str,
                           std::optional<int> startIndex = std::nullopt);
    // Builds a one-character string from a code point (invalid codes give U+FFFD).
    static std::string fromCharCode(std::uint32_t code);

    // --- UTF-8 plumbing shared with the regex and JSON code ---
    static bool isAscii(std::string_view s);
    // Decodes the character at byte offset `i` and advances `i` past it.
    static std::uint32_t decodeUtf8(std::string_view s, std::size_t& i);
    static void appendUtf8(std::string& out, std::uint32_t code);
    // Byte offset of character `index` (clamped to the end of the text).
    static std::size_t byteOffset(std::string_view s, std::size_t index);
    // Number of characters in the first `bytes` bytes.
    static std::size_t charCount(std::string_view s, std::size_t bytes);
};

} // namespace core
