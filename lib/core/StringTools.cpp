/*
 * Text helpers that count positions in UTF-8 characters while storing plain bytes, together with
 * the table that exposes some of them to scripts. Indexed calls turn a character index into a byte
 * offset with byteOffset, search or cut on bytes, and turn a found offset back with charCount.
 * Both step through decodeUtf8, so an index costs a walk from the start of the text. Malformed
 * bytes count as one character each and are carried through unchanged. Script calls that can
 * enlarge text have their result size admitted before anything is built.
 */
#include "StringTools.hpp"

#include "Reflect.hpp"

#include <algorithm>

namespace core {

namespace {

// Bytes after the first in a UTF-8 sequence have 10 as their top two bits: 0x82 passes, while 0x41
// and 0xC3 do not.
bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Latin Extended-A pairs upper/lower case in two parities; these ranges hold upper case on the
// odd code, everything else in U+0100..U+017F (bar the few caseless letters) on the even one.
bool extAOddUpper(std::uint32_t c) { return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E); }
// These codes break the pairing with a neighbour, so parity must not be applied to them. Some
// still have a mapping elsewhere, such as 0x178 to 0xFF, which is why the case functions test
// those before asking here.
bool extACaseless(std::uint32_t c) { return c == 0x138 || c == 0x149 || c == 0x17F || c == 0x130 || c == 0x131 || c == 0x178; }

} // namespace

bool StringTools::isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Reads one character at i and moves i past it; i must be below s.size(). E2 82 AC builds 0x2,
// then 0x82, then 0x20AC, and i moves by 3. Anything malformed returns its first byte as the code
// and moves i by just 1, so every loop over this makes progress. A result of 0x80 or more with a
// step of 1 therefore means a raw byte, not a character.
std::uint32_t StringTools::decodeUtf8(std::string_view s, std::size_t& i) {
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    std::uint32_t code = 0;
    // The smallest code that needs this sequence length. C0 80 decodes to 0, below 0x80, so it is
    // rejected as overlong and C0 comes back alone.
    std::uint32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, code = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, code = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, code = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return b0;
    }
    // The last byte needed is at i + extra. A sequence cut off by the end of the text is taken
    // byte by byte, so a trailing E2 82 counts as two characters.
    if (i + extra >= s.size()) {
        ++i;
        return b0;
    }
    for (int k = 1; k <= extra; ++k) {
        auto b = static_cast<unsigned char>(s[i + k]);
        if (!isContinuation(b)) {
            ++i;
            return b0;
        }
        code = (code << 6) | (b & 0x3F);
    }
    // Besides overlong forms, this turns away codes past the Unicode range and the surrogates,
    // which UTF-8 does not allow.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++i;
        return b0;
    }
    i += extra + 1;
    return code;
}

void StringTools::appendUtf8(std::string& out, std::uint32_t code) {
    // Codes that cannot be encoded become U+FFFD, the replacement character, so the bytes appended
    // are always valid UTF-8. Code 0xE9 takes the two-byte branch and gives C3 A9.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Byte position of the character at index. An index past the end stops at s.size(), which callers
// check for or pass on as an empty tail.
std::size_t StringTools::byteOffset(std::string_view s, std::size_t index) {
    std::size_t i = 0;
    while (index > 0 && i < s.size()) {
        decodeUtf8(s, i);
        --index;
    }
    return i;
}

// The inverse of byteOffset: how many characters start before the given byte. It decodes from the
// whole text rather than a cut piece, so a character straddling the limit counts as one and not as
// several broken bytes.
std::size_t StringTools::charCount(std::string_view s, std::size_t bytes) {
    bytes = std::min(bytes, s.size());
    std::size_t i = 0, n = 0;
    while (i < bytes) {
        decodeUtf8(s, i);
        ++n;
    }
    return n;
}

int StringTools::length(std::string_view s) { return static_cast<int>(charCount(s, s.size())); }

// --- whitespace ---

bool StringTools::isSpace(std::string_view s, int pos) {
    // A position outside the text has no code and counts as not a space.
    auto c = charCodeAt(s, pos);
    return c && isSpaceCode(static_cast<std::uint32_t>(*c));
}

std::string StringTools::ltrim(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isSpaceCode(static_cast<unsigned char>(s[i]))) ++i;
    return std::string(s.substr(i));
}

std::string StringTools::rtrim(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && isSpaceCode(static_cast<unsigned char>(s[n - 1]))) --n;
    return std::string(s.substr(0, n));
}

