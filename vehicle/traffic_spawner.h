#pragma once
// Puts the traffic on a map's roads when the scene starts: vehicles of the given prefabs along
// every route under `routes` (the WaypointsContainers the map builder made), each with a traffic
// driver on its route, at gaps of about `spacing` metres and never inside another vehicle or on a
// point to keep clear (the player's spawn points). While the scene runs it keeps the traffic
// believable and cheap: city traffic is held to `citySpeed`, the rest to `highwaySpeed`; a car
// on its roof or far off its route is put back on the route where the player cannot see it; cars
// beyond `activeDistance` of the player stand still as kinematic bodies and drive again before
// they come into view; the head lights follow the player's.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/preload.h"
#include "engine/data/scene_builder.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

class AITrafficCar;
class VehicleController;
class WaypointsContainer;

class TrafficSpawner : public engine::Component, public engine::Preloaded {
 public:
  std::string routes = "/World/Traffic/Routes";  // path of the routes' parent, read at start
  std::vector<engine::Prefab> vehicles;           // chosen in turn at random
  float spacing = 250.0f;                         // metres along a route between vehicles, on average
  float clearance = 12.0f;                        // metres kept free around every placed vehicle
  std::vector<engine::Ref<engine::GameObject>> keepClear;
  float keepClearRadius = 40.0f;
  int maxVehicles = 100;
  std::vector<glm::vec3> cityCenters;  // on the ground plane
  float cityRadius = 420.0f;
  float citySpeed = 50.0f;     // in the vehicle's `speed` unit
  float highwaySpeed = 85.0f;
  float activeDistance = 600.0f;   // metres from the player within which traffic drives
  float hiddenDistance = 150.0f;   // a car is put back only this far from the player
  float offRouteDistance = 40.0f;  // metres from its route that count as lost
  // Cleared, the roads empty on the next frame and stay empty: for drives that test the roads,
  // not the traffic (a scenario can only write a field once the scene has started).
  bool traffic = true;

  // State, readable from scenarios.
  int spawned = 0;
  int driving = 0;  // within activeDistance, under full physics
  int recovered = 0;
  float longestWithoutWaypoint = 0.0f;  // seconds, the most any driving car went without reaching a waypoint
  int broken = 0;                       // cars seen with a position that is not a number or under the ground
  // The player's rig seen from above, as its box colliders cover it: the nearest any driving car's
  // position came to it (metres, 0 inside) and how often a car's position lay inside it (a car
  // that drove into or through the player).
  float nearestToPlayer = 1e9f;
  int throughPlayer = 0;

  bool Preload() override;
  void Start() override;
  void Update() override;
  static void Describe(engine::TypeBuilder<TrafficSpawner>& t);

  struct Car {
    engine::Ref<engine::GameObject> object;
    engine::Ref<AITrafficCar> ai;
    engine::Ref<VehicleController> vehicle;
    engine::Ref<engine::Rigidbody> body;
    bool frozen = false;
    int passed = 0;
    float sinceWaypoint = 0.0f;
    float overturned = 0.0f;
  };
  const std::vector<Car>& cars() const { return cars_; }

 private:
  // The player's vehicle, found again only when the last one found has gone or been hidden.
  const engine::GameObject* Player();
  engine::Ref<engine::GameObject> player_;
  struct Placement {
    WaypointsContainer* route;
    std::size_t next;  // the waypoint the car heads for
    glm::vec3 a, b;    // where it stands and the point it faces
    float ground;
    std::size_t prefab;  // index into `vehicles`
  };
  static constexpr int kSpawnsPerFrame = 20;
  void SpawnSome();  // the next few placements
  void Freeze(Car& car, bool frozen);
  void Clear();
  void WatchPlayer(const engine::GameObject& player);
  void PutBack(Car& car);
  float GroundAt(const glm::vec3& p) const;
  std::vector<Car> cars_;
  std::vector<Placement> pending_;  // placed at start, not yet spawned
  std::size_t nextPending_ = 0;
  std::size_t warmed_ = 0;  // vehicles whose settings were read while the scene loaded
  std::size_t checked_ = 0;
};

}  // namespace game
