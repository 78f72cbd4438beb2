#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// A compiled regular expression (PCRE2, UTF-8 mode) with the scripting language's EReg surface.
//
// Options: "i" case-insensitive, "g" global (replace/split/map act on every match), "m" multi-line
// anchors, "s" dot matches newlines, "x" extended syntax; "u" is accepted and ignored (UTF is
// always on). Unknown letters are ignored.
//
// An invalid pattern does not throw: the object is in a failed state, `ok()` is false, `error()`
// tells why (with the offset), and every match fails, so replace/split/map return the text
// unchanged. Script hosts turn that into their own error.
//
// Positions taken and returned (matchSub, matchedPos) count characters, like the string helpers;
// the *Byte* variants give raw offsets for C++ callers. The pattern is compiled once and the
// match data is reused, so matching does not allocate once the subject buffer has grown.
// The object remembers the last subject: matched()/matchedLeft()/matchedRight() read from it.
class Regex {
public:
    Regex(std::string_view pattern, std::string_view options = "");
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    bool ok() const { return code_ != nullptr; }
    const std::string& error() const { return error_; }
    const std::string& pattern() const { return pattern_; }
    bool global() const { return global_; }
    // Number of capture groups in the pattern (group 0, the whole match, not counted).
    int groupCount() const { return groups_; }

    bool match(std::string_view text);
    // Matches inside the characters [pos, pos + len) of text (len < 0: to the end); positions
    // reported afterwards are relative to the whole text.
    bool matchSub(std::string_view text, int pos, int len = -1);

    // Group text of the last successful match; "" for a group that did not take part, and
    // nullopt only for a group number the pattern does not have (or when nothing matched).
    std::optional<std::string> matched(int n) const;
    std::string matchedLeft() const;
    std::string matchedRight() const;
    struct Pos {
        int pos;
        int len;
    };
    Pos matchedPos() const;
    Pos matchedBytePos() const;

    // Replaces the first match (every match with "g"). In `by`, $1..$9 insert a group ("" when
    // unset), $$ a single $, and a $ before anything else (or a group the pattern lacks) is kept.
    std::string replace(std::string_view text, std::string_view by);
    // Like replace, with the text built by `f` (which may call matched() etc. on this object but
    // must not start another match with it).
    std::string map(std::string_view text, const std::function<std::string(Regex&)>& f);
    // Splits at the first match, or at every match with "g". A match at the start gives a leading
    // "", one at the end a trailing "". An empty match at the end is not a separator.
    std::vector<std::string> split(std::string_view text);

    // Escapes every character with a meaning in a pattern.
    static std::string escape(std::string_view text);

private:
    bool matchAt(std::size_t byteStart, std::size_t byteEnd, unsigned extraFlags);
    std::string substitute(std::string_view by) const;
    template <typename Emit> std::string replaceWith(std::string_view text, Emit emit);

    std::string pattern_;
    std::string error_;
    bool global_ = false;
    int groups_ = 0;
    void* code_ = nullptr;  // pcre2_code_8
    void* data_ = nullptr;  // pcre2_match_data_8
    std::string subject_;   // the last text matched against
    std::size_t subjectEnd_ = 0; // end of the region searched (matchSub)
    bool matched_ = false;
};

} // namespace core
