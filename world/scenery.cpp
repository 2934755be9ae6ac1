/*
 * Plans a map's buildings and trees from its roads and turns the plan into merged meshes,
 * colliders and scene objects. ReadSceneryConfig resolves the map's settings, Planner fills a
 * SceneryPlan with pure data, and SceneryObjects then emits geometry and creates the objects, so
 * the plan must be complete before the second half starts. Both halves work through small Step
 * calls: SceneryBuild spreads them over time, while PlanScenery, BuildSceneryObjects and
 * BuildScenery loop until they finish. Random draws come from seeds derived from the map, so the
 * order and number of draws decide the layout, and an added draw shifts whatever is drawn after it
 * from the same generator. Placement is first come, first served: buildings enter a spatial hash
 * that later buildings and trees must avoid.
 */
#include "world/scenery.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/terrain/terrain.h"
#include "world/map_data.h"
#include "world/road_network.h"
#include "world/terrain_data.h"

namespace world {
namespace {

using engine::Color;
using Kind = SceneryPart::Kind;

// Radians throughout; the tables of degrees below are converted with this.
constexpr float kPi = 3.14159265358979f;
constexpr float kChunk = 250.0f;     // merged mesh cell
constexpr float kParkCell = 50.0f;   // town cells that may be parks
constexpr float kFieldCell = 10.0f;  // cached clearance raster in the towns
constexpr float kHashCell = 32.0f;   // building lookup cell
// Nothing here asks about clearances past this; capped queries are much faster far from roads.
constexpr float kClearanceCap = 60.0f;
// Houses stand along the streets, at most this far back from one.
constexpr float kLotDepth = 40.0f;
// The façade texture's wall grey; façade colours are divided by it so the wall shows the
// palette colour.
constexpr float kFacadeWall = 0.9f;

// FNV-1a: xor a byte in, then multiply. Its result is fixed by the bytes, which std::hash does not
// promise between platforms, so seeds made from names stay the same. Passing an earlier hash as h
// continues from it, which is how IsPark mixes a town's hash with a cell's.
uint64_t Fnv(std::string_view s, uint64_t h = 1469598103934665603ull) {
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// A string that does not parse becomes white instead of stopping the build.
Color Hex(const char* s) { return Color::FromHex(s).value_or(Color::White()); }

// Scales the colour but not alpha, and does not clamp: 0.95 scaled by 1.08 gives 1.026.
Color Scale(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// ---- configuration -----------------------------------------------------------------------------


// ---- small geometry ----------------------------------------------------------------------------

// The ground-plane rotation of a yaw, as glm turns about +Y.
glm::vec2 Rotate(glm::vec2 local, float yaw) {
  // At a yaw of 90 degrees c = 0 and s = 1, so local (0, 1) becomes (1, 0): the local +z side,
  // which is a building's front, then faces world +x. YawFacing is the inverse of this for the
  // front direction.
  const float c = std::cos(yaw), s = std::sin(yaw);
  return {local.x * c + local.y * s, -local.x * s + local.y * c};
}

// The half extents run along the rectangle's own axes, which Rotate turns by the yaw in radians.
struct Rect {  // an oriented rectangle in the ground plane
  glm::vec2 center;
  glm::vec2 half;
  float yaw;
};

// Separating axis test: two convex shapes are apart if their projections are apart on at least one
// side direction of either. The gap is added to the reach, so rectangles closer than it count as
// overlapping. Two unturned 10 m squares with centres 10.2 m apart overlap at a gap of 0.3 (10.2 <
// 5 + 5 + 0.3) but not at a gap of 0. Exactly touching counts as apart.
bool Overlap(const Rect& a, const Rect& b, float gap) {
  const glm::vec2 axes[4] = {Rotate({1, 0}, a.yaw), Rotate({0, 1}, a.yaw), Rotate({1, 0}, b.yaw),
                             Rotate({0, 1}, b.yaw)};
  const glm::vec2 d = b.center - a.center;
  for (const glm::vec2& ax : axes) {
    // Half the length of each rectangle's shadow on the axis; the absolute values pick the corner
    // that reaches furthest.
    const float ra = a.half.x * std::abs(glm::dot(axes[0], ax)) + a.half.y * std::abs(glm::dot(axes[1], ax));
    const float rb = b.half.x * std::abs(glm::dot(axes[2], ax)) + b.half.y * std::abs(glm::dot(axes[3], ax));
    if (std::abs(glm::dot(d, ax)) >= ra + rb + gap) return false;
  }
  return true;
}

// The clamp keeps the nearest point between the ends. With a == b the length is zero, t stays 0
// and the result is the distance to that point, which is what lets a keep-out disc be stored as a
// segment.
float DistanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

// Road clearance with a cached raster for the towns, where every lot asks many times.
class Field {
 public:
  // Keeps a reference, so the function must outlive the field.
  explicit Field(const ClearanceFn& fn) : fn_(fn) {}
  // Moves the raster over a square and forgets the old values; nodes are filled on demand, so this
  // costs no clearance queries. A half size of 460 m gives ceil(920 / 10) + 1 = 93 nodes a side,
  // the extra one closing the last cell. Until the first call n_ is 0 and Approx answers exactly
  // everywhere.
  void Focus(glm::vec2 center, float half) {
    origin_ = center - glm::vec2(half);
    n_ = static_cast<int>(std::ceil(2.0f * half / kFieldCell)) + 1;
    nodes_.assign(static_cast<std::size_t>(n_) * static_cast<std::size_t>(n_), kUnknown);
  }
  // Asks the road function alone. Keep-out areas are not in the raster either; Planner::Clear adds
  // them.
  float Exact(glm::vec2 p) const { return fn_(p); }
  // Bilinear from the raster (exact outside it): within a cell's diagonal of the truth.
  float Approx(glm::vec2 p) {
    const glm::vec2 g = (p - origin_) / kFieldCell;
    const int i = static_cast<int>(std::floor(g.x)), j = static_cast<int>(std::floor(g.y));
    // A cell needs its neighbours at i + 1 and j + 1, so the last row and column of nodes cannot
    // start one.
    if (i < 0 || j < 0 || i + 1 >= n_ || j + 1 >= n_) return Exact(p);
    const float fx = g.x - static_cast<float>(i), fz = g.y - static_cast<float>(j);
    const float a = Node(i, j), b = Node(i + 1, j), c = Node(i, j + 1), d = Node(i + 1, j + 1);
    return (a * (1 - fx) + b * fx) * (1 - fz) + (c * (1 - fx) + d * fx) * fz;
  }
  // Points away from the nearest road; zero where that is undecided.
  glm::vec2 Gradient(glm::vec2 p) {
    // Central differences over 20 m. Walking straight away from a road gains 20 m of clearance,
    // while midway between two roads the two samples cancel. A difference of 5 m or less (half a
    // cell) has no usable direction, and the callers skip such points.
    const float h = kFieldCell;
    const glm::vec2 g{Approx(p + glm::vec2(h, 0)) - Approx(p - glm::vec2(h, 0)),
                      Approx(p + glm::vec2(0, h)) - Approx(p - glm::vec2(0, h))};
    const float len = glm::length(g);
    return len > 0.5f * h ? g / len : glm::vec2(0.0f);
  }

 private:
  // Far below any real clearance, so it marks a node not yet queried. The exact comparison in Node
  // is sound because the value is only ever copied, not calculated.
  static constexpr float kUnknown = -1e30f;
  // Queries a node the first time it is needed and keeps the answer until the next Focus.
  float Node(int i, int j) {
    float& v = nodes_[static_cast<std::size_t>(j) * static_cast<std::size_t>(n_) + static_cast<std::size_t>(i)];
    if (v == kUnknown) v = Exact(origin_ + glm::vec2(static_cast<float>(i), static_cast<float>(j)) * kFieldCell);
    return v;
  }
  const ClearanceFn& fn_;
  glm::vec2 origin_{0.0f};
  int n_ = 0;
  std::vector<float> nodes_;
};

// ---- building shapes ---------------------------------------------------------------------------

SceneryPart Part(Kind kind, glm::vec3 center, glm::vec3 size, Color color) {
  SceneryPart p;
  p.kind = kind;
  p.center = center;
  p.size = size;
  p.color = color;
  // EmitPart reads the trim only for the end walls of a gable; callers that want those in another
  // colour overwrite it afterwards.
  p.trim = color;
  return p;
}

// A part standing on y0 with its footprint centred at (x, z).
SceneryPart Standing(Kind kind, float x, float z, glm::vec3 size, float y0, Color color) {
  // A part stores its middle, so half the height is added to put its foot on y0.
  return Part(kind, {x, y0 + size.y * 0.5f, z}, size, color);
}

// Texture-compensated façade colour.
Color Wall(Color c) { return {c.r / kFacadeWall, c.g / kFacadeWall, c.b / kFacadeWall, 1.0f}; }

// Moves the parts so their footprint is centred on the origin and returns its size.
glm::vec2 Recentre(std::vector<SceneryPart>& parts) {
  // Needs at least one part, since the starting limits are inside out. Heights stay as they are. A
  // house 12 m deep with an awning reaches from -6.12 (the cornice) to 7.2 (the awning), so its
  // footprint is 13.32 m deep and the parts move back by 0.54 m. The awning thereby counts towards
  // the setback.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const SceneryPart& p : parts) {
    lo = glm::min(lo, glm::vec2(p.center.x, p.center.z) - glm::vec2(p.size.x, p.size.z) * 0.5f);
    hi = glm::max(hi, glm::vec2(p.center.x, p.center.z) + glm::vec2(p.size.x, p.size.z) * 0.5f);
  }
  const glm::vec2 mid = (lo + hi) * 0.5f;
  for (SceneryPart& p : parts) {
    p.center.x -= mid.x;
    p.center.z -= mid.y;
  }
  return hi - lo;
}

// The upright box around the parts in their own local frame, before any yaw.
SceneryBox BoundsOf(const std::vector<SceneryPart>& parts) {
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const SceneryPart& p : parts) {
    lo = glm::min(lo, p.center - p.size * 0.5f);
    hi = glm::max(hi, p.center + p.size * 0.5f);
  }
  return {(lo + hi) * 0.5f, hi - lo};
}

// An ordinary town house `w` wide (along the street) and `d` deep, `h` tall to the roof top.
std::vector<SceneryPart> House(engine::Random& rng, const CityStyle& style, float w, float d, float h, bool pitched) {
  std::vector<SceneryPart> parts;
  // The index stays inside the palette because the integer Range leaves out its upper bound. The
  // palette must not be empty; ReadSceneryConfig puts in default colours where the map has none.
  const Color facade =
      Scale(style.facades[static_cast<std::size_t>(rng.Range(0, static_cast<int>(style.facades.size())))],
            rng.Range(0.93f, 1.04f));
  const Color roof = Scale(style.roofs[static_cast<std::size_t>(rng.Range(0, static_cast<int>(style.roofs.size())))],
                           rng.Range(0.9f, 1.08f));
  // The pitch grows with the depth and stops at 6 m: a house 12 m deep gets a 5.04 m roof, one of
  // 15 m would get 6.3 and is held to 6.
  const float roofH = pitched ? std::min(0.42f * d, 6.0f) : 0.0f;
  const float storey = rng.Range(3.0f, 3.5f);
  // Whole storeys within h, and at least 8 m to the top.
  const float top = roofH + (pitched ? 0.0f : 0.9f);
  // With h = 15, a 5.04 m roof and 3.2 m storeys, floor(9.96 / 3.2) = 3 storeys fit, giving a 9.6
  // m wall and a ridge at 14.64 m. The other two terms are minimums and win over h, so a house
  // asked to be very low comes out taller than h.
  const int storeys = std::max(
      {2, static_cast<int>(std::floor((h - top) / storey)), static_cast<int>(std::ceil((8.0f - top) / storey))});
  const float wall = static_cast<float>(storeys) * storey;

  // The body has to be the first part: HouseColliders measures the others against parts.front().
  SceneryPart body = Standing(Kind::Facade, 0, 0, {w, wall, d}, 0.0f, Wall(facade));
  body.storey = storey;
  body.bays = rng.Range(5.2f, 7.0f);
  parts.push_back(body);
  // A cornice under the roof and a darker plinth: a little relief for the eye.
  const Color trim = Scale(facade, 1.08f);
  // The cornice stands 0.12 m out from each wall and the plinth 0.05 m, so neither shares a plane
  // with the façade behind it.
  parts.push_back(Standing(Kind::Box, 0, 0, {w + 0.24f, 0.35f, d + 0.24f}, wall - 0.35f, trim));
  parts.push_back(Standing(Kind::Box, 0, 0, {w + 0.1f, 0.6f, d + 0.1f}, 0.0f, Scale(facade, 0.72f)));
  if (pitched) {
    SceneryPart r = Standing(Kind::Gable, 0, 0, {w, roofH, d}, wall, roof);
    r.trim = facade;
    parts.push_back(r);
    // The chimney starts inside the roof at 0.3 of its height and ends 0.1 roofH + 0.8 m above the
    // ridge, which is 1.3 m for a 5.04 m roof.
    if (rng.value() < 0.6f)
      parts.push_back(Standing(Kind::Box, rng.Range(-0.3f, 0.3f) * w, -d * 0.18f, {0.8f, roofH * 0.8f + 0.8f, 0.8f},
                               wall + roofH * 0.3f, Scale(roof, 0.8f)));
  } else {
    parts.push_back(Standing(Kind::Box, 0, 0, {w, 0.12f, d}, wall, Scale(Hex("#8e8c86"), rng.Range(0.85f, 1.05f))));
    // The parapet's 0.9 m is the amount `top` sets aside for a flat roof. Its two side pieces are
    // shortened by twice the thickness so that they fit between the front and back ones without
    // overlapping at the corners.
    const float t = 0.3f, ph = 0.9f;
    const Color pc = Scale(facade, 0.95f);
    parts.push_back(Standing(Kind::Box, 0, d * 0.5f - t * 0.5f, {w, ph, t}, wall, pc));
    parts.push_back(Standing(Kind::Box, 0, -d * 0.5f + t * 0.5f, {w, ph, t}, wall, pc));
    parts.push_back(Standing(Kind::Box, w * 0.5f - t * 0.5f, 0, {t, ph, d - 2 * t}, wall, pc));
    parts.push_back(Standing(Kind::Box, -w * 0.5f + t * 0.5f, 0, {t, ph, d - 2 * t}, wall, pc));
    if (rng.value() < 0.7f)
      parts.push_back(Standing(Kind::Box, rng.Range(-0.25f, 0.25f) * w, rng.Range(-0.2f, 0.1f) * d,
                               {rng.Range(2.5f, 4.5f), rng.Range(1.5f, 2.6f), rng.Range(2.5f, 4.0f)}, wall + 0.12f,
                               Hex("#8d8f92")));
  }
  // Doors on the street front, a shop awning now and then.
  const int doors = w > 16.0f ? 2 : 1;
  const Color door = Scale(Hex("#5a3d2b"), rng.Range(0.8f, 1.2f));
  for (int i = 0; i < doors; ++i) {
    // Two doors sit at fixed places so they cannot collide; a single one may wander a quarter of
    // the width either way.
    const float x = doors == 1 ? rng.Range(-0.25f, 0.25f) * w : (i == 0 ? -0.28f : 0.28f) * w;
    parts.push_back(Standing(Kind::Box, x, d * 0.5f + 0.04f, {1.5f, 2.4f, 0.16f}, 0.0f, door));
  }
  // The awning begins at the front wall (local +z) and reaches 1.2 m out with its underside at 3
  // m, above the 2.4 m doors.
  if (rng.value() < 0.3f) {
    const Color awning = std::array{Hex("#a8322d"), Hex("#2d5f8a"), Hex("#3c7a45"),
                                    Hex("#c9a13a")}[static_cast<std::size_t>(rng.Range(0, 4))];
    parts.push_back(Standing(Kind::Box, 0, d * 0.5f + 0.6f, {w * 0.6f, 0.25f, 1.2f}, 3.0f, awning));
  }
  return parts;
}

// One box around the body and whatever sits on it; parts that stick out further (an awning)
// get boxes of their own, so no box reaches past what is drawn at street level.
std::vector<SceneryBox> HouseColliders(const std::vector<SceneryPart>& parts) {
  // Works on offsets from the body, so it gives the same split before and after Recentre has moved
  // the parts.
  const SceneryPart& body = parts.front();
  std::vector<SceneryPart> inner;
  std::vector<SceneryBox> out;
  for (const SceneryPart& p : parts) {
    // How far a part sticks out past the body on each ground axis; negative when it lies within. A
    // cornice gives 0.12 and joins the main box, an awning gives 1.2 in depth and gets its own.
    // The body itself gives 0, so the main box is never built from an empty list.
    const glm::vec2 reach = glm::abs(glm::vec2(p.center.x - body.center.x, p.center.z - body.center.z)) +
                            glm::vec2(p.size.x, p.size.z) * 0.5f - glm::vec2(body.size.x, body.size.z) * 0.5f;
    if (reach.x <= 0.3f && reach.y <= 0.3f)
      inner.push_back(p);
    else
      out.push_back({p.center, p.size});
  }
  // The main box goes first, ahead of the boxes for protruding parts.
  out.insert(out.begin(), BoundsOf(inner));
  return out;
}

// ---- landmarks ---------------------------------------------------------------------------------

// A cathedral: a nave with a steep green roof, a choir, and a tall tower with a spire.
std::vector<SceneryPart> Cathedral() {
  // Built with its long side along local x and its sides towards ±z. Neighbouring volumes overlap
  // slightly to leave no gap: the nave ends at x = 22 and the choir starts at 21. The whole is
  // lopsided about the origin until PlaceLandmark recentres it.
  const Color stone = Hex("#d8cfb8"), darker = Hex("#b4aa94"), roof = Hex("#4b8469");
  std::vector<SceneryPart> p;
  SceneryPart nave = Standing(Kind::Facade, 0, 0, {44, 18, 20}, 0, Wall(stone));
  nave.storey = 9.0f;
  nave.bays = 8.0f;
  p.push_back(nave);
  SceneryPart naveRoof = Standing(Kind::Gable, 0, 0, {44, 17, 20}, 18, roof);
  naveRoof.trim = stone;
  p.push_back(naveRoof);
  SceneryPart choir = Standing(Kind::Facade, 27, 0, {12, 15, 16}, 0, Wall(stone));
  choir.storey = 7.5f;
  choir.bays = 8.0f;
  p.push_back(choir);
  SceneryPart choirRoof = Standing(Kind::Gable, 27, 0, {12, 12, 16}, 15, roof);
  choirRoof.trim = stone;
  p.push_back(choirRoof);
  // Buttresses along the nave.
  for (int i = 0; i < 5; ++i)
    for (float z : {-10.6f, 10.6f})
      p.push_back(Standing(Kind::Box, -18.0f + 9.0f * static_cast<float>(i), z, {1.6f, 15, 1.2f}, 0, darker));
  // The tower at the west end, with corner pinnacles and the spire.
  const float tx = -28.0f;
  SceneryPart tower = Standing(Kind::Facade, tx, 0, {13, 54, 13}, 0, Wall(stone));
  tower.storey = 9.0f;
  tower.bays = 6.5f;
  p.push_back(tower);
  // Each piece starts where the one below ends: the slab takes 54 to 55.2, the upper stage goes to
  // 67.2, the spire to 113.2 and the finial to 118.2. Changing one height means moving everything
  // above it.
  p.push_back(Standing(Kind::Box, tx, 0, {14, 1.2f, 14}, 54, darker));
  p.push_back(Standing(Kind::Box, tx, 0, {9.5f, 12, 9.5f}, 55.2f, stone));
  for (float dx : {-5.5f, 5.5f})
    for (float dz : {-5.5f, 5.5f}) p.push_back(Standing(Kind::Pyramid, tx + dx, dz, {2.2f, 11, 2.2f}, 55.2f, darker));
  p.push_back(Standing(Kind::Pyramid, tx, 0, {9.5f, 46, 9.5f}, 67.2f, darker));
  p.push_back(Standing(Kind::Cylinder, tx, 0, {0.5f, 5, 0.5f}, 113.2f, Hex("#c9a13a")));
  return p;
}

// A tower of brick stages stepping back, each with a pale cornice, on a wide base.
std::vector<SceneryPart> SteppedTower() {
  const Color brick = Hex("#a4493a"), pale = Hex("#e8dcc4"), roof = Hex("#6d675f");
  std::vector<SceneryPart> p;
  SceneryPart base = Standing(Kind::Facade, 0, 0, {64, 22, 40}, 0, Wall(brick));
  base.storey = 4.4f;
  p.push_back(base);
  p.push_back(Standing(Kind::Box, 0, 0, {64.4f, 1.0f, 40.4f}, 21.5f, pale));
  p.push_back(Standing(Kind::Box, 0, 0, {64, 0.2f, 40}, 22, roof));
  struct Stage {
    float w, top;
  };
  // The tops are heights above the ground, not stage heights. The first stage starts at 0 inside
  // the base block, and each later one starts at the previous top, carried in y0.
  const Stage stages[] = {{28, 72}, {22, 94}, {16, 112}, {11, 126}};
  float y0 = 0.0f;
  for (const Stage& s : stages) {
    SceneryPart st = Standing(Kind::Facade, 0, 0, {s.w, s.top - y0, s.w}, y0, Wall(brick));
    st.storey = 4.4f;
    st.bays = 5.0f;
    p.push_back(st);
    p.push_back(Standing(Kind::Box, 0, 0, {s.w + 1.2f, 1.4f, s.w + 1.2f}, s.top - 1.4f, pale));
    // The corner offset is half the stage's width less half a pinnacle: for the 28 m stage 0.5 *
    // (28 - 1.6) = 13.2, so the pinnacle's outer side is flush with the wall at 14. The next stage
    // is only 22 m wide, which leaves the ledge for them.
    for (float dx : {-0.5f, 0.5f})
      for (float dz : {-0.5f, 0.5f})
        p.push_back(Standing(Kind::Pyramid, dx * (s.w - 1.6f), dz * (s.w - 1.6f), {1.6f, 5, 1.6f}, s.top, pale));
    y0 = s.top;
  }
  p.push_back(Standing(Kind::Pyramid, 0, 0, {8, 30, 8}, 126, pale));
  p.push_back(Standing(Kind::Cylinder, 0, 0, {0.8f, 14, 0.8f}, 156, Hex("#c9a13a")));
  return p;
}

// A long riverside hall with a central drum and dome, end pavilions with pointed roofs.
std::vector<SceneryPart> DomedHall() {
  const Color stone = Hex("#ece2cc"), roof = Hex("#9b4a38"), dome = Hex("#8e9c90"), dark = Hex("#6d7a70");
  std::vector<SceneryPart> p;
  SceneryPart hall = Standing(Kind::Facade, 0, 0, {78, 20, 26}, 0, Wall(stone));
  hall.storey = 5.0f;
  hall.bays = 6.0f;
  p.push_back(hall);
  SceneryPart hallRoof = Standing(Kind::Gable, 0, 0, {78, 7, 26}, 20, roof);
  hallRoof.trim = stone;
  p.push_back(hallRoof);
  // At 32 m deep the centre block stands 3 m proud of the 26 m hall on both long sides.
  SceneryPart centre = Standing(Kind::Facade, 0, 0, {24, 26, 32}, 0, Wall(stone));
  centre.storey = 6.5f;
  p.push_back(centre);
  p.push_back(Standing(Kind::Box, 0, 0, {24.4f, 0.8f, 32.4f}, 25.6f, Scale(stone, 0.9f)));
  p.push_back(Standing(Kind::Cylinder, 0, 0, {20, 11, 20}, 26.4f, stone));
  p.push_back(Standing(Kind::Box, 0, 0, {21.5f, 1.0f, 21.5f}, 36.4f, Scale(stone, 0.9f)));
  SceneryPart d = Standing(Kind::Dome, 0, 0, {20, 13, 20}, 37.4f, dome);
  d.segments = 12;
  p.push_back(d);
  // Starts a metre below the dome's top at 50.4, because the dome curves away under the cylinder's
  // rim and would otherwise leave a gap.
  p.push_back(Standing(Kind::Cylinder, 0, 0, {3.4f, 5, 3.4f}, 49.4f, stone));
  p.push_back(Standing(Kind::Cone, 0, 0, {3.4f, 12, 3.4f}, 54.4f, dark));
  // The pavilions span 30 to 40 m from the middle and so wrap the hall's ends at 39 m.
  for (float x : {-35.0f, 35.0f}) {
    SceneryPart pav = Standing(Kind::Facade, x, 0, {10, 27, 30}, 0, Wall(stone));
    pav.storey = 5.4f;
    p.push_back(pav);
    p.push_back(Standing(Kind::Pyramid, x, 0, {10, 9, 30}, 27, roof));
    for (float z : {-13.0f, 13.0f}) {
      p.push_back(Standing(Kind::Box, x, z, {3, 31, 3}, 0, stone));
      p.push_back(Standing(Kind::Pyramid, x, z, {3, 9, 3}, 31, dark));
    }
  }
  return p;
}

// One of the glass towers; `variant` picks its silhouette.
std::vector<SceneryPart> GlassTower(int variant, float w, float d, float h, Color glass) {
  std::vector<SceneryPart> p;
  // Adds one glazed block between two heights, both measured from the ground. The shafts start at
  // 6 because the plinth fills the first 6 m.
  auto shaft = [&](float sw, float sd, float y0, float y1) {
    SceneryPart s = Standing(Kind::Glass, 0, 0, {sw, y1 - y0, sd}, y0, glass);
    s.storey = 3.8f;
    s.bays = 3.2f;
    p.push_back(s);
  };
  const Color steel = Hex("#9aa3aa"), dark = Hex("#454b52");
  p.push_back(Standing(Kind::Box, 0, 0, {w + 1.0f, 6.0f, d + 1.0f}, 0, dark));  // lobby plinth
  // Wraps round, so the fifth tower (variant 4) has the same form as the first and differs by its
  // size and colour.
  switch (variant % 4) {
    case 0:  // a crown and an antenna
      shaft(w, d, 6, h);
      p.push_back(Standing(Kind::Box, 0, 0, {w * 0.75f, 8, d * 0.75f}, h, steel));
      p.push_back(Standing(Kind::Cylinder, 0, 0, {1.2f, 28, 1.2f}, h + 8, steel));
      break;
    case 1:  // stepped back
      // A 140 m tower changes section at 98 m; the second shaft must start at exactly the height
      // where the first one ends.
      shaft(w, d, 6, h * 0.7f);
      shaft(w * 0.78f, d * 0.72f, h * 0.7f, h);
      p.push_back(Standing(Kind::Box, 0, 0, {w * 0.78f, 0.4f, d * 0.72f}, h, steel));
      break;
    case 2:  // a pointed top
      shaft(w, d, 6, h);
      p.push_back(Standing(Kind::Box, 0, 0, {w + 0.6f, 1.5f, d + 0.6f}, h, steel));
      p.push_back(Standing(Kind::Pyramid, 0, 0, {w, h * 0.14f, d}, h + 1.5f, steel));
      break;
    default:  // a plain slab with plant rooms
      shaft(w, d, 6, h);
      p.push_back(Standing(Kind::Box, 0, 0, {w, 0.4f, d}, h, steel));
      p.push_back(Standing(Kind::Box, w * 0.15f, 0, {w * 0.4f, 5, d * 0.5f}, h + 0.4f, steel));
      break;
  }
  return p;
}

// ---- placement ---------------------------------------------------------------------------------

class Planner {
 public:
  // Keeps references to its arguments and writes straight into the plan, so they must all outlive
  // the planner. The loop lays the segments of the road lines end to end and notes the running
  // length at each segment's end, which ClumpSpot searches to pick a place evenly by length. A
  // line with fewer than two points adds nothing.
  Planner(const SceneryConfig& cfg, const ClearanceFn& clearance, const std::vector<RoadLine>& lines, SceneryPlan& plan)
      : cfg_(cfg), fn_(clearance), lines_(lines), field_(fn_), plan_(plan) {
    for (std::size_t li = 0; li < lines_.size(); ++li)
      for (std::size_t i = 0; i + 1 < lines_[li].points.size(); ++i) {
        totalLength_ += glm::length(lines_[li].points[i + 1] - lines_[li].points[i]);
        segments_.push_back({li, i});
        segmentEnds_.push_back(totalLength_);
      }
  }

