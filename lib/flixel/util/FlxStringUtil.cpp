/*
 * Formats times, byte counts and money as text, and pulls numbers or digits out of text. The list
 * parsers share one path: a blank check, a split at commas, a trim and a parse of each part. The
 * script bindings at the end fill in default arguments where a script leaves them out.
 */
#include "flixel/util/FlxStringUtil.hpp"

#include "core/Reflect.hpp"
#include "core/Std.hpp"
#include "flixel/math/FlxMath.hpp"

#include <cmath>
#include <cstdlib>

namespace flixel::util {

namespace {
// Expects v >= 0; a minus sign would land after the zero, which is why callers strip the sign
// first.
std::string twoDigits(long long v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

std::string floatText(double v) {
    return core::Value(v).toString();
}

// The parts are views into text, so they must not outlive it.
std::vector<std::string_view> splitCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // With <= an empty last part is kept: "1," gives "1" and "". The final part moves start to
    // size + 1, which ends the loop.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

std::string_view trimmed(std::string_view s) {
    // The cast matters because isspace is undefined for negative char values, which bytes above
    // 127 can be.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}
} // namespace

std::string FlxStringUtil::formatTime(double seconds, bool showMS) {
    if (!std::isfinite(seconds)) seconds = 0;
    std::string sign;
    if (seconds < 0) {
        // A negative time would print as "0:0-5"; show it as "-0:05" instead.
        seconds = -seconds;
        sign = "-";
    }
    // Beyond this the whole-number parts no longer fit; nobody plays that long.
    if (seconds > 9.0e15) seconds = 9.0e15;
    const long long whole = static_cast<long long>(seconds);
    // Minutes are not split into hours: 3725 seconds give "62:05".
    std::string out = sign + std::to_string(whole / 60) + ":" + twoDigits(whole % 60);
    // Shows hundredths, cut off and not rounded, so 0.999 gives ".99" and can't spill over into
    // the next second.
    if (showMS) out += "." + twoDigits(static_cast<long long>((seconds - static_cast<double>(whole)) * 100));
    return out;
}

std::string FlxStringUtil::formatBytes(double bytes, int precision) {
    static const char* const units[] = {"Bytes", "kB", "MB", "GB", "TB", "PB"};
    constexpr int last = 5;
    int unit = 0;
    // 1536 becomes 1.5 with unit 1, "1.5kB". The last unit takes whatever is left, however large.
    while (bytes >= 1024 && unit < last) {
        bytes /= 1024;
        ++unit;
    }
    return floatText(math::FlxMath::roundDecimal(bytes, precision)) + units[unit];
}

std::string FlxStringUtil::formatMoney(double amount, bool showDecimal, bool englishStyle) {
    if (!std::isfinite(amount)) amount = 0;
    const bool negative = amount < 0;
    amount = std::fabs(amount);
    std::string text;
    const std::string separator = englishStyle ? "," : ".";
    double rest = std::floor(amount);
    // Peels off three digits at a time from the right: 1234567 gives 567, 234 and 1, each put in
    // front of the text so far.
    while (rest > 0) {
        const double group = rest - std::floor(rest / 1000) * 1000;
        rest = std::floor(rest / 1000);
        std::string digits = std::to_string(static_cast<long long>(group));
        // Groups with more digits to their left need their zeros: 1002 yields "002" and then "1",
        // for "1,002".
        if (rest > 0) digits = std::string(3 - digits.size(), '0') + digits;
        text = text.empty() ? digits : digits + separator + text;
    }
    // Amounts below one never enter the loop.
    if (text.empty()) text = "0";
    if (showDecimal) {
        // Cents are cut off, not rounded: 1.999 gives 199 - 100 = 99.
        const long long cents = static_cast<long long>(std::floor(amount * 100) - std::floor(amount) * 100);
        text += englishStyle ? "." : ",";
        text += twoDigits(cents);
    }
    return negative ? "-" + text : text;
}

std::vector<std::int32_t> FlxStringUtil::toIntArray(std::string_view text) {
    std::vector<std::int32_t> out;
    // Splitting blank text would still yield one empty part, so it ends here.
    if (trimmed(text).empty()) return out;
    for (std::string_view part : splitCommas(text)) {
        // Parts that don't parse are dropped, not replaced by 0, so later values move up: "1,x,3"
        // gives 1 and 3.
        if (auto v = core::Std::parseInt(trimmed(part))) out.push_back(*v);
    }
    return out;
}

std::vector<double> FlxStringUtil::toFloatArray(std::string_view text) {
    std::vector<double> out;
    if (trimmed(text).empty()) return out;
    for (std::string_view part : splitCommas(text)) {
        double v = core::Std::parseFloat(trimmed(part));
        // NaN marks a part without a number, and is left out as in toIntArray.
        if (!std::isnan(v)) out.push_back(v);
    }
    return out;
}

std::string FlxStringUtil::filterDigits(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

} // namespace flixel::util

namespace {
struct FlxStringUtilStatics : core::Object {};
using flixel::util::FlxStringUtil;
} // namespace

REFLECT(FlxStringUtilStatics, "flixel.util.FlxStringUtil")
    .staticMethod("formatTime", &FlxStringUtil::formatTime)
    .staticMethod("formatBytes",
                  [](core::Args a) {
                      // An explicit null counts like a missing argument and gives two decimals.
                      int precision = a.size() > 1 && !a[1].isNull() ? a[1].toInt() : 2;
                      return FlxStringUtil::formatBytes(a.size() > 0 ? a[0].toFloat() : 0, precision);
                  })
    .staticMethod("formatMoney",
                  [](core::Args a) {
                      bool decimal = a.size() > 1 && !a[1].isNull() ? a[1].truthy() : true;
                      bool english = a.size() > 2 && !a[2].isNull() ? a[2].truthy() : true;
                      return FlxStringUtil::formatMoney(a.size() > 0 ? a[0].toFloat() : 0, decimal, english);
                  })
    .staticMethod("toIntArray", [](const std::string& s) { return FlxStringUtil::toIntArray(s); })
    .staticMethod("toFloatArray", [](const std::string& s) { return FlxStringUtil::toFloatArray(s); })
    .staticMethod("isNullOrEmpty", [](const std::string& s) { return s.empty(); })
    .staticMethod("filterDigits", [](const std::string& s) { return FlxStringUtil::filterDigits(s); });
