// The terrain's queries and its two other faces: the collider it feeds (rays land where
// SampleHeight says) and the chunk meshes it draws (whole extent, no cracks, same surface).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/app/engine_types.h"
#include "engine/data/content.h"
#include "engine/data/registry.h"
#include "engine/data/scene_builder.h"
#include "engine/math/rotation.h"
#include "engine/physics/physics.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/camera.h"
#include "engine/render/frame.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_subsystem.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"
#include "terrain/terrain_fixture.h"

namespace haulway_test {
namespace {

// 4 × 4 cells over 200 × 100 m from (-100, -50); cell (x, z) weighs its layers by a table that
// has clear winners and ties.
struct WeightMap : ::testing::Test {
  WeightMap() : terrain(world.Add({-100, 0, -50}, {200, 10, 100})) {
    terrain.layers = {{"asphalt", 4}, {"sand", 6}, {"grass", 8}};
    std::vector<float> w;
    for (int z = 0; z < 4; ++z)
      for (int x = 0; x < 4; ++x) {
        const std::vector<float> cell = CellWeights(x, z);
        w.insert(w.end(), cell.begin(), cell.end());
      }
    terrain.SetAlphamaps(4, w);
  }
  static std::vector<float> CellWeights(int x, int z) {
    if (x == 1 && z == 1) return {0.4f, 0.4f, 0.2f};           // tie of 0 and 1
    if (x == 2 && z == 1) return {0.2f, 0.4f, 0.4f};           // tie of 1 and 2
    if (x == 3 && z == 3) return {1 / 3.f, 1 / 3.f, 1 / 3.f};  // all equal
    const int main = (x + 2 * z) % 3;
    std::vector<float> w(3, 0.1f);
    w[static_cast<std::size_t>(main)] = 0.8f;
    w[0] += 0.001f * static_cast<float>(x + 4 * z);  // every cell its own
    return w;
  }
  TerrainWorld world;
  engine::Terrain& terrain;
};

TEST_F(WeightMap, CellUnderAPointClampedToTheMapTiesToTheFirst) {
  struct Case {
    const char* name;
    glm::vec2 xz;
    int cellX, cellZ, main;
  };
  const Case cases[] = {
      {"min corner", {-100, -50}, 0, 0, 0},
      {"just inside the max corner", {99.9f, 49.9f}, 3, 3, 0},
      {"max corner exactly clamps to the last cell", {100, 50}, 3, 3, 0},
      {"on the boundary between cells 0 and 1 (x)", {-50, -40}, 1, 0, 1},
      {"just before that boundary", {-50.01f, -40}, 0, 0, 0},
      {"on the boundary between cells 1 and 2 (z)", {-90, 0}, 0, 2, 1},
      {"left edge, middle", {-100, 10}, 0, 2, 1},
      {"outside to the west", {-5000, 30}, 0, 3, 0},
      {"outside to the north-east", {700, 900}, 3, 3, 0},
      {"outside to the south", {60, -80}, 3, 0, 0},
      {"tie of layers 0 and 1", {-40, -20}, 1, 1, 0},
      {"tie of layers 1 and 2", {10, -20}, 2, 1, 1},
      {"clear winner layer 2", {20, -40}, 2, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const glm::vec3 p(c.xz.x, 123.0f, c.xz.y);  // height plays no part
    EXPECT_EQ(terrain.GetLayerWeights(p), CellWeights(c.cellX, c.cellZ));
    EXPECT_EQ(terrain.GetMainLayer(p), c.main);
  }
}

TEST_F(WeightMap, BadAlphamapsAreRefusedAndNoAlphamapMeansLayerZero) {
  terrain.SetAlphamaps(4, std::vector<float>(4 * 4 * 2, 0.5f));  // two weights per cell, three layers
  EXPECT_NE(engine::Log::Joined().find("alphamaps"), std::string::npos);
  EXPECT_EQ(terrain.GetLayerWeights({-40, 0, -20}), CellWeights(1, 1));  // the old map stays

  engine::Terrain& bare = world.Add({0, 0, 0}, {10, 1, 10}, "Bare");
  bare.layers = {{"grass", 5}, {"sand", 5}};
  EXPECT_EQ(bare.GetLayerWeights({3, 0, 3}), (std::vector<float>{1, 0}));
  EXPECT_EQ(bare.GetMainLayer({3, 0, 3}), 0);
  bare.layers.clear();
  EXPECT_EQ(bare.GetMainLayer({3, 0, 3}), -1);
}

TEST(TerrainActive, FirstEnabledTerrainOfTheScene) {
  TerrainWorld world;
  EXPECT_EQ(engine::Terrain::Active(world.scene), nullptr);
  engine::Terrain& a = world.Add({0, 0, 0}, {10, 1, 10}, "A");
  engine::Terrain& b = world.Add({10, 0, 0}, {10, 1, 10}, "B");
  EXPECT_EQ(engine::Terrain::Active(world.scene), &a);
  a.gameObject().SetActive(false);
  EXPECT_EQ(engine::Terrain::Active(world.scene), &b);
  b.SetEnabled(false);
  EXPECT_EQ(engine::Terrain::Active(world.scene), nullptr);
}

// The collider gets the terrain's own data: rays straight down meet the ground at SampleHeight,
// on a jittered field where splitting a quad the other way would be off by centimetres to
// decimetres.
TEST(TerrainCollision, RaysDownLandAtSampleHeight) {
  TerrainWorld world;
  const glm::vec3 origin(-30, 2, 15);
  engine::Terrain& terrain = world.Add(origin, {64, 20, 48});
  const int res = 33;
  terrain.SetHeights(res, BumpyHeights(res));
  auto* collider = terrain.gameObject().GetComponent<engine::TerrainCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(collider->size, terrain.size);
  EXPECT_EQ(collider->heights, terrain.heights());
  engine::Physics::SyncTransforms(world.rt);

  float worstOtherSplit = 0.0f;  // how far the other diagonal would be, to show the test can tell
  int hits = 0;
  for (int j = 0; j <= 40; ++j)
    for (int i = 0; i <= 40; ++i) {
      // Off the sample grid mostly, corners and edges included.
      const glm::vec3 p = origin +
                          glm::vec3(64.0f * static_cast<float>(i) / 40.0f, 0, 48.0f * static_cast<float>(j) / 40.0f) +
                          glm::vec3(i == 40 ? -0.001f : 0.001f, 0, j == 40 ? -0.001f : 0.001f);
      engine::RaycastHit hit;
      ASSERT_TRUE(engine::Physics::Raycast(world.rt, p + glm::vec3(0, 50, 0), {0, -1, 0}, hit)) << i << "," << j;
      ++hits;
      EXPECT_NEAR(hit.point.y, terrain.SampleHeight(p), 2e-3f) << "at " << p.x << "," << p.z;
      // The same point on the quad's other diagonal.
      const float gx = (p.x - origin.x) / 2.0f, gz = (p.z - origin.z) / 1.5f;
      const int x0 = std::min(static_cast<int>(gx), res - 2), z0 = std::min(static_cast<int>(gz), res - 2);
      const float fx = gx - static_cast<float>(x0), fz = gz - static_cast<float>(z0);
      auto h = [&](int x, int z) { return terrain.heights()[static_cast<std::size_t>(z * res + x)] * 20.0f; };
      const float other = fx >= fz
                              ? h(x0, z0) + fx * (h(x0 + 1, z0) - h(x0, z0)) + fz * (h(x0 + 1, z0 + 1) - h(x0 + 1, z0))
                              : h(x0, z0) + fz * (h(x0, z0 + 1) - h(x0, z0)) + fx * (h(x0 + 1, z0 + 1) - h(x0, z0 + 1));
      worstOtherSplit = std::max(worstOtherSplit, std::abs(origin.y + other - hit.point.y));
    }
  EXPECT_EQ(hits, 41 * 41);
  EXPECT_GT(worstOtherSplit, 0.05f);

  // Exactly on samples, and clamped to the edge outside.
  EXPECT_FLOAT_EQ(terrain.SampleHeight(origin + glm::vec3(2.0f * 5, 0, 1.5f * 7)),
                  origin.y + 20.0f * terrain.heights()[7 * res + 5]);
  EXPECT_FLOAT_EQ(terrain.SampleHeight(origin + glm::vec3(-10, 0, 1.5f * 7)),
                  origin.y + 20.0f * terrain.heights()[7 * res]);
  EXPECT_FLOAT_EQ(terrain.SampleHeight(origin + glm::vec3(100, 0, 100)), origin.y + 20.0f * terrain.heights().back());
}

// A terrain without heights is a flat sheet at its position, solid too.
TEST(TerrainCollision, WithoutHeightsFlatAtItsPosition) {
  TerrainWorld world;
  engine::Terrain& terrain = world.Add({0, 1.5f, 0}, {40, 10, 40});
  terrain.Apply();  // size changed after enabling
  engine::Physics::SyncTransforms(world.rt);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(world.rt, {20, 30, 20}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
  EXPECT_FLOAT_EQ(terrain.SampleHeight({20, 0, 20}), 1.5f);
}

// Height of a mesh under (x, z) by its triangles, in the mesh's frame; nothing when outside.
std::optional<float> MeshHeight(const engine::Mesh& m, float x, float z) {
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    const glm::vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
    const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    const float l0 = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
    const float l1 = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
    const float l2 = 1.0f - l0 - l1;
    if (l0 >= -1e-5f && l1 >= -1e-5f && l2 >= -1e-5f) return l0 * a.y + l1 * b.y + l2 * c.y;
  }
  return std::nullopt;
}

struct ChunkCase {
  const char* name;
  int res, renderStep, chunkQuads;
  int chunksPerSide;
};
void PrintTo(const ChunkCase& c, std::ostream* os) { *os << c.name; }

class TerrainChunks : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(TerrainChunks, CoverTheExtentMeetWithoutCracksAndFaceUp) {
  const ChunkCase& c = GetParam();
  TerrainWorld world;
  const glm::vec3 size(96, 15, 80);
  engine::Terrain& terrain = world.Add({5, 0, -7}, size);
  terrain.renderStep = c.renderStep;
  terrain.chunkQuads = c.chunkQuads;
  terrain.SetHeights(c.res, BumpyHeights(c.res, 3));
  const auto& chunks = terrain.chunks();
  ASSERT_EQ(chunks.size(), static_cast<std::size_t>(c.chunksPerSide * c.chunksPerSide));

  std::map<std::pair<int, int>, const engine::Mesh*> byIndex;
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const engine::TerrainChunk& chunk : chunks) {
    const engine::Mesh& m = *chunk.mesh;
    std::string why;
    ASSERT_TRUE(m.Valid(&why)) << why;
    byIndex[{chunk.x, chunk.z}] = &m;
    lo = glm::min(lo, m.bounds().min());
    hi = glm::max(hi, m.bounds().max());
    for (std::size_t i = 0; i + 2 < m.triangles().size(); i += 3) {
      const glm::vec3 a = m.vertices()[m.triangles()[i]], b = m.vertices()[m.triangles()[i + 1]],
                      d = m.vertices()[m.triangles()[i + 2]];
      ASSERT_GT(glm::cross(b - a, d - a).y, 0.0f) << "clockwise from above, so the top is the front";
    }
    for (std::size_t i = 0; i < m.vertices().size(); ++i) {
      const glm::vec3 p = m.vertices()[i];
      // Every vertex is on the collider's surface, and the control uv is its place in the extent.
      EXPECT_NEAR(p.y, terrain.SampleHeight(p + glm::vec3(5, 0, -7)), 1e-4f);
      EXPECT_NEAR(m.uv()[i].x, p.x / size.x, 1e-5f);
      EXPECT_NEAR(m.uv()[i].y, p.z / size.z, 1e-5f);
      EXPECT_GT(m.normals()[i].y, 0.0f);
    }
  }
  EXPECT_NEAR(lo.x, 0.0f, 1e-4f);
  EXPECT_NEAR(lo.z, 0.0f, 1e-4f);
  EXPECT_NEAR(hi.x, size.x, 1e-3f);
  EXPECT_NEAR(hi.z, size.z, 1e-3f);

  // Shared edges: the same vertices (position and normal) on both sides.
  auto edge = [](const engine::Mesh& m, bool alongX, float at) {
    std::vector<std::pair<glm::vec3, glm::vec3>> out;
    for (std::size_t i = 0; i < m.vertices().size(); ++i)
      if (std::abs((alongX ? m.vertices()[i].z : m.vertices()[i].x) - at) < 1e-4f)
        out.emplace_back(m.vertices()[i], m.normals()[i]);
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.first.x + a.first.z < b.first.x + b.first.z; });
    return out;
  };
  int edges = 0;
  for (const auto& [index, m] : byIndex) {
    if (auto right = byIndex.find({index.first + 1, index.second}); right != byIndex.end()) {
      const float at = m->bounds().max().x;
      const auto mine = edge(*m, false, at), theirs = edge(*right->second, false, at);
      ASSERT_FALSE(mine.empty());
      EXPECT_EQ(mine, theirs);
      ++edges;
    }
    if (auto up = byIndex.find({index.first, index.second + 1}); up != byIndex.end()) {
      const float at = m->bounds().max().z;
      const auto mine = edge(*m, true, at), theirs = edge(*up->second, true, at);
      ASSERT_FALSE(mine.empty());
      EXPECT_EQ(mine, theirs);
      ++edges;
    }
  }
  EXPECT_EQ(edges, 2 * c.chunksPerSide * (c.chunksPerSide - 1));

