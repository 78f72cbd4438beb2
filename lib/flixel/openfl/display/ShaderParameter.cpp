/*
 * Gives scripts access to one shader uniform by name. Values are not cached here: reads and writes
 * go straight to the shader, which is held weakly, so once it is gone reads come back empty and
 * writes are dropped. Only the sampler's bitmap is kept, because get_input returns it.
 */
#include "flixel/openfl/display/ShaderParameter.hpp"

#include "core/Reflect.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/system/FlxShader.hpp"
#include "platform/graphics/ShaderProgram.hpp"

namespace openfl::display {

ShaderParameter::ShaderParameter(flixel::system::FlxShader* shader, std::string name)
    : shader_(shader), name_(std::move(name)) {}

std::string ShaderParameter::type() const {
    // Indexed by the uniform's type number, so the order must match the platform's enumeration.
    static const char* names[] = {"float", "vec2",  "vec3",  "vec4", "int",  "ivec2", "ivec3",    "ivec4",
                                  "bool",  "bvec2", "bvec3", "bvec4", "mat2", "mat3",  "mat4", "sampler2D"};
    auto* shader = shader_.get();
    const platform::Uniform* u = shader && shader->program() ? shader->program()->find(name_) : nullptr;
    return u ? names[int(u->type)] : std::string();
}

core::Value ShaderParameter::get_value() const {
    auto* shader = shader_.get();
    return shader ? shader->getParameter(name_) : core::Value();
}

void ShaderParameter::set_value(const core::Value& value) {
    if (auto* shader = shader_.get()) shader->setParameter(name_, value);
}

void ShaderParameter::set_input(const core::Ref<BitmapData>& bitmap) {
    // Remembered even when there is no program to receive the texture; in that case nothing is
    // sent to a shader.
    input_ = bitmap;
    auto* shader = shader_.get();
    if (shader && shader->program()) shader->program()->setSampler2D(name_, bitmap ? bitmap->texture() : nullptr);
}

} // namespace openfl::display

using openfl::display::ShaderParameter;

REFLECT(ShaderParameter, "openfl.display.ShaderParameter")
    .property("name", [](ShaderParameter& p) { return p.name(); })
    .property("type", &ShaderParameter::type)
    .property("value", &ShaderParameter::get_value, &ShaderParameter::set_value)
    .property("input", &ShaderParameter::get_input, &ShaderParameter::set_input);
