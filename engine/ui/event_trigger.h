/*
 * Declares a component that turns the pointer callbacks of its object into events others can
 * subscribe to. Each override passes its event type and the pointer data to Fire, which reaches
 * both the public Event fields and the private listener lists. The enum ties these together, as
 * its values index both.
 */
#pragma once
// Pointer events of its object as bindable lists: calls bound in data, and listeners added in
// code that receive the pointer (position, delta, finger). It takes every pointer event, so
// nothing above it in the hierarchy sees them.
#include <array>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/event.h"
#include "engine/ui/pointer_events.h"

namespace engine {

// The values run from 0 to 7 and serve as indices, so a new entry needs a matching place in
// EventOf, in listeners_ and in the name table below.
enum class EventTriggerType { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };
// The argument only selects the overload by type; its value is not used.
inline auto EnumEntries(EventTriggerType) {
  using E = EventTriggerType;
  using P = std::pair<std::string_view, E>;
  return std::array{P{"PointerEnter", E::PointerEnter}, P{"PointerExit", E::PointerExit},
                    P{"PointerDown", E::PointerDown},   P{"PointerUp", E::PointerUp},
                    P{"PointerClick", E::PointerClick}, P{"BeginDrag", E::BeginDrag},
                    P{"Drag", E::Drag},                 P{"EndDrag", E::EndDrag}};
}

class EventTrigger : public Component, public PointerHandler {
 public:
  using Listener = std::function<void(const PointerEventData&)>;

  Event pointerEnter, pointerExit, pointerDown, pointerUp, pointerClick, beginDrag, drag, endDrag;

  void AddListener(EventTriggerType type, Listener listener);
  void RemoveAllListeners(EventTriggerType type);

  // While inactive or disabled it asks for no events at all.
  uint32_t PointerEvents() const override { return isActiveAndEnabled() ? kAllPointerEvents : 0u; }
  void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
  void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }

  static void Describe(TypeBuilder<EventTrigger>& t);

 private:
  Event& EventOf(EventTriggerType type);
  void Fire(EventTriggerType type, const PointerEventData& e);

  // One list per event type, indexed by the enum value: Drag is 6, so its listeners are in
  // listeners_[6].
  std::array<std::vector<Listener>, 8> listeners_;
};

}  // namespace engine
