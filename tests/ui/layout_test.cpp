// Anchors, pivots and sizes laid out at two screens: 1920 x 1080 (canvas scale 1) and
// 2400 x 1080 matching the width (scale 1.25, canvas 1920 x 864 units, centred at 1200, 540).
// Expected rects are in screen pixels, worked by hand from the formulas in rect_transform.h.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "ui/ui_test_support.h"

namespace haulway_test {
namespace {

using engine::UiRect;

struct LayoutCase {
  const char* name;
  bool nested;        // the child hangs under `parent`, itself under the canvas
  RectSpec parent;
  RectSpec child;
  UiRect at1080p;     // 1920 x 1080
  UiRect atWide;      // 2400 x 1080, match width
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

const LayoutCase kCases[] = {
    {"centred", false, {}, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
     {{860, 490}, {1060, 590}}, {{1075, 477.5f}, {1325, 602.5f}}},
    {"top-right corner, pivot in the corner, inset", false, {}, {{1, 1}, {1, 1}, {1, 1}, {-20, -30}, {140, 140}},
     {{1760, 910}, {1900, 1050}}, {{2200, 867.5f}, {2375, 1042.5f}}},
    {"stretched both ways, 20 in from each side", false, {}, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}},
     {{20, 20}, {1900, 1060}}, {{25, 25}, {2375, 1055}}},
    {"bar along the bottom", false, {}, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 120}},
     {{0, 10}, {1920, 130}}, {{0, 12.5f}, {2400, 162.5f}}},
    {"left edge, pivot on the left", false, {}, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {50, 100}, {300, 80}},
     {{50, 600}, {350, 680}}, {{62.5f, 615}, {437.5f, 715}}},
    {"anchor inside the canvas, pivot bottom-left", false, {}, {{0.25f, 0.75f}, {0.25f, 0.75f}, {0, 0}, {0, 0}, {100, 50}},
     {{480, 810}, {580, 860}}, {{600, 810}, {725, 872.5f}}},
    {"left half of a moved parent, 5 in", true, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {800, 400}},
     {{0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10}},
     {{665, 345}, {1055, 735}}, {{831.25f, 296.25f}, {1318.75f, 783.75f}}},
};

class AnchorLayout : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(AnchorLayout, PlacesTheRectAsWorkedByHand) {
  const LayoutCase& c = GetParam();
  engine::GameObject* canvas = MakeCanvas({1920, 1080}, 0.0f);
  engine::GameObject* parent = c.nested ? Rect(canvas, "Parent", c.parent) : canvas;
  engine::GameObject* child = Rect(parent, "Child", c.child);
  const struct {
    glm::vec2 screen;
    UiRect want;
  } screens[] = {{{1920, 1080}, c.at1080p}, {{2400, 1080}, c.atWide}};
  for (const auto& s : screens) {
    SCOPED_TRACE(glm::to_string(s.screen));
    ui->SetScreenSize(s.screen);
    ui->Layout();
    const UiRect got = ScreenRect(child);
    ExpectNear(got.min, s.want.min, 1e-3f, "min");
    ExpectNear(got.max, s.want.max, 1e-3f, "max");
    // The world position of a UI object is its pivot in screen pixels.
    const auto* rt = child->GetComponent<engine::RectTransform>();
    const glm::vec2 pivotAt = s.want.min + (s.want.max - s.want.min) * rt->pivot;
    ExpectNear(glm::vec2(child->transform().position()), pivotAt, 1e-3f, "world position");
  }
}

INSTANTIATE_TEST_SUITE_P(Ui, AnchorLayout, ::testing::ValuesIn(kCases));

TEST(CanvasScale, FollowsWidthHeightOrBoth) {
  const struct {
    glm::vec2 screen;
    float match;
    float scale;
  } cases[] = {
      {{1920, 1080}, 0.5f, 1.0f},  {{1280, 720}, 0.0f, 2.0f / 3.0f}, {{1280, 720}, 1.0f, 2.0f / 3.0f},
      {{2400, 1080}, 0.0f, 1.25f}, {{2400, 1080}, 1.0f, 1.0f},        {{2400, 1080}, 0.5f, std::sqrt(1.25f)},
      {{960, 1080}, 0.0f, 0.5f},
  };
  engine::Canvas canvas;
  for (const auto& c : cases) {
    canvas.match = c.match;
    EXPECT_NEAR(canvas.ScaleFor(c.screen), c.scale, 1e-5f) << glm::to_string(c.screen) << " match " << c.match;
  }
  canvas.scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
  canvas.scaleFactor = 2.0f;
  EXPECT_EQ(canvas.ScaleFor({2400, 1080}), 2.0f);
}

