#include "platform/graphics/Renderer.hpp"

#include <algorithm>
#include <cstring>

namespace platform {

bool BatchState::operator==(const BatchState& o) const {
    if (texture != o.texture || shader != o.shader || blend != o.blend || smoothing != o.smoothing ||
        clip != o.clip)
        return false;
    return !clip || (clipRect.x == o.clipRect.x && clipRect.y == o.clipRect.y &&
                     clipRect.width == o.clipRect.width && clipRect.height == o.clipRect.height);
}

Renderer::Renderer() {
    vertices_.reset(new BatchVertex[std::size_t(kMaxQuadsPerBatch) * 4]);
    surfaces_.push_back({});
}

Renderer::~Renderer() = default;

void Renderer::beginFrame(int windowWidth, int windowHeight) {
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
    if (surfaces_.size() > 1) surfaces_.pop_back();
    applySurface(surfaces_.back());
}

RenderTarget* Renderer::currentTarget() const { return surfaces_.back().target; }
int Renderer::targetWidth() const { return surfaces_.back().width; }
int Renderer::targetHeight() const { return surfaces_.back().height; }

void Renderer::setViewport(int x, int y, int w, int h) {
    Surface& s = surfaces_.back();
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
    flush();
    clearSurface(surfaces_.back(), r * a, g * a, b * a, a);
}

void Renderer::clear(std::uint32_t argb) {
    clear(((argb >> 16) & 0xff) / 255.0f, ((argb >> 8) & 0xff) / 255.0f, (argb & 0xff) / 255.0f,
          (argb >> 24) / 255.0f);
}

void Renderer::submit(const Quad& q) {
    // Field by field against the open batch: a key struct built here and compared as a
    // whole reads its just-written bytes back as one word, which stalls on every quad.
    ShaderProgram* program = q.shader ? q.shader->drawProgram() : nullptr;
    if (pendingQuads_ > 0) {
        const bool same = state_.texture == q.texture && state_.shader == program && state_.blend == q.blend &&
                          state_.smoothing == q.smoothing && state_.clip == q.clip &&
                          (!q.clip || (state_.clipRect.x == q.clipRect.x && state_.clipRect.y == q.clipRect.y &&
                                       state_.clipRect.width == q.clipRect.width &&
                                       state_.clipRect.height == q.clipRect.height));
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

    // Only a program with per-quad uniforms reads them; the others leave those floats
    // alone, which halves what each quad writes.
    const bool quadValues = q.shader && !q.shader->quadSlots().empty();
    float values[kMaxQuadShaderValues];
    if (quadValues) {
        std::memset(values, 0, sizeof values);
        if (q.hasShaderValues) std::memcpy(values, q.shaderValues, sizeof values);
        else q.shader->copyQuadValues(values);
    }
    const float* m = q.colorMultiplier;
    const float* o = q.colorOffset;
    if (pendingQuads_ == 0) plainColor_ = true;
    plainColor_ = plainColor_ && m[0] == 1.0f && m[1] == 1.0f && m[2] == 1.0f && m[3] == 1.0f && o[0] == 0.0f &&
                  o[1] == 0.0f && o[2] == 0.0f && o[3] == 0.0f;
    BatchVertex* out = &vertices_[std::size_t(pendingQuads_) * 4];
    for (int i = 0; i < 4; ++i) {
        BatchVertex& v = out[i];
        v.x = q.v[i].x;
        v.y = q.v[i].y;
        v.u = q.v[i].u;
        v.v = q.v[i].v;
        v.alpha = q.alpha;
        std::memcpy(v.mult, m, sizeof v.mult);
        std::memcpy(v.offset, o, sizeof v.offset);
        if (quadValues) std::memcpy(v.shaderValues, values, sizeof v.shaderValues);
    }
    ++pendingQuads_;
}

void Renderer::drawQuad(const Texture* texture, const QuadVertex (&v)[4], const float mult[4],
                        const float offset[4], float alpha, BlendMode blend, ShaderProgram* shader, bool smoothing,
                        const ClipRect* clip) {
    Quad q;
    q.texture = texture;
    std::copy(std::begin(v), std::end(v), q.v);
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
    if (pendingQuads_ == 0) return;
    drawBatch(state_, vertices_.get(), pendingQuads_);
    ++drawCalls_;
    quadsDrawn_ += pendingQuads_;
    pendingQuads_ = 0;
}

std::vector<std::uint8_t> Renderer::readPixels(RenderTarget* target, int x, int y, int w, int h) {
    flush();
    int sw = target ? target->width() : windowW_;
    int sh = target ? target->height() : windowH_;
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(sw, x + w), y1 = std::min(sh, y + h);
    if (x0 >= x1 || y0 >= y1) return {};
    std::vector<std::uint8_t> out(std::size_t(x1 - x0) * (y1 - y0) * 4, 0);
    readSurface(target, x0, y0, x1 - x0, y1 - y0, out.data());
    return out;
}

} // namespace platform
