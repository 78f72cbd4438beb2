#include "platform/graphics/ShaderProgram.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

namespace platform {

namespace {

// The sampled colour is premultiplied, but the tint works on straight colour, so flixel_texture2D
// divides by alpha, applies multiplier and offset, clamps and multiplies back. A texel (0.5, 0, 0,
// 0.5) becomes (1, 0, 0, 0.5); a red multiplier of 0.5 makes that (0.5, 0, 0, 0.5), returned as
// (0.25, 0, 0, 0.5) when openfl_Alphav is 1. The early return for zero alpha avoids dividing by
// zero, and means an alpha offset can't make an empty texel visible.
const char* kFragmentHeader = R"(varying float openfl_Alphav;
varying vec4 openfl_ColorMultiplierv;
varying vec4 openfl_ColorOffsetv;
varying vec2 openfl_TextureCoordv;
uniform bool openfl_HasColorTransform;
uniform vec2 openfl_TextureSize;
uniform sampler2D bitmap;
uniform bool hasTransform;
uniform bool hasColorTransform;
vec4 flixel_texture2D(sampler2D bitmap, vec2 coord) {
    vec4 color = texture2D(bitmap, coord);
    if (!hasTransform) return color;
    if (color.a == 0.0) return vec4(0.0, 0.0, 0.0, 0.0);
    if (!hasColorTransform) return color * openfl_Alphav;
    color = vec4(color.rgb / color.a, color.a);
    color = clamp(openfl_ColorOffsetv + color * openfl_ColorMultiplierv, 0.0, 1.0);
    if (color.a > 0.0) return vec4(color.rgb * color.a * openfl_Alphav, color.a * openfl_Alphav);
    return vec4(0.0, 0.0, 0.0, 0.0);
}
)";

// The four varyings repeat those in kFragmentHeader. GLSL matches the stages by name and type, so
// a change to one belongs in both.
const char* kVertexHeader = R"(attribute float openfl_Alpha;
attribute vec4 openfl_ColorMultiplier;
attribute vec4 openfl_ColorOffset;
attribute vec4 openfl_Position;
attribute vec2 openfl_TextureCoord;
varying float openfl_Alphav;
varying vec4 openfl_ColorMultiplierv;
varying vec4 openfl_ColorOffsetv;
varying vec2 openfl_TextureCoordv;
uniform mat4 openfl_Matrix;
uniform bool openfl_HasColorTransform;
uniform vec2 openfl_TextureSize;
)";

const char* kVertexBody = R"(    openfl_Alphav = openfl_Alpha;
    openfl_TextureCoordv = openfl_TextureCoord;
    openfl_ColorMultiplierv = openfl_ColorMultiplier;
    openfl_ColorOffsetv = openfl_ColorOffset;
    gl_Position = openfl_Matrix * openfl_Position;
)";

// Uniforms the header declares: not part of the content's table.
bool isBuiltin(const std::string& name) {
    // rfind from position 0 is a prefix test, so any name starting with openfl_ is kept out of the
    // table, even one the headers don't declare.
    return name == "bitmap" || name == "hasTransform" || name == "hasColorTransform" ||
           name.rfind("openfl_", 0) == 0;
}

std::string stripComments(const std::string& src) {
    std::string out;
    out.reserve(src.size());
    for (std::size_t i = 0; i < src.size();) {
        if (src.compare(i, 2, "//") == 0) {
            while (i < src.size() && src[i] != '\n') ++i;
        } else if (src.compare(i, 2, "/*") == 0) {
            std::size_t end = src.find("*/", i + 2);
            // An unclosed block comment swallows the rest of the source.
            i = end == std::string::npos ? src.size() : end + 2;
            out += ' ';
        } else {
            out += src[i++];
        }
    }
    return out;
}

std::string trim(const std::string& s) {
    // The \r matters for sources with Windows line ends, since getline leaves it on the line.
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Replaces `#pragma <what>` lines, drops `precision` statements (GLSL ES only) and
// pulls a `#version` line to the top (default 120). `#line` directives keep the
// driver's error messages on the content's own line numbers.
std::string expand(const std::string& source, const char* header, const char* body) {
    std::istringstream in(source);
    std::string line, out, version = "#version 120";
    bool needLine = true;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string t = trim(line);
        if (t.rfind("#version", 0) == 0) {
            // Held back and written first at the end, because GLSL wants `#version` ahead of any
            // other code. If there are several, the last one wins.
            version = t;
            needLine = true;
            continue;
        }
        if (t.rfind("#pragma", 0) == 0) {
            std::string what = trim(t.substr(7));
            if (what == "header" || (what == "body" && body)) {
                out += what == "header" ? header : body;
                needLine = true;
                continue;
            }
        }
        if (t.rfind("precision ", 0) == 0 && t.back() == ';') {
            needLine = true;
            continue;
        }
        // The directive is written just before the next line that is kept, so a run of dropped or
        // replaced lines costs only one.
        if (needLine) {
            // Before GLSL 3.30 `#line N` names the line after the next one N + 1.
            int v = std::atoi(version.c_str() + 8);
            out += "#line " + std::to_string(v > 0 && v < 330 ? number - 1 : number) + "\n";
            needLine = false;
        }
        out += line;
        out += '\n';
    }
    return version + "\n" + out;
}

