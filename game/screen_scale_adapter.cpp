// Screen measurement and the per-object interface scaling that follows it.
#include "game/screen_scale_adapter.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/data/type_builder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_subsystem.h"

namespace game {

void ScreenScaleAdapter::Init(engine::Runtime& runtime) {
  const glm::vec2 screen = engine::UiSubsystem::Of(runtime).screenSize();
  Init(screen.x, screen.y);
}

// Sorting the sides gives landscape values for a device held either way. For 2400 × 1080, scaleX
// is 1.875, scaleY and uiScale are 1.5, and adjustScaleX is 1.25: the extra width left over once
// the interface is scaled by height.
void ScreenScaleAdapter::Init(float screenWidth, float screenHeight) {
  width = std::max(screenWidth, screenHeight);
  height = std::min(screenWidth, screenHeight);
  scaleX = width / fullscreenWidth;
  scaleY = height / fullscreenHeight;
  uiScale = height / uiScaleHeight;
  adjustScaleX = scaleX / uiScale;
  adjustScaleY = scaleY / uiScale;
}

void UiScaleFitter::Start() {
  // Init must have run before this Start: until then the static sizes hold their 1280 × 720
  // defaults, which count as standard, and the object stays unscaled.
  if (!openAdaptor || ScreenScaleAdapter::IsStandardScreen()) return;
  const float k = ScreenScaleAdapter::adjustScaleX;
  engine::Transform& t = transform();
  const glm::vec3 s = t.localScale();
  // The factor replaces the x and y scale, while z keeps its own value.
  t.SetLocalScale({k, k, s.z});
  if (!adjustPos) return;
  // An interface object is placed relative to its anchors, so its anchored position is scaled;
  // other objects have their local x and y scaled.
  if (auto* rect = gameObject().GetComponent<engine::RectTransform>())
    rect->anchoredPosition *= k;
  else
    t.SetLocalPosition({t.localPosition().x * k, t.localPosition().y * k, t.localPosition().z});
}

void UiScaleFitter::Describe(engine::TypeBuilder<UiScaleFitter>& t) {
  t.Name("UiScaleFitter");
  t.Field("openAdaptor", &UiScaleFitter::openAdaptor);
  t.Field("adjustPos", &UiScaleFitter::adjustPos);
}

}  // namespace game
