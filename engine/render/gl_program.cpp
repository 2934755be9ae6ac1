/*
 * Builds GL programs from a vertex and a fragment body. Each stage's source is joined from the
 * version prefix, the caller's defines and the body, compiled, then linked. Failures are logged
 * with the label and come back as 0, with the GL objects made on the way deleted.
 */
#include "engine/render/gl_program.h"

#include "engine/core/log.h"

namespace engine::gl {
namespace {

const char* Prefix() {
#ifdef HAULWAY_GLES
  // GLSL ES gives fragment shaders no default float precision, so it is declared here.
  return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
  return "#version 330 core\n";
#endif
}

GLuint CompileShader(GLenum type, const std::string& defines, const char* body, const char* label) {
  // #version has to come before the defines. Nothing is put between the parts, so non-empty
  // defines must end with a newline.
  const std::string source = std::string(Prefix()) + defines + body;
  const char* text = source.c_str();
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[4096] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(std::string("render: shader ") + label + " does not compile: " + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint LinkProgram(const std::string& defines, const char* vs, const char* fs, const char* label) {
  GLuint v = CompileShader(GL_VERTEX_SHADER, defines, vs, label);
  GLuint f = CompileShader(GL_FRAGMENT_SHADER, defines, fs, label);
  // Both stages are compiled before this test, so one call logs the errors of both.
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // An attached shader is only marked for deletion; GL frees it along with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[4096] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error(std::string("render: program ") + label + " does not link: " + log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace engine::gl
