/*
 * Holds the GLSL of three programs as vertex and fragment pairs: surfaces, a full-screen sky and
 * the shadow map. The surface vertex stage passes world position, normal, uv, shadow and
 * projection coordinates on, and the fragment stage picks its branch by define when it is
 * compiled. The shadow pair draws the depth that SunShadow later compares against. Surface and sky
 * use the same names for camera, sun and fog uniforms and need the same values, or the ground
 * would not fade into the sky. Within a pair, the names and types of outputs and inputs must
 * match.
 */
#include "engine/render/shaders.h"

namespace engine::shaders {

// The attribute locations are a contract with the mesh's vertex layout. u_mainST scales the uv by
// xy and then offsets it by zw: uv 0.5 with scale 2 and offset 0.25 gives 1.25. u_normalMatrix is
// separate from u_model because normals bend the wrong way under uneven scale.
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_tangent;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec2 a_uv;

uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat3 u_normalMatrix;
uniform vec4 u_mainST;
uniform mat4 u_shadowMatrix;
uniform mat4 u_projMatrix;

out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
out vec4 v_shadow;
out vec4 v_proj;

void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = u_normalMatrix * a_normal;
  v_color = a_color;
  v_uv = a_uv * u_mainST.xy + u_mainST.zw;
  // A little along the normal keeps lit faces from shadowing themselves.
  v_shadow = u_shadowMatrix * vec4(world.xyz + normalize(v_normal) * 0.04, 1.0);
  // Object space through the material's _ProjMatrix (planar reflections).
  v_proj = u_projMatrix * vec4(a_position, 1.0);
  gl_Position = u_viewProj * world;
}
)";

// KIND_REFLECTIVE and KIND_TERRAIN are tested first; the other kinds share the u_mainTex path,
// where KIND_LIT writes alpha 1. Points outside the shadow map count as lit, and soft shadows
// average nine taps. Local lights fade to zero at their range: with range 10 and distance 5, r is
// 0.75 and att is 0.5625 / 2.25 = 0.25. An outer cosine of -1 skips the cone. The arrays and the
// loop both stop at 8 lights, so change them together. Terrain weights are divided by their sum,
// with a floor that avoids dividing by zero.
const char* const kSurfaceFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
in vec4 v_shadow;
in vec4 v_proj;

uniform sampler2D u_mainTex;
uniform sampler2D u_reflectionTex;
uniform sampler2D u_control;
uniform sampler2D u_splat0;
uniform sampler2D u_splat1;
uniform sampler2D u_splat2;
uniform sampler2D u_splat3;
uniform vec4 u_splatTiling;  // repeats per metre of each layer
uniform highp sampler2DShadow u_shadowMap;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform float u_smoothness;
uniform vec3 u_cameraPos;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform int u_shadowOn;
uniform float u_shadowStrength;
uniform float u_shadowBias;
uniform vec2 u_shadowTexel;
uniform int u_softShadows;
uniform int u_lightCount;
uniform vec4 u_lightPos[8];    // xyz, range
uniform vec4 u_lightDir[8];    // xyz, cos of the outer half angle (-1: point light)
uniform vec4 u_lightColor[8];  // rgb, cos of the inner half angle
uniform int u_fogOn;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;

out vec4 o_color;

float SunShadow() {
  if (u_shadowOn == 0) return 1.0;
  vec3 p = v_shadow.xyz / v_shadow.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float z = p.z - u_shadowBias * 0.001;
  float lit = 0.0;
  if (u_softShadows != 0) {
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x)
        lit += texture(u_shadowMap, vec3(p.xy + vec2(float(x), float(y)) * u_shadowTexel * 1.25, z));
    lit /= 9.0;
  } else {
    lit = texture(u_shadowMap, vec3(p.xy, z));
  }
  return mix(1.0, lit, u_shadowStrength);
}

vec3 Lighting(vec3 albedo, vec3 n) {
  vec3 N = normalize(n);
  vec3 V = normalize(u_cameraPos - v_world);
  vec3 L = -u_sunDir;
  float ndl = max(dot(N, L), 0.0);
  float shadow = ndl > 0.0 ? SunShadow() : 1.0;
  vec3 ambient = mix(u_ambientGround, u_ambientSky, N.y * 0.5 + 0.5);
  vec3 H = normalize(L + V);
  float spec = pow(max(dot(N, H), 0.0), mix(8.0, 160.0, u_smoothness)) * u_smoothness * 0.6;
  vec3 c = albedo * (ambient + u_sunColor * ndl * shadow) + u_sunColor * spec * shadow * step(0.0, ndl);
  for (int i = 0; i < 8; ++i) {
    if (i >= u_lightCount) break;
    vec3 d = u_lightPos[i].xyz - v_world;
    float dist = length(d);
    vec3 l = d / max(dist, 1e-4);
    float r = clamp(1.0 - (dist * dist) / (u_lightPos[i].w * u_lightPos[i].w), 0.0, 1.0);
    float att = r * r / (1.0 + dist * dist * 0.05);
    float cone = u_lightDir[i].w > -1.0 ? smoothstep(u_lightDir[i].w, u_lightColor[i].w, dot(-l, u_lightDir[i].xyz)) : 1.0;
    c += albedo * u_lightColor[i].rgb * max(dot(N, l), 0.0) * att * cone;
  }
  return c;
}

