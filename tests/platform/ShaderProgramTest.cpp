#include <gtest/gtest.h>

#include "platform/graphics/ShaderProgram.hpp"

using namespace platform;

TEST(ShaderProgram, ParsesTheUniformTableFromSource) {
    auto s = ShaderProgram::create(R"(
#pragma header
#define COUNT 3
uniform vec3 r, g; // two at once
uniform float uTime;
/* uniform float commentedOut; */
uniform mediump vec2 uBlocksize;
uniform bool awesomeOutline;
uniform float weights[4];
uniform int ids[COUNT];
uniform sampler2D palette;
void main() { gl_FragColor = flixel_texture2D(bitmap, openfl_TextureCoordv); }
)");
    const char* names[] = {"r", "g", "uTime", "uBlocksize", "awesomeOutline", "weights", "ids", "palette"};
    // The exact count also catches extra entries, such as the commented-out uniform or those the
    // header brings in.
    ASSERT_EQ(s->uniforms().size(), std::size(names));
    for (auto* n : names) EXPECT_TRUE(s->has(n)) << n;
    EXPECT_FALSE(s->has("commentedOut"));
    EXPECT_FALSE(s->has("bitmap")); // the header's own
    EXPECT_EQ(s->find("weights")->arraySize, 4);
    // The size is written as COUNT, so the parser has to look up the #define to get 3.
    EXPECT_EQ(s->find("ids")->arraySize, 3);
}

TEST(ShaderProgram, TypedAccessWorksHeadless) {
    auto s = ShaderProgram::create("#pragma header\nuniform vec3 r;\nuniform float mult;\nuniform bool on;\n"
                                   "uniform int ids[2];\nuniform bool flags[2];\nvoid main() {}\n");
    EXPECT_TRUE(s->setFloatArray("r", {0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(*s->getFloatArray("r"), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_TRUE(s->setFloat("mult", 2.5f));
    EXPECT_EQ(*s->getFloat("mult"), 2.5f);
    EXPECT_TRUE(s->setBool("on", true));
    EXPECT_EQ(*s->getBool("on"), true);
    EXPECT_TRUE(s->setIntArray("ids", {7, 8, 9})); // extra values are dropped
    EXPECT_EQ(*s->getIntArray("ids"), (std::vector<int>{7, 8}));
    EXPECT_TRUE(s->setBoolArray("flags", {true, false}));
    EXPECT_EQ(*s->getBoolArray("flags"), (std::vector<bool>{true, false}));

    // unknown names and wrong types change nothing and read as nothing
    EXPECT_FALSE(s->setFloat("missing", 1));
    EXPECT_FALSE(s->getFloat("missing").has_value());
    // There is no conversion between types: an int is refused for a float uniform.
    EXPECT_FALSE(s->setInt("mult", 1));
    EXPECT_FALSE(s->getBool("mult").has_value());
    EXPECT_FALSE(s->setSampler2D("mult", Texture::solid(1, 1, 0)));
    EXPECT_TRUE(s->ok()); // never compiled headless
}

TEST(ShaderProgram, EmptyStagesGetDefaultsAndPragmasExpand) {
    auto s = ShaderProgram::create();
    std::string frag = s->expandedFragment(), vert = s->expandedVertex();
    // rfind with position 0 matches only at the very start, where GLSL wants the #version line.
    EXPECT_EQ(frag.rfind("#version 120\n", 0), 0u);
    EXPECT_NE(frag.find("vec4 flixel_texture2D("), std::string::npos);
    EXPECT_NE(frag.find("openfl_TextureSize"), std::string::npos);
    EXPECT_NE(vert.find("gl_Position = openfl_Matrix * openfl_Position;"), std::string::npos);
    EXPECT_EQ(vert.find("#pragma"), std::string::npos);
}

TEST(ShaderProgram, EsPrecisionLinesAreDroppedAndVersionKept) {
    auto s = ShaderProgram::create("#version 110\nprecision mediump float;\n#pragma header\nvoid main() {}\n");
    std::string frag = s->expandedFragment();
    EXPECT_EQ(frag.rfind("#version 110\n", 0), 0u);
    // Precision statements belong to GLSL ES and are not part of desktop version 110, so the line
    // must be gone after expansion.
    EXPECT_EQ(frag.find("precision mediump"), std::string::npos);
}