  // A town, or a share of the country's tree clumps, a call; true once everything is placed.
  bool Step() {
    // The towns go before the country trees because trees are tested against the buildings already
    // placed.
    if (city_ < cfg_.cities.size()) {
      City(static_cast<int>(city_++));
      return false;
    }
    return HighwayTrees(kClumpsPerStep);
  }

 private:
  // Clearance to roads and keep-out areas.
  float Clear(glm::vec2 p) const {
    // Treats each keep-out as a capsule, with a negative result inside it, in the same sense as
    // road clearance. The smaller value wins, so one margin test covers roads and keep-outs
    // together.
    float c = fn_(p);
    for (const KeepOut& k : cfg_.keepOut) c = std::min(c, DistanceToSegment(p, k.a, k.b) - k.radius);
    return c;
  }

  // The footprint stays `margin` from every road. Clearance changes at most as fast as the
  // distance, so a side whose ends have clearances ca and cb (length L) keeps at least
  // (ca + cb - L) / 2 all along; sides that cannot show it are split until they can.
  bool FootprintClear(const Rect& r, float margin) {
    const glm::vec2 ax = Rotate({1, 0}, r.yaw), az = Rotate({0, 1}, r.yaw);
    // The raster may be off by up to a cell's diagonal, 14.1 m, so this first pass only rejects
    // rectangles that miss the margin by more than 15 m. It is there to save exact queries; the
    // tests below decide.
    const float slack = kFieldCell * 1.5f;  // the raster's worst error, and then some
    for (glm::vec2 s : {glm::vec2(0, 0), glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(1, -1), glm::vec2(-1, -1)})
      if (field_.Approx(r.center + ax * (s.x * r.half.x) + az * (s.y * r.half.y)) < margin - slack) return false;
    if (Clear(r.center) < margin) return false;
    float corner[4];
    for (int i = 0; i < 4; ++i)
      if ((corner[i] = Clear(Corner(r, i))) < margin) return false;
    // Corner wraps its index, so the last side runs from corner 3 back to corner 0. The corner
    // clearances found above are passed on instead of being queried again.
    for (int i = 0; i < 4; ++i)
      if (!SideClear(Corner(r, i), corner[i], Corner(r, i + 1), corner[(i + 1) % 4], margin, 0)) return false;
    return true;
  }