vec3 Fog(vec3 c) {
  if (u_fogOn == 0) return c;
  float d = length(v_world - u_cameraPos);
  float f = clamp((d - u_fogRange.x) / (u_fogRange.y - u_fogRange.x), 0.0, 1.0);
  return mix(c, u_fogColor, f);
}

// A layer at its tiling mixed with itself some nine times larger: same mean colour, but the
// repeats no longer line up into a visible grid across a field.
vec3 SplatLayer(sampler2D t, vec2 uv) {
  return mix(texture(t, uv).rgb, texture(t, uv * 0.113 + 0.37).rgb, 0.35);
}

void main() {
  vec2 uv = v_uv;
#ifdef MIRROR_RECURSION
  uv.x = 1.0 - uv.x;
#endif
#if defined(KIND_REFLECTIVE)
  vec4 albedo = texture(u_reflectionTex, v_proj.xy / v_proj.w) * u_color;
  o_color = vec4(Fog(albedo.rgb + u_emission), 1.0);
#elif defined(KIND_TERRAIN)
  // Layers tile in world metres, so neighbouring terrains and road meshes line up.
  vec4 w = texture(u_control, v_uv);
  w /= max(dot(w, vec4(1.0)), 1e-3);
  vec2 p = v_world.xz;
  vec3 albedo = SplatLayer(u_splat0, p * u_splatTiling.x) * w.r + SplatLayer(u_splat1, p * u_splatTiling.y) * w.g +
                SplatLayer(u_splat2, p * u_splatTiling.z) * w.b + SplatLayer(u_splat3, p * u_splatTiling.w) * w.a;
  vec3 c = Lighting(albedo * u_color.rgb * v_color.rgb, v_normal) + u_emission;
  o_color = vec4(Fog(c), 1.0);
#else
  vec4 albedo = texture(u_mainTex, uv) * u_color * v_color;
#if defined(KIND_LIT) || defined(KIND_TRANSPARENT)
  vec3 c = Lighting(albedo.rgb, v_normal) + u_emission;
#else
  vec3 c = albedo.rgb + u_emission;
#endif
#if defined(KIND_LIT)
  o_color = vec4(Fog(c), 1.0);
#else
  o_color = vec4(Fog(c), albedo.a);
#endif
#endif
}
)";

// Needs no vertex buffer: vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle that
// covers the whole screen. Its depth is 0, not the far plane, so what it may cover depends on
// depth state and draw order.
const char* const kSkyVertex = R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Unprojects the pixel to the far plane and takes the direction from the camera, so the matrix and
// u_cameraPos must belong to the same view. The ground colour is full from a dir.y of -1/6
// downward. Fog is full at the horizon, half at dir.y 0.06 and gone at 0.12. The sun's small disc
// and wide glow are added after the fog, so haze does not dim them.
const char* const kSkyFragment = R"(
in vec2 v_ndc;
uniform mat4 u_invViewProj;
uniform vec3 u_cameraPos;
uniform vec3 u_skyTop;
uniform vec3 u_skyHorizon;
uniform vec3 u_skyGround;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform int u_fogOn;
uniform vec3 u_fogColor;
out vec4 o_color;
void main() {
  vec4 far = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - u_cameraPos);
  float t = dir.y;
  vec3 c = t >= 0.0 ? mix(u_skyHorizon, u_skyTop, pow(t, 0.55))
                    : mix(u_skyHorizon, u_skyGround, pow(min(-t * 6.0, 1.0), 0.5));
  // Whatever the far plane cuts off lies past the fog's end, so below the horizon the sky is the
  // fog itself, and the haze thins upward: a high camera sees no seam where the ground stops.
  if (u_fogOn != 0) c = mix(c, u_fogColor, 1.0 - smoothstep(0.0, 0.12, t));
  float s = max(dot(dir, -u_sunDir), 0.0);
  c += u_sunColor * (pow(s, 900.0) * 3.0 + pow(s, 16.0) * 0.12);
  o_color = vec4(c, 1.0);
}
)";

// Position sits at location 0 as in the surface shader, so one vertex layout serves both; here
// u_viewProj has to be the light's matrix.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_viewProj;
void main() { gl_Position = u_viewProj * (u_model * vec4(a_position, 1.0)); }
)";

// The colour is a constant because the surface shader reads depth alone, but GLES 3.0 links no
// program without a fragment stage.
const char* const kShadowFragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

}  // namespace engine::shaders
