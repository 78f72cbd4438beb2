/*
 * Reads JSON text into Values and writes Values back as JSON text. A Reader moves one pointer
 * through the text by recursive descent and throws a Failure with a byte offset and a reason; read
 * catches it, and issueAt works out line and column only then. The parse calls turn that issue
 * into a JsonError, while the tryParse calls hand it back to the caller. A Printer walks a value,
 * appends to the caller's string and remembers the containers it is inside, so that a cycle ends
 * in null. Strict and tolerant reading share one Reader and differ by a flag.
 */
#include "Json.hpp"

#include "Reflect.hpp"
#include "Std.hpp"
#include "StringTools.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace core {

std::string JsonIssue::describe() const {
    return reason + " at line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The base class is built first, so describe() has read the issue before it is moved into the
// member.
JsonError::JsonError(JsonIssue issue) : Error(issue.describe()), issue_(std::move(issue)) {}

namespace {

// ---------------------------------------------------------------- reader

struct Failure {
    // In bytes from the start of the text, a leading byte order mark included.
    std::size_t offset;
    std::string reason;
};

// Good for one document: after a failure p_ and stack_ stay as they were, and read drops the whole
// Reader.
class Reader {
public:
    Reader(std::string_view text, bool tolerant)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), tolerant_(tolerant) {
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    }

    Value document() {
        skipSpace();
        Value v = value(0);
        skipSpace();
        if (p_ != end_) fail("Unexpected text after the value");
        return v;
    }

private:
    // Reports the place where p_ stands, so a caller that has read past the culprit must step back
    // first.
    [[noreturn]] void fail(std::string reason) const { throw Failure{static_cast<std::size_t>(p_ - begin_), std::move(reason)}; }
    [[noreturn]] void unexpected() const {
        if (p_ >= end_) fail("Unexpected end of text");
        auto c = static_cast<unsigned char>(*p_);
        // Control and non-ASCII bytes are given by number, which keeps the message printable: the
        // byte 0xC3 shows as code 195.
        if (c < 0x20 || c >= 0x7F) fail("Unexpected character code " + std::to_string(c));
        fail(std::string("Unexpected character '") + *p_ + "'");
    }

    // In strict mode a '/' is left where it is, and the caller then rejects it as it would any
    // other stray character.
    void skipSpace() {
        while (p_ < end_) {
            char c = *p_;
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                ++p_;
            } else if (c == '/' && tolerant_ && p_ + 1 < end_ && p_[1] == '/') {
                p_ += 2;
                while (p_ < end_ && *p_ != '\n') ++p_;
            } else if (c == '/' && tolerant_ && p_ + 1 < end_ && p_[1] == '*') {
                const char* start = p_;
                p_ += 2;
                while (p_ + 1 < end_ && !(p_[0] == '*' && p_[1] == '/')) ++p_;
                if (p_ + 1 >= end_) {
                    p_ = start;
                    fail("Unclosed comment");
                }
                p_ += 2;
            } else {
                return;
            }
        }
    }

    // `depth` counts the containers around this value. The outermost array or object enters at 1,
    // and plain values add nothing, so exactly Json::maxDepth nested containers still pass.
    Value value(int depth) {
        if (p_ >= end_) unexpected();
        switch (*p_) {
        case '{': return object(depth + 1);
        case '[': return array(depth + 1);
        case '"': return Value(string('"'));
        case '\'':
            if (!tolerant_) unexpected();
            return Value(string('\''));
        case 't': return word("true", Value(true));
        case 'f': return word("false", Value(false));
        case 'n': return word("null", Value());
        default:
            if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return number();
            unexpected();
        }
    }

    // Looks at the letters of the word alone. In "truex" the "true" is taken, and the left-over
    // "x" then fails in whoever asked for the value.
    Value word(const char* w, Value result) {
        std::size_t n = std::strlen(w);
        if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, w, n) != 0) unexpected();
        p_ += n;
        return result;
    }

    // Checks the grammar by hand before converting, because the conversion below would accept
    // forms that JSON forbids. A leading zero ends the whole part, so "01" leaves the "1" behind
    // for the caller to reject.
    Value number() {
        const char* start = p_;
        bool whole = true;
        if (*p_ == '-') ++p_;
        if (p_ < end_ && *p_ == '0') {
            ++p_;
        } else if (p_ < end_ && *p_ >= '1' && *p_ <= '9') {
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        } else {
            unexpected();
        }
        if (p_ < end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (p_ >= end_ || *p_ < '0' || *p_ > '9') unexpected();
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ >= end_ || *p_ < '0' || *p_ > '9') unexpected();
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        }
        // The longest 32-bit number, "-2147483648", has 11 characters, so longer ones go straight
        // to double. Eleven digits cannot overflow the 64-bit sum; 3000000000 is summed, found too
        // big for an Int and read as a Float.
        if (whole && p_ - start <= 11) {
            std::int64_t n = 0;
            const char* d = start + (*start == '-');
            for (; d < p_; ++d) n = n * 10 + (*d - '0');
            if (*start == '-') n = -n;
            if (n >= INT32_MIN && n <= INT32_MAX) return Value(static_cast<std::int32_t>(n));
        }
        double f = 0;
        auto r = std::from_chars(start, p_, f);
        // from_chars leaves f unchanged when the number does not fit a double, as with "1e999", so
        // without this branch such a number would read as 0.
        if (r.ec == std::errc::result_out_of_range) {
            std::size_t used = 0; // an infinity or zero, as the size of the number says
            f = Std::scanFloat(std::string_view(start, static_cast<std::size_t>(p_ - start)), used);
        }
        return Value(f);
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    std::uint32_t hex4() {
        if (end_ - p_ < 4) fail("Bad \\u escape");
        std::uint32_t code = 0;
        for (int k = 0; k < 4; ++k) {
            int d = hexDigit(p_[k]);
            if (d < 0) fail("Bad \\u escape");
            code = code * 16 + static_cast<std::uint32_t>(d);
        }
        p_ += 4;
        return code;
    }

    // The UTF-8 sequence at p_: its length when it is well formed (no overlong forms, no encoded
    // surrogates, nothing past U+10FFFF), else 0 with `bad` set to the bytes that stand for one
    // U+FFFD (the longest start of a sequence that could still have been valid, at least one byte).
    std::size_t utf8Sequence(std::size_t& bad) const {
        // The caller has seen that this byte is 0x80 or above. It fixes how many bytes must
        // follow; 0x80 to 0xC1 and 0xF5 upwards can start nothing and are replaced one at a time.
        auto c = static_cast<unsigned char>(*p_);
        int need;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            // Only the second byte has a narrower range: below 0xA0 after 0xE0 the form would be
            // overlong, and above 0x9F after 0xED it would be a surrogate. The 0xF0 and 0xF4 cases
            // likewise keep out overlong forms and codes past U+10FFFF.
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            bad = 1;
            return 0;
        }
        std::size_t i = 1;
        for (int k = 0; k < need; ++k, ++i) {
            if (end_ - p_ <= static_cast<std::ptrdiff_t>(i)) {
                bad = i;
                return 0;
            }
            auto cc = static_cast<unsigned char>(p_[i]);
            if (cc < lo || cc > hi) {
                // The byte that does not fit is not counted, as it may start a character of its
                // own. E2 82 41 gives bad = 2, and the 41 is then read as "A".
                bad = i;
                return 0;
            }
            // From the third byte on, the full continuation range holds again.
            lo = 0x80, hi = 0xBF;
        }
        return i;
    }

    // Reads a quoted string; the view stays valid until the next call.
    std::string_view string(char quote) {
        // Works in two stages. While nothing needs changing, the result is a view straight into
        // the text, without a copy. The first backslash or broken UTF-8 sequence ends that, and
        // the second loop goes on in scratch_ from the same place.
        ++p_; // opening quote
        const char* start = p_;
        std::size_t bad = 0;
        while (p_ < end_) {
            char c = *p_;
            if (c == quote) {
                std::string_view s(start, static_cast<std::size_t>(p_ - start));
                ++p_;
                return s;
            }
            if (c == '\\') break;
            if (static_cast<unsigned char>(c) >= 0x80) {
                std::size_t n = utf8Sequence(bad);
                if (n == 0) break;
                p_ += n;
                continue;
            }
            // Tolerant reading lets raw line breaks and tabs stand inside a string.
            if (static_cast<unsigned char>(c) < 0x20 && !tolerant_) fail("Control character in string");
            ++p_;
        }
        // Keeps what the first loop has passed, without the character that stopped it. If the text
        // simply ended, the second loop does not run and the string is reported as unclosed.
        scratch_.assign(start, p_);
        while (p_ < end_) {
            char c = *p_;
            if (c == quote) {
                ++p_;
                return scratch_;
            }
            if (static_cast<unsigned char>(c) < 0x20 && !tolerant_) fail("Control character in string");
            if (static_cast<unsigned char>(c) >= 0x80) {
                // Text that is not UTF-8 reads as U+FFFD, so it is never written back broken.
                std::size_t n = utf8Sequence(bad);
                if (n > 0) {
                    scratch_.append(p_, n);
                    p_ += n;
                } else {
                    scratch_ += "\xEF\xBF\xBD";
                    p_ += bad;
                }
                continue;
            }
            if (c != '\\') {
                scratch_ += c;
                ++p_;
                continue;
            }
            ++p_;
            // A backslash as the very last character escapes nothing; this leads to the "Unclosed
            // string" failure.
            if (p_ >= end_) break;
            char e = *p_++;
            switch (e) {
            case '"': scratch_ += '"'; break;
            case '\\': scratch_ += '\\'; break;
            case '/': scratch_ += '/'; break;
            case 'b': scratch_ += '\b'; break;
            case 'f': scratch_ += '\f'; break;
            case 'n': scratch_ += '\n'; break;
            case 'r': scratch_ += '\r'; break;
            case 't': scratch_ += '\t'; break;
            case 'u': {
                std::uint32_t code = hex4();
                if (code >= 0xD800 && code <= 0xDBFF && end_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u') {
                    const char* save = p_;
                    p_ += 2;
                    std::uint32_t low = hex4();
                    if (low >= 0xDC00 && low <= 0xDFFF)
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    else
                        p_ = save; // a lone high surrogate; the next escape stands alone
                }
                StringTools::appendUtf8(scratch_, code); // lone surrogates become U+FFFD
                break;
            }
            default:
                if (e == '\'' && tolerant_) {
                    scratch_ += '\'';
                    break;
                }
                p_ -= 2; // point at the backslash
                fail(std::string("Bad escape \\") + e);
            }
        }
        fail("Unclosed string");
    }

    static bool isKeyChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    }

    // Tolerant reading also takes bare keys of letters, digits, '_' and '$', in any order, so a
    // key may start with a digit. A quoted key may be a view of scratch_, which the next string
    // overwrites.
    std::string_view key() {
        if (p_ < end_ && *p_ == '"') return string('"');
        if (tolerant_ && p_ < end_) {
            if (*p_ == '\'') return string('\'');
            const char* start = p_;
            while (p_ < end_ && isKeyChar(*p_)) ++p_;
            if (p_ > start) return {start, static_cast<std::size_t>(p_ - start)};
        }
        // A '}' gets here after a trailing comma in strict mode, as in {"a":1,}, and is reported
        // as an unexpected character.
        if (p_ < end_ && *p_ != '}') fail("Expected a key");
        unexpected();
    }

    void enter(int depth) {
        if (depth > Json::maxDepth) fail("Nesting too deep");
    }

    // Items collect on one shared stack and move into an array of the exact size at the ']',
    // which saves the growth steps of every small [time, lane, length] list.
    Value array(int depth) {
        enter(depth);
        ++p_;
        // Everything below base belongs to the arrays around this one. In [1,[2,3]] the inner
        // array starts at base 1, takes 2 and 3 off the top and is then pushed as the outer
        // array's second item.
        const std::size_t base = stack_.size();
        skipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return Value::array();
        }
        while (true) {
            skipSpace();
            stack_.push_back(value(depth));
            skipSpace();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                // In strict mode the loop goes on after a comma, and value() rejects a ']' that
                // follows it.
                if (tolerant_) {
                    skipSpace();
                    if (p_ < end_ && *p_ == ']') break;
                }
                continue;
            }
            if (p_ < end_ && *p_ == ']') break;
            if (p_ >= end_) fail("Unclosed array");
            fail("Expected ',' or ']'");
        }
        // Both breaks above leave p_ on the ']', which is stepped over here.
        ++p_;
        std::vector<Value> items(std::make_move_iterator(stack_.begin() + static_cast<std::ptrdiff_t>(base)),
                                 std::make_move_iterator(stack_.end()));
        // Drops the moved-from items, so that the enclosing array finds its own items on top
        // again.
        stack_.resize(base);
        return Value::array(std::move(items));
    }

    Value object(int depth) {
        enter(depth);
        ++p_;
        Value result = Value::object();
        // Refers into `result`, which must therefore not be reassigned while members are being
        // added.
        auto& record = result.asObject();
        skipSpace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return result;
        }
        std::string name;
        while (true) {
            skipSpace();
            // Copied at once: the view may lie in scratch_, and reading the member's value would
            // overwrite it before set gets the name.
            name.assign(key());
            skipSpace();
            if (p_ >= end_ || *p_ != ':') fail("Expected ':'");
            ++p_;
            skipSpace();
            record.set(name, value(depth));
            skipSpace();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                if (tolerant_) {
                    skipSpace();
                    if (p_ < end_ && *p_ == '}') {
                        ++p_;
                        return result;
                    }
                }
                continue;
            }
            if (p_ < end_ && *p_ == '}') {
                ++p_;
                return result;
            }
            if (p_ >= end_) fail("Unclosed object");
            fail("Expected ',' or '}'");
        }
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    bool tolerant_;
    std::string scratch_;
    std::vector<Value> stack_;
};

