#include "vehicle/virtual_driver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/input/input.h"
#include "engine/math/format.h"
#include "engine/math/math.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "vehicle/drivetrain.h"
#include "vehicle/trailer_hitch.h"
#include "vehicle/vehicle_controller.h"

namespace game {

using engine::Clamp;
using engine::Clamp01;

namespace {

constexpr float kSpacing = 1.0f;         // metres between path samples
constexpr float kMinSpeed = 2.0f;        // m/s: the plan's floor away from the end
constexpr float kStopSpeed = 1.2f;       // m/s: below it the handbrake holds (the foot brake would reverse)
constexpr float kAtRest = 0.05f;         // m/s
constexpr float kArriveDistance = 1.0f;  // m before the last point the stop begins
constexpr float kHeldArrival = 5.0f;     // m: held by the game this near the end, the drive is over
constexpr float kLockMargin = 1.25f;     // the steering lock a bend may use, 1 / this share
constexpr float kDeadZone = 0.19f;       // the pad axes' dead zone (engine/input/axis_map.h)
constexpr float kJoinDistance = 15.0f;   // m: beside the route or a lane or two over, it can steer on
constexpr float kJoinTie = 3.0f;         // m: of near ties the earliest (a loop ends where it began)

glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }

// The raw pad value that reads as `value` after the dead zone.
float PadValue(float value) {
  const float a = std::abs(value);
  if (a < 1e-3f) return 0.0f;
  return std::copysign(std::min(1.0f, kDeadZone + a * (1.0f - kDeadZone)), value);
}

// The steering lock the controller gives at `speedUnits`.
float LockAt(const VehicleController& v, float speedUnits) {
  const float low = v.defSteerAngle > 0.0f ? v.defSteerAngle : v.steerAngle;
  const VehicleParameters& p = v.settings;
  return drivetrain::SteerLock(low, p.highspeedsteerAngle, p.highspeedsteerAngleAtspeed, p.maxspeed, speedUnits);
}

// Where a vehicle at `p` heading `f` joins the polyline `points`: the nearest of its stretches that
// do not run against the vehicle (the earliest of near ties); the index of that stretch, or none.
struct Join {
  std::size_t stretch = 0;
  float distance = std::numeric_limits<float>::max();
  bool found = false;
};
Join FindJoin(const std::vector<glm::vec2>& points, glm::vec2 p, glm::vec2 f) {
  std::vector<float> distances(points.size(), std::numeric_limits<float>::max());
  float nearest = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const glm::vec2 a = points[i], ab = points[i + 1] - a;
    // Across is fine (it turns onto it); against, it would have to turn round on the road.
    if (glm::dot(ab, f) <= -0.5f * glm::length(ab) * glm::length(f)) continue;
    const float t = Clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.0f, 1.0f);
    distances[i] = glm::length(p - (a + ab * t));
    nearest = std::min(nearest, distances[i]);
  }
  Join j;
  for (std::size_t i = 0; i < distances.size(); ++i)
    if (distances[i] < std::numeric_limits<float>::max() && distances[i] <= nearest + kJoinTie) {
      j = {i, distances[i], true};
      break;
    }
  return j;
}

engine::GameObject* PlayerVehicle(engine::Runtime& rt) {
  for (engine::GameObject* o : rt.FindGameObjectsWithTag("Player"))
    if (o->activeInHierarchy() && o->GetComponent<VehicleController>()) return o;
  return nullptr;
}

}  // namespace

// ---- the scenario's entry points ---------------------------------------------------------------

