// The immediate GUI: its matrix (rotation about a pivot, as the steering wheel is drawn), where
// rotated textures land on screen, and buttons and toggles answering pointers.
#include "engine/render/texture.h"
#include "engine/ui/gui.h"
#include "engine/ui/sprite_library.h"
#include "ui/ui_test_support.h"

namespace haulway_test {
namespace {

glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1.0f)); }

class GuiTest : public UiTest {
 protected:
  GuiTest() : gui(ui->gui()) { ui->SetScreenSize({1920, 1080}); }
  engine::Gui& gui;
};

TEST_F(GuiTest, RotateAroundPivotTurnsClockwiseOnScreen) {
  gui.BeginPass({1920, 1080});
  gui.RotateAroundPivot(90, {100, 100});
  // x' = 200 - y, y' = x: a quarter turn that keeps (100, 100) where it is.
  const glm::mat3& m = gui.matrix();
  const float want[3][3] = {{0, 1, 0}, {-1, 0, 0}, {200, 0, 1}};  // columns
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(m[c][r], want[c][r], 1e-5f) << "column " << c << " row " << r;
  const struct {
    glm::vec2 in, out;
  } points[] = {{{100, 100}, {100, 100}}, {{200, 100}, {100, 200}}, {{100, 0}, {200, 100}}, {{0, 100}, {100, 0}}};
  for (const auto& p : points) ExpectNear(Apply(m, p.in), p.out, 1e-4f, "quarter turn");

  gui.BeginPass({1920, 1080});  // every pass starts from the identity
  EXPECT_EQ(gui.matrix(), glm::mat3(1.0f));
  gui.RotateAroundPivot(45, {100, 100});
  gui.RotateAroundPivot(45, {100, 100});
  ExpectNear(Apply(gui.matrix(), {200, 100}), {100, 200}, 1e-4f, "two eighths");
  gui.RotateAroundPivot(-90, {100, 100});
  ExpectNear(Apply(gui.matrix(), {37, 81}), {37, 81}, 1e-4f, "and back");
  gui.ScaleAroundPivot({2, 3}, {10, 10});
  ExpectNear(Apply(gui.matrix(), {11, 12}), {12, 16}, 1e-4f, "scaled about a pivot");
}

// The wheel's texture drawn in (100, 200, 100 x 50) turned a quarter about its centre
// (150, 225): GUI corners map to screen pixels with y flipped (1080 - y).
TEST_F(GuiTest, DrawTextureLandsRotated) {
  engine::Texture wheel(8, 8, "wheel");
  gui.BeginPass({1920, 1080});
  gui.RotateAroundPivot(90, {150, 225});
  gui.DrawTexture({100, 200, 100, 50}, &wheel);
  const engine::DrawList& list = gui.drawList();
  ASSERT_EQ(list.vertices().size(), 4u);
  ASSERT_EQ(list.batches().size(), 1u);
  EXPECT_EQ(list.batches()[0].texture, &wheel);
  const struct {
    glm::vec2 screen, uv;
  } want[] = {
      {{125, 905}, {0, 1}},  // GUI bottom-left (100, 250) -> (125, 175)
      {{175, 905}, {0, 0}},  // top-left (100, 200) -> (175, 175)
      {{175, 805}, {1, 0}},  // top-right (200, 200) -> (175, 275)
      {{125, 805}, {1, 1}},  // bottom-right (200, 250) -> (125, 275)
  };
  for (std::size_t i = 0; i < 4; ++i) {
    ExpectNear(list.vertices()[i].position, want[i].screen, 1e-3f, "corner " + std::to_string(i));
    ExpectNear(list.vertices()[i].uv, want[i].uv, 1e-6f, "uv " + std::to_string(i));
  }
}

TEST_F(GuiTest, ButtonsAnswerClicksThroughTheMatrix) {
  const engine::GuiRect r{100, 200, 100, 50};
  const auto pass = [&](bool rotated) {
    gui.BeginPass({1920, 1080});
    if (rotated) gui.RotateAroundPivot(90, {150, 225});
    const bool clicked = gui.Button(r, "Go");
    gui.EndPass();
    return clicked;
  };
  EXPECT_FALSE(pass(false));
  ui->PointerDown(0, {150, 1080 - 225});
  EXPECT_FALSE(pass(false)) << "pressed, not yet released";
  ui->PointerUp(0, {150, 1080 - 225});
  EXPECT_TRUE(pass(false));
  EXPECT_FALSE(pass(false)) << "a click counts once";

  // (150, 270) lies in the turned rect only.
  ui->PointerDown(0, {150, 1080 - 270});
  ui->PointerUp(0, {150, 1080 - 270});
  EXPECT_TRUE(pass(true));
  ui->PointerDown(0, {150, 1080 - 270});
  ui->PointerUp(0, {150, 1080 - 270});
  EXPECT_FALSE(pass(false));

  gui.enabled = false;  // the job result turns the GUI off
  ui->PointerDown(0, {150, 1080 - 225});
  ui->PointerUp(0, {150, 1080 - 225});
  EXPECT_FALSE(pass(false));
  gui.BeginPass({1920, 1080});
  gui.DrawTexture({0, 0, 10, 10}, &ui->sprites().white());
  EXPECT_EQ(engine::UnpackColor(gui.drawList().vertices()[0].color).a, 128.0f / 255) << "drawn faded";
  gui.enabled = true;
}

TEST_F(GuiTest, ToggleFlipsOnClick) {
  bool useWheel = false;
  const engine::GuiRect r{10, 10, 300, 40};
  const auto pass = [&] {
    gui.BeginPass({1920, 1080});
    useWheel = gui.Toggle(r, useWheel, "Use Steering Wheel");
    gui.EndPass();
  };
  pass();
  EXPECT_FALSE(useWheel);
  ui->PointerDown(0, {20, 1080 - 30});
  ui->PointerUp(0, {20, 1080 - 30});
  pass();
  EXPECT_TRUE(useWheel);
  pass();
  EXPECT_TRUE(useWheel);
}

// OnGUI of components runs inside the UI's render pass, after the canvases.
class WheelGui : public engine::Component {
 public:
  void OnGUI() override {
    engine::Gui& g = engine::UiSubsystem::Of(runtime()).gui();
    g.RotateAroundPivot(-angle, {128, 128});
    g.DrawTexture({0, 0, 256, 256}, &engine::UiSubsystem::Of(runtime()).sprites().white());
    ++passes;
  }
  float angle = 30;
  int passes = 0;
};

TEST_F(GuiTest, OnGuiRunsWhileRendering) {
  auto* wheel = scene->CreateObject("Truck")->AddComponent<WheelGui>();
  Frame();
  EXPECT_EQ(wheel->passes, 0) << "headless: no render pass";
  rt.SetRendering(true);  // no GL context here: the pass builds its lists and draws nothing
  Frame();
  rt.SetRendering(false);
  EXPECT_EQ(wheel->passes, 1);
  EXPECT_EQ(gui.drawList().quadCount(), 1u);
}

}  // namespace
}  // namespace haulway_test