  // With margin 2, a 12 m side whose ends both have 5 gives (10 - 12) / 2 = -1 and is split. If
  // the middle has 6, each 6 m half gives (5 + 6 - 6) / 2 = 2.5 and passes. This rests on
  // clearance never changing faster than the distance walked, so a clearance function without that
  // property would break the proof.
  bool SideClear(glm::vec2 a, float ca, glm::vec2 b, float cb, float margin, int depth) const {
    const float len = glm::length(b - a);
    if ((ca + cb - len) * 0.5f >= margin) return true;
    // Bounds the recursion where a side runs almost exactly at the margin. Giving up counts as not
    // clear, so doubt costs a building and not the margin; by then a 20 m side is down to pieces
    // of about 2 mm.
    if (depth > 12) return false;
    const glm::vec2 m = (a + b) * 0.5f;
    const float cm = Clear(m);
    return cm >= margin && SideClear(a, ca, m, cm, margin, depth + 1) && SideClear(m, cm, b, cb, margin, depth + 1);
  }

  // The corners come in order around the rectangle, so i and i + 1 share a side.
  static glm::vec2 Corner(const Rect& r, int i) {
    static constexpr glm::vec2 k[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    const glm::vec2 s = k[i % 4];
    return r.center + Rotate({s.x * r.half.x, s.y * r.half.y}, r.yaw);
  }

  // Looks up the hash cells under the rectangle's surrounding circle, widened by the gap, and runs
  // the exact test on what is listed there. Add lists a building in each cell its own circle's box
  // touches, so any two rectangles within the gap share a cell. A building found in several cells
  // is merely tested again.
  bool Free(const Rect& r, float gap) const {
    const glm::vec2 e = glm::vec2(glm::length(r.half) + gap);
    const glm::ivec2 lo = glm::ivec2(glm::floor((r.center - e) / kHashCell)),
                     hi = glm::ivec2(glm::floor((r.center + e) / kHashCell));
    for (int x = lo.x; x <= hi.x; ++x)
      for (int z = lo.y; z <= hi.y; ++z) {
        auto it = hash_.find(Key(x, z));
        if (it == hash_.end()) continue;
        for (int idx : it->second)
          if (Overlap(rects_[static_cast<std::size_t>(idx)], r, gap)) return false;
      }
    return true;
  }

  // Whether a tree crown of `radius` at p keeps off every building.
  bool OffBuildings(glm::vec2 p, float radius) const { return Free({p, glm::vec2(radius), 0.0f}, 0.3f); }

  // Puts x in the high half and z in the low half. The unsigned cast matters for negative z: -1
  // must fill only the low 32 bits, since sign extension would flip the bits of x as well.
  // Buildings and trees use the same keys in separate maps.
  static int64_t Key(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z); }

  // Does no checking of its own: callers must have passed Free and FootprintClear first. The
  // rectangle's index is taken before the push so that it points at the new entry.
  void Add(PlacedBuilding b) {
    const Rect r{b.position, b.footprint * 0.5f, b.yaw};
    const int idx = static_cast<int>(rects_.size());
    rects_.push_back(r);
    const glm::vec2 e = glm::vec2(glm::length(r.half));
    const glm::ivec2 lo = glm::ivec2(glm::floor((r.center - e) / kHashCell)),
                     hi = glm::ivec2(glm::floor((r.center + e) / kHashCell));
    for (int x = lo.x; x <= hi.x; ++x)
      for (int z = lo.y; z <= hi.y; ++z) hash_[Key(x, z)].push_back(idx);
    // Landmarks arrive with a box per part; houses come without and get theirs here, before b is
    // moved into the plan.
    if (b.colliders.empty()) b.colliders = HouseColliders(b.parts);
    plan_.buildings.push_back(std::move(b));
  }

  // Street orientations in a town mostly follow one grid; yaws near enough to it snap to it.
  float Snap(float yaw) const {
    // Measures the yaw from the grid in quarter turns. With the grid at 10 degrees and a limit of
    // 15, a yaw of 108 is 98 from the grid, the nearest quarter turn is 90, the rest is 8, and the
    // result is 100. Beyond the limit the yaw comes back unchanged, which City relies on in an
    // equality test. City sets the grid angle and the limit before the first call.
    const float q = kPi * 0.5f;
    const float rel = yaw - gridAngle_;
    const float k = std::round(rel / q);
    return std::abs(rel - k * q) < snapLimit_ ? gridAngle_ + k * q : yaw;
  }

  // The yaw at which a building's front (local +z) looks along dir. The x component comes first
  // because yaw is measured from +z.
  static float YawFacing(glm::vec2 dir) { return std::atan2(dir.x, dir.y); }

