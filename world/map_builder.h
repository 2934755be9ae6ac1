#pragma once
// Builds the driving world under its own object, from a map file in the content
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
#include "engine/core/preload.h"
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

// The whole build a stage a call (the terrain, a batch of road chunks, a stage of the scenery,
// the routes, the navigation mesh), each short enough for a frame of a loading screen. The
// map, the markers and the roads must outlive it. `sliced`: for a loading screen, with the
// navigation mesh built on a worker meanwhile; else on every core in one stage.
class MapBuild {
 public:
  MapBuild(engine::GameObject& root, const MapData& map, const nlohmann::json* markers, const RoadNetwork& roads,
           bool sliced);
  ~MapBuild();
  bool Step();  // true once the world is complete
  const MapBuildStats& stats() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// In a scene being loaded the world is built before the scene goes live, a slice at a time
// behind the loading screen; added to a live scene, it is built at once when it wakes.
class MapBuilder : public engine::Component, public engine::Preloaded {
 public:
  std::string map = "world/map";

  MapBuilder();
  ~MapBuilder() override;
  bool Preload() override;
  void Awake() override;
  static void Describe(engine::TypeBuilder<MapBuilder>& t);

  // The network built from the map; null before the build or when the map could not be read.
  const RoadNetwork* roads() const { return roads_.get(); }
  const MapBuildStats& stats() const { return stats_; }

 private:
  bool Build(bool sliced);  // a stage; true once done
  bool Begin(bool sliced);  // reads the map; false when there is no content to read it from
  std::unique_ptr<MapData> data_;
  std::unique_ptr<RoadNetwork> roads_;
  std::unique_ptr<MapBuild> build_;
  MapBuildStats stats_;
  bool finished_ = false;
};

// The whole build, for a map document and its markers prefab document (null: no city routes).
MapBuildStats BuildMap(engine::GameObject& root, const MapData& map, const nlohmann::json* markers,
                       const RoadNetwork& roads);

// Position and rotation of the object at `path` ("SpawnPoints/SpawnPoint0") inside a prefab or
// object entry, relative to the entry's root; false when there is no such object.
bool FindEntryPose(const nlohmann::json& entry, const std::string& path, glm::vec3* position, glm::quat* rotation);

}  // namespace world
