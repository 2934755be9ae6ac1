// Pointer routing to the widgets: clicks, drags, the event trigger's order, sliders, toggles,
// the drop-down list, state tints and the widget kit's press / drag / click.
#include <sstream>

#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/widget_kit_button.h"
#include "ui/ui_test_support.h"

namespace haulway_test {
namespace {

using engine::EventTriggerType;

const RectSpec kCentre{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}};
constexpr glm::vec2 kMiddle{960, 540};

class Widgets : public UiTest {
 protected:
  Widgets() { canvas = MakeCanvas(); }
  void Click(glm::vec2 at, int finger = 1) {
    ui->PointerDown(finger, at);
    ui->PointerUp(finger, at);
  }
  engine::GameObject* canvas;
};

TEST_F(Widgets, AClickIsADownAndAnUpOnTheSameButton) {
  engine::GameObject* go = Panel(canvas, "Button", kCentre);
  int clicks = 0;
  go->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  Click(kMiddle);
  EXPECT_EQ(clicks, 1);
  ui->PointerDown(1, kMiddle);  // pressed, then released outside
  ui->PointerMove(1, {1300, 540});
  ui->PointerUp(1, {1300, 540});
  EXPECT_EQ(clicks, 1);
  ui->PointerDown(1, {1300, 540});  // pressed outside, released on it
  ui->PointerUp(1, kMiddle);
  EXPECT_EQ(clicks, 1);
  ui->PointerDown(1, kMiddle);  // a drag that comes back still clicks
  ui->PointerMove(1, {1040, 540});
  ui->PointerMove(1, {970, 540});
  ui->PointerUp(1, {970, 540});
  EXPECT_EQ(clicks, 2);
}

// The journal of an event trigger through one press, a drag and the release, for the mouse
// (finger 0, which keeps hovering after it lifts) and a touch (which leaves when it lifts).
TEST_F(Widgets, EventTriggerSeesPointerEventsInOrder) {
  engine::GameObject* wheel = Panel(canvas, "Wheel", kCentre);
  auto* trigger = wheel->AddComponent<engine::EventTrigger>();
  std::ostringstream journal;
  const std::pair<EventTriggerType, const char*> names[] = {
      {EventTriggerType::PointerEnter, "enter"}, {EventTriggerType::PointerExit, "exit"},
      {EventTriggerType::PointerDown, "down"},   {EventTriggerType::PointerUp, "up"},
      {EventTriggerType::PointerClick, "click"}, {EventTriggerType::BeginDrag, "begin"},
      {EventTriggerType::Drag, "drag"},          {EventTriggerType::EndDrag, "end"}};
  for (const auto& [type, name] : names)
    trigger->AddListener(type, [&journal, name](const engine::PointerEventData& e) {
      journal << name << "@" << e.position.x << "," << e.position.y << " ";
    });
  const struct {
    int finger;
    const char* want;
  } cases[] = {
      {0, "enter@960,540 down@960,540 begin@975,540 drag@975,540 drag@990,545 up@990,545 click@990,545 end@990,545 "},
      {3, "enter@960,540 down@960,540 begin@975,540 drag@975,540 drag@990,545 up@990,545 click@990,545 end@990,545 "
          "exit@990,545 "},
  };
  for (const auto& c : cases) {
    journal.str("");
    ui->PointerMove(0, {10, 10});  // the mouse starts away from it
    journal.str("");
    ui->PointerDown(c.finger, kMiddle);
    ui->PointerMove(c.finger, {965, 540});  // within the drag threshold: nothing
    ui->PointerMove(c.finger, {975, 540});
    ui->PointerMove(c.finger, {990, 545});
    ui->PointerUp(c.finger, {990, 545});
    EXPECT_EQ(journal.str(), c.want) << "finger " << c.finger;
  }
}

TEST_F(Widgets, SliderFollowsThePointerAndNotifies) {
  engine::GameObject* go = Panel(canvas, "Slider", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 40}});
  engine::GameObject* fill = Rect(go, "Fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  auto* slider = go->AddComponent<engine::Slider>();
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  slider->fillRect = fill->GetComponent<engine::RectTransform>();
  int changes = 0;
  slider->onValueChanged.AddListener([&] { ++changes; });
  ui->PointerDown(1, {460 + 290, 540});  // 29 % along
  EXPECT_EQ(slider->value, 3.0f);
  ui->PointerMove(1, {460 + 800, 540});
  ui->PointerMove(1, {460 + 810, 550});  // still rounds to 8
  ui->PointerUp(1, {460 + 810, 550});
  EXPECT_EQ(slider->value, 8.0f);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(fill->GetComponent<engine::RectTransform>()->anchorMax, glm::vec2(0.8f, 1.0f));
  slider->SetValue(25);
  EXPECT_EQ(slider->value, 10.0f);
  slider->interactable = false;
  Click({460 + 100, 540});
  EXPECT_EQ(slider->value, 10.0f);
}

