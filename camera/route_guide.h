#pragma once
// The satnav: lays the way from the player's truck to its current target (the pick-up point,
// then the drop point) along the lanes of the road network, and draws it from the truck on along
// the road with a NavPathArrow, which the overhead map shows too. When the truck strays from
// the way by more than a block, the way is laid again from where the truck is.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace world {
class MapBuilder;
class RoadNetwork;
}

namespace game {

class NavPathArrow;

class RouteGuide : public engine::Component {
 public:
  engine::Ref<NavPathArrow> path;        // draws the stretch ahead
  engine::Ref<engine::GameObject> vehicle;  // null: the active object tagged "Player"
  engine::Ref<engine::GameObject> target;   // null: no route shown
  float rerouteDistance = 60.0f;  // m off the way before it is laid again
  float aheadDistance = 8000.0f;  // m of the way drawn ahead of the truck (more than any job's leg)
  float tolerance = 0.75f;        // m the drawn band may cut a bend's lane line by
  float spacing = 15.0f;          // m between way points at most (closer in bends)
  float lift = 0.12f;             // m above the ground, clear of the road's own markings

  // Readable from scenarios.
  int replans = 0;         // how often the way was laid
  float offRoute = 0.0f;   // m from the way, of the vehicle
  float remaining = 0.0f;  // m along the way to the target
  bool noWay = false;      // the last plan found no way on the roads
  int strips = 0;          // strips drawn
  float endGap = 0.0f;     // m from the drawn band's end to the target

  // Shows the way to `object` (null hides it); laid at once.
  void SetTarget(engine::GameObject* object);
  // The way's points in the ground plane (x, z), first at the truck when it was laid.
  const std::vector<glm::vec2>& way() const { return way_; }

  void Update() override;
  static void Describe(engine::TypeBuilder<RouteGuide>& t);
  // A target set from data (a scenario's `set`) is laid at the next frame too.
  void TargetChanged() { SetTarget(target.get()); }

  // Where `p` lies along the polyline `way`, searched from segment `from` on: the segment and
  // the distance to it. Pure, for the tests.
  struct Projection {
    std::size_t segment = 0;
    float t = 0.0f;         // 0..1 along the segment
    float distance = 0.0f;  // m from p
  };
  static Projection Locate(const std::vector<glm::vec2>& way, glm::vec2 p, std::size_t from);
  // The polyline with the points dropped that lie within `tolerance` of the line through their
  // neighbours kept; the ends always stay. Pure, for the tests.
  static std::vector<glm::vec2> Simplify(const std::vector<glm::vec2>& line, float tolerance);

 private:
  engine::GameObject* Vehicle();
  const world::RoadNetwork* Roads();
  void Plan(const engine::GameObject& truck, const world::RoadNetwork& roads);
  void Draw(const Projection& at);
  void Hide();
  float GroundAt(glm::vec2 p, float near) const;

  engine::Ref<world::MapBuilder> map_;
  engine::Ref<engine::GameObject> found_;  // the player's vehicle when `vehicle` is not set
  std::vector<glm::vec2> way_;
  std::vector<float> along_;  // m from the way's start to each point
  engine::ObjectId plannedFor_{};
  std::size_t cursor_ = 0;           // the segment the truck was last on
  std::size_t drawnFrom_ = SIZE_MAX;  // the segment the drawn stretch starts on
  float retryIn_ = 0.0f;             // s before a failed plan is tried again
  bool drawn_ = false;
};

}  // namespace game
