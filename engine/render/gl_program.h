#pragma once
// Shader programs from our GLSL bodies: the version line (GL 3.3 core, or GLES 3.0) is put in
// front here, so every shader in the engine is written once for both.
#include <string>

#include <epoxy/gl.h>

namespace engine::gl {

// A linked program, or 0 with the compiler's or linker's words in the log.
GLuint LinkProgram(const std::string& defines, const char* vertexBody, const char* fragmentBody, const char* label);

}  // namespace engine::gl
