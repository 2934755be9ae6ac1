#pragma once
// MeshFilter holds the geometry, MeshRenderer draws it with one material per submesh.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/bounds.h"

namespace engine {

class Material;
class Mesh;

class MeshFilter : public Component {
 public:
  static void Describe(TypeBuilder<MeshFilter>& t);

  // The mesh as shared with other filters (a primitive in data, say); editing it edits all.
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);
  // This filter's own mesh: the shared one is copied the first time, then kept.
  Mesh* mesh();
  void SetMesh(std::shared_ptr<Mesh> mesh);

  // For the data layer.
  std::shared_ptr<Mesh> mesh_;

 private:
  bool owned_ = false;
};

class MeshRenderer : public Component {
 public:
  static void Describe(TypeBuilder<MeshRenderer>& t);

  // Shared materials, one per submesh (the last repeats for extra submeshes).
  std::vector<std::shared_ptr<Material>> materials;
  bool castShadows = true;
  bool receiveShadows = true;
  // Static geometry never moves once the renderer has seen it static; it is merged per material
  // (and 128 m cell) at the next frame.
  bool isStatic = false;

  Material* sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy of its first material, made on first use ("NAME (Instance)").
  Material* material();
  Material* material(std::size_t index);

  // World-space box of the mesh; empty without a MeshFilter.
  Bounds bounds() const;
  // Seen by some camera in the last rendered frame.
  bool isVisible() const { return visible_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSubsystem;
  friend class FrameBuilder;
  std::vector<bool> instanced_;
  std::size_t slot_ = 0;
  bool visible_ = false;
  uint64_t seenFrame_ = 0;  // render frame in which a camera last saw it
  bool batched_ = false;    // drawn through a static batch
  bool staticSeen_ = false; // isStatic as of the last batching
  Bounds staticBounds_;     // world box when batched
  Ref<MeshFilter> filter_;  // cached lookup
};

}  // namespace engine
