/*
 * Traffic is made in two stages that share the pending list. Start walks the routes and settles
 * every position, then every ground height, then the order; SpawnSome turns a batch of those
 * placements into cars, once from Start and again from each Update until the list is used up.
 * Update then goes over the finished cars, freezing or waking them by distance, setting their
 * speed limit and sending lost ones to PutBack. WatchPlayer runs last, on the cars left driving.
 * Preload works ahead of all this and only warms up vehicle settings.
 */
#include "vehicle/traffic_spawner.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/content.h"
#include "engine/data/type_builder.h"
#include "engine/math/rotation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "vehicle/ai_traffic_car.h"
#include "vehicle/traffic_route.h"
#include "vehicle/vehicle_parameters.h"
#include "vehicle/vehicle_controller.h"

namespace game {

namespace {

// Drops the height, so that lengths taken from the result are distances on the ground plane.
glm::vec3 Flat(glm::vec3 p) { return {p.x, 0.0f, p.z}; }

bool Finite(const glm::vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A turn about the vertical axis alone, so a car starts level even on a sloping road. Zero yaw
// looks along +z, hence atan2(x, z): a target straight along +x gives 90 degrees.
glm::quat Facing(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 d = Flat(to - from);
  // Points this close together give no usable direction, so the car keeps the unrotated pose.
  if (glm::length(d) < 1e-3f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0.0f, 1.0f, 0.0f));
}

// Distance on the ground plane from p to the segment a-b.
float ToSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 ab = Flat(b - a), ap = Flat(p - a);
  const float len2 = glm::dot(ab, ab);
  // The clamp holds the nearest point between the ends, and a segment without length counts as the
  // point a. For a = (0,0,0) and b = (10,0,0), p = (4,0,3) gives t = 0.4 and distance 3, while p =
  // (16,0,8) gives t = 1 and distance 10.
  const float t = len2 > 1e-6f ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(ap - ab * t);
}

// Distance on the ground plane from p to a box collider, 0 inside; the box is taken upright.
float ToBox(const glm::vec3& p, const engine::BoxCollider& box) {
  const glm::vec3 local = box.transform().InverseTransformPoint(p) - box.center;
  // How far the point sticks out past each half size, 0 on an axis where it lies within. With size
  // x 2 and z 6, a local point at x 4, z 7 is 3 and 4 outside, so the result is 5. Height does not
  // enter the result.
  const glm::vec3 out = glm::max(glm::abs(local) - box.size * 0.5f, glm::vec3(0.0f));
  return std::hypot(out.x, out.z);
}

}  // namespace

const engine::GameObject* TrafficSpawner::Player() {
  // A search of every object is too dear for every frame: only when the one found has gone.
  if (!player_ || !player_->activeInHierarchy()) player_ = runtime().FindWithTag("Player");
  // Null when the scene has no object with the tag; the search then repeats on the next call.
  return player_.get();
}

float TrafficSpawner::GroundAt(const glm::vec3& p) const {
  // Roads lie at 0 but bridges and ramps do not: ask the world from above.
  engine::RaycastHit hit;
  const int traffic = runtime().layers().NameToLayer("Traffic");
  // Cars must not count as ground for other cars. NameToLayer can give a negative number, which
  // must not reach the shift; the default mask is then used unchanged.
  const uint32_t mask = engine::kDefaultRaycastLayers & ~(traffic >= 0 ? 1u << traffic : 0u);
  // The ray runs from 60 above p to 140 below it. Triggers are ignored so that volumes such as
  // brake zones are not taken for road; with no hit, the caller gets its own height back.
  if (engine::Physics::Raycast(runtime(), {p.x, p.y + 60.0f, p.z}, {0.0f, -1.0f, 0.0f}, hit, 200.0f, mask,
                               engine::QueryTriggerInteraction::Ignore))
    return hit.point.y;
  return p.y;
}

