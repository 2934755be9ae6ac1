/*
 * Fills one row of the job board from the catalogue and starts its job on a click. JobStatus calls
 * Fill with the current city, which writes the texts and then sets the lock from the preference
 * store. A click on an open row makes it the current job, starts it through StartJob and then
 * closes the panel through AcceptMission.
 */
#include "jobs/mission_button.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/math/format.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/game_controller.h"
#include "jobs/job_run.h"
#include "jobs/mission_progress.h"
#include "jobs/mission_timer.h"

namespace jobs {

namespace {

void Set(const engine::Ref<engine::Text>& t, std::string value) {
  if (t) t->SetText(std::move(value));
}

std::string Shown(const std::string& english) { return std::string(game::GameController::GetCurCityName(english)); }

}  // namespace

// An index outside the catalogue leaves the row's earlier texts and lock as they were.
void MissionButton::Fill(int city) {
  const MissionProgress* progress = MissionProgress::instance.get();
  if (!progress || city < 0 || static_cast<std::size_t>(city) >= progress->_gmMissionsLevels.size()) return;
  const auto& list = progress->_gmMissionsLevels[static_cast<std::size_t>(city)]._missions;
  if (_missionIndex < 0 || static_cast<std::size_t>(_missionIndex) >= list.size()) return;
  const Missions& job = list[static_cast<std::size_t>(_missionIndex)];
  // Every column from the same city's record.
  Set(_shipmentTitles, job._shipMentTitle);
  Set(_costs, engine::FormatNumber(job._cashPoints));
  Set(route, Shown(job.CityName) + "  →  " + Shown(job.CouriorCity));
  Set(goods, job.CouriorType);
  Set(distanceAndTime, job.ShowDistance + "  " + job.ShowTime);
  // Must be set before LockUnlockMission, which looks up this key.
  missionkey = static_cast<float>(job._keyIndex);
  LockUnlockMission();
}

void MissionButton::LockUnlockMission() {
  // The formatted number has to match the plain digits that CreateStartKeys and PayOut store, such
  // as "23"; any other format would leave every row locked.
  clickableTrue = runtime().prefs().HasKey(engine::FormatNumber(missionkey));
  if (lockOverlay) lockOverlay->SetActive(!clickableTrue);
  if (_thisbutton) _thisbutton->interactable = clickableTrue;
}

// Acts on the lock state found at the last refresh, not on a new look at the store.
void MissionButton::AcceptClickButton() {
  game::GameController* gc = game::GameController::instance.get();
  MissionProgress* progress = MissionProgress::instance.get();
  MissionTimer* timer = MissionTimer::instance.get();
  if (!gc || !progress || !timer) return;
  if (!clickableTrue) {
    engine::Log::Info("未解锁");
    // Checks the store again, so a key added since the last refresh opens the row for the next
    // click.
    LockUnlockMission();
    return;
  }
  engine::Log::Info("开始");
  // Set before StartJob, which finds its job through Current() and so through this index.
  progress->_currMissionIndex = _missionIndex;
  // If nothing started, the panel stays open.
  if (!StartJob(*gc, *progress, *timer)) return;
  gc->AcceptMission();
}

void MissionButton::Describe(engine::TypeBuilder<MissionButton>& t) {
  t.Name("MissionButton");
  t.Field("_missionIndex", &MissionButton::_missionIndex);
  t.Field("_shipmentTitles", &MissionButton::_shipmentTitles);
  t.Field("_costs", &MissionButton::_costs);
  t.Field("route", &MissionButton::route);
  t.Field("goods", &MissionButton::goods);
  t.Field("distanceAndTime", &MissionButton::distanceAndTime);
  t.Field("lockOverlay", &MissionButton::lockOverlay);
  t.Field("_thisbutton", &MissionButton::_thisbutton);
  t.Field("missionkey", &MissionButton::missionkey);
  t.Field("clickableTrue", &MissionButton::clickableTrue);
  t.Method("AcceptClickButton", &MissionButton::AcceptClickButton);
  t.Method("LockUnlockMission", &MissionButton::LockUnlockMission);
}

}  // namespace jobs