TEST_F(Widgets, ToggleFlipsAndShowsItsMark) {
  engine::GameObject* go = Panel(canvas, "Toggle", kCentre);
  engine::GameObject* mark = Panel(go, "Checkmark", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  auto* toggle = go->AddComponent<engine::Toggle>();
  toggle->graphic = mark->GetComponent<engine::Image>();
  int changes = 0;
  toggle->onValueChanged.AddListener([&] { ++changes; });
  Frame();
  EXPECT_TRUE(mark->GetComponent<engine::Image>()->enabled());
  Click(kMiddle);
  EXPECT_FALSE(toggle->isOn);
  EXPECT_FALSE(mark->GetComponent<engine::Image>()->enabled());
  Click(kMiddle);  // the mark is off, so the toggle's own image takes the click
  EXPECT_TRUE(toggle->isOn);
  EXPECT_EQ(changes, 2);
}

TEST_F(Widgets, DropdownOpensAListAndTakesTheChoice) {
  engine::GameObject* go = Panel(canvas, "Quality", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {400, 60}});
  engine::GameObject* label = Rect(go, "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  auto* dropdown = go->AddComponent<engine::Dropdown>();
  dropdown->options = {"低", "中", "高"};
  dropdown->captionText = label->AddComponent<engine::Text>();
  int changes = 0;
  dropdown->onValueChanged.AddListener([&] { ++changes; });
  ui->Layout();
  const glm::vec2 at = go->GetComponent<engine::RectTransform>()->ScreenCenter();
  Click(at);
  ASSERT_TRUE(dropdown->expanded());
  engine::GameObject* item = scene->Find("/Canvas/Dropdown List/Item 2");
  ASSERT_NE(item, nullptr);
  ui->Layout();
  const glm::vec2 itemAt = item->GetComponent<engine::RectTransform>()->ScreenCenter();
  // The list hangs under the drop-down: item 2's centre is two and a half rows below its bottom.
  ExpectNear(itemAt, {960, 540 + 200 - 30 - 2.5f * 60}, 1e-3f, "item 2");
  Click(itemAt);
  EXPECT_FALSE(dropdown->expanded());
  EXPECT_EQ(dropdown->value, 2);
  EXPECT_EQ(label->GetComponent<engine::Text>()->text, "高");
  EXPECT_EQ(changes, 1);
  Click(at);  // open, then a click elsewhere closes it without a choice
  ASSERT_TRUE(dropdown->expanded());
  Click({100, 100});
  EXPECT_FALSE(dropdown->expanded());
  EXPECT_EQ(dropdown->value, 2);
  Frame();  // the closed lists go at the end of the frame
  EXPECT_EQ(scene->Find("/Canvas/Dropdown List"), nullptr);
}

TEST_F(Widgets, TheTargetGraphicIsTintedByState) {
  engine::GameObject* go = Panel(canvas, "Button", kCentre);
  auto* button = go->AddComponent<engine::Button>();
  auto* image = go->GetComponent<engine::Image>();
  Frame();
  EXPECT_EQ(image->tint(), button->colors.normalColor);
  ui->PointerDown(1, kMiddle);
  for (int i = 0; i < 10; ++i) Frame();  // the fade takes 0.1 s
  EXPECT_EQ(image->tint(), button->colors.pressedColor);
  ui->PointerUp(1, kMiddle);
  button->interactable = false;
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(image->tint(), button->colors.disabledColor);
  EXPECT_EQ(image->DrawColor().a, button->colors.disabledColor.a);
}

// A widget-kit listener like the garage's drag rotator: it turns drags into rotation and tells
// the touch not to count as a click.
class DragRotator : public engine::Component, public engine::WidgetKitListener {
 public:
  void OnDrag(glm::vec2 delta) override {
    if (engine::WidgetKitTouch* t = engine::UiSubsystem::Of(runtime()).currentTouch())
      t->clickNotification = engine::ClickNotification::None;
    dragged += delta;
  }
  void OnClick() override { ++clicks; }
  glm::vec2 dragged{0.0f};
  int clicks = 0;
};

TEST_F(Widgets, WidgetKitPressDragAndClick) {
  engine::GameObject* go = Panel(canvas, "Gas", kCentre);
  auto* button = go->AddComponent<engine::WidgetKitButton>();
  std::vector<bool> presses;
  std::vector<glm::vec2> drags;
  int clicks = 0;
  button->AddPressListener([&](bool down) { presses.push_back(down); });
  button->AddDragListener([&](glm::vec2 d) { drags.push_back(d); });
  button->onClick.AddListener([&] { ++clicks; });

  Click(kMiddle);
  EXPECT_EQ(presses, (std::vector<bool>{true, false}));
  EXPECT_EQ(clicks, 1);

  ui->PointerDown(2, kMiddle);
  ui->PointerMove(2, {965, 540});   // within the threshold: no drag yet
  ui->PointerMove(2, {980, 540});
  ui->PointerMove(2, {980, 560});
  ui->PointerUp(2, {980, 560});     // moved past the threshold: no click
  ASSERT_EQ(drags.size(), 2u);
  EXPECT_EQ(drags[0], glm::vec2(15, 0));
  EXPECT_EQ(drags[1], glm::vec2(0, 20));
  EXPECT_EQ(clicks, 1);

  ui->PointerDown(2, kMiddle);  // dragged away and back: within the threshold of the press, a click
  ui->PointerMove(2, {990, 540});
  ui->PointerUp(2, {962, 540});
  EXPECT_EQ(clicks, 2);

  engine::GameObject* garage = Panel(canvas, "Garage", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 400}});
  auto* rotator = garage->AddComponent<DragRotator>();
  ui->PointerDown(4, {100, 100});
  ui->PointerMove(4, {130, 100});
  ui->PointerUp(4, {100, 100});  // back where it started, but the rotator said no click
  EXPECT_EQ(rotator->dragged, glm::vec2(30, 0));
  EXPECT_EQ(rotator->clicks, 0);

  button->isEnabled = false;
  Click(kMiddle);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(presses.size(), 6u);  // no press while disabled
}

TEST_F(Widgets, WidgetKitButtonScalesWhilePressed) {
  engine::GameObject* go = Panel(canvas, "Boost", kCentre);
  auto* button = go->AddComponent<engine::WidgetKitButton>();
  button->pressed = {1.2f, 1.2f, 1.0f};
  Frame();
  ui->PointerDown(1, kMiddle);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(go->transform().localScale(), glm::vec3(1.2f, 1.2f, 1.0f));
  ui->PointerUp(1, kMiddle);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(go->transform().localScale(), glm::vec3(1.0f));
}

}  // namespace
}  // namespace haulway_test
