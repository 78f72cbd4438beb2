/*
 * Draws batches of textured quads with OpenGL and reads surfaces back to memory. Creation sets up
 * one vertex buffer, a fixed index buffer, a white texture and the built-in programs. Applying a
 * surface then chooses the framebuffer, viewport and matrix that the following clears and batches
 * use, while textures are uploaded and programs compiled when first needed. The bound program,
 * viewport scissor and current surface are mirrored in Impl, so code that changes that GL state
 * must keep the mirror in step. Everything here needs the GL context current on the calling
 * thread.
 */
#include "platform/graphics/gl/GLRenderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "Trace.hpp"

namespace platform {

namespace {

// Fixed attribute locations, given to each program before it is linked, so one vertex layout
// serves them all. Per-quad shader values take kQuadValues and up: with six slots, locations 5 to
// 10.
enum Attr : GLuint { kPosition = 0, kTexCoord = 1, kAlpha = 2, kMult = 3, kOffset = 4, kQuadValues = 5 };

// Uniform locations looked up once after linking. A value of -1 means the linked program has no
// such active uniform.
struct ProgramInfo {
    GLint matrix = -1, textureSize = -1, bitmap = -1, hasTransform = -1, hasColorTransform = -1,
          openflHasColorTransform = -1;
    std::vector<GLint> uniforms; // parallel to ShaderProgram::uniforms()
};

// Returns a shader the caller must delete, or 0 on failure. Driver text is added to the log even
// on success, since it may hold warnings.
GLuint compileStage(GLenum kind, const std::string& source, std::string& log) {
    GLuint s = glCreateShader(kind);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0, len = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The length counts the closing null, so 1 means an empty log. The resize below cuts that null
    // off again.
    if (len > 1) {
        std::string text(std::size_t(len), '\0');
        glGetShaderInfoLog(s, len, nullptr, text.data());
        text.resize(std::strlen(text.c_str()));
        log += (kind == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + text;
    }
    if (!ok) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The result is source * src + destination * dst, on premultiplied colours. In the normal mode,
// half-transparent red (0.5, 0, 0, 0.5) over opaque white gives (1, 0.5, 0.5, 1).
void setBlend(BlendMode mode) {
    GLenum eq = GL_FUNC_ADD, src = GL_ONE, dst = GL_ONE_MINUS_SRC_ALPHA;
    switch (mode) {
    case BlendMode::ADD: dst = GL_ONE; break;
    // Keeps the destination only where the source is opaque; ERASE below does the reverse with one
    // minus the source alpha.
    case BlendMode::ALPHA: src = GL_ZERO, dst = GL_SRC_ALPHA; break;
    // GL_MIN and GL_MAX ignore the blend factors, so only the equation matters for this mode and
    // the next.
    case BlendMode::DARKEN: eq = GL_MIN, dst = GL_ONE; break;
    case BlendMode::LIGHTEN: eq = GL_MAX, dst = GL_ONE; break;
    // Gives s + d - 2sd, which equals the absolute difference whenever either side is 0 or 1: s =
    // 1 over d = 0.25 gives 0.75.
    case BlendMode::DIFFERENCE: src = GL_ONE_MINUS_DST_COLOR, dst = GL_ONE_MINUS_SRC_COLOR; break;
    case BlendMode::ERASE: src = GL_ZERO, dst = GL_ONE_MINUS_SRC_ALPHA; break;
    // Opaque white over d gives 1 - d, and a fully transparent source leaves d as it was.
    case BlendMode::INVERT: src = GL_ONE_MINUS_DST_COLOR, dst = GL_ONE_MINUS_SRC_ALPHA; break;
    case BlendMode::MULTIPLY:
    case BlendMode::HARDLIGHT: src = GL_DST_COLOR, dst = GL_ONE_MINUS_SRC_ALPHA; break;
    case BlendMode::SCREEN:
    case BlendMode::OVERLAY: src = GL_ONE, dst = GL_ONE_MINUS_SRC_COLOR; break;
    // Reverse subtract takes the source away from the destination: 0.75 under 0.25 leaves 0.5.
    case BlendMode::SUBTRACT: eq = GL_FUNC_REVERSE_SUBTRACT, dst = GL_ONE; break;
    // NORMAL and the modes without a case keep the premultiplied "over" set above.
    default: break;
    }
    glBlendEquation(eq);
    glBlendFunc(src, dst);
}

// Where each stream of a batch sits in the vertex buffer: vertices, then colours, then
// per-quad shader values, each with room for a whole batch.
constexpr std::size_t kBatchVertices = std::size_t(Renderer::kMaxQuadsPerBatch) * 4;
// These are byte offsets into the one vertex buffer. Moving a stream means changing both its
// glBufferSubData call and its attribute pointers in drawBatch.
constexpr std::size_t kColorsAt = kBatchVertices * sizeof(BatchVertex);
constexpr std::size_t kValuesAt = kColorsAt + kBatchVertices * sizeof(BatchColor);
constexpr std::size_t kBufferSize = kValuesAt + kBatchVertices * sizeof(float) * kMaxQuadShaderValues;

// Sprites without a shader and with an identity colour transform (most of a scene) draw with
// this program: the same pixels as the full default program, with three varyings instead of
// eleven, which software rasterisers pay for per triangle.
const char* kLeanVertex = R"(#version 120
attribute vec4 openfl_Position;
attribute vec2 openfl_TextureCoord;
attribute float openfl_Alpha;
varying vec2 texCoord;
varying float alpha;
uniform mat4 openfl_Matrix;
void main(void) {
    texCoord = openfl_TextureCoord;
    alpha = openfl_Alpha;
    gl_Position = openfl_Matrix * openfl_Position;
}
)";

const char* kLeanFragment = R"(#version 120
varying vec2 texCoord;
varying float alpha;
uniform sampler2D bitmap;
void main(void) {
    vec4 color = texture2D(bitmap, texCoord);
    // As the full program clamps the unpremultiplied colour to 1 (a target drawn additively
    // can hold more colour than alpha).
    color.rgb = min(color.rgb, vec3(color.a));
    gl_FragColor = color * alpha;
}
)";

} // namespace

struct GLRenderer::Impl {
    GLuint vbo = 0, ibo = 0;
    // Stays 0 when the lean program cannot be built, which drawBatch checks before choosing it.
    GLuint leanProgram = 0;
    GLint leanMatrix = -1;
    GLuint white = 0;
    std::shared_ptr<ShaderProgram> defaultProgram;
    // Keyed by the GL program name, not the ShaderProgram: a program object dies before its GL
    // program is collected, and a new one may be made at the same address.
    std::unordered_map<GLuint, ProgramInfo> infos;
    // The program last given to glUseProgram, so that batches sharing a program skip the call. Any
    // direct glUseProgram must update it, or a later batch draws with the wrong program.
    GLuint boundProgram = 0;
    BlendMode blend = BlendMode::NORMAL;
    // Column-major, as GL expects, with the translation in elements 12 and 13.
    float matrix[16] = {};
    int scissor[4] = {0, 0, 0, 0}; // GL scissor of the current viewport
    Surface current;
    // Kept from the last window surface, so readSurface can flip window rows even while a render
    // target is current.
    int windowH = 0;

