#pragma once
// The job's countdown: minutes and seconds left, the time taken, and its display. At zero with
// a job running it opens the time-out layout, once.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

namespace jobs {

class MissionTimer : public engine::Component {
 public:
  static inline engine::Ref<MissionTimer> instance;

  engine::Ref<engine::Text> timerText;  // the text on this object when not set
  bool startCounter = false;
  float seconds = 0;
  float minutes = 0;
  float _thetimetaken = 0;

  // Sets the countdown to `totalSeconds` (whole seconds) and restarts the time taken.
  void ConvertSecondsToMinutes(float totalSeconds);
  void ResetTImer();
  float Remaining() const { return minutes * 60.0f + seconds; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  static void Describe(engine::TypeBuilder<MissionTimer>& t);

 private:
  void Show();
};

}  // namespace jobs
