#pragma once
// Builds the driving world under its own object when it wakes, from a map file in the content
// folder (field `map`: "world/map" for content/world/map.json):
//   Terrain, Roads (surface, markings, pavements per 250 m chunk; river water; the bridge),
//   Scenery, Bounds (the walls along the map's edge), Traffic/Routes/<name> and
//   Traffic/BrakeZones, CityRoutes/<From>-<To>; and the scene's navigation mesh over the roads.
// The spawn points and stations the city routes run between come from the markers prefab the
// map names (its "markers.prefab"), whose instance sits at the origin.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "world/road_network.h"

namespace engine {
class GameObject;
}

namespace world {

struct MapData;

struct MapBuildStats {
  int roadChunks = 0, roadTriangles = 0, furnitureTriangles = 0, routes = 0, waypoints = 0, brakeZones = 0, cityRoutes = 0;
  bool navMesh = false;
  // Wall-clock milliseconds of each stage.
  double terrainMs = 0, roadsMs = 0, sceneryMs = 0, trafficMs = 0, navMs = 0;
};

class MapBuilder : public engine::Component {
 public:
  std::string map = "world/map";

  void Awake() override;
  static void Describe(engine::TypeBuilder<MapBuilder>& t);

  // The network built from the map; null before Awake or when the map could not be read.
  const RoadNetwork* roads() const { return roads_.get(); }
  const MapBuildStats& stats() const { return stats_; }

 private:
  std::unique_ptr<RoadNetwork> roads_;
  MapBuildStats stats_;
};

// The whole build, for a map document and its markers prefab document (null: no city routes).
MapBuildStats BuildMap(engine::GameObject& root, const MapData& map, const nlohmann::json* markers,
                       const RoadNetwork& roads);

// Position and rotation of the object at `path` ("SpawnPoints/SpawnPoint0") inside a prefab or
// object entry, relative to the entry's root; false when there is no such object.
bool FindEntryPose(const nlohmann::json& entry, const std::string& path, glm::vec3* position, glm::quat* rotation);

}  // namespace world
