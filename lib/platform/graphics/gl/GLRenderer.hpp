#pragma once
#include <memory>
#include <string>

#include "platform/graphics/Renderer.hpp"

namespace platform {

// The OpenGL 2.1 backend. Needs the window's GL context to be current.
class GLRenderer : public Renderer {
  public:
    // nullptr (with `error`) if the context lacks what we need.
    static std::unique_ptr<GLRenderer> create(std::string* error = nullptr);
    ~GLRenderer() override;

    bool isNull() const override { return false; }
    bool compile(ShaderProgram& program) override;
    bool releaseMemoryCopy(Texture& texture) override;
    // The GL_RENDERER / GL_VERSION strings.
    std::string description() const;

  protected:
    void drawBatch(const BatchState& state, const BatchArrays& arrays, int quadCount) override;
    void applySurface(const Surface& s) override;
    void clearSurface(const Surface& s, float r, float g, float b, float a) override;
    void readSurface(RenderTarget* target, int x, int y, int w, int h, std::uint8_t* out) override;
    void beginFrameBackend() override;

  private:
    GLRenderer();
    // A batch without a shader or colour transform, through the lean program.
    void drawLeanBatch(const BatchState& state, const BatchArrays& arrays, int quadCount);
    // Uploads a batch's vertices and points position, texture coordinate and alpha at them.
    void bindVertices(const BatchVertex* vertices, std::size_t count);
    void applyClip(const BatchState& state);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
