// The minimap: its camera above the target at the stored zoom height over the frame's part of
// the screen, markers drawn where their objects lie, and the zoom and full-screen flag.
#include "engine/prefs/pref_store.h"
#include "engine/render/camera.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/minimap.h"
#include "ui/ui_test_support.h"

namespace haulway_test {
namespace {

using engine::Minimap;
using engine::MinimapMarker;

// A 400 x 400 frame in the top-right corner, 20 in: [1500, 660] .. [1900, 1060], centre (1700, 860).
class MinimapTest : public UiTest {
 protected:
  MinimapTest() {
    // Stored before the Minimap is added, so the component finds 200 whenever it reads the key.
    // The expected camera height, marker scale and zoom steps are all worked from this value.
    rt.prefs().SetFloat(Minimap::kHeightKey, 200);
    engine::GameObject* canvas = MakeCanvas();
    frame = Rect(canvas, "MiniMap", {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {400, 400}});
    map = frame->AddComponent<Minimap>();
    truck = scene->CreateObject("Truck");
    // The truck stands at y = 2 rather than 0, so a camera height measured from the target (202)
    // differs from one measured from the ground (200).
    truck->transform().SetPosition({50, 2, -30});
    map->SetTarget(truck);
  }
  MinimapMarker* Marker(const char* name, glm::vec3 offset) {
    engine::GameObject* o = scene->CreateObject(name);
    // The offset is added once, in world axes: a marker's object stays put if the truck moves
    // later.
    o->transform().SetPosition(truck->transform().position() + offset);
    return o->AddComponent<MinimapMarker>();
  }
  std::vector<glm::vec2> MarkerCentres() {
    // The list is built anew on each call, so a hidden or shown marker can be checked without
    // stepping a frame.
    const engine::DrawList& list = ui->BuildDrawList();
    std::vector<glm::vec2> out;
    // Four vertices make a quad, in order around it, so vertices 0 and 2 are opposite corners and
    // their midpoint is the centre.
    for (std::size_t q = 0; q < list.quadCount(); ++q)
      out.push_back((list.vertices()[q * 4].position + list.vertices()[q * 4 + 2].position) * 0.5f);
    return out;
  }
  engine::GameObject* frame;
  engine::GameObject* truck;
  Minimap* map;
};

TEST_F(MinimapTest, CameraLooksDownOnTheTargetOverTheFrame) {
  Frame();
  const engine::Camera* cam = map->camera();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(map->height, 200.0f) << "read from the store";
  ExpectNear(glm::vec2(cam->transform().position().x, cam->transform().position().z), {50, -30}, 1e-4f, "over the truck");
  EXPECT_NEAR(cam->transform().position().y, 202.0f, 1e-4f);
  ExpectNear(glm::vec2(cam->transform().forward().x, cam->transform().forward().y), {0, -1}, 1e-5f, "looking down");
  EXPECT_TRUE(cam->orthographic);
  // Half the height of 200: the orthographic size reaches from the centre to the edge.
  EXPECT_EQ(cam->orthographicSize, 100.0f);
  // The viewport as fractions of the screen: left, bottom, width, height.
  const glm::vec4 want{1500.0f / 1920, 660.0f / 1080, 400.0f / 1920, 400.0f / 1080};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(cam->rect[i], want[i], 1e-6f) << i;
  truck->transform().SetPosition({0, 0, 500});
  Frame();
  EXPECT_NEAR(cam->transform().position().z, 500.0f, 1e-4f) << "follows";
  frame->SetActive(false);
  // No frame runs in between, so the camera has to switch together with its frame object.
  EXPECT_FALSE(cam->enabled()) << "a hidden map renders nothing";
  frame->SetActive(true);
  EXPECT_TRUE(cam->enabled());
}

TEST_F(MinimapTest, MarkersShowWhereTheirObjectsAre) {
  // 200 m shown over 400 units: 2 units a metre; east is right and north is up.
  MinimapMarker* east = Marker("PickUp", {10, 0, 0});
  // 40 m north gives 860 + 40 * 2 = 940; the 5 m of altitude must not shift the marker.
  MinimapMarker* north = Marker("Stop", {0, 5, 40});
  Marker("FarAway", {1000, 0, 0});
  Frame();
  auto centres = MarkerCentres();
  ASSERT_EQ(centres.size(), 2u) << "the far one is off the map";
  ExpectNear(centres[0], {1720, 860}, 1e-2f, "east");
  ExpectNear(centres[1], {1700, 940}, 1e-2f, "north");
  east->Hide();
  EXPECT_EQ(MarkerCentres().size(), 1u);
  east->Show();
  north->gameObject().SetActive(false);
  EXPECT_EQ(MarkerCentres().size(), 1u) << "hidden with its object";
  north->gameObject().SetActive(true);
  // Taken before Remove(), because the marker is gone after the next frame and can't be asked for
  // its object then.
  engine::GameObject* stop = &north->gameObject();
  north->Remove();
  EXPECT_EQ(MarkerCentres().size(), 1u);
  Frame();
  EXPECT_EQ(stop->GetComponent<MinimapMarker>(), nullptr) << "removed for good";
}

TEST_F(MinimapTest, ZoomIsKeptInTheStore) {
  Frame();
  map->ZoomIn();
  EXPECT_EQ(map->height, 160.0f);
  EXPECT_EQ(rt.prefs().GetFloat(Minimap::kHeightKey), 160.0f);
  // Two steps out from 160 pass 200 and end at 250, a factor of 1.25 each.
  map->ZoomOut();
  map->ZoomOut();
  EXPECT_EQ(rt.prefs().GetFloat(Minimap::kHeightKey), 250.0f);
  map->SetHeight(5);
  EXPECT_EQ(map->height, map->minHeight);
  Frame();
  EXPECT_EQ(map->camera()->orthographicSize, map->minHeight / 2);
  EXPECT_EQ(Minimap::instance(), map);
  // The flag is static and outlives a single map, so it is set to a known state before toggling.
  Minimap::SetFullScreen(false);
  map->ToggleFullScreen();
  EXPECT_TRUE(Minimap::fullScreen());
  map->ToggleFullScreen();
  EXPECT_FALSE(Minimap::fullScreen());
}

}  // namespace
}  // namespace haulway_test