    void collectGarbage() {
        for (GLuint t : GpuGarbage::takeTextures()) glDeleteTextures(1, &t);
        for (GLuint f : GpuGarbage::takeFramebuffers()) glDeleteFramebuffers(1, &f);
        for (GLuint p : GpuGarbage::takePrograms()) {
            glDeleteProgram(p);
            // GL may hand the same name to a later program, which must not find the old locations.
            infos.erase(p);
        }
    }

    // Sends the whole memory copy to the texture unit that is active now, and leaves the texture
    // bound there.
    void upload(Texture& tex) {
        GLuint name = tex.glName();
        // Only the GPU has the pixels: an upload from memory would blank them.
        if (tex.memoryReleased() && name != 0) return;
        if (name == 0) {
            glGenTextures(1, &name);
            tex.setGlName(name);
            glBindTexture(GL_TEXTURE_2D, name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        } else {
            glBindTexture(GL_TEXTURE_2D, name);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // A texture with no area still gets one texel of storage, with a null pointer since it has
        // no pixels. Specifying the image afresh also covers a texture that replace() has resized.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, std::max(1, tex.width()), std::max(1, tex.height()), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, tex.pixels().empty() ? nullptr : tex.pixels().data());
        tex.clearDirty();
    }

    // Binds on the active unit, so callers choose the unit first. No texture means the white
    // texel, which leaves a quad's own colour unchanged when multiplied in. The cast is there
    // because uploading alters only backend state.
    GLuint bindTexture(const Texture* t, bool smoothing) {
        GLuint name = white;
        if (t) {
            auto* tex = const_cast<Texture*>(t);
            if (tex->glName() == 0 || tex->dirty()) upload(*tex);
            name = tex->glName();
        }
        glBindTexture(GL_TEXTURE_2D, name);
        // The filter belongs to the texture, not the unit, so it is set at each bind. It is also
        // needed on a new texture: GL's default minifying filter wants mipmaps, and none are made.
        GLint filter = smoothing ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        return name;
    }
};

GLRenderer::GLRenderer() : impl_(std::make_unique<Impl>()) {}

// Needs the context still current. Collecting stops first, so names released from here on are not
// stored. GL ignores name 0 in the delete calls, which covers a renderer whose creation stopped
// early.
GLRenderer::~GLRenderer() {
    if (!impl_) return;
    GpuGarbage::setCollecting(false);
    glDeleteBuffers(1, &impl_->vbo);
    glDeleteBuffers(1, &impl_->ibo);
    glDeleteTextures(1, &impl_->white);
    if (impl_->leanProgram) glDeleteProgram(impl_->leanProgram);
}

std::unique_ptr<GLRenderer> GLRenderer::create(std::string* error) {
    // epoxy gives the version as major * 10 + minor, so 20 is OpenGL 2.0.
    if (epoxy_gl_version() < 20) {
        if (error) *error = "OpenGL 2.0 or newer is needed";
        return nullptr;
    }
    // From here on, an early return destroys the renderer, and its destructor frees what was made
    // so far.
    std::unique_ptr<GLRenderer> r(new GLRenderer());
    Impl& m = *r->impl_;
    GpuGarbage::setCollecting(true);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    std::vector<GLuint> indices(std::size_t(kMaxQuadsPerBatch) * 6);
    for (GLuint q = 0; q < GLuint(kMaxQuadsPerBatch); ++q) {
        // Two triangles share the diagonal from corner 0 to corner 2, so corners must come in
        // order around the quad. Quad 1 starts at vertex 4 and gets 4, 5, 6, 4, 6, 7. The indices
        // never change, and a batch draws just the first quadCount * 6 of them.
        GLuint b = q * 4, *i = &indices[q * 6];
        i[0] = b, i[1] = b + 1, i[2] = b + 2, i[3] = b, i[4] = b + 2, i[5] = b + 3;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    // Null data only reserves the room; each batch writes its own part later.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kBufferSize), nullptr, GL_STREAM_DRAW);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m.white);
    glBindTexture(GL_TEXTURE_2D, m.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    m.defaultProgram = ShaderProgram::create();
    // This program stands in for any that fails to compile, so the renderer cannot start without
    // it.
    if (!r->compile(*m.defaultProgram)) {
        if (error) *error = "the default shader does not compile: " + m.defaultProgram->log();
        return nullptr;
    }
    {
        std::string log;
        GLuint vs = compileStage(GL_VERTEX_SHADER, kLeanVertex, log);
        GLuint fs = compileStage(GL_FRAGMENT_SHADER, kLeanFragment, log);
        if (vs && fs) {
            GLuint prog = glCreateProgram();
            glAttachShader(prog, vs);
            glAttachShader(prog, fs);
            // The lean shader takes no colour transform or per-quad values, so only three
            // locations are bound. This must come before linking to have any effect.
            glBindAttribLocation(prog, kPosition, "openfl_Position");
            glBindAttribLocation(prog, kTexCoord, "openfl_TextureCoord");
            glBindAttribLocation(prog, kAlpha, "openfl_Alpha");
            glLinkProgram(prog);
            GLint linked = 0;
            glGetProgramiv(prog, GL_LINK_STATUS, &linked);
            if (linked) {
                m.leanProgram = prog;
                m.leanMatrix = glGetUniformLocation(prog, "openfl_Matrix");
                glUseProgram(prog);
                glUniform1i(glGetUniformLocation(prog, "bitmap"), 0);
            } else {
                glDeleteProgram(prog);
            }
        }
        // Without it every batch takes the full program.
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        // The lean program was bound above without going through the mirror, which still names the
        // default program. Setting both to 0 makes the first batch bind what it needs.
        m.boundProgram = 0;
        glUseProgram(0);
    }
    glDisable(GL_DEPTH_TEST);
    // The matrix flips y between the window and render targets, which turns the winding of a quad
    // around; culling would lose the quads on one of them.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Stays on for good: applySurface sets the box to the viewport, and a clip only narrows it for
    // one batch.
    glEnable(GL_SCISSOR_TEST);
    setBlend(BlendMode::NORMAL);
    return r;
}

std::string GLRenderer::description() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        // glGetString can return null, from which a std::string must not be built.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    return str(GL_RENDERER) + " / " + str(GL_VERSION);
}

// Builds a program on its first draw and stores the outcome in it; one already marked compiled
// just returns that outcome. On success the new program is left bound, with the mirror updated.
bool GLRenderer::compile(ShaderProgram& program) {
    if (program.compiled()) return program.ok();
    std::string log;
    GLuint vs = compileStage(GL_VERTEX_SHADER, program.expandedVertex(), log);
    GLuint fs = compileStage(GL_FRAGMENT_SHADER, program.expandedFragment(), log);
    GLuint prog = 0;
    // Both stages have been tried by now, so the log covers errors in either.
    bool ok = vs && fs;
    if (ok) {
        prog = glCreateProgram();
        glAttachShader(prog, vs);
        glAttachShader(prog, fs);
        glBindAttribLocation(prog, kPosition, "openfl_Position");
        glBindAttribLocation(prog, kTexCoord, "openfl_TextureCoord");
        glBindAttribLocation(prog, kAlpha, "openfl_Alpha");
        glBindAttribLocation(prog, kMult, "openfl_ColorMultiplier");
        glBindAttribLocation(prog, kOffset, "openfl_ColorOffset");
        // Slot i gets location 5 + i, the same one drawBatch points its values at. The attribute's
        // name is the uniform's name behind the prefix.
        for (std::size_t i = 0; i < program.quadSlots().size(); ++i) {
            const auto& u = program.uniforms()[std::size_t(program.quadSlots()[i].uniform)];
            glBindAttribLocation(prog, GLuint(kQuadValues + i), ("openfl_Quad_" + u.name).c_str());
        }
        glLinkProgram(prog);
        GLint linked = 0, len = 0;
        glGetProgramiv(prog, GL_LINK_STATUS, &linked);
        glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
        if (len > 1) {
            std::string text(std::size_t(len), '\0');
            glGetProgramInfoLog(prog, len, nullptr, text.data());
            text.resize(std::strlen(text.c_str()));
            log += "link: " + text;
        }
        if (!linked) {
            glDeleteProgram(prog);
            prog = 0;
            ok = false;
        }
    }
    // The linked program no longer needs the caller's hold on its shaders: GL keeps an attached
    // shader until the program itself goes.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    // The program is 0 here on failure, and the log is passed on even when all went well.
    program.setCompileResult(prog, ok, log);
    if (!ok) {
        core::logError("shader failed to compile, drawing with the default program:\n" + log);
        return false;
    }
    ProgramInfo info;
    info.matrix = glGetUniformLocation(prog, "openfl_Matrix");
    info.textureSize = glGetUniformLocation(prog, "openfl_TextureSize");
    info.bitmap = glGetUniformLocation(prog, "bitmap");
    info.hasTransform = glGetUniformLocation(prog, "hasTransform");
    info.hasColorTransform = glGetUniformLocation(prog, "hasColorTransform");
    info.openflHasColorTransform = glGetUniformLocation(prog, "openfl_HasColorTransform");
    // Locations of -1 are pushed too, or the list would no longer run parallel to uniforms().
    for (const auto& u : program.uniforms()) info.uniforms.push_back(glGetUniformLocation(prog, u.name.c_str()));
    // glUniform calls act on the bound program, so it has to be bound before the settings below.
    glUseProgram(prog);
    if (info.bitmap >= 0) glUniform1i(info.bitmap, 0);
    // These flags can stay on for the program's whole life, because drawBatch supplies colour
    // attributes for each batch, identity ones when no quad has a transform.
    if (info.hasTransform >= 0) glUniform1i(info.hasTransform, 1);
    if (info.hasColorTransform >= 0) glUniform1i(info.hasColorTransform, 1);
    if (info.openflHasColorTransform >= 0) glUniform1i(info.openflHasColorTransform, 1);
    impl_->boundProgram = prog;
    impl_->infos[prog] = std::move(info);
    return true;
}

// Returns whether the memory copy is gone. A texture the GPU owns is refused, as its memory is
// refreshed by read-back.
bool GLRenderer::releaseMemoryCopy(Texture& texture) {
    if (texture.memoryReleased()) return true;
    if (texture.gpuOwned()) return false;
    // Memory may hold the only copy or a newer one, so it must be uploaded before it is thrown
    // away.
    if (texture.glName() == 0 || texture.dirty()) {
        impl_->upload(texture);
        // Drawing rebinds what it needs; leave no stray binding for the next batch to rely on.
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    texture.discardMemoryCopy();
    return true;
}

void GLRenderer::beginFrameBackend() { impl_->collectGarbage(); }

// Makes a surface current; the clears, clips and batches that follow depend on the framebuffer,
// viewport, scissor and matrix set here.
void GLRenderer::applySurface(const Surface& s) {
    Impl& m = *impl_;
    m.current = s;
    if (s.target) {
        RenderTarget& t = *s.target;
        // On first use, or once marked stale, the target's texture is uploaded from memory and
        // attached again. An existing framebuffer name is reused.
        if (t.glFramebuffer() == 0 || t.stale()) {
            Texture& tex = *t.texture();
            m.upload(tex);
            GLuint fbo = t.glFramebuffer();
            if (fbo == 0) glGenFramebuffers(1, &fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex.glName(), 0);
            // An incomplete framebuffer is only logged; the steps below still run.
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                core::logError("render target framebuffer is incomplete");
            t.setGlFramebuffer(fbo);
            t.setStale(false);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, t.glFramebuffer());
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        m.windowH = s.height;
    }
    // A target's rows are stored top row first (v = 0 at the top, as for uploaded
    // textures); the window's bottom row first.
    int gy = s.target ? s.vpY : s.height - s.vpY - s.vpH;
    glViewport(s.vpX, gy, s.vpW, s.vpH);
    // Remembered so that a clipped batch can put the viewport's own box back afterwards.
    m.scissor[0] = s.vpX, m.scissor[1] = gy, m.scissor[2] = s.vpW, m.scissor[3] = s.vpH;
    glScissor(s.vpX, gy, s.vpW, s.vpH);

    // A view size of 0 becomes 1, which keeps the divisions below finite.
    float vw = s.viewW != 0 ? s.viewW : 1, vh = s.viewH != 0 ? s.viewH : 1;
    float* mat = m.matrix;
    std::fill(mat, mat + 16, 0.0f);
    // Maps the view's width onto -1 to 1: with viewX = 0 and viewW = 800, x = 0 gives -1, 400
    // gives 0 and 800 gives 1.
    mat[0] = 2.0f / vw;
    mat[12] = -1.0f - 2.0f * s.viewX / vw;
    if (s.target) {
        // In a target the view's top goes to -1, the first row stored; in the window it goes to
        // +1. The signs must agree with the row order used for gy and in readSurface.
        mat[5] = 2.0f / vh;
        mat[13] = -1.0f - 2.0f * s.viewY / vh;
    } else {
        mat[5] = -2.0f / vh;
        mat[13] = 1.0f + 2.0f * s.viewY / vh;
    }
    mat[10] = -1.0f;
    mat[15] = 1.0f;
}

// Clears whatever surface was applied last. The scissor test is on, so only its viewport is
// cleared.
void GLRenderer::clearSurface(const Surface&, float r, float g, float b, float a) {
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Turns the clip from view units into pixels. With a viewport 1600 wide over a view 800 wide the
// scale is 2, so a clip at x = 100 of width 50 covers pixels 200 to 300.
void GLRenderer::applyClip(const BatchState& state) {
    Impl& m = *impl_;
    const Surface& s = m.current;
    float sx = s.viewW != 0 ? s.vpW / s.viewW : 1, sy = s.viewH != 0 ? s.vpH / s.viewH : 1;
    // Both edges are rounded, rather than one edge and a width, so clips that touch in view units
    // share a pixel edge without gap or overlap.
    int x0 = int(std::lround(s.vpX + (state.clipRect.x - s.viewX) * sx));
    int y0 = int(std::lround(s.vpY + (state.clipRect.y - s.viewY) * sy));
    int x1 = int(std::lround(s.vpX + (state.clipRect.x + state.clipRect.width - s.viewX) * sx));
    int y1 = int(std::lround(s.vpY + (state.clipRect.y + state.clipRect.height - s.viewY) * sy));
    x0 = std::max(x0, s.vpX), y0 = std::max(y0, s.vpY);
    x1 = std::min(x1, s.vpX + s.vpW), y1 = std::min(y1, s.vpY + s.vpH);
    // A clip outside the viewport gives a negative size, which glScissor rejects; 0 simply draws
    // nothing.
    int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
    int gy = s.target ? y0 : s.height - y0 - h;
    glScissor(x0, gy, w, h);
}

// Draws the first quadCount quads, which must fit in kMaxQuadsPerBatch, with four vertices each in
// all arrays given. The surface must have been applied already.
void GLRenderer::drawBatch(const BatchState& state, const BatchArrays& arrays, int quadCount) {
    Impl& m = *impl_;
    // Null colours mean that each quad has an identity transform, which is what the lean program
    // assumes.
    if (!state.shader && m.leanProgram && !arrays.colors) {
        drawLeanBatch(state, arrays, quadCount);
        return;
    }
    ShaderProgram* program = state.shader ? state.shader : m.defaultProgram.get();
    if (!program->compiled()) compile(*program);
    // A program that failed to build is replaced by the default one, so its quads still appear,
    // without the effect.
    if (!program->ok()) program = m.defaultProgram.get();
    auto infoIt = m.infos.find(program->glProgram());
    if (infoIt == m.infos.end()) return;
    ProgramInfo& info = infoIt->second;

    if (m.boundProgram != program->glProgram()) {
        glUseProgram(program->glProgram());
        m.boundProgram = program->glProgram();
    }
    glUniformMatrix4fv(info.matrix, 1, GL_FALSE, m.matrix);
    // An untextured batch reports a size of 1 by 1, matching the white texel bound for it.
    if (info.textureSize >= 0) {
        float w = state.texture ? float(state.texture->width()) : 1.0f;
        float h = state.texture ? float(state.texture->height()) : 1.0f;
        glUniform2f(info.textureSize, w, h);
    }

    // Content uniforms: values are uploaded when they change, sampler textures bound every draw.
    int unit = 1;
    // Unit 0 belongs to the batch's own texture, so content samplers count up from 1.
    auto& uniforms = program->mutableUniforms();
    for (std::size_t i = 0; i < uniforms.size() && i < info.uniforms.size(); ++i) {
        Uniform& u = uniforms[i];
        GLint loc = info.uniforms[i];
        // An inactive sampler is skipped before it can use up a texture unit.
        if (loc < 0) continue;
        if (u.type == UniformType::Sampler2D) {
            glActiveTexture(GL_TEXTURE0 + unit);
            m.bindTexture(u.texture.get(), state.smoothing);
            glUniform1i(loc, unit);
            ++unit;
            continue;
        }
        if (!u.dirty) continue;
        // A GL program keeps its uniform values while others are bound, so an unchanged value need
        // not be sent again.
        u.dirty = false;
        GLsizei n = u.arraySize;
        switch (u.type) {
        case UniformType::Float: glUniform1fv(loc, n, u.floats.data()); break;
        case UniformType::Vec2: glUniform2fv(loc, n, u.floats.data()); break;
        case UniformType::Vec3: glUniform3fv(loc, n, u.floats.data()); break;
        case UniformType::Vec4: glUniform4fv(loc, n, u.floats.data()); break;
        case UniformType::Mat2: glUniformMatrix2fv(loc, n, GL_FALSE, u.floats.data()); break;
        case UniformType::Mat3: glUniformMatrix3fv(loc, n, GL_FALSE, u.floats.data()); break;
        case UniformType::Mat4: glUniformMatrix4fv(loc, n, GL_FALSE, u.floats.data()); break;
        // Bools are kept as 0 or 1 and go up as ints, which GL accepts for bool uniforms.
        case UniformType::Int: case UniformType::Bool: glUniform1iv(loc, n, u.ints.data()); break;
        case UniformType::IVec2: case UniformType::BVec2: glUniform2iv(loc, n, u.ints.data()); break;
        case UniformType::IVec3: case UniformType::BVec3: glUniform3iv(loc, n, u.ints.data()); break;
        case UniformType::IVec4: case UniformType::BVec4: glUniform4iv(loc, n, u.ints.data()); break;
        default: break;
        }
    }
    // Done after the samplers so that unit 0 is left active; releaseMemoryCopy and applySurface
    // bind textures without choosing a unit.
    glActiveTexture(GL_TEXTURE0);
    m.bindTexture(state.texture, state.smoothing);

    setBlend(state.blend);
    if (state.clip) applyClip(state);

    const std::size_t count = std::size_t(quadCount) * 4;
    // This comes before the streams below, as it binds the buffer that their uploads and attribute
    // pointers refer to.
    bindVertices(arrays.vertices, count);
    if (arrays.colors) {
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(kColorsAt), GLsizeiptr(count * sizeof(BatchColor)), arrays.colors);
        glEnableVertexAttribArray(kMult);
        // With a buffer bound, the pointer argument is a byte offset into it, hence the cast from
        // a number.
        glVertexAttribPointer(kMult, 4, GL_FLOAT, GL_FALSE, sizeof(BatchColor),
                              (void*)(kColorsAt + offsetof(BatchColor, mult)));
        glEnableVertexAttribArray(kOffset);
        glVertexAttribPointer(kOffset, 4, GL_FLOAT, GL_FALSE, sizeof(BatchColor),
                              (void*)(kColorsAt + offsetof(BatchColor, offset)));
    } else {
        // Every quad plain: one identity value for the whole batch.
        glDisableVertexAttribArray(kMult);
        glVertexAttrib4f(kMult, 1, 1, 1, 1);
        glDisableVertexAttribArray(kOffset);
        glVertexAttrib4f(kOffset, 0, 0, 0, 0);
    }
    const auto& slots = program->quadSlots();
    if (arrays.shaderValues && !slots.empty())
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(kValuesAt),
                        GLsizeiptr(count * sizeof(float) * kMaxQuadShaderValues), arrays.shaderValues);
    const GLsizei valuesStride = GLsizei(sizeof(float) * kMaxQuadShaderValues);
    // All slots are visited, not just those in use, so an array enabled for an earlier program
    // does not stay on for this one.
    for (int i = 0; i < ShaderProgram::kMaxQuadSlots; ++i) {
        GLuint attr = GLuint(kQuadValues + i);
        if (!arrays.shaderValues || i >= int(slots.size())) {
            glDisableVertexAttribArray(attr);
            continue;
        }
        // Slot offsets count floats: an offset of 4 starts 16 bytes into each vertex's row of
        // values. The stride is a full row, however few values the program uses.
        std::size_t at = kValuesAt + sizeof(float) * std::size_t(slots[std::size_t(i)].offset);
        glEnableVertexAttribArray(attr);
        glVertexAttribPointer(attr, slots[std::size_t(i)].components, GL_FLOAT, GL_FALSE, valuesStride, (void*)at);
    }
    glDrawElements(GL_TRIANGLES, quadCount * 6, GL_UNSIGNED_INT, nullptr);

    // Without this, the next batch or clear with no clip of its own would still be cut to this
    // one.
    if (state.clip) glScissor(m.scissor[0], m.scissor[1], m.scissor[2], m.scissor[3]);
}

// The short path for plain quads, taken only when the lean program exists. It has no content
// uniforms, so the steps left are matrix, texture, blend, clip and vertices.
void GLRenderer::drawLeanBatch(const BatchState& state, const BatchArrays& arrays, int quadCount) {
    Impl& m = *impl_;
    if (m.boundProgram != m.leanProgram) {
        glUseProgram(m.leanProgram);
        m.boundProgram = m.leanProgram;
    }
    glUniformMatrix4fv(m.leanMatrix, 1, GL_FALSE, m.matrix);
    glActiveTexture(GL_TEXTURE0);
    m.bindTexture(state.texture, state.smoothing);
    setBlend(state.blend);
    if (state.clip) applyClip(state);

    bindVertices(arrays.vertices, std::size_t(quadCount) * 4);
    // An earlier full batch may have left these arrays on; the lean program reads none of them.
    glDisableVertexAttribArray(kMult);
    glDisableVertexAttribArray(kOffset);
    for (int i = 0; i < ShaderProgram::kMaxQuadSlots; ++i) glDisableVertexAttribArray(GLuint(kQuadValues + i));
    glDrawElements(GL_TRIANGLES, quadCount * 6, GL_UNSIGNED_INT, nullptr);

    if (state.clip) glScissor(m.scissor[0], m.scissor[1], m.scissor[2], m.scissor[3]);
}

// Binds both shared buffers, writes the vertices at the start of the vertex buffer and points the
// three common attributes at them. Each batch overwrites the last, which is fine because GL
// carries out commands in order.
void GLRenderer::bindVertices(const BatchVertex* vertices, std::size_t count) {
    Impl& m = *impl_;
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(count * sizeof(BatchVertex)), vertices);
    const GLsizei stride = sizeof(BatchVertex);
    glEnableVertexAttribArray(kPosition);
    // Only x and y are given; GL fills in z = 0 and w = 1 for the shader's vec4.
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(BatchVertex, x));
    glEnableVertexAttribArray(kTexCoord);
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(BatchVertex, u));
    glEnableVertexAttribArray(kAlpha);
    glVertexAttribPointer(kAlpha, 1, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(BatchVertex, alpha));
}

// Fills out with w * h * 4 bytes of RGBA, top row first for targets and window alike. The memory
// path copies without clipping, so the rectangle must lie inside the target.
void GLRenderer::readSurface(RenderTarget* target, int x, int y, int w, int h, std::uint8_t* out) {
    Impl& m = *impl_;
    if (target && (target->glFramebuffer() == 0 || target->stale())) {
        // Never drawn on GPU: its memory copy is the content.
        const Texture& tex = *target->texture();
        for (int row = 0; row < h; ++row)
            std::memcpy(out + std::size_t(row) * w * 4,
                        &tex.pixels()[(std::size_t(y + row) * tex.width() + x) * 4], std::size_t(w) * 4);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target ? target->glFramebuffer() : 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    int surfaceH = target ? target->height() : m.windowH;
    if (target) {
        glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
        // A read of the whole target also refreshes its texture's memory copy. Both copies are
        // then equal, so the dirty flag is cleared to avoid a pointless upload.
        if (x == 0 && y == 0 && w == target->width() && h == target->height()) {
            Texture& tex = *target->texture();
            std::memcpy(tex.mutablePixels().data(), out, std::size_t(w) * h * 4);
            tex.clearDirty();
        }
    } else {
        std::vector<std::uint8_t> rows(std::size_t(w) * h * 4);
        // Window rows count from the bottom, so both the start and the order are flipped: with h =
        // 3, output row 0 comes from read row 2.
        glReadPixels(x, surfaceH - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        for (int r = 0; r < h; ++r)
            std::memcpy(out + std::size_t(r) * w * 4, &rows[std::size_t(h - 1 - r) * w * 4], std::size_t(w) * 4);
    }
    // Reading may have bound another framebuffer, so the current surface's is bound again for the
    // batches that follow.
    glBindFramebuffer(GL_FRAMEBUFFER, m.current.target ? m.current.target->glFramebuffer() : 0);
}

} // namespace platform
