/*
 * Builds a fresh runtime with one empty scene for each test and gives tests short ways to fill,
 * step and measure it. A test calls MakeCanvas first, as it sets the screen size and returns the
 * root that Rect and Panel hang objects from. ScreenRect reads the corners as they stand, so
 * ui->Layout() has to come before it. Preferences are kept in memory, and the log is emptied so
 * that a test starts without an earlier one's lines.
 */
#pragma once
// A live scene with one canvas and helpers to hang UI objects under it.
#include <gtest/gtest.h>

#include "engine/prefs/pref_store.h"

#include <string>

#include <glm/glm.hpp>
#include <glm/gtx/string_cast.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_subsystem.h"

namespace haulway_test {

// The defaults give a 100 x 100 rect in the middle of its parent. Anchors {0, 0} and {1, 1} with
// size {0, 0} make it fill the parent.
struct RectSpec {
  glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.0f}, size{100.0f};
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    rt.SetPrefs(engine::PrefStore::InMemory());
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    scene = &rt.scenes().CreateScene("ui");
    ui = &engine::UiSubsystem::Of(rt);
  }

  engine::GameObject* MakeCanvas(glm::vec2 screen = {1920, 1080}, float match = 0.5f, const char* name = "Canvas") {
    ui->SetScreenSize(screen);
    engine::GameObject* o = scene->CreateObject(name);
    engine::Canvas* c = o->AddComponent<engine::Canvas>();
    c->match = match;
    o->AddComponent<engine::RectTransform>();
    return o;
  }

  engine::GameObject* Rect(engine::GameObject* parent, const std::string& name, const RectSpec& s = {}) {
    engine::GameObject* o = scene->CreateObject(name, parent);
    // This rt hides the fixture's runtime of the same name for the rest of the method.
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = s.anchorMin;
    rt->anchorMax = s.anchorMax;
    rt->pivot = s.pivot;
    rt->anchoredPosition = s.position;
    rt->sizeDelta = s.size;
    return o;
  }

  // A rect with an image that takes pointers.
  engine::GameObject* Panel(engine::GameObject* parent, const std::string& name, const RectSpec& s = {}) {
    engine::GameObject* o = Rect(parent, name, s);
    o->AddComponent<engine::Image>();
    return o;
  }

  void Frame(double seconds = 1.0 / 60.0) { rt.Step(seconds); }

  // Screen rect of an object after a layout: min and max of its corners.
  engine::UiRect ScreenRect(engine::GameObject* o) {
    const auto corners = o->GetComponent<engine::RectTransform>()->WorldCorners();
    // Starts from a real corner, as a zero rect would draw the origin into the result.
    engine::UiRect r{glm::vec2(corners[0]), glm::vec2(corners[0])};
    for (const glm::vec3& c : corners) {
      r.min = glm::min(r.min, glm::vec2(c));
      r.max = glm::max(r.max, glm::vec2(c));
    }
    return r;
  }

  engine::Runtime rt;
  engine::Scene* scene = nullptr;
  engine::UiSubsystem* ui = nullptr;
};

inline void ExpectNear(glm::vec2 actual, glm::vec2 expected, float tolerance, const std::string& what) {
  EXPECT_LE(glm::length(actual - expected), tolerance)
      << what << ": got " << glm::to_string(actual) << ", want " << glm::to_string(expected);
}

}  // namespace haulway_test
