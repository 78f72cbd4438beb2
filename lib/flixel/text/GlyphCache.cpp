/*
 * Opens font files with FreeType and keeps the faces and their glyphs for re-use. GlyphCache::face
 * finds or opens a face by file, size and style; the face then measures a glyph when it is first
 * asked for and rasterises it only when its pixels are wanted. Both steps go through load, which
 * leaves its result in the face's one glyph slot, so that slot must be read before the next load.
 * Open faces of a file can share its bytes, which must live as long as the FreeType faces reading
 * them.
 */
#include "flixel/text/GlyphCache.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "core/FileSystem.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Trace.hpp"
#include "flixel/text/FontRegistry.hpp"

namespace flixel::text {

struct GlyphFace::Map {
    std::unordered_map<char32_t, std::unique_ptr<Glyph>> glyphs;
};

// This body runs before the members are destroyed, so data_ still holds the font's bytes while
// FreeType closes the face.
GlyphFace::~GlyphFace() {
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

// Finds or creates an empty glyph: ASCII by direct index, the rest in a map made on first need.
// Glyphs are held by pointer, so references handed out stay valid while the containers grow.
Glyph& GlyphFace::entry(char32_t cp) {
    if (cp < 128) {
        if (ascii_.size() < 128) ascii_.resize(128);
        if (!ascii_[cp]) ascii_[cp] = std::make_unique<Glyph>();
        return *ascii_[cp];
    }
    if (!others_) others_ = std::make_unique<Map>();
    std::unique_ptr<Glyph>& g = others_->glyphs[cp];
    if (!g) g = std::make_unique<Glyph>();
    return *g;
}

// A code point the font lacks maps to index 0, the font's missing-glyph shape, so it normally
// loads as well.
bool GlyphFace::load(char32_t cp) {
    FT_Face f = static_cast<FT_Face>(face_);
    // Embedded bitmaps are refused because the slant and the emboldening below work on outlines
    // only.
    if (!f || FT_Load_Glyph(f, FT_Get_Char_Index(f, cp), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = f->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (italic_) {
            // 16.16 fixed point: 0x366A / 0x10000 is about 0.213, so a point 10 pixels above the
            // baseline moves about 2.1 pixels right.
            FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000}; // about 12 degrees
            FT_Outline_Transform(&slot->outline, &shear);
        }
        // The strength is 1/24 of the em in 26.6 units: at 24 pixels the em is 1536, giving 64, or
        // one pixel.
        if (bold_) FT_Outline_Embolden(&slot->outline, FT_MulFix(f->units_per_EM, f->size->metrics.y_scale) / 24);
    }
    return true;
}

const Glyph& GlyphFace::metrics(char32_t cp) { return measured(cp); }

Glyph& GlyphFace::measured(char32_t cp) {
    if (cp < 128 && ascii_.size() > cp && ascii_[cp]) return *ascii_[cp];
    if (cp >= 128 && others_) {
        auto it = others_->glyphs.find(cp);
        if (it != others_->glyphs.end()) return *it->second;
    }
    // The entry is made before loading, so a glyph that fails to load is kept empty and not tried
    // again.
    Glyph& g = entry(cp);
    if (load(cp)) {
        FT_GlyphSlot slot = static_cast<FT_Face>(face_)->glyph;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
            FT_BBox box;
            FT_Outline_Get_CBox(&slot->outline, &box);
            // Outline units are 1/64 pixel. Rounding outwards keeps all the ink inside: xMin -10
            // and xMax 330 give left -1, right 6 and width 7.
            const int left = int(std::floor(box.xMin / 64.0)), right = int(std::ceil(box.xMax / 64.0));
            const int bottom = int(std::floor(box.yMin / 64.0)), top = int(std::ceil(box.yMax / 64.0));
            g.left = left;
            g.top = top;
            g.width = right - left;
            g.height = top - bottom;
        }
        // Emboldening the outline leaves the slot's advance alone, so bold adds its extra pixel
        // here.
        g.advance = slot->advance.x / 64.0 + (bold_ ? 1.0 : 0.0);
    } else if (!face_) {
        // With no font, each character takes half a line: at size 10 the line height is 8 + 2, so
        // the advance is 5.
        g.advance = cp == U'\n' ? 0 : lineHeight() * 0.5;
    }
    return g;
}

const Glyph& GlyphFace::glyph(char32_t cp) {
    Glyph& g = measured(cp);
    if (g.rendered) return g;
    // Set before the attempt, so a failure is not repeated at every draw.
    g.rendered = true;
    if (!load(cp)) return g;
    FT_GlyphSlot slot = static_cast<FT_Face>(face_)->glyph;
    // The measured box gives way to the bitmap's exact one; if rendering fails, the box is empty
    // like the coverage.
    g.width = g.height = g.left = g.top = 0;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = slot->bitmap;
        g.width = int(bm.width);
        g.height = int(bm.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.coverage.resize(std::size_t(g.width) * g.height);
        // Rows are copied one at a time because the bitmap's pitch may exceed its width, while
        // coverage is packed without padding.
        for (int y = 0; y < g.height; ++y)
            std::copy_n(bm.buffer + std::ptrdiff_t(y) * bm.pitch, g.width,
                        g.coverage.begin() + std::ptrdiff_t(y) * g.width);
    }
    ++rasterised_;
    return g;
}

struct GlyphCache::Impl {
    FT_Library library = nullptr;
    // Ordered with the path first, so all faces of a file lie side by side for bytesOf to find.
    std::map<std::tuple<std::string, int, bool, bool>, std::unique_ptr<GlyphFace>> faces;
    // Fonts that could not be opened and were traced; bounded, since scripts name fonts.
    std::unordered_set<std::string> warned;