VirtualDriver* VirtualDriver::Drive(engine::Runtime& rt, engine::GameObject& routeObject, float speed,
                                    std::string* why) {
  if (routeObject.transform().childCount() == 0) {
    if (why) *why = "the route \"" + routeObject.Path() + "\" has no points (children)";
    return nullptr;
  }
  engine::GameObject* vehicle = PlayerVehicle(rt);
  if (!vehicle) {
    if (why) *why = "no active vehicle tagged \"Player\" with a VehicleController";
    return nullptr;
  }
  if (!(speed > 0.0f)) {
    if (why) *why = "the speed must be above 0";
    return nullptr;
  }
  // The driver steers onto the route from beside it; it does not find its way there by road.
  std::vector<glm::vec2> points;
  for (std::size_t i = 0; i < routeObject.transform().childCount(); ++i)
    points.push_back(Flat(routeObject.transform().GetChild(i).position()));
  if (points.size() >= 2) {
    const glm::vec3 forward = vehicle->transform().forward();
    const glm::vec2 at = Flat(vehicle->transform().position());
    const Join join = FindJoin(points, at, {forward.x, forward.z});
    if (!join.found || join.distance > kJoinDistance) {
      float nearest = std::numeric_limits<float>::max();
      for (const glm::vec2& q : points) nearest = std::min(nearest, glm::length(q - at));
      if (why)
        *why = "the vehicle cannot join the route \"" + routeObject.Path() + "\" from where it stands (" +
               (join.found ? engine::FormatNumber(std::round(join.distance)) + " m from its nearest stretch that runs its way"
                           : "no stretch runs its way") +
               ", " + engine::FormatNumber(std::round(nearest)) + " m from its nearest point); it joins within " +
               engine::FormatNumber(kJoinDistance) + " m, heading along it";
      return nullptr;
    }
  }
  if (VirtualDriver* old = vehicle->GetComponent<VirtualDriver>()) {
    old->Release();
    rt.Destroy(old);
  }
  auto* driver = vehicle->AddComponent<VirtualDriver>();
  driver->route = &routeObject;
  driver->maxSpeed = speed;
  return driver;
}

int VirtualDriver::StopAll(engine::Runtime& rt) {
  int n = 0;
  for (VirtualDriver* d : rt.FindObjectsOfType<VirtualDriver>(true)) {
    d->Release();
    rt.Destroy(d);
    ++n;
  }
  return n;
}

// ---- the route ---------------------------------------------------------------------------------

void VirtualDriver::BuildPath() {
  path_.clear();
  if (!route) return;
  const engine::Transform& r = route->transform();
  for (std::size_t i = 0; i < r.childCount(); ++i) {
    const glm::vec2 p = Flat(r.GetChild(i).position());
    if (path_.empty()) {
      path_.push_back({p, 0.0f, 0.0f});
      continue;
    }
    const glm::vec2 from = path_.back().p;
    const float d = glm::length(p - from);
    if (d < 1e-3f) continue;
    const int steps = std::max(1, static_cast<int>(std::ceil(d / kSpacing)));
    const float s0 = path_.back().s;
    for (int k = 1; k <= steps; ++k) {
      const float f = static_cast<float>(k) / static_cast<float>(steps);
      path_.push_back({from + (p - from) * f, s0 + d * f, 0.0f});
    }
  }
  length = path_.empty() ? 0.0f : path_.back().s;
}

void VirtualDriver::PlanSpeeds(const VehicleController& vehicle) {
  const std::size_t n = path_.size();
  if (n < 2) return;
  const float top = drivetrain::MetresPerSecond(maxSpeed);
  const auto heading = [&](std::size_t i) {
    const std::size_t a = std::min(i, n - 2);
    const glm::vec2 d = path_[a + 1].p - path_[a].p;
    return std::atan2(d.x, d.y);
  };
  // The fastest speed (m/s) whose steering lock still turns on a bend of radius r.
  const auto lockSpeed = [&](float r) {
    const float needed = std::atan(wheelBase_ / r) * engine::kRad2Deg * kLockMargin;
    float best = kMinSpeed;
    for (float u = 0.0f; u <= vehicle.settings.maxspeed; u += 1.0f)
      if (LockAt(vehicle, u) >= needed) best = std::max(best, drivetrain::MetresPerSecond(u));
    return best;
  };
  constexpr std::size_t kWindow = 4;  // samples each side over which the bend is measured
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t a = i > kWindow ? i - kWindow : 0;
    const std::size_t b = std::min(n - 1, i + kWindow);
    const float turn = std::abs(engine::DeltaAngle(heading(a) * engine::kRad2Deg, heading(b - 1) * engine::kRad2Deg)) *
                       engine::kDeg2Rad;
    const float span = path_[b].s - path_[a].s;
    float v = top;
    if (span > 0.0f) {
      const float signedTurn =
          engine::DeltaAngle(heading(a) * engine::kRad2Deg, heading(b - 1) * engine::kRad2Deg) * engine::kDeg2Rad;
      path_[i].k = signedTurn / span;
    }
    if (turn > 1e-4f && span > 0.0f) {
      const float radius = span / turn;
      v = std::min({v, std::sqrt(lateralAcceleration * radius), lockSpeed(radius)});
    }
    path_[i].v = std::max(std::min(v, top), std::min(kMinSpeed, top));
  }
  path_[n - 1].v = 0.0f;
  for (std::size_t i = n - 1; i-- > 0;) {
    const float ds = path_[i + 1].s - path_[i].s;
    path_[i].v = std::min(path_[i].v, std::sqrt(path_[i + 1].v * path_[i + 1].v + 2.0f * deceleration * ds));
  }
}

