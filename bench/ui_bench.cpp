// Cost of the UI per frame on a canvas of 300 widgets, a menu screen's worth: 100 buttons (a
// sliced image and a Chinese label each), 100 icons with a count-up number beside them, 50
// sliders (track, fill, handle) and 50 filled radial gauges, in nested panels.
//   BM_Layout300:    anchors and pivots of every rect, canvas groups, graphic list
//   BM_DrawList300:  the same plus every quad of the draw list (glyphs from a warm atlas) and
//                    the batch sort; counters: quads, vertices, batches (= GL draw calls)
//   BM_DrawList300OneText: the same with one count changing every frame, as a speed read-out does
//   BM_Raycast300:   one pointer hit test against the laid-out canvas
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_subsystem.h"

namespace {

using engine::GameObject;

GameObject* Rect(engine::Scene& s, GameObject* parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                 glm::vec2 position, glm::vec2 size) {
  GameObject* o = s.CreateObject(name, parent);
  auto* rt = o->AddComponent<engine::RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return o;
}

struct Menu {
  engine::Runtime rt;
  engine::UiSubsystem* ui = nullptr;
  int widgets = 0;
  engine::Text* count = nullptr;  // the first icon's number

  Menu() {
    engine::Log::SetEcho(false);
    engine::Scene& s = rt.scenes().CreateScene("bench");
    ui = &engine::UiSubsystem::Of(rt);
    GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    const char* labels[] = {"开始游戏", "商店", "设置", "城市地图", "继续", "返回", "Start", "Store"};
    for (int p = 0; p < 10; ++p) {  // ten panels of 30 widgets
      GameObject* panel = Rect(s, canvas, "Panel" + std::to_string(p), {0.1f * static_cast<float>(p), 0},
                               {0.1f * static_cast<float>(p + 1), 1}, {0, 0}, {-8, -8});
      panel->AddComponent<engine::CanvasGroup>();
      for (int i = 0; i < 10; ++i, ++widgets) {
        const float y = 1.0f - 0.1f * static_cast<float>(i) - 0.05f;
        GameObject* b = Rect(s, panel, "Button" + std::to_string(i), {0, y}, {1, y}, {0, 0}, {-10, 40});
        auto* img = b->AddComponent<engine::Image>();
        img->sprite = "ui/rounded";
        img->type = engine::ImageType::Sliced;
        img->border = glm::vec4(16);
        b->AddComponent<engine::Button>();
        GameObject* label = Rect(s, b, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        auto* text = label->AddComponent<engine::Text>();
        text->text = labels[(p + i) % 8];
        text->fontSize = 24;
        text->alignment = engine::TextAnchor::MiddleCenter;
      }
      for (int i = 0; i < 10; ++i, ++widgets) {
        GameObject* icon = Rect(s, panel, "Icon" + std::to_string(i), {0, 0}, {0, 0}, {20, 30.0f * static_cast<float>(i)}, {24, 24});
        icon->AddComponent<engine::Image>()->sprite = "ui/circle";
        GameObject* count = Rect(s, icon, "Count", {1, 0.5f}, {1, 0.5f}, {60, 0}, {100, 24});
        auto* text = count->AddComponent<engine::Text>();
        text->text = std::to_string(4500 + 37 * i);
        text->fontSize = 20;
        if (!this->count) this->count = text;
      }
      for (int i = 0; i < 5; ++i, ++widgets) {
        GameObject* track = Rect(s, panel, "Slider" + std::to_string(i), {0.1f, 0.3f}, {0.9f, 0.3f},
                                 {0, 20.0f * static_cast<float>(i)}, {0, 10});
        track->AddComponent<engine::Image>()->color = {0.2f, 0.2f, 0.2f, 1};
        GameObject* fill = Rect(s, track, "Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        fill->AddComponent<engine::Image>()->color = {0.3f, 0.8f, 0.3f, 1};
        GameObject* handle = Rect(s, track, "Handle", {0, 0}, {0, 1}, {0, 0}, {20, 10});
        handle->AddComponent<engine::Image>()->sprite = "ui/circle";
        auto* slider = track->AddComponent<engine::Slider>();
        slider->fillRect = fill->GetComponent<engine::RectTransform>();
        slider->handleRect = handle->GetComponent<engine::RectTransform>();
        slider->value = 0.2f * static_cast<float>(i);
      }
      for (int i = 0; i < 5; ++i, ++widgets) {
        GameObject* gauge = Rect(s, panel, "Gauge" + std::to_string(i), {0.5f, 0.15f}, {0.5f, 0.15f},
                                 {0, 30.0f * static_cast<float>(i)}, {28, 28});
        auto* img = gauge->AddComponent<engine::Image>();
        img->type = engine::ImageType::Filled;
        img->fillMethod = engine::FillMethod::Radial360;
        img->fillAmount = 0.15f * static_cast<float>(i + 1);
      }
    }
    rt.Step(1.0 / 60.0);  // wake, start, and fill the glyph atlas
    ui->BuildDrawList();
  }
};

void BM_Layout300(benchmark::State& state) {
  Menu menu;
  for (auto _ : state) {
    menu.ui->Layout();
    benchmark::DoNotOptimize(menu.ui->nodes().data());
  }
  state.counters["widgets"] = menu.widgets;
  state.counters["graphics"] = static_cast<double>(menu.ui->nodes().size());
}
BENCHMARK(BM_Layout300)->Unit(benchmark::kMicrosecond);

void BM_DrawList300(benchmark::State& state) {
  Menu menu;
  for (auto _ : state) benchmark::DoNotOptimize(menu.ui->BuildDrawList().vertices().data());
  const engine::DrawList& list = menu.ui->drawList();
  state.counters["quads"] = static_cast<double>(list.quadCount());
  state.counters["vertices"] = static_cast<double>(list.vertices().size());
  state.counters["batches"] = static_cast<double>(list.batches().size());
}
BENCHMARK(BM_DrawList300)->Unit(benchmark::kMicrosecond);

void BM_DrawList300OneText(benchmark::State& state) {
  Menu menu;
  int value = 0;
  for (auto _ : state) {
    menu.count->text = std::to_string(value++ % 100);
    benchmark::DoNotOptimize(menu.ui->BuildDrawList().vertices().data());
  }
}
BENCHMARK(BM_DrawList300OneText)->Unit(benchmark::kMicrosecond);

void BM_Raycast300(benchmark::State& state) {
  Menu menu;
  menu.ui->Layout();
  float x = 0;
  for (auto _ : state) {
    x = x > 1900 ? 0 : x + 37;
    benchmark::DoNotOptimize(menu.ui->Raycast({x, 540}));
  }
}
BENCHMARK(BM_Raycast300)->Unit(benchmark::kMicrosecond);

}  // namespace
