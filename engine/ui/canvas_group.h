#pragma once
#include "engine/core/component.h"

namespace engine {

class GameObject;

// Fades, disables or hides from pointers a whole subtree. Groups nest: alpha multiplies, and a
// group that is not interactable (or blocks no raycasts) switches that off for everything
// below it, up to a group that ignores its parents.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  static void Describe(TypeBuilder<CanvasGroup>& t);
};

// The groups above an object (itself included), read on demand.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  const CanvasGroup* notInteractable = nullptr;  // the group that switched interaction off
  const CanvasGroup* notBlocking = nullptr;       // the group that switched raycasts off
};
GroupState GroupsAbove(const GameObject& object);

// Clips what its children draw, and where pointers reach them, to its own rect.
class RectMask : public Component {
 public:
  static void Describe(TypeBuilder<RectMask>& t);
};

}  // namespace engine
