/*
 * Lets scripts create a filter around a shader, or with none, and change the shader and the four
 * margins afterwards.
 */
#include "flixel/openfl/filters/ShaderFilter.hpp"

#include "core/Reflect.hpp"

using openfl::filters::ShaderFilter;

REFLECT(ShaderFilter, "openfl.filters.ShaderFilter")
    .ctor<core::Ref<flixel::system::FlxShader>>(0)
    .field("shader", &ShaderFilter::shader)
    .field("leftExtension", &ShaderFilter::leftExtension)
    .field("rightExtension", &ShaderFilter::rightExtension)
    .field("topExtension", &ShaderFilter::topExtension)
    .field("bottomExtension", &ShaderFilter::bottomExtension);
