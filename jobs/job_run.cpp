// The game controller's view of the running job, read from the catalogue; the job's start and
// its delivery.
#include "jobs/job_run.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/scene_builder.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/minimap.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "camera/route_guide.h"
#include "jobs/delivery_zone.h"
#include "jobs/mission_button.h"
#include "game/game_controller.h"
#include "game/pref_keys.h"
#include "jobs/mission_progress.h"
#include "jobs/mission_timer.h"
#include "vehicle/trailer_hitch.h"

namespace game {

namespace {

// Null both when the scene has no catalogue and when the current indices point at no job, so
// callers need one test only.
const jobs::Missions* CurrentJob() {
  return jobs::MissionProgress::instance ? jobs::MissionProgress::instance->Current() : nullptr;
}

}  // namespace

// Looked up on each call from the current job's path; null without a job.
engine::GameObject* GameController::JobDropPoint() const {
  return jobs::MissionProgress::instance ? jobs::MissionProgress::instance->CurrentDropPoint() : nullptr;
}

float GameController::JobPay() const {
  const jobs::Missions* job = CurrentJob();
  return job ? job->_cashPoints : 0.0f;
}

float GameController::JobTime() const {
  const jobs::Missions* job = CurrentJob();
  return job ? job->_timers : 0.0f;
}

namespace {

// The reference is taken by value so that it lives as long as the routine, and it is tested after
// the wait because the zone may be gone by then.
engine::Routine RearmAfter(GameController::ObjectRef zone, double seconds) {
  co_await engine::WaitSeconds(seconds);
  if (zone) zone->SetActive(true);
}

}  // namespace

// Steering is switched off even if the panel is already open; the rest runs only on the first
// opening.
void GameController::MissionPanelActivate() {
  SteeringGet = false;
  if (JobPanel && JobPanel->activeSelf()) return;
  for (ObjectRef* o : {&MiniMap, &MiniButton})
    if (*o) (*o)->SetActive(false);
  if (JobPanel) JobPanel->SetActive(true);
}

void GameController::DeclineMission() {
  runtime().time().SetTimeScale(1.0f);
  PlayerHoltGo();
  // Tested before the panel is closed below. Only an open panel brings the minimap back and starts
  // a re-arm, so a second click does not queue another one.
  if (JobPanel && JobPanel->activeSelf()) {
    if (MiniMap) MiniMap->SetActive(true);
    // The station zone returns after ten seconds, which gives the player time to drive off before
    // the panel can open again.
    StartCoroutine(RearmAfter(currentMissionTrigger, 10.0));
  }
  if (runtime().prefs().GetInt(prefs::kControlsSet.name, 0) == 1) SteeringGet = true;
  if (JobPanel) JobPanel->SetActive(false);
}

std::string_view GameController::GetCurCityName(std::string_view englishName) {
  // The order must match GameCityName, since the position found here indexes that table. A name
  // not in the list gets the first city's display name.
  static constexpr std::array<std::string_view, 4> kEnglish{"Budapest", "Frankfurt", "Warsaw", "Vienna"};
  for (std::size_t i = 0; i < kEnglish.size(); ++i)
    if (kEnglish[i] == englishName) return GameCityName[i];
  return GameCityName[0];
}

// Refreshes the job board for the current city: the rows first, then the heading.
void GameController::JobStatus() {
  const jobs::MissionProgress* progress = jobs::MissionProgress::instance.get();
  if (!progress) return;
  // Each row checks the city index itself, so the rows can be filled before the range test below.
  for (const auto& row : missionButArray)
    if (row) row->Fill(progress->_currentCityNo);
  const std::size_t city = static_cast<std::size_t>(progress->_currentCityNo);
  if (progress->_currentCityNo < 0 || city >= progress->_gmMissionsLevels.size()) return;
  const auto& list = progress->_gmMissionsLevels[city]._missions;
  // The heading takes its city from the first job in the list, so an empty list leaves the old
  // text.
  if (CityNameText && !list.empty())
    CityNameText->SetText("公交车站 - " + std::string(GetCurCityName(list.front().CityName)));
}

// The screen side of accepting; AcceptClickButton calls it only after StartJob has succeeded.
void GameController::AcceptMission() {
  if (runtime().prefs().GetInt(prefs::kControlsSet.name, 0) == 1) SteeringGet = true;
  if (JobPanel && JobPanel->activeSelf()) {
    JobPanel->SetActive(false);
    for (ObjectRef* o : {&MiniMap, &PlayPanel, &MinMapObj})
      if (*o) (*o)->SetActive(true);
  }
  PlayerHoltGo();
}

// With done true every point is shown and num is ignored. With done false all are hidden and then
// only num is shown: (2, false) leaves just the third point. An index outside the list leaves
// none.
void GameController::PickPointActive(int num, bool done) {
  auto show = [](const ObjectRef& point, bool on) {
    if (!point) return;
    point->SetActive(on);
    // The minimap marker is switched along with its object, so the map and the scene agree.
    if (auto* marker = point->GetComponent<engine::MinimapMarker>()) on ? marker->Show() : marker->Hide();
  };
  for (const ObjectRef& point : PickPoints) show(point, done);
  if (!done && num >= 0 && static_cast<std::size_t>(num) < PickPoints.size())
    show(PickPoints[static_cast<std::size_t>(num)], true);
}

// Switches the objects only; unlike PickPointActive it leaves the minimap markers as they are.
void GameController::PickPointsActive() {
  for (const ObjectRef& point : PickPoints)
    if (point) point->SetActive(true);
}

namespace {

// The satnav shows the way to where the job goes next; null clears it.
void ShowRouteTo(engine::Runtime& runtime, engine::GameObject* target) {
  // A scene without a route guide simply shows no route.
  if (RouteGuide* guide = runtime.FindAnyOfType<RouteGuide>()) guide->SetTarget(target);
}

// The trailer parked for the current city, or null without a catalogue, with a city outside the
// list or with an empty entry. The pointer leads into the controller's own list, so it must not be
// kept across changes to that list.
GameController::ObjectRef* CityTrailer(GameController& gc) {
  const jobs::MissionProgress* progress = jobs::MissionProgress::instance.get();
  if (!progress || progress->_currentCityNo < 0) return nullptr;
  const auto city = static_cast<std::size_t>(progress->_currentCityNo);
  return city < gc.PlayerTrailer.size() && gc.PlayerTrailer[city] ? &gc.PlayerTrailer[city] : nullptr;
}

}  // namespace

// Passes the job's trailer index to the parked trailer's hitch. A coach has no use for it, and
// without a job there is no index to pass.
void GameController::ActiveOnMissionTrailer() {
  const jobs::Missions* job = CurrentJob();
  ObjectRef* parked = CityTrailer(*this);
  if (CoachBusActive || !job || !parked) return;
  if (auto* hitch = (*parked)->GetComponent<TrailerHitch>()) hitch->GetTrailer(job->_trailerIndex);
}

void GameController::TrailerLoad() {
  // Taken before PlayerUpdate, so the position copied below is that of the vehicle the player had
  // on entry.
  const ObjectRef remembered = playerIns;
  PlayerUpdate();
  PlayerHolt();
  if (remembered)
    if (const ObjectRef* truck = CurrentTruck >= 0 && static_cast<std::size_t>(CurrentTruck) < playerTruck.size()
                                     ? &playerTruck[static_cast<std::size_t>(CurrentTruck)] : nullptr;
        truck && *truck)
      (*truck)->transform().SetPositionAndRotation(remembered->transform().position(), remembered->transform().rotation());
  if (TutorialOn == 1) TutorialSetting(0);
  // From here the route leads to the drop point; StartJob had pointed it at the pick-up point.
  ShowRouteTo(runtime(), JobDropPoint());
  StartCoroutine(ReleaseAfter(0.5));
}

void GameController::TrailerUnload() {
  PlayerUpdate();
  if (playerIns)
    if (auto* hitch = playerIns->GetComponent<TrailerHitch>()) hitch->TrailerOff();
  // The city's parked trailer is hidden as well, apart from the one uncoupled from the player.
  if (ObjectRef* parked = CityTrailer(*this)) (*parked)->SetActive(false);
}

// The time is set before the countdown is started, so it never runs on the previous value.
void GameController::SetMissionMinutes(float seconds) {
  if (!jobs::MissionTimer::instance) return;
  jobs::MissionTimer::instance->ConvertSecondsToMinutes(seconds);
  jobs::MissionTimer::instance->startCounter = true;
}

}  // namespace game

