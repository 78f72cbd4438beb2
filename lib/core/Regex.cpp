/*
 * Wraps PCRE2: the constructor compiles the pattern once, and each search runs through matchAt,
 * which fills one reusable match data block with byte offsets into subject_. The accessors read
 * those offsets later, so subject_ and the match data must still belong to the same search.
 * Replacing and splitting loop over matchAt and step past empty matches by hand. A failed compile
 * leaves code_ null, which each search path tests first.
 */
#include "Regex.hpp"

#include "StringTools.hpp"

// Must come before the include: it makes the unsuffixed pcre2 names mean the 8-bit functions,
// whose offsets count bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace core {

namespace {

pcre2_code* asCode(void* p) { return static_cast<pcre2_code*>(p); }
pcre2_match_data* asData(void* p) { return static_cast<pcre2_match_data*>(p); }

} // namespace

Regex::Regex(std::string_view pattern, std::string_view options) : pattern_(pattern) {
    // With PCRE2_MATCH_INVALID_UTF, malformed bytes in a subject simply match nothing instead of
    // failing the whole search with an error.
    std::uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    for (char c : options) {
        switch (c) {
        case 'i': flags |= PCRE2_CASELESS; break;
        case 'm': flags |= PCRE2_MULTILINE; break;
        case 's': flags |= PCRE2_DOTALL; break;
        case 'x': flags |= PCRE2_EXTENDED; break;
        case 'g': global_ = true; break;
        default: break;
        }
    }
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                                     &errorCode, &errorOffset, nullptr);
    if (!code) {
        PCRE2_UCHAR buffer[256];
        pcre2_get_error_message(errorCode, buffer, sizeof buffer);
        error_ = "Invalid regular expression \"" + pattern_ + "\": " + reinterpret_cast<char*>(buffer) +
                 " at offset " + std::to_string(errorOffset);
        return;
    }
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE); // plain interpretation is the fallback
    std::uint32_t captures = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
    groups_ = static_cast<int>(captures);
    code_ = code;
    // Sized from the pattern, so there is an offset pair for each group up to groups_; matched()
    // relies on that when it indexes.
    data_ = pcre2_match_data_create_from_pattern(code, nullptr);
}

Regex::~Regex() {
    if (data_) pcre2_match_data_free(asData(data_));
    if (code_) pcre2_code_free(asCode(code_));
}

Regex::Regex(Regex&& other) noexcept
    : pattern_(std::move(other.pattern_)), error_(std::move(other.error_)), global_(other.global_),
      groups_(other.groups_), code_(other.code_), data_(other.data_), subject_(std::move(other.subject_)),
      subjectEnd_(other.subjectEnd_), matched_(other.matched_) {
    // Ownership of both handles has moved here; leaving them in other would make its destructor
    // free them a second time.
    other.code_ = nullptr;
    other.data_ = nullptr;
    other.matched_ = false;
}

// Swapping hands the old handles to other, whose destructor frees them, and makes self-assignment
// harmless.
Regex& Regex::operator=(Regex&& other) noexcept {
    std::swap(pattern_, other.pattern_);
    std::swap(error_, other.error_);
    std::swap(global_, other.global_);
    std::swap(groups_, other.groups_);
    std::swap(code_, other.code_);
    std::swap(data_, other.data_);
    std::swap(subject_, other.subject_);
    std::swap(subjectEnd_, other.subjectEnd_);
    std::swap(matched_, other.matched_);
    return *this;
}

bool Regex::matchAt(std::size_t byteStart, std::size_t byteEnd, unsigned extraFlags) {
    matched_ = false;
    if (!code_ || byteStart > byteEnd) return false;
    // byteEnd is passed as the subject's length, so $ can match there and lookahead sees nothing
    // beyond. byteStart is only an offset: lookbehind still sees the text before it, and the
    // resulting offsets count from the start of subject_.
    int rc = pcre2_match(asCode(code_), reinterpret_cast<PCRE2_SPTR>(subject_.data()), byteEnd, byteStart,
                         extraFlags, asData(data_), nullptr);
    // No match and a matching error are both negative, so either reads as a plain failure.
    matched_ = rc >= 0;
    return matched_;
}

bool Regex::match(std::string_view text) {
    // Keeps a copy because the accessors cut their results from it after the caller's view may be
    // gone.
    subject_.assign(text);
    subjectEnd_ = subject_.size();
    return matchAt(0, subjectEnd_, 0);
}

bool Regex::matchSub(std::string_view text, int pos, int len) {
    subject_.assign(text);
    if (pos < 0) pos = 0;
    std::size_t start = StringTools::byteOffset(subject_, static_cast<std::size_t>(pos));
    std::size_t end = subject_.size();
    // len counts characters from start, so it is converted on the remainder and added. For "héllo"
    // with pos 1 and len 2, start is 1 and end is 4, as "é" takes two bytes.
    if (len >= 0) end = start + StringTools::byteOffset(std::string_view(subject_).substr(start), len);
    subjectEnd_ = end;
    return matchAt(start, end, 0);
}

