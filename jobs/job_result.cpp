// The result page: the delivery's pay lines brought in one by one, and the way back to driving.
#include "jobs/job_result.h"

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/host/host.h"
#include "engine/math/format.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "game/game_controller.h"
#include "game/menu_controller.h"
#include "game/pref_keys.h"
#include "game/reward_counter_text.h"
#include "jobs/mission_progress.h"
#include "jobs/mission_timer.h"
#include "vehicle/trailer_hitch.h"

namespace game {

namespace {

// An unassigned scene reference is skipped, so callers can pass optional panels without a test of
// their own.
void SetShown(const GameController::ObjectRef& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

// Called by JobDoneTrigger after the pay-out. With a menu in the scene the menu opens the page;
// the panel is switched on directly only when there is none.
void GameController::MissionUiTrigger() {
  if (MenuController* menu = MenuController::instance.get())
    menu->CompleteJob();
  else
    SetShown(CompletePanel, true);
  SteeringGet = false;
  // The drive's panels make way for the page; continuing brings them back.
  for (ObjectRef* o : {&MiniMap, &MiniButton, &PlayPanel, &MinMapObj, &QualityPanel}) SetShown(*o, false);
  // A coach pulls no trailer, so only a truck has one to uncouple here.
  if (!CoachBusActive && playerIns)
    if (auto* hitch = playerIns->GetComponent<TrailerHitch>()) hitch->TrailerOff();
}

// Undoes MissionUiTrigger and clears what StartJob set up, so the next job starts from a plain
// driving scene.
void GameController::MissionContinue() {
  if (MenuController* menu = MenuController::instance.get())
    menu->CompleteToGame();
  else
    for (ObjectRef* o : {&PlayPanel, &MinMapObj}) SetShown(*o, true);
  // Hidden on both paths, whether or not a menu handled the change back to the game.
  SetShown(CompletePanel, false);
  SetShown(QualityPanel, false);
  SetShown(MiniMap, true);
  // The finished job's station zone takes the next job.
  SetShown(currentMissionTrigger, true);
  PlayerHoltGo();
  PlayerUpdate();
  if (const jobs::MissionProgress* progress = jobs::MissionProgress::instance.get()) {
    // The trailer that StartJob switched on for this city goes away again; the index is checked
    // because it may lie outside the trailer list.
    const int city = progress->_currentCityNo;
    if (city >= 0 && static_cast<std::size_t>(city) < PlayerTrailer.size()) SetShown(PlayerTrailer[static_cast<std::size_t>(city)], false);
  }
  if (TutorialOn == 1) TutorialSetting(0);
  // With done set the number is ignored: every pick-up point comes back, not just the first.
  PickPointActive(0, true);
  SetShown(GoodsInfoPanel, false);
  // The page has already copied the time taken into its text, so the timer can be cleared for the
  // next job.
  if (jobs::MissionTimer* timer = jobs::MissionTimer::instance.get()) timer->ResetTImer();
}

// The same return to driving as MissionContinue, with a message to the host before it and SceneTwo
// after it.
void GameController::MissionContinue_levelcomp() {
  Host("Clicknext level");
  MissionContinue();
  SceneTwo();
}

}  // namespace game

namespace jobs {

// 42.4 seconds gives "42 secs"; 185 seconds is 3.08 minutes, cut to "3 mins". A negative time
// shows as 0.
std::string TimeTakenText(float seconds) {
  char text[32];
  if (seconds < 60.0f)
    std::snprintf(text, sizeof text, "%.0f secs", static_cast<double>(std::max(0.0f, seconds)));
  else
    std::snprintf(text, sizeof text, "%.0f mins", std::trunc(static_cast<double>(seconds) / 60.0));
  return text;
}

// Both ways end in CompleteJob, so the pay is the same with or without a page. The zone removes
// itself only on true.
bool DeliverJob(game::GameController& gc, MissionProgress& progress, MissionTimer& timer) {
  if (JobResultController* page = JobResultController::instance.get()) return page->JobDoneTrigger();
  return CompleteJob(gc, progress, timer).has_value();
}

void JobResultController::Awake() { instance = engine::Ref<JobResultController>(this); }

void JobResultController::OnDestroy() {
  // Clears the shared reference only if it still points here, so a page that registered later
  // stays reachable.
  if (instance.get() == this) instance = {};
}

// Without a game controller the fraction counts as 0 and nothing is withheld.
float JobResultController::ReducedXpPoints(float earnedXP) const {
  const game::GameController* gc = game::GameController::instance.get();
  return (gc ? gc->xp : 0.0f) * earnedXP;
}

void JobResultController::ResetPage() {
  // A routine left from an earlier delivery would go on switching lines on over the new page, so
  // it stops first; id 0 means none is running.
  if (routine_) StopCoroutine(routine_);
  routine_ = 0;
  finished = false;
  for (const auto& line : lines)
    if (line) line->SetActive(false);
  // Counters are stopped and zeroed together, so each one counts up from nothing when its line
  // comes in.
  for (const Counter* c : {&_toytymBonus, &_dstb, &_jbInst, &_gdch, &_traffcVic, &_totalrvnInst})
    if (*c) {
      (*c)->_startCounter = false;
      (*c)->_rewards = (*c)->_earnedRewards = 0.0f;
    }
}

// The order matters: read the old gold, pay, clear the page, open it, fill the texts, then start
// the routine.
bool JobResultController::JobDoneTrigger() {
  game::GameController* gc = game::GameController::instance.get();
  MissionProgress* progress = MissionProgress::instance.get();
  MissionTimer* timer = MissionTimer::instance.get();
  if (!gc || !progress || !timer || !gc->MissionActive || !progress->Current()) return false;
  engine::Log::Info("name is============" + gameObject().name());
  // A copy, so the texts below describe the delivered job whatever happens to the current index
  // meanwhile.
  const Missions job = *progress->Current();
  // Read before CompleteJob, which overwrites the stored gold with the new total.
  const int goldBefore = runtime().prefs().GetInt(game::prefs::kMyMoney.name, game::prefs::kMyMoney.fallback);
  // Paid before the page shows anything: a crash from here on finds the job whole in the store.
  const std::optional<Delivery> paid = CompleteJob(*gc, *progress, *timer);
  if (!paid) return false;
  // Cleared before the page opens, so no line of the previous job shows.
  ResetPage();
  gc->MissionUiTrigger();
  timeBonus = paid->lines.timeBonus;
  trafficPenalty = paid->lines.traffic;
  goodsDamagePenalty = paid->lines.damageCharge;
  jbMnbonus = paid->lines.jobMoney;
  dstBonus = paid->lines.distanceBonus;
  _xpthisMission = paid->earnedXp;
  if (_timetakentextminutes) _timetakentextminutes->SetText(TimeTakenText(timer->_thetimetaken));
  if (_distancetakentext) _distancetakentext->SetText(job.ShowDistance);
  if (gc->MissionRoadText)
    gc->MissionRoadText->SetText(std::string(game::GameController::GetCurCityName(job.CityName)) + " - " +
                                 std::string(game::GameController::GetCurCityName(job.CouriorCity)));
  if (gc->TravelPassangerText) gc->TravelPassangerText->SetText(job.CouriorType);
  // The gold before the job until the total has come in.
  if (_goldText) _goldText->SetText(engine::FormatNumber(goldBefore));
  // The routine takes the delivery by value; it outlives this call, and a reference to the local
  // would dangle.
  routine_ = StartCoroutine(LevelFinishRoutine(*paid));
  return true;
}

// Lines come in at about 0.30, 0.62, 0.94, 2.09, 2.41, 2.73 and 2.88 seconds after the start. The
// waits add up, so changing one shifts every later line.
engine::Routine JobResultController::LevelFinishRoutine(Delivery d) {
  std::size_t next = 0;
  auto line = [this, &next](const Counter& c, float target) {
    if (next < lines.size() && lines[next]) lines[next]->SetActive(true);
    // Advances even when the line object or its counter is missing, so later counters still match
    // their own entry in lines.
    ++next;
    if (!c) return;
    c->_earnedRewards = target;
    c->_startCounter = true;
  };
  co_await engine::WaitSeconds(0.25);
  if (_exPointsTextRty) _exPointsTextRty->SetText(engine::FormatNumber(d.stored.xpPoints));
  if (_levelText) _levelText->SetText("Level " + engine::FormatNumber(d.stored.level));
  co_await engine::WaitSeconds(0.05);
  line(_toytymBonus, timeBonus);
  co_await engine::WaitSeconds(0.32);
  line(_dstb, dstBonus);
  co_await engine::WaitSeconds(0.32);
  // The experience line has no reward counter: the empty one only shows the line and moves the
  // index on, and its level counter is started separately below.
  line({}, 0.0f);
  if (_experInts) {
    _experInts->_earnedRewards = 400.0f;
    _experInts->_startCounter = true;
    // The text carries the experience really earned, whatever value the counter runs to.
    if (_experInts->_thistext) _experInts->_thistext->SetText("+" + engine::FormatNumber(_xpthisMission));
  }
  co_await engine::WaitSeconds(1.15);
  line(_jbInst, jbMnbonus);
  co_await engine::WaitSeconds(0.32);
  // The charge is stored as a positive amount, so the sign is turned for display: a charge of 50
  // counts to -50.
  line(_gdch, -goodsDamagePenalty);
  co_await engine::WaitSeconds(0.32);
  line(_traffcVic, trafficPenalty);
  co_await engine::WaitSeconds(0.15);
  line(_totalrvnInst, d.lines.total);
  if (_goldText) _goldText->SetText(engine::FormatNumber(d.stored.gold));
  // The lambda holds its own reference and also ends the wait if the counter goes away; without a
  // total counter the page finishes at once.
  if (_totalrvnInst) co_await engine::WaitUntil([c = _totalrvnInst] { return !c || !c->_startCounter; });
  finished = true;
  // The routine is over, so ResetPage has nothing to stop next time.
  routine_ = 0;
}

void JobResultController::Describe(engine::TypeBuilder<JobResultController>& t) {
  t.Name("JobResultController");
// The macro turns the member's own name into the field name, so renaming a member also renames the
// field that scene data must use.
#define HW_FIELD(name) t.Field(#name, &JobResultController::name)
  HW_FIELD(_toytymBonus); HW_FIELD(_dstb); HW_FIELD(_jbInst); HW_FIELD(_gdch); HW_FIELD(_traffcVic);
  HW_FIELD(_totalrvnInst); HW_FIELD(_experInts); HW_FIELD(_levelText); HW_FIELD(_exPointsTextRty);
  HW_FIELD(_timetakentextminutes); HW_FIELD(_distancetakentext); HW_FIELD(_goldText); HW_FIELD(lines);
  HW_FIELD(_xpthisMission); HW_FIELD(timeBonus); HW_FIELD(trafficPenalty); HW_FIELD(goodsDamagePenalty);
  HW_FIELD(jbMnbonus); HW_FIELD(dstBonus); HW_FIELD(finished);
#undef HW_FIELD
  t.Method("JobDoneTrigger", &JobResultController::JobDoneTrigger);
}

}  // namespace jobs
