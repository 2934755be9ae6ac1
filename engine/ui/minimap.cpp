/*
 * Steers an overhead camera for the map and draws marker icons over its picture. Markers add
 * themselves to a list kept per scene while enabled. Minimap places its camera in LateUpdate, and
 * Populate projects each marker through that same camera, so icons agree with the picture beneath.
 * The current instance and the full-screen flag are shared by the whole process.
 */
#include "engine/ui/minimap.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/type_builder.h"
#include "engine/math/rotation.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_subsystem.h"

namespace engine {
namespace {

// The markers of a scene, in the order they were enabled.
struct MinimapMarkers {
  explicit MinimapMarkers(Scene&) {}
  std::vector<Ref<MinimapMarker>> list;
};

Ref<Minimap>& Instance() {
  static Ref<Minimap> instance;
  return instance;
}

// Kept apart from any Minimap, so the setting survives when one is destroyed and another wakes.
bool& FullScreen() {
  static bool on = false;
  return on;
}

}  // namespace

// ---- markers ------------------------------------------------------------------------------------

void MinimapMarker::OnEnable() { scene().Extension<MinimapMarkers>().list.emplace_back(this); }

void MinimapMarker::OnDisable() {
  // Looks the list up without creating one, and clears out entries whose marker is already gone
  // along with this one.
  if (auto* m = scene().FindExtension<MinimapMarkers>())
    std::erase_if(m->list, [this](const Ref<MinimapMarker>& r) { return r.get() == this || !r; });
}

void MinimapMarker::Remove() {
  // Hidden first, so Populate passes it over whenever the destruction takes effect. Only the
  // marker component is destroyed, not the object it sits on.
  visible = false;
  runtime().Destroy(this);
}

void MinimapMarker::Describe(TypeBuilder<MinimapMarker>& t) {
  t.Name("MinimapMarker");
  t.Field("icon", &MinimapMarker::icon);
  t.Field("color", &MinimapMarker::color);
  t.Field("size", &MinimapMarker::size);
  t.Field("visible", &MinimapMarker::visible);
  t.Method("Show", &MinimapMarker::Show);
  t.Method("Hide", &MinimapMarker::Hide);
  t.Method("Remove", &MinimapMarker::Remove);
}

// ---- the map ------------------------------------------------------------------------------------

Minimap* Minimap::instance() { return Instance().get(); }
bool Minimap::fullScreen() { return FullScreen(); }
void Minimap::SetFullScreen(bool on) { FullScreen() = on; }

Camera* Minimap::camera() const { return mapCamera.get(); }

void Minimap::SetHeight(float metres) {
  // The upper bound is never below the lower, as std::clamp requires, even if maxHeight is set
  // under minHeight. With the defaults, 1500 becomes 1200. The camera itself follows at the next
  // PlaceCamera.
  height = std::clamp(metres, minHeight, std::max(minHeight, maxHeight));
  runtime().prefs().SetFloat(kHeightKey, height);
}

// The newest minimap to wake replaces the earlier instance. A camera is made only if none was
// assigned, and madeCamera_ remembers that this minimap owns it.
void Minimap::Awake() {
  Instance() = this;
  if (!mapCamera) {
    GameObject* o = scene().CreateObject("Minimap Camera");
    o->SetTag("miniMapCamera");
    Camera* c = o->AddComponent<Camera>();
    c->orthographic = true;
    c->clearFlags = CameraClearFlags::SolidColor;
    mapCamera = c;
    madeCamera_ = o;
  }
}

void Minimap::Start() {
  // The stored zoom takes the place of the height from scene data, which serves as the fallback.
  // It is clamped again because the limits may differ from those it was saved under.
  height = std::clamp(runtime().prefs().GetFloat(kHeightKey, height), minHeight, std::max(minHeight, maxHeight));
  PlaceCamera();
}

void Minimap::OnEnable() {
  if (Camera* c = camera()) c->SetEnabled(true);
}

void Minimap::OnDisable() {
  if (Camera* c = camera()) c->SetEnabled(false);  // a hidden map costs no rendering
}

void Minimap::OnDestroy() {
  // Only a camera made in Awake is destroyed; one assigned from outside belongs to someone else.
  if (GameObject* o = madeCamera_.get()) runtime().Destroy(o);
  // If a newer minimap has since taken over, its registration must stay.
  if (Instance().get() == this) Instance().reset();
}

void Minimap::LateUpdate() { PlaceCamera(); }

// Writes every camera setting again on each call, so changed fields take effect at the next one
// and changes made directly on the camera to these settings do not last.
void Minimap::PlaceCamera() {
  Camera* c = camera();
  if (!c) return;
  c->orthographic = true;
  // This is half the visible height: 150 metres from top to bottom gives 75.
  c->orthographicSize = height * 0.5f;
  c->nearClipPlane = 0.3f;
  // The camera hangs `height` above the target, so the view reaches 1000 metres below it at any
  // zoom.
  c->farClipPlane = height + 1000.0f;
  c->depth = cameraDepth;
  c->cullingMask = cullingMask;
  c->backgroundColor = backgroundColor;
  c->targetTexture = targetTexture;
  // Without a target the camera stays where it is, though its lens and viewport are still updated.
  if (const GameObject* t = target.get()) {
    const float yaw = rotateWithTarget ? t->transform().eulerAngles().y : 0.0f;
    // The pitch of 90 looks straight down; yaw then turns the map, and zero keeps north up.
    c->transform().SetPositionAndRotation(t->transform().position() + glm::vec3(0.0f, height, 0.0f), Euler(90.0f, yaw, 0.0f));
  }
  const RectTransform* rt = rectTransform();
  // A render texture is filled whole, and a frame that has no layout yet has no corners to use.
  if (targetTexture || !rt || !rt->laidOut()) {
    c->rect = {0, 0, 1, 1};
    return;
  }
  const glm::vec2 screen = UiSubsystem::Of(runtime()).screenSize();
  const auto corners = rt->WorldCorners();
  // The viewport is upright, so it takes the box around all four corners, even of a turned frame.
  glm::vec2 lo(corners[0]), hi(corners[0]);
  for (const glm::vec3& p : corners) {
    lo = glm::min(lo, glm::vec2(p));
    hi = glm::max(hi, glm::vec2(p));
  }
  // Viewports are fractions of the screen: a frame from (1440, 540) to (1920, 1080) on a 1920 by
  // 1080 screen gives 0.75, 0.5, 0.25, 0.5.
  c->rect = {lo.x / screen.x, lo.y / screen.y, (hi.x - lo.x) / screen.x, (hi.y - lo.y) / screen.y};
}

// Scales the viewport position to the frame: (0.75, 0.5) in a rect of 200 by 200 starting at
// (-100, -100) is (50, 0). `local` is left untouched when the result is false.
bool Minimap::WorldToMap(const glm::vec3& world, glm::vec2& local) const {
  const Camera* c = camera();
  const RectTransform* rt = rectTransform();
  if (!c || !rt) return false;
  const glm::vec3 v = c->WorldToViewportPoint(world);
  if (v.z < 0.0f || v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) return false;
  local = rt->rect().min + glm::vec2(v) * rt->rect().size();
  return true;
}

// DrawsAsBefore is not overridden, so this runs every frame and icons keep up with moving objects
// and the camera.
void Minimap::Populate(DrawContext& ctx) {
  const Camera* c = camera();
  if (!c) return;
  DrawContext inFrame = ctx;
  // Mapping to the screen can swap the corners, so they are sorted before making the clip.
  const glm::vec2 lo = glm::min(ctx.ToScreen(ctx.rect.min), ctx.ToScreen(ctx.rect.max));
  const glm::vec2 hi = glm::max(ctx.ToScreen(ctx.rect.min), ctx.ToScreen(ctx.rect.max));
  // WorldToMap tests only a marker's centre; the clip cuts off the part of an icon that hangs over
  // the edge.
  inFrame.clip = ctx.clip.Intersect({lo, hi});
  const auto draw = [&](Scene& s) {
    const auto* markers = s.FindExtension<MinimapMarkers>();
    if (!markers) return;
    for (const Ref<MinimapMarker>& r : markers->list) {
      const MinimapMarker* m = r.get();
      glm::vec2 at;
      // The order matters: the reference is checked before use, and `at` has a value only once
      // WorldToMap succeeds.
      if (!m || !m->visible || !m->isActiveAndEnabled() || !WorldToMap(m->transform().position(), at)) continue;
      const Texture* icon = ctx.sprites.Get(m->icon);
      const Color tinted{m->color.r * color.r, m->color.g * color.g, m->color.b * color.b, m->color.a * color.a};
      inFrame.Quad({at - m->size * 0.5f, at + m->size * 0.5f}, {0, 0}, {1, 1}, tinted, icon ? icon : &ctx.sprites.white());
    }
  };
  draw(scene());
  // Markers on objects in the persistent scene show too; the test avoids drawing them twice when
  // the map lives there itself.
  if (&scene() != &runtime().scenes().persistent()) draw(runtime().scenes().persistent());
}

void Minimap::Describe(TypeBuilder<Minimap>& t) {
  t.Name("Minimap");
  t.Field("target", &Minimap::target);
  t.Field("height", &Minimap::height);
  t.Field("minHeight", &Minimap::minHeight);
  t.Field("maxHeight", &Minimap::maxHeight);
  t.Field("zoomFactor", &Minimap::zoomFactor);
  t.Field("rotateWithTarget", &Minimap::rotateWithTarget);
  t.Field("cullingMask", &Minimap::cullingMask);
  t.Field("backgroundColor", &Minimap::backgroundColor);
  t.Field("cameraDepth", &Minimap::cameraDepth);
  t.Field("mapCamera", &Minimap::mapCamera);
  t.Field("color", &Minimap::color);
  t.Method("ZoomIn", &Minimap::ZoomIn);
  t.Method("ZoomOut", &Minimap::ZoomOut);
  t.Method("SetHeight", &Minimap::SetHeight);
  t.Method("ToggleFullScreen", &Minimap::ToggleFullScreen);
}

}  // namespace engine
