/*
 * Turns a map's data into scene objects: terrain, roads, rivers with their bridges, scenery,
 * traffic, job routes and a navigation mesh. MapBuilder reads the documents and hands them to
 * MapBuild, whose Step does one stage, or part of one, per call until it returns true. The stages
 * share a State and depend on their order: rivers shape the terrain, the terrain gives heights to
 * the furniture and scenery, and the road mesher stays until the navigation mesh has its asphalt.
 * A sliced build puts the slow work on workers and waits for it briefly; an unsliced one does the
 * same work on the calling thread.
 */
#include "world/map_builder.h"

#include <chrono>
#include <cmath>
#include <array>
#include <exception>
#include <future>
#include <map>
#include <stdexcept>
#include <sstream>

#include <glm/gtx/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/content.h"
#include "engine/data/type_builder.h"
#include "engine/math/rotation.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture_library.h"
#include "engine/terrain/terrain.h"
#include "vehicle/traffic_route.h"
#include "world/map_data.h"
#include "world/road_furniture.h"
#include "world/road_mesher.h"
#include "world/scenery.h"
#include "world/terrain_data.h"
#include "world/traffic_layout.h"

namespace world {

namespace {

constexpr float kPi = 3.14159265358979f;
// Stage 2 of Step returns after this many chunks: 100 chunks take three calls, of 40, 40 and 20.
constexpr int kRoadChunksPerStep = 40;
// A stage waits this long at most for a worker in one call.
constexpr double kWorkerWaitSeconds = 0.01;

// Both ways of building the navigation mesh start from these settings, so a sliced and an unsliced
// build use the same cell size and agent radius.
engine::NavMeshBuildSettings NavSettings() {
  engine::NavMeshBuildSettings settings;
  settings.cellSize = 0.5f;
  settings.agentRadius = 1.0f;
  return settings;
}

// Milliseconds since the last call (the first call starts the clock).
class Stopwatch {
 public:
  double Lap() {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
    last_ = now;
    return ms;
  }

