#pragma once
// The renderer's GLSL, one source for GL 3.3 core and GLES 3.0: the device puts a version line
// and defines (KIND_LIT, ..., keywords) in front.
namespace engine::shaders {

extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;

}  // namespace engine::shaders
