#include "Std.hpp"

#include "Saturate.hpp"

#include "StringTools.hpp"

#include "Reflect.hpp"

#include <charconv>
#include <cmath>
#include <random>

namespace core {

namespace {

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The double of an unsigned number text already checked to be in `format` (decimal, or hex
// without its "0x"). from_chars leaves the value alone when it is out of range, where strtod
// gives infinity or zero: which one follows from the number's size, told from its digits.
double fromChars(std::string_view text, std::chars_format format) noexcept {
    double out = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), out, format);
    if (res.ec != std::errc::result_out_of_range) return out;
    const bool hex = format == std::chars_format::hex;
    const char exponentMark = hex ? 'p' : 'e';
    // Where the first digit that is not zero stands against the point, in digits, plus the
    // exponent (in bits for hex: four a digit).
    long order = 0;
    bool pastPoint = false, found = false;
    std::size_t k = 0;
    for (; k < text.size() && (text[k] | 0x20) != exponentMark; ++k) {
        if (text[k] == '.') {
            pastPoint = true;
        } else if (!found) {
            if (text[k] != '0') {
                found = true;
                if (!pastPoint) ++order;
            } else if (pastPoint) {
                --order;
            }
        } else if (!pastPoint) {
            ++order;
        }
    }
    if (hex) order *= 4;
    if (k < text.size()) {
        ++k;
        const bool negativeExponent = k < text.size() && text[k] == '-';
        if (k < text.size() && (text[k] == '-' || text[k] == '+')) ++k;
        long exponent = 0;
        for (; k < text.size() && exponent < 100000; ++k) exponent = exponent * 10 + (text[k] - '0');
        order += negativeExponent ? -exponent : exponent;
    }
    return found && order > 0 ? HUGE_VAL : 0.0;
}

// Tags for the basic types, so Int, Float, Bool, String, Array and Dynamic
// resolve by name and work with isOfType like registered classes.
struct IntType {};
struct FloatType {};
struct BoolType {};
struct StringType {};
struct ArrayType {};
struct DynamicType {};

REFLECT(IntType, "Int");
REFLECT(FloatType, "Float");
REFLECT(BoolType, "Bool");
REFLECT(StringType, "String").staticMethod("fromCharCode", [](int code) {
    return StringTools::fromCharCode(static_cast<std::uint32_t>(code));
});
REFLECT(ArrayType, "Array");
REFLECT(DynamicType, "Dynamic");

} // namespace

namespace {
std::mt19937_64& generator() {
    static std::mt19937_64 gen{std::random_device{}()};
    return gen;
}
} // namespace

double Std::randomFloat() noexcept {
    // generate_canonical may round up to exactly 1; keep the range half-open.
    double r = std::generate_canonical<double, 53>(generator());
    return r < 1.0 ? r : 0.0;
}

void Std::seedRandom(std::uint64_t seed) noexcept { generator().seed(seed); }

std::string Std::string(const Value& v) { return v.toString(); }

std::int32_t Std::int_(double f) noexcept {
    return saturatingCast<std::int32_t>(f);
}

std::optional<std::int32_t> Std::parseInt(std::string_view s) noexcept {
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    std::uint32_t acc = 0;
    bool any = false;
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        any = true; // the leading 0 counts, as it does for "0xZ"
        for (i += 2; i < s.size() && hexDigit(s[i]) >= 0; ++i) acc = acc * 16u + static_cast<std::uint32_t>(hexDigit(s[i]));
    } else {
        for (; i < s.size() && isDigit(s[i]); ++i) {
            acc = acc * 10u + static_cast<std::uint32_t>(s[i] - '0');
            any = true;
        }
    }
    if (!any) return std::nullopt;
    if (negative) acc = 0u - acc;
    return static_cast<std::int32_t>(acc);
}

double Std::parseFloat(std::string_view s) noexcept {
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    std::size_t numStart = i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nan("");
    // An exponent only counts when digits follow it ("1e" is just 1).
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        if (j < s.size() && isDigit(s[j])) {
            i = j;
            while (i < s.size() && isDigit(s[i])) ++i;
        }
    }
    const double out = fromChars(s.substr(numStart, i - numStart), std::chars_format::general);
    return negative ? -out : out;
}

