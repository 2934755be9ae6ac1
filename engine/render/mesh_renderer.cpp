/*
 * Connects an object's geometry and materials to the render subsystem, which a renderer joins in
 * OnEnable and leaves in OnDisable. Both components share assets until someone asks for a private
 * one: mesh() and material() copy on first use, and a flag remembers that the copy was made.
 * Setting a shared asset clears that flag, so the next request copies again.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_subsystem.h"

namespace engine {

void MeshFilter::Describe(TypeBuilder<MeshFilter>& t) {
  t.Name("MeshFilter");
  t.Field("mesh", &MeshFilter::mesh_);
}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  owned_ = false;
}

// Changes the filter despite looking like a getter: the first call swaps the shared mesh for a
// copy, and pointers to the old one no longer affect this filter. Use sharedMesh() just to read.
// Returns null when no mesh is set.
Mesh* MeshFilter::mesh() {
  if (mesh_ && !owned_) {
    mesh_ = std::make_shared<Mesh>(*mesh_);
    mesh_->SetName(mesh_->name() + " Instance");
    owned_ = true;
  }
  return mesh_.get();
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  // The given mesh counts as this filter's own, so mesh() returns it uncopied; edits also reach
  // anyone else holding it.
  owned_ = true;
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  t.Name("MeshRenderer");
  t.Field("materials", &MeshRenderer::materials);
  t.Field("castShadows", &MeshRenderer::castShadows);
  t.Field("receiveShadows", &MeshRenderer::receiveShadows);
  t.Field("static", &MeshRenderer::isStatic);
}

Material* MeshRenderer::sharedMaterial() const { return materials.empty() ? nullptr : materials.front().get(); }

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials.empty()) materials.push_back(std::move(m));
  else materials.front() = std::move(m);
  // Only slot 0 was replaced, so other slots keep their private copies.
  if (!instanced_.empty()) instanced_.front() = false;
}

Material* MeshRenderer::material() { return material(0); }

Material* MeshRenderer::material(std::size_t index) {
  if (index >= materials.size()) return nullptr;
  // `materials` is public and can grow at any time; new slots start as not yet copied.
  if (instanced_.size() < materials.size()) instanced_.resize(materials.size(), false);
  if (!instanced_[index]) {
    // An empty slot gets a fresh default material, so a valid index does not yield null here.
    materials[index] = materials[index] ? materials[index]->Instantiate() : std::make_shared<Material>("Default (Instance)");
    instanced_[index] = true;
    // A static renderer that gets its own material leaves its batch.
    if (batched_)
      if (RenderSubsystem* rs = RenderSubsystem::Of(runtime())) rs->MarkStaticDirty();
  }
  return materials[index].get();
}

Bounds MeshRenderer::bounds() const {
  const MeshFilter* f = GetComponent<MeshFilter>();
  // Without geometry the box has zero size at the object's position, not at the world origin.
  if (!f || !f->sharedMesh()) return {transform().position(), glm::vec3(0.0f)};
  return TransformBounds(transform().localToWorldMatrix(), f->sharedMesh()->bounds());
}

void MeshRenderer::OnEnable() {
  if (RenderSubsystem* rs = RenderSubsystem::Of(runtime())) rs->Add(*this);
}
void MeshRenderer::OnDisable() {
  if (RenderSubsystem* rs = RenderSubsystem::Of(runtime())) rs->Remove(*this);
}

}  // namespace engine