// Tests single bytes without decoding. The second loop stops at i, so text made only of blanks
// ends with n equal to i and gives an empty string instead of a wrapped length.
std::string StringTools::trim(std::string_view s) {
    std::size_t i = 0, n = s.size();
    while (i < n && isSpaceCode(static_cast<unsigned char>(s[i]))) ++i;
    while (n > i && isSpaceCode(static_cast<unsigned char>(s[n - 1]))) --n;
    return std::string(s.substr(i, n - i));
}

// --- replace, split, join ---

std::vector<std::string> StringTools::split(std::string_view s, std::string_view delimiter) {
    std::vector<std::string> out;
    // An empty delimiter splits into characters, and empty text then gives no pieces at all. With
    // a real delimiter there is always at least one piece, and empty ones are kept: "a,,b" on ","
    // gives "a", "" and "b".
    if (delimiter.empty()) {
        std::size_t i = 0;
        while (i < s.size()) {
            std::size_t start = i;
            decodeUtf8(s, i);
            out.emplace_back(s.substr(start, i - start));
        }
        return out;
    }
    std::size_t start = 0;
    while (true) {
        std::size_t at = s.find(delimiter, start);
        if (at == std::string_view::npos) break;
        out.emplace_back(s.substr(start, at - start));
        start = at + delimiter.size();
    }
    out.emplace_back(s.substr(start));
    return out;
}

std::string StringTools::join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) out += separator;
        out += parts[k];
    }
    return out;
}

std::string StringTools::replace(std::string_view s, std::string_view sub, std::string_view by) {
    // An empty sub puts by between characters, not at the ends: "abc" with "-" gives "a-b-c".
    if (sub.empty()) return join(split(s, sub), by);
    std::string out;
    out.reserve(s.size());
    std::size_t start = 0;
    while (true) {
        std::size_t at = s.find(sub, start);
        if (at == std::string_view::npos) break;
        out.append(s.substr(start, at - start));
        out.append(by);
        // The search resumes after the match in the source, so inserted text is never searched
        // again and matches do not overlap: "aaa" with "aa" replaced by "b" gives "ba".
        start = at + sub.size();
    }
    out.append(s.substr(start));
    return out;
}

// --- numbers and padding ---

std::string StringTools::hex(std::int32_t n, int digits) {
    static const char* kDigits = "0123456789ABCDEF";
    // Unsigned, so a negative number shows its two's complement bits (-1 gives FFFFFFFF) and the
    // shift brings in zeros, which ends the loop.
    auto u = static_cast<std::uint32_t>(n);
    std::string out;
    // Digits come out lowest first and the padding zeros follow them, so the final reverse puts
    // both in place: 10 with 4 digits is built as "A000" and returned as "000A". Running the body
    // once before testing gives "0" for zero.
    do {
        out += kDigits[u & 0xF];
        u >>= 4;
    } while (u != 0);
    while (static_cast<int>(out.size()) < digits) out += '0';
    std::reverse(out.begin(), out.end());
    return out;
}

std::string StringTools::lpad(std::string_view s, std::string_view c, int l) {
    // An empty pad would never lengthen the text, and the loop below would not end.
    if (c.empty()) return std::string(s);
    int len = length(s);
    int clen = length(c);
    std::string prefix;
    // The pad is added whole and never cut, so the result can be longer than l: "7" padded with
    // "ab" to 4 becomes "abab7", five characters.
    while (len < l) {
        prefix.append(c);
        len += clen;
    }
    return prefix.append(s);
}

std::string StringTools::rpad(std::string_view s, std::string_view c, int l) {
    std::string out(s);
    if (c.empty()) return out;
    int len = length(s);
    int clen = length(c);
    while (len < l) {
        out.append(c);
        len += clen;
    }
    return out;
}

// --- case ---

std::uint32_t StringTools::toLowerCode(std::uint32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // 0xD7 is the multiplication sign, sitting in the middle of the capital letters; 0xF7, the
    // division sign, is left out of toUpperCode for the same reason.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130) return 'i';
        if (c == 0x178) return 0xFF;
        if (extACaseless(c)) return c;
        // In these ranges an odd code is upper case and its partner is one above, so 0x139 gives
        // 0x13A. Outside them the even code is upper case, so 0x100 gives 0x101.
        if (extAOddUpper(c)) return (c & 1) ? c + 1 : c;
        return (c & 1) ? c : c + 1;
    }
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    return c;
}