 private:
  // Set when the object is made. Step makes a new Stopwatch on each call, so the time that passes
  // between two calls is not counted in the stats.
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// Takes a direction in (x, z) and gives degrees from +z toward +x, which is why x comes first in
// atan2: (0, 1) gives 0 and (1, 0) gives 90.
float YawOf(glm::vec2 direction) { return std::atan2(direction.x, direction.y) * 180.0f / kPi; }

// A layer name the project does not have falls back to layer 0 instead of passing a negative index
// on to SetLayer.
int LayerOf(engine::GameObject& o, const char* name) {
  const int layer = o.runtime().layers().NameToLayer(name);
  return layer < 0 ? 0 : layer;
}

// Position and yaw are local to the parent, so whatever is put under a turned parent, such as the
// parts of a bridge, is laid out in that parent's axes.
engine::GameObject& Child(engine::GameObject& parent, const std::string& name, glm::vec3 position = glm::vec3(0.0f),
                          float yaw = 0.0f) {
  engine::GameObject* o = parent.scene().CreateObject(name, &parent);
  o->transform().SetLocalPosition(position);
  if (yaw != 0.0f) o->transform().SetLocalRotation(engine::Euler(0.0f, yaw, 0.0f));
  return *o;
}

// An empty texture name leaves the main texture unset and the material shows by its colour; water,
// railings and truss are made this way.
std::shared_ptr<engine::Material> LitMaterial(const std::string& name, const std::string& texture, engine::Color color,
                                              float smoothness) {
  auto m = std::make_shared<engine::Material>(name, engine::ShaderKind::Lit);
  if (!texture.empty()) m->SetMainTexture(engine::TextureLibrary::Get(texture));
  m->color = color;
  m->smoothness = smoothness;
  return m;
}

// A flat mesh facing up, its texture laid in world metres (`tile` metres per repeat).
std::shared_ptr<engine::Mesh> FlatMesh(const std::string& name, const RoadTriangles& t, float tile) {
  auto mesh = std::make_shared<engine::Mesh>(name);
  std::vector<glm::vec2> uv;
  uv.reserve(t.vertices.size());
  // The coordinates depend on position alone, so the texture runs on without a seam from one
  // chunk's mesh into the next. At 6 m per repeat, x = 12 gives u = 2.
  for (const glm::vec3& v : t.vertices) uv.push_back(glm::vec2(v.x, v.z) / tile);
  mesh->SetVertices(t.vertices);
  mesh->SetNormals(std::vector<glm::vec3>(t.vertices.size(), glm::vec3(0.0f, 1.0f, 0.0f)));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(t.indices);
  mesh->RecalculateBounds();
  return mesh;
}

// Roads and water keep the defaults, static and without shadows; SolidBox and the truss beams ask
// for shadows.
void AddRenderer(engine::GameObject& o, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                 bool isStatic = true, bool shadows = false) {
  o.AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
  auto* r = o.AddComponent<engine::MeshRenderer>();
  r->materials = {std::move(material)};
  r->isStatic = isStatic;
  r->castShadows = shadows;
}

// A solid box (collider and, with a material, a model of the same size).
engine::GameObject& SolidBox(engine::GameObject& parent, const std::string& name, glm::vec3 center, glm::vec3 size, int layer,
                             const std::shared_ptr<engine::Material>& material) {
  engine::GameObject& o = Child(parent, name, center);
  o.SetLayer(layer);
  o.AddComponent<engine::BoxCollider>()->size = size;
  if (material) {
    // The scale goes on a child, not on the object with the collider, whose size is already in
    // metres. With a null material there is no model and the box is only a collider, as the map's
    // bounds are.
    engine::GameObject& model = Child(o, "Model");
    model.SetLayer(layer);
    model.transform().SetLocalScale(size);
    AddRenderer(model, engine::Mesh::Cube(), material, true, true);
  }
  return o;
}

engine::Terrain& BuildTerrain(engine::GameObject& root, const TerrainData& data) {
  engine::GameObject& o = Child(root, "Terrain", data.origin);
  // Kept inactive until size, layers, heights and weights are all set, so the terrain does not
  // become active half filled.
  o.SetActive(false);
  o.SetLayer(LayerOf(root, "Terrain"));
  auto* terrain = o.AddComponent<engine::Terrain>();
  terrain->size = data.size;
  for (const TerrainData::Layer& l : data.layers) terrain->layers.push_back({l.texture, l.tileSize});
  terrain->SetHeights(data.heightResolution, data.heights01);
  terrain->SetAlphamaps(data.alphaResolution, data.weights);
  o.SetActive(true);
  return *terrain;
}

// Road meshes of one chunk, a child per part; returns the number of triangles.
int BuildRoadChunk(engine::GameObject& roads, const RoadMesher::ChunkKey& key,
                   const std::array<RoadTriangles, kRoadPartCount>& parts,
                   const std::array<std::shared_ptr<engine::Material>, kRoadPartCount>& materials) {
  const int layer = LayerOf(roads, "Road");
  // Names, tile sizes, materials and parts are all indexed by the same part number. A new part or
  // another order has to be carried through these two arrays and RoadMaterials alike.
  const std::array<const char*, kRoadPartCount> names{"Asphalt", "Markings", "Pavement", "Median"};
  const std::array<float, kRoadPartCount> tiles{6.0f, 1.0f, 2.0f, 4.0f};
  const std::string cell = std::to_string(key.first) + "," + std::to_string(key.second);
  engine::GameObject& chunk = Child(roads, "Chunk " + cell);
  chunk.SetLayer(layer);
  int triangles = 0;
  for (int p = 0; p < kRoadPartCount; ++p) {
    const RoadTriangles& t = parts[static_cast<std::size_t>(p)];
    // A part without triangles in this chunk gets no object; a chunk without a median, for
    // example, has no "Median" child.
    if (t.indices.empty()) continue;
    engine::GameObject& o = Child(chunk, names[static_cast<std::size_t>(p)]);
    o.SetLayer(layer);
    AddRenderer(o, FlatMesh(std::string(names[static_cast<std::size_t>(p)]) + " " + cell, t, tiles[static_cast<std::size_t>(p)]),
                materials[static_cast<std::size_t>(p)]);
    triangles += static_cast<int>(t.indices.size() / 3);
  }
  return triangles;
}

// Made once in stage 1 and shared by the chunks, in the order of the names in BuildRoadChunk.
std::array<std::shared_ptr<engine::Material>, kRoadPartCount> RoadMaterials() {
  return {LitMaterial("Road Asphalt", "asphalt", engine::Color{0.78f, 0.78f, 0.8f, 1.0f}, 0.12f),
          LitMaterial("Road Markings", "white", engine::Color{0.97f, 0.97f, 0.95f, 1.0f}, 0.2f),
          LitMaterial("Road Pavement", "concrete", engine::Color{0.86f, 0.84f, 0.8f, 1.0f}, 0.08f),
          LitMaterial("Road Median", "grass", engine::Color{0.72f, 0.8f, 0.62f, 1.0f}, 0.04f)};
}

void BuildRiver(engine::GameObject& roads, const River& river, const RoadNetwork& net) {
  engine::GameObject& group = Child(roads, "River " + river.name);
  // Water: a strip along the centreline out to where the banks rise above it, and the lake.
  const float reach = river.bedHalfWidth + river.bankWidth * (1.0f + river.waterLevel / river.depth) + 2.0f;
  // A worked reach: bed half-width 5, banks 10 wide, depth 4 and water at -1 give 5 + 10 * (1 -
  // 1/4) + 2 = 14.5 m to each side. The last 2 m push the water's edge into the bank.
  RoadTriangles water;
  const auto tri = [&](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    // Puts the corners in the order that faces up, so callers need not care about theirs. For
    // (0,0), (1,0), (0,1) the cross product is 1, b and c change places, and the triangle's normal
    // points to +y.
    if ((b - a).x * (c - a).y - (b - a).y * (c - a).x > 0.0f) std::swap(b, c);
    const uint32_t base = static_cast<uint32_t>(water.vertices.size());
    for (glm::vec2 p : {a, b, c}) water.vertices.push_back({p.x, river.waterLevel, p.y});
    for (uint32_t i = 0; i < 3; ++i) water.indices.push_back(base + i);
  };
  for (std::size_t i = 1; i < river.points.size(); ++i) {
    // Two successive points must differ: a step of length zero has no direction to normalize.
    const glm::vec2 a = river.points[i - 1], b = river.points[i];
    const glm::vec2 u = glm::normalize(b - a), r{u.y, -u.x};
    // Overlapping a little at the bends, so no gap opens on the outside.
    const glm::vec2 a0 = a - u * reach, b0 = b + u * reach;
    tri(a0 - r * reach, b0 - r * reach, b0 + r * reach);
    tri(a0 - r * reach, b0 + r * reach, a0 + r * reach);
  }
  // The lake is a fan of 32 triangles round its centre, widened by the same reach as the river, so
  // both run under their banks alike. A radius of 0 means no lake.
  if (river.lakeRadius > 0.0f) {
    const float lr = river.lakeRadius + reach;
    for (int k = 0; k < 32; ++k) {
      const float a0 = 2.0f * kPi * static_cast<float>(k) / 32.0f, a1 = 2.0f * kPi * static_cast<float>(k + 1) / 32.0f;
      tri(river.lakeCenter, river.lakeCenter + glm::vec2(std::cos(a0), std::sin(a0)) * lr,
          river.lakeCenter + glm::vec2(std::cos(a1), std::sin(a1)) * lr);
    }
  }
  engine::GameObject& w = Child(group, "Water");
  w.SetLayer(LayerOf(roads, "Water"));
  AddRenderer(w, FlatMesh("Water " + river.name, water, 8.0f),
              LitMaterial("Water", "", engine::Color{0.25f, 0.45f, 0.58f, 1.0f}, 0.85f));

  // A river without a bridge ends here with its water only. A bridge road that the network does
  // not know is logged, and the map goes on without that bridge.
  if (river.bridgeEdge.empty()) return;
  const int edgeIndex = net.FindEdge(river.bridgeEdge);
  if (edgeIndex < 0) {
    engine::Log::Error("MapBuilder: river " + river.name + ": no road " + river.bridgeEdge + " for its bridge");
    return;
  }
  const RoadEdge& e = net.edges()[static_cast<std::size_t>(edgeIndex)];
  const RoadProjection at = net.Project(river.bridgeCenter);
  const glm::vec2 c = e.PointAt(at.distance), dir = e.DirectionAt(at.distance);
  // The object stands on the road's line and is turned along it, so in the parts below x runs
  // across the road, z along it, and y = 0 is the road surface.
  engine::GameObject& bridge = Child(group, "Bridge", {c.x, 0.0f, c.y}, YawOf(dir));
  const int road = LayerOf(roads, "Road");
  bridge.SetLayer(road);
  const auto concrete = LitMaterial("Bridge Concrete", "concrete", engine::Color{0.8f, 0.78f, 0.74f, 1.0f}, 0.1f);
  const auto steel = LitMaterial("Bridge Railing", "", engine::Color{0.55f, 0.6f, 0.62f, 1.0f}, 0.4f);
  const float w2 = river.bridgeWidth * 0.5f, len = river.bridgeLength;
  // The deck's top is the road surface (y = 0); its sides show under the asphalt.
  SolidBox(bridge, "Deck", {0.0f, -0.6f, 0.0f}, {river.bridgeWidth, 1.2f, len}, road, concrete);
  // The railing stands just outside the deck and the kerb just inside it, meeting at the edge. On
  // a deck 10 m wide the kerb covers 4.6 to 5.0 m from the middle and the railing 5.0 to 5.3 m.
  for (float side : {-1.0f, 1.0f}) {
    SolidBox(bridge, side < 0 ? "Railing Left" : "Railing Right", {side * (w2 + 0.15f), 0.55f, 0.0f}, {0.3f, 1.1f, len}, road, steel);
    SolidBox(bridge, side < 0 ? "Kerb Left" : "Kerb Right", {side * (w2 - 0.2f), 0.1f, 0.0f}, {0.4f, 0.2f, len}, road, concrete);
  }
  // The median's grass stops at the deck: concrete under the barrier from end to end.
  const float median = net.ProfileOf(e).median;
  if (median > 0.0f) {
    // The strip reaches from 1 cm below to 5 cm above the deck's top, so the two surfaces do not
    // lie in one plane and flicker.
    engine::GameObject& strip = Child(bridge, "Deck Median", {0.0f, 0.02f, 0.0f});
    strip.SetLayer(road);
    strip.transform().SetLocalScale({median, 0.06f, len});
    AddRenderer(strip, engine::Mesh::Cube(), concrete);
  }
  // A through truss over each parapet: chords, posts and alternating diagonals. Only the
  // parapets are solid; the truss stands outside the deck.
  const auto truss = LitMaterial("Bridge Truss", "", engine::Color{0.36f, 0.46f, 0.44f, 1.0f}, 0.35f);
  // Lays a cube from a to b in the bridge's local space, centred halfway and turned so that it
  // points from one to the other. The two ends must differ, since the direction is divided by the
  // length.
  const auto beam = [&](const char* name, glm::vec3 a, glm::vec3 b, float thick) {
    const glm::vec3 mid = (a + b) * 0.5f, d = b - a;
    engine::GameObject& o = Child(bridge, name, mid);
    o.SetLayer(road);
    const float l = glm::length(d);
    // The cube's y runs along the beam.
    o.transform().SetLocalRotation(glm::rotation(glm::vec3(0, 1, 0), d / l));
    // The extra thickness lengthens the beam by half of it past each end, so that beams meeting at
    // a point overlap and leave no notch.
    o.transform().SetLocalScale({thick, l + thick, thick});
    AddRenderer(o, engine::Mesh::Cube(), truss, true, true);
  };
  // For a bridge 80 m long a bay is 10 m. The bottom chord runs from -40 to 40 and the top one
  // from -30 to 30, a bay shorter at each end, where the first and last diagonals close the truss.
  const int bays = 8;
  const float height = 6.0f, bay = len / static_cast<float>(bays);
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (w2 + 0.55f);
    beam("Truss Top", {x, height, -len * 0.5f + bay}, {x, height, len * 0.5f - bay}, 0.45f);
    beam("Truss Bottom", {x, 0.2f, -len * 0.5f}, {x, 0.2f, len * 0.5f}, 0.45f);
    for (int i = 1; i < bays; ++i) {
      const float z = -len * 0.5f + bay * static_cast<float>(i);
      beam("Truss Post", {x, 0.2f, z}, {x, height, z}, 0.35f);
    }
    // The first four diagonals climb and the last four descend, so the two halves mirror each
    // other. The count of bays has to stay even for that.
    for (int i = 0; i < bays; ++i) {
      const float z0 = -len * 0.5f + bay * static_cast<float>(i), z1 = z0 + bay;
      // The end bays slope up to the top chord; the others cross towards the middle.
      const bool rising = i < bays / 2;
      beam("Truss Diagonal", {x, rising ? 0.2f : height, z0}, {x, rising ? height : 0.2f, z1}, 0.3f);
    }
  }
  // Two pairs of piers, 3 m in from the deck's edges. Their tops end inside the deck and their
  // feet below the river bed: at depth 4 the centre is at -3.2 and the height 5.2, so a pier
  // reaches from -0.6 to -5.8.
  for (float along : {-len * 0.22f, len * 0.22f})
    for (float side : {-1.0f, 1.0f})
      SolidBox(bridge, "Pier", {side * (w2 - 3.0f), -0.6f - river.depth * 0.5f - 0.6f, along},
               {2.0f, river.depth + 1.2f, 2.0f}, road, concrete);
}

// Four invisible walls just outside the terrain, from its lowest level to 20 m over its highest,
// to keep things from leaving the map. With the origin at -10 and a height of 50 they reach up to
// 60.
void BuildBounds(engine::GameObject& root, const TerrainData& terrain) {
  engine::GameObject& bounds = Child(root, "Bounds");
  bounds.SetLayer(LayerOf(root, "Terrain"));
  const glm::vec3 lo = terrain.origin, size = terrain.size;
  const float top = lo.y + size.y + 20.0f, h = top - lo.y;
  const glm::vec3 mid = lo + glm::vec3(size.x * 0.5f, h * 0.5f, size.z * 0.5f);
  const float t = 4.0f;
  // Each wall's inner face lies on the terrain's edge. The added 2 * t makes neighbouring walls
  // overlap at the corners, so no gap is left there.
  SolidBox(bounds, "West", {lo.x - t * 0.5f, mid.y, mid.z}, {t, h, size.z + 2 * t}, bounds.layer(), nullptr);
  SolidBox(bounds, "East", {lo.x + size.x + t * 0.5f, mid.y, mid.z}, {t, h, size.z + 2 * t}, bounds.layer(), nullptr);
  SolidBox(bounds, "South", {mid.x, mid.y, lo.z - t * 0.5f}, {size.x + 2 * t, h, t}, bounds.layer(), nullptr);
  SolidBox(bounds, "North", {mid.x, mid.y, lo.z + size.z + t * 0.5f}, {size.x + 2 * t, h, t}, bounds.layer(), nullptr);
}

// Pads with zeros, so names sort in the order of the points: prefix "W", 7 and width 3 give
// "W007". The width applies to the next output only, so it is set after the prefix is written.
// Longer numbers are not cut.
std::string Numbered(const char* prefix, std::size_t i, int width) {
  std::ostringstream s;
  s << prefix;
  s.width(width);
  s.fill('0');
  s << i;
  return s.str();
}

// Children at the points, in order; their refs for a container.
std::vector<engine::Ref<engine::GameObject>> PointChildren(engine::GameObject& parent, const std::vector<glm::vec2>& points) {
  std::vector<engine::Ref<engine::GameObject>> refs;
  refs.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Each point faces the next, and the last wraps round to the first, as on a closed loop. A
    // point that coincides with its next has no direction and keeps yaw 0.
    const glm::vec2 next = points[(i + 1) % points.size()];
    const glm::vec2 d = next - points[i];
    engine::GameObject& p = Child(parent, Numbered("W", i, 3), {points[i].x, 0.0f, points[i].y},
                                  glm::length(d) > 1e-3f ? YawOf(d) : 0.0f);
    refs.emplace_back(&p);
  }
  return refs;
}

void BuildTraffic(engine::GameObject& root, const RoadNetwork& net, MapBuildStats& stats) {
  engine::GameObject& traffic = Child(root, "Traffic");
  engine::GameObject& routes = Child(traffic, "Routes");
  const auto loops = TrafficLoops(net);
  for (std::size_t i = 0; i < loops.size(); ++i) {
    engine::GameObject& route = Child(routes, Numbered("Route", i, 2));
    const auto points = LoopPoints(net, loops[i]);
    route.AddComponent<game::WaypointsContainer>()->waypoints = PointChildren(route, points);
    ++stats.routes;
    stats.waypoints += static_cast<int>(points.size());
  }
  engine::GameObject& zones = Child(traffic, "BrakeZones");
  auto* container = zones.AddComponent<game::BrakeZonesContainer>();
  const int trigger = LayerOf(root, "Trigger");
  const auto placements = BrakeZones(net);
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const BrakeZonePlacement& z = placements[i];
    engine::GameObject& o = Child(zones, Numbered("Zone", i, 3), {z.center.x, 0.0f, z.center.y}, YawOf(z.direction));
    o.SetLayer(trigger);
    auto* box = o.AddComponent<engine::BoxCollider>();
    // A trigger only notices vehicles and does not stop them. The box is 4 m high and its centre
    // is raised by 2 m, so that it stands on the road instead of being half buried.
    box->isTrigger = true;
    box->size = {z.width, 4.0f, z.length};
    box->center = {0.0f, 2.0f, 0.0f};
    o.AddComponent<game::BrakeZone>()->targetSpeed = z.targetSpeed;
    container->brakeZones.emplace_back(&o);
  }
  stats.brakeZones = static_cast<int>(placements.size());
}