glm::vec2 VirtualDriver::PointAt(float s) const {
  if (s <= 0.0f) return path_.front().p;
  if (s >= length) {
    // On beyond the end along the last stretch, so the wheels stay straight while stopping.
    const glm::vec2 last = path_.back().p;
    const glm::vec2 before = path_[path_.size() - 2].p;
    return last + glm::normalize(last - before) * (s - length);
  }
  const auto it = std::lower_bound(path_.begin(), path_.end(), s, [](const Sample& a, float v) { return a.s < v; });
  const Sample& b = *it;
  const Sample& a = *(it - 1);
  const float f = (s - a.s) / std::max(b.s - a.s, 1e-6f);
  return a.p + (b.p - a.p) * f;
}

glm::vec2 VirtualDriver::AimAt(float s) const {
  const glm::vec2 p = PointAt(s);
  if (trailerLength_ <= 0.0f || s <= 0.0f || s >= length) return p;
  const auto it = std::lower_bound(path_.begin(), path_.end(), s, [](const Sample& a, float v) { return a.s < v; });
  if (it == path_.begin() || it == path_.end()) return p;
  // Only right-hand bends: there the trailer would cut over the kerb, and the tractor's swing
  // goes toward the middle of the road; in a left-hand bend the trailer's cut is the one that
  // goes there.
  const float k = it->k;
  if (k < 1e-4f) return p;
  // A trailer's axles run inside the tractor's circle by r − √(r² − L²).
  const float r = 1.0f / std::abs(k);
  const float cut = r > trailerLength_ ? r - std::sqrt(r * r - trailerLength_ * trailerLength_) : r;
  const glm::vec2 along = glm::normalize(it->p - (it - 1)->p);
  const glm::vec2 right(along.y, -along.x);
  return p - right * cut * trailerSwing;
}

VirtualDriver::Rig VirtualDriver::CurrentRig() const {
  const TrailerHitch* hitch = GetComponent<TrailerHitch>();
  if (!hitch || !hitch->Trailer) return {};
  return {hitch->Trailer.get(), hitch->Trailer->activeInHierarchy(), hitch->CurrentTrailer};
}

float VirtualDriver::TrailerLength() {
  const VehicleController* vehicle = GetComponent<VehicleController>();
  if (!vehicle || !vehicle->rigid) return 0.0f;
  bool stale = !rigKnown_ || CurrentRig() != rig_;
  for (const auto& joint : trailerJoints_)
    stale = stale || !joint || !joint->isActiveAndEnabled() || joint->connectedBody.get() != vehicle->rigid.get();
  if (stale) {
    rigKnown_ = true;
    rig_ = CurrentRig();
    trailerJoints_.clear();
    trailerWheels_.clear();
    // A trailer is a body jointed to this one, wherever it sits in the scene.
    for (engine::ConfigurableJoint* joint : runtime().FindObjectsOfType<engine::ConfigurableJoint>())
      if (joint->connectedBody.get() == vehicle->rigid.get() && joint->isActiveAndEnabled()) {
        trailerJoints_.emplace_back(joint);
        for (engine::WheelCollider* w : joint->gameObject().GetComponentsInChildren<engine::WheelCollider>())
          trailerWheels_.emplace_back(w);
      }
  }
  glm::vec3 sum(0.0f);
  int count = 0;
  for (const auto& w : trailerWheels_)
    if (w) {
      sum += w->transform().position();
      ++count;
    }
  if (!count) return 0.0f;
  const glm::vec3 rear = transform().TransformPoint(rearAxleLocal_);
  return glm::length(Flat(sum / static_cast<float>(count)) - Flat(rear));
}

float VirtualDriver::PlannedSpeedAt(float s) const {
  if (s >= length) return 0.0f;
  const auto it =
      std::lower_bound(path_.begin(), path_.end(), std::max(s, 0.0f), [](const Sample& a, float v) { return a.s < v; });
  return it == path_.end() ? 0.0f : it->v;
}

