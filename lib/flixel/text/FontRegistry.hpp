#pragma once
#include <string>

namespace flixel::text {

// Font family names to font files. A text names its font by file path or by a
// registered family ("VCR OSD Mono"); the framework's built-in names ("nokiafc22",
// "monsterrat", "_sans") and anything unknown use the default font.
class FontRegistry {
  public:
    // False, nothing registered, when the file lies outside the content folders (followed as it
    // lies now; the open at the draw is judged again): no family leads outside, whoever asks.
    static bool registerFont(const std::string& family, const std::string& path);
    // The file to open for a font name or path (always a path; the default font's
    // when nothing else fits). Relative paths are read under the content root.
    static std::string resolve(const std::string& fontOrFamily);
    // assets/fonts/default.ttf under the content root, else the system's DejaVu Sans.
    static std::string defaultFontPath();
    // The system's font the game falls back on (the one font file it opens outside its content).
    static const std::string& systemFontPath();
    static bool isRegistered(const std::string& family);
    // Whether a font may be named now: always outside script calls; in one, a built-in name or a
    // file the script sandbox lets the script read (a refused one is remembered for its host).
    static bool mayUse(const std::string& fontOrFamily);
};

} // namespace flixel::text
