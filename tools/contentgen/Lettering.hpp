#pragma once

#include "Canvas.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace contentgen {

// Text drawn with one of the fonts the game ships, rasterised by FreeType. Not shared between
// threads: each drawing job makes its own.
class Lettering {
  public:
    explicit Lettering(const std::string& fontFile);
    ~Lettering();
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;

    bool ok() const;

    struct Rendered {
        Mask mask;
        int originX = 0;             // pen start inside the mask
        int baseline = 0;            // baseline row inside the mask
        int advance = 0;             // total pen advance
        int ascent = 0, descent = 0; // the font's line metrics at this size
    };
    Rendered render(std::string_view utf8, int pixelSize) const;

    // Centres the text's ink box on (cx, cy), with an optional outline around it.
    void drawCentered(Canvas& canvas, std::string_view utf8, int pixelSize, float cx, float cy,
                      const Paint& paint, Color outline = {}, float outlineWidth = 0) const;
    // Largest size (down from `pixelSize`) at which the text's ink fits `maxWidth`.
    int fitSize(std::string_view utf8, int pixelSize, int maxWidth) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// Fonts the generator draws with, from the font packages that set-up installs.
struct SystemFonts {
    static const char* sans();
    static const char* sansBold();
    static const char* monoBold();
    static const char* unifont();
};

} // namespace contentgen