struct TypeInfo {
    const char* name;
    UniformType type;
};
// A uniform whose type is not listed here never enters the table, so its setters return false.
constexpr TypeInfo kTypes[] = {
    {"float", UniformType::Float}, {"vec2", UniformType::Vec2},   {"vec3", UniformType::Vec3},
    {"vec4", UniformType::Vec4},   {"int", UniformType::Int},     {"ivec2", UniformType::IVec2},
    {"ivec3", UniformType::IVec3}, {"ivec4", UniformType::IVec4}, {"bool", UniformType::Bool},
    {"bvec2", UniformType::BVec2}, {"bvec3", UniformType::BVec3}, {"bvec4", UniformType::BVec4},
    {"mat2", UniformType::Mat2},   {"mat3", UniformType::Mat3},   {"mat4", UniformType::Mat4},
    {"sampler2D", UniformType::Sampler2D},
};

bool isFloatType(UniformType t) {
    return t == UniformType::Float || t == UniformType::Vec2 || t == UniformType::Vec3 ||
           t == UniformType::Vec4 || t == UniformType::Mat2 || t == UniformType::Mat3 || t == UniformType::Mat4;
}
bool isIntType(UniformType t) {
    return t == UniformType::Int || t == UniformType::IVec2 || t == UniformType::IVec3 || t == UniformType::IVec4;
}
bool isBoolType(UniformType t) {
    return t == UniformType::Bool || t == UniformType::BVec2 || t == UniformType::BVec3 || t == UniformType::BVec4;
}

// Splits text into words and single other characters: `uniform float a[4];` gives uniform, float,
// a, [, 4, ] and ;. White space, line breaks included, is dropped.
std::vector<std::string> tokens(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        // Unsigned, because isspace and isalnum are undefined for negative values, which a plain
        // char can hold for non-ASCII bytes.
        unsigned char c = s[i];
        if (std::isspace(c)) {
            ++i;
        } else if (std::isalnum(c) || c == '_') {
            std::size_t j = i;
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
            out.push_back(s.substr(i, j - i));
            i = j;
        } else {
            out.push_back(std::string(1, char(c)));
            ++i;
        }
    }
    return out;
}

} // namespace

// Counts the values in one array element. Samplers fall to the default of 1, though parseUniforms
// gives them no number storage.
int Uniform::components() const {
    switch (type) {
    case UniformType::Vec2: case UniformType::IVec2: case UniformType::BVec2: return 2;
    case UniformType::Vec3: case UniformType::IVec3: case UniformType::BVec3: return 3;
    case UniformType::Vec4: case UniformType::IVec4: case UniformType::BVec4: case UniformType::Mat2: return 4;
    case UniformType::Mat3: return 9;
    case UniformType::Mat4: return 16;
    default: return 1;
    }
}

