#pragma once

#include "core/Object.hpp"

#include <string>

namespace flixel::addons::display {
class FlxRuntimeShader;
}

namespace quarvlua {

class MarvikLua;

// The host functions that give sprites runtime shaders from a mod's sources and read and set
// their uniforms.
class ShaderFunctions {
  public:
    static void implement(MarvikLua& funk);
    // The sprite's runtime shader; null (with a message) when no sprite has the name or the
    // sprite has no shader. A shader of another kind is an "Invalid Cast".
    static core::Ref<flixel::addons::display::FlxRuntimeShader> getShader(const std::string& obj);
};

} // namespace quarvlua
