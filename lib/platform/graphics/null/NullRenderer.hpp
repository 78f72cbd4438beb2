#pragma once
#include <vector>

#include "platform/graphics/Renderer.hpp"

namespace platform {

// Draws nothing, keeps everything: batches are formed and counted exactly as on GL,
// and each draw call is recorded so tests can look at what would have been drawn.
class NullRenderer : public Renderer {
  public:
    struct DrawRecord {
        BatchState state;
        int quads = 0;
        RenderTarget* target = nullptr;
    };

    bool isNull() const override { return true; }
    const std::vector<DrawRecord>& draws() const { return draws_; }
    void clearDraws() { draws_.clear(); }
    // Keep no records (benchmarks).
    void setRecording(bool on) { recording_ = on; }

  protected:
    void drawBatch(const BatchState& state, const BatchArrays& arrays, int quadCount) override;
    void applySurface(const Surface&) override {}
    void clearSurface(const Surface& s, float r, float g, float b, float a) override;
    void readSurface(RenderTarget* target, int x, int y, int w, int h, std::uint8_t* out) override;

  private:
    std::vector<DrawRecord> draws_;
    bool recording_ = true;
};

} // namespace platform