constexpr float kLeadIn = 10.0f;  // m

// The legs of a city's jobs by road: from its spawn point to its station ("<City>-Station"), on
// from where that leg stops to the pick-up ("<City>-PickUp"), then from the pick-up to each drop
// point of the other cities ("<City>-PickUp-<To>Drop<k>"), all in the lane.
void BuildJobRoutes(engine::GameObject& group, const MapData& map, const nlohmann::json& markers, const RoadNetwork& net) {
  // Both are in (x, z). The heading is the flat part of the marker's forward axis and need not
  // have length 1; leg normalizes it where a unit length matters.
  struct Place {
    glm::vec2 at, heading;
  };
  // False when the markers have no such entry; the place then stays as it was.
  auto pose = [&](const std::string& path, Place* place) {
    glm::vec3 p;
    glm::quat q;
    if (!FindEntryPose(markers, path, &p, &q)) return false;
    const glm::vec3 f = q * glm::vec3(0.0f, 0.0f, 1.0f);
    *place = {{p.x, p.z}, {f.x, f.z}};
    return true;
  };
  // The leg's points; empty when there is no way.
  auto leg = [&](const std::string& name, Place from, glm::vec2 goal, glm::vec2 arrival = glm::vec2(0.0f)) {
    auto points = RoutePoints(net, from.at, from.heading, goal, 20.0f, arrival);
    // With fewer than three points there is no way to drive. The empty result tells the caller,
    // and no object is made for the leg.
    if (points.size() < 3) {
      engine::Log::Error("MapBuilder: no way by road for " + name);
      return std::vector<glm::vec2>{};
    }
    // The start moved sideways onto the lane that the leg takes first, and a lead-in behind it:
    // a vehicle stopped a little short of the start (a zone caught it) stands on the route.
    const glm::vec2 along = glm::normalize(from.heading), side(along.y, -along.x);
    // Only the sideways part of the way to the second point is added. Heading (0, 1) from (100,
    // 50) with the second point at (103, 80) gives a start at (103, 50), and the lead-in then goes
    // in at (103, 40). The start has to move first, because the lead-in is measured from it.
    points.front() = from.at + side * glm::dot(points[1] - from.at, side);
    points.insert(points.begin(), points.front() - along * kLeadIn);
    PointChildren(Child(group, name), points);
    return points;
  };
  for (const MapCity& from : map.cities) {
    Place spawn, station, pick, drop;
    // A city whose markers lack a spawn point, station or pick-up is no place for jobs and is
    // passed over without an error.
    if (!pose("SpawnPoints/SpawnPoint" + std::to_string(from.number), &spawn) ||
        !pose("Cities/" + from.name + "/Station", &station) || !pose("Cities/" + from.name + "/PlayerTrailer/PickUp", &pick))
      continue;
    const auto arrival = leg(from.name + "-Station", spawn, station.at);
    // The pick-up leg starts at the last point of this one, in the direction of its last segment,
    // so it needs at least two points. When the first leg failed, the city's pick-up and drop legs
    // are left out too.
    if (arrival.size() < 2) continue;
    // The way the parked trailer faces, to come up behind it.
    leg(from.name + "-PickUp", {arrival.back(), arrival.back() - arrival[arrival.size() - 2]}, pick.at, pick.heading);
    // Up to three drop points in each other city; one that the markers lack is skipped silently.
    // These legs start at the pick-up in the direction the parked trailer faces.
    for (const MapCity& to : map.cities)
      for (int k = 0; k < 3 && to.number != from.number; ++k)
        if (pose("Cities/" + to.name + "/DropPoints/Drop" + std::to_string(k), &drop))
          leg(from.name + "-PickUp-" + to.name + "Drop" + std::to_string(k), pick, drop.at);
  }
}

