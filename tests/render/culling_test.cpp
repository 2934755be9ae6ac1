// Frustum culling, culling masks, visibility callbacks, camera order and static batching,
// through the renderer without a GL device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render_fixture.h"

namespace engine {
namespace {

// Records the visibility callbacks its object receives.
class VisibilityLog : public Component {
 public:
  // Both callbacks append to one list, so a test can compare their order as well as their number.
  void OnBecameVisible() override { events.push_back("visible"); }
  void OnBecameInvisible() override { events.push_back("invisible"); }
  void OnWillRenderObject() override {
    // Counted before looking for a camera, so the total covers calls made without a current one
    // too.
    ++willRender;
    if (Camera* c = Camera::Current(runtime())) cameras.push_back(c->gameObject().name());
  }
  std::vector<std::string> events;
  std::vector<std::string> cameras;
  int willRender = 0;
};

class CullingTest : public ::testing::Test, protected test::RenderWorld {};

TEST_F(CullingTest, BoxBehindTheCameraIsCulled) {
  AddCamera({0, 0, 0});
  MeshRenderer& front = AddBox("Front", {0, 0, 10});
  MeshRenderer& behind = AddBox("Behind", {0, 0, -10});
  // 40 m to the side at 10 m ahead is about 76 degrees off the view axis, so a side of the frustum
  // culls this box, not its depth.
  MeshRenderer& aside = AddBox("Aside", {40, 0, 10});
  Frame();
  EXPECT_TRUE(front.isVisible());
  EXPECT_FALSE(behind.isVisible());
  EXPECT_FALSE(aside.isVisible());
  EXPECT_EQ(render->lastFrameStats().visibleRenderers, 1);
  EXPECT_EQ(render->lastFrameStats().culledRenderers, 2);
  EXPECT_EQ(render->lastFrameStats().drawCalls, 1);
}

TEST_F(CullingTest, CallbacksFireOnlyWhenVisibilityChanges) {
  AddCamera({0, 0, 0});
  MeshRenderer& box = AddBox("Box", {0, 0, 10});
  auto* log = box.gameObject().AddComponent<VisibilityLog>();
  struct Step {
    glm::vec3 position;
    std::vector<std::string> events;  // all so far
  };
  const Step steps[] = {
      {{0, 0, 10}, {"visible"}},
      {{0, 0, 12}, {"visible"}},  // still seen: nothing new
      {{0, 0, -10}, {"visible", "invisible"}},
      {{0, 0, -20}, {"visible", "invisible"}},
      {{3, 1, 20}, {"visible", "invisible", "visible"}},
  };
  for (const Step& s : steps) {
    box.transform().SetPosition(s.position);
    Frame();
    // The whole history is compared, so a repeated or missing callback fails at the step where it
    // happens.
    EXPECT_EQ(log->events, s.events) << "at z " << s.position.z;
  }
  // OnWillRenderObject: once per frame in which a camera drew it (frames 1, 2 and 5).
  EXPECT_EQ(log->willRender, 3);
}

TEST_F(CullingTest, WillRenderRunsPerCameraInDepthOrderWithTheCurrentCamera) {
  Camera& late = AddCamera({0, 0, 0});
  // The camera added first gets the higher depth, so the expected order cannot come from the order
  // of creation.
  late.depth = 5;
  late.gameObject().SetName("Late");
  Camera& early = AddCamera({0, 0, -5});
  early.depth = -1;
  early.gameObject().SetName("Early");
  auto* log = AddBox("Box", {0, 0, 10}).gameObject().AddComponent<VisibilityLog>();
  Frame();
  EXPECT_EQ(log->cameras, (std::vector<std::string>{"Early", "Late"}));
  EXPECT_EQ(log->events, std::vector<std::string>{"visible"});  // once for both cameras
  EXPECT_EQ(Camera::Current(runtime), nullptr);
}

TEST_F(CullingTest, CullingMaskHidesLayers) {
  Camera& cam = AddCamera({0, 0, 0});
  MeshRenderer& onEight = AddBox("Vehicle", {0, 0, 10});
  onEight.gameObject().SetLayer(8);
  MeshRenderer& onZero = AddBox("Default", {1, 0, 10});
  // Clears only bit 8, so the other layers stay drawn; the later mask, 1 << 8, is the reverse and
  // shows layer 8 alone.
  cam.cullingMask = ~(1 << 8);
  Frame();
  EXPECT_FALSE(onEight.isVisible());
  EXPECT_TRUE(onZero.isVisible());
  cam.cullingMask = 1 << 8;
  Frame();
  EXPECT_TRUE(onEight.isVisible());
  EXPECT_FALSE(onZero.isVisible());
}

TEST_F(CullingTest, DisabledRendererIsNotDrawnAndCameraRenderByHandCounts) {
  Camera& cam = AddCamera({0, 0, 0});
  MeshRenderer& box = AddBox("Box", {0, 0, 10});
  box.SetEnabled(false);
  Frame();
  EXPECT_EQ(render->lastFrameStats().drawCalls, 0);
  box.SetEnabled(true);
  cam.SetEnabled(false);  // a disabled camera draws only when asked
  Frame();
  EXPECT_FALSE(box.isVisible());
  // Draws without a Frame() call and leaves its draw list where LastFrameOf finds it.
  cam.Render();
  const CameraFrame* frame = render->LastFrameOf(cam);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->items.size(), 1u);
}

TEST_F(CullingTest, StaticRenderersMergePerMaterialAndStayCulledPerObject) {
  AddCamera({0, 2, -5});
  auto red = std::make_shared<Material>("Red");
  std::vector<MeshRenderer*> boxes;
  for (int i = 0; i < 20; ++i) {
    // Four rows of five boxes, 2 m apart, with alternating materials: i = 7 gives x = 4, z = 7 and
    // red. Each material gets ten boxes.
    MeshRenderer& r = AddBox("Static", {static_cast<float>(i % 5) * 2.0f, 0, 5.0f + static_cast<float>(i / 5) * 2.0f}, i % 2 ? red : material);
    r.isStatic = true;
    boxes.push_back(&r);
  }
  MeshRenderer& behind = AddBox("Static Behind", {0, 0, -60});
  behind.isStatic = true;
  Frame();
  // Two materials, all within one 128 m cell, plus the one behind in its own cell.
  EXPECT_EQ(render->staticBatchCount(), 3);
  // The batch behind the camera is culled, leaving one draw for red and one for grey.
  EXPECT_EQ(render->lastFrameStats().drawCalls, 2);
  for (MeshRenderer* r : boxes) EXPECT_TRUE(r->isVisible());
  EXPECT_FALSE(behind.isVisible());
  const CameraFrame* frame = render->LastFrameOf(*render->cameras().front());
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->items.size(), 2u);
  // 10 cubes of 12 triangles in each merged mesh, already in world space.
  EXPECT_EQ(frame->items[0].mesh->triangles().size(), 10u * 36u);
  // The vertices already hold world positions, so any matrix but the identity would move the boxes
  // twice.
  EXPECT_EQ(frame->items[0].model, glm::mat4(1.0f));