// Scans tokens rather than parsing GLSL, and runs no preprocessor, so declarations in both
// branches of an `#ifdef` are seen. Numeric defines are gathered in a first pass because an array
// size may name one.
std::vector<Uniform> ShaderProgram::parseUniforms(const std::string& source) {
    std::string src = stripComments(source);
    std::map<std::string, int> defines;
    {
        std::istringstream in(src);
        std::string line;
        while (std::getline(in, line)) {
            auto t = tokens(line);
            // `#define N 8` splits into four tokens, with the value in the fourth. Defines whose
            // value does not start with a digit are ignored.
            if (t.size() >= 4 && t[0] == "#" && t[1] == "define" && std::isdigit(static_cast<unsigned char>(t[3][0])))
                defines[t[2]] = std::atoi(t[3].c_str());
        }
    }
    std::vector<Uniform> out;
    auto tok = tokens(src);
    for (std::size_t i = 0; i < tok.size(); ++i) {
        if (tok[i] != "uniform") continue;
        std::size_t j = i + 1;
        while (j < tok.size() && (tok[j] == "lowp" || tok[j] == "mediump" || tok[j] == "highp")) ++j;
        if (j >= tok.size()) break;
        // Stays null for an unknown type. The names are still walked, so the scan ends up on the
        // semicolon, but none of them is stored.
        const TypeInfo* type = nullptr;
        for (const auto& t : kTypes)
            if (tok[j] == t.name) type = &t;
        ++j;
        // name [N] (, name [N])* ;
        while (j < tok.size() && tok[j] != ";") {
            if (tok[j] == ",") {
                ++j;
                continue;
            }
            std::string name = tok[j++];
            int size = 1;
            bool isArray = false;
            // With `#define N 4`, `uniform float a[N], b;` gives `a` four floats and `b` one. A
            // size that is neither a number nor a known define leaves 1.
            if (j < tok.size() && tok[j] == "[") {
                isArray = true;
                if (j + 1 < tok.size()) {
                    const std::string& n = tok[j + 1];
                    if (std::isdigit(static_cast<unsigned char>(n[0]))) size = std::atoi(n.c_str());
                    else if (defines.count(n)) size = defines[n];
                }
                while (j < tok.size() && tok[j] != "]") ++j;
                ++j;
            }
            if (!type || isBuiltin(name)) continue;
            // The first declaration of a name wins; later ones are dropped, even with another type
            // or size.
            if (std::any_of(out.begin(), out.end(), [&](const Uniform& u) { return u.name == name; })) continue;
            Uniform u;
            u.name = name;
            u.type = type->type;
            // At least one element, which the scalar setters and getters rely on when they index
            // [0].
            u.arraySize = std::max(1, size);
            u.isArray = isArray;
            std::size_t n = std::size_t(u.components()) * u.arraySize;
            if (isFloatType(u.type)) u.floats.assign(n, 0.0f);
            else if (u.type != UniformType::Sampler2D) u.ints.assign(n, 0);
            out.push_back(std::move(u));
        }
        i = j;
    }
    return out;
}

const std::string& ShaderProgram::defaultFragmentSource() {
    static const std::string s = "#pragma header\nvoid main(void) {\n"
                                 "    gl_FragColor = flixel_texture2D(bitmap, openfl_TextureCoordv);\n}\n";
    return s;
}

const std::string& ShaderProgram::defaultVertexSource() {
    static const std::string s = "#pragma header\nvoid main(void) {\n#pragma body\n}\n";
    return s;
}

std::shared_ptr<ShaderProgram> ShaderProgram::create(const std::string& fragmentSource,
                                                     const std::string& vertexSource) {
    std::shared_ptr<ShaderProgram> p(new ShaderProgram());
    p->fragmentSource_ = trim(fragmentSource).empty() ? defaultFragmentSource() : fragmentSource;
    p->vertexSource_ = trim(vertexSource).empty() ? defaultVertexSource() : vertexSource;
    // Vertex uniforms come first, and a name declared in both stages keeps the vertex entry, so
    // one setter call covers both.
    p->uniforms_ = parseUniforms(p->vertexSource_);
    for (auto& u : parseUniforms(p->fragmentSource_))
        if (!p->find(u.name)) p->uniforms_.push_back(std::move(u));
    return p;
}

ShaderProgram::~ShaderProgram() { GpuGarbage::releaseProgram(glProgram_); }