float VirtualDriver::Project(glm::vec2 p, float* distance) {
  const std::size_t n = path_.size();
  const std::size_t from = near_ > 5 ? near_ - 5 : 0;
  const std::size_t to = std::min(n - 1, near_ + 60);
  float best = std::numeric_limits<float>::max(), bestS = path_[near_].s;
  std::size_t bestIndex = near_;
  for (std::size_t i = from; i < to; ++i) {
    const glm::vec2 a = path_[i].p, b = path_[i + 1].p;
    const glm::vec2 ab = b - a;
    const float f = Clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.0f, 1.0f);
    const float d = glm::length(p - (a + ab * f));
    if (d < best) {
      best = d;
      bestS = path_[i].s + (path_[i + 1].s - path_[i].s) * f;
      bestIndex = i;
    }
  }
  near_ = bestIndex;
  if (distance) *distance = best;
  return bestS;
}

// ---- driving -----------------------------------------------------------------------------------

void VirtualDriver::Start() {
  BuildPath();
  const VehicleController* vehicle = GetComponent<VehicleController>();
  if (vehicle) {
    const engine::Transform& t = transform();
    // Axle positions in the vehicle's frame, as the mean of their wheels.
    const auto axle = [&](const std::vector<engine::WheelCollider*>& wheels, glm::vec3 fallback) {
      glm::vec3 sum(0.0f);
      int count = 0;
      for (engine::WheelCollider* w : wheels)
        if (w) {
          sum += t.InverseTransformPoint(w->transform().position());
          ++count;
        }
      return count ? sum / static_cast<float>(count) : fallback;
    };
    const glm::vec3 front = axle({vehicle->FrontLeftWheelCollider.get(), vehicle->FrontRightWheelCollider.get()},
                                 glm::vec3(0.0f, 0.0f, 2.0f));
    std::vector<engine::WheelCollider*> rears = {vehicle->RearLeftWheelCollider.get(),
                                                 vehicle->RearRightWheelCollider.get()};
    for (const auto& w : vehicle->ExtraRearWheelsCollider) rears.push_back(w.get());
    const glm::vec3 rear = axle(rears, glm::vec3(0.0f, 0.0f, -2.0f));
    rearAxleLocal_ = {0.0f, 0.0f, rear.z};
    wheelBase_ = std::max(1.0f, front.z - rear.z);
  }
  if (path_.size() < 2 || !vehicle) {
    // One point or none: nothing to follow but the stop.
    stopping_ = true;
  } else {
    PlanSpeeds(*vehicle);
    // Start from the nearest stretch that runs the vehicle's way: it joins the route from where
    // it stands, mid-route too.
    std::vector<glm::vec2> samples;
    samples.reserve(path_.size());
    for (const Sample& s : path_) samples.push_back(s.p);
    const glm::vec3 f = transform().forward();
    const Join join = FindJoin(samples, Flat(transform().TransformPoint(rearAxleLocal_)), {f.x, f.z});
    near_ = join.found ? join.stretch : 0;
  }
  pad_ = engine::Input::Of(runtime()).AddVirtualPad();
  hasPad_ = true;
}

void VirtualDriver::Send(float steer, float pedal, bool handbrake) {
  if (!hasPad_) return;
  engine::Input& in = engine::Input::Of(runtime());
  in.InjectPadAxis(pad_, engine::PadAxis::LeftX, PadValue(Clamp(steer, -1.0f, 1.0f)));
  in.InjectPadAxis(pad_, engine::PadAxis::TriggerRight, PadValue(Clamp01(pedal)));
  in.InjectPadAxis(pad_, engine::PadAxis::TriggerLeft, PadValue(Clamp01(-pedal)));
  in.InjectPadButton(pad_, engine::PadButton::A, handbrake);
}

