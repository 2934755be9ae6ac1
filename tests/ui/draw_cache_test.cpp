// What the UI keeps from frame to frame (the sorted list of an unchanged frame, the batch order,
// glyph quads, the node list) never shows a stale draw: after any one change the cached frame
// draws exactly what a frame built from scratch draws.
#include <functional>

#include "engine/core/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/font.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/text.h"
#include "ui/ui_test_support.h"

namespace haulway_test {
namespace {

using engine::GameObject;
using engine::Image;
using engine::Text;


// A driving screen's worth of kinds: a backdrop, a masked and faded panel with texts, an icon and
// a gauge, a badge outside it, a hidden label, and a big text for filling the glyph atlas.
class DrawCacheScene : public UiTest {
 public:
  DrawCacheScene() {
    canvas = MakeCanvas();
    Panel(canvas, "Back", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})->GetComponent<Image>()->color = {0.1f, 0.1f, 0.2f, 1};
    panel = Panel(canvas, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 300}});
    frame = panel->GetComponent<Image>();
    frame->sprite = "ui/rounded";
    frame->type = engine::ImageType::Sliced;
    frame->border = glm::vec4(16);
    group = panel->AddComponent<engine::CanvasGroup>();
    mask = panel->AddComponent<engine::RectMask>();
    speed = Label(panel, "Speed", "42 km/h", {-150, 80});
    label = Label(panel, "Label", "开始游戏", {-150, -80});
    icon = Panel(panel, "Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 60}, {64, 64}})->GetComponent<Image>();
    icon->sprite = "ui/circle";
    gauge = Panel(panel, "Gauge", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, -60}, {80, 80}})->GetComponent<Image>();
    gauge->type = engine::ImageType::Filled;
    gauge->fillMethod = engine::FillMethod::Radial360;
    gauge->fillAmount = 0.3f;
    badge = Panel(canvas, "Badge", {{0, 1}, {0, 1}, {0.5f, 0.5f}, {700, -100}, {90, 40}});
    badgeImage = badge->GetComponent<Image>();
    badgeImage->sprite = "ui/circle";
    Label(badge, "Count", "3", {0, 0});
    spare = Label(panel, "Spare", "商店", {0, 0});
    spare->gameObject().SetActive(false);
    big = Label(canvas, "Big", "", {0, 0});
    big->fontSize = 400;
    Frame();
  }

  Text* Label(GameObject* parent, const std::string& name, const std::string& value, glm::vec2 at) {
    Text* t = Rect(parent, name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at, {260, 60}})->AddComponent<Text>();
    t->text = value;
    t->fontSize = 30;
    t->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    t->verticalOverflow = engine::VerticalWrapMode::Overflow;
    return t;
  }

  engine::UiSubsystem& Ui() { return *ui; }

  GameObject* canvas;
  GameObject* panel;
  GameObject* badge;
  engine::CanvasGroup* group;
  engine::RectMask* mask;
  Text *speed, *label, *spare, *big;
  Image *frame, *icon, *gauge, *badgeImage;
};

struct Change {
  const char* name;
  std::function<void(DrawCacheScene&)> make;
};
void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }
class DrawCacheTest : public DrawCacheScene, public ::testing::WithParamInterface<Change> {};

std::string Describe(const engine::DrawList& list) {
  return std::to_string(list.quadCount()) + " quads, " + std::to_string(list.vertices().size()) + " vertices, " +
         std::to_string(list.batches().size()) + " batches";
}

// Fifteen distinct characters in the atlas's largest glyph size take three of its five rows.
constexpr const char* kBigA = "一二三四五六七八九十百千万亿兆";
constexpr const char* kBigB = "东南西北中上下左右前后里外大小";

