/*
 * Keeps the countdown as separate minutes and seconds, drained frame by frame in Update while
 * startCounter is set. ConvertSecondsToMinutes loads a duration but does not start it; the counter
 * has to be started with a job active, because Update clears the flag on a frame without one. Show
 * redraws the text each frame from Remaining().
 */
#include "jobs/mission_timer.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/ui/text.h"
#include "game/game_controller.h"
#include "jobs/job_rules.h"

namespace jobs {

namespace {

bool JobRunning() { return game::GameController::instance && game::GameController::instance->MissionActive; }

}  // namespace

// Negative input counts as 0 and fractions are dropped: 125.7 gives 2 minutes and 5 seconds.
void MissionTimer::ConvertSecondsToMinutes(float totalSeconds) {
  const float whole = std::floor(std::max(0.0f, totalSeconds));
  seconds = std::fmod(whole, 60.0f);
  minutes = std::floor(whole / 60.0f);
  _thetimetaken = 0;
}

void MissionTimer::ResetTImer() {
  seconds = minutes = 0;
  if (timerText) timerText->SetText("00 : 00");
}

void MissionTimer::Awake() { instance = engine::Ref<MissionTimer>(this); }

void MissionTimer::OnDestroy() {
  // A timer that took the slot in a later Awake stays registered.
  if (instance.get() == this) instance = {};
}

void MissionTimer::Start() {
  if (!timerText) timerText = engine::Ref<engine::Text>(gameObject().GetComponent<engine::Text>());
}

void MissionTimer::Update() {
  if (startCounter) {
    const float dt = runtime().time().deltaTime();
    if (seconds > 0) {
      seconds = std::max(0.0f, seconds - dt);
      _thetimetaken += dt;
    } else if (minutes > 0) {
      // Borrowing a minute leaves Remaining() unchanged: 2 min 0 s becomes 1 min 60 s, still 120.
      seconds = 60;
      minutes -= 1;
    } else {
      startCounter = false;
      // Stopping first makes the time-out open once.
      if (JobRunning()) game::GameController::instance->PanelSettings(20);
    }
  }
  if (!JobRunning()) startCounter = false;
  Show();
}

void MissionTimer::Show() {
  if (!timerText) return;
  timerText->SetText(JobRunning() ? TimerText(Remaining()) : "00 : 00");
}

void MissionTimer::Describe(engine::TypeBuilder<MissionTimer>& t) {
  t.Name("MissionTimer");
  t.Field("timerText", &MissionTimer::timerText);
  t.Field("startCounter", &MissionTimer::startCounter);
  t.Field("seconds", &MissionTimer::seconds);
  t.Field("minutes", &MissionTimer::minutes);
  t.Field("_thetimetaken", &MissionTimer::_thetimetaken);
  t.Method("ResetTImer", &MissionTimer::ResetTImer);
}

}  // namespace jobs