JsonIssue issueAt(std::string_view text, const Failure& f) {
    JsonIssue issue;
    issue.reason = f.reason;
    issue.offset = f.offset;
    issue.line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < f.offset && i < text.size(); ++i)
        if (text[i] == '\n') ++issue.line, lineStart = i + 1;
    issue.column = 1 + static_cast<int>(StringTools::charCount(text.substr(lineStart), f.offset - lineStart));
    return issue;
}

// `issue` may be null, and it is written only on failure. Exceptions other than Failure, such as
// running out of memory, pass through.
std::optional<Value> read(std::string_view text, bool tolerant, JsonIssue* issue) {
    try {
        return Reader(text, tolerant).document();
    } catch (const Failure& f) {
        if (issue) *issue = issueAt(text, f);
        return std::nullopt;
    }
}

Value readOrThrow(std::string_view text, bool tolerant) {
    JsonIssue issue;
    auto v = read(text, tolerant, &issue);
    if (!v) throw JsonError(std::move(issue));
    return std::move(*v);
}

// ---------------------------------------------------------------- printer

// The fewest digits that read back to the same double, laid out as "%.15g" lays them out
// (Std.string's text): fixed unless the exponent is below -4 or at least 15 (or at least the
// digit count, past fifteen digits). So a number fifteen digits hold prints as it always did.
void appendShortest(std::string& out, double f) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
    if (r.ec != std::errc()) return;
    // buf holds [-]d[.ddd]e±XX
    const char* end = r.ptr;
    // p stays behind the sign from here on, so the digits can be gathered without it and the sign
    // written separately.
    const char* p = buf;
    if (*p == '-') ++p;
    // Needs a finite number, since infinities and NaN have no 'e' to find; Json::appendFloat sorts
    // them out beforehand.
    const char* e = std::find(p, end, 'e');
    int exponent = 0;
    // from_chars takes a minus but no plus, so the plus of "e+20" is skipped while the minus of
    // "e-05" is left in.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    // The shortest form of a double has at most 17 digits.
    char digits[24];
    int count = 0;
    for (const char* q = p; q < e; ++q)
        if (*q != '.') digits[count++] = *q;
    // 1e15 has one digit and exponent 15, so it prints as "1e+15"; 1234567890123456 has the same
    // exponent but 16 digits and is written out in full.
    if (exponent < -4 || exponent >= std::max(count, 15)) {
        out.append(buf, static_cast<std::size_t>(end - buf));
        return;
    }
    out.append(buf, static_cast<std::size_t>(p - buf)); // the sign
    // 0.0001 has the exponent -4: "0.", three zeros, then the digit.
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits, static_cast<std::size_t>(count));
        return;
    }
    // The number of digits before the point. 1500 has the digits "15" and whole = 4, so two zeros
    // are added; 12.5 has "125" and whole = 2, so the point goes after "12". A Float without a
    // fraction gets no point, and the Reader reads it back as an Int if it fits.
    const int whole = exponent + 1;
    out.append(digits, static_cast<std::size_t>(std::min(count, whole)));
    if (count < whole) {
        out.append(static_cast<std::size_t>(whole - count), '0');
    } else if (count > whole) {
        out += '.';
        out.append(digits + whole, static_cast<std::size_t>(count - whole));
    }
}

