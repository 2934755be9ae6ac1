#pragma once
// The renderer's place in the frame. Its Render hook:
//   1. merges static geometry that changed (per material and 64 m cell),
//   2. draws every enabled camera in order of depth: culls renderers against the camera's
//      frustum and culling mask, calls OnWillRenderObject on the components of each object it
//      sees (a mirror renders its own camera from there), renders the sun's shadow map with the
//      first camera that draws to the screen, then hands the frame to the device,
//   3. sends OnBecameVisible / OnBecameInvisible to objects whose visibility changed.
// Subsystems added after this one render after it (the UI canvas and OnGUI draw over the 3D
// view). Without a device (headless, or tests) frames are still built and the callbacks still
// fire, and nothing touches GL.
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/subsystem.h"
#include "engine/render/frame.h"

namespace engine {

class Camera;
class Light;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;

class RenderSubsystem : public Subsystem {
 public:
  // `device` null: build frames and send callbacks, draw nothing.
  RenderSubsystem(Runtime& runtime, std::unique_ptr<RenderDevice> device);
  ~RenderSubsystem() override;

  static RenderSubsystem* Of(const Runtime& runtime);

  void Render(Runtime& runtime) override;
  void SceneUnloading(Runtime& runtime, Scene& scene) override;

  // Pixels of the screen (the window's drawable); 1920 x 1080 until told.
  glm::ivec2 screenSize() const { return screenSize_; }
  void SetScreenSize(glm::ivec2 size);
  // Renders one camera now, outside the ordered pass (Camera::Render).
  void RenderCamera(Camera& camera);
  Camera* currentCamera() const { return current_; }
  // Flips which faces are culled (mirror cameras render with it set).
  void SetInvertCulling(bool on) { invertCulling_ = on; }
  bool invertCulling() const { return invertCulling_; }

  // Enabled cameras on active objects, in the order they were enabled.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  RenderDevice* device() const { return device_.get(); }
  const FrameStats& lastFrameStats() const { return lastStats_; }
  uint64_t renderFrame() const { return frame_; }
  // The last frame built for a camera (tests and benchmarks read it).
  const CameraFrame* LastFrameOf(const Camera& camera) const;
  int staticBatchCount() const { return static_cast<int>(batches_.size()); }

  // ---- registration by the components ----
  void Add(MeshRenderer& r);
  void Remove(MeshRenderer& r);
  void Add(Camera& c);
  void Remove(Camera& c);
  void Add(Light& l);
  void Remove(Light& l);
  void Add(ParticleSystem& p);
  void Remove(ParticleSystem& p);
  void Add(RenderSettings& s);
  void Remove(RenderSettings& s);
  void MarkStaticDirty() { staticDirty_ = true; }

 private:
  struct StaticBatch;
  template <class T>
  static void AddTo(std::vector<T*>& list, T& item, std::size_t& slot);
  template <class T>
  static bool RemoveFrom(std::vector<T*>& list, T& item, std::size_t& slot);
  void RebuildStaticBatches();
  void GatherLighting();
  void BuildFrame(Camera& camera, CameraFrame& frame);
  void RenderShadows(const CameraFrame& frame);
  void RenderOne(Camera& camera);
  void SendVisibilityChanges();

  Runtime& runtime_;
  std::unique_ptr<RenderDevice> device_;
  glm::ivec2 screenSize_{1920, 1080};
  std::vector<MeshRenderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<ParticleSystem*> particles_;
  std::vector<RenderSettings*> settings_;
  std::vector<MeshRenderer*> wasVisible_;
  std::vector<std::unique_ptr<StaticBatch>> batches_;
  bool staticDirty_ = false;
  FrameLighting lighting_;
  FrameStats stats_, lastStats_;
  uint64_t frame_ = 0;
  bool shadowsDone_ = false;
  bool invertCulling_ = false;
  Camera* current_ = nullptr;
  int depth_ = 0;  // nesting of camera renders (mirrors inside a frame)
  struct FrameSlot {
    std::unique_ptr<CameraFrame> frame;
    bool busy = false;
  };
  // One reused frame per camera, so a steady scene allocates nothing per frame.
  std::unordered_map<const Camera*, FrameSlot> frames_;
};

}  // namespace engine
