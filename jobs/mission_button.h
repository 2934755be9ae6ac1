#pragma once
// One row of the job board: the job's title, route, goods, distance, time and pay, locked until
// the store holds the job's key; its accept button starts the job.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace jobs {

class MissionButton : public engine::Component {
 public:
  int _missionIndex = 0;
  engine::Ref<engine::Text> _shipmentTitles, _costs, route, goods, distanceAndTime;
  engine::Ref<engine::GameObject> lockOverlay;
  engine::Ref<engine::Button> _thisbutton;  // accept
  float missionkey = 0;
  bool clickableTrue = false;

  // Texts and lock look for the job of `city` at this row's index.
  void Fill(int city);
  void LockUnlockMission();
  // Accept: an unlocked row's job becomes the current one and starts; a locked row only refreshes.
  void AcceptClickButton();

  static void Describe(engine::TypeBuilder<MissionButton>& t);
};

}  // namespace jobs