// Code that places UI objects through their Transform (local or world) keeps working, and the
// offset it made stays relative to the anchors when the screen changes.
TEST_F(UiTest, TransformWritesMoveTheAnchoredPosition) {
  engine::GameObject* canvas = MakeCanvas({1920, 1080}, 0.0f);
  engine::GameObject* pedal = Rect(canvas, "Pedal", {{1, 0}, {1, 0}, {1, 0}, {-20, 20}, {100, 200}});
  auto* rt = pedal->GetComponent<engine::RectTransform>();
  ui->Layout();
  const glm::vec3 local = pedal->transform().localPosition();
  EXPECT_EQ(glm::vec2(local), glm::vec2(940, -520));  // corner (960, -540) plus the anchored position

  pedal->transform().SetLocalPosition({400, local.y, local.z});  // "the pedal's local x := 400"
  ui->Layout();
  EXPECT_EQ(rt->anchoredPosition, glm::vec2(-560, 20));
  EXPECT_EQ(pedal->transform().localPosition().x, 400.0f);

  pedal->transform().SetPosition({100, 50, 0});  // a world position is a screen position
  ui->Layout();
  ExpectNear(glm::vec2(pedal->transform().position()), {100, 50}, 1e-3f, "moved in the world");

  // (100, 50) is (-860, -490) from the canvas centre, (-1820, 50) from the corner anchor.
  ExpectNear(rt->anchoredPosition, {-1820, 50}, 1e-3f, "anchored position");

  ui->SetScreenSize({2400, 1080});  // the right edge moves out; the pedal keeps its anchored offset
  ui->Layout();
  ExpectNear(rt->anchoredPosition, {-1820, 50}, 1e-3f, "anchored position after the resize");
  // Canvas 1920 x 864 at scale 1.25: corner (960, -432), pivot at (-860, -382).
  ExpectNear(glm::vec2(pedal->transform().position()), {1200 - 860 * 1.25f, 540 - 382 * 1.25f}, 1e-3f,
             "world position after the resize");
}

TEST_F(UiTest, ATransformSetBeforeTheFirstLayoutWins) {
  engine::GameObject* canvas = MakeCanvas();
  engine::GameObject* a = Rect(canvas, "PlacedByData", {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}});
  engine::GameObject* b = Rect(canvas, "PlacedByCode", {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}});
  b->transform().SetLocalPosition({-100, 0, 0});  // after it woke, before any layout
  ui->Layout();
  ExpectNear(glm::vec2(a->transform().position()), {10, 10}, 1e-3f, "anchored position rules");
  ExpectNear(glm::vec2(b->transform().position()), {860, 540}, 1e-3f, "the Transform rules");
  ExpectNear(b->GetComponent<engine::RectTransform>()->anchoredPosition, {860, 540}, 1e-3f, "taken over");
}

TEST_F(UiTest, OffsetsAndSizeEditTheSameRect) {
  engine::GameObject* canvas = MakeCanvas();
  engine::GameObject* o = Rect(canvas, "Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  auto* rt = o->GetComponent<engine::RectTransform>();
  rt->SetOffsetMin({10, 20});
  rt->SetOffsetMax({-30, -40});
  ui->Layout();
  const UiRect r = ScreenRect(o);
  ExpectNear(r.min, {10, 20}, 1e-3f, "min");
  ExpectNear(r.max, {1890, 1040}, 1e-3f, "max");
  rt->SetSize({1000, 500});  // with the anchors still stretched
  ui->Layout();
  ExpectNear(rt->size(), {1000, 500}, 1e-3f, "size");
}

// The canvas keeps what it found on each object between layouts: every edit of the tree or of
// its components shows at the next layout.
TEST_F(UiTest, LayoutFollowsEditsOfTheTreeBetweenLayouts) {
  engine::GameObject* canvas = MakeCanvas();
  engine::GameObject* a = Panel(canvas, "A");
  engine::GameObject* b = Panel(canvas, "B");
  engine::GameObject* c = Rect(canvas, "C", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}});
  // Each graphic in drawing order as "name alpha", with "+clip" when a mask above clips it.
  const auto drawn = [&] {
    std::vector<engine::UiNode> nodes;
    canvas->GetComponent<engine::Canvas>()->Layout({1920, 1080}, &nodes);
    std::string out;
    for (const engine::UiNode& n : nodes) {
      char alpha[16];
      std::snprintf(alpha, sizeof alpha, "%.2g", n.alpha);
      out += n.graphic->gameObject().name() + " " + alpha + (n.clip.enabled ? "+clip" : "") + ";";
    }
    return out;
  };
  struct Step {
    const char* name;
    std::function<void()> edit;
    const char* expected;
  };
  const Step steps[] = {
      {"as built", [] {}, "A 1;B 1;"},
      {"an image added", [&] { c->AddComponent<engine::Image>(); }, "A 1;B 1;C 1;"},
      {"reparented", [&] { b->transform().SetParent(&c->transform()); }, "A 1;C 1;B 1;"},
      {"moved first among siblings", [&] { c->transform().SetSiblingIndex(0); }, "C 1;B 1;A 1;"},
      {"a group added", [&] { c->AddComponent<engine::CanvasGroup>()->alpha = 0.5f; }, "C 0.5;B 0.5;A 1;"},
      {"a mask added", [&] { c->AddComponent<engine::RectMask>(); }, "C 0.5;B 0.5+clip;A 1;"},
      {"an image marked for removal", [&] { rt.Destroy(a->GetComponent<engine::Image>()); }, "C 0.5;B 0.5+clip;"},
      {"an object removed", [&] { rt.DestroyImmediate(b); }, "C 0.5;"},
      {"an object added", [&] { Panel(canvas, "D"); }, "C 0.5;D 1;"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.edit();
    EXPECT_EQ(drawn(), step.expected);
  }
}

}  // namespace
}  // namespace haulway_test
