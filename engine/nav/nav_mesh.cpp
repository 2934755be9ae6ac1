/*
 * Holds a Detour navigation mesh, answers point and path queries on it, and steers agents through
 * a dtCrowd that supplies velocities but does not move their objects. Direct and background builds
 * both end in Install, which sets up the query, the mesh and a crowd that attached agents join.
 * The first TickFromAgent call of a frame runs UpdateCrowd: Sync matches crowd agents to their
 * objects and plans paths, the crowd updates, then Collect reads back velocity or arrival.
 * Planning and CalculatePath share one query and path buffer, so calls on one NavMesh must not
 * overlap.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <future>
#include <system_error>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_builder.h"

namespace engine {

// Agents keep a polygon reference in targetRef_ and Plan casts it back to dtPolyRef. Detour can be
// built with 32-bit or 64-bit references, so the width is checked here.
static_assert(sizeof(dtPolyRef) <= sizeof(uint64_t));

namespace {

// Size of the query's search node pool. A search that runs out of nodes still succeeds but returns
// a partial path, so callers compare the last polygon with the target.
constexpr int kQueryNodes = 16384;
constexpr int kMaxPathPolys = 8192;
// dtCrowd's corridors hold 256 polygons (and want fewer than that); longer paths go in parts.
constexpr int kCorridorPolys = 255;
constexpr int kReplanAhead = 32;          // a part is extended when this few polygons remain
constexpr float kSyncReach = 2.0f;        // metres past the agent's radius and height
// Sync lets the corridor slide after the object; if it still ends more than this far away
// horizontally, or more than kTeleportDrop vertically, the move counts as a jump.
constexpr float kTeleportTolerance = 0.25f;
constexpr float kTeleportDrop = 1.0f;
// Added to stoppingDistance, so an agent with a stopping distance of 0 arrives within 0.05 instead
// of having to hit the point exactly.
constexpr float kArrivalSlack = 0.05f;
constexpr double kReplanInterval = 0.5;   // seconds between replans of an agent off its corridor
constexpr int kMinCrowd = 64;
// Smallest agent radius limit a crowd is created with. An agent wider than the crowd's limit makes
// Join build a new crowd.
constexpr float kMinCrowdRadius = 4.0f;

struct QueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

// Detour takes points as float[3]; this relies on x, y and z lying next to each other, and the
// pointer is good only while v lives.
const float* F(const glm::vec3& v) { return &v.x; }
glm::vec3 V(const float* p) { return {p[0], p[1], p[2]}; }
// Ignores height (y is up), so slopes and steps do not count as distance.
float Dist2D(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// Sync sends these again each time, so changes to speed or size reach the crowd without rejoining.
// The lower limits keep radius and height positive and speed non-negative.
dtCrowdAgentParams ParamsOf(NavMeshAgent& a) {
  dtCrowdAgentParams p{};
  p.radius = std::max(a.radius, 0.01f);
  p.height = std::max(a.height, 0.01f);
  // The crowd only steers: its own integration would drag the agent away from the object.
  p.maxAcceleration = 0.0f;
  p.maxSpeed = std::max(a.speed, 0.0f);
  p.collisionQueryRange = p.radius * 4.0f;
  // Radius 0.5 gives 15; radius 0.2 would give 6 and is raised to 10.
  p.pathOptimizationRange = std::max(p.radius * 30.0f, 10.0f);
  p.separationWeight = 0.0f;
  // Separation and obstacle avoidance are not switched on, so the steering velocity follows the
  // corridor and is not bent by other agents.
  p.updateFlags = DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  p.userData = &a;
  return p;
}

}  // namespace

// Members are destroyed in reverse order, so the crowd and the query go before the mesh they point
// into. Keep mesh declared first.
struct NavMesh::Impl {
  DetourMeshPtr mesh;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
  int crowdCapacity = 0;
  float crowdRadius = 0.0f;
  dtQueryFilter filter;
  // Scratch space allocated once; each search overwrites it, so nothing in it may be relied on
  // after the next search.
  std::vector<dtPolyRef> path = std::vector<dtPolyRef>(kMaxPathPolys);
  std::vector<dtPolyRef> oldPath;
  std::future<NavMeshBuildOutput> pending;  // a background build
  NavMeshBuildSettings pendingSettings;
  double pendingStart = 0.0;
};

namespace {
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

NavMesh::NavMesh(Scene&) : impl_(std::make_unique<Impl>()) { impl_->filter.setIncludeFlags(kNavWalkFlag); }

// Agents hold a pointer back to this mesh, so it is cleared before the mesh goes. The crowd is
// freed whole with impl_, which makes removing agents one by one needless.
NavMesh::~NavMesh() {
  for (NavMeshAgent* a : agents_) {
    Leave(*a);
    a->mesh_ = nullptr;
  }
}

NavMesh& NavMesh::Of(Scene& scene) { return scene.Extension<NavMesh>(); }

bool NavMesh::ready() const {
  Settle();
  return impl_->mesh && impl_->query;
}

int NavMesh::tileCount() const {
  Settle();
  return tiles_;
}

int NavMesh::polygonCount() const {
  Settle();
  return polygons_;
}

int NavMesh::agentCount() const {
  Settle();
  // Counts agents that are in the crowd; an agent attached before a mesh exists has index -1 and
  // is left out.
  return static_cast<int>(std::count_if(agents_.begin(), agents_.end(), [](const NavMeshAgent* a) { return a->crowdIndex_ >= 0; }));
}

bool NavMesh::Build(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices,
                    const NavMeshBuildSettings& settings) {
  Clear();
  const double start = Now();
  return Install(BuildNavMeshTiles(vertices, indices, settings), settings, start);
}

void NavMesh::BuildInBackground(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices,
                                const NavMeshBuildSettings& settings) {
  Clear();
  impl_->pendingSettings = settings;
  impl_->pendingStart = Now();
  struct Input {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;
  };
  // Shared between the worker and this function: if std::async throws, the geometry must still be
  // here for the fallback build, which it would not be had it been moved into the lambda.
  auto input = std::make_shared<const Input>(Input{std::move(vertices), std::move(indices)});
  try {
    impl_->pending = std::async(std::launch::async, [input, settings] {
      return BuildNavMeshTiles(input->vertices, input->indices, settings);
    });
  } catch (const std::system_error&) {
    Log::Warning("NavMesh: no worker thread; building now");
    Install(BuildNavMeshTiles(input->vertices, input->indices, settings), settings, impl_->pendingStart);
  }
}

// Waits at most the given time; 0 or less just polls. True means nothing is pending any more, not
// that the build worked: ask ready() for that.
bool NavMesh::WaitForBuild(double seconds) {
  if (impl_->pending.valid() &&
      impl_->pending.wait_for(std::chrono::duration<double>(std::max(0.0, seconds))) != std::future_status::ready)
    return false;
  Settle();
  return true;
}

// Installs a finished background build on first use. get() blocks until the worker is done, so
// ready(), the counts and UpdateCrowd all wait if called early; WaitForBuild is the call with a
// time limit. get() also empties the future, so a result is installed once.
void NavMesh::Settle() const {
  if (!impl_->pending.valid()) return;
  NavMeshBuildOutput out = impl_->pending.get();
  const_cast<NavMesh*>(this)->Install(std::move(out), impl_->pendingSettings, impl_->pendingStart);
}

// Both build functions call Clear beforehand, so a failure here leaves no mesh and ready() false.
// Members are set only once the query has started.
bool NavMesh::Install(NavMeshBuildOutput out, const NavMeshBuildSettings& settings, double startSeconds) {
  if (!out.mesh) {
    Log::Warning("NavMesh: build failed: " + out.error);
    return false;
  }
  impl_->query.reset(dtAllocNavMeshQuery());
  if (!impl_->query || dtStatusFailed(impl_->query->init(out.mesh.get(), kQueryNodes))) {
    impl_->query.reset();
    Log::Warning("NavMesh: build failed: no query");
    return false;
  }
  impl_->mesh = std::move(out.mesh);
  settings_ = settings;
  tiles_ = out.tiles;
  polygons_ = out.polygons;
  MakeCrowd(kMinCrowd);
  char line[160];
  std::snprintf(line, sizeof line, "NavMesh: %d tiles, %d polygons in %.1f ms (%d threads)", tiles_, polygons_,
                (Now() - startSeconds) * 1000.0, out.threads);
  Log::Info(line);
  return true;
}

void NavMesh::Clear() {
  // get() waits for the worker to finish, since a running build is not cancelled; a second build
  // request can therefore block on the first.
  if (impl_->pending.valid()) impl_->pending.get();  // a background build is dropped
  // Leave keeps each agent's wanted destination, so after the next successful build the agents
  // join the new crowd and plan again.
  for (NavMeshAgent* a : agents_) Leave(*a);
  impl_->crowd.reset();
  impl_->crowdCapacity = 0;
  impl_->query.reset();
  impl_->mesh.reset();
  tiles_ = polygons_ = 0;
}

// onMesh may be null and is written only on success. The negated comparison also turns away a NaN
// distance.
bool NavMesh::SamplePosition(const glm::vec3& p, float maxDistance, glm::vec3* onMesh) const {
  if (!ready() || !(maxDistance >= 0.0f)) return false;
  const glm::vec3 ext(maxDistance);
  dtPolyRef ref = 0;
  glm::vec3 nearest(0.0f);
  if (dtStatusFailed(impl_->query->findNearestPoly(F(p), F(ext), &impl_->filter, &ref, &nearest.x)) || !ref)
    return false;
  // The search covers a box, the limit is a sphere: with maxDistance 1, a point offset by (1, 0,
  // 1) is inside the box but 1.41 away, so it is rejected.
  if (glm::distance(p, nearest) > maxDistance) return false;
  if (onMesh) *onMesh = nearest;
  return true;
}

// Succeeds only for a complete path. corners may be null for a plain reachability test; otherwise
// it is emptied first and stays empty on failure.
bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>* corners) const {
  if (corners) corners->clear();
  if (!ready()) return false;
  dtNavMeshQuery& q = *impl_->query;
  dtPolyRef startRef = 0, endRef = 0;
  glm::vec3 start(0.0f), end(0.0f);
  q.findNearestPoly(F(from), F(kPlaceHalfExtents), &impl_->filter, &startRef, &start.x);
  q.findNearestPoly(F(to), F(kPlaceHalfExtents), &impl_->filter, &endRef, &end.x);
  if (!startRef || !endRef) return false;
  std::vector<dtPolyRef>& path = impl_->path;
  int n = 0;
  // findPath reports success even when it only got near the target, so the last polygon must be
  // checked too. A path cut off at kMaxPathPolys fails the same test.
  if (dtStatusFailed(q.findPath(startRef, endRef, F(start), F(end), &impl_->filter, path.data(), &n, kMaxPathPolys)) ||
      n == 0 || path[static_cast<std::size_t>(n - 1)] != endRef)
    return false;
  // A path of n polygons crosses n - 1 shared edges; with the start and end points that is at most
  // n + 1 corners, so n + 2 is enough room.
  std::vector<float> straight(static_cast<std::size_t>(n + 2) * 3);
  int count = 0;
  if (dtStatusFailed(q.findStraightPath(F(start), F(end), path.data(), n, straight.data(), nullptr, nullptr, &count, n + 2)))
    return false;
  if (corners)
    for (int i = 0; i < count; ++i) corners->push_back(V(&straight[static_cast<std::size_t>(i) * 3]));
  return true;
}

// ---- the crowd ----------------------------------------------------------------------------------

void NavMesh::Attach(NavMeshAgent& agent) {
  agent.mesh_ = this;
  // Must come before Join: if the crowd has to grow, MakeCrowd joins only the agents in this list.
  agents_.push_back(&agent);
  if (impl_->crowd) Join(agent);
}

void NavMesh::Detach(NavMeshAgent& agent) {
  // The other callers of Leave drop the whole crowd; here it lives on, so the slot has to be given
  // back.
  if (agent.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(agent.crowdIndex_);
  Leave(agent);
  // Leave keeps the wish and marks it for planning, so both flags are cleared after it, not
  // before.
  agent.wantsDestination_ = false;
  agent.needsPlan_ = false;
  agent.mesh_ = nullptr;
  std::erase(agents_, &agent);
}

// Out of the crowd (it is going, or the agent is): results cleared, the wish kept.
void NavMesh::Leave(NavMeshAgent& agent) {
  agent.crowdIndex_ = -1;
  agent.hasPath_ = false;
  agent.onMesh_ = false;
  agent.placed_ = false;
  agent.truncated_ = false;
  agent.replanWanted_ = false;
  agent.needsPlan_ = agent.wantsDestination_;
  agent.desiredVelocity_ = glm::vec3(0.0f);
  agent.remaining_ = std::numeric_limits<float>::infinity();
}

// Replaces the crowd, whose capacity and radius limit are fixed at init. Capacity doubles until
// everyone fits: 100 agents starting from 64 give 128. If init fails there is no crowd and no
// steering, but point and path queries still work.
void NavMesh::MakeCrowd(int capacity) {
  for (NavMeshAgent* a : agents_) Leave(*a);
  impl_->crowd.reset();
  float radius = kMinCrowdRadius;
  for (const NavMeshAgent* a : agents_) radius = std::max(radius, a->radius);
  while (capacity < static_cast<int>(agents_.size())) capacity *= 2;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
  if (!crowd || !crowd->init(capacity, radius, impl_->mesh.get())) {
    Log::Error("NavMesh: the crowd could not start");
    return;
  }
  // Same flags as impl_->filter, so the crowd and the planning done here agree on which polygons
  // can be walked.
  crowd->getEditableFilter(0)->setIncludeFlags(kNavWalkFlag);
  impl_->crowd = std::move(crowd);
  impl_->crowdCapacity = capacity;
  impl_->crowdRadius = radius;
  for (NavMeshAgent* a : agents_) Join(*a);
}

void NavMesh::Join(NavMeshAgent& agent) {
  if (!impl_->crowd) return;
  // The 65th agent in a crowd of 64 triggers a rebuild at 128. The new crowd covers every attached
  // agent's radius and count, so the nested Join calls do not come back here.
  if (agent.radius > impl_->crowdRadius || static_cast<int>(agents_.size()) > impl_->crowdCapacity) {
    MakeCrowd(std::max(impl_->crowdCapacity, kMinCrowd) * 2);  // joins everyone, this one too
    return;
  }
  const glm::vec3 p = agent.transform().position();
  const dtCrowdAgentParams params = ParamsOf(agent);
  const int idx = impl_->crowd->addAgent(F(p), &params);
  if (idx < 0) {
    Log::Error("NavMesh: the crowd refused an agent");
    return;
  }
  agent.crowdIndex_ = idx;
  Sync(agent);
}

// Puts the crowd agent where the object is (moved onto the mesh). A small move slides the
// corridor along; a jump it cannot slide (a teleport, a crossing off the mesh) starts it afresh.
void NavMesh::Sync(NavMeshAgent& agent) {
  dtCrowd& crowd = *impl_->crowd;
  dtNavMeshQuery& q = *impl_->query;
  const dtCrowdAgentParams params = ParamsOf(agent);
  crowd.updateAgentParameters(agent.crowdIndex_, &params);
  dtCrowdAgent* ag = crowd.getEditableAgent(agent.crowdIndex_);

  const glm::vec3 p = agent.transform().position();
  // Half extents of the search box: radius 0.5 and height 2 give 2.5 sideways and 4 up and down.
  const glm::vec3 ext(params.radius + kSyncReach, params.height + kSyncReach, params.radius + kSyncReach);
  dtPolyRef ref = 0;
  glm::vec3 nearest(0.0f);
  q.findNearestPoly(F(p), F(ext), &impl_->filter, &ref, &nearest.x);
  agent.onMesh_ = ref != 0;
  // Off the mesh the path and any pending plan are kept, and Collect gives zero velocity until the
  // agent is back.
  if (!ref) return;

  bool fresh = false;
  if (ag->state != DT_CROWDAGENT_STATE_WALKING || !ag->corridor.getFirstPoly()) {
    fresh = true;
  } else if (Dist2D(V(ag->corridor.getPos()), nearest) > 1e-3f || ref != ag->corridor.getFirstPoly()) {
    // Copied before movePosition, which edits the corridor. If the new first polygon was in the
    // old path, the agent just advanced along it; if not, it stepped off sideways and a replan is
    // wanted.
    impl_->oldPath.assign(ag->corridor.getPath(), ag->corridor.getPath() + ag->corridor.getPathCount());
    ag->corridor.movePosition(F(nearest), &q, &impl_->filter);
    // Sliding cannot follow a jump, nor a drop from a deck to the road beneath it.
    if (Dist2D(V(ag->corridor.getPos()), nearest) > kTeleportTolerance ||
        std::abs(ag->corridor.getPos()[1] - nearest.y) > kTeleportDrop)
      fresh = true;
    else if (std::find(impl_->oldPath.begin(), impl_->oldPath.end(), ag->corridor.getFirstPoly()) == impl_->oldPath.end())
      agent.replanWanted_ = true;
  }
  if (fresh) {
    ag->corridor.reset(ref, F(nearest));
    ag->boundary.reset();
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    // The reset left a corridor of one polygon, so an agent that was following a path needs a new
    // one.
    if (agent.hasPath_) agent.needsPlan_ = true;
  }
  dtVcopy(ag->npos, ag->corridor.getPos());
  // With no acceleration allowed the crowd cannot change this velocity, so zero keeps it from
  // carrying npos along.
  dtVset(ag->vel, 0.0f, 0.0f, 0.0f);
  // Collect measures from here, because the crowd's update may push npos away from other agents.
  agent.syncedPos_ = V(ag->npos);

  if (!agent.wantsDestination_) return;
  // The destination was recorded while there was no crowd agent, or the crowd has been remade
  // since, so its polygon must be looked up on the current mesh.
  if (!agent.placed_) {
    dtPolyRef targetRef = 0;
    glm::vec3 target(0.0f);
    q.findNearestPoly(F(agent.destination_), F(kPlaceHalfExtents), &impl_->filter, &targetRef, &target.x);
    if (!targetRef) {
      Log::Warning("NavMeshAgent " + agent.gameObject().name() + ": destination is off the nav mesh");
      ResetPath(agent);
      return;
    }
    agent.targetRef_ = targetRef;
    agent.target_ = target;
    agent.placed_ = true;
    agent.needsPlan_ = true;
  }
  if (agent.hasPath_ && agent.truncated_ && ag->corridor.getPathCount() < kReplanAhead) agent.needsPlan_ = true;
  // Leaving the corridor is rate limited: after a plan at 1.0 s, a wish at 1.2 s waits until 1.5
  // s. Other reasons set needsPlan_ directly and plan at once.
  if (agent.replanWanted_ && clock_ - agent.lastPlan_ >= kReplanInterval) agent.needsPlan_ = true;
  if (agent.needsPlan_) Plan(agent);
}

// A whole path from the agent's polygon to its target, straight into the crowd's corridor
// (the crowd's own planner would answer a few frames later, with a guess meanwhile).
bool NavMesh::Plan(NavMeshAgent& agent) {
  agent.needsPlan_ = false;
  agent.replanWanted_ = false;
  agent.lastPlan_ = clock_;
  dtCrowd& crowd = *impl_->crowd;
  dtCrowdAgent* ag = crowd.getEditableAgent(agent.crowdIndex_);
  const auto targetRef = static_cast<dtPolyRef>(agent.targetRef_);
  std::vector<dtPolyRef>& path = impl_->path;
  int n = 0;
  const dtStatus status = impl_->query->findPath(ag->corridor.getFirstPoly(), targetRef, ag->corridor.getPos(),
                                                 F(agent.target_), &impl_->filter, path.data(), &n, kMaxPathPolys);
  if (dtStatusFailed(status) || n == 0) {
    crowd.resetMoveTarget(agent.crowdIndex_);
    agent.hasPath_ = false;
    agent.desiredVelocity_ = glm::vec3(0.0f);
    return false;
  }
  // A path of 600 polygons is cut to 255; Sync plans the next part once fewer than kReplanAhead
  // are left.
  agent.truncated_ = n > kCorridorPolys;
  n = std::min(n, kCorridorPolys);
  const dtPolyRef last = path[static_cast<std::size_t>(n - 1)];
  glm::vec3 end = agent.target_;
  // The path stops short of the target, either cut here or because the target cannot be reached,
  // so aim for the point of its last polygon nearest the target.
  if (last != targetRef) impl_->query->closestPointOnPoly(last, F(agent.target_), &end.x, nullptr);
  // This call marks the target as requested, which would start the crowd's own planner. The state
  // must be set to valid after it, once the corridor is filled.
  crowd.requestMoveTarget(agent.crowdIndex_, targetRef, F(agent.target_));
  ag->corridor.setCorridor(F(end), path.data(), n);
  ag->targetState = DT_CROWDAGENT_TARGET_VALID;
  ag->targetReplanTime = 0.0f;
  // A cut path also ends before the target, but more parts follow, so only a path that truly falls
  // short is called partial.
  ag->partial = !agent.truncated_ && last != targetRef;
  agent.hasPath_ = true;
  return true;
}

// The crowd's answer for one agent: its steering velocity, or arrival.
void NavMesh::Collect(NavMeshAgent& agent) {
  agent.desiredVelocity_ = glm::vec3(0.0f);
  if (!agent.hasPath_) return;
  agent.remaining_ = std::numeric_limits<float>::infinity();
  if (!agent.onMesh_) return;
  const dtCrowdAgent* ag = impl_->crowd->getAgent(agent.crowdIndex_);
  if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;
  const int n = ag->ncorners;
  // The crowd looks only a few corners ahead, so the distance is known only once the last of them
  // is the path's end. On a cut path that end is just the end of a part, so it does not count.
  const bool endInSight = !agent.truncated_ && (n == 0 || (ag->cornerFlags[n - 1] & DT_STRAIGHTPATH_END) != 0);
  if (endInSight) {
    // Sums the horizontal legs: from (0, 0) through (3, 0) to (3, 4) is 7. With no corners it
    // stays 0, which counts as arrived.
    float remaining = 0.0f;
    glm::vec3 from = agent.syncedPos_;
    for (int i = 0; i < n; ++i) {
      const glm::vec3 corner = V(&ag->cornerVerts[i * 3]);
      remaining += Dist2D(from, corner);
      from = corner;
    }
    agent.remaining_ = remaining;
    // On a partial path the end is the nearest reachable point, so an agent with an unreachable
    // target also finishes here and drops its wish.
    if (remaining <= agent.stoppingDistance + kArrivalSlack) {
      impl_->crowd->resetMoveTarget(agent.crowdIndex_);
      agent.hasPath_ = false;
      agent.wantsDestination_ = false;
      agent.placed_ = false;
      return;
    }
  }
  agent.desiredVelocity_ = glm::vec3(ag->dvel[0], 0.0f, ag->dvel[2]);
}

void NavMesh::UpdateCrowd(float dt) {
  Settle();
  if (!impl_->crowd) return;
  clock_ += dt;
  for (NavMeshAgent* a : agents_)
    if (a->crowdIndex_ >= 0) Sync(*a);
  // The crowd's timers want time to pass; a paused frame changes nothing else here.
  impl_->crowd->update(std::max(dt, 1e-4f), nullptr);
  for (NavMeshAgent* a : agents_)
    if (a->crowdIndex_ >= 0) Collect(*a);
}

void NavMesh::TickFromAgent(uint64_t frame, float dt) {
  // Later calls with the same frame number return at once, so the clock and the crowd advance once
  // per frame however many agents call.
  if (frame == tickedFrame_) return;
  tickedFrame_ = frame;
  UpdateCrowd(dt);
}

// Without a crowd agent the target is only recorded and true is returned; Sync looks it up later
// and drops it with a warning if it is off the mesh. Otherwise a target off the mesh returns false
// and leaves the current destination alone.
bool NavMesh::RequestDestination(NavMeshAgent& agent, const glm::vec3& target) {
  if (!ready() || agent.crowdIndex_ < 0) {
    agent.destination_ = target;
    agent.wantsDestination_ = true;
    agent.placed_ = false;
    agent.needsPlan_ = true;
    return true;
  }
  dtPolyRef targetRef = 0;
  glm::vec3 onMesh(0.0f);
  impl_->query->findNearestPoly(F(target), F(kPlaceHalfExtents), &impl_->filter, &targetRef, &onMesh.x);
  if (!targetRef) return false;
  agent.destination_ = target;
  agent.target_ = onMesh;
  agent.targetRef_ = targetRef;
  agent.wantsDestination_ = true;
  agent.placed_ = true;
  agent.needsPlan_ = true;
  // Plans right away, so the result is known on return. An agent off the mesh cannot plan yet;
  // that counts as accepted and its plan stays pending.
  Sync(agent);
  return agent.hasPath_ || !agent.onMesh_;
}

// Unlike Leave, this forgets the destination but keeps the agent in the crowd and its onMesh_
// state.
void NavMesh::ResetPath(NavMeshAgent& agent) {
  if (agent.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->resetMoveTarget(agent.crowdIndex_);
  agent.wantsDestination_ = false;
  agent.placed_ = false;
  agent.needsPlan_ = false;
  agent.replanWanted_ = false;
  agent.truncated_ = false;
  agent.hasPath_ = false;
  agent.desiredVelocity_ = glm::vec3(0.0f);
  agent.remaining_ = std::numeric_limits<float>::infinity();
}

}  // namespace engine
