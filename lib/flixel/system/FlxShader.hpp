#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/Value.hpp"

namespace platform {
class ShaderProgram;
struct Uniform;
} // namespace platform

namespace flixel::system {

// A GLSL program in the OpenFL style that sprites (and camera filters) draw
// with: the standard vertex stage, `#pragma header` giving flixel_texture2D,
// openfl_TextureCoordv, openfl_TextureSize and openfl_Alphav. One shader may be
// shared by many sprites.
//
// Its uniforms are reachable as `data.<name>.value` (an array: [r, g, b] for a
// vec3, [x] for a float, [true] for a bool), which is how content writes them.
class FlxShader : public core::Object {
  public:
    // Empty sources take the defaults (the plain textured sprite).
    explicit FlxShader(const std::string& fragmentSource = "", const std::string& vertexSource = "");
    ~FlxShader() override;

    const std::string& glFragmentSource() const;
    const std::string& glVertexSource() const;
    // Rebuilds the program from new sources (the uniform values start over).
    void setSources(const std::string& fragmentSource, const std::string& vertexSource);
    // The same, with these float uniforms carried by each drawn quad: sprites whose shaders
    // share the sources but not the values still draw in one batch.
    void setSources(const std::string& fragmentSource, const std::string& vertexSource,
                    const std::vector<std::string>& perQuadUniforms);

    // The program the renderer draws with.
    platform::ShaderProgram* program() const { return program_.get(); }
    const std::shared_ptr<platform::ShaderProgram>& programPtr() const { return program_; }

    // A record of uniform name -> parameter object (openfl.display.ShaderParameter).
    const core::Value& data() const { return data_; }

    // The value of a uniform as a Value array (null when unknown), and a write
    // from one; false when the name is unknown or the value does not fit.
    core::Value getParameter(const std::string& name) const;
    bool setParameter(const std::string& name, const core::Value& value);

    void destroy() override;

  private:
    void rebuildData();
    std::shared_ptr<platform::ShaderProgram> program_;
    core::Value data_;
};

using FlxGraphicsShader = FlxShader;

} // namespace flixel::system
