#pragma once
// A choice among texts. A click opens a list of the options under it (objects "Dropdown List"
// with children "Item 0", "Item 1", ... and a full-screen "Blocker" behind, all on the canvas
// root); choosing an item sets value, closes the list and calls onValueChanged.
#include <string>
#include <vector>

#include "engine/data/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class GameObject;
class Text;

class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;
  int value = 0;
  Ref<Text> captionText;  // shows the chosen option
  float itemHeight = 60.0f;
  int itemFontSize = 32;
  Event onValueChanged;

  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  void Show();
  void Hide();
  bool expanded() const { return static_cast<bool>(list_); }

  void Update() override;
  void OnDisable() override;
  void OnDestroy() override { Hide(); }
  void OnPointerClick(PointerEventData& e) override;
  static void Describe(TypeBuilder<Dropdown>& t);

 private:
  void ShowCaption();

  Ref<GameObject> list_;
  Ref<GameObject> blocker_;
};

}  // namespace engine
