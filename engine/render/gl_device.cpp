/*
 * Draws a scene through OpenGL: a depth-only shadow pass, then one pass per camera that clears,
 * draws the sky if asked, then meshes, then particles. Meshes, textures and render textures carry
 * their own GL objects in a gpu field. These are built or refreshed on first use by BindMesh,
 * TextureId and Target, which compare a content version and a device generation. Create must
 * succeed before anything else here is used, and the shadow pass must run before a camera whose
 * lighting samples its map. DrawCamera remembers the last program, material and blend state so
 * that it can skip repeated GL calls. All of it expects the GL context to be current on the
 * calling thread.
 */
#include "engine/render/gl_device.h"

#include <epoxy/gl.h>

#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/gl_program.h"
#include "engine/render/shaders.h"

namespace engine {
namespace {

// BindMesh counts 16 bytes for each vertex colour and ParticleVertex is read as four floats at its
// colour offset, so padding or another component type in Color would shift the vertex data.
static_assert(sizeof(Color) == 4 * sizeof(float), "colours upload as four floats");

// GPU objects outlive nothing: one made under an earlier device (or after the context is gone)
// is not deleted through GL, only forgotten, and is made again on next use.
std::atomic<uint64_t> gGenerations{0};
// Zero means that no device is live. Create numbers devices from 1, so an object stamped by a real
// device never matches after the device has been destroyed.
std::atomic<uint64_t> gLiveGeneration{0};

// Vertex array, vertex buffer and index buffer of one mesh. BindMesh stamps the generation before
// it creates the names, so the destructor can tell whether they belong to the live device. The
// destructor calls GL, so the last owner must let go of the mesh with the context current, or
// after the device is gone.
struct GlMesh : Mesh::GpuState {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint64_t version = 0, generation = 0;
  ~GlMesh() override {
    if (generation != gLiveGeneration.load()) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
  }
};

// The version is that of the pixels last uploaded. When it differs from the texture's own,
// TextureId uploads again into the same GL name.
struct GlTexture : Texture::GpuState {
  GLuint tex = 0;
  uint64_t version = 0, generation = 0;
  ~GlTexture() override {
    if (generation == gLiveGeneration.load()) glDeleteTextures(1, &tex);
  }
};

// Unlike a mesh or a texture, a target is not refreshed in place. Target builds a whole new one
// when the version moves, and replacing the old pointer runs this destructor.
struct GlTarget : RenderTexture::GpuState {
  GLuint fbo = 0, color = 0, depth = 0;
  uint64_t version = 0, generation = 0;
  ~GlTarget() override {
    if (generation != gLiveGeneration.load()) return;
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &color);
    glDeleteRenderbuffers(1, &depth);
  }
};

// Keywords that change the shader; others are kept on the material only.
const char* const kShaderKeywords[] = {"MIRROR_RECURSION"};

// One linked variant of the surface shader with its uniform locations. frameStamp holds the device
// stamp at which the per-camera uniforms were last sent. It starts at 0 while DrawCamera raises
// the device stamp before drawing, so a new program gets its uniforms on first use.
struct SurfaceProgram {
  GLuint id = 0;
  GLint model, viewProj, normalMatrix, mainST, shadowMatrix, projMatrix;
  GLint color, emission, smoothness, cameraPos, sunDir, sunColor, ambientSky, ambientGround;
  GLint shadowOn, shadowStrength, shadowBias, shadowTexel, softShadows;
  GLint lightCount, lightPos, lightDir, lightColor, fogOn, fogColor, fogRange;
  GLint splatTiling;
  uint64_t frameStamp = 0;

