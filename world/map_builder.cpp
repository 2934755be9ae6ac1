#include "world/map_builder.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <sstream>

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
#include "world/road_mesher.h"
#include "world/scenery.h"
#include "world/terrain_data.h"
#include "world/traffic_layout.h"

namespace world {

namespace {

constexpr float kPi = 3.14159265358979f;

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
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

float YawOf(glm::vec2 direction) { return std::atan2(direction.x, direction.y) * 180.0f / kPi; }

int LayerOf(engine::GameObject& o, const char* name) {
  const int layer = o.runtime().layers().NameToLayer(name);
  return layer < 0 ? 0 : layer;
}

engine::GameObject& Child(engine::GameObject& parent, const std::string& name, glm::vec3 position = glm::vec3(0.0f),
                          float yaw = 0.0f) {
  engine::GameObject* o = parent.scene().CreateObject(name, &parent);
  o->transform().SetLocalPosition(position);
  if (yaw != 0.0f) o->transform().SetLocalRotation(engine::Euler(0.0f, yaw, 0.0f));
  return *o;
}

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
  for (const glm::vec3& v : t.vertices) uv.push_back(glm::vec2(v.x, v.z) / tile);
  mesh->SetVertices(t.vertices);
  mesh->SetNormals(std::vector<glm::vec3>(t.vertices.size(), glm::vec3(0.0f, 1.0f, 0.0f)));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(t.indices);
  mesh->RecalculateBounds();
  return mesh;
}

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
    engine::GameObject& model = Child(o, "Model");
    model.SetLayer(layer);
    model.transform().SetLocalScale(size);
    AddRenderer(model, engine::Mesh::Cube(), material, true, true);
  }
  return o;
}

void BuildTerrain(engine::GameObject& root, const TerrainData& data) {
  engine::GameObject& o = Child(root, "Terrain", data.origin);
  o.SetActive(false);
  o.SetLayer(LayerOf(root, "Terrain"));
  auto* terrain = o.AddComponent<engine::Terrain>();
  terrain->size = data.size;
  for (const TerrainData::Layer& l : data.layers) terrain->layers.push_back({l.texture, l.tileSize});
  terrain->SetHeights(data.heightResolution, data.heights01);
  terrain->SetAlphamaps(data.alphaResolution, data.weights);
  o.SetActive(true);
}

// Road meshes per chunk and part; returns the number of triangles.
int BuildRoadMeshes(engine::GameObject& roads, const RoadMesher& mesher, MapBuildStats& stats) {
  const int layer = LayerOf(roads, "Road");
  const std::array<std::shared_ptr<engine::Material>, kRoadPartCount> materials{
      LitMaterial("Road Asphalt", "asphalt", engine::Color{0.78f, 0.78f, 0.8f, 1.0f}, 0.12f),
      LitMaterial("Road Markings", "white", engine::Color{0.97f, 0.97f, 0.95f, 1.0f}, 0.2f),
      LitMaterial("Road Pavement", "concrete", engine::Color{0.86f, 0.84f, 0.8f, 1.0f}, 0.08f),
      LitMaterial("Road Median", "grass", engine::Color{0.72f, 0.8f, 0.62f, 1.0f}, 0.04f)};
  const std::array<const char*, kRoadPartCount> names{"Asphalt", "Markings", "Pavement", "Median"};
  const std::array<float, kRoadPartCount> tiles{6.0f, 1.0f, 2.0f, 4.0f};
  int triangles = 0;
  for (const auto& [key, parts] : mesher.chunks()) {
    const std::string cell = std::to_string(key.first) + "," + std::to_string(key.second);
    engine::GameObject& chunk = Child(roads, "Chunk " + cell);
    chunk.SetLayer(layer);
    ++stats.roadChunks;
    for (int p = 0; p < kRoadPartCount; ++p) {
      const RoadTriangles& t = parts[static_cast<std::size_t>(p)];
      if (t.indices.empty()) continue;
      engine::GameObject& o = Child(chunk, names[static_cast<std::size_t>(p)]);
      o.SetLayer(layer);
      AddRenderer(o, FlatMesh(std::string(names[static_cast<std::size_t>(p)]) + " " + cell, t, tiles[static_cast<std::size_t>(p)]),
                  materials[static_cast<std::size_t>(p)]);
      triangles += static_cast<int>(t.indices.size() / 3);
    }
  }
  return triangles;
}

