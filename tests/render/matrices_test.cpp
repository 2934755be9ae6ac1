// Reflection, oblique near plane and projection handedness against hand-worked values.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_access.hpp>

#include "engine/math/rotation.h"
#include "engine/render/matrices.h"

namespace engine {
namespace {

void ExpectNear(const glm::vec4& a, const glm::vec4& b, float tol = 1e-5f) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}
glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

struct ReflectionCase {
  const char* name;
  glm::vec4 plane;
  glm::vec3 point, expected;
};

TEST(ReflectionMatrix, MirrorsPointsAboutThePlane) {
  const float s = std::sqrt(0.5f);
  const ReflectionCase cases[] = {
      {"ground y=0", {0, 1, 0, 0}, {3, 2, -1}, {3, -2, -1}},
      {"wall x=2", {1, 0, 0, -2}, {5, 1, 1}, {-1, 1, 1}},
      {"wall z=-4 facing +z", {0, 0, 1, 4}, {0, 0, 0}, {0, 0, -8}},
      // The plane x = y: (1, 0, 0) and (0, 1, 0) swap.
      {"diagonal x=y", {s, -s, 0, 0}, {1, 0, 7}, {0, 1, 7}},
      {"point on the plane stays", {0, 1, 0, -3}, {9, 3, 9}, {9, 3, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const glm::vec3 r = Apply(ReflectionMatrix(c.plane), c.point);
    EXPECT_NEAR(r.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(r.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(r.z, c.expected.z, 1e-5f);
  }
}

TEST(ReflectionMatrix, HasTheRowsOfTheFormula) {
  // Plane (a, b, c, d) = (0.6, 0.8, 0, -5): rows (1-2a², -2ab, -2ac, -2ad), ...
  const glm::mat4 m = ReflectionMatrix({0.6f, 0.8f, 0.0f, -5.0f});
  ExpectNear(glm::row(m, 0), {1 - 2 * 0.36f, -2 * 0.48f, 0, 6.0f});
  ExpectNear(glm::row(m, 1), {-2 * 0.48f, 1 - 2 * 0.64f, 0, 8.0f});
  ExpectNear(glm::row(m, 2), {0, 0, 1, 0});
  ExpectNear(glm::row(m, 3), {0, 0, 0, 1});
  EXPECT_LT(glm::determinant(m), 0.0f);  // a reflection flips winding
}

TEST(ObliqueProjection, ReplacesTheNearPlaneAndKeepsTheFar) {
  // 90° field of view, aspect 1, near 1, far 100; clip plane z = -5 in camera space,
  // kept side towards -z: C = (0, 0, -1, -5). q = P⁻¹(0, 0, 1, 1) = (0, 0, -1, 0.01),
  // C·q = 0.95, c = C·2/0.95, third row = c - fourth row = (0, 0, -21/19, -200/19).
  const glm::mat4 p = PerspectiveProjection(90.0f, 1.0f, 1.0f, 100.0f);
  const glm::mat4 o = ObliqueProjection(p, {0, 0, -1, -5});
  ExpectNear(glm::row(o, 2), {0, 0, -21.0f / 19.0f, -200.0f / 19.0f}, 1e-4f);
  ExpectNear(glm::row(o, 0), glm::row(p, 0));
  ExpectNear(glm::row(o, 3), glm::row(p, 3));
  auto ndcZ = [&](float z) {
    const glm::vec4 c = o * glm::vec4(0.3f, -0.2f, z, 1.0f);
    return c.z / c.w;
  };
  EXPECT_NEAR(ndcZ(-5.0f), -1.0f, 1e-4f);   // on the clip plane: the new near plane
  EXPECT_NEAR(ndcZ(-100.0f), 1.0f, 1e-4f);  // the far plane stays
  EXPECT_LT(ndcZ(-4.0f), -1.0f);            // between camera and plane: clipped
}

TEST(ObliqueProjection, TiltedPlaneClipsAlongThePlane) {
  const glm::mat4 p = PerspectiveProjection(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
  const glm::vec3 n = glm::normalize(glm::vec3(0.3f, 0.2f, -1.0f));
  const glm::vec3 onPlane(0.5f, -0.4f, -6.0f);
  const glm::vec4 plane(n, -glm::dot(n, onPlane));
  const glm::mat4 o = ObliqueProjection(p, plane);
  // Any point of the plane lands on the near plane of the new frustum.
  const glm::vec3 t1 = glm::normalize(glm::cross(n, glm::vec3(0, 1, 0)));
  const glm::vec3 t2 = glm::cross(n, t1);
  for (const glm::vec3& q : {onPlane, onPlane + t1 * 0.7f, onPlane - t2 * 0.9f + t1 * 0.2f}) {
    const glm::vec4 c = o * glm::vec4(q, 1.0f);
    EXPECT_NEAR(c.z / c.w, -1.0f, 1e-3f);
  }
}

TEST(CameraSpacePlane, MovesThePlaneIntoCameraSpaceWithTheOffset) {
  // Camera at the origin looking down +Z (GL camera space flips z). A mirror at z = 5 whose
  // normal faces the camera (-z): pushed 0.07 along the normal, it passes z = 4.93 in world and
  // camera space z = -4.93, normal (0, 0, 1).
  const glm::mat4 view = WorldToCameraMatrix({0, 0, 0}, glm::quat(1, 0, 0, 0));
  ExpectNear(CameraSpacePlane(view, {0, 0, 5}, {0, 0, -1}, 1.0f, 0.07f), {0, 0, 1, 4.93f});
  ExpectNear(CameraSpacePlane(view, {0, 0, 5}, {0, 0, -1}, -1.0f, 0.0f), {0, 0, -1, -5.0f});
  // A camera 2 m up: a floor mirror at y = 0 is 2 m below it.
  const glm::mat4 raised = WorldToCameraMatrix({0, 2, 0}, glm::quat(1, 0, 0, 0));
  ExpectNear(CameraSpacePlane(raised, {0, 0, 0}, {0, 1, 0}, 1.0f, 0.0f), {0, 1, 0, 2.0f});
}

struct HandednessCase {
  const char* name;
  glm::vec3 cameraPos;
  glm::vec3 cameraEuler;
  glm::vec3 point;
  int screenX;  // -1 left of centre, 0 centre, +1 right
  int screenY;  // -1 below, 0 centre, +1 above
};

TEST(Projection, LeftHandedWorldLandsRightWayUpInClipSpace) {
  const HandednessCase cases[] = {
      {"ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, 0, 0},
      {"+X is right", {0, 0, 0}, {0, 0, 0}, {2, 0, 10}, 1, 0},
      {"+Y is up", {0, 0, 0}, {0, 0, 0}, {0, 2, 10}, 0, 1},
      // Yawed 90°: forward is +X and right is -Z.
      {"yawed: -Z is right", {0, 0, 0}, {0, 90, 0}, {10, 0, -2}, 1, 0},
      {"moved camera", {5, 1, -3}, {0, 0, 0}, {4, 1, 7}, -1, 0},
      // Pitched down 30°: the ground ahead is at the centre.
      {"pitched down", {0, 10, 0}, {30, 0, 0}, {0, 0, 10 * std::sqrt(3.0f)}, 0, 0},
  };
  const glm::mat4 proj = PerspectiveProjection(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const glm::mat4 view = WorldToCameraMatrix(c.cameraPos, Euler(c.cameraEuler));
    const glm::vec4 clip = proj * view * glm::vec4(c.point, 1.0f);
    ASSERT_GT(clip.w, 0.0f);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    EXPECT_LE(std::abs(ndc.x), 1.0f);
    EXPECT_LE(std::abs(ndc.y), 1.0f);
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
    auto side = [](float v) { return std::abs(v) < 1e-4f ? 0 : (v > 0 ? 1 : -1); };
    EXPECT_EQ(side(ndc.x), c.screenX);
    EXPECT_EQ(side(ndc.y), c.screenY);
  }
  // Behind the camera is outside the volume.
  const glm::vec4 behind = proj * WorldToCameraMatrix({0, 0, 0}, glm::quat(1, 0, 0, 0)) * glm::vec4(0, 0, -5, 1);
  EXPECT_LT(behind.w, 0.0f);
}

TEST(Projection, FrontFacesWindClockwiseOnScreen) {
  // The face of a unit cube towards a camera 5 m back, as authored (bottom-left, top-left,
  // top-right): clockwise on screen, which is what the renderer culls by.
  const glm::mat4 vp = PerspectiveProjection(60.0f, 1.0f, 0.3f, 100.0f) * WorldToCameraMatrix({0, 0, -5}, glm::quat(1, 0, 0, 0));
  auto screen = [&](glm::vec3 p) {
    const glm::vec4 c = vp * glm::vec4(p, 1.0f);
    return glm::vec2(c) / c.w;
  };
  const glm::vec2 a = screen({-0.5f, -0.5f, -0.5f}), b = screen({-0.5f, 0.5f, -0.5f}), c = screen({0.5f, 0.5f, -0.5f});
  const float signedArea = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  EXPECT_LT(signedArea, 0.0f);  // negative: clockwise with y up
}

TEST(Frustum, KeepsBoxesInsideAndDropsBoxesOutside) {
  const glm::mat4 vp = PerspectiveProjection(60.0f, 1.0f, 0.3f, 100.0f) * WorldToCameraMatrix({0, 0, 0}, glm::quat(1, 0, 0, 0));
  const Frustum f = Frustum::FromMatrix(vp);
  EXPECT_TRUE(f.Intersects({{0, 0, 10}, {1, 1, 1}}));
  EXPECT_FALSE(f.Intersects({{0, 0, -10}, {1, 1, 1}}));   // behind
  EXPECT_FALSE(f.Intersects({{0, 0, 150}, {1, 1, 1}}));   // past the far plane
  EXPECT_FALSE(f.Intersects({{30, 0, 10}, {1, 1, 1}}));   // off to the right
  EXPECT_TRUE(f.Intersects({{0, 0, -0.5f}, {1, 1, 1}}));  // straddles the near plane
}

}  // namespace
}  // namespace engine
