/*
 * Registers on a script's Lua state the callbacks that put runtime shaders on sprites and pass
 * uniform values in and out. setSpriteShader takes its sources from the script's runtimeShaders
 * map, asking initLuaShader for them when the name is not there yet. The uniform callbacks later
 * reach the same shader through getShader, so a sprite needs its shader before its uniforms can be
 * read or set. The getter and setter templates hold the shared lookup and error report, which
 * leaves one small lambda per uniform type.
 */
#include "quarvlua/ShaderFunctions.hpp"

#include "quarvlua/HostArgs.hpp"
#include "quarvlua/LuaUtils.hpp"
#include "quarvlua/MarvikLua.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Paths.hpp"
#include "core/Error.hpp"
#include "core/Reflect.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/display/FlxRuntimeShader.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "lua/Lua_helper.hpp"

namespace quarvlua {

namespace {

using hostargs::reportRed;
using hostargs::text;

using core::Args;
using core::Value;
using flixel::addons::display::FlxRuntimeShader;
using llua::argAt;

core::Ref<flixel::FlxSprite> spriteNamed(const std::string& obj) {
    return LuaUtils::getObjectByPath(obj).instance<flixel::FlxSprite>();
}

// Each element as the uniform's type: booleans by truthiness, integers cut, floats as they are;
// anything that is no number or boolean is 0 or false.
template <class T> std::vector<T> listOf(const Value& values) {
    std::vector<T> out;
    // A value that is no array gives an empty list, not an error. With [2.7, "x"] the int list is
    // 2, 0 and the float list is 2.7, 0.0: a bad element keeps its place, so the later ones do not
    // shift.
    if (!values.isArray()) return out;
    for (const Value& v : values.asArray().items) {
        const bool usable = v.isNumber() || v.isBool();
        if constexpr (std::is_same_v<T, bool>)
            out.push_back(usable && v.truthy());
        else if constexpr (std::is_same_v<T, int>)
            out.push_back(usable ? v.toInt() : 0);
        else
            out.push_back(usable ? v.toFloat() : 0.0);
    }
    return out;
}

// Script arguments are the object at 0 and the uniform name at 1. An unknown object prints two
// messages, one from getShader and one from here, and the script receives null. A shader of the
// wrong kind never gets this far, because getShader throws.
template <class F> void getter(llua::State& state, const char* name, F read) {
    llua::Lua_helper::add_callback(state, name, [name, read](Args a) -> Value {
        core::Ref<FlxRuntimeShader> shader = ShaderFunctions::getShader(text(argAt(a, 0)));
        if (!shader) {
            reportRed(std::string(name) + ": Shader is not FlxRuntimeShader!");
            return {};
        }
        return read(*shader, text(argAt(a, 1)));
    });
}

// As getter, with the new value at argument 2. The true it returns says that the write was carried
// out on a shader, not that the shader has a uniform of that name.
template <class F> void setter(llua::State& state, const char* name, F write) {
    llua::Lua_helper::add_callback(state, name, [name, write](Args a) -> Value {
        core::Ref<FlxRuntimeShader> shader = ShaderFunctions::getShader(text(argAt(a, 0)));
        if (!shader) {
            reportRed(std::string(name) + ": Shader is not FlxRuntimeShader!");
            return false;
        }
        write(*shader, text(argAt(a, 1)), argAt(a, 2));
        return true;
    });
}

} // namespace

core::Ref<FlxRuntimeShader> ShaderFunctions::getShader(const std::string& obj) {
    core::Ref<flixel::FlxSprite> sprite = spriteNamed(obj);
    if (!sprite) {
        reportRed("Error on getting shader: Object " + obj + " not found");
        return nullptr;
    }
    if (!sprite->shader) return nullptr;
    // The sprite's field can hold other kinds of shader, which have no uniform access by name, so
    // the kind is tested at run time.
    auto* runtime = dynamic_cast<FlxRuntimeShader*>(sprite->shader.get());
    if (!runtime) throw core::Error(core::Error::InvalidCast);
    return core::Ref<FlxRuntimeShader>(runtime);
}

void ShaderFunctions::implement(MarvikLua& funk) {
    if (!funk.lua) return;
    llua::State& state = *funk.lua;
    // Weak, so that the callbacks do not keep the script alive; each one has to test self.get()
    // before using it.
    core::WeakRef<MarvikLua> self(&funk);

    funk.addLocalCallback("initLuaShader", [self](Args a) -> Value {
        MarvikLua* script = self.get();
        // With shaders switched off in the preferences the answer is a plain false, without a
        // message and without loading anything.
        if (!script || !backend::ClientPrefs::data->shaders) return false;
        return script->initLuaShader(text(argAt(a, 0)));
    });
    funk.addLocalCallback("setSpriteShader", [self](Args a) -> Value {
        MarvikLua* script = self.get();
        if (!script || !backend::ClientPrefs::data->shaders) return false;
        const std::string name = text(argAt(a, 1));
        // initLuaShader runs only when the map lacks the name, so a second sprite with the same
        // shader reuses the stored sources. This comes before the sprite lookup: the sources stay
        // loaded even when the sprite turns out not to exist.
        if (!script->runtimeShaders.asMap().findText(name) && !script->initLuaShader(name)) {
            reportRed("setSpriteShader: Shader " + name + " is missing!");
            return false;
        }
        core::Ref<flixel::FlxSprite> sprite = spriteNamed(text(argAt(a, 0)));
        if (!sprite) return false;
        // Elements 0 and 1 of the entry become the two constructor arguments, in that order; an
        // element that is no string is passed as an empty string.
        const Value sources = script->runtimeShaders.asMap().get(Value(name));
        auto source = [&](int i) {
            return sources.at(i).isString() ? sources.at(i).asString() : std::string();
        };
        // A new shader each time: its uniforms start from the shader's own initial values.
        sprite->shader = core::make<FlxRuntimeShader>(source(0), source(1));
        return true;
    });
    // Does not look at the shader preference, so a shader can still be taken off after shaders
    // were switched off.
    llua::Lua_helper::add_callback(state, "removeSpriteShader", [](Args a) -> Value {
        core::Ref<flixel::FlxSprite> sprite = spriteNamed(text(argAt(a, 0)));
        if (!sprite) return false;
        sprite->shader = nullptr;
        return true;
    });

    getter(state, "getShaderBool", [](FlxRuntimeShader& s, const std::string& p) { return s.getBool(p); });
    getter(state, "getShaderBoolArray",
           [](FlxRuntimeShader& s, const std::string& p) { return s.getBoolArray(p); });
    getter(state, "getShaderInt", [](FlxRuntimeShader& s, const std::string& p) { return s.getInt(p); });
    getter(state, "getShaderIntArray",
           [](FlxRuntimeShader& s, const std::string& p) { return s.getIntArray(p); });
    getter(state, "getShaderFloat", [](FlxRuntimeShader& s, const std::string& p) { return s.getFloat(p); });
    getter(state, "getShaderFloatArray",
           [](FlxRuntimeShader& s, const std::string& p) { return s.getFloatArray(p); });
    setter(state, "setShaderBool",
           [](FlxRuntimeShader& s, const std::string& p, const Value& v) { s.setBool(p, v.truthy()); });
    setter(state, "setShaderBoolArray", [](FlxRuntimeShader& s, const std::string& p, const Value& v) {
        s.setBoolArray(p, listOf<bool>(v));
    });
    setter(state, "setShaderInt",
           [](FlxRuntimeShader& s, const std::string& p, const Value& v) { s.setInt(p, v.toInt()); });
    setter(state, "setShaderIntArray", [](FlxRuntimeShader& s, const std::string& p, const Value& v) {
        s.setIntArray(p, listOf<int>(v));
    });
    setter(state, "setShaderFloat",
           [](FlxRuntimeShader& s, const std::string& p, const Value& v) { s.setFloat(p, v.toFloat()); });
    setter(state, "setShaderFloatArray", [](FlxRuntimeShader& s, const std::string& p, const Value& v) {
        s.setFloatArray(p, listOf<double>(v));
    });
    llua::Lua_helper::add_callback(state, "setShaderSampler2D", [](Args a) -> Value {
        core::Ref<FlxRuntimeShader> shader = getShader(text(argAt(a, 0)));
        if (!shader) {
            reportRed("setShaderSampler2D: Shader is not FlxRuntimeShader!");
            return false;
        }
        // The image is looked up only once the shader is known. A missing image, or one without a
        // bitmap, gives false and leaves the sampler as it was.
        auto graphic = backend::Paths::image(text(argAt(a, 2)));
        if (!graphic || !graphic->bitmap) return false;
        shader->setSampler2D(text(argAt(a, 1)), graphic->bitmap);
        return true;
    });
}

} // namespace quarvlua

REFLECT(quarvlua::ShaderFunctions, "quarvlua.ShaderFunctions")
    .staticMethod("implement",
                  [](const core::Ref<quarvlua::MarvikLua>& funk) {
                      // implement takes a reference, so a null script has to be stopped here.
                      if (funk) quarvlua::ShaderFunctions::implement(*funk);
                  })
    .staticMethod("getShader",
                  [](const std::string& obj) { return quarvlua::ShaderFunctions::getShader(obj); });