void BuildRiver(engine::GameObject& roads, const River& river, const RoadNetwork& net) {
  engine::GameObject& group = Child(roads, "River " + river.name);
  // Water: a strip along the centreline out to where the banks rise above it, and the lake.
  const float reach = river.bedHalfWidth + river.bankWidth * (1.0f + river.waterLevel / river.depth) + 2.0f;
  RoadTriangles water;
  const auto tri = [&](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    if ((b - a).x * (c - a).y - (b - a).y * (c - a).x > 0.0f) std::swap(b, c);
    const uint32_t base = static_cast<uint32_t>(water.vertices.size());
    for (glm::vec2 p : {a, b, c}) water.vertices.push_back({p.x, river.waterLevel, p.y});
    for (uint32_t i = 0; i < 3; ++i) water.indices.push_back(base + i);
  };
  for (std::size_t i = 1; i < river.points.size(); ++i) {
    const glm::vec2 a = river.points[i - 1], b = river.points[i];
    const glm::vec2 u = glm::normalize(b - a), r{u.y, -u.x};
    // Overlapping a little at the bends, so no gap opens on the outside.
    const glm::vec2 a0 = a - u * reach, b0 = b + u * reach;
    tri(a0 - r * reach, b0 - r * reach, b0 + r * reach);
    tri(a0 - r * reach, b0 + r * reach, a0 + r * reach);
  }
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

  if (river.bridgeEdge.empty()) return;
  const int edgeIndex = net.FindEdge(river.bridgeEdge);
  if (edgeIndex < 0) {
    engine::Log::Error("MapBuilder: river " + river.name + ": no road " + river.bridgeEdge + " for its bridge");
    return;
  }
  const RoadEdge& e = net.edges()[static_cast<std::size_t>(edgeIndex)];
  const RoadProjection at = net.Project(river.bridgeCenter);
  const glm::vec2 c = e.PointAt(at.distance), dir = e.DirectionAt(at.distance);
  engine::GameObject& bridge = Child(group, "Bridge", {c.x, 0.0f, c.y}, YawOf(dir));
  const int road = LayerOf(roads, "Road");
  bridge.SetLayer(road);
  const auto concrete = LitMaterial("Bridge Concrete", "concrete", engine::Color{0.8f, 0.78f, 0.74f, 1.0f}, 0.1f);
  const auto steel = LitMaterial("Bridge Railing", "", engine::Color{0.55f, 0.6f, 0.62f, 1.0f}, 0.4f);
  const float w2 = river.bridgeWidth * 0.5f, len = river.bridgeLength;
  // The deck's top is the road surface (y = 0); its sides show under the asphalt.
  SolidBox(bridge, "Deck", {0.0f, -0.6f, 0.0f}, {river.bridgeWidth, 1.2f, len}, road, concrete);
  for (float side : {-1.0f, 1.0f}) {
    SolidBox(bridge, side < 0 ? "Railing Left" : "Railing Right", {side * (w2 + 0.15f), 0.55f, 0.0f}, {0.3f, 1.1f, len}, road, steel);
    SolidBox(bridge, side < 0 ? "Kerb Left" : "Kerb Right", {side * (w2 - 0.2f), 0.1f, 0.0f}, {0.4f, 0.2f, len}, road, concrete);
  }
  for (float along : {-len * 0.22f, len * 0.22f})
    for (float side : {-1.0f, 1.0f})
      SolidBox(bridge, "Pier", {side * (w2 - 3.0f), -0.6f - river.depth * 0.5f - 0.6f, along},
               {2.0f, river.depth + 1.2f, 2.0f}, road, concrete);
}

void BuildBounds(engine::GameObject& root, const TerrainData& terrain) {
  engine::GameObject& bounds = Child(root, "Bounds");
  bounds.SetLayer(LayerOf(root, "Terrain"));
  const glm::vec3 lo = terrain.origin, size = terrain.size;
  const float top = lo.y + size.y + 20.0f, h = top - lo.y;
  const glm::vec3 mid = lo + glm::vec3(size.x * 0.5f, h * 0.5f, size.z * 0.5f);
  const float t = 4.0f;
  SolidBox(bounds, "West", {lo.x - t * 0.5f, mid.y, mid.z}, {t, h, size.z + 2 * t}, bounds.layer(), nullptr);
  SolidBox(bounds, "East", {lo.x + size.x + t * 0.5f, mid.y, mid.z}, {t, h, size.z + 2 * t}, bounds.layer(), nullptr);
  SolidBox(bounds, "South", {mid.x, mid.y, lo.z - t * 0.5f}, {size.x + 2 * t, h, t}, bounds.layer(), nullptr);
  SolidBox(bounds, "North", {mid.x, mid.y, lo.z + size.z + t * 0.5f}, {size.x + 2 * t, h, t}, bounds.layer(), nullptr);
}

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
  struct Place {
    glm::vec2 at, heading;
  };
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
    if (points.size() < 3) {
      engine::Log::Error("MapBuilder: no way by road for " + name);
      return std::vector<glm::vec2>{};
    }
    // The start moved sideways onto the lane that the leg takes first, and a lead-in behind it:
    // a vehicle stopped a little short of the start (a zone caught it) stands on the route.
    const glm::vec2 along = glm::normalize(from.heading), side(along.y, -along.x);
    points.front() = from.at + side * glm::dot(points[1] - from.at, side);
    points.insert(points.begin(), points.front() - along * kLeadIn);
    PointChildren(Child(group, name), points);
    return points;
  };
  for (const MapCity& from : map.cities) {
    Place spawn, station, pick, drop;
    if (!pose("SpawnPoints/SpawnPoint" + std::to_string(from.number), &spawn) ||
        !pose("Cities/" + from.name + "/Station", &station) || !pose("Cities/" + from.name + "/PlayerTrailer/PickUp", &pick))
      continue;
    const auto arrival = leg(from.name + "-Station", spawn, station.at);
    if (arrival.size() < 2) continue;
    // The way the parked trailer faces, to come up behind it.
    leg(from.name + "-PickUp", {arrival.back(), arrival.back() - arrival[arrival.size() - 2]}, pick.at, pick.heading);
    for (const MapCity& to : map.cities)
      for (int k = 0; k < 3 && to.number != from.number; ++k)
        if (pose("Cities/" + to.name + "/DropPoints/Drop" + std::to_string(k), &drop))
          leg(from.name + "-PickUp-" + to.name + "Drop" + std::to_string(k), pick, drop.at);
  }
}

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
  BuildJobRoutes(Child(root, "JobRoutes"), map, markers, net);
}

}  // namespace

