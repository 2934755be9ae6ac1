// Touches and the mouse from the input service reach the widgets: a finger that goes down and
// up on a button clicks it, a dragging finger moves a slider, and the mouse highlights what it
// hovers. The input service runs first in the frame, as the app adds it before the UI.
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "ui/ui_test_support.h"

namespace haulway_test {
namespace {

using engine::FingerAction;

class InputFeed : public ::testing::Test {
 protected:
  InputFeed() : input(engine::Input::Of(rt)) {
    engine::Log::SetEcho(false);
    scene = &rt.scenes().CreateScene("ui");
    ui = &engine::UiSubsystem::Of(rt);
    engine::GameObject* canvas = scene->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    button = Make(canvas, "Button", {0, 200}, {300, 100})->AddComponent<engine::Button>();
    button->onClick.AddListener([this] { ++clicks; });
    slider = Make(canvas, "Slider", {0, -200}, {1000, 40})->AddComponent<engine::Slider>();
  }
  engine::GameObject* Make(engine::GameObject* parent, const char* name, glm::vec2 at, glm::vec2 size) {
    engine::GameObject* o = scene->CreateObject(name, parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    o->AddComponent<engine::Image>();
    return o;
  }
  void Frame() { rt.Step(1.0 / 60.0); }

  engine::Runtime rt;
  engine::Input& input;
  engine::Scene* scene = nullptr;
  engine::UiSubsystem* ui = nullptr;
  engine::Button* button = nullptr;
  engine::Slider* slider = nullptr;
  int clicks = 0;
};

TEST_F(InputFeed, FingersAndTheMouseReachTheWidgets) {
  Frame();
  input.InjectFinger(FingerAction::Down, 7, {960, 740});
  Frame();
  EXPECT_TRUE(button->pressed());
  input.InjectFinger(FingerAction::Up, 7, {960, 740});
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->pressed());

  input.InjectFinger(FingerAction::Down, 3, {560, 340});  // 10 % along the slider
  Frame();
  EXPECT_NEAR(slider->value, 0.1f, 1e-4f);
  input.InjectFinger(FingerAction::Move, 3, {1260, 345});
  Frame();
  EXPECT_NEAR(slider->value, 0.8f, 1e-4f);
  input.InjectFinger(FingerAction::Up, 3, {1260, 345});
  Frame();
  EXPECT_FALSE(ui->IsPointerDown(3));
  EXPECT_EQ(clicks, 1);

  input.SetMouseIsFinger(false);  // a hovering mouse, no button held
  input.InjectMouseMove({960, 740});
  Frame();
  EXPECT_EQ(button->state(), engine::SelectionState::Highlighted);
  input.InjectMouseMove({100, 100});
  Frame();
  EXPECT_EQ(button->state(), engine::SelectionState::Normal);
}

}  // namespace
}  // namespace haulway_test
