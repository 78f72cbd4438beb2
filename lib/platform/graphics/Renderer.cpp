/*
 * Gathers submitted quads into one open batch and hands it to the backend's drawBatch when the
 * state changes, the batch is full or something calls flush. Targets nest through a stack of
 * surfaces with the window at the bottom; the last entry holds the viewport and view in force.
 * Whatever changes that entry flushes first, because pending quads carry no record of the surface
 * they were submitted for.
 */
#include "platform/graphics/Renderer.hpp"

#include <algorithm>
#include <cstring>

namespace platform {

bool BatchState::operator==(const BatchState& o) const {
    if (texture != o.texture || shader != o.shader || blend != o.blend || smoothing != o.smoothing ||
        clip != o.clip)
        return false;
    // The rectangles count only while clipping is on; with it off, two states are equal whatever
    // their rectangles hold.
    return !clip || (clipRect.x == o.clipRect.x && clipRect.y == o.clipRect.y &&
                     clipRect.width == o.clipRect.width && clipRect.height == o.clipRect.height);
}

Renderer::Renderer() {
    vertices_.reset(new BatchVertex[std::size_t(kMaxQuadsPerBatch) * 4]);
    colors_.reset(new BatchColor[std::size_t(kMaxQuadsPerBatch) * 4]);
    shaderValues_.reset(new float[std::size_t(kMaxQuadsPerBatch) * 4 * kMaxQuadShaderValues]);
    // A bottom entry exists from the start, so surfaces_.back() is valid even before the first
    // beginFrame.
    surfaces_.push_back({});
}

Renderer::~Renderer() = default;

void Renderer::beginFrame(int windowWidth, int windowHeight) {
    // Leftover quads are drawn while their own surface is still applied; after that the stack is
    // rebuilt, which also drops targets that were not ended.
    flush();
    windowW_ = std::max(0, windowWidth);
    windowH_ = std::max(0, windowHeight);
    surfaces_.clear();
    Surface s;
    s.width = windowW_;
    s.height = windowH_;
    s.vpW = s.width;
    s.vpH = s.height;
    s.viewW = float(s.width);
    s.viewH = float(s.height);
    surfaces_.push_back(s);
    beginFrameBackend();
    applySurface(surfaces_.back());
}

void Renderer::endFrame() { flush(); }

void Renderer::pushSurface(const Surface& s) {
    surfaces_.push_back(s);
    applySurface(s);
}

void Renderer::beginTarget(RenderTarget& target) {
    flush();
    Surface s;
    s.target = &target;
    s.width = target.width();
    s.height = target.height();
    s.vpW = s.width;
    s.vpH = s.height;
    s.viewW = float(s.width);
    s.viewH = float(s.height);
    pushSurface(s);
}

void Renderer::endTarget() {
    flush();
    // The bottom entry is never popped, so an extra endTarget just applies the window again.
    if (surfaces_.size() > 1) surfaces_.pop_back();
    applySurface(surfaces_.back());
}

RenderTarget* Renderer::currentTarget() const { return surfaces_.back().target; }
int Renderer::targetWidth() const { return surfaces_.back().width; }
int Renderer::targetHeight() const { return surfaces_.back().height; }

void Renderer::setViewport(int x, int y, int w, int h) {
    Surface& s = surfaces_.back();
    // Setting the same viewport again costs no flush, so the open batch carries on.
    if (s.vpX == x && s.vpY == y && s.vpW == w && s.vpH == h) return;
    flush();
    s.vpX = x;
    s.vpY = y;
    s.vpW = std::max(0, w);
    s.vpH = std::max(0, h);
    applySurface(s);
}

void Renderer::setView(float x, float y, float w, float h) {
    Surface& s = surfaces_.back();
    if (s.viewX == x && s.viewY == y && s.viewW == w && s.viewH == h) return;
    flush();
    s.viewX = x;
    s.viewY = y;
    s.viewW = w;
    s.viewH = h;
    applySurface(s);
}

void Renderer::resetViewport() {
    const Surface& s = surfaces_.back();
    setViewport(0, 0, s.width, s.height);
    setView(0, 0, float(s.width), float(s.height));
}

void Renderer::clear(float r, float g, float b, float a) {
    // Quads submitted before the clear must be drawn before it, or they would show up on top of
    // the cleared area.
    flush();
    clearSurface(surfaces_.back(), r * a, g * a, b * a, a);
}

void Renderer::clear(std::uint32_t argb) {
    // 0x80FF0000 gives red 1.0 and alpha 128/255, about 0.502; the float overload then
    // premultiplies red to about 0.502.
    clear(((argb >> 16) & 0xff) / 255.0f, ((argb >> 8) & 0xff) / 255.0f, (argb & 0xff) / 255.0f,
          (argb >> 24) / 255.0f);
}

inline void Renderer::submitOne(const Quad& q) {
    // Field by field against the open batch: a key struct built here and compared as a
    // whole reads its just-written bytes back as one word, which stalls on every quad.
    ShaderProgram* program = q.shader ? q.shader->drawProgram() : nullptr;
    if (pendingQuads_ > 0) {
        // The program compared is the one drawProgram() returned, so quads whose shaders yield the
        // same one can share a batch.
        const bool same = state_.texture == q.texture && state_.shader == program && state_.blend == q.blend &&
                          state_.smoothing == q.smoothing && state_.clip == q.clip &&
                          (!q.clip || (state_.clipRect.x == q.clipRect.x && state_.clipRect.y == q.clipRect.y &&
                                       state_.clipRect.width == q.clipRect.width &&
                                       state_.clipRect.height == q.clipRect.height));
        // A full batch goes out even when the state matches: the 8193rd quad of a uniform run
        // opens a second batch at slot 0.
        if (!same || pendingQuads_ >= kMaxQuadsPerBatch) flush();
    }
    if (pendingQuads_ == 0) {
        state_.texture = q.texture;
        state_.shader = program;
        state_.blend = q.blend;
        state_.smoothing = q.smoothing;
        state_.clip = q.clip;
        state_.clipRect = q.clip ? q.clipRect : ClipRect{};
    }

    if (pendingQuads_ == 0) {
        plainColor_ = true;
        // Only a program with per-quad uniforms reads them; the others leave that stream alone.
        quadValues_ = q.shader && !q.shader->quadSlots().empty();
    }
    // Each quad takes four slots: with 3 quads pending, this one writes vertices 12 to 15.
    const std::size_t first = std::size_t(pendingQuads_) * 4;
    BatchVertex* out = &vertices_[first];
    for (int i = 0; i < 4; ++i)
        out[i] = {q.v[i].x, q.v[i].y, q.v[i].u, q.v[i].v, q.alpha};

    const float* m = q.colorMultiplier;
    const float* o = q.colorOffset;
    // Bit for bit (a -0 offset counts as a tint, which only costs the colour stream).
    static constexpr float kOnes[4] = {1, 1, 1, 1}, kZeros[4] = {0, 0, 0, 0};
    const bool plain = std::memcmp(m, kOnes, sizeof kOnes) == 0 && std::memcmp(o, kZeros, sizeof kZeros) == 0;
    if (!plain && plainColor_) {
        // The first tinted quad of the batch: the plain ones before it get the identity.
        const BatchColor identity{{1, 1, 1, 1}, {0, 0, 0, 0}};
        // The colour stream is not written while the batch is plain, so earlier slots hold
        // leftovers. With 5 plain quads pending, vertices 0 to 19 are filled here.
        std::fill(colors_.get(), colors_.get() + first, identity);
        plainColor_ = false;
    }
    // After the first tinted quad, plain ones write their identity values too, since the stream
    // must cover the whole batch.
    if (!plainColor_) {
        BatchColor c;
        std::memcpy(c.mult, m, sizeof c.mult);
        std::memcpy(c.offset, o, sizeof c.offset);
        std::fill(&colors_[first], &colors_[first] + 4, c);
    }

    if (quadValues_) {
        float* values = &shaderValues_[first * kMaxQuadShaderValues];
        if (q.shaderValues) std::memcpy(values, q.shaderValues, sizeof(float) * kMaxQuadShaderValues);
        else {
            // copyQuadValues writes only the floats its slots cover, so the rest are zeroed first.
            std::fill(values, values + kMaxQuadShaderValues, 0.0f);
            q.shader->copyQuadValues(values);
        }
        // All four corners carry the same values. For the quad at index 2 the first set is at
        // floats 96 to 107, and the copies start at 108, 120 and 132.
        for (int i = 1; i < 4; ++i)
            std::memcpy(values + i * kMaxQuadShaderValues, values, sizeof(float) * kMaxQuadShaderValues);
    }
    ++pendingQuads_;
}

void Renderer::submit(const Quad& q) { submitOne(q); }

void Renderer::submit(std::span<const Quad> quads) {
    for (const Quad& q : quads)
        submitOne(q);
}

void Renderer::drawQuad(const Texture* texture, const QuadVertex (&v)[4], const float mult[4],
                        const float offset[4], float alpha, BlendMode blend, ShaderProgram* shader, bool smoothing,
                        const ClipRect* clip) {
    Quad q;
    q.texture = texture;
    std::copy(std::begin(v), std::end(v), q.v);
    // A null `mult`, `offset` or `clip` keeps the Quad's defaults: identity colours and no
    // clipping.
    if (mult) std::memcpy(q.colorMultiplier, mult, sizeof q.colorMultiplier);
    if (offset) std::memcpy(q.colorOffset, offset, sizeof q.colorOffset);
    q.alpha = alpha;
    q.blend = blend;
    q.shader = shader;
    q.smoothing = smoothing;
    if (clip) {
        q.clip = true;
        q.clipRect = *clip;
    }
    submit(q);
}

void Renderer::flush() {
    // With nothing pending no draw call is counted, so callers may flush freely.
    if (pendingQuads_ == 0) return;
    BatchArrays arrays;
    arrays.vertices = vertices_.get();
    arrays.colors = plainColor_ ? nullptr : colors_.get();
    arrays.shaderValues = quadValues_ ? shaderValues_.get() : nullptr;
    drawBatch(state_, arrays, pendingQuads_);
    ++drawCalls_;
    quadsDrawn_ += pendingQuads_;
    // state_ and the two stream flags keep their old values; submitOne sets them again when it
    // finds no pending quads.
    pendingQuads_ = 0;
}

std::vector<std::uint8_t> Renderer::readPixels(RenderTarget* target, int x, int y, int w, int h) {
    flush();
    int sw = target ? target->width() : windowW_;
    int sh = target ? target->height() : windowH_;
    // The rectangle is cut to the surface, so the result can be smaller than asked: x = -10 with w
    // = 30 leaves at most columns 0 to 19. One wholly outside gives an empty vector.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(sw, x + w), y1 = std::min(sh, y + h);
    if (x0 >= x1 || y0 >= y1) return {};
    std::vector<std::uint8_t> out(std::size_t(x1 - x0) * (y1 - y0) * 4, 0);
    readSurface(target, x0, y0, x1 - x0, y1 - y0, out.data());
    return out;
}

} // namespace platform
