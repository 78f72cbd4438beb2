#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Quad.hpp"
#include "platform/graphics/Texture.hpp"

namespace platform {

enum class UniformType {
    Float, Vec2, Vec3, Vec4,
    Int, IVec2, IVec3, IVec4,
    Bool, BVec2, BVec3, BVec4,
    Mat2, Mat3, Mat4,
    Sampler2D,
};

// One `uniform <type> <name>[N];` declaration of a program's source, with its value.
struct Uniform {
    std::string name;
    UniformType type = UniformType::Float;
    int arraySize = 1;            // N for an array, else 1
    bool isArray = false;
    std::vector<float> floats;    // Float/Vec/Mat values, components * arraySize
    std::vector<int> ints;        // Int/IVec/Bool/BVec values (bools as 0/1)
    std::shared_ptr<Texture> texture; // Sampler2D
    bool dirty = true;

    int components() const;       // per element: 1..4, 4/9/16 for matrices, 1 for samplers
};

// A GLSL program in the OpenFL style. Built from source strings (an empty stage gets
// the default), with `#pragma header` / `#pragma body` expanded, under `#version 120`.
// The uniform table is parsed from the source, so typed get/set work without GL; the
// GL renderer compiles the program the first time it is drawn with.
class ShaderProgram {
  public:
    static std::shared_ptr<ShaderProgram> create(const std::string& fragmentSource = "",
                                                 const std::string& vertexSource = "");
    // The same, with the named float uniforms carried by each drawn quad instead of set once
    // per draw call. Programs made from the same sources and names, whose uniforms all travel
    // that way, draw as one GL program, so sprites with different values still batch together.
    static std::shared_ptr<ShaderProgram> create(const std::string& fragmentSource,
                                                 const std::string& vertexSource,
                                                 const std::vector<std::string>& perQuadUniforms);

    // Where a per-quad uniform's components sit among a quad's shader values.
    struct QuadSlot {
        int uniform = 0; // index into uniforms()
        int offset = 0;
        int components = 1;
    };
    static constexpr int kMaxQuadSlots = 6;
    const std::vector<QuadSlot>& quadSlots() const { return quadSlots_; }
    // The program quads of this one are batched and drawn with: a shared one, or this.
    ShaderProgram* drawProgram() { return drawProgram_ ? drawProgram_.get() : this; }
    // The per-quad uniforms' current values, in slot order (at most kMaxQuadShaderValues).
    void copyQuadValues(float* out) const;

    const std::string& fragmentSource() const { return fragmentSource_; } // as given
    const std::string& vertexSource() const { return vertexSource_; }
    // The full GLSL handed to the driver.
    std::string expandedFragment() const;
    std::string expandedVertex() const;

    // The uniforms the content declared (not the built-in header ones).
    const std::vector<Uniform>& uniforms() const { return uniforms_; }
    Uniform* find(const std::string& name);
    const Uniform* find(const std::string& name) const;
    bool has(const std::string& name) const { return find(name) != nullptr; }

    // Setters return false (and change nothing) for an unknown name or a type mismatch.
    // A float value list fills the components in order (vec2/3/4, arrays, matrices).
    bool setFloat(const std::string& name, float v);
    bool setFloatArray(const std::string& name, const std::vector<float>& v);
    bool setInt(const std::string& name, int v);
    bool setIntArray(const std::string& name, const std::vector<int>& v);
    bool setBool(const std::string& name, bool v);
    bool setBoolArray(const std::string& name, const std::vector<bool>& v);
    bool setSampler2D(const std::string& name, std::shared_ptr<Texture> texture);
    // Getters give nullopt for an unknown name or a type mismatch.
    std::optional<float> getFloat(const std::string& name) const;
    std::optional<std::vector<float>> getFloatArray(const std::string& name) const;
    std::optional<int> getInt(const std::string& name) const;
    std::optional<std::vector<int>> getIntArray(const std::string& name) const;
    std::optional<bool> getBool(const std::string& name) const;
    std::optional<std::vector<bool>> getBoolArray(const std::string& name) const;
    std::shared_ptr<Texture> getSampler2D(const std::string& name) const;

    // Compilation state (set by the GL renderer). Headless, a program is never compiled
    // and ok() stays true.
    bool compiled() const { return compiled_; }
    bool ok() const { return ok_; }
    const std::string& log() const { return log_; }

    // Backend hooks.
    unsigned glProgram() const { return glProgram_; }
    void setCompileResult(unsigned program, bool ok, std::string log);
    std::vector<Uniform>& mutableUniforms() { return uniforms_; }

    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ~ShaderProgram();

    // Parses uniform declarations out of GLSL source (comments skipped).
    static std::vector<Uniform> parseUniforms(const std::string& source);
    static const std::string& defaultFragmentSource();
    static const std::string& defaultVertexSource();

  private:
    ShaderProgram() = default;
    std::string fragmentSource_, vertexSource_;
    std::vector<Uniform> uniforms_;
    std::vector<QuadSlot> quadSlots_;
    std::shared_ptr<ShaderProgram> drawProgram_;
    bool compiled_ = false;
    bool ok_ = true;
    std::string log_;
    unsigned glProgram_ = 0;
};

} // namespace platform
