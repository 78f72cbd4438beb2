/*
 * Wraps a platform shader program and exposes its uniforms to content as a reflected record. Every
 * change of sources goes through setSources, which creates a new program and then rebuilds the
 * record so its names match that program. Values are not stored here: getParameter and
 * setParameter look the uniform up in the current program each time and convert between its typed
 * numbers and script values.
 */
#include "flixel/system/FlxShader.hpp"

#include "core/Reflect.hpp"
#include "flixel/openfl/display/ShaderParameter.hpp"
#include "platform/graphics/ShaderProgram.hpp"

namespace flixel::system {

using platform::UniformType;

namespace {
bool isFloatType(UniformType t) {
    return t == UniformType::Float || t == UniformType::Vec2 || t == UniformType::Vec3 || t == UniformType::Vec4 ||
           t == UniformType::Mat2 || t == UniformType::Mat3 || t == UniformType::Mat4;
}
bool isBoolType(UniformType t) {
    return t == UniformType::Bool || t == UniformType::BVec2 || t == UniformType::BVec3 || t == UniformType::BVec4;
}
} // namespace

FlxShader::FlxShader(const std::string& fragmentSource, const std::string& vertexSource) {
    setSources(fragmentSource, vertexSource);
}

FlxShader::~FlxShader() = default;

const std::string& FlxShader::glFragmentSource() const { return program_->fragmentSource(); }
const std::string& FlxShader::glVertexSource() const { return program_->vertexSource(); }

void FlxShader::setSources(const std::string& fragmentSource, const std::string& vertexSource) {
    program_ = platform::ShaderProgram::create(fragmentSource, vertexSource);
    rebuildData();
}

void FlxShader::setSources(const std::string& fragmentSource, const std::string& vertexSource,
                           const std::vector<std::string>& perQuadUniforms) {
    program_ = platform::ShaderProgram::create(fragmentSource, vertexSource, perQuadUniforms);
    rebuildData();
}

// Starts from an empty record, so a name that only the previous program had disappears. Each
// parameter object is given this shader and the uniform's name.
void FlxShader::rebuildData() {
    data_ = core::Value::object();
    for (const auto& u : program_->uniforms())
        data_.set(u.name, core::Value(core::make<openfl::display::ShaderParameter>(this, u.name)));
}

// A sampler gives null just like an unknown name, since it has no number list to return. A vec3
// holding 1, 0.5 and 0 comes back as a three-element array, and a single float as an array of one.
core::Value FlxShader::getParameter(const std::string& name) const {
    const platform::Uniform* u = program_ ? program_->find(name) : nullptr;
    if (!u || u->type == UniformType::Sampler2D) return {};
    std::vector<core::Value> out;
    if (isFloatType(u->type)) {
        for (float f : u->floats) out.emplace_back(double(f));
    } else if (isBoolType(u->type)) {
        for (int i : u->ints) out.emplace_back(i != 0);
    } else {
        for (int i : u->ints) out.emplace_back(i);
    }
    return core::Value::array(std::move(out));
}

// Converts the whole list before calling the program, so a bad item in the middle leaves the
// uniform untouched. A null value becomes an empty list, and the program's setter decides whether
// the number of items is accepted.
bool FlxShader::setParameter(const std::string& name, const core::Value& value) {
    const platform::Uniform* u = program_ ? program_->find(name) : nullptr;
    if (!u || u->type == UniformType::Sampler2D) return false;
    // A single value counts as a one-element list.
    std::vector<core::Value> items;
    if (value.isArray())
        items = value.asArray().items.toVector();
    else if (!value.isNull())
        items.push_back(value);
    if (isFloatType(u->type)) {
        std::vector<float> v;
        for (const auto& item : items) {
            if (!item.isNumber()) return false;
            v.push_back(float(item.asFloat()));
        }
        return program_->setFloatArray(name, v);
    }
    if (isBoolType(u->type)) {
        std::vector<bool> v;
        // Bools take any item by its truthiness, unlike the float and int branches, which refuse
        // items that are not numbers.
        for (const auto& item : items) v.push_back(item.truthy());
        return program_->setBoolArray(name, v);
    }
    std::vector<int> v;
    for (const auto& item : items) {
        if (!item.isNumber()) return false;
        v.push_back(item.toInt());
    }
    return program_->setIntArray(name, v);
}

// Lets go of the parameter objects but keeps the program, so the source getters still work
// afterwards.
void FlxShader::destroy() {
    data_ = core::Value::object();
    core::Object::destroy();
}

} // namespace flixel::system

using flixel::system::FlxShader;

REFLECT(FlxShader, "flixel.system.FlxShader")
    .ctor<std::string, std::string>(0)
    .property("data", &FlxShader::data)
    .property("glFragmentSource", &FlxShader::glFragmentSource)
    .property("glVertexSource", &FlxShader::glVertexSource);