// Not an exact inverse of toLowerCode: several lower case codes share a capital, so 0xB5 becomes
// 0x39C, which lowers to 0x3BC. 0xDF has no single-code capital here and stays as it is.
std::uint32_t StringTools::toUpperCode(std::uint32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    if (c == 0xB5) return 0x39C;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131) return 'I';
        if (c == 0x17F) return 'S';
        if (extACaseless(c)) return c;
        if (extAOddUpper(c)) return (c & 1) ? c : c - 1;
        return (c & 1) ? c - 1 : c;
    }
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 37;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 63;
    // Final sigma shares its capital with the ordinary sigma. It must be caught before the range
    // below, where subtracting 32 would give the unassigned 0x3A2.
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3CB) return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

namespace {

template <typename F> std::string mapCase(std::string_view s, F f) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            // The cast to char holds because both case functions map ASCII to ASCII.
            out += static_cast<char>(f(b));
            ++i;
            continue;
        }
        std::size_t start = i;
        std::uint32_t c = StringTools::decodeUtf8(s, i);
        // Without this check a stray byte FF would be taken for U+00FF and upper-cased to U+0178,
        // turning one raw byte into two.
        std::uint32_t m = i - start == 1 ? c : f(c); // a lone high byte is not UTF-8: keep it
        if (m == c)
            out.append(s.substr(start, i - start)); // keeps invalid bytes as they were
        else
            StringTools::appendUtf8(out, m);
    }
    return out;
}

} // namespace

std::string StringTools::toLowerCase(std::string_view s) { return mapCase(s, toLowerCode); }
std::string StringTools::toUpperCase(std::string_view s) { return mapCase(s, toUpperCode); }

// --- String members ---

std::string StringTools::fromCharCode(std::uint32_t code) {
    std::string out;
    appendUtf8(out, code);
    return out;
}

std::string StringTools::charAt(std::string_view s, int pos) {
    if (pos < 0) return {};
    std::size_t i = byteOffset(s, static_cast<std::size_t>(pos));
    if (i >= s.size()) return {};
    std::size_t start = i;
    decodeUtf8(s, i);
    return std::string(s.substr(start, i - start));
}

// Nothing for a negative or too large position, so callers can tell that apart from a real code 0.
std::optional<int> StringTools::charCodeAt(std::string_view s, int pos) {
    if (pos < 0) return std::nullopt;
    std::size_t i = byteOffset(s, static_cast<std::size_t>(pos));
    if (i >= s.size()) return std::nullopt;
    return static_cast<int>(decodeUtf8(s, i));
}

namespace {

// Cuts characters [from, from + count) out of s; both already clamped by the caller.
std::string sliceChars(std::string_view s, int from, int count) {
    if (count <= 0) return {};
    std::size_t a = StringTools::byteOffset(s, static_cast<std::size_t>(from));
    // Counted from a onwards, so the characters before the slice are not walked again.
    std::size_t b = a + StringTools::byteOffset(s.substr(a), static_cast<std::size_t>(count));
    return std::string(s.substr(a, b - a));
}

} // namespace

std::string StringTools::substr(std::string_view s, int pos, std::optional<int> len) {
    int n = length(s);
    // A negative position counts from the end and stops at the start: -3 in "hello" gives 2.
    if (pos < 0) pos = std::max(0, n + pos);
    if (pos >= n) return {};
    int count = len ? *len : n - pos;
    // A negative length leaves that many characters off the end: "hello" from 1 with length -1
    // gives 4 - 1 = 3 characters, "ell". If it is still negative, sliceChars returns empty text.
    if (count < 0) count = n - pos + count;
    count = std::min(count, n - pos);
    return sliceChars(s, pos, count);
}

std::string StringTools::substring(std::string_view s, int start, std::optional<int> end) {
    int n = length(s);
    int e = end ? *end : n;
    // Unlike substr, negative values become 0 and reversed bounds are swapped: "hello" with 4 and
    // 1 gives characters 1 to 3, "ell".
    start = std::clamp(start, 0, n);
    e = std::clamp(e, 0, n);
    if (start > e) std::swap(start, e);
    return sliceChars(s, start, e - start);
}

int StringTools::indexOf(std::string_view s, std::string_view str, std::optional<int> startIndex) {
    int n = length(s);
    // Empty text is found at the start position itself, held within 0 and n. A negative start here
    // means 0 and does not count from the end as it does below.
    if (str.empty()) {
        if (!startIndex || *startIndex < 0) return 0;
        return std::min(*startIndex, n);
    }
    int start = startIndex.value_or(0);
    if (start < 0) start = std::max(0, n + start);
    if (start > n) return -1;
    std::size_t from = byteOffset(s, static_cast<std::size_t>(start));
    std::size_t at = s.find(str, from);
    if (at == std::string_view::npos) return -1;
    return static_cast<int>(charCount(s, at));
}