  // Depends on the seed, the town's name and the cell, and draws no random numbers, so the lots,
  // the street fronts and the park trees all get the same answer in any order.
  bool IsPark(int city, glm::vec2 p) const {
    const CityStyle& s = cfg_.cities[static_cast<std::size_t>(city)];
    const glm::ivec2 c = glm::ivec2(glm::floor((p - s.center) / kParkCell));
    // Cells -1 and 0 on both axes make up the 100 m square around the centre.
    if ((c.x == 0 || c.x == -1) && (c.y == 0 || c.y == -1)) return false;  // the very centre stays built up
    const uint64_t h = Fnv(std::to_string(c.x) + ":" + std::to_string(c.y), cfg_.seed ^ Fnv(s.name));
    // The hash becomes a number from 0 to 0.9999, so a share of 0 gives no parks and a share of 1
    // makes a park of each cell outside the centre.
    return static_cast<float>(h % 10000) / 10000.0f < s.parkShare;
  }

  // Plans one town in a fixed order: candidate lots, street grid, landmarks, street fronts,
  // infill, park trees. Each step avoids what earlier ones placed, so landmarks, which need the
  // most room, choose first and trees last. The grid angle must be known before anything is placed
  // because Snap uses it. The town has its own generator, so its draws do not depend on how many
  // the other towns made.
  void City(int index) {
    const CityStyle& style = cfg_.cities[static_cast<std::size_t>(index)];
    engine::Random rng(cfg_.seed ^ Fnv(style.name));
    // The 60 m border keeps the gradient samples and the corners of buildings near the edge of
    // town mostly on the raster, where they are cheap.
    field_.Focus(style.center, style.radius + 60.0f);

    // The candidate lots: a jittered grid over the town disc.
    struct Lot {
      glm::vec2 p;
      float c;
      glm::vec2 dir;  // towards the street
      float order;
    };
    std::vector<Lot> lots;
    const float spacing = 8.0f;
    // A radius of 300 m gives n = 37 and 75 * 75 = 5625 candidates, which the tests below thin
    // out: outside the disc, nearer a road than the setback, too far back from one, or with no
    // clear direction to a street.
    const int n = static_cast<int>(style.radius / spacing);
    for (int i = -n; i <= n; ++i)
      for (int j = -n; j <= n; ++j) {
        glm::vec2 p = style.center + glm::vec2(static_cast<float>(i), static_cast<float>(j)) * spacing;
        p += glm::vec2(rng.Range(-2.0f, 2.0f), rng.Range(-2.0f, 2.0f));
        if (glm::length(p - style.center) > style.radius) continue;
        const float c = field_.Approx(p);
        if (c < cfg_.setback || c > kLotDepth) continue;
        const glm::vec2 g = field_.Gradient(p);
        if (g == glm::vec2(0.0f)) continue;
        // The gradient points away from the road, so its negative faces the street. The random
        // order value is used for the shuffle further down.
        lots.push_back({p, c, -g, rng.value()});
      }
    // The dominant street direction, from the lots that face a street.
    glm::vec2 acc(0.0f);
    int fronts = 0;
    for (const Lot& l : lots)
      if (l.c < cfg_.setback + 10.0f) {
        ++fronts;
        // Multiplying the angle by four makes directions a quarter turn apart equal: 10, 100 and
        // 190 degrees all become 40 within a full turn. The unit vectors of a square street grid
        // then add up instead of cancelling, and the sum's angle divided by four is the grid's
        // angle.
        const float a = 4.0f * YawFacing(l.dir);
        acc += glm::vec2(std::cos(a), std::sin(a));
      }
    // The street lines in town say it exactly, where there are any.
    glm::vec2 streets(0.0f);
    for (const RoadLine& line : lines_)
      for (std::size_t i = 0; i + 1 < line.points.size(); ++i) {
        const glm::vec2 d = line.points[i + 1] - line.points[i];
        // A segment belongs to the town if its first point does. Zero-length ones are left out, as
        // they have no direction.
        if (glm::length(line.points[i] - style.center) > style.radius || glm::length(d) <= 0.0f) continue;
        const float a = 4.0f * YawFacing(d);
        // Weighted by length, so long streets count for more than the short pieces of a rounded
        // corner. The angle here runs along the street and not towards it, which makes no
        // difference after the factor of four.
        streets += glm::vec2(std::cos(a), std::sin(a)) * glm::length(d);
      }
    // Takes the direction from the street lines but keeps the length gathered from the lots,
    // because the straightness below is worked out from that length.
    if (glm::length(streets) > 0.0f) acc = streets / glm::length(streets) * glm::length(acc);
    gridAngle_ = glm::length(acc) > 0.0f ? std::atan2(acc.y, acc.x) * 0.25f : 0.0f;
    // A town of straight streets turns every house square to them (corner lots too); one of
    // winding streets only those nearly square already.
    const float straightness = fronts > 0 ? glm::length(acc) / static_cast<float>(fronts) : 0.0f;
    // No yaw is further than 45 degrees from the nearest quarter turn, so 46 snaps everything.
    snapLimit_ = (straightness > 0.6f ? 46.0f : 15.0f) * kPi / 180.0f;

    // Landmarks face a street: they are tried at the street-front lots.
    std::vector<glm::vec2> spots;
    for (const Lot& l : lots)
      if (l.c < cfg_.setback + 12.0f) spots.push_back(l.p);
    Landmarks(index, rng, std::move(spots));

    // Shuffles the lots by their random key. Earlier lots take the space, so going through them in
    // grid order would favour one side of the town.
    std::sort(lots.begin(), lots.end(), [](const Lot& a, const Lot& b) { return a.order < b.order; });
    StreetFronts(index, rng);
    // Then whatever room is left: the backs of the blocks, corners, streets without lines.
    for (const Lot& l : lots) {
      const bool front = l.c < cfg_.setback + 9.0f;
      const float dist = glm::length(l.p - style.center) / style.radius;
      // The chance of building is the density, thinned towards the edge of town and cut to 0.6 of
      // that for lots behind the front row.
      if (rng.value() > style.density * Falloff(dist) * (front ? 1.0f : 0.6f)) continue;
      const float yaw = Snap(YawFacing(l.dir));
      // Off the street grid's square only where the streets have no lines to follow.
      if (!lines_.empty() && yaw == YawFacing(l.dir)) continue;
      const glm::vec2 dir = Rotate({0, 1}, yaw);
      const float depth = rng.Range(11.0f, 19.0f);
      float width = rng.Range(12.0f, 26.0f);
      const float h = HouseHeight(rng, style, dist);
      const bool pitched = rng.value() < style.pitchedShare;
      // A width of 26 m is retried at 18.2 and 12.7, and never below 10. Each attempt builds a new
      // house and so makes fresh draws, while the depth, height and roof type stay.
      for (int attempt = 0; attempt < 3; ++attempt, width = std::max(10.0f, width * 0.7f)) {
        PlacedBuilding b;
        b.city = index;
        b.yaw = yaw;
        b.parts = House(rng, style, width, depth, h, pitched);
        b.footprint = Recentre(b.parts);
        glm::vec2 center = l.p;
        // A street front moves up to its setback line.
        if (front) center = l.p + dir * (l.c - cfg_.setback) - dir * (b.footprint.y * 0.5f);
        // Gives the lot up instead of trying a narrower house, because the spot belongs to the
        // park.
        if (IsPark(index, center)) break;
        const Rect r{center, b.footprint * 0.5f, yaw};
        if (!Free(r, 0.4f) || !FootprintClear(r, cfg_.buildingMargin)) continue;
        b.position = center;
        Add(std::move(b));
        break;
      }
    }
    ParkTrees(index, rng);
  }

  // Fewer houses towards the edge of town.
  static float Falloff(float dist01) { return dist01 < 0.7f ? 1.0f : std::max(0.0f, 1.0f - (dist01 - 0.7f) / 0.3f); }

  // Taller in the centre.
  static float HouseHeight(engine::Random& rng, const CityStyle& style, float dist01) {
    // For heights from 10 to 22 m, halfway out gives 22 - 0.575 * 12 = 15.1 m before the random 3
    // m either way. The lowest height is reached at about 0.87 of the radius, and the clamp keeps
    // the random part within the style's range.
    const float tall = glm::mix(style.height.y, style.height.x, std::min(dist01 * 1.15f, 1.0f));
    return std::clamp(tall + rng.Range(-3.0f, 3.0f), style.height.x, style.height.y);
  }

  // Rows of houses along both sides of every street in town, each turned to its street, a
  // metre or so apart; a house that does not fit (a junction, another street) moves along.
  void StreetFronts(int city, engine::Random& rng) {
    const CityStyle& style = cfg_.cities[static_cast<std::size_t>(city)];
    for (const RoadLine& line : lines_) {
      if (line.points.size() < 2) continue;
      // The running length at each point, so that a distance along the street can be turned into a
      // position.
      std::vector<float> along(line.points.size(), 0.0f);
      for (std::size_t i = 1; i < line.points.size(); ++i)
        along[i] = along[i - 1] + glm::length(line.points[i] - line.points[i - 1]);
      // Finds the point and the unit direction at distance s. The index is held between 1 and the
      // last point so that i - 1 always exists, and an s past the end gives the last point. A
      // zero-length piece returns a fixed direction instead of dividing by zero.
      auto at = [&](float s, glm::vec2& p, glm::vec2& d) {
        const std::size_t i = static_cast<std::size_t>(
            std::clamp<std::ptrdiff_t>(std::upper_bound(along.begin(), along.end(), s) - along.begin(), 1,
                                       static_cast<std::ptrdiff_t>(along.size()) - 1));
        const float span = along[i] - along[i - 1];
        const float t = span > 0.0f ? std::clamp((s - along[i - 1]) / span, 0.0f, 1.0f) : 0.0f;
        p = glm::mix(line.points[i - 1], line.points[i], t);
        d = span > 0.0f ? (line.points[i] - line.points[i - 1]) / span : glm::vec2(1, 0);
      };
      for (float side : {-1.0f, 1.0f}) {
        float s = rng.Range(0.0f, 3.0f);
        while (s < along.back()) {
          glm::vec2 p, d;
          at(s, p, d);
          const float dist = glm::length(p - style.center) / style.radius;
          // Steps on instead of stopping, because a street can leave the town's disc and come back
          // into it.
          if (dist > 1.0f) {
            s += 10.0f;
            continue;
          }
          // Leaves a gap of 6 to 16 m in the row; with the density thinned by Falloff these become
          // more frequent near the edge of town.
          if (rng.value() > style.density * Falloff(dist)) {
            s += rng.Range(6.0f, 16.0f);
            continue;
          }
          PlacedBuilding b;
          b.city = city;
          const float height = HouseHeight(rng, style, dist), depth = rng.Range(11.0f, 18.0f);
          const bool pitched = rng.value() < style.pitchedShare;
          // A narrower house where a wide one does not fit.
          bool fits = false;
          // A first width of 24 m is followed by 14.4 and 8.64; one of 11 m gets a single try, as
          // 6.6 is under the 8 m limit.
          for (float width = rng.Range(11.0f, 24.0f); !fits && width >= 8.0f; width *= 0.6f) {
            b.parts = House(rng, style, width, depth, height, pitched);
            b.footprint = Recentre(b.parts);
            // The house starts at s, so its middle, and the street direction it is turned by, are
            // taken half a footprint further along. This overwrites the p and d from the top of
            // the loop.
            at(s + b.footprint.x * 0.5f, p, d);
            const glm::vec2 out = glm::vec2(-d.y, d.x) * side;
            // halfWidth is the road's whole half-section as the line gives it, so the setback
            // starts from its outer edge. The footprint includes an awning, which therefore stays
            // behind the setback line too.
            b.position = p + out * (line.halfWidth + cfg_.setback + b.footprint.y * 0.5f);
            b.yaw = YawFacing(-out);
            const Rect r{b.position, b.footprint * 0.5f, b.yaw};
            fits = !IsPark(city, b.position) && Free(r, 0.3f) && FootprintClear(r, cfg_.buildingMargin);
          }
          if (!fits) {
            // Moves only 3 m so that the row picks up again soon after the obstacle; the next
            // round draws a new house.
            s += 3.0f;
            continue;
          }
          // The smallest space between neighbours equals the 0.3 m that Free asks for, so on a
          // straight street a house is not refused because of the one before it.
          s += b.footprint.x + rng.Range(0.3f, 2.5f);
          Add(std::move(b));
        }
      }
    }
  }

