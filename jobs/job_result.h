#pragma once
// The result page of a delivered job. The delivery stores gold, experience, level and the next
// job's key at once (one store transaction, before anything is shown); the page then brings its
// lines in one by one with their counters and waits for a continue button.
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "jobs/job_run.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {
class GameController;
class RewardCounterText;
class LevelCounterText;
}  // namespace game

namespace jobs {

class MissionProgress;
class MissionTimer;

// The time-taken text: under a minute whole seconds ("42 secs"), else whole minutes ("3 mins").
std::string TimeTakenText(float seconds);

class JobResultController : public engine::Component {
 public:
  static inline engine::Ref<JobResultController> instance;
  using Counter = engine::Ref<game::RewardCounterText>;
  using TextRef = engine::Ref<engine::Text>;

  Counter _toytymBonus, _dstb, _jbInst, _gdch, _traffcVic, _totalrvnInst;
  engine::Ref<game::LevelCounterText> _experInts;
  TextRef _levelText, _exPointsTextRty, _timetakentextminutes, _distancetakentext, _goldText;
  // The page's lines in the order they come in: time, distance, experience, job money, damage,
  // traffic, total. Hidden until their turn.
  std::vector<engine::Ref<engine::GameObject>> lines;
  int _xpthisMission = 0;
  float timeBonus = 0, trafficPenalty = 0, goodsDamagePenalty = 0, jbMnbonus = 0, dstBonus = 0;
  bool finished = false;  // every line is in and the total has reached its value

  // The delivery: closes the drive's panels, pays (one transaction) and starts the page. False
  // when no job runs; then nothing changes.
  bool JobDoneTrigger();
  // The share of `earnedXP` withheld by the scene's `xp` fraction.
  float ReducedXpPoints(float earnedXP) const;

  void Awake() override;
  void OnDestroy() override;
  static void Describe(engine::TypeBuilder<JobResultController>& t);

 private:
  engine::Routine LevelFinishRoutine(Delivery d);
  void ResetPage();

  engine::RoutineId routine_ = 0;
};

// The delivery zone's hand-over: the result page when the scene has one, else the pay-out alone.
bool DeliverJob(game::GameController& gc, MissionProgress& progress, MissionTimer& timer);

}  // namespace jobs