// One route for each ordered pair of different cities, as the way back is a route of its own: four
// cities give up to 12. A pair without markers or without a way is logged and skipped, and the
// rest still get built.
void BuildCityRoutes(engine::GameObject& root, const MapData& map, const nlohmann::json& markers, const RoadNetwork& net,
                     MapBuildStats& stats) {
  engine::GameObject& group = Child(root, "CityRoutes");
  for (const MapCity& from : map.cities)
    for (const MapCity& to : map.cities) {
      if (from.number == to.number) continue;
      const std::string name = from.name + "-" + to.name;
      glm::vec3 spawn, station;
      glm::quat spawnRotation, stationRotation;
      if (!FindEntryPose(markers, "SpawnPoints/SpawnPoint" + std::to_string(from.number), &spawn, &spawnRotation) ||
          !FindEntryPose(markers, "Cities/" + to.name + "/Station", &station, &stationRotation)) {
        engine::Log::Error("MapBuilder: the markers have no spawn point or station for " + name);
        continue;
      }
      const glm::vec3 forward = spawnRotation * glm::vec3(0.0f, 0.0f, 1.0f);
      const auto points = RoutePoints(net, {spawn.x, spawn.z}, {forward.x, forward.z}, {station.x, station.z});
      if (points.empty()) {
        engine::Log::Error("MapBuilder: no way by road for " + name);
        continue;
      }
      engine::GameObject& route = Child(group, name);
      PointChildren(route, points);
      ++stats.cityRoutes;
    }
  // The job legs go in a group of their own and are not counted in the stats.
  BuildJobRoutes(Child(root, "JobRoutes"), map, markers, net);
}

}  // namespace

