/*
 * Places barriers, guard rails and lamps along the roads and turns them into meshes and colliders.
 * PlanRoadFurniture walks the network and returns a plan of rail spans and lamp positions without
 * touching the scene. BuildRoadFurniture must get the same network, as a rail names its edge by
 * index; it sorts the pieces into square chunks, keeps drawn geometry and solid boxes apart, and
 * makes one object for each chunk. Points of the plan are 2D, their y being the world's z.
 */
#include "world/road_furniture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "world/terrain_data.h"

namespace world {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The signed turn of an edge's heading over `span` metres around s, per metre (1 / radius).
float CurvatureAt(const RoadEdge& e, float s, float span = 20.0f) {
  const float a = std::clamp(s - span * 0.5f, 0.0f, e.length()), b = std::clamp(s + span * 0.5f, 0.0f, e.length());
  if (b - a < 1.0f) return 0.0f;
  const glm::vec2 d0 = e.DirectionAt(a), d1 = e.DirectionAt(b);
  // Cross and dot product give the angle between the headings, and abs drops its side, so left and
  // right bends count alike. Headings 0.1 rad apart over 20 m give 0.005, a radius of 200 m.
  const float turn = std::atan2(d0.x * d1.y - d0.y * d1.x, glm::dot(d0, d1));
  return std::abs(turn) / (b - a);
}

// Runs of true samples as [s0, s1], grown by `margin`, merged where they meet, at least
// `minLength` long, kept within [lo, hi].
std::vector<glm::vec2> Runs(const std::vector<std::pair<float, bool>>& samples, float margin, float minLength, float lo,
                            float hi) {
  std::vector<glm::vec2> runs;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (!samples[i].second) continue;
    std::size_t j = i;
    while (j + 1 < samples.size() && samples[j + 1].second) ++j;
    // With margin 4 and minLength 30, true samples from 20 to 30 give [16, 34], which grows by 6
    // at each end to [10, 40]. The clamp comes last, so a run at a road's end may come out shorter
    // than minLength.
    glm::vec2 r{samples[i].first - margin, samples[j].first + margin};
    if (r.y - r.x < minLength) {
      const float grow = (minLength - (r.y - r.x)) * 0.5f;
      r += glm::vec2(-grow, grow);
    }
    r = glm::clamp(r, glm::vec2(lo), glm::vec2(hi));
    if (!runs.empty() && r.x <= runs.back().y)
      runs.back().y = std::max(runs.back().y, r.y);
    else if (r.y > r.x)
      runs.push_back(r);
    i = j;
  }
  return runs;
}

// A positive turn about y takes x towards -z, hence the minus: d = (0, 1) gives -90 degrees, which
// takes local x to +z.
glm::quat AlongX(glm::vec2 d) { return glm::angleAxis(std::atan2(-d.y, d.x), glm::vec3(0, 1, 0)); }

struct Chunk {
  engine::MeshBuilder model;
  std::vector<glm::vec3> solid;
  std::vector<int> triangles;
  // A box that vehicles meet (the model is drawn apart, often finer).
  void Solid(const glm::vec3& center, const glm::vec3& size, const glm::quat& rot) {
    const int base = static_cast<int>(solid.size());
    // The bits of k pick the corner's signs in x, y and z, so k = 5 is (+, -, +). kFaces counts on
    // this numbering, and its triangles are wound with their right-hand normals outwards; change
    // both together.
    for (int k = 0; k < 8; ++k) {
      const glm::vec3 c{(k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f};
      solid.push_back(center + rot * (c * size));
    }
    static constexpr int kFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                          {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : kFaces)
      for (int v : f) triangles.push_back(base + v);
  }
};

const engine::Color kSteel{0.64f, 0.67f, 0.7f, 1.0f};
const engine::Color kPost{0.5f, 0.52f, 0.55f, 1.0f};
const engine::Color kConcrete{0.66f, 0.65f, 0.62f, 1.0f};
const engine::Color kPole{0.3f, 0.32f, 0.35f, 1.0f};
const engine::Color kLamp{1.0f, 0.95f, 0.78f, 1.0f};

}  // namespace

