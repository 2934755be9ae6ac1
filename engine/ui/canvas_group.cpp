#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"
#include "engine/data/type_builder.h"

namespace engine {

// Walks from the object to the root. A group that ignores its parents still counts itself before
// the walk stops; disabled groups are skipped, that flag included.
GroupState GroupsAbove(const GameObject& object) {
  GroupState s;
  for (const GameObject* o = &object; o; o = o->parent()) {
    const CanvasGroup* g = o->GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    s.alpha *= g->alpha;
    // The flag is still true only at the first group that switches it off, so the nearest one is
    // recorded.
    if (!g->interactable && s.interactable) {
      s.interactable = false;
      s.notInteractable = g;
    }
    if (!g->blocksRaycasts && s.blocksRaycasts) {
      s.blocksRaycasts = false;
      s.notBlocking = g;
    }
    if (g->ignoreParentGroups) break;
  }
  return s;
}

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
  t.Name("CanvasGroup");
  t.Field("alpha", &CanvasGroup::alpha);
  t.Field("interactable", &CanvasGroup::interactable);
  t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void RectMask::Describe(TypeBuilder<RectMask>& t) { t.Name("RectMask"); }

}  // namespace engine
