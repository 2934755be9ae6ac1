/*
 * Runs the UI's share of a frame. BeginFrame takes the screen size, lays out the canvases and
 * turns touches into pointer calls; LateFrame advances tracked pieces; Render builds the canvases'
 * list, runs the OnGUI pass and draws both. Layout refills nodes_ in drawing order, and hit tests
 * walk it backwards so that the topmost node answers first. A press lives in pointers_ from
 * PointerDown to PointerUp, with its receivers held through Ref, because handlers run in between
 * and may change objects or end the press. Drawing compares this frame with the last to copy
 * unchanged nodes and reuse the sorted list.
 */
#include "engine/ui/ui_subsystem.h"

#include <algorithm>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/content.h"
#include "engine/input/input.h"
#include "engine/render/render_subsystem.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/gui.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/tween_piece.h"
#include "engine/ui/ui_gl_backend.h"

namespace engine {
namespace {

// Collects Refs before anything is called, so a handler that adds or removes components does not
// disturb the walk over o.components(). Callers test each Ref again, since an earlier handler may
// have taken a later one away.
template <class Handler>
std::vector<Ref<Component>> HandlersOn(GameObject& o) {
  std::vector<Ref<Component>> out;
  for (const auto& c : o.components())
    if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) out.emplace_back(c.get());
  return out;
}

// Calls `fn` on every live pointer handler of `o` that takes `bit`.
void Deliver(GameObject* o, uint32_t bit, void (PointerHandler::*fn)(PointerEventData&), PointerEventData& e) {
  if (!o) return;
  for (const Ref<Component>& r : HandlersOn<PointerHandler>(*o)) {
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    auto* h = dynamic_cast<PointerHandler*>(c);
    if (h->PointerEvents() & bit) (h->*fn)(e);
  }
}

// Lists the object first, then its parents up to the root. Null gives an empty chain, so in Hover
// a pointer that moves onto nothing makes the whole old chain leave.
std::vector<GameObject*> Chain(GameObject* o) {
  std::vector<GameObject*> out;
  for (; o; o = o->parent()) out.push_back(o);
  return out;
}

}  // namespace

// Climbs from the hit object, so a press on a label inside a button reaches the button when the
// label handles none of the bits. One matching bit of `events` is enough.
GameObject* FindPointerReceiver(GameObject* from, uint32_t events) {
  for (GameObject* o = from; o; o = o->parent())
    for (const auto& c : o->components())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled() && (h->PointerEvents() & events))
        return o;
  return nullptr;
}

GameObject* FindWidgetKitReceiver(GameObject* from) {
  for (GameObject* o = from; o; o = o->parent())
    for (const auto& c : o->components())
      if (dynamic_cast<WidgetKitListener*>(c.get()) && c->isActiveAndEnabled()) return o;
  return nullptr;
}

// Members are built in the order the header declares them. When Gui receives *this, runtime_,
// screen_, sprites_ and fonts_ exist but nothing declared after gui_ does, so its constructor must
// not use those.
UiSubsystem::UiSubsystem(Runtime& runtime)
    : runtime_(runtime),
      sprites_(std::make_unique<SpriteLibrary>([&runtime] {
        const Content* c = ContentOf(runtime);
        return c ? c->root() : std::filesystem::path();
      })),
      fonts_(std::make_unique<FontLibrary>()),
      gui_(std::make_unique<Gui>(*this)) {}

// Defined here because the unique_ptr members need the full types to delete them, and the header
// only forward-declares those.
UiSubsystem::~UiSubsystem() = default;

UiSubsystem& UiSubsystem::Of(Runtime& runtime) {
  if (UiSubsystem* ui = runtime.GetSubsystem<UiSubsystem>()) return *ui;
  return runtime.AddSubsystem(std::make_unique<UiSubsystem>(runtime));
}

// Each side is at least one pixel: a surface of 0 x 0 becomes 1 x 1, so layout and sorting do not
// see an empty screen.
void UiSubsystem::SetScreenSize(glm::vec2 pixels) { screen_ = glm::max(pixels, glm::vec2(1.0f)); }

// ---- layout and hit testing ---------------------------------------------------------------------

