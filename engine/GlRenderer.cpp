/*
 * Draws a frame's camera passes with OpenGL 3.3, and does texture copies and pixel reads on the
 * same device objects. Each pass picks a framebuffer, clears it, packs its canvas commands into
 * one vertex and one index buffer, and issues a draw call per run of neighbouring commands with
 * equal state. GL names for textures are made on first use, kept by instance ID and swept at the
 * start of a frame. State changes go through a cache of what GL holds, so GL calls made around
 * that cache must either restore it or invalidate it. Calls here need the GL context to be
 * current.
 */
#include "engine/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Debug.h"
#include "engine/Material.h"
#include "engine/Png.h"
#include "engine/RenderFrame.h"
#include "engine/RenderTexture.h"
#include "engine/Screen.h"
#include "engine/ScreenCapture.h"
#include "engine/Shader.h"
#include "engine/Texture2D.h"

namespace engine {
namespace {

// One vertex as the shaders take it: canvas pixels, texture coordinates and
// the final vertex colour (the command's colour already applied, so commands
// of different colours still share a draw call).
struct GpuVertex {
    float x, y;
    float u, v;
    float r, g, b, a;
};

// Maps canvas pixels to clip space, with the origin at the bottom left. In a view 800 wide, x = 0
// gives -1, x = 400 gives 0 and x = 800 gives 1. The source has no #version line because Compile()
// puts one in front, and GLSL wants it first.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_viewSize;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_viewSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Serves the default, unlit colour and unlit texture kinds as well as plain copies; what differs
// between them is the vertex colour and the texture bound. The clip threshold drops only what is
// practically invisible: an alpha of 1/255, about 0.0039, still passes.
constexpr const char* kTexturedShader = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_mainTex;
out vec4 o_color;
void main() {
    vec4 c = texture(u_mainTex, v_uv) * v_color;
#ifdef ALPHA_CLIP
    if (c.a < 0.001) discard;
#endif
    o_color = c;
}
)";

// The tint's alpha says how far the colour moves towards the tint: a red of 0.2 with a tint red of
// 1.0 and a tint alpha of 0.5 becomes 0.6. Only the mask's alpha counts, read at the same
// coordinates as the main texture. u_hasMask guards that read, because unit 1 may still hold an
// earlier draw's texture when there is no mask.
constexpr const char* kTintMaskShader = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_mainTex;
uniform sampler2D u_maskTex;
uniform vec4 u_tint;
uniform float u_hasMask;
out vec4 o_color;
void main() {
    vec4 c = texture(u_mainTex, v_uv) * v_color;
    c.rgb = mix(c.rgb, u_tint.rgb, u_tint.a);
    if (u_hasMask > 0.5) c.a *= texture(u_maskTex, v_uv).a;
#ifdef ALPHA_CLIP
    if (c.a < 0.001) discard;
#endif
    o_color = c;
}
)";

// Cuts a round hole into a picture. cover is 0 inside the radius and 1 outside, so with u_fade at
// 1 the inside is transparent, and with u_fade at 0 the picture shows whole. u_center holds the
// centre in xy and a factor per axis in zw, which can keep the hole round on a view that is not
// square. The soft edge is about two pixels wide; its lower bound keeps the two limits of
// smoothstep apart, as equal limits are undefined in GLSL.
constexpr const char* kOverlayShader = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_mainTex;
uniform float u_radius;
uniform vec4 u_center;
uniform vec4 u_scale;
uniform float u_fade;
out vec4 o_color;
void main() {
    float d = length((v_uv - u_center.xy) * u_center.zw);
    float edge = max(2.0 * fwidth(d), 1e-5);
    float cover = smoothstep(u_radius, u_radius + edge, d);
    vec4 c = texture(u_mainTex, v_uv * u_scale.zw + u_scale.xy) * v_color;
    c.a *= mix(1.0, cover, clamp(u_fade, 0.0, 1.0));
#ifdef ALPHA_CLIP
    if (c.a < 0.001) discard;
#endif
    o_color = c;
}
)";

// Seven taps of a Gaussian of one tap's standard deviation, u_step apart.
constexpr const char* kBlurShader = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_mainTex;
uniform vec2 u_step;
out vec4 o_color;
void main() {
    const float w0 = 0.383103;
    const float w1 = 0.241843;
    const float w2 = 0.060626;
    const float w3 = 0.005980;
    vec4 c = texture(u_mainTex, v_uv) * w0;
    c += (texture(u_mainTex, v_uv + u_step) + texture(u_mainTex, v_uv - u_step)) * w1;
    c += (texture(u_mainTex, v_uv + 2.0 * u_step) + texture(u_mainTex, v_uv - 2.0 * u_step)) * w2;
    c += (texture(u_mainTex, v_uv + 3.0 * u_step) + texture(u_mainTex, v_uv - 3.0 * u_step)) * w3;
    o_color = c;
}
)";

// The first index into Impl::programs. kProgramCount sizes that array, so it has to stay last.
enum ProgramId { kTextured, kTintMask, kOverlay, kBlur, kProgramCount };
// Each draw program comes twice: without and with the alpha clip of stencil
// writers. A discard in the shader keeps llvmpipe (and many GPUs) off their
// fast paths, so only the draws that need it pay for it.
enum ClipVariant { kNoClip, kClip, kClipCount };

// A linked program with its uniform locations. A location stays -1 when the program has no such
// uniform; GL ignores a glUniform call on -1, so the shared drawing code need not know each
// shader's exact set.
struct Program {
    GLuint id = 0;
    GLint viewSize = -1;
    GLint mainTex = -1;
    GLint maskTex = -1;
    GLint tint = -1;
    GLint hasMask = -1;
    GLint radius = -1;
    GLint center = -1;
    GLint scale = -1;
    GLint fade = -1;
    GLint step = -1;
};

