// The game controller's part of the camera views: which heads-up pieces fit each view.
#include "bus/bus_body.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/game_controller.h"

namespace game {

namespace {

void SetShown(const GameController::ObjectRef& o, bool on) {
  if (o) o->SetActive(on);
}

engine::GameObject* DriverOf(const GameController::ObjectRef& vehicle) {
  const BusBody* body = vehicle ? vehicle->GetComponent<BusBody>() : nullptr;
  return body ? body->Driver.get() : nullptr;
}

// Interface pieces keep their place in the rect's anchored position, scene objects in the transform.
glm::vec3 LocalPlace(engine::GameObject& o) {
  if (const auto* rect = o.GetComponent<engine::RectTransform>()) return {rect->anchoredPosition, 0.0f};
  return o.transform().localPosition();
}

void MoveUnder(engine::GameObject& o, engine::GameObject& parent, const glm::vec3& place) {
  o.transform().SetParent(&parent.transform(), false);
  o.transform().SetLocalScale(glm::vec3(1.0f));
  if (auto* rect = o.GetComponent<engine::RectTransform>())
    rect->anchoredPosition = glm::vec2(place);
  else
    o.transform().SetLocalPosition(place);
}

}  // namespace

void GameController::CheckCamView() {
  if (CameraCount == 6) {
    SetShown(Meter2, false);
    SetShown(Meter4, false);
    if (!isOpt_t && bottomUI && bottomUI_topParent) {
      isOpt_t = true;
      isOpt_b = false;
      origPos = LocalPlace(*bottomUI);
      MoveUnder(*bottomUI, *bottomUI_topParent, {origPos.x, 0.0f, origPos.z});
    }
    // The eye sits where the driver's head would be.
    if (engine::GameObject* driver = DriverOf(playerIns); driver && driver->activeSelf()) driver->SetActive(false);
    return;
  }
  if (PauseGame || !Shown(PlayPanel)) return;
  for (const ObjectRef* p : {&MiniMap, &Meter2, &Meter4}) SetShown(*p, true);
  if (engine::GameObject* driver = DriverOf(playerIns)) driver->SetActive(true);
  if (!isOpt_b && bottomUI && bottomUI_bottomParent) {
    // Never moved up, the bar is still where the scene put it.
    if (isOpt_t) MoveUnder(*bottomUI, *bottomUI_bottomParent, origPos);
    isOpt_t = false;
    isOpt_b = true;
  }
}

void GameController::StartCameraUI() { PanelSettings(CameraCount == 1 ? 25 : 1); }

}  // namespace game
