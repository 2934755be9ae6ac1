#pragma once
// A flat mirror: when its object is about to be drawn by a camera, a hidden reflection camera
// renders the scene reflected about the mirror's plane (oblique near plane on the mirror, so
// nothing behind it shows) into a render texture, which the object's Reflective material
// samples through "_ReflectionTex" and "_ProjMatrix". The mirror faces its object's -Z, the
// side a Quad shows.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Camera;
class RenderTexture;

class PlanarMirror : public Component {
 public:
  static void Describe(TypeBuilder<PlanarMirror>& t);

  int textureSize = 512;
  float clipPlaneOffset = 0.07f;
  int reflectLayers = -1;  // layer 4 ("Water") never shows in a mirror

  const std::shared_ptr<RenderTexture>& texture() const { return texture_; }
  Camera* reflectionCamera() const { return camera_.get(); }

  void OnWillRenderObject() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<RenderTexture> texture_;
  Ref<Camera> camera_;
  bool rendering_ = false;
};

}  // namespace engine