void VirtualDriver::Update() {
  if (released_) return;
  VehicleController* vehicle = GetComponent<VehicleController>();
  if (!vehicle || !vehicle->rigid) return;
  const engine::Transform& t = transform();
  const glm::vec3 velocity = vehicle->rigid->velocity();
  const float speedNow = glm::length(velocity);
  if ((trailerCheck_ -= runtime().time().deltaTime()) <= 0.0f) {
    trailerLength_ = TrailerLength();
    trailerCheck_ = 1.0f;
  }
  const float forward = t.InverseTransformDirection(velocity).z;
  minUpright = std::min(minUpright, t.up().y);

  float steer = 0.0f;
  if (path_.size() >= 2) {
    const glm::vec2 rear = Flat(t.TransformPoint(rearAxleLocal_));
    progress = Project(rear, nullptr);
    std::size_t keep = near_;
    Project(Flat(t.position()), &offRoute);
    near_ = keep;
    maxOffRoute = std::max(maxOffRoute, offRoute);

    // Pure pursuit: the arc from the rear axle through the look-ahead point.
    const float lookAhead = Clamp(minLookAhead + lookAheadTime * speedNow, minLookAhead, maxLookAhead);
    const glm::vec2 d = AimAt(progress + lookAhead) - rear;
    const glm::vec3 f3 = t.forward();
    glm::vec2 f(f3.x, f3.z);
    if (glm::length(f) > 1e-4f) f = glm::normalize(f);
    const glm::vec2 right(f.y, -f.x);
    const float lateral = glm::dot(d, right);
    const float distance2 = std::max(glm::dot(d, d), 1e-4f);
    const float angle = std::atan(wheelBase_ * 2.0f * lateral / distance2) * engine::kRad2Deg;
    const float lock = std::max(vehicle->steerAngle, 0.5f);
    steer = Clamp(angle / lock, -1.0f, 1.0f);
  }

  // The vehicle's origin along the route; the plan and the stop are for it.
  const float here = progress - rearAxleLocal_.z;
  // The game may hold the vehicle: a station zone catches the last crawl before the end and
  // freezes it for its board, which is the arrival; a hold earlier on (a trailer coupling) is
  // waited out and the drive goes on.
  if (vehicle->rigid->isKinematic) {
    if (length - here < kHeldArrival) {
      arrived = true;
      Release();
    }
    return;
  }
  if (path_.size() < 2 || length - here < kArriveDistance) stopping_ = true;

  if (stopping_) {
    targetSpeed = 0.0f;
    if (forward > kStopSpeed) {
      Send(steer, -1.0f, false);
    } else if (speedNow > kAtRest) {
      Send(steer, 0.0f, true);
    } else {
      arrived = true;
      Release();
    }
    return;
  }

  // Slow down in time: the least planned speed over the next moment of travel.
  float wanted = PlannedSpeedAt(here);
  const float ahead = speedNow * 1.0f + 2.0f;
  for (float s = 0.0f; s <= ahead; s += kSpacing) wanted = std::min(wanted, PlannedSpeedAt(here + s));
  targetSpeed = drivetrain::SpeedUnits(wanted);

  const float dt = runtime().time().deltaTime();
  const float error = wanted - forward;
  // The integral finds the throttle that holds a speed against rolling losses.
  speedIntegral_ = Clamp(speedIntegral_ + error * dt * 0.05f, 0.0f, 0.5f);
  if (error > -0.3f) {
    Send(steer, Clamp01(0.3f * error + speedIntegral_), false);
  } else if (forward > kStopSpeed) {
    Send(steer, -Clamp01(0.5f * (-error - 0.2f)), false);
  } else {
    // Too slow for the foot brake, which would engage reverse.
    Send(steer, 0.0f, true);
  }
}

void VirtualDriver::Release() {
  if (released_) return;
  released_ = true;
  if (hasPad_) {
    engine::Input::Of(runtime()).RemovePad(pad_);
    hasPad_ = false;
  }
}

void VirtualDriver::OnDisable() { Release(); }

void VirtualDriver::Describe(engine::TypeBuilder<VirtualDriver>& t) {
  using D = VirtualDriver;
  t.Name("VirtualDriver");
  t.Field("route", &D::route);
  t.Field("maxSpeed", &D::maxSpeed);
  t.Field("lateralAcceleration", &D::lateralAcceleration);
  t.Field("deceleration", &D::deceleration);
  t.Field("minLookAhead", &D::minLookAhead);
  t.Field("lookAheadTime", &D::lookAheadTime);
  t.Field("maxLookAhead", &D::maxLookAhead);
  t.Field("trailerSwing", &D::trailerSwing);
  t.Field("progress", &D::progress);
  t.Field("length", &D::length);
  t.Field("offRoute", &D::offRoute);
  t.Field("maxOffRoute", &D::maxOffRoute);
  t.Field("minUpright", &D::minUpright);
  t.Field("targetSpeed", &D::targetSpeed);
  t.Field("arrived", &D::arrived);
}

}  // namespace game
