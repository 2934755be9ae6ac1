#pragma once
// The job catalogue and the identity of the current job. The catalogue is data: the scene names a
// file under content/ (`_gmMissionsLevels`: "jobs/catalogue"), read and checked while the scene
// loads, so a bad entry stops the game with one error naming the file and the entry.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/data/codec.h"

namespace engine {
class GameObject;
class PrefStore;
}  // namespace engine

namespace jobs {

// One delivery run.
struct Missions {
  std::string _pickUpPoint;  // scene path; the pick-up itself is the city's pick point
  std::string _dropPoint;    // scene path of the drop point's marker
  float _timers = 0;         // seconds allowed
  int _trailerIndex = 0;
  int _keyIndex = 0;
  float _expPoints = 0;
  float _cashPoints = 0;
  int _cityNo = 0;
  std::string _shipMentTitle, _destination, _product, _time, _distance;
  std::string CouriorCompany, CityName, CouriorType, CouriorCity, ShowDistance, ShowTime;
  static void Describe(engine::TypeBuilder<Missions>& t);
};

struct CityMissions {
  float _cityNo = 0;
  std::vector<Missions> _missions;  // board order: the position is the job index
  static void Describe(engine::TypeBuilder<CityMissions>& t);
};

// The catalogue as a scene field: a content file name (read and checked), or the lists inline.
struct MissionCatalogue {
  std::vector<CityMissions> cities;
  std::string fileName;  // empty for inline lists
  CityMissions& operator[](std::size_t i) { return cities.at(i); }
  const CityMissions& operator[](std::size_t i) const { return cities.at(i); }
  std::size_t size() const { return cities.size(); }
};

inline constexpr int kCities = 4;
inline constexpr int kJobsPerCity = 6;
// Empty when the catalogue holds 4 cities of 6 jobs with the keys their places give, known city
// names and times and pay above 0; otherwise what is wrong and where ("[1]._missions[3]._keyIndex").
std::string CatalogueProblem(const std::vector<CityMissions>& cities, std::string* where);

// The key of the job after `index` in `city` that finishing it opens; none past index 3 or the
// city's last job.
std::optional<int> NextUnlockKey(const CityMissions& city, int index);

class MissionProgress : public engine::Component {
 public:
  static inline engine::Ref<MissionProgress> instance;

  MissionCatalogue _gmMissionsLevels;
  engine::Ref<engine::GameObject> _dropPoint;  // the delivery zone template
  int _currMissionIndex = 0;
  float _trafficTickets = 0;
  float _goodsDamage = 0;
  float _xpPoints = 0;
  int _currentCityNo = 0;

  // _gmMissionsLevels[_currentCityNo]._missions[_currMissionIndex]; null when out of the lists.
  const Missions* Current() const;
  // The current job's drop point marker in the scene, or null.
  engine::GameObject* CurrentDropPoint() const;

  // Creates "xpPoints" 0 and the first two jobs' keys of every city, each only when missing.
  static void CreateStartKeys(engine::PrefStore& store);

  void Awake() override;
  void OnDestroy() override;
  static void Describe(engine::TypeBuilder<MissionProgress>& t);
};

// What a delivery pays and stores.
struct Payout {
  int gold = 0;       // "MyMoney" after
  int xpPoints = 0;   // after
  int level = 0;      // "curLvl" after (unchanged outside the bands)
  std::optional<int> unlockedKey;
};
// Adds `goldDelta` and `earnedXp` to the stored values, recomputes the level and opens
// `unlockKey`, all in one store transaction: a crash leaves the state before or after, whole.
Payout PayOut(engine::PrefStore& store, int goldDelta, int earnedXp, std::optional<int> unlockKey);

}  // namespace jobs

namespace engine {

template <>
struct Codec<jobs::MissionCatalogue> {
  static std::string Kind() { return "job catalogue (file name or list of cities)"; }
  static void Read(jobs::MissionCatalogue& v, const Json& j, LoadContext& ctx);
  static Json Write(const jobs::MissionCatalogue& v);
  static void Copy(jobs::MissionCatalogue& d, const jobs::MissionCatalogue& s, const Remap&) { d = s; }
};

}  // namespace engine