  // Looks up the locations once after linking. A uniform that this variant does not use comes back
  // as -1, which GL ignores in glUniform calls, so callers need not know what each variant
  // contains.
  void Locate() {
    auto at = [&](const char* n) { return glGetUniformLocation(id, n); };
    model = at("u_model");
    viewProj = at("u_viewProj");
    normalMatrix = at("u_normalMatrix");
    mainST = at("u_mainST");
    shadowMatrix = at("u_shadowMatrix");
    projMatrix = at("u_projMatrix");
    color = at("u_color");
    emission = at("u_emission");
    smoothness = at("u_smoothness");
    cameraPos = at("u_cameraPos");
    sunDir = at("u_sunDir");
    sunColor = at("u_sunColor");
    ambientSky = at("u_ambientSky");
    ambientGround = at("u_ambientGround");
    shadowOn = at("u_shadowOn");
    shadowStrength = at("u_shadowStrength");
    shadowBias = at("u_shadowBias");
    shadowTexel = at("u_shadowTexel");
    softShadows = at("u_softShadows");
    lightCount = at("u_lightCount");
    lightPos = at("u_lightPos");
    lightDir = at("u_lightDir");
    lightColor = at("u_lightColor");
    fogOn = at("u_fogOn");
    fogColor = at("u_fogColor");
    fogRange = at("u_fogRange");
    splatTiling = at("u_splatTiling");
    // glUniform acts on the current program, so the program has to be bound before its samplers
    // are set. It stays bound on return; DrawCamera still binds the program it picks.
    glUseProgram(id);
    // The texture units are fixed for every variant: 0 main, 1 reflection, 2 shadow map, 3
    // control, 4 to 7 splats. SetMaterialUniforms and DrawCamera bind by the same numbers, so a
    // change here must be made there too.
    glUniform1i(at("u_mainTex"), 0);
    glUniform1i(at("u_reflectionTex"), 1);
    glUniform1i(at("u_shadowMap"), 2);
    glUniform1i(at("u_control"), 3);
    for (int i = 0; i < 4; ++i) glUniform1i(at(("u_splat" + std::to_string(i)).c_str()), 4 + i);
  }
};

// The returned line selects the branch of the shared surface source. There is no default case, so
// a compiler can warn when a new ShaderKind is left out; a value outside the enum yields no
// define.
const char* KindDefine(ShaderKind k) {
  switch (k) {
    case ShaderKind::Lit: return "#define KIND_LIT\n";
    case ShaderKind::Unlit: return "#define KIND_UNLIT\n";
    case ShaderKind::Transparent: return "#define KIND_TRANSPARENT\n";
    case ShaderKind::VertexColorDecal: return "#define KIND_DECAL\n";
    case ShaderKind::Reflective: return "#define KIND_REFLECTIVE\n";
    case ShaderKind::Particle: return "#define KIND_PARTICLE\n";
    case ShaderKind::Terrain: return "#define KIND_TERRAIN\n";
  }
  return "";
}

// glm stores matrices by column, as GL expects, so the data goes up without transposing.
void SetMat4(GLint loc, const glm::mat4& m) {
  if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]);
}
void SetVec3(GLint loc, const glm::vec3& v) {
  if (loc >= 0) glUniform3fv(loc, 1, &v[0]);
}

// Interleaved layout of one quad corner. Create describes it to GL with offsetof and sizeof, so a
// reordered field is followed there, but a changed type also needs new component counts.
struct ParticleVertex {
  glm::vec3 position;
  Color color;
  glm::vec2 uv;
};

}  // namespace

struct GlDevice::Impl {
  uint64_t generation = 0;
  float anisotropy = 1.0f;
  // Keyed by shader kind and keyword mask. Nodes of a std::map do not move on insertion, so the
  // pointer DrawCamera keeps stays valid while further variants are added.
  std::map<std::pair<int, unsigned>, SurfaceProgram> programs;
  GLuint skyProgram = 0;
  GLint skyInvViewProj = -1, skyCameraPos = -1, skyTop = -1, skyHorizon = -1, skyGround = -1, skySunDir = -1,
        skySunColor = -1, skyFogOn = -1, skyFogColor = -1;
  GLuint shadowProgram = 0;
  GLint shadowModel = -1, shadowViewProj = -1;
  // Has no attributes enabled. The core profile refuses to draw without a vertex array bound, even
  // when the shader reads no vertex data.
  GLuint emptyVao = 0;
  GLuint white = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;
  GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
  std::size_t particleCapacity = 0;  // quads
  // Kept between draws so that its memory is reused; clear() drops the contents but not the
  // capacity.
  std::vector<ParticleVertex> particleScratch;
  // Raised by BeginFrame and again by each camera. Its size means nothing; it is only compared
  // with the stamp in a SurfaceProgram.
  uint64_t frameStamp = 0;
  bool loggedError = false;

  // Finds or links the variant for a kind and the material's shader keywords. With
  // MIRROR_RECURSION enabled the mask is 1, so a Lit material gets KIND_LIT and MIRROR_RECURSION
  // defined ahead of the source. Returns null when the variant does not link, and callers skip the
  // draw.
  SurfaceProgram* Program(ShaderKind kind, const Material& m) {
    unsigned mask = 0;
    if (!m.keywords().empty())
      for (unsigned i = 0; i < std::size(kShaderKeywords); ++i)
        if (m.IsKeywordEnabled(kShaderKeywords[i])) mask |= 1u << i;
    auto key = std::make_pair(static_cast<int>(kind), mask);
    auto it = programs.find(key);
    if (it != programs.end()) return it->second.id ? &it->second : nullptr;
    std::string defines = KindDefine(kind);
    for (unsigned i = 0; i < std::size(kShaderKeywords); ++i)
      if (mask & (1u << i)) defines += std::string("#define ") + kShaderKeywords[i] + "\n";
    SurfaceProgram p;
    p.id = gl::LinkProgram(defines, shaders::kSurfaceVertex, shaders::kSurfaceFragment, "surface");
    if (p.id) p.Locate();
    // A failed variant is stored too, with id 0. Later lookups then return null at once instead of
    // compiling the same broken source for each draw.
    auto& stored = programs[key] = p;
    return stored.id ? &stored : nullptr;
  }

