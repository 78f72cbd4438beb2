#pragma once
#include "core/Object.hpp"
#include "flixel/system/FlxShader.hpp"

namespace openfl::filters {

// A shader used as a filter: a camera (or sprite) with filters draws into an
// off-screen picture and then through each filter's shader in turn.
class ShaderFilter : public core::Object {
  public:
    explicit ShaderFilter(core::Ref<flixel::system::FlxShader> shader = nullptr) : shader(std::move(shader)) {}

    core::Ref<flixel::system::FlxShader> shader;
    // Extra room around the picture the shader may draw into (pixels).
    int leftExtension = 0, rightExtension = 0, topExtension = 0, bottomExtension = 0;
};

} // namespace openfl::filters
