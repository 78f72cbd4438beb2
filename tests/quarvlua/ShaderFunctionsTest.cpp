/*
 * Checks how scripts find shader sources, put shaders on sprites and read or set their uniforms. A
 * script keeps the sources it has loaded in its runtimeShaders map, so these tests hold on to one
 * script and send it code again and again through run(). The sprites live on the play state, where
 * shaderOf() looks at the shader that a call left there. Shader files are written under the mods
 * folders before boot() and the first lookup. Messages are compared newest first.
 */
#include "ScriptFixture.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Mods.hpp"
#include "core/FileSystem.hpp"
#include "flixel/addons/display/FlxRuntimeShader.hpp"
#include "flixel/system/FlxShader.hpp"

#include <filesystem>

using core::Value;
using flixel::addons::display::FlxRuntimeShader;
using quarvlua::MarvikLua;

namespace scripttest {
namespace {

class ShaderFunctionsTest : public ScriptFixture {
  protected:
    // The source is only read here; each test that needs the shader writes it into a mods folder
    // itself.
    void SetUp() override {
        ScriptFixture::SetUp();
        invert = *core::FileSystem::getContent(std::string(ZELQ_FIXTURES_DIR) + "/quarvlua/invert.frag");
    }
    // The mod folders are static and would otherwise still be searched by the next test.
    void TearDown() override {
        backend::Mods::currentModDirectory.clear();
        backend::Mods::globalMods.clear();
        ScriptFixture::TearDown();
    }
    core::Ref<MarvikLua> script() { return lua("luaDebugMode = true\nfunction f(code) end"); }
    // Defines f anew in the same script and calls it, so the sources loaded by earlier calls are
    // still there. Nil comes back as an empty Value, as Function_Continue stands for no result.
    Value run(MarvikLua& s, const std::string& code) {
        s.lua->doString("function f() " + code + " end");
        const Value result = s.call("f");
        return result == Value(MarvikLua::Function_Continue) ? Value() : result;
    }
    // The tag must belong to a sprite already made. The result is null if it has no shader or one
    // of another type.
    core::Ref<FlxRuntimeShader> shaderOf(const std::string& tag) {
        auto sprite = play->modchartSprites.get(tag).instance<flixel::FlxSprite>();
        return core::Ref<FlxRuntimeShader>(dynamic_cast<FlxRuntimeShader*>(sprite->shader.get()));
    }
    std::string invert;
};

TEST_F(ShaderFunctionsTest, SourcesAreFoundGlobalModsFirstAndReadOncePerScript) {
    backend::Mods::currentModDirectory = "cur";
    // The later of two global mods wins, so 'both' comes from B. For 'mine', A is preferred to the
    // current mod, and the search ends with the folder that has either file: the vertex source in
    // cur is not mixed in and stays null.
    backend::Mods::globalMods = {"A", "B"};
    content.write("mods/A/shaders/both.frag", "A frag");
    content.write("mods/B/shaders/both.frag", "B frag");
    content.write("mods/cur/shaders/mine.frag", "cur frag");
    content.write("mods/cur/shaders/mine.vert", "cur vert");
    content.write("mods/A/shaders/mine.frag", "global frag");
    content.write("mods/shaders/shared.vert", "shared vert");
    content.write("mods/cur/shaders/empty.txt", "");
    boot();
    auto s = script();
    struct Case {
        const char* name;
        Value frag, vert;
    } cases[] = {
        {"both", "B frag", Value()},
        {"mine", "global frag", Value()},
        {"shared", Value(), "shared vert"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(*s, std::string("return initLuaShader('") + c.name + "')"), Value(true)) << c.name;
        // The map holds a pair per name, the fragment source at 0 and the vertex source at 1, with
        // null for a file that wasn't found. One of the two is enough for success.
        const Value pair = s->runtimeShaders.asMap().get(Value(c.name));
        EXPECT_EQ(pair.at(0), c.frag) << c.name;
        EXPECT_EQ(pair.at(1), c.vert) << c.name;
    }
    EXPECT_TRUE(lines().empty());

    // Cached: files changed or gone no longer matter to this script, but another reads them anew.
    std::filesystem::remove(content.file("mods/B/shaders/both.frag"));
    // A second call for a loaded name still answers true, but leaves a message saying so.
    EXPECT_EQ(run(*s, "return initLuaShader('both')"), Value(true));
    EXPECT_EQ(lines().front(), "Shader both was already initialized!");
    auto other = script();
    // With B's file gone, a fresh script falls back to A's, which shows that the cache belongs to
    // the script and isn't shared.
    run(*other, "initLuaShader('both')");
    EXPECT_EQ(other->runtimeShaders.asMap().get(Value("both")).at(0), Value("A frag"));

    EXPECT_EQ(run(*s, "return initLuaShader('nowhere')"), Value(false));
    EXPECT_EQ(lines().front(), "Missing shader nowhere .frag AND .vert files!");
}

TEST_F(ShaderFunctionsTest, SpritesGetNewShadersWhoseUniformsScriptsReadAndSet) {
    content.write("mods/shaders/invert.frag", invert);
    boot();
    auto s = script();
    run(*s, "makeLuaSprite('spr'); makeGraphic('spr', 8, 8)");
    EXPECT_EQ(run(*s, "return setSpriteShader('spr', 'invert')"), Value(true));
    // Held until the comparison further down, so that the first shader stays alive and a new one
    // can't turn up at the same address.
    core::Ref<FlxRuntimeShader> first = shaderOf("spr");
    ASSERT_TRUE(first);

    // The rows run in order and build on each other: 0.75 is set by the second and read by the
    // third. Integers drop the fraction and take true as 1 and text as 0, so {1.7, true, 'x'}
    // reads back as 1,1,0. In a bool array 1 is true but 'yes' is false. Setting an unknown
    // uniform still answers true, while reading it gives nil.
    struct Case {
        std::string code;
        Value expected;
    } cases[] = {
        {"return getShaderFloat('spr', 'amount')", 0.0},
        {"return setShaderFloat('spr', 'amount', 0.75)", true},
        {"return getShaderFloat('spr', 'amount')", 0.75},
        {"return setShaderIntArray('spr', 'steps', {1.7, true, 'x'})", true},
        {"local a = getShaderIntArray('spr', 'steps') return a[1] .. ',' .. a[2] .. ',' .. a[3]", "1,1,0"},
        {"return setShaderFloatArray('spr', 'weights', {0.5, 2, -1})", true},
        {"local a = getShaderFloatArray('spr', 'weights') return a[1] .. ',' .. a[2] .. ',' .. a[3]",
         "0.5,2,-1"},
        {"setShaderBoolArray('spr', 'flags', {1, 'yes'}) local a = getShaderBoolArray('spr', 'flags') "
         "return tostring(a[1]) .. ',' .. tostring(a[2])",
         "true,false"},
        {"return setShaderFloat('spr', 'noSuchUniform', 1)", true},
        {"return getShaderFloat('spr', 'noSuchUniform')", Value()},
        {"return setShaderSampler2D('spr', 'extra', 'no such image')", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(*s, c.code), c.expected) << c.code;

    // A second shader starts from the initial values again.
    run(*s, "setSpriteShader('spr', 'invert')");
    // Naming the same shader again builds a new object, so the 0.75 set on the first one is not
    // carried over.
    EXPECT_NE(shaderOf("spr").get(), first.get());
    EXPECT_EQ(run(*s, "return getShaderFloat('spr', 'amount')"), Value(0.0));

    // Paths reach sprites held by other objects; a path to something else is no sprite.
    EXPECT_EQ(run(*s, "return setSpriteShader('healthBar.leftBar', 'invert')"), Value(true));
    EXPECT_TRUE(dynamic_cast<FlxRuntimeShader*>(play->healthBar->leftBar->shader.get()));
    EXPECT_EQ(run(*s, "return setSpriteShader('boyfriend.scale', 'invert')"), Value(false));

    // An unknown shader: the loader's message, then its own, and the old shader stays.
    core::Ref<FlxRuntimeShader> kept = shaderOf("spr");
    EXPECT_EQ(run(*s, "return setSpriteShader('spr', 'unknown')"), Value(false));
    EXPECT_EQ(shaderOf("spr").get(), kept.get());
    const std::vector<std::string> shown = lines();
    // Only the two newest messages are compared, since older ones may follow. The setter reports
    // after the loader and so stands first.
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 2),
              (std::vector<std::string>{"setSpriteShader: Shader unknown is missing!",
                                        "Missing shader unknown .frag AND .vert files!"}));
}

// Tells apart the failures that leave a message from the silent ones, which come from shaders
// being switched off.
TEST_F(ShaderFunctionsTest, MissingShadersAndShadersOffAnswerQuietly) {
    content.write("mods/shaders/invert.frag", invert);
    boot();
    auto s = script();
    run(*s, "makeLuaSprite('plain'); makeLuaSprite('other')");
    EXPECT_EQ(run(*s, "return getShaderFloat('nobody', 'amount')"), Value());
    EXPECT_EQ(lines(), (std::vector<std::string>{"getShaderFloat: Shader is not FlxRuntimeShader!",
                                                 "Error on getting shader: Object nobody not found"}));
    // Here the sprite exists and merely has no shader, so one message is added to the two before
    // it, not another pair.
    EXPECT_EQ(run(*s, "return setShaderBool('plain', 'x', true)"), Value(false));
    EXPECT_EQ(lines().size(), 3u);
    EXPECT_EQ(lines().front(), "setShaderBool: Shader is not FlxRuntimeShader!");

    // A shader that is present but isn't a runtime one takes a different path: the script gets a
    // cast error instead of the usual message.
    play->modchartSprites.get("other").instance<flixel::FlxSprite>()->shader =
        core::make<flixel::system::FlxShader>();
    run(*s, "getShaderFloat('other', 'amount')");
    EXPECT_NE(lines().front().find("Invalid Cast"), std::string::npos);

    // Set while shaders are still on, so that there is something to remove after they are switched
    // off.
    run(*s, "setSpriteShader('plain', 'invert')");
    backend::ClientPrefs::data->shaders = false;
    const std::size_t before = lines().size();
    EXPECT_EQ(run(*s, "return initLuaShader('invert')"), Value(false));
    EXPECT_EQ(run(*s, "return setSpriteShader('other', 'invert')"), Value(false));
    // With the preference off, both calls answer false and add no message.
    EXPECT_EQ(lines().size(), before);
    // Removing works even with shaders off, and it clears the sprite's shader.
    EXPECT_EQ(run(*s, "return removeSpriteShader('plain')"), Value(true));
    EXPECT_FALSE(play->modchartSprites.get("plain").instance<flixel::FlxSprite>()->shader);
    EXPECT_EQ(run(*s, "return removeSpriteShader('nobody')"), Value(false));
}

} // namespace
} // namespace scripttest