  // Binds the mesh's vertex array and uploads its data if the version has moved. The gpu field is
  // a cache, which is why it can be filled through a const mesh. On return the vertex array is
  // bound, ready for glDrawElements.
  void BindMesh(const Mesh& mesh) {
    auto* g = dynamic_cast<GlMesh*>(mesh.gpu.get());
    if (!g || g->generation != generation) {
      auto fresh = std::make_unique<GlMesh>();
      fresh->generation = generation;
      glGenVertexArrays(1, &fresh->vao);
      glGenBuffers(1, &fresh->vbo);
      glGenBuffers(1, &fresh->ibo);
      g = fresh.get();
      mesh.gpu = std::move(fresh);
    }
    // This comes before the version check because callers rely on the binding. It also comes
    // before the uploads because the index buffer binding and the attribute setup are recorded in
    // the bound vertex array.
    glBindVertexArray(g->vao);
    if (g->version == mesh.version()) return;
    g->version = mesh.version();
    const std::size_t n = mesh.vertices().size();
    // An optional stream counts only if it has one entry per vertex. One of another length is
    // treated as absent, so GL does not read past its end.
    const bool hasN = mesh.normals().size() == n, hasT = mesh.tangents().size() == n, hasC = mesh.colors().size() == n,
               hasUV = mesh.uv().size() == n;
    // Streams lie one after another in a single buffer rather than interleaved. For 100 vertices
    // with normals and uv the sizes are 1200, 1200, 0, 0 and 800, so the total is 3200 bytes and
    // uv starts at byte 2400.
    const std::size_t sizes[5] = {n * 12, hasN ? n * 12 : 0, hasT ? n * 16 : 0, hasC ? n * 16 : 0, hasUV ? n * 8 : 0};
    const void* data[5] = {mesh.vertices().data(), mesh.normals().data(), mesh.tangents().data(), mesh.colors().data(),
                           mesh.uv().data()};
    const GLint comps[5] = {3, 3, 4, 4, 2};
    std::size_t total = 0;
    for (std::size_t s : sizes) total += s;
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, mesh.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    std::size_t offset = 0;
    for (GLuint a = 0; a < 5; ++a) {
      if (sizes[a] == 0) {
        // With the array off, the shader reads the constant that Create set for this attribute. It
        // has to be turned off explicitly, since an earlier version of the mesh may have had the
        // stream.
        glDisableVertexAttribArray(a);
        continue;
      }
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(sizes[a]), data[a]);
      glEnableVertexAttribArray(a);
      // A stride of 0 means tightly packed. The call also records the buffer now bound to
      // GL_ARRAY_BUFFER, so the vbo must be bound before this loop.
      glVertexAttribPointer(a, comps[a], GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(offset));
      offset += sizes[a];
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.triangles().size() * 4), mesh.triangles().data(),
                 mesh.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  }

  // Returns the GL name, uploading first if the pixels have changed. It binds the texture only
  // when it uploads, so a caller that wants it bound must do so itself.
  GLuint TextureId(Texture& t) {
    auto* g = dynamic_cast<GlTexture*>(t.gpu.get());
    if (!g || g->generation != generation) {
      auto fresh = std::make_unique<GlTexture>();
      fresh->generation = generation;
      glGenTextures(1, &fresh->tex);
      g = fresh.get();
      t.gpu = std::move(fresh);
    }
    if (g->version == t.version()) return g->tex;
    g->version = t.version();
    // Rows from the top in memory; GL's first row is the bottom (v = 0).
    std::vector<uint8_t> flipped(t.pixels().size());
    // Four bytes per pixel, RGBA. In a texture 4 rows high, GL row 0 is copied from memory row 3
    // and GL row 3 from memory row 0.
    const std::size_t row = static_cast<std::size_t>(t.width()) * 4;
    for (int y = 0; y < t.height(); ++y)
      std::memcpy(flipped.data() + static_cast<std::size_t>(y) * row,
                  t.pixels().data() + static_cast<std::size_t>(t.height() - 1 - y) * row, row);
    glBindTexture(GL_TEXTURE_2D, g->tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // Wrap and filter are applied only past the version check, so a change to them reaches GL with
    // the next upload.
    const GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const bool nearest = t.filter == TextureFilter::Nearest;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    // The mipmap chain must be rebuilt after each upload, because glTexImage2D replaces level 0
    // alone.
    if (t.filter == TextureFilter::Mipmapped) {
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      if (anisotropy > 1.0f) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    }
    return g->tex;
  }

  // Returns the framebuffer for a render texture, building a new one when there is none, or when
  // the version or the device has changed. The pointer belongs to rt.gpu and lasts until the next
  // rebuild.
  GlTarget* Target(RenderTexture& rt) {
    auto* g = dynamic_cast<GlTarget*>(rt.gpu.get());
    if (g && g->generation == generation && g->version == rt.version()) return g;
    auto fresh = std::make_unique<GlTarget>();
    fresh->generation = generation;
    fresh->version = rt.version();
    glGenTextures(1, &fresh->color);
    glBindTexture(GL_TEXTURE_2D, fresh->color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists here, so a Mipmapped filter becomes plain linear. A mipmap filter would
    // leave the texture incomplete, and it would not sample properly.
    const GLint filter = rt.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = rt.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glGenRenderbuffers(1, &fresh->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, fresh->depth);
    // More than 16 depth bits asks for a 24-bit buffer; 16 or fewer gets a 16-bit one. Its size
    // must match the colour texture's.
    glRenderbufferStorage(GL_RENDERBUFFER, rt.depthBits() > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, rt.width(), rt.height());
    glGenFramebuffers(1, &fresh->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fresh->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fresh->color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fresh->depth);
    // An incomplete target is logged but still stored, so the message appears once per build and
    // not once per frame.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("render: render texture \"" + rt.name() + "\" is not a complete framebuffer");
    g = fresh.get();
    rt.gpu = std::move(fresh);
    return g;
  }

  // Binds whatever the slot holds to the given unit. A texture wins over a render texture, and an
  // empty slot gets the 1x1 white texture, which samples as 1 in all channels.
  void BindSlot(GLenum unit, const TextureSlot& slot) {
    // The unit must be selected first, because TextureId and Target bind to the active unit while
    // they upload or build.
    glActiveTexture(unit);
    if (slot.texture) glBindTexture(GL_TEXTURE_2D, TextureId(*slot.texture));
    else if (slot.renderTexture) glBindTexture(GL_TEXTURE_2D, Target(*slot.renderTexture)->color);
    else glBindTexture(GL_TEXTURE_2D, white);
  }

  // Does nothing while the requested size is unchanged. Otherwise it deletes the old map and makes
  // a new square one. The old contents are lost, which is harmless because RenderShadowMap clears
  // and redraws the map right after.
  void EnsureShadowMap(int size) {
    if (shadowFbo && shadowSize == size) return;
    if (shadowFbo) {
      glDeleteFramebuffers(1, &shadowFbo);
      glDeleteTextures(1, &shadowTex);
    }
    shadowSize = size;
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling compares a reference depth with the stored one and returns 1 where the reference is
    // less or equal, meaning lit. Together with the linear filter, GL may blend several
    // comparisons and so soften the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has no colour attachment, so colour drawing and reading are switched off.
    // Some desktop drivers count it as incomplete otherwise.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("render: the shadow map is not a complete framebuffer");
  }

  // glGetError takes one recorded error and clears it, so the pass named in the message is the one
  // that has just ended, or code that ran since the last check.
  void CheckErrors(const char* where) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR || loggedError) return;
    loggedError = true;  // once: a broken driver would flood the log
    char buf[64];
    std::snprintf(buf, sizeof buf, "0x%04x", e);
    Log::Error(std::string("render: GL error ") + buf + " in " + where);
  }

  // Sends what stays the same for a whole camera. The program must be current. DrawCamera calls it
  // once per program and camera, guarded by frameStamp.
  void SetFrameUniforms(SurfaceProgram& p, const CameraFrame& f, const FrameLighting& L) {
    SetMat4(p.viewProj, f.viewProjection);
    SetVec3(p.cameraPos, f.position);
    SetVec3(p.sunDir, L.sunDirection);
    // Without a sun the colour is black, so the sun term can drop out without a switch of its own.
    SetVec3(p.sunColor, L.hasSun ? L.sunColor : glm::vec3(0.0f));
    SetVec3(p.ambientSky, L.ambientSky);
    SetVec3(p.ambientGround, L.ambientGround);
    const bool shadows = L.sunShadows && L.shadowMapReady && shadowFbo;
    glUniform1i(p.shadowOn, shadows ? 1 : 0);
    // Maps clip space from -1..1 to the 0..1 of texture coordinates and depth. glm takes columns,
    // so the last four numbers are the translation: -1 becomes -0.5 + 0.5 = 0 and 1 becomes 1.
    const glm::mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f);
    SetMat4(p.shadowMatrix, bias * L.shadowViewProjection);
    glUniform1f(p.shadowStrength, L.shadowStrength);
    glUniform1f(p.shadowBias, L.shadowBias);
    // Width of one shadow map texel in texture coordinates, 1/1024 for a map of 1024. It is 0
    // before a map exists, which avoids dividing by zero.
    const float texel = shadowSize > 0 ? 1.0f / static_cast<float>(shadowSize) : 0.0f;
    glUniform2f(p.shadowTexel, texel, texel);
    glUniform1i(p.softShadows, L.softShadows ? 1 : 0);
    // Lights past kMaxLights are dropped in list order, so the order of L.lights decides which
    // ones survive.
    const int n = std::min<int>(static_cast<int>(L.lights.size()), kMaxLights);
    glUniform1i(p.lightCount, n);
    if (n > 0) {
      glm::vec4 pos[kMaxLights], dir[kMaxLights], col[kMaxLights];
      for (int i = 0; i < n; ++i) {
        const LightData& d = L.lights[static_cast<std::size_t>(i)];
        // The fourth components carry scalars to save uniforms: range with the position, the outer
        // cone cosine with the direction, the inner one with the colour.
        pos[i] = glm::vec4(d.position, d.range);
        dir[i] = glm::vec4(d.direction, d.cosOuter);
        col[i] = glm::vec4(d.color, d.cosInner);
      }
      glUniform4fv(p.lightPos, n, &pos[0][0]);
      glUniform4fv(p.lightDir, n, &dir[0][0]);
      glUniform4fv(p.lightColor, n, &col[0][0]);
    }
    glUniform1i(p.fogOn, L.fog ? 1 : 0);
    SetVec3(p.fogColor, L.fogColor);
    glUniform2f(p.fogRange, L.fogStart, L.fogEnd);
  }

  // Sends a material's values and binds its textures. Uniforms belong to a program, so this must
  // run again when the same material is drawn with another program.
  void SetMaterialUniforms(SurfaceProgram& p, const Material& m) {
    glUniform4f(p.color, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform3f(p.emission, m.emission.r, m.emission.g, m.emission.b);
    glUniform1f(p.smoothness, m.smoothness);
    glUniform4f(p.mainST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y);
    SetMat4(p.projMatrix, m.GetMatrix("_ProjMatrix"));
    BindSlot(GL_TEXTURE0, m.mainTexture());
    // The extra units are bound only for the kinds that use them. For other kinds they keep
    // whatever was bound before.
    if (m.shader == ShaderKind::Reflective) BindSlot(GL_TEXTURE1, m.GetTexture("_ReflectionTex"));
    if (m.shader == ShaderKind::Terrain) {
      BindSlot(GL_TEXTURE3, m.GetTexture("_Control"));
      for (int i = 0; i < 4; ++i) BindSlot(static_cast<GLenum>(GL_TEXTURE4 + i), m.GetTexture("_Splat" + std::to_string(i)));
      const glm::vec4 tiling = m.GetVector("_SplatTiling");
      if (p.splatTiling >= 0) glUniform4fv(p.splatTiling, 1, &tiling[0]);
    }
  }

  // Fills the viewport behind everything else. The inverse view-projection lets the shader turn a
  // screen position back into a world direction. It leaves face culling off, and DrawCamera turns
  // it on again afterwards.
  void DrawSky(const CameraFrame& f, const FrameLighting& L) {
    if (!skyProgram) return;
    glUseProgram(skyProgram);
    SetMat4(skyInvViewProj, glm::inverse(f.viewProjection));
    SetVec3(skyCameraPos, f.position);
    SetVec3(skyTop, L.skyTop);
    SetVec3(skyHorizon, L.skyHorizon);
    SetVec3(skyGround, L.skyGround);
    SetVec3(skySunDir, L.sunDirection);
    SetVec3(skySunColor, L.hasSun ? L.sunColor : glm::vec3(0.0f));
    glUniform1i(skyFogOn, L.fog ? 1 : 0);
    SetVec3(skyFogColor, L.fogColor);
    // The sky neither tests nor writes depth, so the cleared depth stays and any geometry inside
    // the view covers it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
  }

  // Expands each particle into a camera-facing quad in world space and draws them all in one call.
  // The program, its uniforms and the blend state must already be set by DrawCamera.
  void DrawParticles(const CameraFrame& f, const ParticleDraw& d, SurfaceProgram& p) {
    const ParticleSystem& ps = *d.system;
    const auto& parts = ps.particles();
    if (parts.empty()) return;
    // The index pattern is the same for any set of quads, so it is rebuilt only on growth.
    // Starting from 0, 300 particles give a capacity of 300; a later 301 gives 300 * 2 + 256 =
    // 856.
    if (parts.size() > particleCapacity) {
      particleCapacity = std::max<std::size_t>(parts.size(), particleCapacity * 2 + 256);
      std::vector<uint32_t> idx;
      idx.reserve(particleCapacity * 6);
      // Two triangles share the diagonal of each quad. Quad 1 yields 4, 5, 6 and 4, 6, 7, matching
      // the order in which the corners are pushed below.
      for (uint32_t q = 0; q < particleCapacity; ++q)
        idx.insert(idx.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
      // The index buffer binding is stored in the vertex array, so the particles' own must be
      // bound first, or the last mesh's would be changed.
      glBindVertexArray(particleVao);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    }
    particleScratch.clear();
    const glm::mat4 toWorld = ps.particleToWorld();
    for (const ParticleSystem::Particle& q : parts) {
      const glm::vec3 c = glm::vec3(toWorld * glm::vec4(q.position, 1.0f));
      const float s = ps.SizeAt(q) * 0.5f;
      const float cr = std::cos(q.rotation), sr = std::sin(q.rotation);
      // Half-extents along the camera's axes, turned by the particle's rotation. At 90 degrees r
      // points along up and u along minus right, so the quad turns anticlockwise on screen.
      const glm::vec3 r = (f.right * cr + f.up * sr) * s, u = (f.up * cr - f.right * sr) * s;
      const Color col = ps.ColorAt(q);
      // Clockwise as seen from the camera.
      particleScratch.push_back({c - r - u, col, {0, 0}});
      particleScratch.push_back({c - r + u, col, {0, 1}});
      particleScratch.push_back({c + r + u, col, {1, 1}});
      particleScratch.push_back({c + r - u, col, {1, 0}});
    }
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    // Filling the same buffer name again keeps the attribute setup made in Create valid, so it
    // need not be repeated.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleScratch.size() * sizeof(ParticleVertex)), particleScratch.data(),
                 GL_STREAM_DRAW);
    // The corners are already in world space, so the model and normal matrices are the identity.
    SetMat4(p.model, glm::mat4(1.0f));
    const glm::mat3 nm(1.0f);
    if (p.normalMatrix >= 0) glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, &nm[0][0]);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(parts.size() * 6), GL_UNSIGNED_INT, nullptr);
  }
};