// Follows names separated by "/" down the "children" lists and adds up the local poses on the way.
// The result is relative to `entry`, whose own pose is not applied, and scale is not read. When a
// name is not found it returns false and leaves the outputs alone. Either output may be null.
bool FindEntryPose(const nlohmann::json& entry, const std::string& path, glm::vec3* position, glm::quat* rotation) {
  glm::vec3 pos(0.0f);
  glm::quat rot(1.0f, 0.0f, 0.0f, 0.0f);
  const nlohmann::json* at = &entry;
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.empty()) continue;
    // The search does not stop at the first match, so of several children with the same name the
    // last one counts.
    const nlohmann::json* found = nullptr;
    if (at->contains("children"))
      for (const auto& c : (*at)["children"])
        if (c.value("name", std::string()) == part) found = &c;
    if (!found) return false;
    at = found;
    glm::vec3 p(0.0f), r(0.0f);
    if (at->contains("position")) p = {(*at)["position"][0].get<float>(), (*at)["position"][1].get<float>(), (*at)["position"][2].get<float>()};
    if (at->contains("rotation")) r = {(*at)["rotation"][0].get<float>(), (*at)["rotation"][1].get<float>(), (*at)["rotation"][2].get<float>()};
    // The position has to be added before the rotation is updated, because a child's offset is
    // given in its parent's axes. Under a parent at (10, 0, 0) turned by 90 degrees, a child at
    // (0, 0, 5) ends at (15, 0, 0).
    pos += rot * p;
    rot = rot * engine::Euler(r);
  }
  if (position) *position = pos;
  if (rotation) *rotation = rot;
  return true;
}