double Std::scanFloat(std::string_view s, std::size_t& used) noexcept {
    used = 0;
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    auto word = [&](std::string_view w) {
        if (s.size() - i < w.size()) return false;
        for (std::size_t k = 0; k < w.size(); ++k)
            if ((s[i + k] | 0x20) != w[k]) return false;
        return true;
    };
    auto signedResult = [&](double v) { return negative ? -v : v; };
    if (word("infinity") || word("inf")) {
        used = i + (word("infinity") ? 8 : 3);
        return signedResult(HUGE_VAL);
    }
    if (word("nan")) {
        i += 3;
        // "nan(chars)" takes its brackets along when they close.
        if (i < s.size() && s[i] == '(') {
            std::size_t j = i + 1;
            while (j < s.size() && (isDigit(s[j]) || ((s[j] | 0x20) >= 'a' && (s[j] | 0x20) <= 'z') || s[j] == '_')) ++j;
            if (j < s.size() && s[j] == ')') i = j + 1;
        }
        used = i;
        return signedResult(std::nan(""));
    }
    // Digits of a base, with an optional point among them: the end, and how many digits.
    auto mantissa = [&](std::size_t j, bool hex, std::size_t& digits) {
        auto digit = [hex](char c) { return hex ? hexDigit(c) >= 0 : isDigit(c); };
        digits = 0;
        while (j < s.size() && digit(s[j])) ++j, ++digits;
        if (j < s.size() && s[j] == '.') {
            ++j;
            while (j < s.size() && digit(s[j])) ++j, ++digits;
        }
        return j;
    };
    // Past an exponent ("e" or "p", a sign, decimal digits) at `j`; `j` when there is none.
    auto exponentEnd = [&](std::size_t j, char mark) {
        if (j >= s.size() || (s[j] | 0x20) != mark) return j;
        std::size_t k = j + 1;
        if (k < s.size() && (s[k] == '-' || s[k] == '+')) ++k;
        if (k >= s.size() || !isDigit(s[k])) return j;
        while (k < s.size() && isDigit(s[k])) ++k;
        return k;
    };
    std::size_t digits = 0;
    // Hex: "0x" followed by at least one digit, before or after the point; "0x" alone is the
    // number 0 followed by an "x".
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] | 0x20) == 'x') {
        const std::size_t end = exponentEnd(mantissa(i + 2, true, digits), 'p');
        if (digits > 0) {
            used = end;
            return signedResult(fromChars(s.substr(i + 2, end - i - 2), std::chars_format::hex));
        }
    }
    const std::size_t end = mantissa(i, false, digits);
    if (digits == 0) return 0;
    used = exponentEnd(end, 'e');
    return signedResult(fromChars(s.substr(i, used - i), std::chars_format::general));
}

std::optional<double> Std::wholeFloat(std::string_view text) noexcept {
    std::size_t used = 0;
    const double v = scanFloat(text, used);
    if (used == 0 || used != text.size() || isBlank(text.front())) return std::nullopt;
    return v;
}

const ClassInfo* Std::basicType(std::string_view name) noexcept {
    if (name == "Int") return &classOf<IntType>();
    if (name == "Float") return &classOf<FloatType>();
    if (name == "Bool") return &classOf<BoolType>();
    if (name == "String") return &classOf<StringType>();
    if (name == "Array") return &classOf<ArrayType>();
    if (name == "Dynamic") return &classOf<DynamicType>();
    return nullptr;
}

bool Std::isOfType(const Value& v, const Value& type) {
    if (v.isNull()) return false;
    if (type.isEnumType()) return v.isEnum() && v.enumInfo() == type.asEnumType();
    if (!type.isClass()) return false;
    const ClassInfo* cls = type.asClass();
    if (cls == &classOf<IntType>()) return v.isInt();
    if (cls == &classOf<FloatType>()) return v.isNumber();
    if (cls == &classOf<BoolType>()) return v.isBool();
    if (cls == &classOf<StringType>()) return v.isString();
    if (cls == &classOf<ArrayType>()) return v.isArray();
    if (cls == &classOf<DynamicType>()) return true;
    if (!v.isInstance()) return false;
    const ClassInfo* own = v.asInstance()->classInfo();
    return own && own->isSubclassOf(cls);
}

void Std::appendFloat(std::string& out, double f) {
    if (std::isnan(f)) {
        out += "NaN";
        return;
    }
    if (std::isinf(f)) {
        out += f > 0 ? "Infinity" : "-Infinity";
        return;
    }
    // Fifteen significant digits in the shortest of fixed and exponent form, trailing
    // zeros dropped; to_chars gives the same text as "%.15g", several times faster.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::general, 15);
    out.append(buf, ec == std::errc() ? static_cast<std::size_t>(end - buf) : 0);
}

std::string Std::formatFloat(double f) {
    std::string out;
    appendFloat(out, f);
    return out;
}

} // namespace core

namespace core {

// Std as scripts see it. parseInt gives null when no digit was read, as the
// scripting runtime's own Std does; C++ callers get the optional instead.
REFLECT(Std, "Std")
    .staticMethod("string", [](const Value& v) { return ScriptText::make(v.toString()); })
    .staticMethod("int", [](double f) { return Std::int_(f); })
    .staticMethod("parseInt", [](const std::string& s) {
        auto v = Std::parseInt(s);
        return v ? Value(*v) : Value();
    })
    .staticMethod("parseFloat", [](const std::string& s) { return Std::parseFloat(s); })
    .staticMethod("isOfType", [](const Value& v, const Value& t) { return Std::isOfType(v, t); })
    .staticMethod("is", [](const Value& v, const Value& t) { return Std::isOfType(v, t); })
    .staticMethod("random", [](int x) { return x <= 0 ? 0 : Std::int_(std::floor(Std::randomFloat() * x)); });

} // namespace core
