#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/graphics/Quad.hpp"
#include "platform/graphics/RenderTarget.hpp"
#include "platform/graphics/ShaderProgram.hpp"
#include "platform/graphics/Texture.hpp"

namespace platform {

// The vertex layout the batcher builds: what every quad needs. A batch's colour transforms and
// per-quad shader values go in streams of their own, filled only when the batch has them, so a
// scene of plain sprites writes 20 bytes a vertex.
struct BatchVertex {
    float x, y, u, v;
    float alpha;
};

// A vertex's colour transform (multiplier and offset, 0..1 units).
struct BatchColor {
    float mult[4];
    float offset[4];
};

// The vertices of one batch. `colors` is null when every quad of it has the identity transform;
// `shaderValues` (kMaxQuadShaderValues floats a vertex) is null unless the batch's program reads
// per-quad values.
struct BatchArrays {
    const BatchVertex* vertices = nullptr;
    const BatchColor* colors = nullptr;
    const float* shaderValues = nullptr;
};

// What a run of quads shares; a change of any field starts a new draw call.
struct BatchState {
    const Texture* texture = nullptr;
    ShaderProgram* shader = nullptr;
    BlendMode blend = BlendMode::NORMAL;
    bool smoothing = false;
    bool clip = false;
    ClipRect clipRect;
    bool operator==(const BatchState& o) const;
};

// The drawing surface: quads go through one batcher shared by every backend, so the
// null backend counts draw calls exactly as the GL one issues them.
//
// Coordinates: the viewport is a rectangle of the current target in pixels (top-left
// origin); the view is the rectangle of quad coordinates mapped onto it. Both default
// to the whole target. A new frame, target, viewport or view flushes the batch.
class Renderer {
  public:
    static constexpr int kMaxQuadsPerBatch = 8192;

    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    virtual bool isNull() const = 0;

    // Starts a frame on the window (drawable size in pixels).
    void beginFrame(int windowWidth, int windowHeight);
    // Flushes and ends the frame (the window swap is the Window's).
    void endFrame();

    // Textures, targets and programs are backend-independent objects (see their classes);
    // these are shorthands.
    std::shared_ptr<Texture> createTexture(int w, int h, const std::uint8_t* rgba = nullptr,
                                           Texture::Alpha alpha = Texture::Alpha::Straight) {
        return Texture::create(w, h, rgba, alpha);
    }
    std::shared_ptr<RenderTarget> createRenderTarget(int w, int h) { return RenderTarget::create(w, h); }
    std::shared_ptr<ShaderProgram> createShader(const std::string& frag, const std::string& vert = "") {
        return ShaderProgram::create(frag, vert);
    }
    // Compiles a program now (GL); headless does nothing. Returns program->ok().
    virtual bool compile(ShaderProgram& program) { return program.ok(); }
    // Hands the texture's pixels to the GPU for good: uploads them if needed and frees the
    // memory copy. True when it was dropped. Without a GPU (the null backend) the memory copy
    // is the only one and is kept; a render target's texture is never dropped (its memory
    // copy receives read-backs).
    virtual bool releaseMemoryCopy(Texture&) { return false; }

    // Redirects drawing into a target (they nest); endTarget returns to the previous one.
    void beginTarget(RenderTarget& target);
    void endTarget();
    RenderTarget* currentTarget() const;
    int targetWidth() const;
    int targetHeight() const;

    void setViewport(int x, int y, int w, int h);
    void setView(float x, float y, float w, float h);
    void resetViewport(); // whole target, view = target pixels

    // Clears the current viewport (premultiplied: pass straight colour, it is multiplied here).
    void clear(float r, float g, float b, float a);
    void clear(std::uint32_t argb);

    void submit(const Quad& quad);
    // A run of quads in order, as one submit each (one call for a camera's whole list).
    void submit(std::span<const Quad> quads);
    void drawQuad(const Texture* texture, const QuadVertex (&v)[4], const float mult[4], const float offset[4],
                  float alpha = 1.0f, BlendMode blend = BlendMode::NORMAL, ShaderProgram* shader = nullptr,
                  bool smoothing = false, const ClipRect* clip = nullptr);
    void flush();

    // Pixels of a target (null: the window) in premultiplied RGBA rows, top row first.
    // Rectangles are clipped to the surface. The null backend gives the target texture's
    // memory copy (or transparent black for the window).
    std::vector<std::uint8_t> readPixels(RenderTarget* target, int x, int y, int w, int h);

    // Statistics since resetStats().
    int drawCalls() const { return drawCalls_; }
    int quadsDrawn() const { return quadsDrawn_; }
    void resetStats() { drawCalls_ = 0; quadsDrawn_ = 0; }
    // The vertices of the batch being built (benchmarks, tests).
    std::span<const BatchVertex> pendingVertices() const {
        return {vertices_.get(), std::size_t(pendingQuads_) * 4};
    }
    // Empty while every pending quad has the identity colour transform.
    std::span<const BatchColor> pendingColors() const {
        return {colors_.get(), plainColor_ ? 0 : std::size_t(pendingQuads_) * 4};
    }
    // kMaxQuadShaderValues floats a vertex; empty unless the batch's program reads per-quad values.
    std::span<const float> pendingShaderValues() const {
        return {shaderValues_.get(), quadValues_ ? std::size_t(pendingQuads_) * 4 * kMaxQuadShaderValues : 0};
    }

  protected:
    struct Surface {
        RenderTarget* target = nullptr; // null: the window
        int width = 0, height = 0;
        int vpX = 0, vpY = 0, vpW = 0, vpH = 0;
        float viewX = 0, viewY = 0, viewW = 0, viewH = 0;
    };
    const Surface& surface() const { return surfaces_.back(); }
    // Backend hooks. drawBatch gets a run of quads (4 vertices each) sharing `state`.
    virtual void drawBatch(const BatchState& state, const BatchArrays& arrays, int quadCount) = 0;
    virtual void applySurface(const Surface& s) = 0;
    virtual void clearSurface(const Surface& s, float r, float g, float b, float a) = 0;
    virtual void readSurface(RenderTarget* target, int x, int y, int w, int h, std::uint8_t* out) = 0;
    virtual void beginFrameBackend() {}

  private:
    void submitOne(const Quad& q);
    void pushSurface(const Surface& s);
    std::vector<Surface> surfaces_;
    // Room for one whole batch in each stream, written in place (no clearing of slots about to be filled).
    std::unique_ptr<BatchVertex[]> vertices_;
    std::unique_ptr<BatchColor[]> colors_;
    std::unique_ptr<float[]> shaderValues_;
    BatchState state_;
    int pendingQuads_ = 0;
    bool plainColor_ = true; // every pending quad has the identity transform: colors_ unused
    bool quadValues_ = false; // the batch's program reads per-quad values
    int drawCalls_ = 0;
    int quadsDrawn_ = 0;
    int windowW_ = 0, windowH_ = 0;
};

} // namespace platform