std::vector<Canvas*> UiSubsystem::Canvases() const {
  std::vector<Canvas*> out;
  const auto gather = [&](const Scene& s) {
    for (const auto& root : s.roots())
      if (!root->destroyed() && root->activeInHierarchy())
        if (Canvas* c = root->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) out.push_back(c);
  };
  if (const Scene* active = runtime_.scenes().active()) gather(*active);
  gather(runtime_.scenes().persistent());
  // Stable, so at equal order the active scene's canvases stay before the persistent ones and are
  // drawn under them. Active orders 5 and 0 with a persistent 0 give active 0, persistent 0,
  // active 5.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void UiSubsystem::Layout() {
  // Refills the vector in place, so UiNode pointers from an earlier Raycast or RaycastAll must not
  // be kept across this call.
  nodes_.clear();
  for (Canvas* c : Canvases()) c->Layout(screen_, &nodes_);
}

namespace {
// The clip is tested in screen pixels, the rect and the graphic's own shape in local units. A
// point that ScreenToLocal cannot convert is no hit.
bool TakesPointer(const UiNode& n, glm::vec2 screen) {
  if (!n.graphic->raycastTarget || !n.blocksRaycasts || n.graphic->destroyed() || !n.clip.Contains(screen)) return false;
  glm::vec2 local;
  return n.rect->ScreenToLocal(screen, local) && n.rect->rect().Contains(local) && n.graphic->Hits(local);
}
}  // namespace

const UiNode* UiSubsystem::Raycast(glm::vec2 screen) const {
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
    if (TakesPointer(*it, screen)) return &*it;
  return nullptr;
}

std::vector<const UiNode*> UiSubsystem::RaycastAll(glm::vec2 screen) const {
  std::vector<const UiNode*> out;
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
    if (TakesPointer(*it, screen)) out.push_back(&*it);
  return out;
}

GameObject* UiSubsystem::HitObject(glm::vec2 screen) {
  const UiNode* n = Raycast(screen);
  return n ? &n->graphic->gameObject() : nullptr;
}

// ---- pointers -----------------------------------------------------------------------------------

void UiSubsystem::Hover(int finger, GameObject* over, glm::vec2 screen) {
  GameObject* before = hovered_[finger].get();
  if (before != over) {
    // Only the difference between the chains gets events. Moving from A to B under the same Panel
    // compares {A, Panel} with {B, Panel}: A leaves, B enters and Panel hears nothing.
    const std::vector<GameObject*> oldChain = Chain(before), newChain = Chain(over);
    PointerEventData e;
    if (auto it = pointers_.find(finger); it != pointers_.end()) e = it->second.data;
    e.fingerId = finger;
    e.position = screen;
    e.hit = over;
    std::vector<Ref<GameObject>> leaving, entering;
    for (GameObject* o : oldChain)
      if (std::find(newChain.begin(), newChain.end(), o) == newChain.end()) leaving.emplace_back(o);
    for (GameObject* o : newChain)
      if (std::find(oldChain.begin(), oldChain.end(), o) == oldChain.end()) entering.emplace_back(o);
    // Stored before the events go out, so a handler that leads back into Hover compares against
    // the new object and does not repeat this change.
    hovered_[finger] = over;
    for (const Ref<GameObject>& o : leaving) Deliver(o.get(), kPointerExit, &PointerHandler::OnPointerExit, e);
    for (const Ref<GameObject>& o : entering) Deliver(o.get(), kPointerEnter, &PointerHandler::OnPointerEnter, e);
  }
  if (finger != 0) return;  // the widget kit hovers with the mouse only
  GameObject* kitBefore = kitHovered_[finger].get();
  // The kit has one hovered object, the nearest listener upwards, rather than a chain. Moving
  // between two children of the same listener therefore sends no OnHover.
  GameObject* kitNow = FindWidgetKitReceiver(over);
  if (kitBefore == kitNow) return;
  kitHovered_[finger] = kitNow;
  WidgetKitTouch touch;
  touch.fingerId = finger;
  for (GameObject* o : {kitBefore, kitNow}) {
    if (!o) continue;
    const bool entering = o == kitNow;
    currentTouch_ = &touch;
    for (const Ref<Component>& r : HandlersOn<WidgetKitListener>(*o))
      if (Component* c = r.get()) dynamic_cast<WidgetKitListener*>(c)->OnHover(entering);
    currentTouch_ = nullptr;
  }
}