// Starts from the two-source create, then tries to give each listed uniform a place in the quad's
// float block, in list order. Only non-array float, vec2, vec3 and vec4 uniforms qualify; one that
// doesn't qualify or fit stays an ordinary uniform.
std::shared_ptr<ShaderProgram> ShaderProgram::create(const std::string& fragmentSource,
                                                     const std::string& vertexSource,
                                                     const std::vector<std::string>& perQuadUniforms) {
    auto p = create(fragmentSource, vertexSource);
    int offset = 0;
    for (const auto& name : perQuadUniforms) {
        auto it = std::find_if(p->uniforms_.begin(), p->uniforms_.end(), [&](const Uniform& u) { return u.name == name; });
        if (it == p->uniforms_.end() || it->isArray || int(p->quadSlots_.size()) >= kMaxQuadSlots) continue;
        if (it->type != UniformType::Float && it->type != UniformType::Vec2 && it->type != UniformType::Vec3 &&
            it->type != UniformType::Vec4)
            continue;
        int n = it->components();
        // Once vec4, vec4 and vec3 sit at offsets 0, 4 and 8, 11 of the 12 floats are used: a vec2
        // is passed over here, while a later float still passes this test at offset 11.
        if (offset + n > kMaxQuadShaderValues) continue;
        p->quadSlots_.push_back({int(it - p->uniforms_.begin()), offset, n});
        offset += n;
    }
    // Sharing requires a slot for every uniform. A leftover one, such as a sampler, has a value of
    // its own in each program, which quads batched under one GL program could not carry.
    if (p->quadSlots_.empty() || p->quadSlots_.size() != p->uniforms_.size()) return p;

    // Every uniform travels with the quads: one GL program serves every program of these sources.
    static std::map<std::string, std::weak_ptr<ShaderProgram>> shared;
    // The NUL separators keep text from sliding between parts and making different sets look
    // equal. Slot names belong in the key because the same sources with other slots expand to
    // different GLSL.
    std::string key = p->fragmentSource_ + '\0' + p->vertexSource_;
    for (const auto& slot : p->quadSlots_) key += '\0' + p->uniforms_[std::size_t(slot.uniform)].name;
    auto& entry = shared[key];
    // The map holds weak pointers, so it keeps no draw program alive; once the last owner is gone,
    // lock() gives null and a new one is built.
    p->drawProgram_ = entry.lock();
    if (!p->drawProgram_) {
        // A separate object, because a program holding a shared_ptr to itself would never be
        // freed.
        std::shared_ptr<ShaderProgram> draw(new ShaderProgram());
        draw->fragmentSource_ = p->fragmentSource_;
        draw->vertexSource_ = p->vertexSource_;
        draw->uniforms_ = p->uniforms_;
        draw->quadSlots_ = p->quadSlots_;
        entry = draw;
        p->drawProgram_ = std::move(draw);
    }
    return p;
}

// `out` needs room up to the end of the last slot. A float at offset 0 and a vec2 at offset 1 fill
// out[0] to out[2]; anything beyond is left untouched.
void ShaderProgram::copyQuadValues(float* out) const {
    for (const auto& slot : quadSlots_) {
        const Uniform& u = uniforms_[std::size_t(slot.uniform)];
        std::copy_n(u.floats.begin(), slot.components, out + slot.offset);
    }
}

std::string ShaderProgram::expandedFragment() const {
    if (quadSlots_.empty()) return expand(fragmentSource_, kFragmentHeader, nullptr);
    // Per-quad uniforms arrive from the vertex stage.
    std::istringstream in(fragmentSource_);
    std::string line, source;
    while (std::getline(in, line)) {
        // `uniform float glow;` makes exactly four tokens and turns into `varying float glow;`. A
        // per-quad uniform therefore needs a declaration of its own on one line, without a
        // precision word or further names.
        auto t = tokens(stripComments(line));
        if (t.size() == 4 && t[0] == "uniform" && t[3] == ";" &&
            std::any_of(quadSlots_.begin(), quadSlots_.end(),
                        [&](const QuadSlot& s) { return uniforms_[std::size_t(s.uniform)].name == t[2]; }))
            line = "varying " + t[1] + " " + t[2] + ";";
        // Each source line yields exactly one line, so the numbers expand() puts in its `#line`
        // directives still fit the content.
        source += line + "\n";
    }
    return expand(source, kFragmentHeader, nullptr);
}

std::string ShaderProgram::expandedVertex() const {
    if (quadSlots_.empty()) return expand(vertexSource_, kVertexHeader, kVertexBody);
    std::string header = kVertexHeader, body = kVertexBody;
    for (const auto& slot : quadSlots_) {
        const Uniform& u = uniforms_[std::size_t(slot.uniform)];
        const char* type = slot.components == 1 ? "float" : slot.components == 2 ? "vec2" : slot.components == 3 ? "vec3" : "vec4";
        header += std::string("attribute ") + type + " openfl_Quad_" + u.name + ";\n";
        header += std::string("varying ") + type + " " + u.name + ";\n";
        body += "    " + u.name + " = openfl_Quad_" + u.name + ";\n";
    }
    return expand(vertexSource_, header.c_str(), body.c_str());
}

// The result points into uniforms_, so it must not be kept across anything that grows that vector.
Uniform* ShaderProgram::find(const std::string& name) {
    for (auto& u : uniforms_)
        if (u.name == name) return &u;
    return nullptr;
}

const Uniform* ShaderProgram::find(const std::string& name) const {
    return const_cast<ShaderProgram*>(this)->find(name);
}

void ShaderProgram::setCompileResult(unsigned program, bool ok, std::string log) {
    compiled_ = true;
    glProgram_ = program;
    ok_ = ok;
    log_ = std::move(log);
    // A freshly linked GL program starts with its own initial uniform values, so everything in the
    // table has to be sent again, changed or not.
    for (auto& u : uniforms_) u.dirty = true;
}

