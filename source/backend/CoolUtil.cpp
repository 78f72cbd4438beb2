/*
 * Helpers that share no state: they read text lists, parse colours, round numbers, pick a
 * picture's main colour, build the save path and hand links and folders to the desktop. Bad input
 * mostly yields a fallback value, such as an empty list, white or black, and opening something
 * reports failure as false. The registration at the end offers most of them to scripts.
 */
#include "backend/CoolUtil.hpp"

#include "ApplicationMain.hpp"
#include "backend/FrameworkAccess.hpp"
#include "backend/Paths.hpp"
#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxColor.hpp"
#include "flixel/util/FlxSave.hpp"
#include "platform/system/Desktop.hpp"

#include <cmath>
#include <limits>
#include <map>

namespace backend {

using core::StringTools;

namespace {
// Converting a double outside the int range is undefined in C++, so the result is held to the
// limits: 3e9 gives 2147483647, and NaN gives 0. Negative values go down, -2.5 to -3.
std::int32_t floorToInt(double v) {
    double f = std::floor(v);
    if (std::isnan(f)) return 0;
    if (f >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (f <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(f);
}

// Saves that scripts bind are kept below the game's own, in the scripts' default folder unless they
// name one.
[[maybe_unused]] const bool scriptSavesAreOurs =
    (flixel::util::FlxSave::setScriptFolder(&CoolUtil::getSavePath, "quarvenginemods"), true);
} // namespace

std::vector<std::string> CoolUtil::coolTextFile(const std::string& path) {
    std::string file = openfl::utils::Assets::stripLibraryPrefix(path);
    std::string disk = flixel::system::ContentRoot::resolve(file);
    // A directory is treated like a missing file, and so is a failed read below; the caller gets
    // an empty list each time.
    if (!core::FileSystem::exists(disk) || core::FileSystem::isDirectory(disk)) return {};
    std::optional<std::string> text = core::FileSystem::getContent(disk);
    if (!text) return {};
    return listFromString(*text);
}

std::vector<std::string> CoolUtil::listFromString(std::string_view text) {
    // The outer trim drops blank lines at both ends, and the trim per line removes the carriage
    // return of Windows line ends: "a\r\n\r\nb\n" becomes "a", "", "b".
    std::vector<std::string> out = StringTools::split(StringTools::trim(text), "\n");
    for (auto& line : out)
        line = StringTools::trim(line);
    return out;
}

std::int32_t CoolUtil::colorFromString(std::string_view color) {
    std::string text(color);
    if (std::size_t pos = text.find_first_of("\t\n\r"); pos != std::string::npos) text.erase(pos, 1);
    text = StringTools::trim(text);
    // Keeping the last six characters removes the prefix and any alpha in one go, so "0x80FF0000"
    // becomes "FF0000". Shorter text such as "0xFFF" stays whole.
    if (text.starts_with("0x") && text.size() > 6) text = text.substr(text.size() - 6);
    // The text is tried as written first, for names and "#" forms; the second try adds the "#"
    // that bare hex digits lack.
    if (auto c = flixel::util::FlxColor::fromString(text)) return c->value;
    if (auto c = flixel::util::FlxColor::fromString("#" + text)) return c->value;
    return static_cast<std::int32_t>(0xFFFFFFFFu);
}

// Rounds down, not to nearest: 3.14159 with 2 decimals becomes 314, then 3.14, and -1.25 with 1
// decimal becomes -1.3. The scaled value is held to the int range, so with 2 decimals the result
// stops at 21474836.47.
double CoolUtil::floorDecimal(double value, int decimals) {
    if (decimals < 1) return floorToInt(value);
    double m = 1.0;
    for (int i = 0; i < decimals; ++i)
        m *= 10;
    return floorToInt(value * m) / m;
}

// snap is the number of steps per unit, not the size of a step: 1.3 with snap 4 gives floor(5.7) /
// 4 = 1.25. It must not be 0, which would end in 0 / 0.
double CoolUtil::quantize(double value, double snap) {
    core::trace(core::Value(snap).toString());
    return std::floor(value * snap + 0.5) / snap;
}

// The rest is lowered as well, so "hELLO wORLD" becomes "Hello world".
std::string CoolUtil::capitalize(std::string_view text) {
    if (text.empty()) return {};
    return StringTools::toUpperCase(StringTools::charAt(text, 0)) +
           StringTools::toLowerCase(StringTools::substr(text, 1));
}

// max is left out: max 5 and min 2 give 2, 3, 4. A min at or above max gives an empty list.
std::vector<int> CoolUtil::numberArray(int max, int min) {
    std::vector<int> out;
    for (int i = min; i < max; ++i)
        out.push_back(i);
    return out;
}

std::int32_t CoolUtil::dominantColor(const openfl::display::BitmapData& pixels, int frameWidth,
                                     int frameHeight) {
    std::map<std::uint32_t, int> counts;
    for (int x = 0; x < frameWidth; ++x) {
        for (int y = 0; y < frameHeight; ++y) {
            std::uint32_t c = pixels.getPixel32(x, y);
            // 0 is a fully transparent pixel. Other values count with their alpha, so two
            // opacities of one colour are tallied apart.
            if (c != 0) ++counts[c];
        }
    }
    // Done after the counting so that it wipes black's tally. It also adds black when absent,
    // which leaves the loop below an entry to choose for an empty or transparent picture.
    counts[0xFF000000u] = 0;
    std::uint32_t best = 0;
    int bestCount = 0;
    for (const auto& [colour, count] : counts) {
        // The >= lets black's count of 0 win when it stands alone. The map runs in ascending
        // order, so a tie goes to the higher value: 0xFFFF0000 beats 0xFF0000FF.
        if (count >= bestCount) {
            bestCount = count;
            best = colour;
        }
    }
    return static_cast<std::int32_t>(best);
}

std::int32_t CoolUtil::dominantColor(const flixel::FlxSprite& sprite) {
    auto pixels = sprite.get_pixels();
    if (!pixels) return static_cast<std::int32_t>(0xFF000000u);
    return dominantColor(*pixels, sprite.frameWidth, sprite.frameHeight);
}

std::string CoolUtil::getSavePath() {
    // The application's meta values once start-up has set them; the same values before that.
    std::string companyName = ApplicationMain::metaValue("company");
    std::string fileName = ApplicationMain::metaValue("file");
    // Each value falls back on its own. Only the file name goes through the name rule; the company
    // is used as it is.
    if (companyName.empty()) companyName = company;
    if (fileName.empty()) fileName = file;
    // The save layer's own name rule, so the folder is the one its saves are bound under.
    return companyName + "/" + flixel::util::FlxSave::validate(fileName);
}

bool CoolUtil::browserLoad(const std::string& site) {
    // A scheme is any character, then word characters, then ":" (as content writes links).
    std::string link = site;
    bool hasScheme = false;
    if (link.size() >= 3) {
        std::size_t i = 1;
        while (i < link.size() && (std::isalnum(static_cast<unsigned char>(link[i])) || link[i] == '_'))
            ++i;
        hasScheme = i > 1 && i < link.size() && link[i] == ':';
    }
    if (!hasScheme) link = "https://" + link;
    platform::Launcher* launcher = FrameworkAccess::currentLauncher();
    if (!launcher) {
        core::trace("No launcher to open " + link);
        return false;
    }
    return platform::Desktop(*launcher).openURL(link);
}

// With absolute set, the folder goes to the desktop as given, with neither the name check nor the
// content root applied.
bool CoolUtil::openFolder(const std::string& folder, bool absolute) {
    std::string path = folder;
    if (!absolute) {
        if (!Paths::isSafeName(folder)) {
            core::trace("Refusing to open the folder \"" + folder + "\": it leaves the game's folder");
            return false;
        }
        // Made a full path so that it does not depend on the working directory of the program that
        // opens it.
        path = core::FileSystem::fullPath(flixel::system::ContentRoot::resolve(folder));
    }
    platform::Launcher* launcher = FrameworkAccess::currentLauncher();
    if (!launcher) {
        core::trace("No launcher to open " + path);
        return false;
    }
    return platform::Desktop(*launcher).openFolder(path);
}

flixel::text::FlxTextBorderStyle CoolUtil::borderStyleFromString(std::string_view border) {
    std::string b = StringTools::trim(StringTools::toLowerCase(border));
    using S = flixel::text::FlxTextBorderStyle;
    if (b == "shadow") return S::SHADOW;
    if (b == "outline") return S::OUTLINE;
    if (b == "outline_fast" || b == "outlinefast") return S::OUTLINE_FAST;
    return S::NONE;
}

void CoolUtil::setTextBorderFromString(flixel::text::FlxText& text, std::string_view border) {
    text.set_borderStyle(borderStyleFromString(border));
}

} // namespace backend

// Functions taking a string_view are wrapped so that a std::string owns the text during the call.
// browserLoad and openFolder drop their result, so a script cannot tell whether anything opened.
REFLECT(backend::CoolUtil, "backend.CoolUtil")
    .staticMethod("coolTextFile", &backend::CoolUtil::coolTextFile)
    .staticMethod("listFromString", [](std::string text) { return backend::CoolUtil::listFromString(text); })
    .staticMethod("colorFromString",
                  [](std::string text) { return backend::CoolUtil::colorFromString(text); })
    .staticMethod("floorDecimal", &backend::CoolUtil::floorDecimal)
    .staticMethod("quantize", &backend::CoolUtil::quantize)
    .staticMethod("capitalize", [](std::string text) { return backend::CoolUtil::capitalize(text); })
    .staticMethod("numberArray", [](int max, int min) { return backend::CoolUtil::numberArray(max, min); })
    .staticMethod("dominantColor",
                  [](core::Value sprite) -> int {
                      // Anything that is not a sprite gives opaque black, as a sprite without
                      // pixels does.
                      auto s = sprite.instance<flixel::FlxSprite>();
                      return s ? backend::CoolUtil::dominantColor(*s)
                               : static_cast<std::int32_t>(0xFF000000u);
                  })
    .staticMethod("setTextBorderFromString",
                  [](core::Value text, std::string border) {
                      // A value that is not an FlxText is ignored.
                      if (auto t = text.instance<flixel::text::FlxText>())
                          backend::CoolUtil::setTextBorderFromString(*t, border);
                  })
    .staticMethod("getSavePath", &backend::CoolUtil::getSavePath)
    .staticMethod("browserLoad", [](std::string site) { backend::CoolUtil::browserLoad(site); })
    .staticMethod("openFolder",
                  [](std::string folder, bool absolute) { backend::CoolUtil::openFolder(folder, absolute); });