// Keeps a reference to the output and a view of the indent, so both must outlive it.
class Printer {
public:
    Printer(std::string& out, std::string_view indent) : out_(out), indent_(indent) {}

    void value(const Value& v, int depth) {
        switch (v.kind()) {
        case Value::Kind::Null: out_ += "null"; return;
        case Value::Kind::Bool: out_ += v.asBool() ? "true" : "false"; return;
        case Value::Kind::Int: {
            char buf[16];
            auto r = std::to_chars(buf, buf + sizeof buf, v.asInt());
            out_.append(buf, r.ptr);
            return;
        }
        case Value::Kind::Float: {
            Json::appendFloat(out_, v.asFloat());
            return;
        }
        case Value::Kind::String: Json::quote(out_, v.asString()); return;
        case Value::Kind::Array: return guarded(v, depth, [&] { array(v.asArray().items, depth); });
        case Value::Kind::Object: return guarded(v, depth, [&] { record(v.asObject().entries(), depth); });
        case Value::Kind::Map: return guarded(v, depth, [&] { map(v.asMap(), depth); });
        case Value::Kind::Instance: return guarded(v, depth, [&] { instance(*v.asInstance(), depth); });
        default: out_ += "null"; return; // functions, classes, enums
        }
    }

private:
    // Prints null for a container that is already being printed further up, or too deep.
    template <typename F> void guarded(const Value& v, int depth, F print) {
        // The payload pointer serves as the container's identity. Only the containers now open are
        // on path_, so a list held twice side by side prints in full both times, while a list that
        // holds itself prints as [null].
        const Object* p = v.payload();
        if (depth >= Value::maxDepth || std::find(path_.begin(), path_.end(), p) != path_.end()) {
            out_ += "null";
            return;
        }
        path_.push_back(p);
        print();
        path_.pop_back();
    }

