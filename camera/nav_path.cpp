/*
 * Draws a path by turning each pair of neighbouring positions into one stretched strip, with leg i
 * kept at lines[i] so that redraws reuse the clones. Start reads the template's scale before the
 * first draw, as every strip is sized from it. The fan variant reverses its points in Awake and
 * then shares all the drawing code. The map camera follower is separate and works by parenting
 * alone.
 */
#include "camera/nav_path.h"

#include <stack>
#include <stdexcept>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/scene_builder.h"
#include "engine/data/type_builder.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace game {

void NavPathArrow::Start() {
  if (meshRenderer) {
    const glm::vec3 s = meshRenderer->transform().localScale();
    xscale = s.x;
    yscale = s.y;
  }
  DrawPath();
}

void NavPathArrow::DrawPath() {
  std::vector<glm::vec3> at;
  at.reserve(points.size());
  for (const auto& p : points) {
    // A point removed from the scene ends the path there: the legs after it have no start.
    if (!p) break;
    at.push_back(p->transform().position());
  }
  DrawPath(at);
}

// Three positions give two legs, strips 0 and 1. Strips left from a longer earlier path are not
// touched, so a caller that redraws a shorter one hides the rest itself.
void NavPathArrow::DrawPath(std::span<const glm::vec3> positions) {
  if (positions.size() < 2) return;
  for (std::size_t i = 0; i + 1 < positions.size(); ++i) DrawLine(positions[i], positions[i + 1], static_cast<int>(i));
}

void NavPathArrow::DrawLine(const glm::vec3& start, const glm::vec3& end, int index) {
  engine::Log::Info(gameObject().name());
  if (index < 0 || !meshRenderer) return;
  const auto i = static_cast<std::size_t>(index);
  // Strips are made in order, so a gap is only possible from a caller skipping indices.
  while (lines.size() <= i) {
    engine::GameObject* clone = engine::Instantiate(meshRenderer->gameObject(), nullptr);
    // A failed clone still takes its place as an empty entry, which keeps strip numbers in step
    // with leg numbers.
    lines.emplace_back(clone ? clone->GetComponent<engine::MeshRenderer>() : nullptr);
  }
  engine::MeshRenderer* strip = lines[i].get();
  if (!strip) return;
  const float d = glm::distance(start, end);
  engine::Transform& t = strip->transform();
  // The strip's length runs along its local y. A leg from z 0 to z 10 gets a y scale of 10 and its
  // centre at z 5; the centre is set before LookAt, which aims from there.
  t.SetLocalScale({xscale, d, 1.0f});
  t.SetPosition((start + end) * 0.5f);
  // A leg of no length has no direction, and dividing by it would give invalid numbers.
  if (d > 0.0f) {
    // Straight up or down the look has no heading to keep; any roll will do for a vertical leg.
    const glm::vec3 dir = (end - start) / d;
    t.LookAt(end, std::abs(dir.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
  }
  // LookAt points local z along the leg; this quarter turn brings the long y axis there and lays
  // the strip flat.
  t.Rotate({90.0f, 0.0f, 0.0f});
  // Repeats grow with length so the pattern keeps its size: 10 m at a yscale of 0.5 gives 5.
  if (engine::Material* m = strip->material()) m->mainTextureScale = {1.0f, d * yscale};
  strip->gameObject().SetActive(true);
}

void NavPathArrow::HidePath() {
  for (const auto& line : lines)
    if (line) line->gameObject().SetActive(false);
}

// Both path types list the same inherited members, but each has its own builder type, hence the
// template.
template <class T>
static void DescribePath(engine::TypeBuilder<T>& t) {
  t.Field("meshRenderer", &NavPathArrow::meshRenderer);
  t.Field("points", &NavPathArrow::points);
  t.Field("lines", &NavPathArrow::lines);
  t.Field("xscale", &NavPathArrow::xscale);
  t.Field("yscale", &NavPathArrow::yscale);
  // The cast picks the overload without arguments.
  t.Method("DrawPath", static_cast<void (NavPathArrow::*)()>(&NavPathArrow::DrawPath));
  t.Method("HidePath", &NavPathArrow::HidePath);
}

void NavPathArrow::Describe(engine::TypeBuilder<NavPathArrow>& t) {
  t.Name("NavPathArrow");
  DescribePath(t);
}

// Both ends are included: A B C D with 1 and 3 becomes A D C B. The checks come before any write,
// so a throw leaves the list as it was.
void NavPathFan::ReverseDemo4(std::vector<engine::Ref<engine::GameObject>>* arr, int begin, int end) {
  if (!arr) throw std::invalid_argument("arr: Array不能为null");
  if (begin < 0 || end <= 0) throw std::out_of_range("开始或结束索引没有正确设置");
  if (static_cast<std::size_t>(end) >= arr->size()) throw std::out_of_range("end: 结束索引超出数组长度");
  std::stack<engine::Ref<engine::GameObject>> stack;
  for (int i = begin; i <= end; ++i) stack.push((*arr)[static_cast<std::size_t>(i)]);
  for (int i = begin; i <= end; ++i) {
    (*arr)[static_cast<std::size_t>(i)] = stack.top();
    stack.pop();
  }
}

void NavPathFan::Awake() {
  try {
    // With no points or just one, the end index is −1 or 0, which is rejected: the error is logged
    // and the order stays.
    ReverseDemo4(&points, 0, static_cast<int>(points.size()) - 1);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("NavPathFan \"") + gameObject().name() + "\": " + e.what());
  }
}

void NavPathFan::Describe(engine::TypeBuilder<NavPathFan>& t) {
  t.Name("NavPathFan");
  DescribePath(t);
}

void MiniMapCameraFollow::Start() {
  if (engine::GameObject* camera = runtime().FindWithTag("miniMapCamera")) _mapCamera = camera;
}

void MiniMapCameraFollow::SetCameraChild() {
  // The truck is looked up on each call, so one spawned later is picked up; if none is found, the
  // earlier reference stays.
  if (engine::GameObject* truck = runtime().FindWithTag("mainTruck")) _mainTruck = truck;
  if (!_mapCamera || !_mainTruck) return;
  _mapCamera->transform().SetParent(&_mainTruck->transform(), true);
}

void MiniMapCameraFollow::Describe(engine::TypeBuilder<MiniMapCameraFollow>& t) {
  t.Name("MiniMapCameraFollow");
  t.Field("_mapCamera", &MiniMapCameraFollow::_mapCamera);
  t.Field("_mainTruck", &MiniMapCameraFollow::_mainTruck);
  t.Method("SetCameraChild", &MiniMapCameraFollow::SetCameraChild);
}

}  // namespace game
