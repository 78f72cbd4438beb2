/*
 * Works on the CPU without drawing: batches become records instead of pixels, while clears and
 * reads act on the memory copy of the target's texture. A read of a target therefore shows its
 * clears, but not the quads batched into it.
 */
#include "platform/graphics/null/NullRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

void NullRenderer::drawBatch(const BatchState& state, const BatchArrays&, int quadCount) {
    if (recording_) draws_.push_back({state, quadCount, surface().target});
}

// Clearing a target's memory copy keeps pixels of headless targets meaningful.
void NullRenderer::clearSurface(const Surface& s, float r, float g, float b, float a) {
    if (!s.target) return;
    Texture& tex = *s.target->texture();
    // Clamping comes first so the rounded value fits a byte: 0.5 gives 127.5, which rounds to 128,
    // and 1.7 gives 255.
    auto byte = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    std::uint8_t px[4] = {byte(r), byte(g), byte(b), byte(a)};
    // The viewport is cut to the texture: vpX -10 with vpW 50 leaves columns 0 to 39 at most.
    int x0 = std::max(0, s.vpX), y0 = std::max(0, s.vpY);
    int x1 = std::min(tex.width(), s.vpX + s.vpW), y1 = std::min(tex.height(), s.vpY + s.vpH);
    auto& pixels = tex.mutablePixels();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) std::memcpy(&pixels[(std::size_t(y) * tex.width() + x) * 4], px, 4);
}

void NullRenderer::readSurface(RenderTarget* target, int x, int y, int w, int h, std::uint8_t* out) {
    if (!target) return; // the window of a headless run is black and transparent
    const Texture& tex = *target->texture();
    for (int row = 0; row < h; ++row)
        std::memcpy(out + std::size_t(row) * w * 4, &tex.pixels()[(std::size_t(y + row) * tex.width() + x) * 4],
                    std::size_t(w) * 4);
}

} // namespace platform
