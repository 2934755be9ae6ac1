/*
 * Runs a drop-down choice whose open list consists of ordinary UI objects made on demand. A click
 * toggles between Show and Hide. Show builds a blocker and a column of buttons under the topmost
 * parent, and those buttons call back to close the list or set the value. The reference to the
 * list doubles as the open state, so Hide has to drop it before Show will build again.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable_fields.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

RectTransform& AddRect(GameObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
                       glm::vec2 sizeDelta) {
  auto* rt = o.AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->anchoredPosition = position;
  rt->sizeDelta = sizeDelta;
  return *rt;
}

}  // namespace

void Dropdown::SetValue(int v) {
  // An index out of range goes to the nearest option: with 3 options, 7 becomes 2. An empty list
  // is handled apart because clamp needs an upper bound no lower than its lower one.
  v = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  if (v == value) return;
  value = v;
  ShowCaption();
  onValueChanged.Invoke();
}

void Dropdown::SetValueWithoutNotify(int v) {
  value = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  ShowCaption();
}

void Dropdown::ShowCaption() {
  // The range test stays here because value and options are public and can change without
  // SetValue's clamp.
  if (Text* caption = captionText.get())
    caption->text = value >= 0 && value < static_cast<int>(options.size()) ? options[static_cast<std::size_t>(value)] : "";
}

void Dropdown::Update() {
  Selectable::Update();
  // Repeated on each update so that direct edits to value or options reach the caption too.
  ShowCaption();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  if (expanded()) Hide();
  else Show();
}

void Dropdown::Show() {
  if (expanded() || options.empty()) return;
  GameObject* root = &gameObject();
  while (root->parent()) root = root->parent();
  Canvas* canvas = root->GetComponent<Canvas>();
  const RectTransform* self = GetComponent<RectTransform>();
  if (!canvas || !self) return;
  Scene& s = scene();

  GameObject* blocker = s.CreateObject("Blocker", root);
  AddRect(*blocker, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  blocker->AddComponent<Image>()->color = Color::Clear();
  // The listeners sit on objects under the root, so they hold a Ref and test it rather than keep a
  // bare pointer to the dropdown.
  Ref<Dropdown> me(this);
  blocker->AddComponent<Button>()->onClick.AddListener([me] {
    if (Dropdown* d = me.get()) d->Hide();
  });
  blocker_ = blocker;

  // Under the dropdown, as wide as it, in the canvas root's units.
  const auto corners = self->WorldCorners();
  // Going through the root's local space takes out the canvas scale; the length of the bottom edge
  // then gives the width even when the dropdown is rotated.
  const glm::vec3 bottomLeft = root->transform().InverseTransformPoint(corners[0]);
  const glm::vec3 bottomRight = root->transform().InverseTransformPoint(corners[3]);
  const float width = glm::length(bottomRight - bottomLeft);
  const float height = itemHeight * static_cast<float>(options.size());
  GameObject* list = s.CreateObject("Dropdown List", root);
  // The pivot {0, 1} is the list's top-left corner, so the list hangs down from the dropdown's
  // bottom-left corner.
  AddRect(*list, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 1.0f}, glm::vec2(bottomLeft), {width, height});
  Image* panel = list->AddComponent<Image>();
  panel->sprite = "ui/rounded";
  panel->type = ImageType::Sliced;
  panel->border = glm::vec4(16.0f);
  panel->color = {0.15f, 0.15f, 0.18f, 0.96f};
  list_ = list;

  for (std::size_t i = 0; i < options.size(); ++i) {
    GameObject* item = s.CreateObject("Item " + std::to_string(i), list);
    // Stretched across the list and hung from its top edge: at an itemHeight of 60, item 2 starts
    // 120 below it.
    AddRect(*item, {0, 1}, {1, 1}, {0.5f, 1.0f}, {0, -itemHeight * static_cast<float>(i)}, {0, itemHeight});
    Image* back = item->AddComponent<Image>();
    back->color = static_cast<int>(i) == value ? Color{0.3f, 0.45f, 0.8f, 1.0f} : Color{1, 1, 1, 0.04f};
    const int index = static_cast<int>(i);
    item->AddComponent<Button>()->onClick.AddListener([me, index] {
      if (Dropdown* d = me.get()) {
        // Closing first means onValueChanged runs with expanded() already false, so a listener may
        // open the list again.
        d->Hide();
        d->SetValue(index);
      }
    });
    GameObject* label = s.CreateObject("Item Label", item);
    AddRect(*label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-24, 0});
    Text* text = label->AddComponent<Text>();
    text->text = options[i];
    text->fontSize = itemFontSize;
    text->alignment = TextAnchor::MiddleLeft;
  }
}

void Dropdown::Hide() {
  for (Ref<GameObject>* r : {&list_, &blocker_})
    if (GameObject* o = r->get()) {
      o->SetActive(false);
      o->runtime().Destroy(o);
      // Without the reset, expanded() could still report an open list; a second Hide finds both
      // references empty and does nothing.
      r->reset();
    }
}

void Dropdown::Describe(TypeBuilder<Dropdown>& t) {
  t.Name("Dropdown");
  DescribeSelectable(t);
  t.Field("options", &Dropdown::options);
  t.Field("value", &Dropdown::value);
  t.Field("captionText", &Dropdown::captionText);
  t.Field("itemHeight", &Dropdown::itemHeight);
  t.Field("itemFontSize", &Dropdown::itemFontSize);
  t.Field("onValueChanged", &Dropdown::onValueChanged);
  t.Method("SetValue", &Dropdown::SetValue);
  t.Method("Show", &Dropdown::Show);
  t.Method("Hide", &Dropdown::Hide);
}

}  // namespace engine
