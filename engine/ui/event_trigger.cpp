/*
 * Delivers each pointer event along two routes: first the Event bound in data, which gets no
 * arguments, then the listeners added in code, which get the pointer data. Both are picked by the
 * numeric value of the event type.
 */
#include "engine/ui/event_trigger.h"

#include "engine/data/type_builder.h"

namespace engine {

Event& EventTrigger::EventOf(EventTriggerType type) {
  // Must keep the order of EventTriggerType, whose value is the index here.
  Event* events[] = {&pointerEnter, &pointerExit, &pointerDown, &pointerUp, &pointerClick, &beginDrag, &drag, &endDrag};
  return *events[static_cast<int>(type)];
}

void EventTrigger::AddListener(EventTriggerType type, Listener listener) {
  listeners_[static_cast<std::size_t>(type)].push_back(std::move(listener));
}

// Clears only listeners added in code; calls bound to the Event fields stay.
void EventTrigger::RemoveAllListeners(EventTriggerType type) { listeners_[static_cast<std::size_t>(type)].clear(); }

void EventTrigger::Fire(EventTriggerType type, const PointerEventData& e) {
  EventOf(type).Invoke();
  // Copied after Invoke, so a listener added by a bound call still runs this time.
  const auto listeners = listeners_[static_cast<std::size_t>(type)];  // a listener may add or remove others
  for (const Listener& l : listeners) l(e);
}

void EventTrigger::Describe(TypeBuilder<EventTrigger>& t) {
  t.Name("EventTrigger");
  t.Field("pointerEnter", &EventTrigger::pointerEnter);
  t.Field("pointerExit", &EventTrigger::pointerExit);
  t.Field("pointerDown", &EventTrigger::pointerDown);
  t.Field("pointerUp", &EventTrigger::pointerUp);
  t.Field("pointerClick", &EventTrigger::pointerClick);
  t.Field("beginDrag", &EventTrigger::beginDrag);
  t.Field("drag", &EventTrigger::drag);
  t.Field("endDrag", &EventTrigger::endDrag);
}

}  // namespace engine