  // Tries spots from the centre outwards until the landmark fits beside a street.
  bool PlaceLandmark(int city, std::vector<SceneryPart> parts, const std::vector<glm::vec2>& spots, float minDistance) {
    // Shifts this function's own copy of the parts to the middle, so that the footprint, the parts
    // and the colliders share one origin. Returns false, with nothing placed, if no spot works.
    const glm::vec2 size = Recentre(parts);
    for (const glm::vec2& p : spots) {
      if (minDistance > 0.0f) {
        bool far = true;
        // Only landmarks of the same town count; this keeps the glass towers apart. A minimum of 0
        // skips the test.
        for (const PlacedBuilding& b : plan_.buildings)
          if (b.city == city && b.landmark && glm::length(b.position - p) < minDistance) far = false;
        if (!far) continue;
      }
      const float c = field_.Approx(p);
      const glm::vec2 g = field_.Gradient(p);
      if (g == glm::vec2(0.0f) || c < cfg_.setback) continue;
      const float facing = Snap(YawFacing(-g));
      const glm::vec2 dir = Rotate({0, 1}, facing);
      // First with the front to the street, then turned a quarter, where the width becomes the
      // depth. Each way is tried pulled up to a metre behind the setback line and then centred on
      // the spot itself.
      for (int turn = 0; turn < 2; ++turn) {
        const float yaw = facing + (turn == 1 ? kPi * 0.5f : 0.0f);
        const glm::vec2 half = size * 0.5f;
        const float depthHalf = turn == 0 ? half.y : half.x;
        for (glm::vec2 center : {p + dir * (c - cfg_.setback - 1.0f) - dir * depthHalf, p}) {
          const Rect r{center, half, yaw};
          // Wider gaps than for houses: 3 m to other buildings and an extra metre to roads.
          if (!Free(r, 3.0f) || !FootprintClear(r, cfg_.buildingMargin + 1.0f)) continue;
          PlacedBuilding b;
          b.city = city;
          b.landmark = true;
          b.position = center;
          b.yaw = yaw;
          b.footprint = size;
          // One box per part, because a single box around a tower on a wide base would block much
          // empty air. The boxes have to be copied before the parts are moved away; moving inside
          // the loop is fine because the function returns straight after.
          for (const SceneryPart& part : parts) b.colliders.push_back({part.center, part.size});
          b.parts = std::move(parts);
          Add(std::move(b));
          return true;
        }
      }
    }
    return false;
  }

  void Landmarks(int city, engine::Random& rng, std::vector<glm::vec2> spots) {
    const CityStyle& style = cfg_.cities[static_cast<std::size_t>(city)];
    // Nearest the centre first; the dome prefers the river bank when the map has a river.
    glm::vec2 focus = style.center;
    // Looks for the point on a keep-out segment that is nearest the town centre, sampling 17
    // points on each. If even that lies outside the town, the centre is used after all.
    if (style.landmark == LandmarkKind::Dome && !cfg_.keepOut.empty()) {
      float best = 1e9f;
      for (const KeepOut& k : cfg_.keepOut) {
        if (k.a == k.b) continue;  // spots, not rivers
        for (int i = 0; i <= 16; ++i) {
          const glm::vec2 q = glm::mix(k.a, k.b, static_cast<float>(i) / 16.0f);
          const float d = glm::length(q - style.center);
          if (d < best) {
            best = d;
            focus = q;
          }
        }
      }
      if (best > style.radius) focus = style.center;
    }
    // PlaceLandmark takes the first spot that fits, so this order is what pulls landmarks towards
    // the focus.
    std::sort(spots.begin(), spots.end(),
              [&](glm::vec2 a, glm::vec2 b) { return glm::length(a - focus) < glm::length(b - focus); });
    bool ok = true;
    switch (style.landmark) {
      case LandmarkKind::None:
        break;
      case LandmarkKind::Spire:
        ok = PlaceLandmark(city, Cathedral(), spots, 0);
        break;
      case LandmarkKind::SteppedTower:
        ok = PlaceLandmark(city, SteppedTower(), spots, 0);
        break;
      case LandmarkKind::Dome:
        ok = PlaceLandmark(city, DomedHall(), spots, 0);
        break;
      // The first tower is the tallest and picks first, so it tends to get the spot nearest the
      // centre. Three of the five placed, at least 40 m apart, count as success.
      case LandmarkKind::GlassTowers: {
        const Color glass[] = {Hex("#6f8fa8"), Hex("#56778f"), Hex("#8aa0b0"), Hex("#4c6b80"), Hex("#7890a0")};
        const float heights[] = {175, 140, 155, 118, 100};
        int placed = 0;
        for (int i = 0; i < 5; ++i) {
          const float w = rng.Range(22.0f, 30.0f), d = rng.Range(22.0f, 30.0f);
          if (PlaceLandmark(city, GlassTower(i, w, d, heights[i], glass[i]), spots, 40.0f)) ++placed;
        }
        ok = placed >= 3;
        break;
      }
    }
    // A landmark that does not fit is only logged, and the town is planned without it.
    if (!ok) engine::Log::Warning("Scenery: no room for the landmark of " + style.name);
  }

  // One tree if it fits: clear of roads (the crown too), buildings and other trunks.
  bool TryTree(engine::Random& rng, glm::vec2 p, float minSpacing) {
    const TreeStyle& ts = cfg_.trees;
    PlacedTree t;
    t.position = p;
    // The random values are all drawn before any test, so a rejected tree uses up as many as a
    // planted one and the tries that follow in the same sequence do not shift.
    t.conifer = rng.value() < ts.conifers;
    t.height = rng.Range(ts.height.x, ts.height.y);
    // A broadleaf tree 15 m tall has a crown radius between about 3.8 and 5 m; a conifer's is
    // narrower for its height.
    t.canopyRadius = t.height * (t.conifer ? 0.22f : 0.3f) * rng.Range(0.85f, 1.1f);
    t.trunkRadius = std::max(0.15f, t.height * 0.022f);
    const Color base = ts.canopies[static_cast<std::size_t>(rng.Range(0, static_cast<int>(ts.canopies.size())))];
    t.canopy = Scale(base, (t.conifer ? 0.75f : 1.0f) * rng.Range(0.88f, 1.1f));
    // The crown has to clear the road by a metre as well as the trunk keeping the configured
    // margin; the larger demand decides.
    if (Clear(p) < std::max(cfg_.treeMargin, t.canopyRadius + 1.0f)) return false;
    if (!OffBuildings(p, t.canopyRadius)) return false;
    const glm::ivec2 cell = glm::ivec2(glm::floor(p / kHashCell));
    // Looking one 32 m cell to each side is enough as long as the spacing wanted below stays under
    // 32 m.
    for (int x = cell.x - 1; x <= cell.x + 1; ++x)
      for (int z = cell.y - 1; z <= cell.y + 1; ++z) {
        auto it = treeHash_.find(Key(x, z));
        if (it == treeHash_.end()) continue;
        for (int idx : it->second) {
          const PlacedTree& o = plan_.trees[static_cast<std::size_t>(idx)];
          // Crowns may overlap a little: two with 4 m radii need 4.8 m between trunks, unless
          // minSpacing asks for more.
          if (glm::length(o.position - p) < std::max(minSpacing, (o.canopyRadius + t.canopyRadius) * 0.6f))
            return false;
        }
      }
    // The index is read before the push, so it is the one the new tree is about to get.
    treeHash_[Key(cell.x, cell.y)].push_back(static_cast<int>(plan_.trees.size()));
    plan_.trees.push_back(t);
    return true;
  }

  void ParkTrees(int city, engine::Random& rng) {
    const CityStyle& s = cfg_.cities[static_cast<std::size_t>(city)];
    // Uses the same cells as IsPark, counted from the town's centre; testing a cell's middle keeps
    // the answer away from rounding at its borders.
    const int n = static_cast<int>(std::ceil(s.radius / kParkCell));
    for (int i = -n; i < n; ++i)
      for (int j = -n; j < n; ++j) {
        const glm::vec2 lo = s.center + glm::vec2(static_cast<float>(i), static_cast<float>(j)) * kParkCell;
        const glm::vec2 mid = lo + glm::vec2(kParkCell * 0.5f);
        if (glm::length(mid - s.center) > s.radius || !IsPark(city, mid)) continue;
        const int count = rng.Range(5, 12);
        // These are tries, not trees: TryTree drops those too near a road, a building or another
        // trunk, so a park gets as many as fit.
        for (int k = 0; k < count * 3 && k < 40; ++k) {
          const glm::vec2 p = lo + glm::vec2(rng.Range(0.0f, kParkCell), rng.Range(0.0f, kParkCell));
          TryTree(rng, p, 4.0f);
        }
      }
  }

  // A spot in the clump band beside a random stretch of road (uniform along the roads), or
  // anywhere on the map without road lines.
  std::optional<glm::vec2> ClumpSpot(engine::Random& rng) {
    const TreeStyle& ts = cfg_.trees;
    glm::vec2 p;
    if (totalLength_ > 0.0f) {
      const float s = rng.Range(0.0f, totalLength_);
      // With segments ending at 100, 250 and 300 m, s = 120 finds the second one. The min covers
      // an s equal to the total length, where the search runs off the end.
      const std::size_t k =
          std::min<std::size_t>(static_cast<std::size_t>(std::upper_bound(segmentEnds_.begin(), segmentEnds_.end(), s) -
                                                         segmentEnds_.begin()),
                                segments_.size() - 1);
      const RoadLine* line = &lines_[segments_[k].first];
      const std::size_t seg = segments_[k].second;
      const glm::vec2 a = line->points[seg], b = line->points[seg + 1];
      const glm::vec2 d = glm::normalize(b - a);
      const float side = rng.value() < 0.5f ? -1.0f : 1.0f;
      // The distance is measured from the road's outer edge, and the perpendicular is flipped to
      // either side with equal chance.
      p = glm::mix(a, b, rng.value()) +
          glm::vec2(-d.y, d.x) * side * (line->halfWidth + rng.Range(ts.nearRoad.x, ts.nearRoad.y));
    } else {
      p = {rng.Range(-cfg_.mapHalfSize, cfg_.mapHalfSize), rng.Range(-cfg_.mapHalfSize, cfg_.mapHalfSize)};
    }
    // Towns plant their own trees, so country clumps keep 20 m outside them.
    for (const CityStyle& s : cfg_.cities)
      if (glm::length(p - s.center) < s.radius + 20.0f) return std::nullopt;
    if (std::abs(p.x) > cfg_.mapHalfSize || std::abs(p.y) > cfg_.mapHalfSize) return std::nullopt;
    const float cl = Clear(p);
    // The point was set off from one road only, so it is measured again against all roads and
    // keep-outs. The band's far limit stays below the clearance cap, so a capped answer is rightly
    // read as too far.
    if (cl < ts.nearRoad.x || cl > ts.nearRoad.y) return std::nullopt;
    return p;
  }

  // The next `count` clumps; true after the last.
  bool HighwayTrees(int count) {
    const TreeStyle& ts = cfg_.trees;
    // clump_ carries on between calls. A clump that finds no spot in 30 tries is skipped but still
    // counted, so the work ends even on a map without room for trees.
    for (const int end = std::min(ts.clumps, clump_ + count); clump_ < end; ++clump_) {
      engine::Random& rng = treeRng_;
      std::optional<glm::vec2> centre;
      for (int tries = 0; tries < 30 && !centre; ++tries) centre = ClumpSpot(rng);
      if (!centre) continue;
      // The + 1 includes the upper limit. This count hides the parameter of the same name, which
      // only sets the loop's end.
      const int count = rng.Range(ts.perClump.x, ts.perClump.y + 1);
      // Larger clumps spread wider: 10 trees get a radius of 4 + 16 = 20 m. Twice as many
      // positions as trees are tried, to make up for some of the rejected ones.
      const float spread = 4.0f + static_cast<float>(count) * 1.6f;
      for (int k = 0; k < count * 2; ++k) {
        // The square root spreads the points evenly over the disc; without it they would crowd at
        // the centre.
        const float a = rng.Range(0.0f, 2.0f * kPi), r = spread * std::sqrt(rng.value());
        TryTree(rng, *centre + glm::vec2(std::cos(a), std::sin(a)) * r, 3.0f);
      }
    }
    return clump_ >= ts.clumps;
  }

