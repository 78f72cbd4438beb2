/*
 * Reads and writes shader uniforms by name, checking types before each write. Setters look the
 * uniform up in the program, warn and stop if it is absent or of the wrong family, and otherwise
 * store the value as an array. Getters turn the program's arrays into script values, with null
 * when there is none. Sampler bitmaps are also kept in samplers_, since getSampler2D answers from
 * that list and not from the program.
 */
#include "flixel/addons/display/FlxRuntimeShader.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"
#include "platform/graphics/ShaderProgram.hpp"

namespace flixel::addons::display {

FlxRuntimeShader::FlxRuntimeShader(const std::string& fragmentSource, const std::string& vertexSource)
    : system::FlxShader(fragmentSource, vertexSource) {}

// Setters call this for a uniform of another type as well as for an absent one. The message goes
// to the game's log when there is one, else to the core log.
void FlxRuntimeShader::warnUnknown(const std::string& kind, const std::string& name) const {
    std::string text = "Shader " + kind + " property \"" + name + "\" not found.";
    if (FlxG::log)
        FlxG::log->warn(text);
    else
        core::logWarn(text);
}

namespace {
// Matrices count as floats because they are written through the same flat float array as vectors.
// The check covers the base type only, so setFloat also accepts a vector and passes one element.
bool isFloatType(platform::UniformType t) {
    using T = platform::UniformType;
    return t == T::Float || t == T::Vec2 || t == T::Vec3 || t == T::Vec4 || t == T::Mat2 || t == T::Mat3 ||
           t == T::Mat4;
}
// Samplers are left out, so setInt on a sampler2D warns and changes nothing.
bool isIntType(platform::UniformType t) {
    using T = platform::UniformType;
    return t == T::Int || t == T::IVec2 || t == T::IVec3 || t == T::IVec4;
}
bool isBoolType(platform::UniformType t) {
    using T = platform::UniformType;
    return t == T::Bool || t == T::BVec2 || t == T::BVec3 || t == T::BVec4;
}
} // namespace

// Getters read the first element, like `data.<name>.value[0]`.
core::Value FlxRuntimeShader::getBool(const std::string& name) const {
    auto v = program()->getBoolArray(name);
    // An empty array gives null here, just as a missing one does.
    return v && !v->empty() ? core::Value(bool((*v)[0])) : core::Value();
}
core::Value FlxRuntimeShader::getBoolArray(const std::string& name) const {
    auto v = program()->getBoolArray(name);
    // Null means the program returned no array; an array with no elements comes back as an empty
    // script array.
    if (!v) return {};
    std::vector<core::Value> out(v->begin(), v->end());
    return core::Value::array(std::move(out));
}
core::Value FlxRuntimeShader::getInt(const std::string& name) const {
    auto v = program()->getIntArray(name);
    return v && !v->empty() ? core::Value((*v)[0]) : core::Value();
}
core::Value FlxRuntimeShader::getIntArray(const std::string& name) const {
    auto v = program()->getIntArray(name);
    if (!v) return {};
    std::vector<core::Value> out(v->begin(), v->end());
    return core::Value::array(std::move(out));
}
core::Value FlxRuntimeShader::getFloat(const std::string& name) const {
    auto v = program()->getFloatArray(name);
    // Widened from float, so a value set as 0.1 reads back as about 0.1000000015.
    return v && !v->empty() ? core::Value(double((*v)[0])) : core::Value();
}
core::Value FlxRuntimeShader::getFloatArray(const std::string& name) const {
    auto v = program()->getFloatArray(name);
    if (!v) return {};
    std::vector<core::Value> out;
    // Converts element by element so that script code receives doubles.
    for (float f : *v) out.emplace_back(double(f));
    return core::Value::array(std::move(out));
}

void FlxRuntimeShader::setBool(const std::string& name, bool value) {
    const auto* u = program()->find(name);
    // The null test must come first, as find gives null for an unknown name.
    if (!u || !isBoolType(u->type)) return warnUnknown("bool", name);
    // A scalar is stored as an array of one, which is what lets getBool read element 0.
    program()->setBoolArray(name, {value});
}
void FlxRuntimeShader::setBoolArray(const std::string& name, const std::vector<bool>& value) {
    const auto* u = program()->find(name);
    if (!u || !isBoolType(u->type)) return warnUnknown("bool[]", name);
    // The length is not compared with the uniform's size here; the list goes to the program as
    // given.
    program()->setBoolArray(name, value);
}
void FlxRuntimeShader::setInt(const std::string& name, int value) {
    const auto* u = program()->find(name);
    if (!u || !isIntType(u->type)) return warnUnknown("int", name);
    program()->setIntArray(name, {value});
}
void FlxRuntimeShader::setIntArray(const std::string& name, const std::vector<int>& value) {
    const auto* u = program()->find(name);
    if (!u || !isIntType(u->type)) return warnUnknown("int[]", name);
    program()->setIntArray(name, value);
}
void FlxRuntimeShader::setFloat(const std::string& name, double value) {
    const auto* u = program()->find(name);
    if (!u || !isFloatType(u->type)) return warnUnknown("float", name);
    program()->setFloatArray(name, {float(value)});
}
void FlxRuntimeShader::setFloatArray(const std::string& name, const std::vector<double>& value) {
    const auto* u = program()->find(name);
    if (!u || !isFloatType(u->type)) return warnUnknown("float[]", name);
    // Script numbers are doubles, so they are narrowed to float before the upload.
    std::vector<float> v(value.begin(), value.end());
    program()->setFloatArray(name, v);
}

// Binds a bitmap's texture to a sampler and remembers the bitmap. The held reference keeps the
// bitmap alive while the program uses its texture.
void FlxRuntimeShader::setSampler2D(const std::string& name, const core::Ref<openfl::display::BitmapData>& bitmap) {
    const auto* u = program()->find(name);
    if (!u || u->type != platform::UniformType::Sampler2D) return warnUnknown("sampler2D", name);
    // A null bitmap unbinds the texture; its entry below stays in the list with a null reference.
    program()->setSampler2D(name, bitmap ? bitmap->texture() : nullptr);
    // Replaces an existing entry, so each name appears once and the earlier bitmap is released.
    for (auto& [n, b] : samplers_)
        if (n == name) {
            b = bitmap;
            return;
        }
    samplers_.emplace_back(name, bitmap);
}

core::Ref<openfl::display::BitmapData> FlxRuntimeShader::getSampler2D(const std::string& name) const {
    // Finds only bitmaps set through setSampler2D; for other names the result is null.
    for (const auto& [n, b] : samplers_)
        if (n == name) return b;
    return {};
}

std::string FlxRuntimeShader::toString() const { return "FlxRuntimeShader"; }

} // namespace flixel::addons::display