bool TrafficSpawner::Preload() {
  // A vehicle's sounds are synthesised the first time its settings are read: that happens here,
  // a vehicle a call while the scene loads, rather than in the scene's first frames.
  engine::Content* content = engine::ContentOf(runtime());
  // True means there is nothing left to do. With three vehicles the calls return false, false,
  // true, since each call advances warmed_ by one even when its vehicle is skipped.
  if (!content || warmed_ >= vehicles.size()) return true;
  const auto at = vehicles.begin() + static_cast<long>(warmed_++);
  const engine::Prefab& prefab = *at;
  // Looks only at the entries before this one, so a prefab listed several times is read at its
  // first place.
  const bool again = std::any_of(vehicles.begin(), at, [&](const engine::Prefab& p) { return p.name == prefab.name; });
  const std::string path = engine::Content::PrefabPath(prefab.name);
  if (again || prefab.empty() || !content->Exists(path)) return warmed_ >= vehicles.size();
  // Goes down through the children as well, because the VehicleController need not sit on the
  // prefab's root.
  std::function<void(const engine::Json&)> walk = [&](const engine::Json& entry) {
    if (!entry.is_object()) return;
    if (const auto components = entry.find("components"); components != entry.end() && components->is_array())
      for (const engine::Json& c : *components)
        if (c.is_object() && c.value("type", std::string()) == "VehicleController" && c.contains("parameters") &&
            c["parameters"].is_string()) {
          // Thrown away after the read; what counts is the work that the first reading triggers.
          VehicleParameters scratch;
          try {
            VehicleParameters::ReadFile(runtime(), c["parameters"].get<std::string>(), scratch);
          } catch (const engine::DataError&) {
            // Reported where the car is made.
          }
        }
    if (const auto children = entry.find("children"); children != entry.end() && children->is_array())
      for (const engine::Json& child : *children) walk(child);
  };
  walk(content->Document(path));
  return warmed_ >= vehicles.size();
}

void TrafficSpawner::Start() {
  engine::GameObject* parent = runtime().Find(routes);
  if (!parent) {
    engine::Log::Error("TrafficSpawner: no routes at \"" + routes + "\"");
    return;
  }
  if (vehicles.empty()) {
    engine::Log::Error("TrafficSpawner: no vehicles to place");
    return;
  }
  // Brings the physics up to date with the transforms, so that the ground rays below meet the
  // colliders where the scene has them.
  engine::Physics::SyncTransforms(runtime());
  std::vector<glm::vec3> taken;
  for (const auto& k : keepClear)
    if (k) taken.push_back(k->transform().position());
  // Entries below this index are points to keep clear and use keepClearRadius; those added later
  // are cars and use clearance. By default that is 40 against 12 metres.
  const std::size_t reserved = taken.size();
  const auto isFree = [&](const glm::vec3& p) {
    for (std::size_t i = 0; i < taken.size(); ++i)
      if (glm::length(Flat(p - taken[i])) < (i < reserved ? keepClearRadius : clearance)) return false;
    return true;
  };
  // Where every car goes first, then the ground under them all, then the cars: a ray asked
  // after a new car has joined the world would make the physics take in the world's changes
  // again, for each car.
  auto& random = runtime().random();
  const engine::Transform& routesTransform = parent->transform();
  for (std::size_t r = 0; r < routesTransform.childCount() && static_cast<int>(pending_.size()) < maxVehicles; ++r) {
    auto* route = routesTransform.GetChild(r).gameObject().GetComponent<WaypointsContainer>();
    if (!route || route->waypoints.size() < 2) continue;
    const auto& points = route->waypoints;
    // A random first gap, 50 to 250 metres at the default spacing, keeps the routes from all
    // starting with a car at their first waypoint.
    float gap = random.Range(0.2f, 1.0f) * spacing;
    for (std::size_t i = 0; i < points.size() && static_cast<int>(pending_.size()) < maxVehicles; ++i) {
      // Wraps from the last waypoint to the first, as the route is closed.
      const std::size_t next = (i + 1) % points.size();
      if (!points[i] || !points[next]) continue;
      const glm::vec3 a = points[i]->transform().position(), b = points[next]->transform().position();
      gap -= glm::length(Flat(b - a));
      // When the spot is taken, gap stays at or below zero, so the following waypoints are tried
      // until one is free. With gap 120 and segments of 50 metres it runs 70, 20, -30, and the car
      // stands at the start of the third segment.
      if (gap > 0.0f || !isFree(a)) continue;
      // The factor averages 1, so the mean gap is about spacing; what the last segment overshot is
      // not carried over.
      gap = random.Range(0.6f, 1.4f) * spacing;
      const auto prefab = static_cast<std::size_t>(random.Range(0, static_cast<int>(vehicles.size())));
      pending_.push_back({route, next, a, b, 0.0f, prefab});
      taken.push_back(a);
    }
  }
  for (Placement& p : pending_) p.ground = GroundAt(p.a);
  // The cars come a few a frame, so that the scene's first frame stays short; those nearest the
  // player first, and all within a tenth of a second.
  if (const engine::GameObject* player = runtime().FindWithTag("Player")) {
    const glm::vec3 at = player->transform().position();
    // Without a player the placements keep the order of the routes.
    std::stable_sort(pending_.begin(), pending_.end(), [&](const Placement& x, const Placement& y) {
      return glm::length(Flat(x.a - at)) < glm::length(Flat(y.a - at));
    });
  }
  SpawnSome();
}