namespace jobs {

// Sets up everything a job needs and marks it active last but for the gauge and the clock. A
// missing job is refused before anything is touched.
bool StartJob(game::GameController& gc, const MissionProgress& progress, MissionTimer& timer) {
  const Missions* job = progress.Current();
  if (!job) return false;
  // The delivery zone: a copy of the template at the drop point, upright.
  if (progress._dropPoint)
    if (engine::GameObject* drop = progress.CurrentDropPoint()) {
      engine::GameObject* zone = engine::Instantiate(*progress._dropPoint, drop->transform().position(), glm::quat(1, 0, 0, 0));
      zone->SetActive(true);
      // A template that already carries the component keeps it; a second one would handle the same
      // trigger calls twice.
      if (!zone->GetComponent<BusStopZone>()) zone->AddComponent<BusStopZone>();
    }
  timer.ConvertSecondsToMinutes(job->_timers);
  if (gc.GoodsDamageSlider) {
    // The maximum goes first, because the value is then read from it: truck 3 gets a bar of 160,
    // filled to 160.
    gc.GoodsDamageSlider->maxValue = GoodsBarMax(gc.CurrentTruck);
    gc.GoodsDamageSlider->SetValue(gc.GoodsDamageSlider->maxValue);
  }
  if (gc.QualityPanel) gc.QualityPanel->SetActive(true);
  const int city = progress._currentCityNo;
  if (city >= 0 && city <= 3) gc.PickPointActive(city, false);
  if (city >= 0 && static_cast<std::size_t>(city) < gc.PlayerTrailer.size() && gc.PlayerTrailer[static_cast<std::size_t>(city)])
    gc.PlayerTrailer[static_cast<std::size_t>(city)]->SetActive(true);
  // The parked trailer has just been switched on, and its hitch now receives the job's trailer
  // index.
  gc.ActiveOnMissionTrailer();
  if (city >= 0 && static_cast<std::size_t>(city) < gc.PickPoints.size())
    game::ShowRouteTo(gc.runtime(), gc.PickPoints[static_cast<std::size_t>(city)].get());
  // CompleteJob pays only while this flag is set.
  gc.MissionActive = true;
  // The gauge's range is the job's time, set before FullFuel so that filling works on the new
  // range.
  if (gc.FuelSlider) gc.FuelSlider->maxValue = job->_timers;
  gc.FullFuel();
  timer.startCounter = true;
  return true;
}

// Clearing the active flag near the top makes a second call return empty, so one job cannot be
// paid twice.
std::optional<Delivery> CompleteJob(game::GameController& gc, const MissionProgress& progress, MissionTimer& timer) {
  const Missions* job = progress.Current();
  if (!job || !gc.MissionActive) return std::nullopt;
  // Stopped before Remaining is read for the pay, so the time used is final.
  timer.startCounter = false;
  gc.MissionActive = false;
  game::ShowRouteTo(gc.runtime(), nullptr);
  // Called before GoodsDamage goes into the pay lines below; keep this order.
  gc.GetDamageFine();
  Delivery d;
  d.lines = PayFor(job->_timers, timer.Remaining(), job->_cashPoints, gc.GoodsDamage, progress._trafficTickets);
  d.earnedXp = EarnedXp(job->_expPoints, gc.xp);
  // Current() returned a job, so the city index is known to be in range here.
  const auto& city = progress._gmMissionsLevels[static_cast<std::size_t>(progress._currentCityNo)];
  d.stored = PayOut(gc.runtime().prefs(), d.lines.gold, d.earnedXp, NextUnlockKey(city, progress._currMissionIndex));
  // The controller's gold follows the stored value, which PayOut may have held at 0, rather than
  // adding the delta itself.
  gc.Gold = d.stored.gold;
  gc.GetGold();
  return d;
}

}  // namespace jobs
