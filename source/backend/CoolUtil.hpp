#pragma once

#include "flixel/text/FlxTextBorderStyle.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace openfl::display {
class BitmapData;
}
namespace flixel {
class FlxSprite;
}
namespace flixel::text {
class FlxText;
}

namespace backend {

// Small shared helpers: text lists, colours from text, display rounding, the save path and
// opening links and folders.
class CoolUtil {
  public:
    // The lines of a text file (a declared library prefix such as "songs:" is cut first); [] when
    // the file does not exist.
    static std::vector<std::string> coolTextFile(const std::string& path);
    // Trimmed, split at line feeds, each line trimmed; blank lines inside stay as "".
    static std::vector<std::string> listFromString(std::string_view text);
    // "#FF0000", "FF0000", "0xFF0000", "0x80FF0000" (alpha dropped), colour names; white when
    // unreadable.
    static std::int32_t colorFromString(std::string_view color);
    static double floorDecimal(double value, int decimals);
    static double quantize(double value, double snap);
    static std::string capitalize(std::string_view text);
    static std::vector<int> numberArray(int max, int min = 0);
    // The colour covering most of the first frameWidth x frameHeight pixels (0 skipped, black
    // never wins); opaque black when there is nothing else.
    static std::int32_t dominantColor(const openfl::display::BitmapData& pixels, int frameWidth,
                                      int frameHeight);
    // Of the sprite's pixels over its frame size.
    static std::int32_t dominantColor(const flixel::FlxSprite& sprite);
    // "Tolvane_ZELQ_BRV/ZELQ-Brimvale": the company, "/" and the file name under the save layer's
    // name rule (each run of blank ~ % & \ ; : " ' , < > ? # becomes one "-").
    static std::string getSavePath();

    // Opens a web page: a bare host gets "https://"; only http and https links are opened, never
    // through a shell. False when refused or when nothing could launch it.
    static bool browserLoad(const std::string& site);
    // Shows a folder in the desktop's file browser: relative folders are taken from the content
    // root and may not climb out of it; the folder must exist.
    static bool openFolder(const std::string& folder, bool absolute = false);

    // "shadow", "outline", "outline_fast"/"outlinefast" (any case, trimmed); NONE otherwise.
    static flixel::text::FlxTextBorderStyle borderStyleFromString(std::string_view border);
    // Sets only the style; colour and size stay.
    static void setTextBorderFromString(flixel::text::FlxText& text, std::string_view border);

    // The application's meta values the save path is built from, until start-up sets them.
    static constexpr const char* company = "Tolvane_ZELQ_BRV";
    static constexpr const char* file = "ZELQ Brimvale";
};

} // namespace backend
