#pragma once
// The UI's part of the frame: lays out every canvas (before Start and again before drawing),
// routes pointers to widgets, advances tween pieces, builds the draw list, and when rendering
// runs OnGUI and draws both lists with GL after the 3D renderer (only when the renderer has a
// GL device). Headless everything but the GL drawing still works. One per runtime, made on
// first use (`Of`); the app adds it after the renderer so that it draws on top.
//
// Pointer input comes in through PointerDown / PointerMove / PointerUp with screen pixels
// (origin bottom-left) and a finger id (the mouse is finger 0). Each frame starts by reading the
// input service's touches into those calls; the scenario runner calls them directly, with
// finger ids from 1000 up. The screen size follows the renderer's when there is one.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/subsystem.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class FontLibrary;
class GameObject;
class Gui;
class Runtime;
class SpriteLibrary;
class TweenPiece;
class UiGlBackend;

class UiSubsystem : public Subsystem {
 public:
  explicit UiSubsystem(Runtime& runtime);
  ~UiSubsystem() override;
  // The runtime's UI. The app adds it after the renderer, so it draws over the 3D view; a runtime
  // put together without it (a test) gets it on first use, which must not be inside a subsystem pass.
  static UiSubsystem& Of(Runtime& runtime);

  Runtime& runtime() const { return runtime_; }
  // Pixels of the surface the UI covers; the window sets it, headless it stays 1920 x 1080.
  glm::vec2 screenSize() const { return screen_; }
  void SetScreenSize(glm::vec2 pixels);

  SpriteLibrary& sprites() { return *sprites_; }
  FontLibrary& fonts() { return *fonts_; }
  Gui& gui() { return *gui_; }

  // ---- layout and hit testing ----
  // Root canvases of the active and the persistent scene, lowest sorting order first.
  std::vector<Canvas*> Canvases() const;
  // Lays out every canvas; nodes() then lists what draws, in drawing order.
  void Layout();
  const std::vector<UiNode>& nodes() const { return nodes_; }
  // The topmost node under a screen point that takes pointers, from the last layout.
  const UiNode* Raycast(glm::vec2 screen) const;
  // Every node under the point that takes pointers, topmost first.
  std::vector<const UiNode*> RaycastAll(glm::vec2 screen) const;

  // ---- pointers ----
  void PointerDown(int finger, glm::vec2 screen);
  void PointerMove(int finger, glm::vec2 screen);
  void PointerUp(int finger, glm::vec2 screen);
  bool IsPointerDown(int finger) const { return pointers_.contains(finger); }
  // Screen pixels a pressed pointer must move before it drags.
  float dragThreshold = 10.0f;
  // While the widget kit delivers an event, the touch it is about; null otherwise.
  WidgetKitTouch* currentTouch() const { return currentTouch_; }

  // ---- tweens ----
  // Advances a playing piece every late frame until it stops (TweenPiece calls it).
  void Track(TweenPiece* piece);

  // ---- drawing ----
  // The canvases' draw list for this frame, from a fresh layout, its batches ordered to be
  // few (BatchSorter) without changing what covers what.
  const DrawList& BuildDrawList();
  const DrawList& drawList() const { return list_; }
  // The same frame drawn from scratch, as if no earlier frame had been: no node list, glyph quads
  // or batch order kept, and the kept ones left as they are. Slow; for checking those caches.
  DrawList BuildDrawListUncached();

  void BeginFrame(Runtime&) override;
  void LateFrame(Runtime&) override;
  void Render(Runtime&) override;

 private:
  struct Pointer {
    PointerEventData data;
    Ref<GameObject> press;  // takes down, up and click
    Ref<GameObject> drag;   // takes drag events
    Ref<GameObject> kit;    // the widget kit's pressed object
    WidgetKitTouch touch;
  };
  GameObject* HitObject(glm::vec2 screen);
  void FollowScreen();
  // Turns the input service's touches (the mouse is finger 0) into pointer calls.
  void ReadInput();
  void Hover(int finger, GameObject* over, glm::vec2 screen);
  void KitDeliver(int finger, Pointer& p, GameObject* target, const std::function<void(WidgetKitListener&)>& fn);
  // Every laid-out node's draws into `out`. With `keep`, graphics may use what they kept, and
  // the nodes it marks are copied from last frame's draws; without, all is drawn from scratch.
  void Populate(DrawList& out, std::vector<uint32_t>& nodeBatches, std::vector<uint8_t>* keep);

  Runtime& runtime_;
  glm::vec2 screen_{1920.0f, 1080.0f};
  std::unique_ptr<SpriteLibrary> sprites_;
  std::unique_ptr<FontLibrary> fonts_;
  std::unique_ptr<Gui> gui_;
  std::unique_ptr<UiGlBackend> gl_;
  bool glFailed_ = false;
  std::vector<UiNode> nodes_;
  DrawList list_;
  DrawList unsorted_;                  // as the nodes drew, before sorting
  std::vector<uint32_t> nodeBatches_;  // each node's first batch in unsorted_
  // Last frame's draws: when this frame's are the same, list_ stands as it is.
  DrawList drawn_;
  std::vector<uint32_t> drawnNodeBatches_;
  // Where each node drew and with what: a node drawn alike two frames running is copied.
  struct NodeKey {
    const Graphic* graphic = nullptr;  // null when it drew nothing
    glm::vec2 axisX{0.0f}, axisY{0.0f}, origin{0.0f};  // local to screen
    UiRect rect;
    float alpha = 0.0f;
    ClipRect clip;
    friend bool operator==(const NodeKey&, const NodeKey&) = default;
  };
  std::vector<NodeKey> nodeKeys_, drawnKeys_;
  std::vector<uint8_t> keep_;
  glm::vec2 sortedScreen_{-1.0f};
  bool sorted_ = false;
  BatchSorter sorter_;
  std::map<int, Pointer> pointers_;
  std::map<int, Ref<GameObject>> hovered_;  // per finger, for enter / exit
  std::map<int, Ref<GameObject>> kitHovered_;
  WidgetKitTouch* currentTouch_ = nullptr;
  std::vector<Ref<TweenPiece>> tweens_;
  std::map<int, glm::vec2> inputFingers_;  // fingers of the input service that are down here
  glm::vec2 mouse_{-1.0f};
};

// The object from `from` upwards whose components handle any of `events`; null when none does.
GameObject* FindPointerReceiver(GameObject* from, uint32_t events);
GameObject* FindWidgetKitReceiver(GameObject* from);

}  // namespace engine
