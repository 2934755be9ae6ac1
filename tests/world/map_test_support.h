/*
 * Reads the map and markers JSON from the content folder on first use and keeps the parsed results
 * in function-local statics, so tests in one process share them and the returned references stay
 * valid between calls. The typed data comes from the same parsed map.
 */
#pragma once
// The game's real map and markers, read straight from the content folder.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "world/map_data.h"

namespace map_test {

inline std::filesystem::path ContentDir() { return HAULWAY_CONTENT_DIR; }

inline nlohmann::json ReadJson(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return nlohmann::json::parse(in);
}

inline const nlohmann::json& Map() {
  static const nlohmann::json map = ReadJson(ContentDir() / "world/map.json");
  return map;
}

inline const world::MapData& Data() {
  static const world::MapData data = world::ReadMap(Map());
  return data;
}

inline const nlohmann::json& Markers() {
  static const nlohmann::json markers = ReadJson(ContentDir() / "prefabs/world/markers.prefab.json");
  return markers;
}

// World z becomes the 2D y; height is dropped.
inline glm::vec2 Ground(const glm::vec3& p) { return {p.x, p.z}; }

}  // namespace map_test