// What the stages hand on to each other. Root, map, markers and network belong to the caller and
// must outlive the build, since only references and a pointer are kept here.
struct MapBuild::State {
  State(engine::GameObject& root, const MapData& map, const nlohmann::json* markers, const RoadNetwork& net, bool sliced)
      : root(root), map(map), markers(markers), net(net), sliced(sliced) {}
  engine::GameObject& root;
  const MapData& map;
  // Null when the map has no markers; stage 6 then makes no city or job routes.
  const nlohmann::json* markers;
  const RoadNetwork& net;
  const bool sliced;
  MapBuildStats stats;
  // The next case of Step to run, 0 to 7; 8 when everything is done.
  std::size_t stage = 0;
  // The terrain worker reads this by reference, so it must stay declared before `terrainData`:
  // members are destroyed in reverse, and the future of a running worker waits for it before the
  // rivers go.
  std::vector<River> rivers;
  std::future<TerrainData> terrainData;
  engine::Terrain* terrain = nullptr;
  engine::GameObject* roads = nullptr;
  std::unique_ptr<RoadMesher> mesher;
  std::array<std::shared_ptr<engine::Material>, kRoadPartCount> roadMaterials;
  // Points into the mesher's chunks, so it is good only while that mesher lives; it is where stage
  // 2 goes on in the next call.
  std::map<RoadMesher::ChunkKey, std::array<RoadTriangles, kRoadPartCount>>::const_iterator nextChunk;
  engine::GameObject* scenery = nullptr;
  std::unique_ptr<SceneryBuild> sceneryBuild;
};