void TrafficSpawner::SpawnSome() {
  // Skipped placements use up the frame's share too. A full 100 vehicles take five calls at 20
  // each.
  for (int n = 0; n < kSpawnsPerFrame && nextPending_ < pending_.size(); ++n, ++nextPending_) {
    const Placement& p = pending_[nextPending_];
    // Set down slightly above the ground found, so that the car does not start inside the road.
    const glm::vec3 at{p.a.x, p.ground + 0.3f, p.a.z};
    if (p.prefab >= vehicles.size()) continue;
    const engine::Prefab& prefab = vehicles[p.prefab];
    engine::GameObject* o = engine::Instantiate(runtime(), prefab, at, Facing(p.a, p.b), &gameObject());
    if (!o) continue;
    o->SetName("Traffic" + std::to_string(spawned));
    Car car;
    car.object = o;
    car.vehicle = o->GetComponent<VehicleController>();
    car.body = o->GetComponent<engine::Rigidbody>();
    if (!car.vehicle || !car.body) {
      // One prefab lacking a vehicle or body ends all further spawning, rather than logging the
      // same error for each placement; cars already in the list drive on.
      engine::Log::Error("TrafficSpawner: \"" + prefab.name + "\" is not a vehicle");
      pending_.clear();
      nextPending_ = 0;
      return;
    }
    auto* ai = o->AddComponent<AITrafficCar>();
    ai->MywaypointsContainer = p.route;
    // The car stands on the waypoint before this one, so its driver heads for the next and not for
    // the spot beneath it.
    ai->StartWaypoint = static_cast<int>(p.next);
    ai->limitSpeed = true;
    car.vehicle->canControl = true;
    car.vehicle->AIController = true;
    car.ai = ai;
    cars_.push_back(car);
    ++spawned;
  }
  // Emptying the list here is what makes later calls do nothing.
  if (nextPending_ >= pending_.size()) {
    pending_.clear();
    nextPending_ = 0;
  }
}

void TrafficSpawner::Freeze(Car& car, bool frozen) {
  // Update asks every frame; only a real change may go further, or a driving car's sinceWaypoint
  // would be reset each time.
  if (car.frozen == frozen) return;
  car.frozen = frozen;
  if (frozen) {
    // Motion is taken out while the body is still dynamic, before the switch to kinematic below.
    car.body->SetVelocity(glm::vec3(0.0f));
    car.body->SetAngularVelocity(glm::vec3(0.0f));
  }
  car.body->isKinematic = frozen;
  car.vehicle->SetEnabled(!frozen);
  car.ai->SetEnabled(!frozen);
  car.sinceWaypoint = 0.0f;
}

