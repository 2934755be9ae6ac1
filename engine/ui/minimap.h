#pragma once
// The overhead map. Minimap sits on the map's frame object in a canvas: it flies an orthographic
// camera above its target (north up, or turning with the target), renders it into the frame's
// part of the screen, and draws the markers of the scene on top, each where its object lies.
// The camera's height is the zoom, kept in the preference store under "MinimapCameraHeight".
// The full-screen flag is process-wide, as the game reads it; the game re-anchors the frame.
//
// The camera draws straight into the frame's screen rect (its viewport), in the 3D pass that
// comes just before the UI's, rather than into a render texture shown by an image: the
// renderer keeps a render texture's GL colour texture to itself. With `targetTexture` set the
// camera renders there instead, for materials in the world to show.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace engine {

class Camera;
class GameObject;
class RenderTexture;

// An icon on the map for its object (a pick-up point, a stop). Hidden while its object is
// inactive, or after Hide(); Remove() takes it off for good.
class MinimapMarker : public Component {
 public:
  std::string icon = "ui/circle";
  Color color{1.0f, 0.8f, 0.1f, 1.0f};
  glm::vec2 size{36.0f, 36.0f};  // canvas units
  bool visible = true;

  void Show() { visible = true; }
  void Hide() { visible = false; }
  void Remove();

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<MinimapMarker>& t);
};

class Minimap : public Graphic {
 public:
  static constexpr const char* kHeightKey = "MinimapCameraHeight";

  Ref<GameObject> target;
  float height = 150.0f;  // metres above the target; the map shows this many metres top to bottom
  float minHeight = 40.0f, maxHeight = 1200.0f;
  float zoomFactor = 1.25f;  // per ZoomIn / ZoomOut
  bool rotateWithTarget = false;
  int cullingMask = -1;
  Color backgroundColor{0.16f, 0.2f, 0.16f, 1.0f};
  float cameraDepth = 10.0f;  // after the main camera
  Ref<Camera> mapCamera;      // made on a root object "Minimap Camera" when not set
  std::shared_ptr<RenderTexture> targetTexture;

  Minimap() { raycastTarget = false; }

  // The last minimap that woke, while it lives.
  static Minimap* instance();
  static bool fullScreen();
  static void SetFullScreen(bool on);
  void ToggleFullScreen() { SetFullScreen(!fullScreen()); }

  void SetTarget(GameObject* object) { target = object; }
  // Clamped to min..max and stored.
  void SetHeight(float metres);
  void ZoomIn() { SetHeight(height / zoomFactor); }
  void ZoomOut() { SetHeight(height * zoomFactor); }
  Camera* camera() const;
  // Where a world point shows in the frame, in its local units; false outside the map.
  bool WorldToMap(const glm::vec3& world, glm::vec2& local) const;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;
  // Places the camera above the target and over the frame's screen rect (LateUpdate does).
  void PlaceCamera();
  void Populate(DrawContext& ctx) override;
  static void Describe(TypeBuilder<Minimap>& t);

 private:
  Ref<GameObject> madeCamera_;
};

}  // namespace engine