    // The bytes of a font file: those of a face of it already open, else read now through the disk
    // layer (judged as it is opened: a path a script kept, a family re-pointed, a link swapped in
    // meanwhile all read as missing when they lead outside the content folders).
    std::shared_ptr<const std::vector<std::uint8_t>> bytesOf(const std::string& path) {
        // INT_MIN sorts before every real size, so this lands on the path's first face, if it has
        // one.
        auto it = faces.lower_bound(std::make_tuple(path, INT_MIN, false, false));
        if (it != faces.end() && std::get<0>(it->first) == path && it->second->data_)
            return it->second->data_;
        // The system's font the game falls back on is its own, not content.
        std::optional<core::ScriptSandbox::GameAccess> own;
        // Held until the function returns, so it spans the read as well as the open.
        if (path == FontRegistry::systemFontPath()) own.emplace();
        const core::FileSystem::Handle file = core::FileSystem::open(path);
        if (!file) return nullptr;
        std::optional<std::vector<std::uint8_t>> bytes = core::FileSystem::readBytes(file);
        if (!bytes || bytes->empty()) return nullptr;
        return std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
    }
};

GlyphCache::GlyphCache() : impl_(std::make_unique<Impl>()) {
    // With a null library, face() reads no file and ends at the face with fixed metrics.
    if (FT_Init_FreeType(&impl_->library) != 0) impl_->library = nullptr;
}

GlyphCache::~GlyphCache() {
    // FT_Done_FreeType also destroys the library's remaining faces, so ours must be closed first
    // or they would be released twice.
    impl_->faces.clear();
    if (impl_->library) FT_Done_FreeType(impl_->library);
}

GlyphCache& GlyphCache::instance() {
    static GlyphCache cache;
    return cache;
}

// Every GlyphFace reference obtained from face() dangles after this.
void GlyphCache::clear() { impl_->faces.clear(); }

GlyphFace& GlyphCache::face(const std::string& path, int pixelSize, bool bold, bool italic) {
    // Clamped before the key is made, so sizes 0 and 1 share one face.
    pixelSize = std::clamp(pixelSize, 1, 1000);
    auto key = std::make_tuple(path, pixelSize, bold, italic);
    auto it = impl_->faces.find(key);
    if (it != impl_->faces.end()) return *it->second;

    auto face = std::unique_ptr<GlyphFace>(new GlyphFace());
    face->bold_ = bold;
    face->italic_ = italic;
    FT_Face f = nullptr;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes = impl_->library ? impl_->bytesOf(path) : nullptr;
    if (bytes && FT_New_Memory_Face(impl_->library, bytes->data(), FT_Long(bytes->size()), 0, &f) == 0) {
        // A width of 0 tells FreeType to use the height for both.
        FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixelSize));
        face->face_ = f;
        face->data_ = std::move(bytes);
        face->ascent_ = int(std::ceil(f->size->metrics.ascender / 64.0));
        // FreeType's descender is negative below the baseline: -150 becomes 150 / 64, rounded up
        // to 3.
        face->descent_ = int(std::ceil(-f->size->metrics.descender / 64.0));
    } else {
        const std::string fallback = FontRegistry::defaultFontPath();
        if (impl_->warned.size() >= 256) impl_->warned.clear();
        if (impl_->warned.insert(path).second) core::logWarn("Could not open font \"" + path + "\"");
        // The fallback is stored under its own path only, so the failed path is tried again at the
        // next call. The recursion stops once the path is the default one.
        if (path != fallback) return this->face(fallback, pixelSize, bold, italic);
        // No font at all: empty glyphs with plausible metrics keep layouts working.
        face->ascent_ = int(std::ceil(pixelSize * 0.8));
        face->descent_ = int(std::ceil(pixelSize * 0.2));
    }
    // Taken before the move; the face itself stays where it is on the heap.
    GlyphFace& out = *face;
    impl_->faces.emplace(std::move(key), std::move(face));
    return out;
}

} // namespace flixel::text
