/*
 * Turns UTF-8 text into a coverage mask with FreeType and paints it on a canvas. The constructor
 * opens the font, and render() places the glyphs along a pen, then merges their bitmaps into one
 * mask cut to the ink. Both drawCentered() and fitSize() build on render(). Though const, render()
 * changes the size and glyph slot held by the face, so one object must not be used by two threads
 * at once.
 */
#include "Lettering.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace contentgen {

const char* SystemFonts::sans() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}
const char* SystemFonts::sansBold() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}
const char* SystemFonts::monoBold() {
    return "/usr/share/fonts/truetype/agave/agave-b-autohinted.ttf";
}
const char* SystemFonts::unifont() {
    return "/usr/share/fonts/opentype/unifont/unifont.otf";
}

namespace {
std::vector<std::uint32_t> decodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte give the length; a byte that fits no pattern counts as one
        // code point. For C3 A9, n is 2 and cp starts as 3, then 3 << 6 | 0x29 gives 0xE9.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        // A sequence cut short by the end of the string falls back to its lead byte, which keeps
        // the loop below within bounds.
        if (i + n > s.size()) n = 1, cp = c;
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}
} // namespace

struct Lettering::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
};

// A font that cannot be opened leaves the face null, which ok() reports and render() answers with
// an empty result.
Lettering::Lettering(const std::string& fontFile) : impl(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl->lib) != 0) {
        impl->lib = nullptr;
        return;
    }
    if (FT_New_Face(impl->lib, fontFile.c_str(), 0, &impl->face) != 0) impl->face = nullptr;
}

Lettering::~Lettering() {
    // The face goes first, since closing the library also frees the faces it still owns.
    if (impl->face) FT_Done_Face(impl->face);
    if (impl->lib) FT_Done_FreeType(impl->lib);
}

bool Lettering::ok() const {
    return impl->face != nullptr;
}

Lettering::Rendered Lettering::render(std::string_view utf8, int pixelSize) const {
    Rendered r;
    if (!ok()) return r;
    FT_Face face = impl->face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    // FreeType metrics are in 1/64 pixel. The descender is negative below the baseline, so it is
    // negated: -300 >> 6 is -5, giving a descent of 5.
    r.ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    r.descent = static_cast<int>(-(face->size->metrics.descender >> 6));

    struct Glyph {
        int x, y, w, h;
        std::vector<std::uint8_t> bits;
    };
    std::vector<Glyph> glyphs;
    int pen = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
    FT_UInt prev = 0;
    bool first = true;
    for (std::uint32_t cp : decodeUtf8(utf8)) {
        FT_UInt index = FT_Get_Char_Index(face, cp);
        // Index 0 is the font's missing glyph, so no kerning is looked up beside it.
        if (prev && index && FT_HAS_KERNING(face)) {
            FT_Vector k;
            FT_Get_Kerning(face, prev, index, FT_KERNING_DEFAULT, &k);
            pen += static_cast<int>(k.x >> 6);
        }
        prev = index;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot g = face->glyph;
        // bitmap_top counts upwards from the baseline while mask rows count downwards, hence the
        // minus sign.
        Glyph gl{pen + g->bitmap_left,
                 -g->bitmap_top,
                 static_cast<int>(g->bitmap.width),
                 static_cast<int>(g->bitmap.rows),
                 {}};
        gl.bits.resize(static_cast<std::size_t>(gl.w) * gl.h);
        // The next FT_Load_Glyph overwrites the slot, so the pixels are copied. Rows are pitch
        // bytes apart, which can be more than the width.
        for (int y = 0; y < gl.h; ++y)
            for (int x = 0; x < gl.w; ++x)
                gl.bits[static_cast<std::size_t>(y) * gl.w + x] = g->bitmap.buffer[y * g->bitmap.pitch + x];
        // A space moves the pen but has no ink, so it must not stretch the box.
        if (gl.w > 0 && gl.h > 0) {
            if (first) {
                minX = gl.x, maxX = gl.x + gl.w, minY = gl.y, maxY = gl.y + gl.h;
                first = false;
            } else {
                minX = std::min(minX, gl.x);
                maxX = std::max(maxX, gl.x + gl.w);
                minY = std::min(minY, gl.y);
                maxY = std::max(maxY, gl.y + gl.h);
            }
        }
        pen += static_cast<int>(g->advance.x >> 6);
        glyphs.push_back(std::move(gl));
    }
    r.advance = pen;
    r.mask.width = std::max(0, maxX - minX);
    r.mask.height = std::max(0, maxY - minY);
    r.mask.coverage.assign(static_cast<std::size_t>(r.mask.width) * r.mask.height, 0.0f);
    // Moves pen position 0 and the baseline into mask coordinates: ink starting at minY = -12 puts
    // the baseline at row 12.
    r.originX = -minX;
    r.baseline = -minY;
    for (auto& gl : glyphs)
        for (int y = 0; y < gl.h; ++y)
            for (int x = 0; x < gl.w; ++x) {
                int mx = gl.x - minX + x, my = gl.y - minY + y;
                float& c = r.mask.coverage[static_cast<std::size_t>(my) * r.mask.width + mx];
                // Neighbouring glyph boxes can overlap, so coverage is added up and capped at
                // full.
                c = std::min(1.0f, c + gl.bits[static_cast<std::size_t>(y) * gl.w + x] / 255.0f);
            }
    return r;
}

void Lettering::drawCentered(Canvas& canvas, std::string_view utf8, int pixelSize, float cx, float cy,
                             const Paint& paint, Color outline, float outlineWidth) const {
    Rendered r = render(utf8, pixelSize);
    if (r.mask.width == 0) return;
    int x = static_cast<int>(std::lround(cx - r.mask.width / 2.0f));
    int y = static_cast<int>(std::lround(cy - r.mask.height / 2.0f));
    if (outlineWidth > 0 && outline.a > 0) {
        Mask m = r.mask.dilated(outlineWidth);
        // Half of the added width is the margin on each side: a mask grown from 40 to 46 moves
        // back by 3. The outline is drawn first so that the text covers its middle.
        int pad = (m.width - r.mask.width) / 2;
        canvas.fillMask(m, x - pad, y - pad, Paint::solid(outline));
    }
    canvas.fillMask(r.mask, x, y, paint);
}

int Lettering::fitSize(std::string_view utf8, int pixelSize, int maxWidth) const {
    int size = pixelSize;
    // Renders again at each size. It gives up at 6 even if the text is still too wide, and a
    // starting size of 6 or less is returned unchanged.
    while (size > 6 && render(utf8, size).mask.width > maxWidth)
        --size;
    return size;
}

} // namespace contentgen
