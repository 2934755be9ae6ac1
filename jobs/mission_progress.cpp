/*
 * Holds the job catalogue and the player's place in it, and writes a delivery's results to the
 * preference store. Loading goes through the catalogue codec, which reads a list from the scene or
 * from a named file and puts a file through CatalogueProblem before accepting it. At run time the
 * city and job indices select the current job. Job keys link the parts: the start keys open the
 * first rows, and each pay-out can add the next one.
 */
#include "jobs/mission_progress.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/data/content.h"
#include "engine/data/type_builder.h"
#include "engine/prefs/pref_store.h"
#include "game/pref_keys.h"
#include "jobs/job_rules.h"

namespace jobs {

namespace {

// The same names in the same order as the table in GetCurCityName; a city added to one needs
// adding to the other.
constexpr std::array<std::string_view, 4> kCityNames{"Budapest", "Frankfurt", "Warsaw", "Vienna"};

bool KnownCity(std::string_view name) {
  for (std::string_view n : kCityNames)
    if (n == name) return true;
  return false;
}

// Builds the path of a faulty entry for an error message, such as "[2]._missions[4]._timers".
std::string At(std::size_t city, std::size_t job, std::string_view field) {
  return "[" + std::to_string(city) + "]._missions[" + std::to_string(job) + "]." + std::string(field);
}

}  // namespace

void Missions::Describe(engine::TypeBuilder<Missions>& t) {
  t.Name("Missions");
  t.Field("_pickUpPoint", &Missions::_pickUpPoint);
  t.Field("_dropPoint", &Missions::_dropPoint);
  t.Field("_timers", &Missions::_timers);
  t.Field("_trailerIndex", &Missions::_trailerIndex);
  t.Field("_keyIndex", &Missions::_keyIndex);
  t.Field("_expPoints", &Missions::_expPoints);
  t.Field("_cashPoints", &Missions::_cashPoints);
  t.Field("_cityNo", &Missions::_cityNo);
  t.Field("_shipMentTitle", &Missions::_shipMentTitle);
  t.Field("_destination", &Missions::_destination);
  t.Field("_product", &Missions::_product);
  t.Field("_time", &Missions::_time);
  t.Field("_distance", &Missions::_distance);
  t.Field("CouriorCompany", &Missions::CouriorCompany);
  t.Field("CityName", &Missions::CityName);
  t.Field("CouriorType", &Missions::CouriorType);
  t.Field("CouriorCity", &Missions::CouriorCity);
  t.Field("ShowDistance", &Missions::ShowDistance);
  t.Field("ShowTime", &Missions::ShowTime);
}

void CityMissions::Describe(engine::TypeBuilder<CityMissions>& t) {
  t.Name("CityMissions");
  t.Field("_cityNo", &CityMissions::_cityNo);
  t.Field("_missions", &CityMissions::_missions);
}

// Returns the first problem found, or an empty string for a good catalogue. The place goes to
// where, which may be null if the caller does not need it.
std::string CatalogueProblem(const std::vector<CityMissions>& cities, std::string* where) {
  auto fail = [&](std::string at, std::string what) {
    if (where) *where = std::move(at);
    return what;
  };
  // The counts are checked before the entries, so the key expected for each place is meaningful.
  if (cities.size() != kCities)
    return fail("", "expected " + std::to_string(kCities) + " cities, got " + std::to_string(cities.size()));
  for (std::size_t c = 0; c < cities.size(); ++c) {
    const auto& list = cities[c]._missions;
    if (list.size() != kJobsPerCity)
      return fail("[" + std::to_string(c) + "]._missions",
                  "expected " + std::to_string(kJobsPerCity) + " jobs, got " + std::to_string(list.size()));
    for (std::size_t j = 0; j < list.size(); ++j) {
      const Missions& m = list[j];
      const int key = KeyIndexFor(static_cast<int>(c), static_cast<int>(j));
      // The key must follow from the job's position: the third job of the first city has to carry
      // 13. The start keys are computed from positions while the rows look up the stored field, so
      // a difference would leave a row locked.
      if (m._keyIndex != key)
        return fail(At(c, j, "_keyIndex"), "expected " + std::to_string(key) + " (10 × (city + 1) + job + 1), got " +
                                               std::to_string(m._keyIndex));
      if (!KnownCity(m.CityName)) return fail(At(c, j, "CityName"), "unknown city \"" + m.CityName + "\"");
      if (!KnownCity(m.CouriorCity)) return fail(At(c, j, "CouriorCity"), "unknown city \"" + m.CouriorCity + "\"");
      // Written as a negation so that a NaN is refused too; a plain test for 0 or less would let
      // it through.
      if (!(m._timers > 0)) return fail(At(c, j, "_timers"), "the time allowed must be above 0");
      if (!(m._cashPoints > 0)) return fail(At(c, j, "_cashPoints"), "the pay must be above 0");
      // The index is later handed to the trailer hitch by ActiveOnMissionTrailer.
      if (m._trailerIndex < 0 || m._trailerIndex > 3)
        return fail(At(c, j, "_trailerIndex"), "expected a trailer from 0 to 3");
      if (m._dropPoint.empty()) return fail(At(c, j, "_dropPoint"), "a job needs a drop point");
    }
  }
  return {};
}

// Delivering job 0 opens job 1, and delivering job 3 opens job 4. After that, or when the list is
// shorter, there is no key to add.
std::optional<int> NextUnlockKey(const CityMissions& city, int index) {
  // Only jobs 0 to 4 can be opened by play.
  if (index < 0 || index > 3 || static_cast<std::size_t>(index) + 1 >= city._missions.size()) return std::nullopt;
  return city._missions[static_cast<std::size_t>(index) + 1]._keyIndex;
}

// Both indices are checked on each call, so an unset or outdated selection gives null. The pointer
// leads into the catalogue and is valid only while that stays unchanged.
const Missions* MissionProgress::Current() const {
  if (_currentCityNo < 0 || static_cast<std::size_t>(_currentCityNo) >= _gmMissionsLevels.size()) return nullptr;
  const auto& list = _gmMissionsLevels[static_cast<std::size_t>(_currentCityNo)]._missions;
  if (_currMissionIndex < 0 || static_cast<std::size_t>(_currMissionIndex) >= list.size()) return nullptr;
  return &list[static_cast<std::size_t>(_currMissionIndex)];
}

engine::GameObject* MissionProgress::CurrentDropPoint() const {
  const Missions* job = Current();
  return job ? runtime().Find(job->_dropPoint, true) : nullptr;
}

// Adds only what is missing, so it can run at every scene start without resetting progress.
void MissionProgress::CreateStartKeys(engine::PrefStore& store) {
  if (!store.HasKey(game::prefs::kXpPoints.name)) store.SetInt(game::prefs::kXpPoints.name, 0);
  // The first two jobs of each city are open from the start: city 0 gets keys 11 and 12.
  for (int job : {0, 1})
    for (int city = 0; city < kCities; ++city) {
      const std::string key = std::to_string(KeyIndexFor(city, job));
      if (!store.HasKey(key)) store.SetInt(key, 1);
    }
}

void MissionProgress::Awake() {
  instance = engine::Ref<MissionProgress>(this);
  // Run on waking, so the keys are in the store before a row checks its lock after this.
  CreateStartKeys(runtime().prefs());
}

void MissionProgress::OnDestroy() {
  // A component that registered later keeps its place when this one goes.
  if (instance.get() == this) instance = {};
}

void MissionProgress::Describe(engine::TypeBuilder<MissionProgress>& t) {
  t.Name("MissionProgress");
  t.Field("_gmMissionsLevels", &MissionProgress::_gmMissionsLevels);
  t.Field("_dropPoint", &MissionProgress::_dropPoint);
  t.Field("_currMissionIndex", &MissionProgress::_currMissionIndex);
  t.Field("_trafficTickets", &MissionProgress::_trafficTickets);
  t.Field("_goodsDamage", &MissionProgress::_goodsDamage);
  t.Field("_xpPoints", &MissionProgress::_xpPoints);
  t.Field("_currentCityNo", &MissionProgress::_currentCityNo);
}

// Computes all new values first and then stores them in one call, so gold, experience, level and
// key change together.
Payout PayOut(engine::PrefStore& store, int goldDelta, int earnedXp, std::optional<int> unlockKey) {
  using game::prefs::kCurLvl;
  using game::prefs::kMyMoney;
  using game::prefs::kXpPoints;
  Payout p;
  // Gold never goes below 0, as with every other charge.
  p.gold = std::max(0, store.GetInt(kMyMoney.name, kMyMoney.fallback) + goldDelta);
  p.xpPoints = store.GetInt(kXpPoints.name, 0) + earnedXp;
  // The level comes from the new experience total: 250 stored plus 112 earned is 362, level 2.
  // Below 100 the stored level stays, or 0 if there is none.
  p.level = LevelFor(p.xpPoints).value_or(store.GetInt(kCurLvl.name, 0));
  p.unlockedKey = unlockKey;
  std::vector<std::pair<std::string, engine::PrefValue>> values{
      {std::string(kMyMoney.name), p.gold}, {std::string(kXpPoints.name), p.xpPoints},
      {std::string(kCurLvl.name), p.level}};
  // A key has no meaning beyond being present; rows test only whether it exists.
  if (unlockKey) values.emplace_back(std::to_string(*unlockKey), 1);
  store.SetAll(values);
  return p;
}

}  // namespace jobs