MapBuild::MapBuild(engine::GameObject& root, const MapData& map, const nlohmann::json* markers, const RoadNetwork& roads,
                   bool sliced)
    : s_(std::make_unique<State>(root, map, markers, roads, sliced)) {}

// Defined here because State is complete only in this file, and unique_ptr needs the full type to
// delete it.
MapBuild::~MapBuild() = default;

const MapBuildStats& MapBuild::stats() const { return s_->stats; }

// Does one stage, or a slice of one, and returns true once the last is done. An early `return
// false` repeats the same stage on the next call; a `break` moves on to the next. Each stage adds
// its time to the stats, also when it is still waiting.
bool MapBuild::Step() {
  State& s = *s_;
  Stopwatch clock;
  // Each case is one stage; a stage that is not finished leaves `stage` where it is.
  switch (s.stage) {
    case 0:
      // Filled before the worker starts and left unchanged afterwards, as the worker reads it
      // without a lock.
      s.rivers = RiversOf(s.map);
      // Behind a loading screen the terrain's heights and layers are worked out on a worker
      // while the roads are meshed (they need no terrain); the scenery waits for it.
      s.terrainData = std::async(s.sliced ? std::launch::async : std::launch::deferred,
                                 [&map = s.map, &net = s.net, &rivers = s.rivers] { return BuildTerrainData(map, net, rivers); });
      s.stats.terrainMs += clock.Lap();
      break;
    case 1:
      s.roads = &Child(s.root, "Roads");
      // Inactive while the chunks come in over several steps; stage 4 shows the roads together
      // with bridges and furniture.
      s.roads->SetActive(false);
      s.mesher = std::make_unique<RoadMesher>(s.net);
      s.roadMaterials = RoadMaterials();
      s.nextChunk = s.mesher->chunks().begin();
      s.stats.roadsMs += clock.Lap();
      // The navigation mesh over the asphalt builds on another worker meanwhile; one worker,
      // so that on a single core the screen's frames still get their share.
      if (s.sliced) {
        // A copy of its own, which the background build can take over while the mesher goes on
        // serving the chunks of stage 2.
        RoadTriangles asphalt = s.mesher->AllAsphalt();
        engine::NavMeshBuildSettings settings = NavSettings();
        settings.threads = 1;
        engine::NavMesh::Of(s.root.scene()).BuildInBackground(std::move(asphalt.vertices), std::move(asphalt.indices), settings);
      }
      s.stats.navMs += clock.Lap();
      break;
    case 2:
      for (int n = 0; n < kRoadChunksPerStep && s.nextChunk != s.mesher->chunks().end(); ++n, ++s.nextChunk) {
        s.stats.roadTriangles += BuildRoadChunk(*s.roads, s.nextChunk->first, s.nextChunk->second, s.roadMaterials);
        ++s.stats.roadChunks;
      }
      s.stats.roadsMs += clock.Lap();
      if (s.nextChunk != s.mesher->chunks().end()) return false;
      break;
    case 3: {
      // The test for `sliced` matters: an unsliced build has a deferred future, which does not
      // report ready before someone asks for its result, so waiting here would keep BuildMap in
      // its loop for good.
      if (s.sliced && s.terrainData.wait_for(std::chrono::duration<double>(kWorkerWaitSeconds)) != std::future_status::ready) {
        s.stats.terrainMs += clock.Lap();
        return false;
      }
      // Without slicing, the terrain is worked out here, on this thread. An exception thrown by
      // the worker comes out here as well. A future gives its result once, which holds because the
      // stage does not run again after this.
      const TerrainData terrain = s.terrainData.get();
      s.terrain = &BuildTerrain(s.root, terrain);
      BuildBounds(s.root, terrain);
      s.stats.terrainMs += clock.Lap();
      break;
    }
    case 4:
      // Comes after the terrain stage because the furniture plan asks for ground heights, and the
      // scenery started below does so too.
      for (const River& r : s.rivers) BuildRiver(*s.roads, r, s.net);
      {
        std::vector<CityCircle> cities;
        for (const MapCity& c : s.map.cities) cities.push_back({c.center, c.radius});
        const FurniturePlan furniture = PlanRoadFurniture(s.net, cities, s.rivers, [t = s.terrain](glm::vec2 p) {
          return t->SampleHeight({p.x, 0.0f, p.y});
        });
        engine::GameObject& group = Child(*s.roads, "Furniture");
        group.SetLayer(LayerOf(*s.roads, "Road"));
        s.stats.furnitureTriangles = BuildRoadFurniture(group, s.net, furniture);
      }
      s.roads->SetActive(true);
      s.scenery = &Child(s.root, "Scenery");
      s.scenery->SetActive(false);
      s.sceneryBuild = std::make_unique<SceneryBuild>(*s.scenery, s.map, s.net, [t = s.terrain](glm::vec2 p) {
        return t->SampleHeight({p.x, 0.0f, p.y});
      });
      s.stats.roadsMs += clock.Lap();
      break;
    case 5: {
      // The scenery does its own slicing; the stage repeats until it reports that it is done, and
      // only then is the group shown.
      const bool done = s.sceneryBuild->Step();
      s.stats.sceneryMs += clock.Lap();
      if (!done) return false;
      s.sceneryBuild.reset();
      s.scenery->SetActive(true);
      break;
    }
    case 6:
      BuildTraffic(s.root, s.net, s.stats);
      if (s.markers) BuildCityRoutes(s.root, s.map, *s.markers, s.net, s.stats);
      s.stats.trafficMs += clock.Lap();
      // A sliced build started this in stage 1. The asphalt still comes from the mesher, so that
      // can be let go only after this.
      if (!s.sliced) {
        const RoadTriangles asphalt = s.mesher->AllAsphalt();
        engine::NavMesh::Of(s.root.scene()).Build(asphalt.vertices, asphalt.indices, NavSettings());
      }
      s.mesher.reset();
      s.stats.navMs += clock.Lap();
      break;
    case 7: {
      engine::NavMesh& nav = engine::NavMesh::Of(s.root.scene());
      // Waits a moment at most, so that a loading screen can draw between calls. A build that
      // ended without a usable mesh also counts as settled: the map is finished and `navMesh` in
      // the stats stays false.
      const bool settled = nav.WaitForBuild(kWorkerWaitSeconds);
      s.stats.navMs += clock.Lap();
      if (!settled) return false;
      s.stats.navMesh = nav.ready();
      break;
    }
    // Further calls after the end change nothing.
    default:
      return true;
  }
  // After stage 7 the counter becomes 8, and the caller gets true in the same call.
  return ++s.stage > 7;
}