using flixel::addons::display::FlxRuntimeShader;

REFLECT(FlxRuntimeShader, "flixel.addons.display.FlxRuntimeShader", flixel::system::FlxShader)
    .ctorFn([](core::Args args) -> core::Value {
        // Either source may be left out or null (the default stage).
        std::string frag, vert;
        // Too many arguments, or a source that is neither null nor a string, return an empty value
        // before a shader is built.
        if (args.size() > 2) return {};
        if (args.size() > 0 && !args[0].isNull()) {
            if (!args[0].isString()) return {};
            frag = args[0].asString();
        }
        if (args.size() > 1 && !args[1].isNull()) {
            if (!args[1].isString()) return {};
            vert = args[1].asString();
        }
        return core::Value(core::make<FlxRuntimeShader>(frag, vert));
    })
    .method("getBool", &FlxRuntimeShader::getBool)
    .method("getBoolArray", &FlxRuntimeShader::getBoolArray)
    .method("getInt", &FlxRuntimeShader::getInt)
    .method("getIntArray", &FlxRuntimeShader::getIntArray)
    .method("getFloat", &FlxRuntimeShader::getFloat)
    .method("getFloatArray", &FlxRuntimeShader::getFloatArray)
    .method("setBool", &FlxRuntimeShader::setBool)
    .method("setBoolArray", &FlxRuntimeShader::setBoolArray)
    .method("setInt", &FlxRuntimeShader::setInt)
    .method("setIntArray", &FlxRuntimeShader::setIntArray)
    .method("setFloat", &FlxRuntimeShader::setFloat)
    .method("setFloatArray", &FlxRuntimeShader::setFloatArray)
    .method("setSampler2D", &FlxRuntimeShader::setSampler2D)
    .method("getSampler2D", &FlxRuntimeShader::getSampler2D);