void UiSubsystem::KitDeliver(int finger, Pointer& p, GameObject* target, const std::function<void(WidgetKitListener&)>& fn) {
  if (!target) return;
  // Restored at the end, so a delivery made from inside a listener leaves the outer one's touch
  // current. Listeners can write to the touch through currentTouch(), and PointerUp reads its
  // clickNotification afterwards.
  WidgetKitTouch* saved = currentTouch_;
  currentTouch_ = &p.touch;
  p.touch.fingerId = finger;
  for (const Ref<Component>& r : HandlersOn<WidgetKitListener>(*target))
    if (Component* c = r.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<WidgetKitListener*>(c));
  currentTouch_ = saved;
}

void UiSubsystem::PointerDown(int finger, glm::vec2 screen) {
  if (pointers_.contains(finger)) PointerUp(finger, screen);  // an up that never came
  Layout();
  GameObject* hit = HitObject(screen);
  Pointer& p = pointers_[finger];
  p.data.fingerId = finger;
  p.data.position = p.data.pressPosition = screen;
  p.data.hit = hit;
  // Press and drag receivers are searched separately: a button inside a scrolling list can take
  // the click while the list further up takes the drag.
  GameObject* press = FindPointerReceiver(hit, kPointerDown | kPointerClick);
  p.data.pressed = press;
  p.press = press;
  p.drag = FindPointerReceiver(hit, kBeginDrag | kDrag | kEndDrag);
  GameObject* kit = FindWidgetKitReceiver(hit);
  p.kit = kit;
  p.touch.position = p.touch.pressPosition = screen;
  p.touch.clickNotification = ClickNotification::Always;
  gui_->PointerDown(finger, screen);
  Hover(finger, hit, screen);
  // Looked up again before each delivery, since the handlers just run may have released this
  // finger and erased its entry.
  if (auto it = pointers_.find(finger); it != pointers_.end())
    Deliver(press, kPointerDown, &PointerHandler::OnPointerDown, it->second.data);
  if (auto it = pointers_.find(finger); it != pointers_.end())
    KitDeliver(finger, it->second, it->second.kit.get(), [](WidgetKitListener& l) { l.OnPress(true); });
}

void UiSubsystem::PointerMove(int finger, glm::vec2 screen) {
  gui_->PointerMove(finger, screen);
  Layout();
  GameObject* hit = HitObject(screen);
  auto it = pointers_.find(finger);
  // A finger that is not pressed only hovers; there is no press to measure a drag from.
  if (it == pointers_.end()) {
    Hover(finger, hit, screen);
    return;
  }
  {
    Pointer& p = it->second;
    // The delta must be taken before the position is overwritten. From (100, 50) to (104, 53) it
    // is (4, 3).
    p.data.delta = screen - p.data.position;
    p.data.position = screen;
    p.data.hit = hit;
    p.touch.delta = screen - p.touch.position;
    p.touch.position = screen;
  }
  Hover(finger, hit, screen);
  it = pointers_.find(finger);
  if (it == pointers_.end()) return;
  // Measured from the press point, not from the last move, so slow movement adds up: at a
  // threshold of 10, ten moves of 1 pixel in a straight line start the drag on the tenth. It then
  // stays a drag even if the pointer returns.
  if (!it->second.data.dragging && glm::length(screen - it->second.data.pressPosition) >= dragThreshold) {
    it->second.data.dragging = true;
    it->second.touch.dragStarted = true;
    // Only the default is changed; another value set by a listener during the press is kept.
    if (it->second.touch.clickNotification == ClickNotification::Always)
      it->second.touch.clickNotification = ClickNotification::BasedOnDelta;
    Deliver(it->second.drag.get(), kBeginDrag, &PointerHandler::OnBeginDrag, it->second.data);
  }
  it = pointers_.find(finger);
  if (it == pointers_.end() || !it->second.data.dragging) return;
  // The move that crosses the threshold sends OnBeginDrag and then OnDrag, with that move's delta
  // alone rather than the whole way from the press point.
  Deliver(it->second.drag.get(), kDrag, &PointerHandler::OnDrag, it->second.data);
  it = pointers_.find(finger);
  if (it == pointers_.end()) return;
  const glm::vec2 delta = it->second.touch.delta;
  KitDeliver(finger, it->second, it->second.kit.get(), [delta](WidgetKitListener& l) { l.OnDrag(delta); });
}