// Builds the whole map before it returns, without workers for the terrain or navigation mesh. An
// exception from a stage goes through to the caller.
MapBuildStats BuildMap(engine::GameObject& root, const MapData& map, const nlohmann::json* markers, const RoadNetwork& net) {
  MapBuild build(root, map, markers, net, false);
  while (!build.Step()) {
  }
  return build.stats();
}

MapBuilder::MapBuilder() = default;
MapBuilder::~MapBuilder() = default;

// One slice per call; the caller repeats it until it returns true.
bool MapBuilder::Preload() { return Build(true); }

bool MapBuilder::Build(bool sliced) {
  // Makes every call after the end a no-op, so Awake does no work when preloading has already
  // built the map.
  if (finished_) return true;
  // A world without its map cannot be played: broken data stops the game.
  try {
    // Begin runs on the first call only. False from it means that there is no content to read
    // from; that is logged and the scene goes on without a map, whereas broken data below fails
    // the runtime.
    if (!build_ && !Begin(sliced)) return finished_ = true;
    if (!build_->Step()) return false;
    stats_ = build_->stats();
  } catch (const engine::DataError& e) {
    roads_.reset();
    runtime().Fail(std::string("MapBuilder: ") + e.what());
  } catch (const std::exception& e) {
    roads_.reset();
    runtime().Fail("MapBuilder: " + std::string(e.what()));
  }
  // Reached after success and after a failure alike, so a broken map is reported once and Awake's
  // loop comes to an end.
  build_.reset();
  return finished_ = true;
}

// Builds what preloading has not. A build that preloading began keeps its sliced mode, since the
// flag counts only when the build is made, and this loop then waits for its workers.
void MapBuilder::Awake() {
  while (!Build(false)) {
  }
}

bool MapBuilder::Begin(bool sliced) {
  engine::Content* content = engine::ContentOf(runtime());
  if (!content) {
    engine::Log::Error("MapBuilder: the scene has no content folder to read " + map + " from");
    return false;
  }
  // Carries the file and the field being read, so that an error can say where it happened. `field`
  // is therefore set before each part and cleared after it.
  engine::LoadContext ctx;
  ctx.file = (content->root() / (map + ".json")).string();
  ctx.runtime = &runtime();
  try {
    const nlohmann::json& doc = content->Document(map + ".json");
    // Kept in members, not locals, because the build holds references to the data and the network
    // over many calls.
    data_ = std::make_unique<MapData>(ReadMap(doc, ctx));
    ctx.field = "roads";
    roads_ = std::make_unique<RoadNetwork>(RoadNetwork::Build(data_->roads, ctx));
    ctx.field.clear();
    const nlohmann::json* markers = nullptr;
    if (data_->markers) {
      ctx.field = "markers.prefab";
      const std::string prefab = engine::Content::PrefabPath(data_->markers->prefab);
      if (!content->Exists(prefab)) ctx.Fail("no prefab \"" + data_->markers->prefab + "\"");
      // Points into the content's document, which has to stay loaded until stage 6 has read the
      // markers.
      markers = &content->Document(prefab);
      ctx.field.clear();
    }
    build_ = std::make_unique<MapBuild>(gameObject(), *data_, markers, *roads_, sliced);
  } catch (const engine::DataError&) {
    // Passed on unchanged; other exceptions, such as those of the JSON reader, know nothing of the
    // file, so the place is put in front of their text.
    throw;
  } catch (const std::exception& e) {
    throw std::runtime_error(ctx.Where() + e.what());
  }
  return true;
}

// `map` is the name without its extension: "north" reads "north.json" from the content root.
void MapBuilder::Describe(engine::TypeBuilder<MapBuilder>& t) {
  t.Name("MapBuilder");
  t.Field("map", &MapBuilder::map);
}

}  // namespace world
