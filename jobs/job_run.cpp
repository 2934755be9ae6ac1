// The game controller's view of the running job, read from the catalogue.
#include "game/game_controller.h"
#include "jobs/mission_progress.h"
#include "jobs/mission_timer.h"

namespace game {

namespace {

const jobs::Missions* CurrentJob() {
  return jobs::MissionProgress::instance ? jobs::MissionProgress::instance->Current() : nullptr;
}

}  // namespace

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

void GameController::SetMissionMinutes(float seconds) {
  if (!jobs::MissionTimer::instance) return;
  jobs::MissionTimer::instance->ConvertSecondsToMinutes(seconds);
  jobs::MissionTimer::instance->startCounter = true;
}

}  // namespace game