  // At full resolution the drawn surface is the collider's, between the samples too.
  if (c.renderStep == 1)
    for (float z = 0.37f; z < size.z; z += 3.1f)
      for (float x = 0.21f; x < size.x; x += 2.7f) {
        std::optional<float> drawn;
        for (const engine::TerrainChunk& chunk : chunks)
          if (!drawn) drawn = MeshHeight(*chunk.mesh, x, z);
        ASSERT_TRUE(drawn.has_value()) << x << "," << z;
        EXPECT_NEAR(*drawn, terrain.SampleHeight({x + 5, 0, z - 7}), 1e-3f);
      }
}

INSTANTIATE_TEST_SUITE_P(Grids, TerrainChunks,
                         ::testing::Values(ChunkCase{"every sample, chunks divide evenly", 33, 1, 8, 4},
                                           ChunkCase{"every sample, a narrow last chunk", 30, 1, 8, 4},
                                           ChunkCase{"every third sample, a short last step", 42, 3, 5, 3}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The game map's sample spacing (6 km over 1025 samples) on a quarter of its area. Flat ground gets
// the coarse grid, rough ground a finer one.
TEST(TerrainChunksAuto, CoarseWhereFlatFinerWhereRough) {
  TerrainWorld world;
  engine::Terrain& terrain = world.Add({-1500, 0, -1500}, {3000, 100, 3000});
  const int res = 513;
  std::vector<float> flat(static_cast<std::size_t>(res * res), 0.0f);
  terrain.SetHeights(res, flat);
  auto spacing = [&] {
    const engine::Mesh& m = *terrain.chunks().front().mesh;
    return m.vertices()[1].x - m.vertices()[0].x;
  };
  std::size_t vertices = 0;
  for (const auto& c : terrain.chunks()) vertices += c.mesh->vertices().size();
  EXPECT_GE(spacing(), 6.0f);
  EXPECT_LE(spacing(), 12.0f);
  EXPECT_LT(vertices, 100000u);

  // A 2 m ridge one sample wide: the coarse grid would cut it down, so the grid follows the samples.
  for (int z = 0; z < res; ++z) flat[static_cast<std::size_t>(z * res + 251)] = 0.02f;
  terrain.SetHeights(res, flat);
  EXPECT_NEAR(spacing(), 3000.0f / 512.0f, 1e-2f);
}

TEST(TerrainMaterial, SplatKindWithLayerTexturesTilingAndControlWeights) {
  TerrainWorld world;
  engine::Terrain& terrain = world.Add({0, 0, 0}, {100, 10, 100});
  terrain.layers = {{"asphalt", 4}, {"sand", 8}, {"grass", 16}};
  // 2 × 2 cells: row z = 0 asphalt | sand, row z = 1 grass | an even mix.
  terrain.SetAlphamaps(2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5f, 0.25f, 0.25f});
  const auto& m = terrain.material();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->shader, engine::ShaderKind::Terrain);
  EXPECT_EQ(m->GetTexture("_Splat0").texture->name(), "asphalt");
  EXPECT_EQ(m->GetTexture("_Splat1").texture->name(), "sand");
  EXPECT_EQ(m->GetTexture("_Splat2").texture->name(), "grass");
  EXPECT_TRUE(m->GetTexture("_Splat3").empty());
  EXPECT_EQ(m->GetVector("_SplatTiling"), glm::vec4(0.25f, 0.125f, 0.0625f, 0.0f));
  const auto& control = m->GetTexture("_Control").texture;
  ASSERT_TRUE(control);
  ASSERT_EQ(control->width(), 2);
  // Rows from the top in memory: z = 1 first.
  auto px = [&](int x, int y) {
    const std::size_t i = static_cast<std::size_t>(y * 2 + x) * 4;
    return glm::ivec4(control->pixels()[i], control->pixels()[i + 1], control->pixels()[i + 2],
                      control->pixels()[i + 3]);
  };
  EXPECT_EQ(px(0, 1), glm::ivec4(255, 0, 0, 0));
  EXPECT_EQ(px(1, 1), glm::ivec4(0, 255, 0, 0));
  EXPECT_EQ(px(0, 0), glm::ivec4(0, 0, 255, 0));
  EXPECT_EQ(px(1, 0), glm::ivec4(128, 64, 64, 0));
}