// Lamps at junctions are planned before those along highways, and an earlier lamp keeps a later
// one out within 8 m, so swapping the passes would change the result. config.sample and
// config.lampSpacing must be above zero, or their loops would not advance.
FurniturePlan PlanRoadFurniture(const RoadNetwork& net, const std::vector<CityCircle>& cities,
                                const std::vector<River>& rivers, const std::function<float(glm::vec2)>& groundAt,
                                const FurnitureConfig& config) {
  FurniturePlan plan;
  const auto inCity = [&](glm::vec2 p) {
    return std::any_of(cities.begin(), cities.end(), [&](const CityCircle& c) { return glm::distance(p, c.center) < c.radius; });
  };
  for (std::size_t ei = 0; ei < net.edges().size(); ++ei) {
    const RoadEdge& e = net.edges()[ei];
    const RoadProfile& prof = net.ProfileOf(e);
    if (prof.median <= 0.0f) continue;  // streets have kerbs and houses, not rails
    const int edge = static_cast<int>(ei);
    const float lo = e.trimStart, hi = e.trimEnd;
    if (hi - lo < config.minRail) continue;
    plan.rails.push_back({edge, lo + 1.0f, hi - 1.0f, 0.0f, true});

    // The bridge's span on this edge, with its approaches.
    std::vector<glm::vec2> bridges;
    for (const River& r : rivers) {
      if (r.bridgeEdge != e.id) continue;
      // Used as a distance along this edge, so the bridge's centre has to project onto it. At 500,
      // with a length of 110 and an approach of 20, the span is 425 to 575.
      const float at = net.Project(r.bridgeCenter).distance;
      const float half = r.bridgeLength * 0.5f + config.bridgeApproach;
      bridges.push_back({at - half, at + half});
    }
    for (const float side : {-1.0f, 1.0f}) {
      const float offset = side * (prof.AsphaltOuter() + 0.6f);
      std::vector<std::pair<float, bool>> need;
      for (float s = lo; s <= hi; s += config.sample) {
        const glm::vec2 p = e.PointAt(s), right = e.RightAt(s);
        // Curvature times bendRadius exceeds 1 when the bend is tighter than bendRadius, without
        // dividing by zero on a straight: a 200 m bend against 300 gives 1.5, a 400 m one 0.75.
        bool want = CurvatureAt(e, s) * config.bendRadius > 1.0f;
        want = want || std::any_of(bridges.begin(), bridges.end(), [&](glm::vec2 b) { return s >= b.x && s <= b.y; });
        for (const float out : {4.0f, 10.0f}) {
          const glm::vec2 q = p + right * (offset + side * out);
          // Another road beside this one is not an embankment.
          if (net.Clearance(q, 4.0f) > 1.0f && std::abs(groundAt(q)) > config.embankment) want = true;
        }
        need.emplace_back(s, want);
      }
      for (const glm::vec2 run : Runs(need, config.railMargin, config.minRail, lo + 1.0f, hi - 1.0f))
        plan.rails.push_back({edge, run.x, run.y, offset, false});
    }
  }

  const auto keep = [&](glm::vec2 p, glm::vec2 facing, float minClearance) {
    if (net.Clearance(p, 4.0f) < minClearance) return;
    for (const LampPlacement& l : plan.lamps)
      if (glm::distance(l.position, p) < 8.0f) return;
    plan.lamps.push_back({p, facing});
  };
  // A lamp on the right of every road leaving a junction.
  for (const RoadNode& n : net.nodes()) {
    if (n.ends.size() < 3) continue;
    for (const RoadNode::End& end : n.ends) {
      const RoadEdge& e = net.edges()[static_cast<std::size_t>(end.edge)];
      const RoadProfile& prof = net.ProfileOf(e);
      const float s = end.atFrom ? e.trimStart : e.trimEnd;
      // An edge's direction runs from its start to its end, so it is flipped at the far end to
      // point away from the junction. For out = (0, 1) the right-hand side is (1, 0).
      const glm::vec2 out = e.DirectionAt(s) * (end.atFrom ? 1.0f : -1.0f);
      const glm::vec2 right{out.y, -out.x};
      const bool pavement = prof.pavement > 0.5f;
      const float lateral = pavement ? prof.HalfWidth() - 0.5f : prof.AsphaltOuter() + 1.5f;
      // On a pavement the lamp stands within the road's own outline, so its clearance is negative
      // and the limit must be too: -1.9 for a pavement 2 m wide, against 0.5 beside the asphalt.
      keep(e.PointAt(s) + out * 3.0f + right * lateral, -right, pavement ? -prof.pavement + 0.1f : 0.5f);
    }
  }
  // Along the highways inside the cities, on alternate sides, from the city's edge in.
  for (const RoadEdge& e : net.edges()) {
    const RoadProfile& prof = net.ProfileOf(e);
    if (prof.median <= 0.0f) continue;
    float side = 1.0f;
    for (float s = e.trimStart + 5.0f; s < e.trimEnd - 5.0f; s += config.lampSpacing) {
      const glm::vec2 p = e.PointAt(s);
      if (!inCity(p)) continue;
      const glm::vec2 right = e.RightAt(s) * side;
      keep(p + right * (prof.AsphaltOuter() + 1.5f), -right, 0.5f);
      // Turns over even when keep refused the lamp, while steps outside a city leave it as it is.
      side = -side;
    }
  }
  return plan;
}

