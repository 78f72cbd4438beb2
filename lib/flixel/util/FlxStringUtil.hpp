#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace flixel::util {

// Text helpers: clock times, byte sizes, money, and lists parsed from text.
class FlxStringUtil {
  public:
    // "m:ss" (whole minutes unpadded, two-digit seconds), with ".cc" hundredths
    // when showMS is set. 65 gives "1:05". Negative times get a leading "-".
    static std::string formatTime(double seconds, bool showMS = false);
    // Divides by 1024 while the value is at least 1024 and a larger unit
    // exists, rounds to `precision` decimals and appends the unit without a
    // space: 5452595 gives "5.2MB".
    static std::string formatBytes(double bytes, int precision = 2);
    // "1,234,567.89" (or "1.234.567,89" when englishStyle is off).
    static std::string formatMoney(double amount, bool showDecimal = true, bool englishStyle = true);
    // Comma-separated whole numbers ("1, 2,3"); entries that are not numbers are skipped.
    static std::vector<std::int32_t> toIntArray(std::string_view text);
    static std::vector<double> toFloatArray(std::string_view text);
    static bool isNullOrEmpty(std::string_view text) { return text.empty(); }
    // Keeps only the digits.
    static std::string filterDigits(std::string_view text);
};

} // namespace flixel::util