void UiSubsystem::PointerUp(int finger, glm::vec2 screen) {
  gui_->PointerUp(finger, screen);
  auto it = pointers_.find(finger);
  if (it == pointers_.end()) return;
  Layout();
  // Taken out of the map before any event, so handlers already see IsPointerDown as false, and one
  // that presses the same finger again gets a fresh entry while this release finishes on its own
  // copy.
  Pointer p = std::move(it->second);
  pointers_.erase(it);
  GameObject* hit = HitObject(screen);
  p.data.delta = screen - p.data.position;
  p.data.position = screen;
  p.data.hit = hit;
  p.touch.delta = screen - p.touch.position;
  p.touch.position = screen;
  GameObject* press = p.press.get();
  p.data.pressed = press;
  Deliver(press, kPointerUp, &PointerHandler::OnPointerUp, p.data);
  // A click needs the release to resolve to the same receiver as the press, and eligibleForClick
  // to be still set. The order is up, click, end of drag.
  if (press && p.data.eligibleForClick && FindPointerReceiver(hit, kPointerDown | kPointerClick) == press)
    Deliver(p.press.get(), kPointerClick, &PointerHandler::OnPointerClick, p.data);
  if (p.data.dragging) Deliver(p.drag.get(), kEndDrag, &PointerHandler::OnEndDrag, p.data);
  if (GameObject* kit = p.kit.get()) {
    KitDeliver(finger, p, kit, [](WidgetKitListener& l) { l.OnPress(false); });
    // Read after OnPress(false), so a listener can still change it there. With BasedOnDelta and a
    // threshold of 10, a press at (100, 100) released at (103, 104) is 5 pixels away and clicks;
    // released at (106, 108) it is 10 away and does not.
    const ClickNotification n = p.touch.clickNotification;
    const bool click = n == ClickNotification::Always ||
                       (n == ClickNotification::BasedOnDelta && glm::length(screen - p.touch.pressPosition) < dragThreshold);
    if (click && p.kit.get() && FindWidgetKitReceiver(hit) == p.kit.get())
      KitDeliver(finger, p, p.kit.get(), [](WidgetKitListener& l) { l.OnClick(); });
  }
  if (finger != 0) Hover(finger, nullptr, screen);  // a lifted finger is over nothing
}

// ---- tweens -------------------------------------------------------------------------------------

void UiSubsystem::Track(TweenPiece* piece) {
  // A piece tracked twice keeps one entry, so it does not advance twice in a frame.
  for (const Ref<TweenPiece>& r : tweens_)
    if (r.get() == piece) return;
  tweens_.emplace_back(piece);
}

void UiSubsystem::LateFrame(Runtime& rt) {
  // Iterates over a copy because Advance may lead to Track, which can grow tweens_. A piece first
  // tracked during this loop starts advancing next frame.
  const std::vector<Ref<TweenPiece>> playing = tweens_;
  const Time& t = rt.time();
  for (const Ref<TweenPiece>& r : playing)
    if (TweenPiece* piece = r.get(); piece && !piece->destroyed() && piece->isPlaying())
      piece->Advance(piece->ignoreTimeScale ? t.unscaledDeltaTime() : t.deltaTime());
  std::erase_if(tweens_, [](const Ref<TweenPiece>& r) {
    const TweenPiece* piece = r.get();
    return !piece || piece->destroyed() || !piece->isPlaying();
  });
}

// ---- drawing ------------------------------------------------------------------------------------

namespace {
// The length of the X axis on screen, so rotation does not matter: an axis of (0, 2) gives 2. The
// floor keeps a scale of zero from yielding zero.
float PixelsPerUnit(const glm::mat4& m) { return std::max(glm::length(glm::vec2(m[0])), 1e-3f); }
}  // namespace