// The sand layer's own texture: warm and pale, with grain.
TEST(TerrainMaterial, SandTextureIsWarmPaleAndGrainy) {
  auto t = engine::TextureLibrary::Get("sand");
  ASSERT_TRUE(t);
  glm::dvec3 sum(0.0), sq(0.0);
  for (std::size_t i = 0; i < t->pixels().size(); i += 4) {
    const glm::dvec3 c(t->pixels()[i] / 255.0, t->pixels()[i + 1] / 255.0, t->pixels()[i + 2] / 255.0);
    sum += c;
    sq += c * c;
  }
  const double n = static_cast<double>(t->pixels().size() / 4);
  const glm::dvec3 mean = sum / n, spread = glm::sqrt(sq / n - mean * mean);
  EXPECT_GT(mean.x, mean.y);
  EXPECT_GT(mean.y, mean.z + 0.1);
  EXPECT_GT(mean.x, 0.6);
  EXPECT_GT(spread.x, 0.02);
}

// From a scene entry: size and layers, with small inline heights and alphamaps.
TEST(TerrainData, ReadFromAnObjectEntry) {
  engine::RegisterEngineTypes();
  ASSERT_NE(engine::Registry::Global().Find("Terrain"), nullptr);
  TerrainWorld world;
  engine::Content content(HAULWAY_CONTENT_DIR);
  const nlohmann::json entry = {
      {"name", "Ground"},
      {"position", {10, 0, 20}},
      {"components",
       {{{"type", "Terrain"},
         {"size", {30, 4, 30}},
         {"layers", {{{"texture", "sand"}, {"tileSize", 3}}, {{"texture", "grass"}, {"tileSize", 5}}}},
         {"heights", {0, 0, 0, 0.5, 1, 0.5, 0, 0, 0}},
         {"alphamaps", {1, 0, 0, 1, 0, 1, 1, 0}}}}}};
  engine::LoadContext ctx;
  ctx.file = "terrain test";
  ctx.runtime = &world.rt;
  engine::ObjectBuilder builder(content, ctx);
  bool active = true;
  engine::GameObject* o = builder.Build(entry, world.scene, nullptr, &active);
  ctx.RunFixups();
  ASSERT_NE(o, nullptr);
  o->SetActive(active);
  auto* t = o->GetComponent<engine::Terrain>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->size, glm::vec3(30, 4, 30));
  ASSERT_EQ(t->layers.size(), 2u);
  EXPECT_EQ(t->layers[1].texture, "grass");
  EXPECT_FLOAT_EQ(t->layers[0].tileSize, 3.0f);
  EXPECT_EQ(t->heightmapResolution(), 3);
  EXPECT_FLOAT_EQ(t->SampleHeight({25, 0, 35}), 4.0f);  // the middle sample
  EXPECT_EQ(t->alphamapResolution(), 2);
  EXPECT_EQ(t->GetMainLayer({12, 0, 22}), 0);  // cell (0, 0)
  EXPECT_EQ(t->GetMainLayer({38, 0, 22}), 1);  // cell (1, 0)
  EXPECT_EQ(engine::Terrain::Active(world.scene), t);
  ASSERT_NE(o->GetComponent<engine::TerrainCollider>(), nullptr);
  EXPECT_EQ(o->GetComponent<engine::TerrainCollider>()->resolutionX, 3);
}

