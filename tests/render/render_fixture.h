/*
 * Gives tests a small world to fill: constructing the struct sets up a runtime with one scene, the
 * Add calls put objects in it, and Frame advances it by one fixed step.
 */
#pragma once
// A runtime with the renderer but no GL: frames are built and callbacks sent, nothing drawn.
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/math/rotation.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_subsystem.h"

namespace engine::test {

struct RenderWorld {
  RenderWorld() {
    Log::SetEcho(false);
    render = &runtime.AddSubsystem(std::make_unique<RenderSubsystem>(runtime, nullptr));
    runtime.SetRendering(true);
    scene = &runtime.scenes().CreateScene("render-test");
  }
  // Angles are in degrees, and zero rotation looks along +Z: from the origin, a box at (0, 0, 10)
  // is straight ahead.
  Camera& AddCamera(const glm::vec3& pos, const glm::vec3& euler = {0, 0, 0}) {
    GameObject* o = scene->CreateObject("Camera");
    o->transform().SetPosition(pos);
    o->transform().SetRotation(Euler(euler));
    return *o->AddComponent<Camera>();
  }
  // Boxes added without m are all given the same material object, so editing it for one changes
  // the others.
  MeshRenderer& AddBox(const char* name, const glm::vec3& pos, std::shared_ptr<Material> m = nullptr) {
    GameObject* o = scene->CreateObject(name);
    o->transform().SetPosition(pos);
    o->AddComponent<MeshFilter>()->SetSharedMesh(cube);
    MeshRenderer* r = o->AddComponent<MeshRenderer>();
    r->materials = {m ? m : material};
    return *r;
  }
  void Frame() { runtime.Step(1.0 / 60.0); }

  Runtime runtime;
  // Not owned: the subsystem was moved into runtime.
  RenderSubsystem* render = nullptr;
  Scene* scene = nullptr;
  std::shared_ptr<Mesh> cube = Mesh::Cube();
  std::shared_ptr<Material> material = std::make_shared<Material>("Grey");
};

}  // namespace engine::test
