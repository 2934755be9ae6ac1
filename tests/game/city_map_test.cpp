// The city map: a first visit chooses Frankfurt, each point stores its choice and the spawn point
// it starts from, and a stored choice that is no city changes nothing.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/city_map.h"
#include "game/hub_fixture.h"

namespace {

// Tests the city map on a hub scene that the fixture fills with eight spawn points and a panel of
// four map points. The tests run a frame so the map acts on the stored choice, may then pick a
// point, and read the outcome from the preferences, the point sprites, the messages sent to the
// host and the controller's spawn point. The constructor runs no frame itself, so a test can store
// preferences first.
struct MapHub : haulway_test::Hub {
  game::CityMapSelector* map = nullptr;
  std::vector<engine::Image*> points;
  explicit MapHub(const std::string& scene = "garage") : Hub(scene) {
    // The parameter hides the inherited member of the same name, hence this->scene.
    for (int i = 0; i < 8; ++i) gc->SpawnPoints.emplace_back(this->scene->CreateObject("Spawn" + std::to_string(i)));
    engine::GameObject* panel = this->scene->CreateObject("CityMap");
    map = panel->AddComponent<game::CityMapSelector>();
    map->showBG = "show";
    map->grayBG = "gray";
    for (int i = 0; i < 4; ++i) {
      engine::GameObject* p = this->scene->CreateObject("Point");
      p->transform().SetParent(&panel->transform());
      engine::GameObject* name = this->scene->CreateObject("Name");
      name->transform().SetParent(&p->transform());
      // The label sits on a child object, where the colour check later finds it through
      // GetComponentInChildren.
      name->AddComponent<engine::Text>();
      points.push_back(p->AddComponent<engine::Image>());
      map->MapPoint.emplace_back(points.back());
    }
  }
  // Gives the index of the one highlighted point, -1 for none and -2 for several: with points 0
  // and 2 lit, found goes from -1 to 0 to -2 and stays there.
  int Highlighted() const {
    int found = -1;
    for (std::size_t i = 0; i < points.size(); ++i)
      if (points[i]->sprite == "show") found = found == -1 ? static_cast<int>(i) : -2;
    return found;
  }
  bool Sent(const std::string& m) {
    for (const auto& s : rt.host().sent())
      if (s == m) return true;
    return false;
  }
};

TEST(CityMap, FirstVisitChoosesFrankfurt) {
  MapHub hub;
  hub.Frames(1);
  EXPECT_EQ(hub.rt.prefs().GetInt("MapSelected", -1), 2);
  // The default of -1 tells a missing key from a stored 0, which is a real spawn index.
  EXPECT_EQ(hub.rt.prefs().GetInt("SpawnPoint", -1), 0);
  EXPECT_EQ(hub.Highlighted(), 2);
  EXPECT_TRUE(hub.Sent("ClickFrankfurt"));
  EXPECT_EQ(hub.gc->SpawnPoint.get(), hub.gc->SpawnPoints[0].get());
}

TEST(CityMap, EachPointStoresItsCityAndSpawnPoint) {
  const struct {
    int point;
    const char* host;
    int spawn;
  } cases[] = {{0, "ClickVienna", 1}, {1, "ClickBudapest", 3}, {2, "ClickFrankfurt", 0}, {3, "ClickWarsaw", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point);
    MapHub hub;
    hub.Frames(1);
    // No frame runs after this call, so the choice must take full effect at once.
    hub.map->SelectPoint(c.point);
    EXPECT_EQ(hub.rt.prefs().GetInt("MapSelected", -1), c.point);
    EXPECT_EQ(hub.rt.prefs().GetInt("SpawnPoint", -1), c.spawn);
    EXPECT_EQ(hub.Highlighted(), c.point);
    EXPECT_TRUE(hub.Sent(c.host));
    EXPECT_EQ(hub.gc->SpawnPoint.get(), hub.gc->SpawnPoints[static_cast<std::size_t>(c.spawn)].get());
    EXPECT_EQ(hub.points[static_cast<std::size_t>(c.point)]->gameObject().GetComponentInChildren<engine::Text>()->color,
              hub.map->showText);
  }
}

TEST(CityMap, AStoredChoiceThatIsNoCityChangesNothing) {
  MapHub hub;
  // Stored before the first frame; valid points are 0 to 3.
  hub.rt.prefs().SetInt("MapSelected", 7);
  // Not 0, so falling back to Frankfurt would show up as a changed value.
  hub.rt.prefs().SetInt("SpawnPoint", 3);
  hub.Frames(1);
  EXPECT_EQ(hub.rt.prefs().GetInt("SpawnPoint", -1), 3);
  EXPECT_EQ(hub.Highlighted(), -1);
  // rfind with position 0 matches only at the start, so it returns 0 exactly for messages that
  // begin with "Click".
  for (const auto& s : hub.rt.host().sent()) EXPECT_NE(s.rfind("Click", 0), 0u) << s;
}

}  // namespace
