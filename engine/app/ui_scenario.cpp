/*
 * Gives a scenario fingers for the UI: commands that click, hold, press and release an object by
 * path, and subjects that read its text or whether it can be used. A press first passes
 * PressPoint, which ends in Malformed if a player could not make it, and then goes down at the
 * object's centre. Hold and release lift the finger where ReleasePoint finds the object by then,
 * while click lifts it on the spot. The commands share one Fingers, which hands out ids and
 * remembers what press left down.
 */
#include "engine/app/ui_scenario.h"

#include <cstdlib>
#include <map>
#include <memory>

#include "engine/app/scenario.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/math/format.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_subsystem.h"
#include "engine/ui/widget_kit_button.h"

namespace engine {
namespace {

// Scenario fingers stay clear of the ids real and injected touches use.
constexpr int kFirstScenarioFinger = 1000;

// The key is the path as written, so release must repeat the text given to press: "/A/B" and an
// "@Tag" for the same object are two entries. `next` only grows, so no two presses share an id.
struct Fingers {
  std::map<std::string, std::pair<int, glm::vec2>> held;  // path -> finger, where it went down
  int next = kFirstScenarioFinger;
};

std::string Point(glm::vec2 p) {
  std::string s = "(";  // appended, not "(" + ...: GCC 12 warns falsely on that in release builds
  s += FormatNumber(p.x);
  s += ", ";
  s += FormatNumber(p.y);
  s += ")";
  return s;
}

// Where a press on `o` lands, after checking that a player could press it there.
glm::vec2 PressPoint(ScenarioRunner& r, GameObject& o, const std::string& path) {
  const std::string who = "cannot press " + path + ": ";
  if (!o.activeInHierarchy()) {
    // Climbs to the nearest object that is itself switched off, so the message names the cause:
    // pressing /A/B/C with only A off reports "/A is inactive".
    const GameObject* off = &o;
    while (off && off->activeSelf()) off = off->parent();
    r.Malformed(who + "it is hidden (" + (off == &o ? std::string("it is inactive") : off->Path() + " is inactive") + ")");
  }
  const GameObject* root = &o;
  while (root->parent()) root = root->parent();
  // The canvas is looked for on the topmost object only.
  const Canvas* canvas = root->GetComponent<Canvas>();
  if (!canvas || !canvas->isActiveAndEnabled()) r.Malformed(who + "it is not on an active canvas");
  const RectTransform* rt = o.GetComponent<RectTransform>();
  if (!rt) r.Malformed(who + "it has no RectTransform");
  UiSubsystem& ui = UiSubsystem::Of(r.runtime());
  // The centre and the raycast below depend on placement, so layout is brought up to date first.
  ui.Layout();
  // The object that handles the press may differ from `o`, as with a button above its label, so
  // its state is what counts. The reasons go from its own flag to a CanvasGroup above it, and last
  // to the component being disabled.
  if (GameObject* receiver = FindPointerReceiver(&o, kPointerDown | kPointerClick))
    if (const Selectable* s = receiver->GetComponent<Selectable>(); s && !s->IsInteractable()) {
      std::string why = !s->interactable ? "its interactable is false" : "";
      if (why.empty())
        if (const CanvasGroup* g = GroupsAbove(*receiver).notInteractable) why = "the CanvasGroup on " + g->gameObject().Path() + " is not interactable";
      if (why.empty()) why = "its " + s->type().name + " is disabled";
      r.Malformed(who + (receiver == &o ? "it" : receiver->Path()) + " is not interactable (" + why + ")");
    }
  if (GameObject* kit = FindWidgetKitReceiver(&o))
    if (const WidgetKitButton* b = kit->GetComponent<WidgetKitButton>(); b && !b->CanPress())
      r.Malformed(who + (kit == &o ? "it" : kit->Path()) + " is not interactable (its WidgetKitButton is not enabled)");
  if (const CanvasGroup* g = GroupsAbove(o).notBlocking)
    r.Malformed(who + "it takes no pointer input (the CanvasGroup on " + g->gameObject().Path() + " blocks no raycasts)");
  const glm::vec2 centre = rt->ScreenCenter();
  const glm::vec2 screen = ui.screenSize();
  // The far edges are excluded: on a screen 800 wide, x = 0 passes and x = 800 is refused.
  if (centre.x < 0 || centre.y < 0 || centre.x >= screen.x || centre.y >= screen.y)
    r.Malformed(who + "its centre " + Point(centre) + " is off the screen (" + FormatNumber(screen.x) + " x " +
                FormatNumber(screen.y) + ")");
  // The checks so far look at `o` and its parents; the raycast tells what the pointer would really
  // meet, including other objects drawn on top.
  const UiNode* hit = ui.Raycast(centre);
  if (!hit)
    r.Malformed(who + "nothing takes the pointer at its centre " + Point(centre) +
                " (it needs a graphic with raycastTarget, on it or a child)");
  const GameObject& top = hit->graphic->gameObject();
  // Its own subtree takes the press, or a parent under it (a button under its label); anything
  // else is drawn over it.
  if (!top.transform().IsChildOf(o.transform()) && !o.transform().IsChildOf(top.transform()))
    r.Malformed(who + "it is covered by " + top.Path() + " at its centre " + Point(centre));
  return centre;
}

// The object's centre now, or `fallback` when it can no longer be placed.
glm::vec2 ReleasePoint(ScenarioRunner& r, GameObject& o, glm::vec2 fallback) {
  // Frames may have moved the object since the press, so it is laid out again before its centre is
  // read.
  UiSubsystem::Of(r.runtime()).Layout();
  const RectTransform* rt = o.GetComponent<RectTransform>();
  return rt && o.activeInHierarchy() ? rt->ScreenCenter() : fallback;
}

}  // namespace

void AddUiScenarioCommands(ScenarioRunner& runner) {
  UiSubsystem::Of(runner.runtime());
  // Each command's lambda holds a share, so the state lives as long as the runner keeps any of
  // them.
  auto fingers = std::make_shared<Fingers>();

  runner.AddCommand("click", [fingers](ScenarioRunner& r, const ScenarioRunner::Args& a) {
    if (a.size() != 1) r.Malformed("usage: click PATH");
    GameObject& o = r.ResolveObject(a[0]);
    const glm::vec2 at = PressPoint(r, o, a[0]);
    UiSubsystem& ui = UiSubsystem::Of(r.runtime());
    const int finger = fingers->next++;
    // Both ends happen at the same point with no frame stepped between them.
    ui.PointerDown(finger, at);
    ui.PointerUp(finger, at);
  });
  runner.AddCommand("hold", [fingers](ScenarioRunner& r, const ScenarioRunner::Args& a) {
    if (a.size() != 2) r.Malformed("usage: hold PATH S");
    // Read before the finger goes down, so a malformed time presses nothing.
    const double seconds = r.Seconds(a[1]);
    GameObject& o = r.ResolveObject(a[0]);
    const glm::vec2 at = PressPoint(r, o, a[0]);
    const int finger = fingers->next++;
    // The stepped frames can destroy the object, for example when its own press closes the screen.
    // The Ref is tested afterwards, and a lost object is released where it was pressed.
    Ref<GameObject> held(&o);
    UiSubsystem::Of(r.runtime()).PointerDown(finger, at);
    r.StepSeconds(seconds);
    const glm::vec2 up = held ? ReleasePoint(r, *held, at) : at;
    UiSubsystem::Of(r.runtime()).PointerUp(finger, up);
  });
  runner.AddCommand("press", [fingers](ScenarioRunner& r, const ScenarioRunner::Args& a) {
    if (a.size() != 1) r.Malformed("usage: press PATH");
    // A second entry would overwrite the first finger's id, and that finger could then not be
    // released.
    if (fingers->held.contains(a[0])) r.Malformed(a[0] + " is pressed already");
    GameObject& o = r.ResolveObject(a[0]);
    const glm::vec2 at = PressPoint(r, o, a[0]);
    const int finger = fingers->next++;
    fingers->held[a[0]] = {finger, at};
    UiSubsystem::Of(r.runtime()).PointerDown(finger, at);
  });
  runner.AddCommand("release", [fingers](ScenarioRunner& r, const ScenarioRunner::Args& a) {
    if (a.size() != 1) r.Malformed("usage: release PATH");
    auto it = fingers->held.find(a[0]);
    if (it == fingers->held.end()) r.Malformed(a[0] + " was not pressed (press it first)");
    // Copied, not referenced, because the entry is erased next; erasing it lets the path be
    // pressed again.
    const auto [finger, at] = it->second;
    fingers->held.erase(it);
    GameObject& o = r.ResolveObject(a[0]);
    // None of PressPoint's checks are repeated: an object hidden since the press is released at
    // the point where it went down.
    UiSubsystem::Of(r.runtime()).PointerUp(finger, ReleasePoint(r, o, at));
  });

  runner.AddSubject("text", 1, [](ScenarioRunner& r, const ScenarioRunner::Args& a) -> std::string {
    const Text* t = r.ResolveObject(a[0]).GetComponent<Text>();
    if (!t) r.Malformed(a[0] + " has no Text");
    return t->text;
  });
  // Looks at the object itself, not its parents, so a button's label is malformed here although
  // pressing it works. A Selectable takes precedence over a WidgetKitButton.
  runner.AddSubject("interactable", 1, [](ScenarioRunner& r, const ScenarioRunner::Args& a) -> std::string {
    GameObject& o = r.ResolveObject(a[0]);
    if (const Selectable* s = o.GetComponent<Selectable>()) return s->IsInteractable() ? "true" : "false";
    if (const WidgetKitButton* b = o.GetComponent<WidgetKitButton>()) return b->CanPress() ? "true" : "false";
    r.Malformed(a[0] + " has no Button, other Selectable or WidgetKitButton");
  });
}

}  // namespace engine