  static constexpr int kClumpsPerStep = 30;

  // Members are initialised in this order, and two depend on it: field_ binds to fn_, and treeRng_
  // reads the seed through cfg_.
  const SceneryConfig& cfg_;
  const ClearanceFn& fn_;
  const std::vector<RoadLine>& lines_;
  float totalLength_ = 0.0f;
  std::vector<std::pair<std::size_t, std::size_t>> segments_;  // (line, segment) in order along all lines
  std::vector<float> segmentEnds_;                             // running length at each segment's end
  Field field_;
  SceneryPlan& plan_;
  // Grows in step with the plan's buildings. hash_ holds indices into this list and treeHash_
  // holds indices into the plan's trees, so entries must not be removed or reordered while
  // planning.
  std::vector<Rect> rects_;
  std::unordered_map<int64_t, std::vector<int>> hash_;
  std::unordered_map<int64_t, std::vector<int>> treeHash_;
  // The grid angle and snap limit belong to the town being planned; City sets both again for each
  // town.
  float gridAngle_ = 0.0f;
  float snapLimit_ = 0.0f;
  std::size_t city_ = 0;  // the next town to plan
  int clump_ = 0;         // the next country clump
  // The country trees draw from their own sequence, so a change in how many numbers a town uses
  // does not move the clump candidates.
  engine::Random treeRng_{cfg_.seed ^ 0x74ee5ull};
};

// ---- meshes ------------------------------------------------------------------------------------

// Flat-shaded, vertex-coloured triangles; faces turn outwards from the convex part they belong to.
struct Geometry {
  // Parallel arrays with one entry per vertex, which must stay equally long; idx holds three
  // entries per triangle.
  std::vector<glm::vec3> v, n;
  std::vector<Color> c;
  std::vector<glm::vec2> uv;
  std::vector<uint32_t> idx;

  bool empty() const { return idx.empty(); }
  int triangles() const { return static_cast<int>(idx.size() / 3); }

  // A planar polygon (3 or 4 corners in order around it), facing away from `inside`.
  void Face(std::initializer_list<glm::vec3> pts, const glm::vec3& inside, Color col,
            std::initializer_list<glm::vec2> uvs = {}) {
    std::vector<glm::vec3> p(pts);
    std::vector<glm::vec2> t(uvs);
    // Missing or mismatched texture coordinates become (0, 0) at each corner.
    if (t.size() != p.size()) t.assign(p.size(), glm::vec2(0.0f));
    glm::vec3 nrm = glm::cross(p[1] - p[0], p[2] - p[0]);
    // Skips faces with practically no area, such as a zero-sized part would give, before their
    // normal is normalised.
    if (glm::dot(nrm, nrm) < 1e-12f) return;
    glm::vec3 mid(0.0f);
    for (const glm::vec3& q : p) mid += q;
    mid /= static_cast<float>(p.size());
    // The winding is corrected here, so callers may list the corners in either direction. The
    // texture coordinates are reversed together with the points to keep each pair matched.
    // `inside` must really lie behind the face, or the face turns inwards.
    if (glm::dot(nrm, mid - inside) < 0.0f) {
      std::reverse(p.begin(), p.end());
      std::reverse(t.begin(), t.end());
      nrm = -nrm;
    }
    nrm = glm::normalize(nrm);
    // Each face adds its own vertices even where corners coincide, since a shared vertex could
    // carry only one normal and the flat shading would be lost.
    const auto base = static_cast<uint32_t>(v.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
      v.push_back(p[i]);
      n.push_back(nrm);
      c.push_back(col);
      uv.push_back(t[i]);
    }
    // A fan from the first corner: four corners give the triangles 0-1-2 and 0-2-3. This needs a
    // convex outline.
    for (uint32_t i = 1; i + 1 < p.size(); ++i) idx.insert(idx.end(), {base, base + i, base + i + 1});
  }

  // Moves the arrays into the mesh, so it can be used once per Geometry, and empty() or
  // triangles() must be asked before it.
  std::shared_ptr<engine::Mesh> Build(std::string name) {
    auto m = std::make_shared<engine::Mesh>(std::move(name));
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetColors(std::move(c));
    m->SetUV(std::move(uv));
    m->SetTriangles(std::move(idx));
    return m;
  }
};

// Turns and places a part's local points.
struct Placement {
  // The origin carries the ground height; points are turned by the yaw first and then shifted.
  glm::vec3 origin;
  float yaw;
  glm::vec3 operator()(glm::vec3 p) const {
    const glm::vec2 r = Rotate({p.x, p.z}, yaw);
    return origin + glm::vec3(r.x, p.y, r.y);
  }
};

void EmitPart(const SceneryPart& part, const Placement& at, Geometry& g) {
  const glm::vec3 h = part.size * 0.5f, c = part.center;
  const float y0 = c.y - h.y, y1 = c.y + h.y;
  const glm::vec3 inside = at(c);
  // x and z count from the part's middle, but y is a height in the building's own frame, which is
  // why y0 and y1 are passed as they are.
  auto P = [&](float x, float y, float z) { return at({c.x + x, y, c.z + z}); };
  const Color col = part.color;
  switch (part.kind) {
    case Kind::Facade:
    case Kind::Glass: {
      const glm::vec2 corners[4] = {{h.x, h.z}, {-h.x, h.z}, {-h.x, -h.z}, {h.x, -h.z}};
      // The texture shows one storey, so v goes up by 1 per storey: a 9.6 m wall with 3.2 m
      // storeys ends at 3.
      const float vTop = (y1 - y0) / part.storey;
      for (int i = 0; i < 4; ++i) {
        const glm::vec2 a = corners[i], b = corners[(i + 1) % 4];
        const float len = glm::length(b - a);
        // Rounds to whole texture repeats, at least one, so that no window is cut at a corner. A
        // 14 m wall with bays = 6 gives 2.33, so 2 repeats, each stretched to 7 m and holding two
        // windows.
        const float u = std::max(1.0f, std::round(len / part.bays));
        g.Face({P(a.x, y0, a.y), P(b.x, y0, b.y), P(b.x, y1, b.y), P(a.x, y1, a.y)}, inside, col,
               {{0, 0}, {u, 0}, {u, vTop}, {0, vTop}});
      }
      // The top has no texture coordinates and so shows no windows. No underside is made, since
      // these blocks stand on the ground or on other parts.
      g.Face({P(h.x, y1, h.z), P(-h.x, y1, h.z), P(-h.x, y1, -h.z), P(h.x, y1, -h.z)}, inside, col);
      break;
    }
    case Kind::Box: {
      const glm::vec2 corners[4] = {{h.x, h.z}, {-h.x, h.z}, {-h.x, -h.z}, {h.x, -h.z}};
      for (int i = 0; i < 4; ++i) {
        const glm::vec2 a = corners[i], b = corners[(i + 1) % 4];
        g.Face({P(a.x, y0, a.y), P(b.x, y0, b.y), P(b.x, y1, b.y), P(a.x, y1, a.y)}, inside, col);
      }
      g.Face({P(h.x, y1, h.z), P(-h.x, y1, h.z), P(-h.x, y1, -h.z), P(h.x, y1, -h.z)}, inside, col);
      break;
    }
    case Kind::Gable: {
      // Two slopes meet in a ridge along local x at z = 0; the triangles that close the ends take
      // the trim colour, normally the wall's.
      for (float s : {-1.0f, 1.0f})
        g.Face({P(h.x, y0, s * h.z), P(-h.x, y0, s * h.z), P(-h.x, y1, 0), P(h.x, y1, 0)}, inside, col);
      for (float s : {-1.0f, 1.0f})
        g.Face({P(s * h.x, y0, h.z), P(s * h.x, y0, -h.z), P(s * h.x, y1, 0)}, inside, part.trim);
      break;
    }
    case Kind::Pyramid: {
      const glm::vec2 corners[4] = {{h.x, h.z}, {-h.x, h.z}, {-h.x, -h.z}, {h.x, -h.z}};
      for (int i = 0; i < 4; ++i) {
        const glm::vec2 a = corners[i], b = corners[(i + 1) % 4];
        g.Face({P(a.x, y0, a.y), P(b.x, y0, b.y), P(0, y1, 0)}, inside, col);
      }
      break;
    }
    case Kind::Cylinder:
    case Kind::Cone: {
      const int n = std::max(3, part.segments);
      const bool cone = part.kind == Kind::Cone;
      // The reference point for turning the faces must be inside the solid. A cone is thin near
      // its tip, so its point sits a quarter of the way up, which is still above the base disc and
      // turns that one downwards.
      const glm::vec3 mid = at({c.x, y0 + (cone ? 0.25f : 0.5f) * (y1 - y0), c.z});
      for (int i = 0; i < n; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(n);
        const glm::vec3 p0 = P(std::cos(a0) * h.x, y0, std::sin(a0) * h.z),
                        p1 = P(std::cos(a1) * h.x, y0, std::sin(a1) * h.z);
        if (cone) {
          g.Face({p0, p1, P(0, y1, 0)}, mid, col);
          // Cones get a darker base because a conifer's layers can be seen from below. Cylinders
          // get a top but no bottom.
          g.Face({p0, p1, P(0, y0, 0)}, mid, Scale(col, 0.8f));
        } else {
          const glm::vec3 q0 = P(std::cos(a0) * h.x, y1, std::sin(a0) * h.z),
                          q1 = P(std::cos(a1) * h.x, y1, std::sin(a1) * h.z);
          g.Face({p0, p1, q1, q0}, mid, col);
          g.Face({q0, q1, P(0, y1, 0)}, mid, col);
        }
      }
      break;
    }
    case Kind::Dome:
    case Kind::Blob: {
      const int n = std::max(4, part.segments);
      const bool dome = part.kind == Kind::Dome;
      // A dome with 12 segments has 4 rings, a tree crown with 7 has 3. The minimums keep the
      // bottom and top rings of a blob from being the same ring.
      const int rings = dome ? std::max(2, n / 3) : std::max(3, n / 2);
      const float cy = dome ? y0 : c.y, ry = dome ? (y1 - y0) : h.y;
      const glm::vec3 mid = at({c.x, dome ? y0 + 0.3f * ry : cy, c.z});
      // Ring k runs from the equator up for a dome and from the lowest point up for a blob. Odd
      // rings are turned by half a segment, which staggers the facets. At a pole the cosine is 0,
      // so the whole ring falls into one point.
      auto ring = [&](int k, int i) {
        const float phi = dome ? 0.5f * kPi * static_cast<float>(k) / static_cast<float>(rings)
                               : -0.5f * kPi + kPi * static_cast<float>(k) / static_cast<float>(rings);
        const float th =
            2.0f * kPi * (static_cast<float>(i) + 0.5f * static_cast<float>(k % 2)) / static_cast<float>(n);
        return P(std::cos(phi) * std::cos(th) * h.x, cy + std::sin(phi) * ry, std::cos(phi) * std::sin(th) * h.z);
      };
      for (int k = 0; k < rings; ++k)
        for (int i = 0; i < n; ++i) {
          const glm::vec3 a = ring(k, i), b = ring(k, i + 1), cc = ring(k + 1, i + 1), d = ring(k + 1, i);
          // Shade lower faces a touch darker, as a crown is in its own shade.
          const Color shade =
              dome ? col : Scale(col, 0.82f + 0.18f * static_cast<float>(k) / static_cast<float>(rings));
          // At a pole one of a cell's two triangles has no area, so only the other is made; the
          // lowest ring of a blob is the same case upside down.
          if (k + 1 == rings)
            g.Face({a, b, cc}, mid, shade);  // the top ring meets in a point
          else if (k == 0 && !dome)
            g.Face({a, cc, d}, mid, shade);
          else {
            g.Face({a, b, cc}, mid, shade);
            g.Face({a, cc, d}, mid, shade);
          }
        }
      break;
    }
  }
}

std::vector<SceneryPart> TreeParts(const PlacedTree& t) {
  std::vector<SceneryPart> p;
  const Color bark = Hex("#6b4f3a");
  // The same fractions as in TrunkHeight, which sizes the collider; the two have to change
  // together.
  const float trunkTop = t.height * (t.conifer ? 0.3f : 0.5f);
  // The trunk reaches 0.3 m below the tree's origin, so that its foot stays hidden on sloping
  // ground.
  SceneryPart trunk = Part(Kind::Cylinder, {0, (trunkTop - 0.3f) * 0.5f, 0},
                           {t.trunkRadius * 2, trunkTop + 0.3f, t.trunkRadius * 2}, bark);
  trunk.segments = 5;
  p.push_back(trunk);
  const float r = t.canopyRadius;
  if (t.conifer) {
    // Two overlapping cones, the lower from 0.15 to 0.75 of the height and the upper from 0.45 to
    // the tip. A broadleaf crown spans 0.24 to 1.0. Both start below the top of the trunk, so no
    // gap shows.
    SceneryPart low = Standing(Kind::Cone, 0, 0, {2 * r, t.height * 0.6f, 2 * r}, t.height * 0.15f, t.canopy);
    SceneryPart top =
        Standing(Kind::Cone, 0, 0, {1.4f * r, t.height * 0.55f, 1.4f * r}, t.height * 0.45f, Scale(t.canopy, 1.08f));
    low.segments = top.segments = 7;
    p.push_back(low);
    p.push_back(top);
  } else {
    SceneryPart crown = Part(Kind::Blob, {0, t.height * 0.62f, 0}, {2 * r, t.height * 0.76f, 2 * r}, t.canopy);
    crown.segments = 7;
    p.push_back(crown);
  }
  return p;
}

// Trunks stop the truck; crowns are out of reach above the road anyway.
float TrunkHeight(const PlacedTree& t) { return t.height * (t.conifer ? 0.3f : 0.5f); }

// Grey textures that the vertex colours tint: one storey high, two window bays wide, the storey's
// foot at v = 0 (rows run from the top).
template <class Shade>
std::shared_ptr<engine::Texture> GreyTexture(const char* name, Shade&& shade) {
  constexpr int kSize = 128;
  auto t = std::make_shared<engine::Texture>(kSize, kSize, name);
  std::vector<uint8_t>& px = t->EditPixels();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Samples at pixel centres. Row 0 is the top, so h is turned over to grow upwards from the
      // storey's foot.
      const float u = (static_cast<float>(x) + 0.5f) / kSize, h = 1.0f - (static_cast<float>(y) + 0.5f) / kSize;
      // Runs from 0 to 1 twice across the width, once per window bay, so the shader describes a
      // single bay.
      const float bu = std::fmod(u * 2.0f, 1.0f);
      // A hash of the pixel's position gives a grain from 0 to 1 that is the same on each run,
      // unlike a random generator whose state depends on earlier use.
      const uint32_t n = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u);
      const float grain = static_cast<float>((n ^ (n >> 13)) * 1274126177u >> 24) / 255.0f;
      const glm::vec3 c = glm::clamp(shade(bu, h, grain), 0.0f, 1.0f);
      const std::size_t i = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4;
      px[i] = static_cast<uint8_t>(c.x * 255.0f + 0.5f);
      px[i + 1] = static_cast<uint8_t>(c.y * 255.0f + 0.5f);
      px[i + 2] = static_cast<uint8_t>(c.z * 255.0f + 0.5f);
      px[i + 3] = 255;
    }
  return t;
}