int BuildRoadFurniture(engine::GameObject& parent, const RoadNetwork& net, const FurniturePlan& plan, float chunkSize) {
  std::map<std::pair<int, int>, Chunk> chunks;
  const auto chunkOf = [&](glm::vec2 p) -> Chunk& {
    // floor, not a bare cast, which rounds towards zero: with 250 m chunks x = -10 belongs to
    // chunk -1, and a cast would put it in 0 with x = 10.
    return chunks[{static_cast<int>(std::floor(p.x / chunkSize)), static_cast<int>(std::floor(p.y / chunkSize))}];
  };
  for (const RailRun& run : plan.rails) {
    const RoadEdge& e = net.edges()[static_cast<std::size_t>(run.edge)];
    // Pieces short enough to follow the bends, posts every 4 m on the guard rails.
    const float total = run.s1 - run.s0;
    // A run of 100 m makes 17 pieces of about 5.88 m. At least one piece keeps the division below
    // off zero.
    const int pieces = std::max(1, static_cast<int>(std::ceil(total / 6.0f)));
    const float step = total / static_cast<float>(pieces);
    for (int i = 0; i < pieces; ++i) {
      const float s0 = run.s0 + step * static_cast<float>(i), s1 = s0 + step;
      const glm::vec2 a = e.PointAt(s0) + e.RightAt(s0) * run.offset, b = e.PointAt(s1) + e.RightAt(s1) * run.offset;
      const glm::vec2 mid = (a + b) * 0.5f, d = glm::normalize(b - a);
      const float len = glm::distance(a, b) + 0.04f;  // a hair of overlap hides the joints
      const glm::quat rot = AlongX(d);
      Chunk& c = chunkOf(mid);
      if (run.median) {
        // A safety-shape barrier: a wide sloped foot under a steep face and a narrow top.
        const std::vector<glm::vec2> foot = {{-0.3f, 0.0f}, {0.3f, 0.0f}, {0.13f, 0.28f}, {-0.13f, 0.28f}};
        const std::vector<glm::vec2> face = {{-0.13f, 0.28f}, {0.13f, 0.28f}, {0.09f, 0.82f}, {-0.09f, 0.82f}};
        c.model.AddPrism({mid.x, 0.0f, mid.y}, foot, len, rot, kConcrete);
        c.model.AddPrism({mid.x, 0.0f, mid.y}, face, len, rot, kConcrete);
        c.Solid({mid.x, 0.41f, mid.y}, {len, 0.82f, 0.5f}, rot);
      } else {
        c.model.AddBox({mid.x, 0.7f, mid.y}, {len, 0.32f, 0.1f}, rot, kSteel);
        // Ends half a metre early, as the next piece starts with a post of its own: a piece 5.92 m
        // long gets posts at 0 and 3 m.
        for (float t = 0.0f; t < len - 0.5f; t += 3.0f) {
          const glm::vec2 p = a + d * t - glm::vec2(d.y, -d.x) * (run.offset > 0 ? -0.12f : 0.12f);
          c.model.AddBox({p.x, 0.4f, p.y}, {0.1f, 0.8f, 0.1f}, rot, kPost);
        }
        // Reaches from the ground to 1.1 m, though the drawn rail spans 0.54 to 0.86 m, so a low
        // vehicle can't slip under it.
        c.Solid({mid.x, 0.55f, mid.y}, {len, 1.1f, 0.3f}, rot);
      }
    }
  }
  for (const LampPlacement& l : plan.lamps) {
    Chunk& c = chunkOf(l.position);
    const glm::vec3 base{l.position.x, 0.0f, l.position.y};
    const glm::vec3 over{l.facing.x, 0.0f, l.facing.y};
    const glm::quat rot = AlongX(l.facing);
    c.model.AddCylinder(base + glm::vec3(0, 4.0f, 0), 0.1f, 8.0f, glm::quat(1, 0, 0, 0), kPole, 8);
    c.model.AddBox(base + glm::vec3(0, 7.9f, 0) + over * 0.9f, {1.8f, 0.1f, 0.1f}, rot, kPole);
    c.model.AddBox(base + glm::vec3(0, 7.82f, 0) + over * 1.75f, {0.7f, 0.14f, 0.3f}, rot, kLamp);
    // Only the pole is solid; the arm and the lamp hang near 8 m without a collider.
    c.Solid(base + glm::vec3(0, 4.0f, 0), {0.25f, 8.0f, 0.25f}, glm::quat(1, 0, 0, 0));
  }

  engine::Scene& scene = parent.scene();
  // Vertex colours carry the look; one white material draws every chunk.
  auto material = std::make_shared<engine::Material>("Road Furniture", engine::ShaderKind::Lit);
  material->smoothness = 0.25f;
  int triangles = 0;
  for (auto& [key, c] : chunks) {
    const std::string name = "Furniture " + std::to_string(key.first) + " " + std::to_string(key.second);
    engine::GameObject* o = scene.CreateObject(name, &parent);
    o->SetLayer(parent.layer());
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(c.model.Build(name));
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->materials = {material};
    r->isStatic = true;
    triangles += c.model.triangleCount();
    // The arrays are moved out of the chunk, so this has to be their last use.
    o->AddComponent<engine::MeshCollider>()->SetMesh(std::move(c.solid), std::move(c.triangles));
  }
  return triangles;
}

}  // namespace world
