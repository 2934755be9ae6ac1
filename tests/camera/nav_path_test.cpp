// The route band: strips cloned from the template and reused by index, their pose and tiling
// along each leg, the reversed fan, and where the satnav finds the truck along its way.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "camera/nav_path.h"
#include "camera/route_guide.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "tests/fixtures/vehicle/vehicle_world.h"

namespace {

using game::NavPathArrow;
using game::NavPathFan;
using game::RouteGuide;
using haulway_fixture::VehicleWorld;

struct Path {
  VehicleWorld w;
  NavPathArrow* path = nullptr;
  std::vector<engine::GameObject*> points;

  // A hidden template strip 3 m wide repeating twice a metre, and the path over `at`.
  explicit Path(const std::vector<glm::vec3>& at, const char* type = "NavPathArrow") {
    for (std::size_t i = 0; i < at.size(); ++i)
      points.push_back(w.Build({{"name", "P" + std::to_string(i)}, {"position", {at[i].x, at[i].y, at[i].z}}}));
    const nlohmann::json strip = {
        {"name", "Strip"},
        {"active", false},
        {"scale", {3, 2, 1}},
        {"components",
         {{{"type", "MeshFilter"}, {"mesh", "quad"}},
          {{"type", "MeshRenderer"}, {"materials", {{{"name", "Band"}, {"shader", "Transparent"}}}}}}}};
    // The points are set before the path wakes, as a scene's references are.
    engine::GameObject* o = w.Build(
        {{"name", "Path"}, {"components", {{{"type", type}, {"meshRenderer", "Strip"}}}}, {"children", {strip}}},
        [&](engine::GameObject& made) {
          for (engine::GameObject* q : points) made.GetComponent<NavPathArrow>()->points.emplace_back(q);
        });
    path = o->GetComponent<NavPathArrow>();
    w.Frames(1);  // Start draws
  }
  engine::MeshRenderer& Strip(std::size_t i) const { return *path->lines.at(i).get(); }
  bool Shown(std::size_t i) const { return Strip(i).gameObject().activeSelf(); }
};

TEST(NavPath, OneStripPerLegLyingFlatAlongItWithItsTextureTiledByLength) {
  // Legs of 10 m east, then 4 m north up a 3 m rise (5 m long).
  Path p({{0, 0, 0}, {10, 0, 0}, {10, 3, 4}});
  EXPECT_FLOAT_EQ(p.path->xscale, 3.0f);
  EXPECT_FLOAT_EQ(p.path->yscale, 2.0f);
  ASSERT_EQ(p.path->lines.size(), 2u);
  struct Leg {
    glm::vec3 a, b;
  };
  const Leg legs[] = {{{0, 0, 0}, {10, 0, 0}}, {{10, 0, 0}, {10, 3, 4}}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const engine::Transform& t = p.Strip(i).transform();
    const float d = glm::distance(legs[i].a, legs[i].b);
    EXPECT_TRUE(p.Shown(i));
    EXPECT_NEAR(glm::distance(t.position(), (legs[i].a + legs[i].b) * 0.5f), 0.0f, 1e-4f);
    EXPECT_NEAR(t.localScale().x, 3.0f, 1e-5f);
    EXPECT_NEAR(t.localScale().y, d, 1e-4f);
    // The quad's length (its y) runs from the leg's start to its end, its face (−z) up off it.
    EXPECT_NEAR(glm::dot(t.up(), glm::normalize(legs[i].b - legs[i].a)), 1.0f, 1e-4f);
    const glm::vec3 face = t.TransformDirection({0, 0, -1});
    EXPECT_NEAR(glm::dot(face, glm::normalize(legs[i].b - legs[i].a)), 0.0f, 1e-4f);
    EXPECT_GT(face.y, 0.5f);
    EXPECT_NEAR(p.Strip(i).material()->mainTextureScale.y, d * 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p.Strip(i).material()->mainTextureScale.x, 1.0f);
  }
  // The template itself stays where it was, hidden.
  EXPECT_FALSE(p.w.rt.Find("/Path/Strip", true)->activeSelf());
}

TEST(NavPath, LaterDrawsReuseTheStripsByIndexAndHidingKeepsThem) {
  Path p({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
  const engine::ObjectId first = p.path->lines[0].id(), second = p.path->lines[1].id();
  const glm::vec3 second_at = p.Strip(1).transform().position();

  const std::vector<glm::vec3> two = {{5, 0, 0}, {5, 0, 6}};
  p.path->DrawPath(two);
  ASSERT_EQ(p.path->lines.size(), 2u);
  EXPECT_EQ(p.path->lines[0].id(), first);
  EXPECT_NEAR(p.Strip(0).transform().position().x, 5.0f, 1e-4f);
  EXPECT_NEAR(p.Strip(0).material()->mainTextureScale.y, 12.0f, 1e-3f);
  // Strip 1 is left as it was, shown where it was.
  EXPECT_TRUE(p.Shown(1));
  EXPECT_NEAR(glm::distance(p.Strip(1).transform().position(), second_at), 0.0f, 1e-4f);

  p.path->HidePath();
  EXPECT_FALSE(p.Shown(0));
  EXPECT_FALSE(p.Shown(1));
  p.path->DrawPath();
  ASSERT_EQ(p.path->lines.size(), 2u);
  EXPECT_EQ(p.path->lines[0].id(), first);
  EXPECT_EQ(p.path->lines[1].id(), second);
  EXPECT_TRUE(p.Shown(0));
  EXPECT_TRUE(p.Shown(1));

  // Fewer than two positions draw nothing.
  p.path->HidePath();
  p.path->DrawPath(std::vector<glm::vec3>{{1, 0, 1}});
  EXPECT_FALSE(p.Shown(0));
}

TEST(NavPath, TheFanDrawsItsPointsBackwards) {
  Path p({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, "NavPathFan");  // A, B, C
  ASSERT_EQ(p.path->lines.size(), 2u);
  // C→B, then B→A: each strip's length points from its start to its end.
  EXPECT_NEAR(glm::distance(p.Strip(0).transform().position(), glm::vec3(10, 0, 5)), 0.0f, 1e-4f);
  EXPECT_NEAR(p.Strip(0).transform().up().z, -1.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(p.Strip(1).transform().position(), glm::vec3(5, 0, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(p.Strip(1).transform().up().x, -1.0f, 1e-4f);
}

TEST(NavPath, TheFanRefusesBadReversals) {
  std::vector<engine::Ref<engine::GameObject>> three(3), one(1);
  struct Case {
    std::vector<engine::Ref<engine::GameObject>>* arr;
    int begin, end;
    const char* message;  // empty: no failure
  };
  const Case cases[] = {
      {nullptr, 0, 1, "arr: Array不能为null"},
      {&three, -1, 2, "开始或结束索引没有正确设置"},
      {&three, 0, 0, "开始或结束索引没有正确设置"},
      {&one, 0, 0, "开始或结束索引没有正确设置"},  // one point: the fan's own call
      {&three, 0, 3, "end: 结束索引超出数组长度"},
      {&three, 0, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string what;
    try {
      NavPathFan::ReverseDemo4(c.arr, c.begin, c.end);
    } catch (const std::exception& e) {
      what = e.what();
    }
    EXPECT_EQ(what, c.message);
  }
}

TEST(MiniMapCameraFollow, HangsTheMapCameraUnderTheTaggedTruckKeepingWhereItIs) {
  for (const bool tagged : {true, false}) {
    SCOPED_TRACE(tagged);
    VehicleWorld w;
    engine::GameObject* camera = w.Build({{"name", "MapCam"}, {"tag", "miniMapCamera"}, {"position", {5, 150, 5}}});
    engine::GameObject* truck =
        w.Build({{"name", "Truck"}, {"tag", tagged ? "mainTruck" : "Player"}, {"position", {100, 0, 40}}});
    auto* follow = w.Build({{"name", "Follow"}, {"components", {{{"type", "MiniMapCameraFollow"}}}}})
                       ->GetComponent<game::MiniMapCameraFollow>();
    w.Frames(1);
    EXPECT_EQ(follow->_mapCamera.get(), camera);
    follow->SetCameraChild();
    EXPECT_EQ(camera->transform().parent() == &truck->transform(), tagged);
    EXPECT_NEAR(glm::distance(camera->transform().position(), glm::vec3(5, 150, 5)), 0.0f, 1e-4f);
    if (!tagged) continue;
    truck->transform().SetPosition({200, 0, 40});
    EXPECT_NEAR(camera->transform().position().x, 105.0f, 1e-4f);
  }
}

TEST(RouteGuide, LocatesTheTruckOnTheSegmentAheadOfWhereItWas) {
  // An L-shaped way: 100 m east, then 100 m north, with a leg doubling back near the start.
  const std::vector<glm::vec2> way = {{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}, {10, 100}, {10, 5}};
  struct Case {
    glm::vec2 p;
    std::size_t from;
    std::size_t segment;
    float t, distance;
  };
  const Case cases[] = {
      {{25, 3}, 0, 0, 0.5f, 3.0f},
      {{100, 0}, 0, 2, 0.0f, 0.0f},     // on a joint: the later segment
      {{104, 75}, 1, 3, 0.5f, 4.0f},
      // Near the start but already far along: the way's end is found, not its first leg.
      {{10, 8}, 4, 5, 92.0f / 95.0f, 0.0f},
      {{12, 2}, 0, 0, 12.0f / 50.0f, 2.0f},
      {{200, 200}, 9, 5, 0.0f, 214.7091f},  // past the end: the last segment
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    const RouteGuide::Projection at = RouteGuide::Locate(way, c.p, c.from);
    EXPECT_EQ(at.segment, c.segment);
    EXPECT_NEAR(at.t, c.t, 1e-4f);
    EXPECT_NEAR(at.distance, c.distance, 1e-3f);
  }
  EXPECT_EQ(RouteGuide::Locate({}, {0, 0}, 0).distance, std::numeric_limits<float>::infinity());
}

TEST(RouteGuide, DrawsStraightsAsOneStripAndKeepsTheBends) {
  using Line = std::vector<glm::vec2>;
  struct Case {
    const char* what;
    Line line;
    float tolerance;
    Line kept;
  };
  // A quarter circle of radius 20 sampled every 10 degrees, as the lanes come.
  Line arc;
  for (int a = 0; a <= 90; a += 10) {
    const float r = glm::radians(static_cast<float>(a));
    arc.push_back({20.0f * std::sin(r), 20.0f - 20.0f * std::cos(r)});
  }
  const Case cases[] = {
      {"a straight of many points", {{0, 0}, {15, 0}, {30, 0.2f}, {45, 0}, {60, 0}}, 0.75f, {{0, 0}, {60, 0}}},
      {"a corner stays", {{0, 0}, {15, 0}, {30, 0}, {30, 15}, {30, 30}}, 0.75f, {{0, 0}, {30, 0}, {30, 30}}},
      {"two points", {{0, 0}, {5, 5}}, 0.75f, {{0, 0}, {5, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Line out = RouteGuide::Simplify(c.line, c.tolerance);
    ASSERT_EQ(out.size(), c.kept.size());
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(glm::distance(out[i], c.kept[i]), 0.0f, 1e-4f);
  }
  // A bend keeps enough points that no dropped one is farther than the tolerance from the band.
  const Line bend = RouteGuide::Simplify(arc, 0.75f);
  EXPECT_GT(bend.size(), 2u);
  EXPECT_LT(bend.size(), arc.size());
  for (const glm::vec2 p : arc) {
    float nearest = 1e9f;
    for (std::size_t i = 0; i + 1 < bend.size(); ++i) {
      const glm::vec2 ab = bend[i + 1] - bend[i];
      const float t = std::clamp(glm::dot(p - bend[i], ab) / glm::dot(ab, ab), 0.0f, 1.0f);
      nearest = std::min(nearest, glm::distance(bend[i] + ab * t, p));
    }
    EXPECT_LE(nearest, 0.75f + 1e-4f);
  }
}

}  // namespace
