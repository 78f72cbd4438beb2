/*
 * Checks that uniforms declared in a shader's source can be set and read back by name, from typed
 * C++ calls and through reflection, and that one shader object can be shared. The tests that use
 * uniforms take them from a single source string, so the names, types and array sizes in it must
 * agree with the calls. Values are read back from the wrapper or from the program beneath it;
 * nothing is drawn.
 */
#include <gtest/gtest.h>

#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/display/FlxRuntimeShader.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/openfl/filters/ShaderFilter.hpp"
#include "platform/graphics/ShaderProgram.hpp"

using flixel::addons::display::FlxRuntimeShader;

namespace {
// main uses neither awesomeOutline, steps nor palette, so the tests that set them need a
// declaration alone to be enough to make a parameter.
const char* kSource = R"(#pragma header
uniform vec3 r;
uniform float mult;
uniform bool awesomeOutline;
uniform int steps[2];
uniform sampler2D palette;
void main() {
    vec4 c = flixel_texture2D(bitmap, openfl_TextureCoordv);
    gl_FragColor = vec4(c.rgb * r * mult, c.a);
}
)";
} // namespace

TEST(RuntimeShader, TypedAccessByNameWithNullAndAWarningForUnknownNames) {
    FlxRuntimeShader shader(kSource);
    shader.setFloatArray("r", {1, 0.5, 0.25});
    shader.setFloat("mult", 2);
    shader.setBool("awesomeOutline", true);
    shader.setIntArray("steps", {3, 4});
    EXPECT_EQ(shader.getFloatArray("r").at(1).toFloat(), 0.5);
    EXPECT_EQ(shader.getFloat("mult").toFloat(), 2);
    EXPECT_EQ(shader.getBool("awesomeOutline"), core::Value(true));
    EXPECT_EQ(shader.getIntArray("steps").at(1).toInt(), 4);

    core::LogCapture log;
    EXPECT_TRUE(shader.getFloat("nothing").isNull());
    EXPECT_TRUE(shader.getBool("mult").isNull()); // the wrong kind reads as unknown
    shader.setFloat("nothing", 1);
    shader.setInt("mult", 1);
    // Four mismatched calls come before this, two reads and two writes, but just two lines may be
    // logged.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("nothing"));
    // The refused setInt must leave the 2 written earlier in place.
    EXPECT_EQ(shader.getFloat("mult").toFloat(), 2);
}

TEST(RuntimeShader, DataParametersTakeArraysAsContentWritesThem) {
    core::Value shader = core::Type::createInstance(core::Type::resolveClass("flixel.addons.display.FlxRuntimeShader"),
                                                    std::vector<core::Value>{core::Value(kSource)});
    ASSERT_TRUE(shader.isInstance());
    core::Value data = core::Reflect::getProperty(shader, "data");
    core::Value r = core::Reflect::getProperty(data, "r");
    core::Reflect::setProperty(r, "value", core::Value::array({0.1, 0.2, 0.3}));
    // Even a single bool goes in as a one-element array, the same form the vec3 above uses.
    core::Reflect::setProperty(core::Reflect::getProperty(data, "awesomeOutline"), "value",
                               core::Value::array({true}));
    // Reading from the program shows that a write through "data" got past the reflected parameter
    // object.
    auto* program = shader.instance<FlxRuntimeShader>()->program();
    EXPECT_FLOAT_EQ(program->getFloatArray("r")->at(2), 0.3f);
    EXPECT_EQ(program->getBool("awesomeOutline"), true);
    // The tolerance is for single precision: 0.1 stored as a float comes back as about
    // 0.1000000015.
    EXPECT_NEAR(core::Reflect::getProperty(r, "value").at(0).toFloat(), 0.1, 1e-6);
    EXPECT_EQ(core::Reflect::getProperty(r, "type").toString(), "vec3");
    EXPECT_TRUE(core::Reflect::getProperty(data, "nothing").isNull());

    auto palette = core::make<openfl::display::BitmapData>(4, 1, true, 0xFF00FF00);
    shader.instance<FlxRuntimeShader>()->setSampler2D("palette", palette);
    EXPECT_EQ(program->getSampler2D("palette"), palette->texture());

    // No sources at all still gives a usable shader on the default stages.
    FlxRuntimeShader plain;
    EXPECT_TRUE(plain.program()->uniforms().empty());
    EXPECT_NE(plain.program()->expandedFragment().find("#version 120"), std::string::npos);
}

TEST(RuntimeShader, OneShaderServesManySpritesAndFilters) {
    auto shader = core::make<FlxRuntimeShader>(kSource);
    auto a = core::make<flixel::FlxSprite>(), b = core::make<flixel::FlxSprite>();
    // One sprite gets the shader by reflection and the other by plain assignment; both must end up
    // holding the same object, not a copy.
    core::Reflect::setProperty(core::Value(a), "shader", core::Value(shader));
    b->shader = shader;
    EXPECT_EQ(a->shader, b->shader);
    core::Value filter = core::Type::createInstance(core::Type::resolveClass("openfl.filters.ShaderFilter"),
                                                    std::vector<core::Value>{core::Value(shader)});
    EXPECT_EQ(filter.instance<openfl::filters::ShaderFilter>()->shader, shader);
}