    void newline(int depth) {
        out_ += '\n';
        for (int k = 0; k < depth; ++k) out_ += indent_;
    }

    void array(const ArrayItems& items, int depth) {
        if (items.empty()) {
            out_ += "[]";
            return;
        }
        out_ += '[';
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (k > 0) out_ += ',';
            // An empty indent means everything on one line without spaces; otherwise each item
            // gets a line one level deeper than the brackets.
            if (!indent_.empty()) newline(depth + 1);
            value(items[k], depth + 1);
        }
        if (!indent_.empty()) newline(depth);
        out_ += ']';
    }

    // Writes members one by one: `each(emit)` calls emit(key, value) for every member.
    template <typename Each> void members(int depth, Each each) {
        // Still true after the walk when there were no members, and "{}" is then closed on the
        // same line even with an indent.
        bool first = true;
        out_ += '{';
        each([&](std::string_view key, const Value& v) {
            if (!first) out_ += ',';
            first = false;
            if (!indent_.empty()) newline(depth + 1);
            Json::quote(out_, key);
            out_ += indent_.empty() ? ":" : ": ";
            value(v, depth + 1);
        });
        if (first) {
            out_ += '}';
            return;
        }
        if (!indent_.empty()) newline(depth);
        out_ += '}';
    }

    void record(const std::vector<std::pair<std::string, Value>>& entries, int depth) {
        members(depth, [&](auto emit) {
            for (const auto& [k, v] : entries) emit(k, v);
        });
    }

    // JSON keys are strings, so keys of other kinds are written as their text.
    void map(const MapData& m, int depth) {
        members(depth, [&](auto emit) {
            for (const auto& [k, v] : m.entries()) emit(k.isString() ? k.asString() : k.toString(), v);
        });
    }

    void instance(Object& object, int depth) {
        const ClassInfo* info = object.classInfo();
        if (!info) {
            out_ += "null";
            return;
        }
        members(depth, [&](auto emit) {
            for (const Member* m : info->dataFields()) {
                // Made afresh for each field: one without a getter prints as null and cannot show
                // the value of the field before it.
                Value field;
                try {
                    if (m->get) field = m->get(object);
                } catch (const std::exception&) {
                    field = Value(); // a getter that fails prints as null rather than losing the file
                }
                emit(m->name, field);
            }
        });
    }

    std::string& out_;
    std::string_view indent_;
    std::vector<const Object*> path_;
};

} // namespace

