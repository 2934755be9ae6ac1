// The map file through the strict reader: every kind of broken map gives one error naming the
// file, the field and what is wrong; the game's own map reads as it is.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/data/schema.h"
#include "world/map_data.h"
#include "world/map_test_support.h"
#include "world/road_network.h"

namespace {

using nlohmann::json;

// Reads the map and builds its roads, as the map builder does; "" when it held.
std::string ErrorOf(const json& map) {
  // Both stages below share this context. Its file name ends up at the front of each message,
  // which the table test checks as the prefix "world/map.json: ".
  engine::LoadContext ctx;
  ctx.file = "world/map.json";
  try {
    // Reading comes first and throws on the first fault it meets, so a map that breaks both stages
    // reports the reader's error and its roads are never built.
    const world::MapData data = world::ReadMap(map, ctx);
    // Build is handed only the roads part of the map, so the path down to it is set here. Without
    // it an error from building would not say where in the file the roads stand.
    ctx.field = "roads";
    // The network itself is dropped; only whether building throws matters here.
    world::RoadNetwork::Build(data.roads, ctx);
  } catch (const engine::DataError& e) {
    // Only DataError counts as a refusal. Another kind of exception passes through and fails the
    // test that called, rather than looking like a proper message.
    return e.what();
  }
  return "";
}

// Node and edge counts are compared with the raw JSON, so the map can grow without a change here,
// while an entry lost in reading still shows. The counts of cities and rivers are fixed numbers
// and must follow the map.
TEST(MapData, TheGamesMapReadsWhole) {
  const world::MapData& m = map_test::Data();
  EXPECT_EQ(m.cities.size(), 4u);
  EXPECT_EQ(m.roads.nodes.size(), map_test::Map()["roads"]["nodes"].size());
  EXPECT_EQ(m.roads.edges.size(), map_test::Map()["roads"]["edges"].size());
  EXPECT_EQ(m.roads.profiles.at("highway").dash(), glm::vec2(3, 9)) << "the dash goes through the profile's accessors";
  // Stops the test here on a mismatch, because the next line indexes the first river.
  ASSERT_EQ(m.rivers.size(), 1u);
  ASSERT_TRUE(m.rivers[0].bridge);
  EXPECT_EQ(m.scenery.cities.at("Vienna").landmark, world::LandmarkKind::Spire);
  // The baseline for the table below: the unedited map must pass both stages, or a broken copy
  // could be refused for a fault that its case did not put there.
  EXPECT_EQ(ErrorOf(map_test::Map()), "");
}

// Each case makes one edit to a copy of the game's map and lists pieces of text the error must
// contain. The edits lean on that map's contents: edge 0 must run from F00 to F10, and Vienna must
// be a city. Renaming nodes or reordering edges there means updating the cases here.
TEST(MapData, BrokenMapsAreRefusedNamingTheFileAndField) {
  const struct {
    const char* name;
    std::function<void(json&)> breakIt;
    std::vector<std::string> mention;
  } cases[] = {
      {"a node on another node (zero-length edge)", [](json& m) { m["roads"]["nodes"]["F10"] = m["roads"]["nodes"]["F00"]; },
       {"roads.edges[0]", "edge F00-F10", "are at the same place"}},
      {"a via point on its end node",
       [](json& m) { m["roads"]["edges"][0]["via"] = json::array({m["roads"]["nodes"]["F10"]}); },
       {"roads.edges[0]", "edge F00-F10", "via[0] and F10"}},
      {"a node at [1e30, -1e30]", [](json& m) { m["roads"]["nodes"]["F00"] = {1e30, -1e30}; },
       {"roads.nodes.F00", "1e+30 is out of range: expected >= -20000 and <= 20000"}},
      {"a node off the terrain", [](json& m) { m["roads"]["nodes"]["F00"] = {5000, 0}; },
       {"roads.nodes.F00", "[5000, 0] lies outside the terrain (x -3000 to 3000"}},
      {"a city radius of 1e9", [](json& m) { m["cities"][0]["radius"] = 1e9; },
       {"cities[0].radius", "1e+09 is out of range"}},
      {"an edge to a missing node", [](json& m) { m["roads"]["edges"][0]["to"] = "Nowhere"; },
       {"roads.edges[0]", "no node \"Nowhere\""}},
      {"lanes: 0", [](json& m) { m["roads"]["profiles"]["street"]["lanes"] = 0; },
       {"roads.profiles.street.lanes", "0 is out of range: expected >= 1"}},
      {"a dash of no length", [](json& m) { m["roads"]["profiles"]["street"]["dash"] = {0, 3}; },
       {"roads.profiles.street.dash", "expected > 0"}},
      {"the map not an object", [](json& m) { m = json::array(); }, {"expected an object of MapData fields"}},
      {"an unknown key", [](json& m) { m["road"] = json::object(); }, {"field \"road\"", "unknown field of MapData"}},
      {"an unknown key deep down", [](json& m) { m["roads"]["edges"][3]["lane"] = 2; },
       {"roads.edges[3].lane", "unknown field of MapEdge"}},
      {"a wrong type", [](json& m) { m["terrain"]["seed"] = "three"; }, {"terrain.seed", "expected a number, got \"three\""}},
      {"a bad enum value", [](json& m) { m["scenery"]["cities"]["Vienna"]["landmark"] = "tower"; },
       {"scenery.cities.Vienna.landmark", "unknown value \"tower\"", "spire"}},
      {"a bad colour", [](json& m) { m["scenery"]["trees"]["canopies"][1] = "#12"; },
       {"scenery.trees.canopies[1]", "#12"}},
      {"no terrain", [](json& m) { m.erase("terrain"); }, {"field \"terrain\"", "missing"}},
      {"an edge without its start", [](json& m) { m["roads"]["edges"][2].erase("from"); },
       {"roads.edges[2].from", "missing, and MapEdge needs it"}},
      {"a terrain of no size", [](json& m) { m["terrain"]["size"][0] = 0; }, {"terrain.size", "expected > 0"}},
      {"two layers", [](json& m) { m["terrain"]["layers"].erase(2); }, {"terrain.layers", "three layers"}},
      {"hills that start inside the flat band", [](json& m) { m["terrain"]["hillDistance"] = 10; },
       {"terrain.hillDistance", "flatDistance"}},
      {"a river of one point", [](json& m) { m["rivers"][0]["points"] = {{0, 0}}; },
       {"rivers[0].points", "two points"}},
      {"a river bank of no width", [](json& m) { m["rivers"][0]["bankWidth"] = 0; }, {"rivers[0].bankWidth", "expected > 0"}},
      {"a bridge over no road", [](json& m) { m["rivers"][0]["bridge"]["edge"] = "Nowhere"; },
       {"rivers[0].bridge.edge", "no road \"Nowhere\""}},
      {"a style for no city", [](json& m) { m["scenery"]["cities"]["Paris"] = json::object(); },
       {"scenery.cities.Paris", "no city of that name"}},
      {"two cities of one number", [](json& m) { m["cities"][1]["number"] = 0; }, {"cities[1]", "share the number 0"}},
      {"a share above 1", [](json& m) { m["scenery"]["cities"]["Vienna"]["density"] = 2; },
       {"scenery.cities.Vienna.density", "2 is out of range: expected >= 0 and <= 1"}},
      {"a value nested 40 deep", [](json& m) {
         // Wraps the number 1 in forty arrays, [[...[1]...]], past the limit of 32 that the
         // expected message names. The message must be about depth, not about sand having the
         // wrong type.
         json v = 1;
         for (int i = 0; i < 40; ++i) v = json::array({v});
         m["terrain"]["sand"] = v;
       }, {"field \"terrain\"", "nested deeper than 32"}},
  };
  for (const auto& c : cases) {
    // All cases share the checks below, so a failure needs the case's name to tell which one it
    // was.
    SCOPED_TRACE(c.name);
    // A fresh copy each time keeps one case's damage out of the next.
    json map = map_test::Map();
    // Non-const indexing in the JSON library creates a missing key instead of failing, which is
    // how the unknown-key cases add theirs. A case that edits a key the map no longer has would
    // quietly add it too.
    c.breakIt(map);
    const std::string error = ErrorOf(map);
    // An accepted map ends the whole test, so later cases do not run; the checks after this one
    // only record a failure and go on.
    ASSERT_FALSE(error.empty()) << "accepted";
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(error.rfind("world/map.json: ", 0), 0u) << error;
    // Every piece must appear, in whatever order.
    for (const std::string& m : c.mention) EXPECT_NE(error.find(m), std::string::npos) << "no \"" << m << "\" in: " << error;
    // A single line means a single error, not a list of them.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

}  // namespace