bool FindEntryPose(const nlohmann::json& entry, const std::string& path, glm::vec3* position, glm::quat* rotation) {
  glm::vec3 pos(0.0f);
  glm::quat rot(1.0f, 0.0f, 0.0f, 0.0f);
  const nlohmann::json* at = &entry;
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.empty()) continue;
    const nlohmann::json* found = nullptr;
    if (at->contains("children"))
      for (const auto& c : (*at)["children"])
        if (c.value("name", std::string()) == part) found = &c;
    if (!found) return false;
    at = found;
    glm::vec3 p(0.0f), r(0.0f);
    if (at->contains("position")) p = {(*at)["position"][0].get<float>(), (*at)["position"][1].get<float>(), (*at)["position"][2].get<float>()};
    if (at->contains("rotation")) r = {(*at)["rotation"][0].get<float>(), (*at)["rotation"][1].get<float>(), (*at)["rotation"][2].get<float>()};
    pos += rot * p;
    rot = rot * engine::Euler(r);
  }
  if (position) *position = pos;
  if (rotation) *rotation = rot;
  return true;
}

MapBuildStats BuildMap(engine::GameObject& root, const MapData& map, const nlohmann::json* markers, const RoadNetwork& net) {
  MapBuildStats stats;
  Stopwatch clock;
  const std::vector<River> rivers = RiversOf(map);
  {
    const TerrainData terrain = BuildTerrainData(map, net, rivers);
    BuildTerrain(root, terrain);
    BuildBounds(root, terrain);
  }
  stats.terrainMs = clock.Lap();

  engine::GameObject& roads = Child(root, "Roads");
  roads.SetActive(false);
  const RoadMesher mesher(net);
  stats.roadTriangles = BuildRoadMeshes(roads, mesher, stats);
  for (const River& r : rivers) BuildRiver(roads, r, net);
  roads.SetActive(true);
  stats.roadsMs = clock.Lap();

  engine::GameObject& scenery = Child(root, "Scenery");
  scenery.SetActive(false);
  BuildScenery(scenery, map, net);
  scenery.SetActive(true);
  stats.sceneryMs = clock.Lap();

  BuildTraffic(root, net, stats);
  if (markers) BuildCityRoutes(root, map, *markers, net, stats);
  stats.trafficMs = clock.Lap();

  const RoadTriangles asphalt = mesher.AllAsphalt();
  engine::NavMeshBuildSettings settings;
  settings.cellSize = 0.5f;
  settings.agentRadius = 1.0f;
  stats.navMesh = engine::NavMesh::Of(root.scene()).Build(asphalt.vertices, asphalt.indices, settings);
  stats.navMs = clock.Lap();
  return stats;
}

void MapBuilder::Awake() {
  engine::Content* content = engine::ContentOf(runtime());
  if (!content) {
    engine::Log::Error("MapBuilder: the scene has no content folder to read " + map + " from");
    return;
  }
  engine::LoadContext ctx;
  ctx.file = (content->root() / (map + ".json")).string();
  ctx.runtime = &runtime();
  try {
    const nlohmann::json& doc = content->Document(map + ".json");
    const MapData data = ReadMap(doc, ctx);
    ctx.field = "roads";
    roads_ = std::make_unique<RoadNetwork>(RoadNetwork::Build(data.roads, ctx));
    ctx.field.clear();
    const nlohmann::json* markers = nullptr;
    if (data.markers) {
      ctx.field = "markers.prefab";
      const std::string prefab = engine::Content::PrefabPath(data.markers->prefab);
      if (!content->Exists(prefab)) ctx.Fail("no prefab \"" + data.markers->prefab + "\"");
      markers = &content->Document(prefab);
      ctx.field.clear();
    }
    stats_ = BuildMap(gameObject(), data, markers, *roads_);
  } catch (const engine::DataError& e) {
    // A world without its map cannot be played: broken data stops the game.
    roads_.reset();
    runtime().Fail(std::string("MapBuilder: ") + e.what());
  } catch (const std::exception& e) {
    roads_.reset();
    runtime().Fail("MapBuilder: " + ctx.Where() + e.what());
  }
}

void MapBuilder::Describe(engine::TypeBuilder<MapBuilder>& t) {
  t.Name("MapBuilder");
  t.Field("map", &MapBuilder::map);
}

}  // namespace world