// Plastered wall with a framed, two-pane window over a sill in each bay.
const std::shared_ptr<engine::Texture>& FacadeTexture() {
  // Made on first use and then shared by later builds. The tests run from top to bottom and the
  // first match decides the pixel, so their order matters: the sill at h = 0.28 has to come before
  // the wall test, which takes everything under 0.3.
  static const std::shared_ptr<engine::Texture> t = GreyTexture("scenery_facade", [](float bu, float h, float grain) {
    // The grain moves the wall by at most 0.025 around kFacadeWall, so the division in Wall
    // cancels out on average.
    const float wall = kFacadeWall + (grain - 0.5f) * 0.05f;
    if (h < 0.04f) return glm::vec3(wall * 0.82f);                                 // floor band
    if (bu > 0.2f && bu < 0.8f && h > 0.265f && h < 0.3f) return glm::vec3(1.0f);  // sill
    if (bu < 0.24f || bu > 0.76f || h < 0.3f || h > 0.84f) return glm::vec3(wall);
    if (bu < 0.265f || h > 0.815f) return glm::vec3(wall * 0.55f);  // reveal in shade
    if (std::abs(bu - 0.5f) < 0.018f || std::abs(h - 0.66f) < 0.014f || bu > 0.745f || h < 0.32f)
      return glm::vec3(0.97f);  // frame
    const float sky = 0.28f + 0.3f * (h - 0.3f) + (grain - 0.5f) * 0.02f;
    return glm::vec3(sky * 0.85f, sky * 0.95f, sky * 1.15f);  // glass
  });
  return t;
}

// Curtain wall: tall panes between light mullions over a dark spandrel.
const std::shared_ptr<engine::Texture>& CurtainWallTexture() {
  static const std::shared_ptr<engine::Texture> t =
      GreyTexture("scenery_curtain_wall", [](float bu, float h, float grain) {
        if (bu < 0.035f || bu > 0.965f || h > 0.97f) return glm::vec3(0.9f);  // mullions, transom
        if (h < 0.2f) return glm::vec3(0.5f + (grain - 0.5f) * 0.03f);        // spandrel
        const float sky = 0.72f + 0.25f * (h - 0.2f) + (grain - 0.5f) * 0.02f;
        return glm::vec3(sky * 0.92f, sky * 0.97f, sky);
      });
  return t;
}

// Without a texture the main texture is left unset and the vertex colours supply the look.
std::shared_ptr<engine::Material> MakeMaterial(const char* name, const std::shared_ptr<engine::Texture>& texture,
                                               float smoothness) {
  auto m = std::make_shared<engine::Material>(name, engine::ShaderKind::Lit);
  if (texture) m->SetMainTexture(texture);
  m->smoothness = smoothness;
  return m;
}

}  // namespace

// ---- public ------------------------------------------------------------------------------------

SceneryConfig ReadSceneryConfig(const MapData& map) {
  SceneryConfig cfg;
  const MapScenery& sc = map.scenery;
  // The cities' text is hashed on top of the seed, so changing either lays out the scenery anew.
  // The + 1 keeps the starting value from being zero for seed 0.
  cfg.seed = Fnv(map.citiesText, static_cast<uint64_t>(sc.seed) * 0x9e3779b97f4a7c15ull + 1);
  cfg.buildingMargin = sc.buildingMargin;
  cfg.setback = sc.setback;
  cfg.treeMargin = std::max(3.0f, sc.treeMargin);
  cfg.mapHalfSize = sc.mapHalfSize;
  for (const MapCity& c : map.cities) {
    CityStyle s;
    s.name = c.name;
    s.number = c.number;
    s.center = c.center;
    s.radius = c.radius;
    // A city the map gives no style gets plain plaster houses and no landmark.
    const auto style = sc.cities.find(c.name);
    const MapCityStyle o = style == sc.cities.end() ? MapCityStyle{} : style->second;
    s.landmark = o.landmark;
    // Fallback palettes, here and for roofs and canopies below, because House and TryTree pick an
    // entry by index and need at least one.
    s.facades = o.facades.empty() ? std::vector<Color>{Hex("#e3dccb"), Hex("#d4cdbd"), Hex("#ece6d8")} : o.facades;
    s.roofs = o.roofs.empty() ? std::vector<Color>{Hex("#6a6560"), Hex("#7a746d")} : o.roofs;
    s.pitchedShare = o.pitchedShare;
    s.height = o.height;
    s.density = o.density;
    s.parkShare = o.parkShare;
    cfg.cities.push_back(std::move(s));
  }
  const MapTrees& t = sc.trees;
  cfg.trees.clumps = t.clumps;
  cfg.trees.perClump = glm::ivec2(t.perClump);
  cfg.trees.height = t.height;
  // Holds the band between the tree margin and 55 m. Staying below the 60 m clearance cap matters
  // to ClumpSpot: there a capped answer must mean beyond the band.
  cfg.trees.nearRoad = glm::clamp(t.nearRoad, glm::vec2(cfg.treeMargin), glm::vec2(kClearanceCap - 5.0f));
  cfg.trees.conifers = t.conifers;
  cfg.trees.canopies = t.canopies.empty()
                           ? std::vector<Color>{Hex("#4d7a36"), Hex("#5b8a3c"), Hex("#3f6b34"), Hex("#6a9443"), Hex("#557f3a")}
                           : t.canopies;
  // Nothing stands in a river or on its banks.
  for (const River& r : RiversOf(map)) {
    // Each stretch of river becomes a capsule 3 m wider than half the river's width; the round
    // ends cover the bends between stretches.
    for (std::size_t i = 0; i + 1 < r.points.size(); ++i)
      cfg.keepOut.push_back({r.points[i], r.points[i + 1], r.HalfWidth() + 3.0f});
    // Both ends are the same point, which makes a disc. Landmarks recognises such entries by a ==
    // b and does not take them for a river bank. Map keep-outs without a second point become discs
    // in the same way.
    if (r.lakeRadius > 0.0f) cfg.keepOut.push_back({r.lakeCenter, r.lakeCenter, r.lakeRadius + r.bankWidth + 3.0f});
  }
  for (const MapKeepOut& k : sc.keepOut) cfg.keepOut.push_back({k.a, k.b.value_or(k.a), k.radius});
  return cfg;
}

// Applies the same rotation as Placement, so footprints agree with the emitted geometry.
glm::vec2 BuildingToWorld(const PlacedBuilding& b, glm::vec2 local) { return b.position + Rotate(local, b.yaw); }

// The corners come in order around the footprint; grow widens it on each side and a negative value
// shrinks it.
std::vector<glm::vec2> FootprintCorners(const PlacedBuilding& b, float grow) {
  const glm::vec2 h = b.footprint * 0.5f + glm::vec2(grow);
  return {BuildingToWorld(b, {h.x, h.y}), BuildingToWorld(b, {-h.x, h.y}), BuildingToWorld(b, {-h.x, -h.y}),
          BuildingToWorld(b, {h.x, -h.y})};
}

// One line per edge, with its centreline copied from node to node, junctions included. Houses
// tried beside a junction are turned away later by FootprintClear.
std::vector<RoadLine> RoadLines(const RoadNetwork& roads) {
  std::vector<RoadLine> lines;
  for (const RoadEdge& e : roads.edges()) lines.push_back({e.points, roads.ProfileOf(e).HalfWidth()});
  return lines;
}

// Plans everything in one call. The same inputs and a clearance function that answers consistently
// give the same plan.
SceneryPlan PlanScenery(const SceneryConfig& config, const ClearanceFn& clearance, const std::vector<RoadLine>& lines) {
  SceneryPlan plan;
  Planner planner(config, clearance, lines, plan);
  while (!planner.Step()) {
  }
  return plan;
}

namespace {

// The objects for a plan, a batch of buildings, trees or mesh cells a call.
class SceneryObjects {
 public:
  // Holds references to the config and the plan, which must outlive it and stay unchanged while it
  // works. cities_ and counts_ follow the order of config.cities, because a building's `city` is
  // an index into that list.
  SceneryObjects(engine::GameObject& parent, const SceneryConfig& config, const SceneryPlan& plan, GroundFn ground)
      : parent_(parent), scene_(parent.scene()), config_(config), plan_(plan), ground_(std::move(ground)),
        counts_(config.cities.size(), 0) {
    for (const CityStyle& c : config.cities) {
      engine::GameObject* root = scene_.CreateObject(c.name, &parent);
      cities_.push_back({scene_.CreateObject("Buildings", root),
                         c.landmark != LandmarkKind::None ? scene_.CreateObject("Landmark", root) : nullptr});
    }
  }

