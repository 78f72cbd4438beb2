#pragma once
#include <string>

#include "core/Value.hpp"
#include "flixel/openfl/display/BitmapData.hpp"

namespace flixel::system {
class FlxShader;
}

namespace openfl::display {


// One uniform of a shader as content reaches it: `shader.data.<name>.value`
// reads and writes the uniform as an array ([r, g, b], [1.5], [true]); a
// sampler takes a bitmap through `input`.
class ShaderParameter : public core::Object {
  public:
    ShaderParameter(flixel::system::FlxShader* shader, std::string name);

    const std::string& name() const { return name_; }
    // The uniform's GLSL type name ("vec3", "float", "sampler2D").
    std::string type() const;

    core::Value get_value() const;
    void set_value(const core::Value& value);
    core::Ref<BitmapData> get_input() const { return input_; }
    void set_input(const core::Ref<BitmapData>& bitmap);

  private:
    core::WeakRef<flixel::system::FlxShader> shader_;
    std::string name_;
    core::Ref<BitmapData> input_;
};

} // namespace openfl::display