int StringTools::lastIndexOf(std::string_view s, std::string_view str, std::optional<int> startIndex) {
    int n = length(s);
    if (str.empty()) {
        if (!startIndex || *startIndex > n) return n;
        return std::max(*startIndex, 0);
    }
    if (startIndex && *startIndex < 0) return -1;
    std::size_t from = std::string_view::npos;
    // The start limits where a match may begin, not where it ends: "ab" in "abab" from 1 is found
    // at 0. A start past the end becomes s.size(), which searches the whole text.
    if (startIndex) from = byteOffset(s, static_cast<std::size_t>(*startIndex));
    std::size_t at = s.rfind(str, from);
    if (at == std::string_view::npos) return -1;
    return static_cast<int>(charCount(s, at));
}

namespace {
// Padding far past any text a game shows is refused, so a script cannot ask for gigabytes.
int padLimit(int l) { return std::min(l, 1 << 20); }

// The size of what replace will build, worked out before building it, so a script's replace is
// refused instead of growing past the limit.
std::size_t replacedSize(std::string_view s, std::string_view sub, std::string_view by) {
    std::size_t count = 0;
    if (sub.empty()) {
        for (std::size_t i = 0; i < s.size(); ++count)
            StringTools::decodeUtf8(s, i);
        // One copy of by goes between each pair of characters, as replace does: "abc" with "-" is
        // 3 + 2 = 5 bytes. The count must follow the same steps as replace, or the admitted size
        // would differ from the built one.
        return s.size() + (count > 0 ? (count - 1) * by.size() : 0);
    }
    for (std::size_t at = s.find(sub); at != std::string_view::npos; at = s.find(sub, at + sub.size()))
        ++count;
    // Matches do not overlap, so their total size never exceeds s.size() and subtracting first
    // cannot wrap.
    return s.size() - count * sub.size() + count * by.size();
}

// The size lpad and rpad build: whole copies of the pad until the text is `l` characters long.
std::size_t paddedSize(std::string_view s, std::string_view c, int l) {
    std::size_t len = static_cast<std::size_t>(StringTools::length(s));
    std::size_t clen = static_cast<std::size_t>(StringTools::length(c));
    // Ruling out an empty pad avoids dividing by zero, and ruling out l <= 0 comes before the cast
    // that would make a negative l huge.
    if (c.empty() || l <= 0 || len >= static_cast<std::size_t>(l)) return s.size();
    // Rounds up to whole copies: length 1 padded to 4 by a two-character pad needs (3 + 1) / 2 = 2
    // copies.
    std::size_t copies = (static_cast<std::size_t>(l) - len + clen - 1) / clen;
    return s.size() + copies * c.size();
}

Value padded(const std::string& s, const std::string& c, int l, bool left) {
    // The cap counts characters, while the admitted size is in bytes and includes the pad's full
    // width, so both checks are needed. The capped l must be used for the size and for the build
    // alike.
    l = padLimit(l);
    ScriptText::admit(paddedSize(s, c, l));
    return ScriptText::make(left ? StringTools::lpad(s, c, l) : StringTools::rpad(s, c, l));
}
} // namespace

// Of the calls here, replace, lpad and rpad can return far more text than they were given, so they
// admit the size first. The trims can only shorten, and hex limits its padding to 32 digits.
REFLECT(StringTools, "StringTools")
    .staticMethod("trim", [](const std::string& s) { return ScriptText::make(StringTools::trim(s)); })
    .staticMethod("ltrim", [](const std::string& s) { return ScriptText::make(StringTools::ltrim(s)); })
    .staticMethod("rtrim", [](const std::string& s) { return ScriptText::make(StringTools::rtrim(s)); })
    .staticMethod("startsWith", [](const std::string& s, const std::string& start) { return StringTools::startsWith(s, start); })
    .staticMethod("endsWith", [](const std::string& s, const std::string& end) { return StringTools::endsWith(s, end); })
    .staticMethod("contains", [](const std::string& s, const std::string& value) { return StringTools::contains(s, value); })
    .staticMethod("replace", [](const std::string& s, const std::string& sub, const std::string& by) {
        ScriptText::admit(replacedSize(s, sub, by));
        return ScriptText::make(StringTools::replace(s, sub, by));
    })
    .staticMethod("hex", [](int n, int digits) { return StringTools::hex(n, std::min(digits, 32)); })
    .staticMethod("lpad", [](const std::string& s, const std::string& c, int l) { return padded(s, c, l, true); })
    .staticMethod("rpad", [](const std::string& s, const std::string& c, int l) { return padded(s, c, l, false); })
    .staticMethod("isSpace", [](const std::string& s, int pos) { return StringTools::isSpace(s, pos); });

} // namespace core
