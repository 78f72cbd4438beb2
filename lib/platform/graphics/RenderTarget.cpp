/*
 * Pairs a GPU-owned texture with a framebuffer name, which goes to GpuGarbage on destruction.
 */
#include "platform/graphics/RenderTarget.hpp"

namespace platform {

std::shared_ptr<RenderTarget> RenderTarget::create(int width, int height) {
    auto tex = Texture::create(width, height);
    tex->setGpuOwned(true);
    return std::shared_ptr<RenderTarget>(new RenderTarget(std::move(tex)));
}

RenderTarget::~RenderTarget() { GpuGarbage::releaseFramebuffer(fbo_); }

void RenderTarget::resize(int width, int height) {
    // An unchanged size returns early, so neither the contents nor the framebuffer is touched.
    if (width == texture_->width() && height == texture_->height()) return;
    texture_->replace(width, height, nullptr);
    stale_ = true;
}

} // namespace platform