std::optional<std::string> Regex::matched(int n) const {
    if (!matched_ || n < 0 || n > groups_) return std::nullopt;
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(asData(data_));
    // An unset group has no real offsets, and substr would throw on them. Matching (a)|(b) against
    // "b" leaves group 1 unset.
    if (ov[2 * n] == PCRE2_UNSET) return std::string();
    return subject_.substr(ov[2 * n], ov[2 * n + 1] - ov[2 * n]);
}

std::string Regex::matchedLeft() const {
    if (!matched_) return {};
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(asData(data_));
    return subject_.substr(0, ov[0]);
}

std::string Regex::matchedRight() const {
    if (!matched_) return {};
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(asData(data_));
    return subject_.substr(ov[1]);
}

Regex::Pos Regex::matchedBytePos() const {
    if (!matched_) return {-1, 0};
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(asData(data_));
    return {static_cast<int>(ov[0]), static_cast<int>(ov[1] - ov[0])};
}

// Converts the byte offsets to characters: "aé" found in "éaé" is {2, 3} in bytes but {1, 2} here.
Regex::Pos Regex::matchedPos() const {
    if (!matched_) return {-1, 0};
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(asData(data_));
    auto start = StringTools::charCount(subject_, ov[0]);
    auto len = StringTools::charCount(std::string_view(subject_).substr(ov[0]), ov[1] - ov[0]);
    return {static_cast<int>(start), static_cast<int>(len)};
}

std::string Regex::substitute(std::string_view by) const {
    std::string out;
    for (std::size_t i = 0; i < by.size(); ++i) {
        char c = by[i];
        if (c != '$' || i + 1 >= by.size()) {
            out += c;
            continue;
        }
        char next = by[i + 1];
        if (next == '$') {
            out += '$';
            ++i;
        } else if (next >= '1' && next <= '9' && next - '0' <= groups_) {
            // The optional holds a value here, since substitute runs right after a successful
            // match and the group number was checked. Just one digit is read, so $12 is group 1
            // followed by "2".
            out += *matched(next - '0');
            ++i;
        } else {
            // i stays on the $, so the following character is handled by the next pass.
            out += '$';
        }
    }
    return out;
}

// Shared loop of replace and map: copies the text between matches and calls emit for each match
// while its offsets are current. With "g", x* and "-", the text "ab" becomes "-a-b-".
template <typename Emit> std::string Regex::replaceWith(std::string_view text, Emit emit) {
    subject_.assign(text);
    subjectEnd_ = subject_.size();
    const std::size_t size = subject_.size();
    std::string out;
    out.reserve(size);
    std::size_t pos = 0;
    unsigned flags = 0;
    while (pos <= size) {
        if (!matchAt(pos, size, flags)) {
            // With no flags set, failure means no match remains. With them, it only means that
            // nothing non-empty starts at pos.
            if (flags == 0 || pos >= size) break;
            // After an empty match, step over one character before searching again.
            std::size_t next = pos;
            StringTools::decodeUtf8(subject_, next);
            out.append(subject_, pos, next - pos);
            pos = next;
            flags = 0;
            continue;
        }
        PCRE2_SIZE* ov = pcre2_get_ovector_pointer(asData(data_));
        std::size_t start = ov[0], end = ov[1];
        out.append(subject_, pos, start - pos);
        out += emit();
        pos = end;
        if (!global_) break;
        // After an empty match, the next try must be non-empty and start right here; a plain
        // search would find the same empty match forever.
        flags = start == end ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
    }
    if (pos < size) out.append(subject_, pos, std::string::npos);
    return out;
}

std::string Regex::replace(std::string_view text, std::string_view by) {
    if (!code_) return std::string(text);
    return replaceWith(text, [&] { return substitute(by); });
}

std::string Regex::map(std::string_view text, const std::function<std::string(Regex&)>& f) {
    if (!code_) return std::string(text);
    return replaceWith(text, [&] { return f(*this); });
}

std::vector<std::string> Regex::split(std::string_view text) {
    std::vector<std::string> out;
    if (!code_) {
        out.emplace_back(text);
        return out;
    }
    subject_.assign(text);
    subjectEnd_ = subject_.size();
    const std::size_t size = subject_.size();
    std::size_t segment = 0, search = 0;
    while (search <= size && matchAt(search, size, 0)) {
        PCRE2_SIZE* ov = pcre2_get_ovector_pointer(asData(data_));
        std::size_t start = ov[0], end = ov[1];
        if (start == end) {
            // An empty match separates characters, but never yields an empty piece of its own.
            if (start >= size) break;
            // An empty match at the segment's start would cut off an empty piece, so the search
            // moves on one character while segment stays. Splitting "abc" on an empty pattern with
            // "g" gives "a", "b", "c".
            if (start == segment) {
                search = start;
                StringTools::decodeUtf8(subject_, search);
                continue;
            }
        }
        out.emplace_back(subject_, segment, start - segment);
        segment = search = end;
        if (!global_) break;
    }
    // The remainder is added even when empty, so the result has at least one element.
    out.emplace_back(subject_, segment, std::string::npos);
    return out;
}

std::string Regex::escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': case '^': case '$': case '.': case '|': case '?': case '*': case '+':
        case '(': case ')': case '[': case ']': case '{': case '}': case '-': case '/':
            out += '\\';
            break;
        default: break;
        }
        out += c;
    }
    return out;
}

} // namespace core
