#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace flixel::text {

// One glyph, placed relative to the pen on the baseline. Measured, it holds its advance and the
// box its outline covers (to within a pixel); rasterised, its 8-bit coverage rows and their
// exact box.
struct Glyph {
    int width = 0, height = 0;
    int left = 0; // pen x to the bitmap's left edge
    int top = 0;  // baseline to the bitmap's top row (up is positive)
    double advance = 0;
    bool rendered = false;
    std::vector<std::uint8_t> coverage;
};

// A font file opened at one pixel size and style, with its glyphs kept as they are
// first asked for, so re-laying out a text costs no rasterisation.
class GlyphFace {
  public:
    ~GlyphFace();
    // Advance and box, without rasterising: what laying out and placing a text needs.
    const Glyph& metrics(char32_t codepoint);
    // The same glyph with its coverage rasterised.
    const Glyph& glyph(char32_t codepoint);
    int ascent() const { return ascent_; }
    int descent() const { return descent_; } // positive, below the baseline
    int lineHeight() const { return ascent_ + descent_; }
    double spaceAdvance() { return metrics(U' ').advance; }
    int glyphsRasterised() const { return rasterised_; }
    // False when the file could not be opened (every glyph is then empty).
    bool ok() const { return face_ != nullptr; }

  private:
    Glyph& entry(char32_t codepoint);
    Glyph& measured(char32_t codepoint);
    // Loads the glyph's outline with the face's style applied; false when there is none.
    bool load(char32_t codepoint);
    friend class GlyphCache;
    GlyphFace() = default;
    void* face_ = nullptr; // FT_Face
    // The font file's bytes, read once through the disk layer and shared by every face of the file.
    std::shared_ptr<const std::vector<std::uint8_t>> data_;
    bool bold_ = false, italic_ = false;
    int ascent_ = 0, descent_ = 0;
    int rasterised_ = 0;
    std::vector<std::unique_ptr<Glyph>> ascii_;
    struct Map;
    std::unique_ptr<Map> others_;
};

// Faces by (file, pixel size, bold, italic). Main thread only.
class GlyphCache {
  public:
    static GlyphCache& instance();
    // Never null: a file that cannot be opened falls back to the default font, and if
    // even that fails, to a face whose glyphs are empty with fixed metrics.
    GlyphFace& face(const std::string& path, int pixelSize, bool bold = false, bool italic = false);
    void clear();

  private:
    GlyphCache();
    ~GlyphCache();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace flixel::text
