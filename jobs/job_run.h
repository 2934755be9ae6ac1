#pragma once
// One job from the accept click to the pay-out, on the scene's hub, catalogue and countdown.
#include "jobs/job_rules.h"
#include "jobs/mission_progress.h"

namespace game {
class GameController;
}

namespace jobs {

class MissionTimer;

// The current job starts: countdown at its time, the fuel gauge sized to it, the cargo bar full
// for the driven truck, the cargo bar shown. False when there is no current job.
bool StartJob(game::GameController& gc, const MissionProgress& progress, MissionTimer& timer);

struct Delivery {
  PayLines lines;
  int earnedXp = 0;
  Payout stored;
};
// The running job is delivered: the countdown stops, the pay lines are computed and gold,
// experience, level and the next job's key are stored in one transaction. Empty when no job runs.
std::optional<Delivery> CompleteJob(game::GameController& gc, const MissionProgress& progress, MissionTimer& timer);

}  // namespace jobs
