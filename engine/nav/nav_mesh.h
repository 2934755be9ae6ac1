#pragma once
// Navigation for a scene: a tiled Detour mesh over the walkable triangles it is given, path
// queries on it, and agents steered by a crowd. Agents never move their objects (vehicles move by
// physics); each frame the crowd takes every agent's position from its object and reports the
// velocity that would follow the path from there. Main thread only; nothing here draws.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class NavMeshAgent;
class Scene;
struct NavMeshBuildOutput;

// The build's cost grows with the walkable area over cellSize²: 1 m cells build about four
// times faster than 0.5 m ones and still resolve roads 7 m wide.
struct NavMeshBuildSettings {
  float cellSize = 0.5f;        // metres across a voxel
  float cellHeight = 0.2f;      // metres
  float agentRadius = 1.0f;     // the walkable area keeps this far from its edges (metres)
  float agentHeight = 2.0f;     // free height needed above the surface (metres)
  float agentMaxClimb = 0.5f;   // step height that still connects (metres)
  float agentMaxSlope = 30.0f;  // degrees
  int tileSize = 128;           // cells along a tile's side
  int threads = 0;              // tile workers; 0: as many as the machine has, up to 16
};

class NavMesh {  // one per scene: NavMesh::Of(scene)
 public:
  explicit NavMesh(Scene& scene);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  static NavMesh& Of(Scene& scene);

  // Replaces the mesh. Triangles in world space, front faces clockwise seen from above (as the
  // engine's meshes); faces turned away from the sky are not walked on. On failure (no triangles,
  // bad indices or settings, nothing walkable) the mesh is left empty, and the reason logged.
  bool Build(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices,
             const NavMeshBuildSettings& settings);
  // Build on a worker thread, returning at once, so that the build overlaps the rest of a
  // scene's loading. The mesh is taken in the first time anything asks for it (ready(), a query,
  // an agent), waiting for the worker then if need be: every run sees it at the same point.
  void BuildInBackground(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices,
                         const NavMeshBuildSettings& settings);
  void Clear();
  bool ready() const;
  // Waits up to `seconds` for a background build to finish and takes it in; true once no build
  // is pending. A loading screen asks this a frame at a time rather than block on ready().
  bool WaitForBuild(double seconds);

  // The nearest point of the mesh no farther than maxDistance from p.
  bool SamplePosition(const glm::vec3& p, float maxDistance, glm::vec3* onMesh) const;
  // Corners of the shortest path, both ends included, each end first moved onto the mesh within
  // kPlaceHalfExtents. False (and no corners) when an end is off the mesh or `to` is unreachable.
  bool CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>* corners) const;

  // Half size of the box in which CalculatePath and SetDestination look for the mesh.
  static constexpr glm::vec3 kPlaceHalfExtents{4.0f, 8.0f, 4.0f};

  int tileCount() const;
  int polygonCount() const;
  int agentCount() const;  // agents in the crowd now

  // Syncs every agent to its object, steps the crowd and refreshes the agents' results. The
  // agents run it once a frame from LateUpdate (after everything has moved); tools may call it.
  void UpdateCrowd(float dt);

 private:
  friend class NavMeshAgent;
  struct Impl;

  // Takes in a finished background build. Const because what callers see does not change:
  // the mesh counts as there from the moment its build was asked for.
  void Settle() const;
  bool Install(NavMeshBuildOutput out, const NavMeshBuildSettings& settings, double startSeconds);
  void Attach(NavMeshAgent& agent);
  void Detach(NavMeshAgent& agent);
  void TickFromAgent(uint64_t frame, float dt);
  bool RequestDestination(NavMeshAgent& agent, const glm::vec3& target);
  void ResetPath(NavMeshAgent& agent);
  void MakeCrowd(int capacity);
  void Join(NavMeshAgent& agent);
  void Sync(NavMeshAgent& agent);
  bool Plan(NavMeshAgent& agent);
  void Collect(NavMeshAgent& agent);
  void Leave(NavMeshAgent& agent);

  std::unique_ptr<Impl> impl_;
  std::vector<NavMeshAgent*> agents_;  // enabled agents of the scene, in the order they came
  NavMeshBuildSettings settings_;
  int tiles_ = 0;
  int polygons_ = 0;
  uint64_t tickedFrame_ = ~uint64_t{0};
  double clock_ = 0.0;  // seconds of crowd updates, for spacing replans
};

class NavMeshAgent : public Component {  // registered "NavMeshAgent"; DetourCrowd underneath
 public:
  float radius = 0.5f;           // metres
  float height = 2.0f;           // metres
  float speed = 3.5f;            // length of desiredVelocity on the way (m/s)
  // Not applied by the crowd (it moves nothing); for the code that drives the object.
  float acceleration = 8.0f;     // m/s²
  int avoidancePriority = 50;    // 0 most important .. 99
  float stoppingDistance = 0.0f;  // the path ends once this near the destination (metres)

  // Asks for a path to the point of the mesh nearest `target` (within kPlaceHalfExtents).
  // False when the target is off the mesh or the agent is disabled. Before the mesh is ready the
  // destination is kept and planned as soon as the agent joins.
  bool SetDestination(const glm::vec3& target);
  void ResetPath();
  // World space, horizontal: from where the object is now towards the next path corner at
  // `speed`, slowing over the last 2·radius; zero without a path or off the mesh.
  glm::vec3 desiredVelocity() const { return desiredVelocity_; }
  // A path is being followed: true from SetDestination until arrival (at the destination or,
  // when the roads do not reach it, as near as they go) or ResetPath.
  bool hasPath() const { return hasPath_; }
  bool isOnNavMesh() const { return onMesh_; }
  glm::vec3 destination() const { return destination_; }
  // Along the path from the object to its end; infinity while the end lies beyond the next corners.
  float remainingDistance() const { return remaining_; }

  ~NavMeshAgent() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  static void Describe(TypeBuilder<NavMeshAgent>& t);

 private:
  friend class NavMesh;
  NavMesh* mesh_ = nullptr;  // the scene's, while enabled
  int crowdIndex_ = -1;      // -1 until the agent is in the crowd
  bool wantsDestination_ = false;  // asked for and not yet reached or reset
  bool placed_ = false;            // destination moved onto the current mesh
  bool needsPlan_ = false;
  bool truncated_ = false;         // the path holds only the first part of the way
  bool replanWanted_ = false;      // the object left its corridor
  double lastPlan_ = -1e9;         // crowd clock at the last plan
  bool hasPath_ = false;
  bool onMesh_ = false;
  glm::vec3 destination_{0.0f};
  glm::vec3 target_{0.0f};  // destination on the mesh
  uint64_t targetRef_ = 0;
  glm::vec3 syncedPos_{0.0f};  // the object's position moved onto the mesh this frame
  glm::vec3 desiredVelocity_{0.0f};
  float remaining_ = std::numeric_limits<float>::infinity();
};

}  // namespace engine
