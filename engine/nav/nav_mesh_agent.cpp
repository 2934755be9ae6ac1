/*
 * Passes an agent's component callbacks and path requests on to its scene's mesh, which holds the
 * agent while it is enabled. Without a mesh these calls do nothing and SetDestination returns
 * false.
 */
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

NavMeshAgent::~NavMeshAgent() {
  if (mesh_) mesh_->Detach(*this);
}

void NavMeshAgent::OnEnable() { NavMesh::Of(scene()).Attach(*this); }

void NavMeshAgent::OnDisable() {
  if (mesh_) mesh_->Detach(*this);
}

void NavMeshAgent::LateUpdate() {
  // Every enabled agent calls this each frame with the same frame number, which lets the mesh tell
  // the first call from the repeats.
  if (mesh_) mesh_->TickFromAgent(runtime().time().frameCount(), runtime().time().deltaTime());
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) { return mesh_ && mesh_->RequestDestination(*this, target); }

void NavMeshAgent::ResetPath() {
  if (mesh_) mesh_->ResetPath(*this);
}

void NavMeshAgent::Describe(TypeBuilder<NavMeshAgent>& t) {
  t.Name("NavMeshAgent");
  t.Field("radius", &NavMeshAgent::radius);
  t.Field("height", &NavMeshAgent::height);
  t.Field("speed", &NavMeshAgent::speed);
  t.Field("acceleration", &NavMeshAgent::acceleration);
  t.Field("avoidancePriority", &NavMeshAgent::avoidancePriority);
  t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
  t.Method("ResetPath", &NavMeshAgent::ResetPath);
}

}  // namespace engine
