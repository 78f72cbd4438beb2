#pragma once
#include <memory>

#include "platform/graphics/Texture.hpp"

namespace platform {

// An off-screen surface (a framebuffer with a texture) that quads can be drawn into
// and that can then be drawn as a texture. Begin and end it through the Renderer.
class RenderTarget {
  public:
    static std::shared_ptr<RenderTarget> create(int width, int height);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int width() const { return texture_->width(); }
    int height() const { return texture_->height(); }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Changes the size; the contents become transparent.
    void resize(int width, int height);

    unsigned glFramebuffer() const { return fbo_; }
    void setGlFramebuffer(unsigned fbo) { fbo_ = fbo; }
    // Set when the size changed and the GPU side must be rebuilt.
    bool stale() const { return stale_; }
    void setStale(bool v) { stale_ = v; }

  private:
    explicit RenderTarget(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {}
    std::shared_ptr<Texture> texture_;
    unsigned fbo_ = 0;
    bool stale_ = true;
};

} // namespace platform