void UiSubsystem::Populate(DrawList& out, std::vector<uint32_t>& nodeBatches, std::vector<uint8_t>* keep) {
  const bool cached = keep != nullptr;
  uint64_t atlases = fonts_->atlasGenerations();
  // The second pass runs only if the atlas generation changed during the first, and it copies
  // nothing from last frame, whose glyph positions may be out of date.
  for (int pass = 0; pass < 2; ++pass) {
    out.Clear();
    nodeBatches.clear();
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
      const UiNode& n = nodes_[i];
      // Recorded before the skip below, so there is one entry per node. Nodes that draw 2, 0 and 1
      // batches give 0, 2, 2, and a node's range ends where the next begins: 0 to 2, 2 to 2, 2 to
      // 3.
      nodeBatches.push_back(static_cast<uint32_t>(out.batches().size()));
      if (n.alpha <= 0.0f || n.graphic->destroyed()) continue;
      if (pass == 0 && keep && (*keep)[i]) {
        const std::size_t end = i + 1 < drawnNodeBatches_.size() ? drawnNodeBatches_[i + 1] : drawn_.batches().size();
        out.AppendBatches(drawn_, drawnNodeBatches_[i], end);
      } else {
        const glm::mat4& m = n.rect->transform().localToWorldMatrix();
        DrawContext ctx{out, *sprites_, *fonts_, m, n.rect->rect(), n.alpha, n.clip, PixelsPerUnit(m), cached};
        n.graphic->Populate(ctx);
      }
      out.Seal();
    }
    // A glyph that found its atlas full cleared it, and the glyphs drawn before it moved: once more.
    const uint64_t now = fonts_->atlasGenerations();
    if (now == atlases) return;
    atlases = now;
    // BuildDrawList hands these marks on to Patch, so they must say that all nodes were drawn
    // anew.
    if (keep) std::fill(keep->begin(), keep->end(), uint8_t{0});
  }
}

const DrawList& UiSubsystem::BuildDrawList() {
  Layout();
  // Last frame's draws, batch starts and keys move to the drawn side; the older buffers come back
  // to be overwritten.
  std::swap(unsorted_, drawn_);
  std::swap(nodeBatches_, drawnNodeBatches_);
  std::swap(nodeKeys_, drawnKeys_);
  // Which nodes draw as they did last frame: the same graphic, placed, faded and clipped alike,
  // that says its own inputs are unchanged. Their draws are taken from last frame's list.
  nodeKeys_.resize(nodes_.size());
  keep_.assign(nodes_.size(), 0);
  // False on the first build and when the node count changed, since a removed last node would
  // leave all remaining keys equal.
  bool all = sorted_ && nodes_.size() == drawnKeys_.size();
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const UiNode& n = nodes_[i];
    const glm::mat4& m = n.rect->transform().localToWorldMatrix();
    NodeKey& key = nodeKeys_[i];
    key = {n.graphic, glm::vec2(m[0]), glm::vec2(m[1]), glm::vec2(m[3]), n.rect->rect(), n.alpha, n.clip};
    if (n.alpha <= 0.0f || n.graphic->destroyed()) {
      key.graphic = nullptr;  // draws nothing
      keep_[i] = i < drawnKeys_.size() && drawnKeys_[i] == key;
    } else {
      DrawContext ctx{unsorted_, *sprites_, *fonts_, m, n.rect->rect(), n.alpha, n.clip, PixelsPerUnit(m), true};
      const bool same = n.graphic->DrawsAsBefore(ctx);  // asked always, so that it remembers this frame
      keep_[i] = same && sorted_ && i < drawnKeys_.size() && drawnKeys_[i] == key;
    }
    all = all && keep_[i];
  }
  // The swaps are undone so that unsorted_ and nodeBatches_ again hold the draws list_ was made
  // from. The keys need no swap back: they have just compared equal.
  if (all && screen_ == sortedScreen_) {
    // Every node draws as before: last frame's lists stand as they are.
    std::swap(unsorted_, drawn_);
    std::swap(nodeBatches_, drawnNodeBatches_);
    return list_;
  }
  Populate(unsorted_, nodeBatches_, &keep_);
  // The sorted list follows from the draws alone.
  if (sorted_ && screen_ == sortedScreen_ && nodeBatches_ == drawnNodeBatches_) {
    if (unsorted_.SameDraws(drawn_)) return list_;
    // The same batches and triangles with other vertices (a number that keeps its length, a
    // colour): where the order holds, only the changed nodes' vertices are written over.
    if (unsorted_.batches() == drawn_.batches() && unsorted_.indices() == drawn_.indices() &&
        sorter_.Patch(unsorted_, nodeBatches_, keep_, list_))
      return list_;
  }
  sorter_.Sort(unsorted_, nodeBatches_, screen_, list_);
  sorted_ = true;
  sortedScreen_ = screen_;
  return list_;
}