// Rendering (no GL here): the chunks become objects under "Terrain Chunks" sharing the splat
// material, the camera's frame draws only those in view, and new heights of the same layout
// reuse the objects.
TEST(TerrainDrawing, ChunkObjectsCulledAndReused) {
  TerrainWorld world;
  world.rt.AddSubsystem(std::make_unique<engine::RenderSubsystem>(world.rt, nullptr));
  world.rt.SetRendering(true);
  engine::GameObject* camObject = world.scene.CreateObject("Camera");
  camObject->transform().SetPosition({50, 30, 50});  // looking down on the south-west chunk
  camObject->transform().SetRotation(engine::Euler(90, 0, 0));
  auto* cam = camObject->AddComponent<engine::Camera>();
  engine::Terrain& terrain = world.Add({0, 0, 0}, {400, 10, 400});
  terrain.layers = {{"grass", 8}};
  terrain.renderStep = 1;
  terrain.chunkQuads = 16;
  terrain.SetHeights(65, BumpyHeights(65));  // 4 × 4 chunks of 100 m
  engine::GameObject* root = world.scene.Find("Terrain/Terrain Chunks");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->children().size(), 16u);
  for (const auto& child : root->children()) {
    auto* r = child->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isActiveAndEnabled());
    EXPECT_EQ(r->sharedMaterial(), terrain.material().get());
    EXPECT_FALSE(r->castShadows);
  }
  world.rt.Step(1.0 / 60.0);
  const engine::CameraFrame* frame = world.rt.GetSubsystem<engine::RenderSubsystem>()->LastFrameOf(*cam);
  ASSERT_NE(frame, nullptr);
  std::set<std::string> drawn;
  for (const engine::DrawItem& item : frame->items) drawn.insert(item.mesh->name());
  // Some 60 × 35 m of ground in view: only chunk (0, 0) (x, z < 100).
  EXPECT_EQ(drawn, std::set<std::string>{"Terrain Chunk 0_0"});

  const engine::GameObject* first = root->children().front().get();
  terrain.SetHeights(65, BumpyHeights(65, 99));
  EXPECT_EQ(root->children().front().get(), first);
  EXPECT_EQ(first->GetComponent<engine::MeshFilter>()->sharedMesh(), terrain.chunks().front().mesh);
  // A new layout: new objects, the old ones gone from view at once.
  terrain.chunkQuads = 32;
  terrain.SetHeights(65, BumpyHeights(65));
  engine::GameObject* fresh = nullptr;
  for (const auto& child : terrain.gameObject().children())
    if (child->activeSelf()) fresh = child.get();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, root);
  EXPECT_EQ(fresh->children().size(), 4u);
  EXPECT_FALSE(root->activeSelf());
}

}  // namespace
}  // namespace haulway_test