GlDevice::GlDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Returns the anisotropy level for textures; 1 means off, and TextureId then leaves the parameter
// alone. The name is matched anywhere in the string, so "llvmpipe (LLVM)" counts as software,
// where extra samples cost CPU time.
float TextureAnisotropyFor(std::string_view renderer, bool hasExtension) {
  if (!hasExtension) return 1.0f;
  for (std::string_view software : {"llvmpipe", "softpipe", "swrast"})
    if (renderer.find(software) != std::string_view::npos) return 1.0f;
  return 8.0f;
}

float GlDevice::textureAnisotropy() const { return impl_->anisotropy; }

// glGetString gives null when it fails, for example without a current context, and "?" then stands
// in its place.
std::string GlDevice::ContextDescription() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(version ? version : "?") + " / " + (renderer ? renderer : "?");
}

// Builds the device on the current context. On failure it returns null and, if error is not null,
// puts the reason there.
std::unique_ptr<GlDevice> GlDevice::Create(std::string* error) {
  const int version = epoxy_gl_version();
  const bool desktop = epoxy_is_desktop_gl();
  // epoxy reports the version as major * 10 + minor. Desktop GL 3.2 gives 32 and is refused, while
  // GLES 3.0 gives 30 and is accepted.
  if ((desktop && version < 33) || (!desktop && version < 30)) {
    if (error) *error = "the GL context is " + ContextDescription() + "; the renderer needs GL 3.3 or GLES 3.0";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  // Taking a new generation makes objects of any earlier device stale: their destructors no longer
  // call GL, and their owners build new ones on next use.
  impl->generation = ++gGenerations;
  gLiveGeneration = impl->generation;
  Impl& d = *impl;
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  d.anisotropy =
      TextureAnisotropyFor(renderer ? renderer : "", epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"));
  d.skyProgram = gl::LinkProgram("", shaders::kSkyVertex, shaders::kSkyFragment, "sky");
  d.shadowProgram = gl::LinkProgram("", shaders::kShadowVertex, shaders::kShadowFragment, "shadow");
  if (!d.skyProgram || !d.shadowProgram) {
    if (error) *error = "the renderer's shaders do not compile on " + ContextDescription() + " (see the log)";
    gLiveGeneration = 0;
    return nullptr;
  }
  auto at = [&](const char* n) { return glGetUniformLocation(d.skyProgram, n); };
  d.skyInvViewProj = at("u_invViewProj");
  d.skyCameraPos = at("u_cameraPos");
  d.skyTop = at("u_skyTop");
  d.skyHorizon = at("u_skyHorizon");
  d.skyGround = at("u_skyGround");
  d.skySunDir = at("u_sunDir");
  d.skySunColor = at("u_sunColor");
  d.skyFogOn = at("u_fogOn");
  d.skyFogColor = at("u_fogColor");
  d.shadowModel = glGetUniformLocation(d.shadowProgram, "u_model");
  d.shadowViewProj = glGetUniformLocation(d.shadowProgram, "u_viewProj");
  // Surface programs are linked on demand in Program; the sky and shadow programs above are needed
  // from the start, so their failure ends creation.
  glGenVertexArrays(1, &d.emptyVao);
  glGenTextures(1, &d.white);
  glBindTexture(GL_TEXTURE_2D, d.white);
  const uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // A minifying filter without mipmaps is required, since the default one expects a full chain.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Particles: position, colour, uv interleaved; normal and tangent come from the constants.
  glGenVertexArrays(1, &d.particleVao);
  glGenBuffers(1, &d.particleVbo);
  glGenBuffers(1, &d.particleIbo);
  glBindVertexArray(d.particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.particleVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.particleIbo);
  const auto stride = static_cast<GLsizei>(sizeof(ParticleVertex));
  // Locations 0, 3 and 4 match those BindMesh uses for position, colour and uv, so the same
  // surface vertex shader serves both.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(ParticleVertex, position)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(ParticleVertex, color)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(ParticleVertex, uv)));
  glBindVertexArray(0);
  // Attributes a mesh lacks read these constants (context state, not per VAO).
  glVertexAttrib3f(1, 0.0f, 1.0f, 0.0f);
  // Defaults are an upward normal, a tangent along x, white and uv 0. White leaves a colour
  // unchanged when multiplied. Code that sets these attributes elsewhere would alter each mesh
  // that lacks the stream.
  glVertexAttrib4f(2, 1.0f, 0.0f, 0.0f, 1.0f);
  glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
  glVertexAttrib2f(4, 0.0f, 0.0f);
  d.CheckErrors("setup");
  return std::unique_ptr<GlDevice>(new GlDevice(std::move(impl)));
}

// Needs the context current. GL ignores the name 0 in its delete calls, so objects that were never
// made need no check.
GlDevice::~GlDevice() {
  Impl& d = *impl_;
  for (auto& [key, p] : d.programs)
    if (p.id) glDeleteProgram(p.id);
  glDeleteProgram(d.skyProgram);
  glDeleteProgram(d.shadowProgram);
  glDeleteVertexArrays(1, &d.emptyVao);
  glDeleteVertexArrays(1, &d.particleVao);
  glDeleteBuffers(1, &d.particleVbo);
  glDeleteBuffers(1, &d.particleIbo);
  glDeleteTextures(1, &d.white);
  if (d.shadowFbo) {
    glDeleteFramebuffers(1, &d.shadowFbo);
    glDeleteTextures(1, &d.shadowTex);
  }
  // Meshes and textures still holding objects of this device let them go with the context.
  gLiveGeneration = 0;
}

// Per-program uniforms sent before this point count as stale. The size argument is not used.
void GlDevice::BeginFrame(glm::ivec2) { ++impl_->frameStamp; }

// Draws the casters' depth from the light into the shadow map. It leaves the shadow framebuffer
// bound and culling off; DrawCamera sets both again.
void GlDevice::RenderShadowMap(const ShadowPass& pass, FrameStats&) {
  Impl& d = *impl_;
  d.EnsureShadowMap(pass.resolution);
  glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
  glViewport(0, 0, pass.resolution, pass.resolution);
  // glClear obeys the scissor box and the depth mask. Leftovers from another pass could keep old
  // depth in part of the map.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);  // thin and open meshes cast too
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light, more so on steep slopes, so that lit
  // surfaces do not shadow themselves.
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(d.shadowProgram);
  SetMat4(d.shadowViewProj, pass.viewProjection);
  for (const DrawItem& item : pass.casters) {
    if (item.mesh->subMeshCount() == 0) continue;
    d.BindMesh(*item.mesh);
    SetMat4(d.shadowModel, item.model);
    const Mesh::SubMesh& sm = item.mesh->subMesh(item.subMesh);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sm.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(sm.first) * 4));
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  d.CheckErrors("shadow map");
}

// Renders one camera into its target, or into the window when it has none. The order is clear,
// sky, items, particles, and the state that later passes depend on is put back at the end.
void GlDevice::DrawCamera(const CameraFrame& f, const FrameLighting& L, FrameStats&) {
  Impl& d = *impl_;
  ++d.frameStamp;  // frame uniforms are set again for each camera
  // Target may bind other framebuffers while it builds, so it is evaluated before this bind and
  // the camera's own one ends up current.
  if (f.target) glBindFramebuffer(GL_FRAMEBUFFER, d.Target(*f.target)->fbo);
  else glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(f.viewport.x, f.viewport.y, f.viewport.z, f.viewport.w);
  // glViewport does not limit glClear, but the scissor does. With two cameras side by side,
  // clearing the right half must not wipe the left.
  glEnable(GL_SCISSOR_TEST);
  glScissor(f.viewport.x, f.viewport.y, f.viewport.z, f.viewport.w);
  // The masks are reset before the switch below because glClear skips channels whose writes are
  // off.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_BLEND);
  switch (f.clear) {
    case CameraClearFlags::Skybox:
      glClear(GL_DEPTH_BUFFER_BIT);
      d.DrawSky(f, L);
      break;
    case CameraClearFlags::SolidColor:
      glClearColor(f.background.r, f.background.g, f.background.b, f.background.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    // Keeps the colours already there, so this camera draws on top of what earlier ones left.
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Bound once for the whole camera: material slots use units 0, 1 and 3 to 7, so nothing in the
  // loops replaces unit 2.
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, d.shadowTex);

  SurfaceProgram* program = nullptr;
  const Material* material = nullptr;
  // -1 matches no real state, so the first draw sets everything and nothing is assumed about
  // earlier passes.
  int blendState = -1;
  int frontFace = -1;
  int shadowOn = -1;
  const bool shadowsReady = L.sunShadows && L.shadowMapReady && d.shadowFbo;
  // Sets blending for a shader kind: 0 opaque, 1 blended, 2 blended decal. Blended kinds do not
  // write depth, so they do not hide what is drawn after them.
  auto usePass = [&](ShaderKind kind) {
    const int blend = kind == ShaderKind::VertexColorDecal ? 2 : (kind == ShaderKind::Transparent || kind == ShaderKind::Particle ? 1 : 0);
    if (blend == blendState) return;
    blendState = blend;
    if (blend == 0) {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      glDisable(GL_POLYGON_OFFSET_FILL);
    } else {
      glEnable(GL_BLEND);
      // Alpha has its own factors so that an opaque target stays opaque: drawing 0.5 over 1 gives
      // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      if (blend == 2) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls decals slightly towards the camera, so they win the depth test against the surface
        // they lie on instead of flickering with it.
        glPolygonOffset(-1.0f, -2.0f);
      } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
      }
    }
  };
  // Makes the material's program current and sends whatever is out of date. On false the previous
  // program and caches are untouched, so the caller can skip this draw and go on.
  auto useProgram = [&](const Material& m) -> bool {
    SurfaceProgram* p = d.Program(m.shader, m);
    if (!p) return false;
    if (p != program) {
      program = p;
      // The new program has its own copies of the material and shadow uniforms, so both caches are
      // dropped to force them to be sent again.
      material = nullptr;
      shadowOn = -1;
      glUseProgram(p->id);
      if (p->frameStamp != d.frameStamp) {
        p->frameStamp = d.frameStamp;
        d.SetFrameUniforms(*p, f, L);
      }
    }
    if (&m != material) {
      material = &m;
      d.SetMaterialUniforms(*p, m);
    }
    return true;
  };

  // Items are drawn in the order given, without sorting. Blended items rely on that order, and
  // runs of the same material save the most state changes.
  for (const DrawItem& item : f.items) {
    if (item.mesh->subMeshCount() == 0 || item.mesh->vertices().empty()) continue;
    usePass(item.material->shader);
    if (!useProgram(*item.material)) continue;
    // Clockwise is the front face by default. A mirrored view or a flipped item each reverses it,
    // and both together cancel out: true != true is false, so GL_CW again.
    const int want = (f.invertCulling != item.flipWinding) ? GL_CCW : GL_CW;
    if (want != frontFace) {
      frontFace = want;
      glFrontFace(static_cast<GLenum>(want));
    }
    // Overrides, per item, the value that SetFrameUniforms sent, so one program can serve items
    // that receive shadows and items that do not.
    const int shadow = shadowsReady && item.receiveShadows ? 1 : 0;
    if (shadow != shadowOn) {
      shadowOn = shadow;
      glUniform1i(program->shadowOn, shadow);
    }
    d.BindMesh(*item.mesh);
    SetMat4(program->model, item.model);
    if (program->normalMatrix >= 0) {
      // The inverse transpose keeps normals perpendicular under uneven scale. With a scale of (2,
      // 1, 1), a normal's x is multiplied by 0.5, not 2.
      const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(item.model)));
      glUniformMatrix3fv(program->normalMatrix, 1, GL_FALSE, &nm[0][0]);
    }
    const Mesh::SubMesh& sm = item.mesh->subMesh(item.subMesh);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sm.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(sm.first) * 4));
  }

  // Particles come after all items, so they are tested against finished depth and blend over the
  // scene.
  if (!f.particles.empty()) {
    glDisable(GL_CULL_FACE);
    for (const ParticleDraw& pd : f.particles) {
      const Material* m = pd.system->material.get();
      if (!m) continue;
      // The blend state is that of particles whatever the material's shader kind; the kind still
      // picks the program.
      usePass(ShaderKind::Particle);
      if (!useProgram(*m)) continue;
      d.DrawParticles(f, pd, *program);
    }
    glEnable(GL_CULL_FACE);
  }
  // Other passes and code outside this class start from these values. A depth mask left off would
  // stop a later depth clear.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  d.CheckErrors("camera");
}

// Copies the window's framebuffer into a new texture. It waits for GL to finish the drawing so
// far, and leaves framebuffer 0 bound.
std::shared_ptr<Texture> ReadScreenPixels(glm::ivec2 size) {
  auto t = std::make_shared<Texture>(size.x, size.y, "screenshot");
  std::vector<uint8_t> rows(static_cast<std::size_t>(t->width()) * static_cast<std::size_t>(t->height()) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, t->width(), t->height(), GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  std::vector<uint8_t>& px = t->EditPixels();
  // glReadPixels returns the bottom row first while a Texture keeps the top row first, so rows are
  // swapped as in TextureId: for height 4, row 0 comes from row 3.
  const std::size_t row = static_cast<std::size_t>(t->width()) * 4;
  for (int y = 0; y < t->height(); ++y)
    std::memcpy(px.data() + static_cast<std::size_t>(y) * row, rows.data() + static_cast<std::size_t>(t->height() - 1 - y) * row, row);
  // The screen is opaque; a cleared alpha would make the PNG see-through.
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return t;
}

}  // namespace engine
