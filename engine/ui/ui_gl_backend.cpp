/*
 * Draws a finished UI draw list with OpenGL, using one program, one vertex array, and a vertex and
 * an index buffer that are refilled for each list with batches. Draw sets the GL state and goes
 * through the batches in order; TextureId uploads a batch's texture on first use or after a
 * change. The upload record sits in the texture's own gpu slot or, when that slot holds another
 * type, in foreign_. Creating and drawing need the GL context to be current.
 */
#include "engine/ui/ui_gl_backend.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/render/gl_program.h"
#include "engine/render/texture.h"
#include "engine/ui/draw_list.h"

namespace engine {

// Owned by the texture or by foreign_, so destroying the owner deletes the GL texture. version,
// width and height describe the last upload.
struct UiGlBackend::Uploaded : Texture::GpuState {
  GLuint id = 0;
  uint64_t version = 0;
  int width = 0, height = 0;
  uint64_t lastUsed = 0;
  std::shared_ptr<bool> alive;  // false once the backend is gone: then the context may be too
  ~Uploaded() override {
    if (id && alive && *alive) glDeleteTextures(1, &id);
  }
};

namespace {

// Positions are pixels from the lower left corner: x = 400 on a screen 800 wide becomes 0, the
// middle. The locations must match the attribute indices in Create.
const char* const kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace

std::unique_ptr<UiGlBackend> UiGlBackend::Create(std::string& error) {
  std::unique_ptr<UiGlBackend> b(new UiGlBackend());
  b->program_ = gl::LinkProgram("", kVertex, kFragment, "ui");
  if (!b->program_) {
    error = "UI shader does not build (the log has the compiler's words)";
    return nullptr;
  }
  b->screenUniform_ = glGetUniformLocation(b->program_, "uScreen");
  b->textureUniform_ = glGetUniformLocation(b->program_, "uTexture");
  glGenVertexArrays(1, &b->vao_);
  glGenBuffers(1, &b->vbo_);
  glGenBuffers(1, &b->ebo_);
  glBindVertexArray(b->vao_);
  glBindBuffer(GL_ARRAY_BUFFER, b->vbo_);
  // The vertex array records this binding and the attribute sources below, so it must be bound
  // first and released last.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->ebo_);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  // Normalised: a colour byte of 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);
  return b;
}

// Runs before the members are destroyed, so the records in foreign_, and those in textures that
// live longer, see false and make no GL call.
UiGlBackend::~UiGlBackend() { *alive_ = false; }

unsigned UiGlBackend::TextureId(const Texture& t) {
  Uploaded* up = dynamic_cast<Uploaded*>(t.gpu.get());
  // Null both for a texture with an empty slot and for one whose slot holds another type.
  if (!up) {
    auto& mutableTexture = const_cast<Texture&>(t);
    if (!t.gpu) {
      mutableTexture.gpu = std::make_unique<Uploaded>();
      up = static_cast<Uploaded*>(mutableTexture.gpu.get());
    } else {
      auto& slot = foreign_[&t];
      if (!slot) slot = std::make_unique<Uploaded>();
      up = slot.get();
    }
    up->alive = alive_;
  }
  up->lastUsed = frame_;
  if (up->id && up->version == t.version() && up->width == t.width() && up->height == t.height()) return up->id;
  if (!up->id) glGenTextures(1, &up->id);
  glBindTexture(GL_TEXTURE_2D, up->id);
  // RGBA rows are a multiple of 4 bytes at any width, so no padding is assumed. Set here because
  // this state belongs to the whole context.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
  const bool mip = t.filter == TextureFilter::Mipmapped;
  if (mip) glGenerateMipmap(GL_TEXTURE_2D);
  const GLint mag = t.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
  // Mipmaps only serve shrinking; GL has no mipmap filter for magnification.
  const GLint min = mip ? GL_LINEAR_MIPMAP_LINEAR : mag;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  const GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  up->version = t.version();
  up->width = t.width();
  up->height = t.height();
  return up->id;
}

void UiGlBackend::Draw(const DrawList& list, glm::vec2 viewport) {
  // Counted before the early return, so empty lists age the foreign uploads too: one last used in
  // frame 100 goes in frame 221.
  ++frame_;
  // Foreign textures unused for a while are likely gone; their address may come back.
  std::erase_if(foreign_, [this](const auto& kv) { return frame_ - kv.second->lastUsed > 120; });
  if (list.batches().empty()) return;
  glViewport(0, 0, static_cast<GLsizei>(viewport.x), static_cast<GLsizei>(viewport.y));
  // Without a depth test, later batches cover earlier ones, so list order is drawing order.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colour blends by straight alpha, while alpha adds up as coverage: 0.5 over 0.5 gives 0.75,
  // where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(screenUniform_, viewport.x, viewport.y);
  glUniform1i(textureUniform_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(UiVertex)), list.vertices().data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices().size() * sizeof(uint32_t)),
               list.indices().data(), GL_STREAM_DRAW);
  for (const DrawBatch& b : list.batches()) {
    if (!b.texture) continue;
    if (b.clip.enabled) {
      glEnable(GL_SCISSOR_TEST);
      // glScissor rejects negative sizes, as a rect with max below min would give; at size 0
      // nothing is drawn.
      const glm::vec2 size = glm::max(b.clip.rect.size(), glm::vec2(0.0f));
      glScissor(static_cast<GLint>(b.clip.rect.min.x), static_cast<GLint>(b.clip.rect.min.y),
                static_cast<GLsizei>(size.x + 0.5f), static_cast<GLsizei>(size.y + 0.5f));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, TextureId(*b.texture));
    // The offset is in bytes: firstIndex 6 becomes 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
  }
  // Left on, the scissor would also limit a later glClear.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace engine
