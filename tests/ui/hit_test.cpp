// Which object a pointer lands on: the topmost graphic that takes pointers, later siblings and
// children above earlier ones, canvases by sorting order, with graphics that do not take
// pointers, canvas groups that block none, and masks letting the pointer through.
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "ui/ui_test_support.h"

namespace haulway_test {
namespace {

std::string HitName(engine::UiSubsystem& ui, glm::vec2 at) {
  const engine::UiNode* n = ui.Raycast(at);
  return n ? n->graphic->gameObject().name() : "nothing";
}

// Three 200 x 200 panels overlapping in a row, each 100 to the right of the last; B has a child.
class HitOrder : public UiTest {
 protected:
  HitOrder() {
    canvas = MakeCanvas();
    a = Panel(canvas, "A", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, 0}, {200, 200}});
    b = Panel(canvas, "B", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
    bChild = Panel(b, "BChild", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {60, 60}});  // B's bottom-left corner
    c = Panel(canvas, "C", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {200, 200}});
  }
  engine::GameObject *canvas, *a, *b, *bChild, *c;
};

TEST_F(HitOrder, TopmostGraphicWins) {
  const struct {
    glm::vec2 at;
    const char* want;
  } cases[] = {
      {{770, 540}, "A"},        // A alone
      {{900, 540}, "B"},        // A and B: B is later
      {{870, 445}, "BChild"},   // A, B and B's child: the child draws over its parent
      {{1000, 540}, "C"},       // B and C: C is later
      {{1150, 540}, "C"},       // C alone
      {{960, 700}, "nothing"},  // above them all
      {{860, 440}, "BChild"},   // exactly on the child's corner: edges count
  };
  ui->Layout();
  for (const auto& k : cases) EXPECT_EQ(HitName(*ui, k.at), k.want) << glm::to_string(k.at);
  const auto all = ui->RaycastAll({870, 445});
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->graphic->gameObject().name(), "BChild");
  EXPECT_EQ(all[1]->graphic->gameObject().name(), "B");
  EXPECT_EQ(all[2]->graphic->gameObject().name(), "A");
}

TEST_F(HitOrder, WhatLetsThePointerThrough) {
  const glm::vec2 overlap{900, 540};  // A and B
  ui->Layout();
  ASSERT_EQ(HitName(*ui, overlap), "B");

  b->GetComponent<engine::Image>()->raycastTarget = false;
  ui->Layout();
  EXPECT_EQ(HitName(*ui, overlap), "A") << "a graphic that is no raycast target";
  b->GetComponent<engine::Image>()->raycastTarget = true;

  auto* group = b->AddComponent<engine::CanvasGroup>();
  group->blocksRaycasts = false;
  ui->Layout();
  EXPECT_EQ(HitName(*ui, overlap), "A") << "a canvas group that blocks no raycasts";
  EXPECT_EQ(HitName(*ui, {870, 445}), "A") << "...for its children too";
  auto* inner = bChild->AddComponent<engine::CanvasGroup>();
  inner->ignoreParentGroups = true;
  ui->Layout();
  EXPECT_EQ(HitName(*ui, {870, 445}), "BChild") << "a group that ignores its parents";
  group->SetEnabled(false);
  inner->SetEnabled(false);

  b->GetComponent<engine::Image>()->SetEnabled(false);
  ui->Layout();
  EXPECT_EQ(HitName(*ui, overlap), "A") << "a disabled graphic";
  EXPECT_EQ(HitName(*ui, {870, 445}), "BChild") << "a disabled parent graphic leaves its children";
  b->GetComponent<engine::Image>()->SetEnabled(true);

  b->SetActive(false);
  ui->Layout();
  EXPECT_EQ(HitName(*ui, overlap), "A") << "an inactive object";
  EXPECT_EQ(HitName(*ui, {870, 445}), "A") << "an inactive parent";
  b->SetActive(true);

  // A mask on B clips its child to B's rect: the part of the child outside B is not there.
  bChild->GetComponent<engine::RectTransform>()->anchoredPosition = {-30, 0};
  b->AddComponent<engine::RectMask>();
  ui->Layout();
  EXPECT_EQ(HitName(*ui, {845, 470}), "A") << "the masked-off part of the child";
  EXPECT_EQ(HitName(*ui, {875, 470}), "BChild") << "the part inside the mask";
}

TEST_F(HitOrder, ACanvasWithAHigherSortingOrderIsOnTop) {
  engine::GameObject* overlay = MakeCanvas({1920, 1080}, 0.5f, "Overlay");
  Panel(overlay, "Cover", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  overlay->GetComponent<engine::Canvas>()->sortingOrder = -1;
  ui->Layout();
  EXPECT_EQ(HitName(*ui, {900, 540}), "B") << "below";
  overlay->GetComponent<engine::Canvas>()->sortingOrder = 1;
  ui->Layout();
  EXPECT_EQ(HitName(*ui, {900, 540}), "Cover") << "above";
}

TEST_F(UiTest, ATurnedRectIsHitWhereItIsDrawn) {
  engine::GameObject* canvas = MakeCanvas();
  engine::GameObject* bar = Panel(canvas, "Bar", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40}});
  bar->transform().SetLocalEulerAngles({0, 0, 90});  // now 40 wide, 400 tall
  ui->Layout();
  EXPECT_EQ(HitName(*ui, {960, 720}), "Bar");
  EXPECT_EQ(HitName(*ui, {1140, 540}), "nothing");
}

// Pressing a button that cannot be pressed still stops the press there.
TEST_F(UiTest, ANotInteractableButtonSwallowsThePress) {
  engine::GameObject* canvas = MakeCanvas();
  engine::GameObject* under = Panel(canvas, "Under", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}});
  engine::GameObject* top = Panel(canvas, "Top", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
  int underClicks = 0, topClicks = 0;
  under->AddComponent<engine::Button>()->onClick.AddListener([&] { ++underClicks; });
  auto* button = top->AddComponent<engine::Button>();
  button->onClick.AddListener([&] { ++topClicks; });
  button->interactable = false;
  ui->PointerDown(1, {960, 540});
  ui->PointerUp(1, {960, 540});
  EXPECT_EQ(topClicks, 0);
  EXPECT_EQ(underClicks, 0);
  button->interactable = true;
  ui->PointerDown(1, {960, 540});
  ui->PointerUp(1, {960, 540});
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(underClicks, 0);
}

}  // namespace
}  // namespace haulway_test