bool ShaderProgram::setFloat(const std::string& name, float v) {
    Uniform* u = find(name);
    // The type must match exactly, with no conversion. A float array also passes, and only its
    // first element is set.
    if (!u || u->type != UniformType::Float) return false;
    u->floats[0] = v;
    u->dirty = true;
    return true;
}

bool ShaderProgram::setFloatArray(const std::string& name, const std::vector<float>& v) {
    Uniform* u = find(name);
    if (!u || !isFloatType(u->type)) return false;
    // Copies as many values as both sides hold: three floats given to a vec4 leave its fourth as
    // it was, and surplus ones are ignored.
    std::copy_n(v.begin(), std::min(v.size(), u->floats.size()), u->floats.begin());
    u->dirty = true;
    return true;
}

bool ShaderProgram::setInt(const std::string& name, int v) {
    Uniform* u = find(name);
    // A bool uniform is refused here although its value is stored in `ints` too; it goes through
    // setBool.
    if (!u || u->type != UniformType::Int) return false;
    u->ints[0] = v;
    u->dirty = true;
    return true;
}

bool ShaderProgram::setIntArray(const std::string& name, const std::vector<int>& v) {
    Uniform* u = find(name);
    if (!u || !isIntType(u->type)) return false;
    std::copy_n(v.begin(), std::min(v.size(), u->ints.size()), u->ints.begin());
    u->dirty = true;
    return true;
}

bool ShaderProgram::setBool(const std::string& name, bool v) {
    Uniform* u = find(name);
    if (!u || u->type != UniformType::Bool) return false;
    u->ints[0] = v ? 1 : 0;
    u->dirty = true;
    return true;
}

bool ShaderProgram::setBoolArray(const std::string& name, const std::vector<bool>& v) {
    Uniform* u = find(name);
    if (!u || !isBoolType(u->type)) return false;
    // Stored as 0 or 1; a short list leaves the remaining elements unchanged.
    for (std::size_t i = 0; i < std::min(v.size(), u->ints.size()); ++i) u->ints[i] = v[i] ? 1 : 0;
    u->dirty = true;
    return true;
}

bool ShaderProgram::setSampler2D(const std::string& name, std::shared_ptr<Texture> texture) {
    Uniform* u = find(name);
    if (!u || u->type != UniformType::Sampler2D) return false;
    // The table shares ownership, so the texture lives at least until it is replaced or the
    // program goes. Null is accepted and clears the entry.
    u->texture = std::move(texture);
    u->dirty = true;
    return true;
}

// Reads the table, not the GPU, so a value is visible as soon as it is set, even before any
// compile.
std::optional<float> ShaderProgram::getFloat(const std::string& name) const {
    const Uniform* u = find(name);
    if (!u || u->type != UniformType::Float) return std::nullopt;
    return u->floats[0];
}

std::optional<std::vector<float>> ShaderProgram::getFloatArray(const std::string& name) const {
    const Uniform* u = find(name);
    if (!u || !isFloatType(u->type)) return std::nullopt;
    // A copy of every element laid end to end: a vec2 array of 3 gives 6 floats.
    return u->floats;
}

std::optional<int> ShaderProgram::getInt(const std::string& name) const {
    const Uniform* u = find(name);
    if (!u || u->type != UniformType::Int) return std::nullopt;
    return u->ints[0];
}

std::optional<std::vector<int>> ShaderProgram::getIntArray(const std::string& name) const {
    const Uniform* u = find(name);
    if (!u || !isIntType(u->type)) return std::nullopt;
    return u->ints;
}

std::optional<bool> ShaderProgram::getBool(const std::string& name) const {
    const Uniform* u = find(name);
    if (!u || u->type != UniformType::Bool) return std::nullopt;
    return u->ints[0] != 0;
}

std::optional<std::vector<bool>> ShaderProgram::getBoolArray(const std::string& name) const {
    const Uniform* u = find(name);
    if (!u || !isBoolType(u->type)) return std::nullopt;
    std::vector<bool> out;
    for (int i : u->ints) out.push_back(i != 0);
    return out;
}

std::shared_ptr<Texture> ShaderProgram::getSampler2D(const std::string& name) const {
    const Uniform* u = find(name);
    // Null can mean an unknown name, another type or no texture set; unlike with the optional
    // getters, a caller can't tell these apart.
    return u && u->type == UniformType::Sampler2D ? u->texture : nullptr;
}

} // namespace platform