void TrafficSpawner::PutBack(Car& car) {
  AITrafficCar& ai = *car.ai;
  if (!ai.waypointsContainer || ai.waypointsContainer->waypoints.empty()) return;
  const auto& points = ai.waypointsContainer->waypoints;
  const int n = static_cast<int>(points.size());
  const int to = std::clamp(ai.currentWaypoint, 0, n - 1);
  // The waypoint before the current one, wrapping at the start: with n = 8, to = 0 gives 7.
  const int from = (to + n - 1) % n;
  if (!points[static_cast<std::size_t>(from)] || !points[static_cast<std::size_t>(to)]) return;
  const glm::vec3 a = points[static_cast<std::size_t>(from)]->transform().position();
  const glm::vec3 b = points[static_cast<std::size_t>(to)]->transform().position();
  car.object->transform().SetPositionAndRotation({a.x, GroundAt(a) + 0.3f, a.z}, Facing(a, b));
  // Without this the car would carry the speed and spin of its crash into the new place.
  car.body->SetVelocity(glm::vec3(0.0f));
  car.body->SetAngularVelocity(glm::vec3(0.0f));
  // The stuck state and the timers start afresh; an old overturned time above 3 s must not outlive
  // the move that cured it.
  car.vehicle->reversing = false;
  ai.resetTime = 0.0f;
  car.overturned = 0.0f;
  car.sinceWaypoint = 0.0f;
  ++recovered;
}

// Drops the waiting placements along with the cars, otherwise SpawnSome could still bring them in.
// Start alone fills the list, so setting traffic again brings no cars back.
void TrafficSpawner::Clear() {
  pending_.clear();
  nextPending_ = 0;
  for (auto& car : cars_)
    if (car.object) runtime().Destroy(car.object.get());
  cars_.clear();
  spawned = 0;
  driving = 0;
}

void TrafficSpawner::WatchPlayer(const engine::GameObject& player) {
  // Beyond this no car can touch a rig of trailer length; the boxes are looked up only when one is near.
  constexpr float kNear = 30.0f;
  const glm::vec3 at = player.transform().position();
  std::vector<engine::BoxCollider*> boxes;
  for (const Car& car : cars_) {
    if (car.frozen || !car.object) continue;
    const glm::vec3 p = car.object->transform().position();
    if (glm::length(Flat(p - at)) > kNear) continue;
    // Fetched for the first car in range and then reused for the others in this pass.
    if (boxes.empty()) boxes = player.GetComponentsInChildren<engine::BoxCollider>();
    float nearest = 1e9f;
    // Disabled boxes and triggers are not part of the rig's solid shape.
    for (const engine::BoxCollider* box : boxes)
      if (box->isActiveAndEnabled() && !box->isTrigger) nearest = std::min(nearest, ToBox(p, *box));
    nearestToPlayer = std::min(nearestToPlayer, nearest);
    // Counts once per car and frame, so a car that stays inside for ten frames adds ten.
    if (nearest <= 0.0f) ++throughPlayer;
  }
}

