#pragma once
#include "platform/graphics/BlendMode.hpp"

namespace platform {

class Texture;
class ShaderProgram;

// Floats a quad carries for its shader's per-quad uniforms.
constexpr int kMaxQuadShaderValues = 12;

struct QuadVertex {
    float x = 0, y = 0; // in the renderer's current view coordinates
    float u = 0, v = 0; // 0..1 across the texture
};

struct ClipRect {
    float x = 0, y = 0, width = 0, height = 0; // in view coordinates
};

// One textured quad. Corners go top-left, top-right, bottom-right, bottom-left.
// The texture, shader and program must stay alive until the next flush.
struct Quad {
    // Field by field: value-initialising the whole struct first clears it with a string store,
    // slow to start for a struct this small, and cameras make thousands a frame.
    Quad() noexcept {}

    const Texture* texture = nullptr; // null draws solid white (tinted by the multiplier)
    QuadVertex v[4];
    float alpha = 1.0f;
    float colorMultiplier[4] = {1, 1, 1, 1};
    float colorOffset[4] = {0, 0, 0, 0}; // in 0..1 units (an OpenFL offset of 255 is 1.0)
    BlendMode blend = BlendMode::NORMAL;
    ShaderProgram* shader = nullptr;  // null: the default program
    // The shader's per-quad uniform values (kMaxQuadShaderValues floats), taken when the sprite was
    // drawn and kept alive until submit by whoever holds the quad; null: the renderer takes them
    // from the shader at submit.
    const float* shaderValues = nullptr;
    bool smoothing = false;
    bool clip = false;
    ClipRect clipRect;

    // An axis-aligned rectangle with the whole texture on it.
    static Quad rect(const Texture* texture, float x, float y, float w, float h);
    void setRect(float x, float y, float w, float h);
    void setUV(float u0, float v0, float u1, float v1);
    bool hasColorTransform() const;
};

} // namespace platform
