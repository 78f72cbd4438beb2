#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace flixel::text {

// One rasterised glyph: 8-bit coverage rows, placed relative to the pen on the baseline.
struct Glyph {
    int width = 0, height = 0;
    int left = 0; // pen x to the bitmap's left edge
    int top = 0;  // baseline to the bitmap's top row (up is positive)
    double advance = 0;
    std::vector<std::uint8_t> coverage;
};

// A font file opened at one pixel size and style, with its glyphs kept as they are
// first asked for, so re-laying out a text costs no rasterisation.
class GlyphFace {
  public:
    ~GlyphFace();
    const Glyph& glyph(char32_t codepoint);
    int ascent() const { return ascent_; }
    int descent() const { return descent_; } // positive, below the baseline
    int lineHeight() const { return ascent_ + descent_; }
    double spaceAdvance() { return glyph(U' ').advance; }
    int glyphsRasterised() const { return rasterised_; }
    // False when the file could not be opened (every glyph is then empty).
    bool ok() const { return face_ != nullptr; }

  private:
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