// Works on local lists and its own BatchSorter, so the cached lists and keys stay untouched;
// nodes_ is refilled, because Populate reads it.
DrawList UiSubsystem::BuildDrawListUncached() {
  nodes_.clear();
  for (Canvas* c : Canvases()) c->Layout(screen_, &nodes_, true);
  DrawList unsorted, out;
  std::vector<uint32_t> nodeBatches;
  Populate(unsorted, nodeBatches, nullptr);
  BatchSorter().Sort(unsorted, nodeBatches, screen_, out);
  return out;
}

void UiSubsystem::FollowScreen() {
  if (const RenderSubsystem* render = RenderSubsystem::Of(runtime_)) SetScreenSize(glm::vec2(render->screenSize()));
}

void UiSubsystem::ReadInput() {
  const Input* input = runtime_.GetSubsystem<Input>();
  if (!input) return;
  // By state rather than phase, so this holds whichever of the two subsystems runs first.
  std::map<int, glm::vec2> seen;
  for (const Touch& t : input->touches()) {
    const bool lifting = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    auto known = inputFingers_.find(t.fingerId);
    if (lifting) {
      // The end of a touch that was not down here is dropped.
      if (known != inputFingers_.end()) {
        inputFingers_.erase(known);
        PointerUp(t.fingerId, t.position);
      }
      continue;
    }
    seen[t.fingerId] = t.position;
    if (known == inputFingers_.end()) {
      inputFingers_[t.fingerId] = t.position;
      PointerDown(t.fingerId, t.position);
    } else if (known->second != t.position) {
      known->second = t.position;
      PointerMove(t.fingerId, t.position);
    }
  }
  // Releases fingers that vanished from the input without an Ended or Canceled touch, at their
  // last known position.
  for (auto it = inputFingers_.begin(); it != inputFingers_.end();) {
    if (seen.contains(it->first)) {
      ++it;
      continue;
    }
    // Copied out because erase destroys the entry. It is gone before PointerUp runs its handlers.
    const auto [finger, at] = *it;
    it = inputFingers_.erase(it);
    PointerUp(finger, at);
  }
  // The mouse hovers as finger 0 while no finger 0 is down.
  if (!inputFingers_.contains(0) && input->mousePosition() != mouse_) {
    mouse_ = input->mousePosition();
    PointerMove(0, mouse_);
  }
}

void UiSubsystem::BeginFrame(Runtime&) {
  FollowScreen();
  Layout();
  ReadInput();
}

void UiSubsystem::Render(Runtime& rt) {
  FollowScreen();
  BuildDrawList();
  gui_->BeginPass(screen_);
  rt.RunOnGUI();
  gui_->EndPass();
  // GL is there only where the renderer has a device to draw with.
  const RenderSubsystem* render = RenderSubsystem::Of(runtime_);
  // The list and the OnGUI pass above have run by now, so they work without a device too.
  if (!render || !render->device()) return;
  // Created on the first frame that has a device. A failure is remembered, so it is logged once
  // and not tried again each frame.
  if (!gl_ && !glFailed_) {
    std::string error;
    gl_ = UiGlBackend::Create(error);
    if (!gl_) {
      glFailed_ = true;
      Log::Error("the UI cannot draw: " + error);
    }
  }
  if (gl_) {
    // Canvases first, so that OnGUI output lies on top of them.
    gl_->Draw(list_, screen_);
    gl_->Draw(gui_->drawList(), screen_);
  }
}

}  // namespace engine
