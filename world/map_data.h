#pragma once
// The map file (content/world/map.json) as data: every part described for the registry's strict
// reader, so an unknown key, a value of the wrong type or out of range, or a place outside the
// world stops the load with one error naming the file and the field.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/data/schema.h"
#include "engine/math/color.h"
#include "world/road_network.h"
#include "world/scenery.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace world {

// No coordinate of the map lies further out than this (metres from the origin, in x and z).
inline constexpr float kWorldLimit = 20000.0f;

struct MapCity {
  std::string name;
  int number = 0;
  glm::vec2 center{0.0f};
  float radius = 380.0f;
  static void Describe(engine::TypeBuilder<MapCity>& t);
};

struct MapEdge {
  std::string id;  // "" for from-to
  std::string from, to;
  std::string profile = "street";
  std::vector<glm::vec2> via;
  std::optional<float> radius;  // none: the profile's minRadius
  static void Describe(engine::TypeBuilder<MapEdge>& t);
};

struct MapRoads {
  std::map<std::string, RoadProfile> profiles;
  std::map<std::string, glm::vec2> nodes;
  std::vector<MapEdge> edges;
  std::vector<RoadArea> areas;
  static void Describe(engine::TypeBuilder<MapRoads>& t);
};

struct MapTerrainLayer {
  std::string texture;
  float tileSize = 10.0f;
  static void Describe(engine::TypeBuilder<MapTerrainLayer>& t);
};

struct MapPatch {
  glm::vec2 center{0.0f};
  float radius = 0.0f;
  static void Describe(engine::TypeBuilder<MapPatch>& t);
};

struct MapTerrain {
  glm::vec3 origin{0.0f}, size{0.0f};
  int heightResolution = 513;
  int alphamapResolution = 1024;
  std::vector<MapTerrainLayer> layers;
  float flatDistance = 60.0f, hillDistance = 300.0f, hillHeight = 10.0f, hillWavelength = 800.0f, seed = 1.0f;
  float rimWidth = 400.0f, rimHeight = 40.0f;
  std::vector<MapPatch> sand;
  static void Describe(engine::TypeBuilder<MapTerrain>& t);
};

struct MapLake {
  glm::vec2 center{0.0f};
  float radius = 0.0f;
  static void Describe(engine::TypeBuilder<MapLake>& t);
};

struct MapBridge {
  std::string edge;
  glm::vec2 center{0.0f};
  float length = 110.0f, width = 23.0f;
  static void Describe(engine::TypeBuilder<MapBridge>& t);
};

struct MapRiver {
  std::string name = "river";
  std::vector<glm::vec2> points;
  float bedHalfWidth = 12.0f, bankWidth = 23.0f, depth = 2.5f, waterLevel = -0.9f;
  std::optional<MapLake> lake;
  std::optional<MapBridge> bridge;
  static void Describe(engine::TypeBuilder<MapRiver>& t);
};

struct MapMarkers {
  std::string prefab;
  static void Describe(engine::TypeBuilder<MapMarkers>& t);
};

struct MapCityStyle {
  LandmarkKind landmark = LandmarkKind::None;
  std::vector<engine::Color> facades, roofs;  // empty: plain plaster and grey
  float pitchedShare = 0.5f;
  glm::vec2 height{8.0f, 20.0f};
  float density = 1.0f, parkShare = 0.1f;
  static void Describe(engine::TypeBuilder<MapCityStyle>& t);
};

struct MapTrees {
  int clumps = 260;
  glm::vec2 perClump{4.0f, 10.0f};
  glm::vec2 height{6.0f, 15.0f};
  glm::vec2 nearRoad{6.0f, 45.0f};
  float conifers = 0.35f;
  std::vector<engine::Color> canopies;
  static void Describe(engine::TypeBuilder<MapTrees>& t);
};

struct MapKeepOut {
  glm::vec2 a{0.0f};
  std::optional<glm::vec2> b;  // none: a disc at a
  float radius = 0.0f;
  static void Describe(engine::TypeBuilder<MapKeepOut>& t);
};

struct MapScenery {
  int seed = 20261230;
  float buildingMargin = 1.5f, setback = 2.5f, treeMargin = 3.0f, mapHalfSize = 3000.0f;
  std::map<std::string, MapCityStyle> cities;  // by city name
  MapTrees trees;
  std::vector<MapKeepOut> keepOut;
  static void Describe(engine::TypeBuilder<MapScenery>& t);
};

struct MapData {
  std::vector<MapCity> cities;
  MapRoads roads;
  MapTerrain terrain;
  std::vector<MapRiver> rivers;
  std::optional<MapMarkers> markers;
  MapScenery scenery;
  // The "cities" part as the file writes it: the scenery's layout seed mixes it in.
  std::string citiesText;
  static void Describe(engine::TypeBuilder<MapData>& t);
};

// Reads and checks a whole map file: types and ranges, then that every place lies on the
// terrain, city numbers and river bridges make sense. Throws engine::DataError.
MapData ReadMap(const engine::Json& doc, engine::LoadContext& ctx);
// The same for data that comes from no file (tests, tools).
MapData ReadMap(const engine::Json& doc);
// Only the "roads" part, checked against the world's limit alone.
MapRoads ReadRoads(const engine::Json& roads);

}  // namespace world