  // A renderer that takes its own material leaves the batch and is drawn on its own.
  boxes[0]->material()->color = {0, 1, 0, 1};
  Frame();
  // The red batch, the grey batch without box 0, and box 0 itself make three. Box 2 was grey too
  // and must keep the shared material.
  EXPECT_EQ(render->lastFrameStats().drawCalls, 3);
  EXPECT_EQ(boxes[0]->materials[0]->name(), "Grey (Instance)");
  EXPECT_EQ(boxes[2]->materials[0]->name(), "Grey");
}

TEST_F(CullingTest, TransparentItemsDrawAfterOpaqueFarthestFirst) {
  AddCamera({0, 0, 0});
  auto glass = std::make_shared<Material>("Glass", ShaderKind::Transparent);
  // The objects are added in the reverse of the expected draw order, so that order must come from
  // sorting.
  AddBox("Near Glass", {0, 0, 5}, glass);
  AddBox("Far Glass", {0, 0, 20}, glass);
  AddBox("Solid", {0, 0, 30});
  Frame();
  const CameraFrame* frame = render->LastFrameOf(*render->cameras().front());
  ASSERT_EQ(frame->items.size(), 3u);
  EXPECT_EQ(frame->items[0].material->name(), "Grey");
  // Blending mixes with what is already drawn, so the glass at 20 must come before the glass at 5.
  // The solid box goes first although it is the farthest, at 30.
  EXPECT_NEAR(frame->items[1].distance, 20.0f, 1e-4f);
  EXPECT_NEAR(frame->items[2].distance, 5.0f, 1e-4f);
}

}  // namespace
}  // namespace engine
