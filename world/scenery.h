#pragma once
// Buildings, landmarks and trees of the four cities and the country roads. Planning (where
// every piece goes) is separate from building (meshes and colliders), so the layout can be
// checked without a scene. Everything placed keeps clear of the roads through a clearance
// function: the signed distance to the nearest road surface edge, negative on a road.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include "engine/math/color.h"

namespace engine {
class GameObject;
class Scene;
}

namespace world {

class RoadNetwork;
struct MapData;

// May cap its answer (at 60 m or more): past that, nothing here cares how far a road is.
using ClearanceFn = std::function<float(glm::vec2)>;

enum class LandmarkKind { None, Spire, GlassTowers, SteppedTower, Dome };
inline constexpr std::array<std::pair<std::string_view, LandmarkKind>, 5> EnumEntries(LandmarkKind) {
  return {{{"none", LandmarkKind::None},
           {"spire", LandmarkKind::Spire},
           {"glass_towers", LandmarkKind::GlassTowers},
           {"stepped_tower", LandmarkKind::SteppedTower},
           {"dome", LandmarkKind::Dome}}};
}

struct CityStyle {
  std::string name;
  int number = 0;
  glm::vec2 center{0.0f};
  float radius = 380.0f;
  LandmarkKind landmark = LandmarkKind::None;
  std::vector<engine::Color> facades;
  std::vector<engine::Color> roofs;
  float pitchedShare = 0.5f;      // of ordinary buildings with a pitched roof
  glm::vec2 height{8.0f, 20.0f};  // wall height range of ordinary buildings, taller near the centre
  float density = 1.0f;           // 0..1: chance that a free lot gets a building
  float parkShare = 0.1f;         // of 50 m cells kept as tree parks
};

struct TreeStyle {
  int clumps = 260;  // along the roads outside the towns
  glm::ivec2 perClump{4, 10};
  glm::vec2 height{6.0f, 15.0f};
  glm::vec2 nearRoad{6.0f, 45.0f};  // clearance band the clump centres are drawn from (at most 55)
  float conifers = 0.35f;           // share of conifers
  std::vector<engine::Color> canopies;
};

// A capsule in the ground plane that nothing goes into (the river, marker spots).
struct KeepOut {
  glm::vec2 a{0.0f}, b{0.0f};
  float radius = 0.0f;
};

struct SceneryConfig {
  uint64_t seed = 1;
  float buildingMargin = 1.5f;  // least clearance of a footprint
  float setback = 2.5f;         // clearance of a street front
  float treeMargin = 3.0f;      // least clearance of a trunk (more for wide canopies)
  float mapHalfSize = 3000.0f;  // tree clumps go within ±this of the origin
  std::vector<CityStyle> cities;
  TreeStyle trees;
  std::vector<KeepOut> keepOut;
};

// The "cities" and "scenery" parts of a map file; defaults for whatever "scenery" leaves out.
// The seed mixes the scenery seed with the cities, so another map gives another layout.
SceneryConfig ReadSceneryConfig(const MapData& map);

// One primitive in its owner's frame, axis-aligned there; `size` is its bounding box.
struct SceneryPart {
  // Facade and Glass are walls with window texture (four sides, open top and bottom); a Gable
  // roof has its ridge along local x; Blob is a low-poly ellipsoid (tree canopies).
  enum class Kind { Facade, Glass, Box, Gable, Pyramid, Cylinder, Cone, Dome, Blob };
  Kind kind = Kind::Box;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  engine::Color color;
  engine::Color trim;   // a gable's end walls
  float storey = 3.2f;  // façade texture: one storey high
  float bays = 6.0f;    // and two window bays wide, in metres
  int segments = 8;     // round kinds
};

// A box in its owner's frame that the physics sees.
struct SceneryBox {
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
};

struct PlacedBuilding {
  int city = 0;  // index into SceneryConfig::cities
  bool landmark = false;
  glm::vec2 position{0.0f};   // ground centre (x, z)
  float yaw = 0.0f;           // radians; local +Z (the front) turned towards the street
  glm::vec2 footprint{0.0f};  // local x, z extent at the ground
  std::vector<SceneryPart> parts;
  std::vector<SceneryBox> colliders;
};

struct PlacedTree {
  glm::vec2 position{0.0f};
  float height = 10.0f;
  float trunkRadius = 0.25f;
  float canopyRadius = 3.0f;
  bool conifer = false;
  engine::Color canopy;
};

struct SceneryPlan {
  std::vector<PlacedBuilding> buildings;
  std::vector<PlacedTree> trees;
};

// The corners of a building's footprint in the ground plane (x, z), counter-clockwise.
std::vector<glm::vec2> FootprintCorners(const PlacedBuilding& b, float grow = 0.0f);
// World position (x, z) of a point (x, z) in the building's frame.
glm::vec2 BuildingToWorld(const PlacedBuilding& b, glm::vec2 local);

// A road's centreline and half its surface width: tree clumps are planted along these.
struct RoadLine {
  std::vector<glm::vec2> points;
  float halfWidth = 0.0f;
};
std::vector<RoadLine> RoadLines(const RoadNetwork& roads);

// Where everything goes; the same inputs give the same plan. Without road lines the tree
// clumps are searched for over the whole map.
SceneryPlan PlanScenery(const SceneryConfig& config, const ClearanceFn& clearance,
                        const std::vector<RoadLine>& lines = {});

struct SceneryStats {
  int buildings = 0, trees = 0, meshes = 0, triangles = 0, colliders = 0;
};

// Meshes (static, merged per ~250 m cell and material) and colliders for a plan, under `parent`:
// `<City>/Buildings/B<n>` and `<City>/Landmark/Part<n>` box colliders, `Trees/Trunks <cell>`
// (a capsule per trunk), `Meshes/<kind> <cell>`.
// Ground heights come from the scene's active terrain when there is one.
SceneryStats BuildSceneryObjects(engine::GameObject& parent, const SceneryConfig& config, const SceneryPlan& plan);

// Ground height at a point (x, z) of the ground plane.
using GroundFn = std::function<float(glm::vec2)>;
// The scene's active terrain's heights (0 without one).
GroundFn GroundOf(engine::Scene& scene);

// Buildings, landmarks and trees under `parent`, from the map file's "cities" and "scenery"
// parts, kept clear of every road. Deterministic for a given map file.
void BuildScenery(engine::GameObject& parent, const MapData& map, const RoadNetwork& roads);

// The same a stage a call (a town's plan, a share of the country's trees, a batch of buildings
// or trees, a few mesh cells), each short enough for a frame of a loading screen. The roads
// must outlive it; heights come from `ground`, as the terrain is not live while a scene loads.
class SceneryBuild {
 public:
  SceneryBuild(engine::GameObject& parent, const MapData& map, const RoadNetwork& roads, GroundFn ground);
  ~SceneryBuild();
  bool Step();  // true once everything stands

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace world
