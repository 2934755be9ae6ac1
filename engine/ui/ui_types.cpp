/*
 * Enters the UI's component types, from Canvas to MinimapMarker, in the one global Registry.
 */
#include "engine/ui/ui_types.h"

#include "engine/data/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/minimap.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/tween_piece.h"
#include "engine/ui/widget_kit_button.h"

namespace engine {

// Nothing is registered until this is called, so it has to run before the registry is asked for
// any of these types. A new UI component needs its own line here.
void RegisterUiTypes() {
  Registry& r = Registry::Global();
  r.Add<Canvas>();
  r.Add<RectTransform>();
  r.Add<CanvasGroup>();
  r.Add<RectMask>();
  r.Add<Image>();
  r.Add<Text>();
  r.Add<Button>();
  r.Add<Toggle>();
  r.Add<Slider>();
  r.Add<Dropdown>();
  r.Add<EventTrigger>();
  r.Add<WidgetKitButton>();
  r.Add<TweenPiece>();
  r.Add<Minimap>();
  r.Add<MinimapMarker>();
}

}  // namespace engine
