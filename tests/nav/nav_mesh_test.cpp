// Building the tiled nav mesh and querying it: snapping points onto roads, paths that keep to
// the road round a hole, failures reported rather than guessed.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/mesh.h"
#include "nav/nav_test.h"

namespace haulway_test {
namespace {

using engine::NavMesh;
using engine::NavMeshBuildSettings;

// Builds nav meshes from plain triangles and judges them by their answers: where a point snaps to,
// how long a path is, what is left after a failed build. A test may change `roads` or `settings`
// first; BuildRoads hands both to the scene's mesh, and later queries see the latest build. Road
// paths and snapped points are checked against the rectangles the triangles came from, so a mesh
// that spills off the road is caught.
class NavMeshTest : public ::testing::Test {
 protected:
  NavMeshTest() : scene(rt.scenes().CreateScene("nav")), nav(NavMesh::Of(scene)) {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
  }
  void BuildRoads() { ASSERT_TRUE(nav.Build(roads.vertices, roads.indices, settings)) << engine::Log::Joined(); }

  // Initialised in declaration order: `scene` is created by `rt` and `nav` is looked up from
  // `scene`, so these three must stay in this sequence.
  engine::Runtime rt;
  engine::Scene& scene;
  NavMesh& nav;
  RoadSoup roads = RingAndL();
  NavMeshBuildSettings settings;
};

TEST_F(NavMeshTest, OneMeshPerSceneBuiltOnlyWhereTrianglesAre) {
  EXPECT_EQ(&NavMesh::Of(scene), &nav);
  EXPECT_FALSE(nav.ready());
  // Two squares 2 km apart: a grid of 32 × 1 tiles, of which only those under a square are built.
  RoadSoup far;
  far.Add({0, 0, 40, 40});
  far.Add({2000, 0, 2040, 40});
  ASSERT_TRUE(nav.Build(far.vertices, far.indices, settings));
  EXPECT_TRUE(nav.ready());
  // One tile per square is the least that works; four allows each square to straddle a tile
  // border.
  EXPECT_GE(nav.tileCount(), 2);
  EXPECT_LE(nav.tileCount(), 4);
  EXPECT_GE(nav.polygonCount(), 2);
  glm::vec3 p;
  EXPECT_TRUE(nav.SamplePosition({2020, 0, 20}, 1.0f, &p));
  EXPECT_FALSE(nav.SamplePosition({1000, 0, 20}, 5.0f, &p)) << "nothing between the squares";
}

TEST_F(NavMeshTest, BadInputFailsAndLeavesNoMesh) {
  const RoadSoup down = RingAndL(true);
  struct Case {
    const char* name;
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;
    NavMeshBuildSettings settings;
  };
  NavMeshBuildSettings zeroCell;
  zeroCell.cellSize = 0.0f;
  std::vector<uint32_t> ragged = roads.indices;
  // Six rectangles give 36 indices; 35 no longer divide into triangles.
  ragged.pop_back();
  std::vector<uint32_t> pastEnd = roads.indices;
  // There are 24 vertices, so 24 is the first index out of range.
  pastEnd[4] = static_cast<uint32_t>(roads.vertices.size());
  const Case cases[] = {
      {"no triangles", {}, {}, settings},
      {"vertices but no indices", roads.vertices, {}, settings},
      {"ragged indices", roads.vertices, ragged, settings},
      {"index past the vertices", roads.vertices, pastEnd, settings},
      {"faces turned to the ground", down.vertices, down.indices, settings},
      {"zero cell size", roads.vertices, roads.indices, zeroCell},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a good mesh, so the checks below show that a failed build also removes
    // the one before it.
    BuildRoads();
    engine::Log::Clear();
    EXPECT_FALSE(nav.Build(c.vertices, c.indices, c.settings));
    EXPECT_FALSE(nav.ready());
    EXPECT_EQ(nav.tileCount(), 0);
    EXPECT_NE(engine::Log::Joined().find("NavMesh: build failed"), std::string::npos);
    glm::vec3 p;
    EXPECT_FALSE(nav.SamplePosition({0, 0, -45}, 5.0f, &p));
    std::vector<glm::vec3> corners;
    EXPECT_FALSE(nav.CalculatePath({0, 0, -45}, {0, 0, 45}, &corners));
  }
}

TEST_F(NavMeshTest, EngineMeshesAreWalkableAsWound) {
  // The engine's plane, front face up, scaled to 100 m.
  const auto plane = engine::Mesh::Plane(4);
  std::vector<glm::vec3> vertices = plane->vertices();
  for (glm::vec3& v : vertices) v *= 10.0f;
  ASSERT_TRUE(nav.Build(vertices, plane->triangles(), settings));
  std::vector<glm::vec3> corners;
  // The ends are 80 m apart in x and 75 m in z, so the straight line is about 109.7 m.
  ASSERT_TRUE(nav.CalculatePath({-40, 0, -35}, {40, 0, 40}, &corners));
  // Straight across open ground, give or take a tile seam.
  EXPECT_NEAR(PathLength(corners), glm::distance(glm::vec2(-40, -35), glm::vec2(40, 40)), 0.1f);
  for (const glm::vec3& c : corners) EXPECT_NEAR(c.y, 0.0f, 0.02f);
}

TEST_F(NavMeshTest, SamplePositionSnapsOntoTheRoadOnlyWhenNear) {
  BuildRoads();
  struct Case {
    const char* name;
    glm::vec3 p;
    float maxDistance;
    bool found;
    glm::vec3 expect;  // when found
  };
  // Walkable ground stops agentRadius (1 m) inside the road's edges.
  const Case cases[] = {
      {"above the ring", {0, 1.5f, -45}, 2.0f, true, {0, 0, -45}},
      {"on the L", {250, 0, 1}, 0.5f, true, {250, 0, 1}},
      {"beside the L", {250, 0, -5}, 3.0f, true, {250, 0, -3}},
      {"in the hole", {0, 0, 0}, 5.0f, false, {}},
      {"hole, wide search", {0, 0, -30}, 12.0f, true, {0, 0, -41}},
      {"far off", {120, 0, 0}, 10.0f, false, {}},
      {"too high", {0, 6, -45}, 5.0f, false, {}},
  };
  // The search distance counts to walkable ground, not to the road's edge. Beside the L, z = -5 is
  // 2 m from the walkable edge at -3, within the 3 m allowed. From z = -30 in the hole the south
  // road is walkable from -41, 11 m away, so 12 m finds it; from the centre it is 41 m away and 5
  // m does not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Far from every road, so a point left unwritten cannot pass for a snapped one.
    glm::vec3 p(99.0f);
    ASSERT_EQ(nav.SamplePosition(c.p, c.maxDistance, &p), c.found);
    if (!c.found) continue;
    EXPECT_NEAR(p.x, c.expect.x, 0.6f);
    EXPECT_NEAR(p.y, c.expect.y, 0.02f);
    EXPECT_NEAR(p.z, c.expect.z, 0.6f);
    EXPECT_TRUE(roads.OnRoad(p));
  }
}

TEST_F(NavMeshTest, PathsKeepToTheRoadRoundTheHole) {
  BuildRoads();
  struct Case {
    const char* name;
    glm::vec3 from, to;
    float minLength, maxLength;  // metres
  };
  // The limits tell the routes apart. Paths may cut to the walkable inner corners at 41 m, so west
  // to east by the north is about 31.3 + 82 + 31.3 = 144.5 m, while the way round by the south is
  // about 184 m and would fail the 150 m limit.
  const Case cases[] = {
      // Opposite sides of the ring: 90 m apart as the crow flies, 145-185 m by road.
      {"south to north", {0, 0, -45}, {0, 0, 45}, 160, 185},
      {"west to east, the short way north", {-45, 0, 10}, {45, 0, 10}, 140, 150},
      {"corner to corner", {-45, 0, -45}, {45, 0, 45}, 170, 185},
      {"along one side", {-30, 0, -45}, {30, 0, -45}, 59, 61},
      {"round the L's bend", {205, 0, 0}, {296, 0, 100}, 180, 192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(nav.CalculatePath(c.from, c.to, &corners));
    ASSERT_GE(corners.size(), 2u);
    EXPECT_LT(glm::distance(corners.front(), c.from), 0.3f);
    EXPECT_LT(glm::distance(corners.back(), c.to), 0.3f);
    const float length = PathLength(corners);
    EXPECT_GE(length, c.minLength);
    EXPECT_LE(length, c.maxLength);
    int off = 0;
    // Sampling between the corners catches a leg that cuts across the hole. InHole is needed
    // besides OnRoad, whose 5 cm margin would let z = -39.97 through.
    AlongPath(corners, [&](const glm::vec3& p) { off += (!roads.OnRoad(p) || InHole(p)) ? 1 : 0; });
    EXPECT_EQ(off, 0) << "path leaves the road";
  }
}

TEST_F(NavMeshTest, UnreachableOrOffMeshEndsGiveNoPath) {
  BuildRoads();
  const std::pair<glm::vec3, glm::vec3> cases[] = {
      {{0, 0, -45}, {250, 0, 0}},   // ring to L: not connected
      {{0, 0, -45}, {0, 0, 0}},     // into the hole
      {{120, 0, 0}, {0, 0, -45}},   // from nowhere
  };
  for (const auto& [from, to] : cases) {
    // Starts with a point in it, so an empty result proves that the failed query cleared it.
    std::vector<glm::vec3> corners{{1, 2, 3}};
    EXPECT_FALSE(nav.CalculatePath(from, to, &corners));
    EXPECT_TRUE(corners.empty());
  }
}

TEST_F(NavMeshTest, SameMeshWhateverTheThreadCount) {
  std::vector<std::vector<glm::vec3>> paths;
  std::vector<int> polygons;
  for (int threads : {1, 3}) {
    settings.threads = threads;
    BuildRoads();
    polygons.push_back(nav.polygonCount());
    paths.emplace_back();
    ASSERT_TRUE(nav.CalculatePath({-45, 0, -45}, {45, 0, 45}, &paths.back()));
  }
  EXPECT_EQ(polygons[0], polygons[1]);
  ASSERT_EQ(paths[0].size(), paths[1].size());
  // Compared exactly, without a tolerance: the order in which threads finish tiles must not change
  // even the last bit.
  for (std::size_t i = 0; i < paths[0].size(); ++i) EXPECT_EQ(paths[0][i], paths[1][i]);
}

}  // namespace
}  // namespace haulway_test