namespace engine {

// Accepts two forms: a string names a catalogue file in the content folder, anything else is read
// as the list itself.
void Codec<jobs::MissionCatalogue>::Read(jobs::MissionCatalogue& v, const Json& j, LoadContext& ctx) {
  if (!j.is_string()) {
    Codec<std::vector<jobs::CityMissions>>::Read(v.cities, j, ctx);
    // An empty file name marks a list held in the scene, which is what Write looks at.
    v.fileName.clear();
    return;
  }
  const std::string name = j.get<std::string>();
  Content* content = ctx.runtime ? ContentOf(*ctx.runtime) : nullptr;
  if (!content) ctx.Fail("a job catalogue file needs a content folder");
  const std::string rel = name + ".json";
  if (name.empty() || !content->Exists(rel))
    ctx.Fail("no job catalogue \"" + name + "\" (" + (content->root() / rel).string() + ")");
  // The file gets its own context, so errors inside it name the catalogue and not the scene that
  // refers to it.
  LoadContext file;
  file.file = (content->root() / rel).string();
  file.runtime = ctx.runtime;
  // Read into a local list first, so the target is assigned only after the checks have passed.
  std::vector<jobs::CityMissions> cities;
  Codec<std::vector<jobs::CityMissions>>::Read(cities, content->Document(rel), file);
  std::string where;
  if (const std::string problem = jobs::CatalogueProblem(cities, &where); !problem.empty()) {
    // The position from CatalogueProblem goes into the context before the failure is reported, so
    // the message points at the entry.
    file.field = where;
    file.Fail(problem);
  }
  // The drop points are scene objects: checked once the scene's objects exist.
  for (std::size_t c = 0; c < cities.size(); ++c)
    for (std::size_t k = 0; k < cities[c]._missions.size(); ++k)
      ctx.Defer([path = cities[c]._missions[k]._dropPoint, at = file.file, c, k](LoadContext& scene) {
        // Runs later, after the local list has been moved away; that is why the path, file name
        // and indices are captured by value.
        if (!scene.Resolve(path))
          throw DataError(at + ": field \"[" + std::to_string(c) + "]._missions[" + std::to_string(k) +
                          "]._dropPoint\": no object at " + path);
      });
  // Moved last, because the loops above still read the drop points from the local list.
  v.cities = std::move(cities);
  v.fileName = name;
}

// Saves in the form that was loaded: a catalogue from a file goes back as its name, so its jobs
// are not copied into the scene.
Json Codec<jobs::MissionCatalogue>::Write(const jobs::MissionCatalogue& v) {
  if (!v.fileName.empty()) return v.fileName;
  return Codec<std::vector<jobs::CityMissions>>::Write(v.cities);
}

}  // namespace engine