// The GL side of one engine texture: an uploaded picture, or a render
// texture's colour with its framebuffer.
struct TextureEntry {
    // Lets Sweep() notice that the engine object is gone, and EntryOf() that an ID now belongs to
    // another object.
    Ref<Texture> texture;
    bool isRenderTexture = false;
    GLuint name = 0;
    // Stays 0 for an uploaded picture, as does depthStencil.
    GLuint framebuffer = 0;
    GLuint depthStencil = 0;
    int width = 0;
    int height = 0;
    // The picture's update count at the last upload; a different count makes TextureName() upload
    // again.
    unsigned updateCount = 0;
    // The sampling last sent to GL. 0 is none of the values ApplySampling() sends, so it stands
    // for "not set yet" and forces the first send. The same goes for wrap.
    GLint filter = 0;
    GLint wrap = 0;
};

// A colour-only target the blur works in.
struct ScratchTarget {
    GLuint framebuffer = 0;
    GLuint texture = 0;
    int width = 0;
    int height = 0;
};

// The switch has no default, so a compiler can warn when an enumerator is added; the return after
// it catches values outside the enum. A disabled comparison passes everything.
GLenum ToGl(CompareFunction f) {
    switch (f) {
    case CompareFunction::Never: return GL_NEVER;
    case CompareFunction::Less: return GL_LESS;
    case CompareFunction::Equal: return GL_EQUAL;
    case CompareFunction::LessEqual: return GL_LEQUAL;
    case CompareFunction::Greater: return GL_GREATER;
    case CompareFunction::NotEqual: return GL_NOTEQUAL;
    case CompareFunction::GreaterEqual: return GL_GEQUAL;
    case CompareFunction::Disabled:
    case CompareFunction::Always: return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

GLenum ToGl(StencilOp op) {
    switch (op) {
    case StencilOp::Keep: return GL_KEEP;
    case StencilOp::Zero: return GL_ZERO;
    case StencilOp::Replace: return GL_REPLACE;
    case StencilOp::IncrementSaturate: return GL_INCR;
    case StencilOp::DecrementSaturate: return GL_DECR;
    case StencilOp::Invert: return GL_INVERT;
    case StencilOp::IncrementWrap: return GL_INCR_WRAP;
    case StencilOp::DecrementWrap: return GL_DECR_WRAP;
    }
    return GL_KEEP;
}

// Used for both axes, since ApplySampling() sets S and T alike.
GLint ToGlWrap(TextureWrapMode mode) {
    switch (mode) {
    case TextureWrapMode::Clamp: return GL_CLAMP_TO_EDGE;
    case TextureWrapMode::Mirror: return GL_MIRRORED_REPEAT;
    case TextureWrapMode::Repeat: return GL_REPEAT;
    }
    return GL_REPEAT;
}

// A missing material or shader counts as UiDefault. Callers rely on the reverse: any other kind
// means the material is not null and may be dereferenced.
ShaderKind KindOf(const Material* m) {
    const Shader* s = m != nullptr ? m->shader() : nullptr;
    return s != nullptr ? s->kind() : ShaderKind::UiDefault;
}

// Kinds without a shader of their own share the textured program. The unlit ones get their look
// from BuildGeometry(), which chooses the vertex colour, and from DrawRun(), which chooses the
// texture.
ProgramId ProgramFor(ShaderKind kind) {
    switch (kind) {
    case ShaderKind::UiTintMask: return kTintMask;
    case ShaderKind::ScreenOverlay: return kOverlay;
    default: return kTextured;
    }
}

// Tells whether two commands can share a draw call. Colour is left out because it is already in
// the vertices. A new DrawCommand field that changes GL state or uniforms must be compared here,
// or a run would draw with its first command's value.
bool SameState(const DrawCommand& a, const DrawCommand& b) {
    return a.texture == b.texture && a.material == b.material && a.stencil == b.stencil;
}

// Halves round away from zero: 2.5 gives 3 and -0.5 gives -1.
int RoundToInt(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

// Holds the GL names, the per-frame buffers and the state cache. It has no destructor that frees
// GL names: Destroy() deletes them while the context lives, and Forget() drops them when it does
// not.
struct GlRenderer::Impl {
    bool ready = false;
    // While this is set and ready is not, Render, Blit and Read give up without trying Create()
    // again.
    bool failed = false;
    // The blur fills only its kNoClip slot, since it does not write stencil marks; its kClip slot
    // keeps id 0.
    Program programs[kProgramCount][kClipCount];
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    std::size_t vertexCapacity = 0;  // bytes
    std::size_t indexCapacity = 0;   // bytes
    GLuint quadVao = 0;
    GLuint quadBuffer = 0;
    GLuint whiteTexture = 0;
    std::unordered_map<int, TextureEntry> textures;
    // Blur targets, kept for reuse by size until Destroy() or Forget(). Adding one may move the
    // others, so a pointer from Scratch() is good only until the next call that adds.
    std::vector<ScratchTarget> scratch;
    // Scratch storage for the pass being drawn. Clearing keeps the memory, so later passes of
    // similar size need not allocate.
    std::vector<GpuVertex> vertices;
    std::vector<std::uint32_t> indices;
    RenderStats stats;
    std::vector<std::uint8_t> capture;
    // Where passes without a target of their own go; null means the default framebuffer. Not
    // owned, and set only while Render() runs.
    RenderTexture* screenTarget = nullptr;

    // The state cache: what GL holds now, as far as this renderer set it.
    struct Cache {
        bool valid = false;
        GLuint program = 0;
        GLuint boundTexture[2] = {0, 0};
        GLuint framebuffer = 0;
        GLuint vao = 0;
        bool blend = false;
        bool stencilTest = false;
        StencilState stencil;
        int colorMask = -1;
        int viewport[4] = {0, 0, 0, 0};
    } cache;

    // Each GL failure is logged once.
    std::vector<std::string> logged;

    // Property IDs are looked up once per renderer, so that drawing does not search by name for
    // every run.
    int tintId = Shader::PropertyToID("_Tint");
    int maskTexId = Shader::PropertyToID("_MaskTex");
    int radiusId = Shader::PropertyToID("_Radius");
    int centerId = Shader::PropertyToID("_Center");
    int scaleId = Shader::PropertyToID("_Scale");
    int fadeId = Shader::PropertyToID("_Fade");

    // Compares the whole text, so the same failure with another size or GL code is a new line and
    // is logged as well.
    void LogOnce(const std::string& line) {
        if (std::find(logged.begin(), logged.end(), line) != logged.end()) return;
        logged.push_back(line);
        Debug::LogError("GlRenderer: " + line);
    }

    // GL can hold several errors at once. The first is reported and the rest are drained, so that
    // they are not blamed on the next place that checks. The error may come from any GL call since
    // the last check, not just from the place named.
    void CheckErrors(const char* where) {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) return;
        while (glGetError() != GL_NO_ERROR) {
        }
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(e));
        LogOnce(std::string("GL error ") + code + " in " + where);
    }

    // --- device objects ---
    GLuint Compile(GLenum type, const char* source, const char* what, bool clip = false) {
        const GLuint s = glCreateShader(type);
        // GL joins the three parts into one source. The version has to come first and the define
        // before any #ifdef that tests it. Without clip the middle part is empty, since GL wants a
        // valid pointer for every part.
        const char* parts[3] = {"#version 330 core\n", clip ? "#define ALPHA_CLIP\n" : "", source};
        glShaderSource(s, 3, parts, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (ok == 0) {
            char log[1024] = {};
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            LogOnce(std::string("the ") + what + " shader does not compile: " + log);
            glDeleteShader(s);
            return 0;
        }
        return s;
    }

    // Fills p on success. On a failed link p.id keeps the program's name, and Destroy(), which
    // Create() calls then, deletes it.
    bool Link(Program& p, const char* fragment, const char* what, bool clip) {
        const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, "vertex");
        const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, what, clip);
        if (vs == 0 || fs == 0) {
            if (vs != 0) glDeleteShader(vs);
            if (fs != 0) glDeleteShader(fs);
            return false;
        }
        p.id = glCreateProgram();
        glAttachShader(p.id, vs);
        glAttachShader(p.id, fs);
        glLinkProgram(p.id);
        // The shaders are attached, so GL only marks them here and frees them together with the
        // program. There is nothing to clean up for them later.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (ok == 0) {
            char log[1024] = {};
            glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
            LogOnce(std::string("the ") + what + " program does not link: " + log);
            return false;
        }
        p.viewSize = glGetUniformLocation(p.id, "u_viewSize");
        p.mainTex = glGetUniformLocation(p.id, "u_mainTex");
        p.maskTex = glGetUniformLocation(p.id, "u_maskTex");
        p.tint = glGetUniformLocation(p.id, "u_tint");
        p.hasMask = glGetUniformLocation(p.id, "u_hasMask");
        p.radius = glGetUniformLocation(p.id, "u_radius");
        p.center = glGetUniformLocation(p.id, "u_center");
        p.scale = glGetUniformLocation(p.id, "u_scale");
        p.fade = glGetUniformLocation(p.id, "u_fade");
        p.step = glGetUniformLocation(p.id, "u_step");
        // Samplers keep their unit for the program's lifetime, so they are set once: the main
        // texture on unit 0, the mask on unit 1. BindTexture() uses the same numbering.
        glUseProgram(p.id);
        if (p.mainTex >= 0) glUniform1i(p.mainTex, 0);
        if (p.maskTex >= 0) glUniform1i(p.maskTex, 1);
        glUseProgram(0);
        return true;
    }

    // Describes GpuVertex to the bound vertex array, reading from the buffer bound to
    // GL_ARRAY_BUFFER; both must be bound before the call. The locations match kVertexShader:
    // position at byte 0, texture coordinates at 8, colour at 16, with 32 bytes per vertex.
    // Changing the struct or the shader's inputs means changing this too.
    static void SetVertexLayout() {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, r)));
    }

    bool Create() {
        if (ready) return true;
        // epoxy gives the version as ten times the major number plus the minor one: 3.3 is 33, and
        // a 3.2 context reports 32 and stops here.
        if (epoxy_gl_version() < 33) {
            LogOnce("OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                    std::to_string(epoxy_gl_version() % 10));
            failed = true;
            return false;
        }
        // The first failure ends the linking: the && chain skips the remaining programs of a round
        // and the loop condition the next round.
        bool linked = Link(programs[kBlur][kNoClip], kBlurShader, "blur", false);
        for (int clip = 0; clip < kClipCount && linked; ++clip) {
            linked = Link(programs[kTextured][clip], kTexturedShader, "textured", clip != 0) &&
                     Link(programs[kTintMask][clip], kTintMaskShader, "tint and mask", clip != 0) &&
                     Link(programs[kOverlay][clip], kOverlayShader, "screen overlay", clip != 0);
        }
        if (!linked) {
            failed = true;
            Destroy();
            return false;
        }
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vertexBuffer);
        glGenBuffers(1, &indexBuffer);
        // The vertex array must be bound first, because it records the index buffer binding as
        // well as the vertex layout. DrawRun() then needs to bind only the vertex array.
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        SetVertexLayout();

        // The unit square in triangle strip order. Texture coordinates equal positions, so a copy
        // keeps its orientation, and the white colour leaves the sampled texture unchanged.
        const GpuVertex quad[4] = {{0, 0, 0, 0, 1, 1, 1, 1}, {1, 0, 1, 0, 1, 1, 1, 1},
                                   {0, 1, 0, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}};
        glGenVertexArrays(1, &quadVao);
        glGenBuffers(1, &quadBuffer);
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        SetVertexLayout();
        glBindVertexArray(0);

        // One white pixel stands in where there is no texture: multiplied by the vertex colour it
        // gives that colour, so untextured graphics need no shader of their own.
        const std::uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &whiteTexture);
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        vertexCapacity = 0;
        indexCapacity = 0;
        textures.reserve(256);
        // The calls above bound objects without telling the cache, so the next EnsureBaseState()
        // has to set everything again.
        cache.valid = false;
        CheckErrors("making the device objects");
        ready = true;
        return true;
    }

    // Deletes an entry's GL objects but leaves the entry in the map, with its names at 0. A second
    // call does nothing more, and EnsureRenderTarget() can fill the same entry again.
    void FreeEntry(TextureEntry& e) {
        // GL unbinds what it deletes; the cache must not skip binding a
        // name GL hands out again.
        for (GLuint& bound : cache.boundTexture) {
            if (bound == e.name) bound = 0;
        }
        if (e.framebuffer != 0 && cache.framebuffer == e.framebuffer) cache.framebuffer = 0;
        if (e.name != 0) glDeleteTextures(1, &e.name);
        if (e.framebuffer != 0) glDeleteFramebuffers(1, &e.framebuffer);
        if (e.depthStencil != 0) glDeleteRenderbuffers(1, &e.depthStencil);
        e.name = e.framebuffer = e.depthStencil = 0;
    }

    // Needs the context the names were made in to be current. It also cleans up after a Create()
    // that stopped halfway: names not yet made are 0 and are skipped here or ignored by GL.
    // Forget() at the end resets the bookkeeping for both cases.
    void Destroy() {
        for (auto& [id, e] : textures) FreeEntry(e);
        textures.clear();
        for (ScratchTarget& s : scratch) {
            glDeleteFramebuffers(1, &s.framebuffer);
            glDeleteTextures(1, &s.texture);
        }
        scratch.clear();
        for (auto& variants : programs) {
            for (Program& p : variants) {
                if (p.id != 0) glDeleteProgram(p.id);
                p = Program{};
            }
        }
        if (vao != 0) glDeleteVertexArrays(1, &vao);
        if (quadVao != 0) glDeleteVertexArrays(1, &quadVao);
        GLuint buffers[3] = {vertexBuffer, indexBuffer, quadBuffer};
        glDeleteBuffers(3, buffers);
        if (whiteTexture != 0) glDeleteTextures(1, &whiteTexture);
        Forget();
    }

    // Drops every name without deleting it (their context is gone).
    void Forget() {
        textures.clear();
        scratch.clear();
        for (auto& variants : programs) {
            for (Program& p : variants) p = Program{};
        }
        vao = vertexBuffer = indexBuffer = quadVao = quadBuffer = whiteTexture = 0;
        vertexCapacity = indexCapacity = 0;
        // With both flags cleared, the next use builds everything again, in whatever context is
        // current then.
        ready = false;
        failed = false;
        cache.valid = false;
    }

    // --- state cache ---
    void Invalidate() { cache.valid = false; }

    // Brings GL to a known state and makes the cache say the same. It does nothing while the cache
    // is valid, so a whole frame pays for it once. Any default changed here must be changed in the
    // cache values below too, or the setters would skip calls that are needed.
    void EnsureBaseState() {
        if (cache.valid) return;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_SCISSOR_TEST);
        // Alpha adds up as coverage instead of being multiplied by itself: 0.5 drawn over 0.5
        // gives 0.5 + 0.5 * 0.5 = 0.75. This matters for render textures, whose alpha is used when
        // they are drawn in turn.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBlendEquation(GL_FUNC_ADD);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glEnable(GL_BLEND);
        glDisable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glUseProgram(0);
        glBindVertexArray(0);
        // Counts down so that unit 0 is the active one at the end, which BindTexture() and the
        // texture uploads take for granted.
        for (int unit = 1; unit >= 0; --unit) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        cache = Cache{};
        cache.valid = true;
        cache.blend = true;
        cache.colorMask = ColorWriteMask::All;
        // The framebuffer and viewport were not set above, so they get values that match no real
        // request. The first BindFramebuffer() and SetViewport() then reach GL, even for
        // framebuffer 0.
        cache.framebuffer = ~0u;
        cache.viewport[2] = -1;
    }

    void UseProgram(const Program& p) {
        if (cache.program == p.id) return;
        glUseProgram(p.id);
        cache.program = p.id;
    }

    void BindVao(GLuint v) {
        if (cache.vao == v) return;
        glBindVertexArray(v);
        cache.vao = v;
    }

    // Only binds that reach GL are counted in the statistics. The unit must be 0 or 1, the two
    // that the cache tracks.
    void BindTexture(int unit, GLuint name) {
        if (cache.boundTexture[unit] == name) return;
        // Unit 1 is used only in passing: leave unit 0 active.
        if (unit != 0) glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, name);
        if (unit != 0) glActiveTexture(GL_TEXTURE0);
        cache.boundTexture[unit] = name;
        ++stats.textureBinds;
    }

    void SetBlend(bool on) {
        if (cache.blend == on) return;
        if (on) glEnable(GL_BLEND); else glDisable(GL_BLEND);
        cache.blend = on;
    }

    void SetColorMask(int mask) {
        if (cache.colorMask == mask) return;
        glColorMask((mask & ColorWriteMask::Red) != 0, (mask & ColorWriteMask::Green) != 0,
                    (mask & ColorWriteMask::Blue) != 0, (mask & ColorWriteMask::Alpha) != 0);
        cache.colorMask = mask;
    }

    // The colour write mask travels with the stencil state, so switching the stencil off also has
    // to bring back writing of all channels; otherwise a mask drawn without colour would hide what
    // follows it.
    void SetStencil(const StencilState& s) {
        if (!s.enabled) {
            if (cache.stencilTest) glDisable(GL_STENCIL_TEST);
            cache.stencilTest = false;
            SetColorMask(ColorWriteMask::All);
            return;
        }
        if (!cache.stencilTest) glEnable(GL_STENCIL_TEST);
        // After the test was off everything is sent again; while it stays on, only a changed state
        // is sent.
        if (!cache.stencilTest || !(cache.stencil == s)) {
            glStencilFunc(ToGl(s.compare), s.ref, static_cast<GLuint>(s.readMask));
            // Only pixels that pass apply the operation; a failed stencil test leaves the mark as
            // it was.
            glStencilOp(GL_KEEP, GL_KEEP, ToGl(s.op));
            glStencilMask(static_cast<GLuint>(s.writeMask));
        }
        cache.stencilTest = true;
        cache.stencil = s;
        SetColorMask(s.colorWriteMask);
    }

    void BindFramebuffer(GLuint fb) {
        if (cache.framebuffer == fb) return;
        glBindFramebuffer(GL_FRAMEBUFFER, fb);
        cache.framebuffer = fb;
    }

    // The scissor follows the viewport because glClear ignores the viewport but obeys the scissor.
    // That keeps a pass's clear inside its own rectangle.
    void SetViewport(int x, int y, int w, int h) {
        if (cache.viewport[0] == x && cache.viewport[1] == y && cache.viewport[2] == w && cache.viewport[3] == h) return;
        glViewport(x, y, w, h);
        glScissor(x, y, w, h);
        cache.viewport[0] = x;
        cache.viewport[1] = y;
        cache.viewport[2] = w;
        cache.viewport[3] = h;
    }

    // Puts back what making a GL object bound around the cache.
    void RestoreAfterMaking() {
        // With an invalid cache there is nothing to put back: EnsureBaseState() will set it all.
        // The framebuffer value ~0u means that none is known, so framebuffer 0 is bound and
        // recorded instead.
        if (!cache.valid) return;
        glBindFramebuffer(GL_FRAMEBUFFER, cache.framebuffer == ~0u ? 0 : cache.framebuffer);
        if (cache.framebuffer == ~0u) cache.framebuffer = 0;
        glBindTexture(GL_TEXTURE_2D, cache.boundTexture[0]);
        glEnable(GL_SCISSOR_TEST);
        const int mask = cache.colorMask;
        glColorMask((mask & ColorWriteMask::Red) != 0, (mask & ColorWriteMask::Green) != 0,
                    (mask & ColorWriteMask::Blue) != 0, (mask & ColorWriteMask::Alpha) != 0);
    }

    // --- textures ---
    void ApplySampling(TextureEntry& e, const Texture& t) {
        const GLint filter = t.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        const GLint wrap = ToGlWrap(t.wrapMode());
        if (e.filter == filter && e.wrap == wrap) return;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        e.filter = filter;
        e.wrap = wrap;
    }

    // Finds or adds the entry for a texture. When the ID's entry refers to a different object, its
    // GL names are freed and it starts afresh. The reference stays valid while other entries are
    // added, since an unordered_map does not move its elements; DrawPass() relies on that when
    // draws inside a pass add textures.
    TextureEntry& EntryOf(Texture& t) {
        TextureEntry& e = textures[t.GetInstanceID()];
        if (e.texture.Get() != &t) {
            FreeEntry(e);
            e = TextureEntry{};
            e.texture = &t;
        }
        return e;
    }

    // Makes (or remakes, after a size change) a render texture's colour
    // texture and framebuffer; false (logged once) when GL refuses it.
    bool EnsureRenderTarget(RenderTexture& rt, TextureEntry& e) {
        e.isRenderTexture = true;
        if (!rt.IsCreated()) rt.Create();
        if (e.framebuffer != 0 && e.width == rt.width() && e.height == rt.height()) return true;
        // Names from an earlier size go first. The new ones are bound around the cache, and
        // RestoreAfterMaking() puts the old bindings back, so this may run in the middle of a
        // pass.
        FreeEntry(e);
        e.width = rt.width();
        e.height = rt.height();
        glGenTextures(1, &e.name);
        glBindTexture(GL_TEXTURE_2D, e.name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        e.filter = e.wrap = 0;
        ApplySampling(e, rt);
        glGenRenderbuffers(1, &e.depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, e.depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, e.width, e.height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &e.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, e.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.name, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, e.depthStencil);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        // A new render texture starts transparent black, as its CPU buffer.
        if (status == GL_FRAMEBUFFER_COMPLETE) {
            // The clear has to cover the whole texture, so the current pass's scissor and colour
            // mask must not apply. RestoreAfterMaking() sets both again.
            glDisable(GL_SCISSOR_TEST);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        RestoreAfterMaking();
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            LogOnce("the render texture \"" + rt.name() + "\" (" + std::to_string(e.width) + " x " +
                    std::to_string(e.height) + ") cannot be a framebuffer");
            FreeEntry(e);
            return false;
        }
        return true;
    }

    // The GL name to sample a texture by, uploading pictures whose pixels
    // changed; the white texture for none.
    GLuint TextureName(Texture* t) {
        if (t == nullptr) return whiteTexture;
        TextureEntry& e = EntryOf(*t);
        if (auto* rt = dynamic_cast<RenderTexture*>(t)) {
            if (!EnsureRenderTarget(*rt, e)) return whiteTexture;
            // A change of filter or wrap mode on an existing render texture needs no new storage,
            // only new parameters. The bind goes through the cache, since ApplySampling() acts on
            // the bound texture.
            if (e.filter == 0 || e.filter != (rt->filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR) ||
                e.wrap != ToGlWrap(rt->wrapMode())) {
                BindTexture(0, e.name);
                ApplySampling(e, *rt);
            }
            return e.name;
        }
        auto* picture = dynamic_cast<Texture2D*>(t);
        if (picture == nullptr) return whiteTexture;
        // An upload is needed for a new name, changed pixels or a changed size. The existing name
        // is reused for the last two, so bindings that refer to it stay correct.
        const bool fresh = e.name == 0;
        if (fresh || e.updateCount != picture->updateCount() || e.width != picture->width() ||
            e.height != picture->height()) {
            if (fresh) glGenTextures(1, &e.name);
            BindTexture(0, e.name);
            const std::span<const std::uint8_t> pixels = std::as_const(*picture).GetRawTextureData();
            e.width = picture->width();
            e.height = picture->height();
            e.updateCount = picture->updateCount();
            // A picture is taken only when it holds four bytes per pixel: 16 x 16 needs at least
            // 1024. Anything less, or an empty size, becomes one transparent pixel. The count and
            // size are recorded either way, so the upload is not repeated until the picture
            // changes.
            if (pixels.size() >= static_cast<std::size_t>(e.width) * static_cast<std::size_t>(e.height) * 4 &&
                e.width > 0 && e.height > 0) {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            } else {
                const std::uint8_t clear[4] = {0, 0, 0, 0};
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
            }
            if (fresh) e.filter = e.wrap = 0;
        }
        if (e.filter != (picture->filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR) ||
            e.wrap != ToGlWrap(picture->wrapMode())) {
            BindTexture(0, e.name);
            ApplySampling(e, *picture);
        }
        return e.name;
    }

    // Frees the GL side of textures that were destroyed or released.
    void Sweep() {
        for (auto it = textures.begin(); it != textures.end();) {
            Texture* t = it->second.texture.Get();
            const auto* rt = dynamic_cast<const RenderTexture*>(t);
            if (t == nullptr || (rt != nullptr && !rt->IsCreated())) {
                FreeEntry(it->second);
                // erase() returns the next element, so the loop moves on by itself only when it
                // keeps an entry.
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Returns the index-th target of exactly this size, or makes one when there are too few. With
    // targets of 64 x 64, 32 x 32 and 64 x 64, index 1 at 64 x 64 is the third. Ask for index 0
    // before index 1, because a call adds at most one target. Returns null when GL refuses the
    // framebuffer.
    ScratchTarget* Scratch(int index, int width, int height) {
        int seen = 0;
        for (ScratchTarget& s : scratch) {
            if (s.width == width && s.height == height && seen++ == index) return &s;
        }
        ScratchTarget s;
        s.width = width;
        s.height = height;
        glGenTextures(1, &s.texture);
        glBindTexture(GL_TEXTURE_2D, s.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Linear filtering smooths the scaling down and up again. Clamping keeps taps beyond the
        // border from fetching colour from the opposite side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &s.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.texture, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        RestoreAfterMaking();
        if (!complete) {
            glDeleteFramebuffers(1, &s.framebuffer);
            glDeleteTextures(1, &s.texture);
            LogOnce("the blur cannot make its " + std::to_string(width) + " x " + std::to_string(height) + " targets");
            return nullptr;
        }
        scratch.push_back(s);
        return &scratch.back();
    }

    // --- drawing ---
    // Draws the unit quad over the whole current viewport, sampling name.
    void DrawQuad(const Program& p, GLuint name) {
        UseProgram(p);
        BindVao(quadVao);
        BindTexture(0, name);
        // A view of 1 x 1 makes the unit quad fill the viewport, whatever its size in pixels.
        if (p.viewSize >= 0) glUniform2f(p.viewSize, 1.0f, 1.0f);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++stats.drawCalls;
    }

    // Blurs a finished target in place: it is copied to a smaller texture, blurred there in turns
    // between two targets, and stretched back over the original. The shift needs a downsample that
    // is not negative; 2 gives a factor of 4, so 1920 x 1080 is blurred at 480 x 270. If the
    // targets cannot be made, the picture stays sharp.
    void Blur(TextureEntry& target, const PassBlur& blur) {
        const int factor = 1 << blur.downsample;
        const int w = std::max(1, target.width / factor);
        const int h = std::max(1, target.height / factor);
        ScratchTarget* a = Scratch(0, w, h);
        ScratchTarget* b = a != nullptr ? Scratch(1, w, h) : nullptr;
        if (a == nullptr || b == nullptr) return;
        // Scratch() may have grown the vector: look a up again.
        a = Scratch(0, w, h);
        // Each step must replace what its target holds; with blending on, old contents would show
        // through wherever alpha is below 1.
        SetBlend(false);
        SetStencil(StencilState{});
        BindFramebuffer(a->framebuffer);
        SetViewport(0, 0, w, h);
        DrawQuad(programs[kTextured][kNoClip], target.name);
        const Program& p = programs[kBlur][kNoClip];
        // Each round blurs across from a to b, then down from b to a, so the result ends in a and
        // no step samples the texture it draws into. The tap distance grows each round: a size of
        // 1.5 gives 1.5, 3 and 4.5 pixels. With no iterations only the scaling softens the
        // picture.
        for (int i = 0; i < blur.iterations; ++i) {
            const float spacing = blur.size * static_cast<float>(1 + i);
            // glUniform2f acts on the program in use, so it must be selected before the step is
            // set, not first in DrawQuad().
            UseProgram(p);
            BindFramebuffer(b->framebuffer);
            glUniform2f(p.step, spacing / static_cast<float>(w), 0.0f);
            DrawQuad(p, a->texture);
            BindFramebuffer(a->framebuffer);
            glUniform2f(p.step, 0.0f, spacing / static_cast<float>(h));
            DrawQuad(p, b->texture);
        }
        BindFramebuffer(target.framebuffer);
        SetViewport(0, 0, target.width, target.height);
        DrawQuad(programs[kTextured][kNoClip], a->texture);
        SetBlend(true);
    }

    // Writes from the start of the buffer and grows it when the data does not fit, to at least
    // twice its size, so slowly growing frames seldom reallocate. From 1000 bytes, a need of 1200
    // gives 2000 and a need of 5000 gives 5000. capacity is the caller's record for this buffer
    // and must be reset whenever the buffer is lost.
    void Upload(GLenum kind, GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
        glBindBuffer(kind, buffer);
        if (bytes > capacity) {
            capacity = std::max(bytes, capacity * 2);
            glBufferData(kind, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        }
        if (bytes > 0) glBufferSubData(kind, 0, static_cast<GLsizeiptr>(bytes), data);
    }

    // Packs a pass's commands into one vertex and one index array, in command order. Source
    // indices count from their command's first vertex, so base is added: when 4 vertices are
    // already packed, a quad's 0, 1, 2 become 4, 5, 6.
    void BuildGeometry(const CanvasDrawList& draws) {
        vertices.clear();
        indices.clear();
        const std::vector<Vector3>& positions = draws.positions();
        const std::vector<Color32>& colors = draws.colors();
        const std::vector<Vector2>& uvs = draws.uvs();
        const std::vector<int>& source = draws.indices();
        for (const DrawCommand& c : draws.commands()) {
            const ShaderKind kind = KindOf(c.material);
            const auto base = static_cast<std::uint32_t>(vertices.size());
            for (int i = 0; i < c.vertexCount; ++i) {
                const auto v = static_cast<std::size_t>(c.firstVertex + i);
                // Unlit colour draws the material's colour only, unlit
                // texture the texture only.
                const Color col = kind == ShaderKind::UnlitColor     ? c.color
                                  : kind == ShaderKind::UnlitTexture ? Color::white()
                                                                     : Color(colors[v]) * c.color;
                vertices.push_back({positions[v].x, positions[v].y, uvs[v].x, uvs[v].y, col.r, col.g, col.b, col.a});
            }
            for (int i = 0; i < c.indexCount; ++i) {
                indices.push_back(base + static_cast<std::uint32_t>(source[static_cast<std::size_t>(c.firstIndex + i)]));
            }
        }
    }

    // Draws a run of commands that SameState() found equal, so the first one speaks for all of
    // them. firstIndex counts indices in the uploaded buffer and becomes a byte offset: index 6
    // starts at byte 24.
    void DrawRun(const DrawCommand& c, int firstIndex, int indexCount, float viewWidth, float viewHeight) {
        const ShaderKind kind = KindOf(c.material);
        // A stencil writer marks only where its graphic shows.
        const bool writes = c.stencil.enabled && c.stencil.op != StencilOp::Keep;
        const Program& p = programs[ProgramFor(kind)][writes ? kClip : kNoClip];
        UseProgram(p);
        SetStencil(c.stencil);
        // The command's own texture wins over the material's. Unlit colour takes none and so gets
        // the white texture, which leaves just the vertex colour.
        Texture* main = kind == ShaderKind::UnlitColor ? nullptr
                        : c.texture != nullptr          ? c.texture
                        : c.material != nullptr         ? c.material->mainTexture()
                                                        : nullptr;
        // The material cannot be null here or in the branches below, since KindOf() gives
        // UiDefault without one.
        Texture* mask = kind == ShaderKind::UiTintMask ? c.material->GetTexture(maskTexId) : nullptr;
        // Names first: an upload binds its texture on unit 0.
        const GLuint mainName = TextureName(main);
        const GLuint maskName = mask != nullptr ? TextureName(mask) : 0;
        BindTexture(0, mainName);
        if (mask != nullptr) BindTexture(1, maskName);
        glUniform2f(p.viewSize, viewWidth, viewHeight);
        if (kind == ShaderKind::UiTintMask) {
            const Color tint = c.material->GetColor(tintId);
            glUniform4f(p.tint, tint.r, tint.g, tint.b, tint.a);
            glUniform1f(p.hasMask, mask != nullptr ? 1.0f : 0.0f);
        } else if (kind == ShaderKind::ScreenOverlay) {
            const Vector4 center = c.material->GetVector(centerId);
            const Vector4 scale = c.material->GetVector(scaleId);
            glUniform1f(p.radius, c.material->GetFloat(radiusId));
            glUniform4f(p.center, center.x, center.y, center.z, center.w);
            glUniform4f(p.scale, scale.x, scale.y, scale.z, scale.w);
            glUniform1f(p.fade, c.material->GetFloat(fadeId));
        }
        BindVao(vao);
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::size_t>(firstIndex) * sizeof(std::uint32_t)));
        ++stats.drawCalls;
    }

    // The framebuffer and size a pass draws into; false when it has none.
    bool BindTarget(RenderTexture* target, int& width, int& height, TextureEntry** entry) {
        *entry = nullptr;
        // For the default framebuffer width and height are left as the caller set them, as GL has
        // no size to offer here. Blit() fills in the screen's size beforehand; DrawPass() goes by
        // the pass's rectangle.
        if (target == nullptr) {
            BindFramebuffer(0);
            return true;
        }
        TextureEntry& e = EntryOf(*target);
        if (!EnsureRenderTarget(*target, e)) return false;
        BindFramebuffer(e.framebuffer);
        width = e.width;
        height = e.height;
        *entry = &e;
        return true;
    }

    // Runs one camera pass: target, clear, upload, draws, then the optional blur. A pass whose
    // target cannot be made is skipped and not counted.
    void DrawPass(const CameraPass& pass) {
        RenderTexture* target = pass.target != nullptr ? pass.target : screenTarget;
        int width = 0;
        int height = 0;
        TextureEntry* entry = nullptr;
        if (!BindTarget(target, width, height, &entry)) return;
        ++stats.passes;
        const int x = RoundToInt(pass.pixelRect.x);
        const int y = RoundToInt(pass.pixelRect.y);
        // At least one pixel, since the vertex shader divides by this size.
        const int w = std::max(1, RoundToInt(pass.pixelRect.width));
        const int h = std::max(1, RoundToInt(pass.pixelRect.height));
        SetViewport(x, y, w, h);

        // Stencil marks never outlive a pass; colour and depth go by the
        // camera's clear flags.
        GLbitfield clear = GL_STENCIL_BUFFER_BIT;
        if (pass.clearFlags == CameraClearFlags::SolidColor || pass.clearFlags == CameraClearFlags::Skybox) {
            clear |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
            glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a);
        } else if (pass.clearFlags == CameraClearFlags::Depth) {
            clear |= GL_DEPTH_BUFFER_BIT;
        }
        // glClear obeys the colour and stencil write masks, so whatever the last draw left must be
        // opened up first. The stencil mask is set around SetStencil(), so the cached state is
        // corrected with it; otherwise a next draw with that same state would be taken as already
        // set and would write with the wrong mask.
        SetColorMask(ColorWriteMask::All);
        glStencilMask(0xFF);
        cache.stencil.writeMask = 255;
        glClear(clear);

        const std::vector<DrawCommand>& commands = pass.draws.commands();
        if (!commands.empty()) {
            BuildGeometry(pass.draws);
            // Must come before the index upload: binding an index buffer changes the vertex array
            // that is bound at that moment.
            BindVao(vao);
            Upload(GL_ARRAY_BUFFER, vertexBuffer, vertexCapacity, vertices.data(), vertices.size() * sizeof(GpuVertex));
            Upload(GL_ELEMENT_ARRAY_BUFFER, indexBuffer, indexCapacity, indices.data(),
                   indices.size() * sizeof(std::uint32_t));
            SetBlend(true);
            // Joins only neighbours, which keeps the painting order. The run's indices are read as
            // one range from the first command's firstIndex, so the list's commands must hold
            // their index ranges back to back from 0. Two equal commands of 6 indices and a
            // different one of 12 make two draws: 12 indices from 0, then 12 from 12.
            for (std::size_t i = 0; i < commands.size();) {
                std::size_t j = i + 1;
                int count = commands[i].indexCount;
                while (j < commands.size() && SameState(commands[i], commands[j])) count += commands[j++].indexCount;
                ++stats.stateRuns;
                DrawRun(commands[i], commands[i].firstIndex, count, static_cast<float>(w), static_cast<float>(h));
                i = j;
            }
        }
        // Only a pass with its own target is blurred; one that falls back to the screen target is
        // not.
        if (pass.blur.enabled && entry != nullptr && pass.target != nullptr) Blur(*entry, pass.blur);
    }

    // Reads RGBA bytes from a render texture, or from the default framebuffer when source is null.
    // out must have room for w * h * 4 bytes. Rows come bottom first, as GL stores them, and are
    // packed without padding because EnsureBaseState() sets the pack alignment to 1.
    bool Read(RenderTexture* source, int x, int y, int w, int h, std::uint8_t* out) {
        if (!ready && (failed || !Create())) return false;
        EnsureBaseState();
        GLuint fb = 0;
        if (source != nullptr) {
            TextureEntry& e = EntryOf(*source);
            if (!EnsureRenderTarget(*source, e)) return false;
            fb = e.framebuffer;
        }
        BindFramebuffer(fb);
        glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
        CheckErrors("reading pixels");
        return true;
    }

    void WriteCapture() {
        // Taking the request first means that a failed capture is reported once and not tried
        // again every frame.
        const std::string path = ScreenCapture::TakeRequest();
        int w = 0;
        int h = 0;
        if (screenTarget != nullptr) {
            w = screenTarget->width();
            h = screenTarget->height();
        } else {
            GLint viewport[4] = {0, 0, 0, 0};
            // The default framebuffer's size is the drawable's; the last
            // screen pass set the viewport to it.
            glGetIntegerv(GL_VIEWPORT, viewport);
            // Offset plus size gives the far edge: a viewport at x = 100 that is 700 wide ends at
            // 800.
            w = viewport[0] + viewport[2];
            h = viewport[1] + viewport[3];
        }
        capture.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        if (!Read(screenTarget, 0, 0, w, h, capture.data()) || !WritePngFile(path, w, h, capture)) {
            Debug::LogError("ScreenCapture: could not write the screenshot " + path);
        }
    }
};

std::unique_ptr<GlRenderer> GlRenderer::Create() {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    // Returning null destroys r, and its destructor takes it off Graphics again.
    if (!r->CreateDeviceObjects()) return nullptr;
    return r;
}

// Registers before any GL object exists. Blit and ReadPixels can cope with that, since they make
// the device objects on demand.
GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) { Graphics::SetDevice(this); }

GlRenderer::~GlRenderer() {
    // Another renderer may have registered in the meantime; that one must stay in place.
    if (Graphics::device() == this) Graphics::SetDevice(nullptr);
    DestroyDeviceObjects();
}

bool GlRenderer::CreateDeviceObjects() { return impl_->Create(); }

void GlRenderer::DestroyDeviceObjects() {
    if (impl_->ready) impl_->Destroy();
}

// For a context that is already lost: the names mean nothing any more, and deleting them in a new
// context could hit objects that happen to have the same numbers.
void GlRenderer::InvalidateDeviceObjects() { impl_->Forget(); }

// Call this after other code has changed GL state between calls here; Blit and ReadPixels
// otherwise trust the cache. Render() invalidates it by itself.
void GlRenderer::InvalidateState() { impl_->Invalidate(); }

void GlRenderer::Finish() {
    if (impl_->ready) glFinish();
}

const RenderStats& GlRenderer::stats() const { return impl_->stats; }

// Draws the passes in frame order, so a pass can sample a render texture that an earlier one
// filled. The statistics start at zero even when nothing can be drawn.
void GlRenderer::Render(const RenderFrame& frame, RenderTexture* screenTarget) {
    Impl& m = *impl_;
    m.stats = RenderStats{};
    // A renderer whose device objects could not be made draws nothing until
    // they are remade (logged once).
    if (!m.ready && (m.failed || !m.Create())) return;
    m.screenTarget = screenTarget;
    m.Sweep();
    // Other code may have used the context since the last frame, so the cache is not believed
    // across frames.
    m.Invalidate();
    m.EnsureBaseState();
    for (int i = 0; i < frame.passCount(); ++i) m.DrawPass(frame.pass(i));
    // The capture reads the finished picture, so it follows the last pass, and it needs
    // m.screenTarget, which is cleared only at the end.
    if (ScreenCapture::HasRequest()) m.WriteCapture();
    m.BindFramebuffer(0);
    m.stats.textures = static_cast<int>(m.textures.size());
    m.CheckErrors("drawing a frame");
    m.screenTarget = nullptr;
}

// Copies source over the whole destination, or over the screen when destination is null, replacing
// colour and alpha without blending. Blending is switched back on afterwards, the state that the
// cache starts from.
void GlRenderer::Blit(Texture& source, RenderTexture* destination, const Material* material) {
    Impl& m = *impl_;
    if (!m.ready && (m.failed || !m.Create())) return;
    m.EnsureBaseState();
    int width = Screen::width();
    int height = Screen::height();
    TextureEntry* entry = nullptr;
    // The name is fetched before the target is bound, because this may upload the picture or make
    // a render texture.
    const GLuint name = m.TextureName(&source);
    if (!m.BindTarget(destination, width, height, &entry)) return;
    m.SetViewport(0, 0, width, height);
    m.SetBlend(false);
    m.SetStencil(StencilState{});
    // A copy: material values are not applied yet.
    (void)material;
    m.DrawQuad(m.programs[kTextured][kNoClip], name);
    m.SetBlend(true);
    m.CheckErrors("a blit");
}

// out must hold width * height * 4 bytes: 10 x 10 pixels need 400. False means that the device
// objects or the source's framebuffer could not be made; errors from the reading itself are only
// logged.
bool GlRenderer::ReadPixels(RenderTexture* source, int x, int y, int width, int height, std::span<std::uint8_t> out) {
    return impl_->Read(source, x, y, width, height, out.data());
}

}  // namespace engine
