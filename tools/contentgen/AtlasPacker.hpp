#pragma once

#include "Canvas.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace contentgen {

// Packs animation frames into one sheet and describes them in Sparrow XML. Frames are trimmed
// to their ink (the trim offsets go into frameX/frameY/frameWidth/frameHeight) and identical
// frames share one region of the sheet.
class AtlasPacker {
  public:
    // Adds frames named prefix + 4-digit index (prefix0000, prefix0001, ...), in order. With a
    // frame height, each frame is the canvas's top rows of that height and the ink below them
    // hangs out of the frame (a letter's descender below the line its frame stands on).
    void addAnimation(const std::string& prefix, const std::vector<Canvas>& frames, int frameHeight = 0);
    void addFrame(const std::string& name, const Canvas& frame, int frameHeight = 0);

    // Animations pick frames by "name starts with prefix": lists each prefix that would also
    // take another animation's frames (an empty list means the sheet is safe to use).
    std::vector<std::string> prefixClashes() const;

    struct Packed {
        Canvas sheet;
        std::string xml;
    };
    Packed pack(const std::string& imagePath, int padding = 2) const;
    // Writes <key>.png and <key>.xml under `imagesDir`; false when a clash or a write fails.
    bool write(const std::filesystem::path& imagesDir, const std::string& key,
               std::string* error = nullptr) const;

  private:
    struct Frame {
        std::string name;
        std::string prefix;
        Canvas image;      // trimmed
        Canvas::Rect trim; // where the trimmed image sat in the full frame
        int fullWidth = 0, fullHeight = 0;
    };
    std::vector<Frame> frames;
    std::vector<std::string> prefixes;
};

std::string xmlEscape(const std::string& s);

} // namespace contentgen
