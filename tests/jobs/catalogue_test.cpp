// The job catalogue in content/jobs is read through the scene's strict loading: the shipped file
// holds four cities of six jobs, and a bad entry stops the load with one error naming the file
// and the entry.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "data/temp_content.h"
#include "engine/app/engine_types.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/prefs/pref_store.h"
#include "game/game_controller.h"
#include "game/game_types.h"
#include "jobs/job_rules.h"
#include "jobs/mission_progress.h"

namespace {

using haulway_test::TempContent;
using nlohmann::json;

// Parses the file anew on each call, so a caller may change its copy freely. A missing or broken
// file makes json::parse throw, which fails the test.
json ShippedCatalogue() {
  std::ifstream in(std::string(HAULWAY_CONTENT_DIR) + "/jobs/catalogue.json");
  return json::parse(in);
}

// A scene with the drop point markers and a MissionProgress reading jobs/catalogue.
void WriteContent(const TempContent& dir, const json& catalogue) {
  // The scene name here has to match the one written at the end and the one Loaded asks for.
  dir.Write("build.json", R"({ "scenes": ["play"] })");
  dir.Write("jobs/catalogue.json", catalogue.dump());
  // Every city gets three drop markers, giving paths such as
  // /Markers/Cities/Vienna/DropPoints/Drop0. The catalogue's _dropPoint entries are looked up in
  // this tree, so a shipped path outside it would fail the load.
  json cities = json::array();
  for (const char* city : {"Frankfurt", "Vienna", "Warsaw", "Budapest"})
    cities.push_back({{"name", city},
                      {"children",
                       {{{"name", "DropPoints"},
                         {"children", {{{"name", "Drop0"}}, {{"name", "Drop1"}}, {{"name", "Drop2"}}}}}}}});
  json scene = {{"objects",
                 {{{"name", "Markers"}, {"children", {{{"name", "Cities"}, {"children", cities}}}}},
                  {{"name", "Jobs"},
                   {"components", {{{"type", "MissionProgress"}, {"_gmMissionsLevels", "jobs/catalogue"}}}}}}}};
  dir.Scene("play", scene.dump());
}

// A runtime taken through the whole load of the "play" scene. A failed load does not throw; it
// leaves a quit request, an exit code and a failure text on rt for the test to read.
struct Loaded {
  engine::Runtime rt;
  explicit Loaded(const TempContent& dir) {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    // Types are registered before the load because the scene names its components by type.
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    // An empty store in memory makes every load a first start and keeps the test away from saved
    // progress. It must be in place before the scene loads, since loading already writes the
    // opened jobs.
    rt.SetPrefs(engine::PrefStore::InMemory());
    haulway_test::UseContent(rt, dir.Path());
    haulway_test::LoadNow(rt, "play");
  }
};

TEST(Catalogue, ShippedFileLoadsWithFourCitiesOfSixJobs) {
  TempContent dir;
  WriteContent(dir, ShippedCatalogue());
  Loaded run(dir);
  // Stops here with the load's own message, since the checks below need a loaded MissionProgress.
  ASSERT_FALSE(run.rt.quitRequested()) << run.rt.failure();
  jobs::MissionProgress* progress = jobs::MissionProgress::instance.get();
  ASSERT_NE(progress, nullptr);
  ASSERT_EQ(progress->_gmMissionsLevels.size(), 4u);
  const std::set<std::string_view> shown(game::GameController::GameCityName.begin(),
                                         game::GameController::GameCityName.end());
  for (std::size_t c = 0; c < 4; ++c) {
    const auto& list = progress->_gmMissionsLevels[c]._missions;
    ASSERT_EQ(list.size(), 6u);
    for (std::size_t j = 0; j < list.size(); ++j) {
      SCOPED_TRACE(list[j]._shipMentTitle);
      // The key index follows from the position in the lists, so moving a job without renumbering
      // it fails here.
      EXPECT_EQ(list[j]._keyIndex, jobs::KeyIndexFor(static_cast<int>(c), static_cast<int>(j)));
      EXPECT_NE(list[j].CouriorCity, list[j].CityName) << "a drop in the job's own city";
      // Pay and experience grow with the job; every job is timed and drawn with a trailer.
      if (j > 0) {
        EXPECT_GT(list[j]._cashPoints, list[j - 1]._cashPoints);
        EXPECT_GT(list[j]._expPoints, list[j - 1]._expPoints);
      }
      EXPECT_GT(list[j]._timers, 60.0f);
      // The board's texts are the game's Chinese ones, naming the destination's display name.
      bool named = false;
      for (std::string_view s : shown) named |= list[j]._destination.find(s) != std::string::npos;
      EXPECT_TRUE(named) << list[j]._destination;
      // CurrentDropPoint takes no arguments and works from these two indices, so both are set
      // before the call.
      progress->_currentCityNo = static_cast<int>(c);
      progress->_currMissionIndex = static_cast<int>(j);
      ASSERT_NE(progress->CurrentDropPoint(), nullptr) << list[j]._dropPoint;
    }
  }
  // The first start opens the first two jobs of every city.
  for (const char* key : {"11", "21", "31", "41", "12", "22", "32", "42"}) EXPECT_TRUE(run.rt.prefs().HasKey(key));
  // The first digit is the city and the second the job, both counted from 1, so "13" is the first
  // city's third job. It has to stay closed, or the check above would also pass with every job
  // open.
  EXPECT_FALSE(run.rt.prefs().HasKey("13"));
}

TEST(Catalogue, BadEntriesNameTheFileAndEntry) {
  // Each case spoils one thing in a good catalogue, and mention is the text the failure must
  // contain. Indices count from 0, so [1]._missions[3] is the second city's fourth job.
  const struct {
    const char* what;
    std::function<void(json&)> spoil;
    const char* mention;
  } cases[] = {
      {"key off the numbering", [](json& j) { j[1]["_missions"][3]["_keyIndex"] = 99; }, "[1]._missions[3]._keyIndex"},
      {"a city of five jobs", [](json& j) { j[2]["_missions"].erase(5); }, "[2]._missions"},
      {"three cities", [](json& j) { j.erase(3); }, "4 cities"},
      {"unknown city", [](json& j) { j[0]["_missions"][1]["CouriorCity"] = "Paris"; }, "[0]._missions[1].CouriorCity"},
      {"no time", [](json& j) { j[3]["_missions"][0]["_timers"] = 0; }, "[3]._missions[0]._timers"},
      {"unknown field", [](json& j) { j[0]["_missions"][2]["_cash"] = 1; }, "_cash"},
      {"text for a number", [](json& j) { j[0]["_missions"][2]["_cashPoints"] = "lots"; }, "_cashPoints"},
      {"drop point nowhere", [](json& j) { j[1]["_missions"][4]["_dropPoint"] = "/Markers/Nowhere"; },
       "[1]._missions[4]._dropPoint"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case keeps the damage from piling up, so the error can only come from
    // this case's change.
    json catalogue = ShippedCatalogue();
    c.spoil(catalogue);
    TempContent dir;
    WriteContent(dir, catalogue);
    Loaded run(dir);
    EXPECT_TRUE(run.rt.quitRequested());
    // Exit code 3 together with the quit request is how a failed load shows, and the two searches
    // below make sure it failed for the intended reason.
    EXPECT_EQ(run.rt.exitCode(), 3);
    const std::string& failure = run.rt.failure();
    EXPECT_NE(failure.find("catalogue.json"), std::string::npos) << failure;
    EXPECT_NE(failure.find(c.mention), std::string::npos) << failure;
  }
}

}  // namespace
