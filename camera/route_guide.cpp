#include "camera/route_guide.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "camera/nav_path.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "world/map_builder.h"
#include "world/traffic_layout.h"

namespace game {

namespace {

glm::vec2 Flat(const glm::vec3& p) { return {p.x, p.z}; }

// How far ahead of the truck's last segment a new position is looked for: enough for a frame
// of any speed, few enough that a road passing close by later on the way is not taken for it.
constexpr std::size_t kSearchAhead = 8;

}  // namespace

RouteGuide::Projection RouteGuide::Locate(const std::vector<glm::vec2>& way, glm::vec2 p, std::size_t from) {
  Projection best;
  best.distance = std::numeric_limits<float>::infinity();
  if (way.empty()) return best;
  if (way.size() == 1) {
    best.distance = glm::distance(way[0], p);
    return best;
  }
  const std::size_t last = way.size() - 2;
  const std::size_t begin = std::min(from, last);
  const std::size_t end = std::min(last, begin + kSearchAhead);
  for (std::size_t i = begin; i <= end; ++i) {
    const glm::vec2 a = way[i], ab = way[i + 1] - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const float d = glm::distance(a + ab * t, p);
    // Ties go to the later segment, so a truck on a joint moves on.
    if (d <= best.distance) best = {i, t, d};
  }
  return best;
}

void RouteGuide::SetTarget(engine::GameObject* object) {
  target = object;
  plannedFor_ = {};
  retryIn_ = 0.0f;
}

engine::GameObject* RouteGuide::Vehicle() {
  if (vehicle) return vehicle.get();
  // A search of every object is too dear for every frame: only when the one found has gone.
  if (!found_ || !found_->activeInHierarchy()) found_ = runtime().FindWithTag("Player");
  return found_.get();
}

const world::RoadNetwork* RouteGuide::Roads() {
  // One search of the scene; the map builder may not have built its roads yet.
  if (!map_) map_ = runtime().FindAnyOfType<world::MapBuilder>();
  return map_ ? map_->roads() : nullptr;
}

float RouteGuide::GroundAt(glm::vec2 p, float near) const {
  engine::RaycastHit hit;
  uint32_t mask = engine::kDefaultRaycastLayers;
  for (const char* layer : {"Vehicle", "Wheel", "Traffic", "Trigger"})
    if (const int l = runtime().layers().NameToLayer(layer); l >= 0) mask &= ~(1u << l);
  if (engine::Physics::Raycast(runtime(), {p.x, near + 40.0f, p.y}, {0.0f, -1.0f, 0.0f}, hit, 120.0f, mask,
                               engine::QueryTriggerInteraction::Ignore))
    return hit.point.y;
  return near;
}

void RouteGuide::Plan(const engine::GameObject& truck, const world::RoadNetwork& roads) {
  ++replans;
  const engine::Transform& t = truck.transform();
  way_ = world::RoutePoints(roads, Flat(t.position()), Flat(t.forward()), Flat(target->transform().position()), spacing);
  along_.assign(way_.size(), 0.0f);
  for (std::size_t i = 1; i < way_.size(); ++i) along_[i] = along_[i - 1] + glm::distance(way_[i - 1], way_[i]);
  plannedFor_ = target.id();
  cursor_ = 0;
  drawnFrom_ = SIZE_MAX;
  noWay = way_.size() < 2;
  // A truck far off every road finds no way; it is tried again now and then, not every frame.
  retryIn_ = noWay ? 2.0f : 1.0f;
}

std::vector<glm::vec2> RouteGuide::Simplify(const std::vector<glm::vec2>& line, float tolerance) {
  if (line.size() < 3) return line;
  // Douglas-Peucker: a point stays when it is farther than `tolerance` from the chord of its stretch.
  std::vector<bool> keep(line.size(), false);
  keep.front() = keep.back() = true;
  std::vector<std::pair<std::size_t, std::size_t>> stack = {{0, line.size() - 1}};
  while (!stack.empty()) {
    const auto [a, b] = stack.back();
    stack.pop_back();
    const glm::vec2 ab = line[b] - line[a];
    const float len2 = glm::dot(ab, ab);
    float worst = 0.0f;
    std::size_t at = a;
    for (std::size_t i = a + 1; i < b; ++i) {
      const glm::vec2 ap = line[i] - line[a];
      const float t = len2 > 0.0f ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
      const float d = glm::length(ap - ab * t);
      if (d > worst) worst = d, at = i;
    }
    if (worst > tolerance) {
      keep[at] = true;
      stack.push_back({a, at});
      stack.push_back({at, b});
    }
  }
  std::vector<glm::vec2> out;
  for (std::size_t i = 0; i < line.size(); ++i)
    if (keep[i]) out.push_back(line[i]);
  return out;
}

void RouteGuide::Draw(const Projection& at) {
  if (!path) return;
  const engine::GameObject* truck = vehicle ? vehicle.get() : found_.get();
  std::vector<glm::vec2> flat = {glm::mix(way_[at.segment], way_[at.segment + 1], at.t)};
  const float from = along_[at.segment] + at.t * glm::distance(way_[at.segment], way_[at.segment + 1]);
  for (std::size_t i = at.segment + 1; i < way_.size() && along_[i] - from <= aheadDistance; ++i) flat.push_back(way_[i]);
  if (flat.size() < 2) flat.push_back(way_.back());
  // Straights take one strip each and bends a few, so the whole way costs few draws.
  flat = Simplify(flat, tolerance);
  float y = truck ? truck->transform().position().y : 0.0f;
  std::vector<glm::vec3> points;
  for (const glm::vec2 p : flat) {
    y = GroundAt(p, y);
    points.emplace_back(p.x, y + lift, p.y);
  }
  // The strips in use are placed and shown again; only those beyond the new end are hidden, so a
  // redraw does not switch every strip off and on.
  path->DrawPath(points);
  strips = static_cast<int>(points.size()) - 1;
  for (std::size_t i = static_cast<std::size_t>(strips); i < path->lines.size(); ++i)
    if (path->lines[i]) path->lines[i]->gameObject().SetActive(false);
  endGap = target ? glm::distance(flat.back(), Flat(target->transform().position())) : 0.0f;
  drawnFrom_ = at.segment;
  drawn_ = true;
}

void RouteGuide::Hide() {
  if (drawn_ && path) path->HidePath();
  drawn_ = false;
}

void RouteGuide::Update() {
  const float dt = runtime().time().deltaTime();
  retryIn_ = std::max(0.0f, retryIn_ - dt);
  engine::GameObject* truck = target ? Vehicle() : nullptr;
  const world::RoadNetwork* roads = target ? Roads() : nullptr;
  if (!target || !truck || !roads) {
    if (!target) way_.clear(), plannedFor_ = {};
    return Hide();
  }
  const bool stale = plannedFor_ != target.id();
  if ((stale || noWay) && retryIn_ <= 0.0f) Plan(*truck, *roads);
  if (way_.size() < 2) return Hide();
  const glm::vec2 here = Flat(truck->transform().position());
  Projection at = Locate(way_, here, cursor_);
  if (at.distance > rerouteDistance && retryIn_ <= 0.0f) {
    Plan(*truck, *roads);
    if (way_.size() < 2) return Hide();
    at = Locate(way_, here, 0);
  }
  offRoute = at.distance;
  cursor_ = at.segment;
  remaining = along_.back() - glm::mix(along_[at.segment], along_[at.segment + 1], at.t);
  if (!drawn_ || drawnFrom_ != at.segment) Draw(at);
}

void RouteGuide::Describe(engine::TypeBuilder<RouteGuide>& t) {
  t.Name("RouteGuide");
  t.Field("path", &RouteGuide::path);
  t.Field("vehicle", &RouteGuide::vehicle);
  t.Field("target", &RouteGuide::target, &RouteGuide::TargetChanged);
  t.Field("rerouteDistance", &RouteGuide::rerouteDistance).Above(0);
  t.Field("aheadDistance", &RouteGuide::aheadDistance).Above(0);
  t.Field("spacing", &RouteGuide::spacing).Above(0);
  t.Field("lift", &RouteGuide::lift);
  t.Field("replans", &RouteGuide::replans);
  t.Field("offRoute", &RouteGuide::offRoute);
  t.Field("remaining", &RouteGuide::remaining);
  t.Field("noWay", &RouteGuide::noWay);
  t.Field("tolerance", &RouteGuide::tolerance).Min(0);
  t.Field("strips", &RouteGuide::strips);
  t.Field("endGap", &RouteGuide::endGap);
}

}  // namespace game