Value Json::parse(std::string_view text) { return readOrThrow(text, false); }
Value Json::parseTolerant(std::string_view text) { return readOrThrow(text, true); }

std::optional<Value> Json::tryParse(std::string_view text, JsonIssue* issue) { return read(text, false, issue); }
std::optional<Value> Json::tryParseTolerant(std::string_view text, JsonIssue* issue) {
    return read(text, true, issue);
}

// Copies unescaped stretches whole instead of byte by byte. For a"b it appends "a", then the
// escaped quote, sets run to 2, and the last append brings the "b".
void Json::quote(std::string& out, std::string_view text) {
    static const char* kHex = "0123456789abcdef";
    out += '"';
    std::size_t run = 0; // start of the pending stretch that needs no escaping
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable; its validity is not
        // checked here.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text, run, i - run);
        run = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    // When the text ends in an escaped character, run equals its size and this appends nothing.
    out.append(text, run, std::string_view::npos);
    out += '"';
}

// JSON has no way to write an infinity or NaN, so they become null and do not survive a round
// trip.
void Json::appendFloat(std::string& out, double f) {
    if (std::isfinite(f))
        appendShortest(out, f);
    else
        out += "null";
}

// Appends to `out` without clearing it, so a caller can build a longer text around the value.
void Json::stringify(std::string& out, const Value& value, std::string_view indent) {
    Printer(out, indent).value(value, 0);
}

std::string Json::stringify(const Value& value, std::string_view indent) {
    std::string out;
    stringify(out, value, indent);
    return out;
}

} // namespace core