  // Runs in three phases: buildings, trees, then merged meshes. The first two only gather geometry
  // into cells, as one cell can receive parts from any building or tree, so no mesh may be built
  // before both are through. Returns true when the last cell is done.
  bool Step() {
    if (building_ < plan_.buildings.size()) {
      for (const std::size_t end = std::min(plan_.buildings.size(), building_ + kBuildingsPerStep); building_ < end; ++building_)
        Building(plan_.buildings[building_]);
      return false;
    }
    if (tree_ < plan_.trees.size()) {
      if (!trees_) trees_ = scene_.CreateObject("Trees", &parent_);
      for (const std::size_t end = std::min(plan_.trees.size(), tree_ + kTreesPerStep); tree_ < end; ++tree_)
        Tree(plan_.trees[tree_]);
      return false;
    }
    // Entered once, with meshes_ serving as the mark. The iterator is set here because no more
    // cells are added from now on.
    if (!meshes_) {
      if (!trees_) trees_ = scene_.CreateObject("Trees", &parent_);
      meshes_ = scene_.CreateObject("Meshes", &parent_);
      facade_ = MakeMaterial("Scenery Facades", FacadeTexture(), 0.1f);
      glass_ = MakeMaterial("Scenery Glass", CurtainWallTexture(), 0.7f);
      plain_ = MakeMaterial("Scenery", nullptr, 0.05f);
      nextCell_ = cells_.begin();
    }
    for (int n = 0; n < kCellsPerStep && nextCell_ != cells_.end(); ++n, ++nextCell_) Meshes(nextCell_->first, nextCell_->second);
    return nextCell_ == cells_.end();
  }

  // The totals are complete only after Step has returned true.
  const SceneryStats& stats() const { return stats_; }

 private:
  // One geometry per material, so a cell ends up as at most three meshes.
  struct Cell {
    Geometry facade, glass, plain;
  };
  using CellKey = std::pair<int, int>;
  static CellKey KeyOf(glm::vec2 p) {
    // floor and not a plain cast, which would round towards zero and merge the cells on both sides
    // of an axis: -10 / 250 has to give -1.
    return {static_cast<int>(std::floor(p.x / kChunk)), static_cast<int>(std::floor(p.y / kChunk))};
  }

  static void Place(engine::GameObject& o, glm::vec2 p, float y, float yaw) {
    o.transform().SetLocalPosition({p.x, y, p.y});
    o.transform().SetLocalRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
  }

  // Towns stand on flat ground; where it is not quite flat, the lowest corner carries the
  // building (the plinth hides the rest).
  void Building(const PlacedBuilding& b) {
    float y = ground_(b.position);
    for (const glm::vec2& c : FootprintCorners(b)) y = std::min(y, ground_(c));
    const Placement at{{b.position.x, y, b.position.y}, b.yaw};
    // The whole building goes into the cell that holds its middle, even where it reaches over the
    // border.
    Cell& cell = cells_[KeyOf(b.position)];
    for (const SceneryPart& part : b.parts)
      EmitPart(part, at, part.kind == Kind::Facade ? cell.facade : part.kind == Kind::Glass ? cell.glass : cell.plain);
    const CityObjects& co = cities_[static_cast<std::size_t>(b.city)];
    // Falls back to the town's building group if no landmark group was made for it.
    engine::GameObject* owner = b.landmark && co.landmark ? co.landmark : co.buildings;
    const int n = counts_[static_cast<std::size_t>(b.city)]++;
    engine::GameObject* o = scene_.CreateObject((b.landmark ? "Part" : "B") + std::to_string(n), owner);
    Place(*o, b.position, y, b.yaw);
    // The boxes are in the building's local frame and follow the object placed above. The visible
    // geometry is already baked into the cell in map coordinates, so moving this object later
    // would move the colliders only.
    for (const SceneryBox& box : b.colliders) {
      auto* bc = o->AddComponent<engine::BoxCollider>();
      bc->center = box.center;
      bc->size = box.size;
      ++stats_.colliders;
    }
    ++stats_.buildings;
  }

  // Trunks by the same cells as the meshes: one object holds a cell's capsules (a static
  // collider needs no object of its own, and thousands of objects cost load time). Trunks sink
  // a little where the ground is not flat.
  void Tree(const PlacedTree& t) {
    const float y = ground_(t.position) - 0.15f;
    // The yaw comes from the position, which varies the trees without drawing random numbers and
    // so stays the same on each build.
    const Placement at{{t.position.x, y, t.position.y}, t.position.x * 0.37f + t.position.y * 0.11f};
    const CellKey key = KeyOf(t.position);
    Cell& cell = cells_[key];
    for (const SceneryPart& part : TreeParts(t)) EmitPart(part, at, cell.plain);
    // A reference to the map's slot, so the object made for the first trunk is stored for the ones
    // that follow.
    engine::GameObject*& holder = trunkCells_[key];
    if (!holder)
      holder = scene_.CreateObject("Trunks " + std::to_string(key.first) + "," + std::to_string(key.second), trees_);
    auto* cap = holder->AddComponent<engine::CapsuleCollider>();
    cap->radius = t.trunkRadius;
    // The height includes both round ends, so it may not be less than twice the radius.
    cap->height = std::max(TrunkHeight(t), 2.0f * t.trunkRadius);
    // The holder object is never moved, so the centre is given in map coordinates, raised by half
    // the height to stand the capsule on y.
    cap->center = {t.position.x, y + cap->height * 0.5f, t.position.y};
    ++stats_.colliders;
    ++stats_.trees;
  }

  void Meshes(const CellKey& key, Cell& cell) {
    const std::string name = std::to_string(key.first) + "," + std::to_string(key.second);
    // Pointers in the tuples avoid copying the geometry and let Build empty the cell's own arrays.
    for (auto [g, mat, kind] : {std::tuple{&cell.facade, facade_, "Facades "}, std::tuple{&cell.glass, glass_, "Glass "},
                                std::tuple{&cell.plain, plain_, "Solid "}}) {
      if (g->empty()) continue;
      // Counted before Build, which takes the index list away.
      stats_.triangles += g->triangles();
      engine::GameObject* o = scene_.CreateObject(kind + name, meshes_);
      o->AddComponent<engine::MeshFilter>()->SetSharedMesh(g->Build(kind + name));
      auto* r = o->AddComponent<engine::MeshRenderer>();
      r->SetSharedMaterial(mat);
      r->isStatic = true;
      ++stats_.meshes;
    }
  }

  // These limits bound the work of one Step; they change how many calls a build takes, not what it
  // produces.
  static constexpr std::size_t kBuildingsPerStep = 200, kTreesPerStep = 800;
  static constexpr int kCellsPerStep = 4;

  struct CityObjects {
    engine::GameObject* buildings = nullptr;
    engine::GameObject* landmark = nullptr;
  };
  engine::GameObject& parent_;
  engine::Scene& scene_;
  const SceneryConfig& config_;
  const SceneryPlan& plan_;
  GroundFn ground_;
  SceneryStats stats_;
  std::vector<CityObjects> cities_;
  std::vector<int> counts_;
  // An ordered map, so meshes are made in the same order on each run, and nextCell_ stays valid
  // between calls.
  std::map<CellKey, Cell> cells_;
  std::map<CellKey, Cell>::iterator nextCell_;
  std::map<CellKey, engine::GameObject*> trunkCells_;
  // Null until their phase begins. trees_ is also created when the plan holds no trees, just
  // before the meshes.
  engine::GameObject* trees_ = nullptr;
  engine::GameObject* meshes_ = nullptr;
  std::shared_ptr<engine::Material> facade_, glass_, plain_;
  std::size_t building_ = 0, tree_ = 0;
};

}  // namespace

GroundFn GroundOf(engine::Scene& scene) {
  // The terrain is looked up once and its pointer kept, so the returned function must not be used
  // after the terrain is gone. Without a terrain the ground is flat at 0.
  engine::Terrain* terrain = engine::Terrain::Active(scene);
  return [terrain](glm::vec2 p) { return terrain ? terrain->SampleHeight({p.x, 0.0f, p.y}) : 0.0f; };
}

SceneryStats BuildSceneryObjects(engine::GameObject& parent, const SceneryConfig& config, const SceneryPlan& plan) {
  // Runs to the end within the call, so the config and the plan need to live no longer than that.
  SceneryObjects objects(parent, config, plan, GroundOf(parent.scene()));
  while (!objects.Step()) {
  }
  return objects.stats();
}

// Everything the planner and the object builder refer to, declared in the order it must be
// initialised: the planner comes after the config, lines, clearance and plan it binds to. The
// clearance lambda holds `this`, so a State must not be copied or moved; SceneryBuild keeps it
// behind a pointer.
struct SceneryBuild::State {
  State(engine::GameObject& parent, const MapData& map, const RoadNetwork& roads, GroundFn ground)
      : parent(parent), roads(roads), config(ReadSceneryConfig(map)), lines(RoadLines(roads)), ground(std::move(ground)),
        clearance([this](glm::vec2 p) {
          ++queries;
          // Goes through the member, because the plain name here would mean the constructor's
          // parameter, which is gone by the time the lambda runs.
          return this->roads.Clearance(p, kClearanceCap);
        }),
        planner(config, clearance, lines, plan) {}
  // The parent and the road network are only referred to and must last until the build is
  // finished; the map is read in the constructor alone.
  engine::GameObject& parent;
  const RoadNetwork& roads;
  const SceneryConfig config;
  const std::vector<RoadLine> lines;
  GroundFn ground;
  long queries = 0;
  const ClearanceFn clearance;
  SceneryPlan plan;
  Planner planner;
  bool planned = false;
  std::unique_ptr<SceneryObjects> objects;
  double planMs = 0, buildMs = 0;
};

SceneryBuild::SceneryBuild(engine::GameObject& parent, const MapData& map, const RoadNetwork& roads, GroundFn ground)
    : s_(std::make_unique<State>(parent, map, roads, std::move(ground))) {}

// Defined here because destroying the pointer needs the complete State.
SceneryBuild::~SceneryBuild() = default;

// Does one slice of work per call: planning until the planner is done, then building. Returns true
// once, at the end, after logging the totals. Callers should stop there, as a further call would
// create nothing but log again.
bool SceneryBuild::Step() {
  using Clock = std::chrono::steady_clock;
  State& s = *s_;
  const auto start = Clock::now();
  auto since = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
  if (!s.planned) {
    s.planned = s.planner.Step();
    s.planMs += since();
    if (!s.planned) return false;
    // Made only when the plan is final, since SceneryObjects walks its lists by index. This call
    // still returns false, so building starts with the next one.
    s.objects = std::make_unique<SceneryObjects>(s.parent, s.config, s.plan, s.ground);
    return false;
  }
  const bool done = s.objects->Step();
  s.buildMs += since();
  if (!done) return false;
  const SceneryStats& st = s.objects->stats();
  engine::Log::Info("Scenery: " + std::to_string(st.buildings) + " buildings, " + std::to_string(st.trees) + " trees, " +
                    std::to_string(st.meshes) + " meshes, " + std::to_string(st.triangles) + " triangles, " +
                    std::to_string(st.colliders) + " colliders; planned in " + std::to_string(std::lround(s.planMs)) +
                    " ms (" + std::to_string(s.queries) + " road queries), built in " +
                    std::to_string(std::lround(s.buildMs)) + " ms");
  return true;
}

void BuildScenery(engine::GameObject& parent, const MapData& map, const RoadNetwork& roads) {
  // Does the whole build before returning, for callers that need not spread it out.
  SceneryBuild build(parent, map, roads, GroundOf(parent.scene()));
  while (!build.Step()) {
  }
}

}  // namespace world
