#pragma once
// Arrows or a band on the road: a chain of flat textured strips, one per leg between way points,
// cloned from a template strip and reused by index on every later draw. NavPathFan is the same
// path drawn from its last point back to its first.
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace game {

class NavPathArrow : public engine::Component {
 public:
  engine::Ref<engine::MeshRenderer> meshRenderer;           // the template strip; cloned, never moved
  std::vector<engine::Ref<engine::GameObject>> points;      // way points in driving order
  std::vector<engine::Ref<engine::MeshRenderer>> lines;     // clone i draws leg i
  float xscale = 1.0f;  // strip width, from the template's local x scale at start
  float yscale = 1.0f;  // texture repeats per metre of leg, from its local y scale

  void Start() override;
  // One strip per leg of `points`; nothing with fewer than two.
  void DrawPath();
  // One strip per leg of the given positions; nothing with fewer than two.
  void DrawPath(std::span<const glm::vec3> positions);
  // Places strip `index` from `start` to `end`, cloning the template when there is none yet.
  void DrawLine(const glm::vec3& start, const glm::vec3& end, int index);
  // Hides every strip; they stay for the next draw.
  void HidePath();

  static void Describe(engine::TypeBuilder<NavPathArrow>& t);
};

class NavPathFan : public NavPathArrow {
 public:
  // Reverses entries begin..end of `arr` in place; throws on a missing list or bad indices.
  static void ReverseDemo4(std::vector<engine::Ref<engine::GameObject>>* arr, int begin, int end);

  void Awake() override;
  static void Describe(engine::TypeBuilder<NavPathFan>& t);
};

// Hangs the overhead map camera (tagged "miniMapCamera") under the player's truck (tagged
// "mainTruck"), so the map moves with the truck.
class MiniMapCameraFollow : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _mapCamera;
  engine::Ref<engine::GameObject> _mainTruck;

  void Start() override;
  void SetCameraChild();
  static void Describe(engine::TypeBuilder<MiniMapCameraFollow>& t);
};

}  // namespace game