void TrafficSpawner::Update() {
  if (!traffic) {
    if (!cars_.empty() || !pending_.empty()) Clear();
    return;
  }
  SpawnSome();
  const engine::GameObject* player = Player();
  const glm::vec3 eye = player ? player->transform().position() : glm::vec3(0.0f);
  const auto* playerVehicle = player ? player->GetComponent<VehicleController>() : nullptr;
  const float dt = runtime().time().deltaTime();
  driving = 0;
  // The ground under one car a frame: a ray each for all of them would cost more than the check is worth.
  if (!cars_.empty()) checked_ = (checked_ + 1) % cars_.size();
  for (std::size_t i = 0; i < cars_.size(); ++i) {
    Car& car = cars_[i];
    if (!car.object || !car.ai || !car.vehicle || !car.body) continue;
    const glm::vec3 p = car.object->transform().position();
    // The finite test comes first, so a position that is not a number never reaches the ray.
    if (!Finite(p) || (i == checked_ && p.y < GroundAt(p) - 2.0f)) ++broken;
    const float distance = glm::length(Flat(p - eye));
    // A margin keeps a car at the edge from switching every frame.
    if (player) Freeze(car, car.frozen ? distance > activeDistance - 25.0f : distance > activeDistance + 25.0f);
    // Set before frozen cars are skipped, so those standing still in the distance switch their
    // lights too.
    if (playerVehicle) car.vehicle->headLightsOn = playerVehicle->headLightsOn;
    if (car.frozen) continue;
    ++driving;
    AITrafficCar& ai = *car.ai;
    const bool inCity = std::any_of(cityCenters.begin(), cityCenters.end(),
                                    [&](const glm::vec3& c) { return glm::length(Flat(p - c)) < cityRadius; });
    ai.maximumSpeed = inCity ? citySpeed : highwaySpeed;
    if (ai.totalWaypointPassed != car.passed) {
      car.passed = ai.totalWaypointPassed;
      car.sinceWaypoint = 0.0f;
    } else {
      car.sinceWaypoint += dt;
    }
    longestWithoutWaypoint = std::max(longestWithoutWaypoint, car.sinceWaypoint);
    // An up vector below 0.3 means a tilt of more than about 72 degrees. A single frame above that
    // resets the time, so only 3 s on end count as lost.
    car.overturned = car.object->transform().up().y < 0.3f ? car.overturned + dt : 0.0f;
    bool lost = car.overturned > 3.0f;
    if (ai.waypointsContainer && !ai.waypointsContainer->waypoints.empty()) {
      const auto& points = ai.waypointsContainer->waypoints;
      const int n = static_cast<int>(points.size());
      // The index is held within the list before it is used, as in PutBack, and the car is
      // measured against the one segment that leads to this waypoint.
      const int to = std::clamp(ai.currentWaypoint, 0, n - 1);
      const auto& a = points[static_cast<std::size_t>((to + n - 1) % n)];
      const auto& b = points[static_cast<std::size_t>(to)];
      if (a && b && ToSegment(p, a->transform().position(), b->transform().position()) > offRouteDistance) lost = true;
    }
    // A lost car near the player is left alone for now; the test runs again each frame and moves
    // it once the player is far enough away.
    if (lost && distance > hiddenDistance) PutBack(car);
  }
  if (player) WatchPlayer(*player);
}

void TrafficSpawner::Describe(engine::TypeBuilder<TrafficSpawner>& t) {
  using S = TrafficSpawner;
  t.Name("TrafficSpawner");
  t.Field("routes", &S::routes);
  t.Field("vehicles", &S::vehicles);
  t.Field("spacing", &S::spacing);
  t.Field("clearance", &S::clearance);
  t.Field("keepClear", &S::keepClear);
  t.Field("keepClearRadius", &S::keepClearRadius);
  t.Field("maxVehicles", &S::maxVehicles);
  t.Field("cityCenters", &S::cityCenters);
  t.Field("cityRadius", &S::cityRadius);
  t.Field("citySpeed", &S::citySpeed);
  t.Field("highwaySpeed", &S::highwaySpeed);
  t.Field("activeDistance", &S::activeDistance);
  t.Field("hiddenDistance", &S::hiddenDistance);
  t.Field("offRouteDistance", &S::offRouteDistance);
  t.Field("traffic", &S::traffic);
  // The rest are results that the code above writes. Clear resets spawned and driving only; the
  // other figures keep running.
  t.Field("spawned", &S::spawned);
  t.Field("driving", &S::driving);
  t.Field("recovered", &S::recovered);
  t.Field("longestWithoutWaypoint", &S::longestWithoutWaypoint);
  t.Field("broken", &S::broken);
  t.Field("nearestToPlayer", &S::nearestToPlayer);
  t.Field("throughPlayer", &S::throughPlayer);
}

}  // namespace game
