#pragma once
#include "engine/data/event.h"
#include "engine/ui/selectable.h"

namespace engine {

// An on / off switch: a click flips isOn, shows or hides its check graphic and calls
// onValueChanged (whose listeners read isOn).
class Toggle : public Selectable {
 public:
  bool isOn = true;
  Ref<Graphic> graphic;  // shown while on
  Event onValueChanged;

  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void Start() override { ShowGraphic(); }
  void Update() override;
  void OnPointerClick(PointerEventData& e) override;
  static void Describe(TypeBuilder<Toggle>& t);

 private:
  void ShowGraphic();
};

}  // namespace engine