const Change kChanges[] = {
    {"OneTextChanges", [](DrawCacheScene& t) { t.speed->text = "43 km/h"; }},
    {"OneTextKeepsItsLengthButNotItsLetters", [](DrawCacheScene& t) { t.speed->text = "24 km/h"; }},
    {"OneTextColourChanges", [](DrawCacheScene& t) { t.label->color = {1, 0.2f, 0.2f, 1}; }},
    {"OneImageAlphaChanges", [](DrawCacheScene& t) { t.icon->color.a = 0.5f; }},
    {"AGroupAlphaChanges", [](DrawCacheScene& t) { t.group->alpha = 0.4f; }},
    {"AWidgetIsHidden", [](DrawCacheScene& t) { t.icon->gameObject().SetActive(false); }},
    {"AHiddenWidgetIsShown", [](DrawCacheScene& t) { t.spare->gameObject().SetActive(true); }},
    {"AGraphicIsSwitchedOff", [](DrawCacheScene& t) { t.label->SetEnabled(false); }},
    {"AWidgetIsReparentedIntoTheMask", [](DrawCacheScene& t) { t.badge->transform().SetParent(&t.panel->transform(), false); }},
    {"AWidgetMoves", [](DrawCacheScene& t) { t.icon->GetComponent<engine::RectTransform>()->anchoredPosition.x += 30; }},
    // In the backdrop's batch while it covers only the backdrop; above the panel once it covers that.
    {"AWidgetMovesOntoThePanel",
     [](DrawCacheScene& t) { t.badge->GetComponent<engine::RectTransform>()->anchoredPosition = {960, -540}; }},
    {"ATextMoves", [](DrawCacheScene& t) { t.speed->GetComponent<engine::RectTransform>()->anchoredPosition.y -= 7; }},
    {"TheMaskShrinks", [](DrawCacheScene& t) { t.panel->GetComponent<engine::RectTransform>()->sizeDelta = {300, 120}; }},
    {"TheMaskIsSwitchedOff", [](DrawCacheScene& t) { t.mask->SetEnabled(false); }},
    {"AnImageChangesItsSprite", [](DrawCacheScene& t) { t.icon->sprite = "ui/ring"; }},
    {"AGaugeFills", [](DrawCacheScene& t) { t.gauge->fillAmount = 0.8f; }},
    {"AGaugeTurnsTheOtherWay", [](DrawCacheScene& t) { t.gauge->fillClockwise = !t.gauge->fillClockwise; }},
    {"AGaugeStartsElsewhere", [](DrawCacheScene& t) { t.gauge->fillOrigin = 2; }},
    {"AGaugeFillsUpwards", [](DrawCacheScene& t) { t.gauge->fillMethod = engine::FillMethod::Vertical; }},
    {"ASelectableTintChanges", [](DrawCacheScene& t) { t.icon->SetTint({0.6f, 0.6f, 0.6f, 1}); }},
    {"ATextureIsSetInCode", [](DrawCacheScene& t) { t.icon->SetTexture(t.Ui().sprites().Get("ui/frame")); }},
    {"AnImageKeepsItsAspect", [](DrawCacheScene& t) { t.badgeImage->preserveAspect = true; }},
    {"ASlicedImageChangesItsBorder", [](DrawCacheScene& t) { t.frame->border = glm::vec4(8); }},
    {"ASlicedImageChangesItsPixelsPerUnit", [](DrawCacheScene& t) { t.frame->pixelsPerUnit = 2; }},
    {"ASlicedImageTurnsSimple", [](DrawCacheScene& t) { t.frame->type = engine::ImageType::Simple; }},
    {"ATextGrows", [](DrawCacheScene& t) { t.label->fontSize = 36; }},
    {"ATextIsCentred", [](DrawCacheScene& t) { t.label->alignment = engine::TextAnchor::MiddleCenter; }},
    {"ATextIsScaled", [](DrawCacheScene& t) { t.label->transform().SetLocalScale({1.5f, 1.5f, 1}); }},
    {"AnotherTextPutsNewGlyphsInTheAtlas", [](DrawCacheScene& t) { t.big->text = "新"; }},
    {"TheWholeCanvasIsHidden", [](DrawCacheScene& t) { t.canvas->SetActive(false); }},
    {"TheScreenChangesSize", [](DrawCacheScene& t) { t.Ui().SetScreenSize({1280, 720}); }},
};

TEST_P(DrawCacheTest, DrawsWhatAFreshBuildDraws) {
  ui->BuildDrawList();
  const engine::DrawList before = ui->BuildDrawList();  // an unchanged frame, from the caches
  ASSERT_TRUE(before.SameDraws(ui->BuildDrawListUncached())) << "an unchanged frame";
  GetParam().make(*this);
  const engine::DrawList cached = ui->BuildDrawList();
  const engine::DrawList fresh = ui->BuildDrawListUncached();
  EXPECT_FALSE(cached.SameDraws(before)) << "the change shows";
  EXPECT_TRUE(cached.SameDraws(fresh)) << "cached: " << Describe(cached) << "; fresh: " << Describe(fresh);
  EXPECT_TRUE(ui->BuildDrawList().SameDraws(fresh)) << "the frame after";
}

INSTANTIATE_TEST_SUITE_P(AfterOneChange, DrawCacheTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

// A frame whose glyphs overflow the atlas clears it, which moves the glyphs texts drawn before
// the overflow use: the frame is drawn again rather than shown with the moved glyphs.
TEST_F(DrawCacheScene, AFullAtlasClearedMidFrameLeavesNoTextStale) {
  engine::Font& font = ui->fonts().Default();
  big->text = kBigA;
  ui->BuildDrawList();
  const uint64_t generation = font.atlasGeneration();
  big->text = kBigB;
  const engine::DrawList cached = ui->BuildDrawList();
  ASSERT_GT(font.atlasGeneration(), generation) << "the second set of big glyphs did not fit beside the first";
  EXPECT_TRUE(cached.SameDraws(ui->BuildDrawListUncached())) << Describe(cached);
  EXPECT_EQ(font.atlasGeneration(), generation + 1) << "the redrawn frame fits the cleared atlas";
}

}  // namespace
}  // namespace haulway_test
