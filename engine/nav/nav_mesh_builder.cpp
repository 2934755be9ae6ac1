/*
 * Checks the input, marks the triangles gentle enough to walk on and sorts all of them into a grid
 * of square tiles. Worker threads then run each tile that has triangles through Recast, and the
 * calling thread gathers the finished tiles into one Detour mesh. The workers share the input and
 * a read-only tile builder, draw jobs from an atomic counter and write to separate result slots,
 * so they take no locks. Tile data belongs to the build until the mesh accepts it, so a failure on
 * the way has to free what has not been handed over.
 */
#include "engine/nav/nav_mesh_builder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "engine/nav/nav_mesh.h"

namespace engine {

void DetourMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {

// Detour packs salt, tile and polygon into a 32-bit reference and wants 10 bits of salt.
constexpr int kRefTileAndPolyBits = 22;
constexpr int kMaxVertsPerPoly = 6;
constexpr int kMaxThreads = 16;
// Bounds the grid before a triangle list is allocated for each of its cells, and keeps cell
// numbers within int: 2048 x 2048 tiles just pass.
constexpr long long kMaxTileGrid = 1ll << 22;

// One deleter for all the Recast objects, so that each early return in TileBuilder::Build frees
// whatever was allocated by then.
struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RecastFree>;

// What a worker leaves for one tile. Null data with failed unset means that the tile had nothing
// to walk on, which is not an error.
struct TileData {
  unsigned char* data = nullptr;  // Detour's allocation; the mesh takes it over
  int size = 0;
  int polygons = 0;
  bool failed = false;
};

// The fewest bits that can number v things: 1 gives 0, 5 gives 3, 8 gives 3, 9 gives 4.
int CeilLog2(unsigned v) {
  int bits = 0;
  while ((1u << bits) < v) ++bits;
  return bits;
}

// Separating axes in the ground plane: the rectangle's two, then the triangle's three edges.
bool TriangleTouchesRect(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec2& lo,
                         const glm::vec2& hi) {
  // Strict comparisons, so a triangle that merely touches the rectangle's edge still counts as
  // touching.
  if (std::max({a.x, b.x, c.x}) < lo.x || std::min({a.x, b.x, c.x}) > hi.x) return false;
  if (std::max({a.y, b.y, c.y}) < lo.y || std::min({a.y, b.y, c.y}) > hi.y) return false;
  const glm::vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
  const glm::vec2 tri[3] = {a, b, c};
  for (int e = 0; e < 3; ++e) {
    const glm::vec2 p = tri[e], q = tri[(e + 1) % 3], r = tri[(e + 2) % 3];
    // n is perpendicular to the edge pq, and the sign of side tells where the third corner lies.
    // Multiplying by side makes the test work for either winding: with p (0,0), q (1,0), r (0,1),
    // n is (0,-1) and side -1, so a corner at (0,-1) gives 1 * -1 < 0, outside.
    const glm::vec2 n{q.y - p.y, p.x - q.x};
    const float side = glm::dot(n, r - p);
    // A vertical triangle is a line in plan and skips all three edges. The box test alone then
    // decides, which may list it for a tile it misses but does not lose it.
    if (side == 0.0f) continue;  // degenerate edge direction: no axis
    bool allOutside = true;
    for (const glm::vec2& k : corners)
      if (glm::dot(n, k - p) * side >= 0.0f) { allOutside = false; break; }
    if (allOutside) return false;
  }
  return true;
}

// Converts the settings to cells once and then builds any tile on request. Build changes no
// member, so one builder serves all the workers. It keeps a reference to the settings and a
// pointer into the vertices: both must outlive it, and the vertices must not be empty.
class TileBuilder {
 public:
  TileBuilder(const NavMeshBuildSettings& s, const std::vector<glm::vec3>& vertices, const glm::vec3& bmin,
              const glm::vec3& bmax)
      : s_(s), verts_(&vertices[0].x), vertCount_(static_cast<int>(vertices.size())) {
    cfg_.cs = s.cellSize;
    cfg_.ch = s.cellHeight;
    cfg_.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so rounding to cells never lets an agent
    // through where the settings would not. By default 2.0 / 0.2 gives 10 cells of height, and 0.5
    // / 0.2 = 2.5 gives 2 cells of climb, 0.4 m.
    cfg_.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg_.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg_.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // Recast counts this in cells: 24 m is 48 cells of 0.5 m.
    cfg_.maxEdgeLen = static_cast<int>(24.0f / s.cellSize);
    cfg_.maxSimplificationError = 1.3f;
    // Region sizes are in cells, so their real area changes with cellSize. Isolated regions under
    // 64 cells are dropped, 16 m² at 0.5 m but 64 m² at 1 m; those under 400 are merged into a
    // neighbour where possible.
    cfg_.minRegionArea = 8 * 8;
    cfg_.mergeRegionArea = 20 * 20;
    cfg_.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg_.tileSize = s.tileSize;
    // Each tile is voxelised with a margin of its neighbours' ground. Without it the erosion would
    // take a tile's seams for edges of the surface and cut the mesh apart there. A radius of 2
    // cells gives a border of 5 and a width of 128 + 10 = 138.
    cfg_.borderSize = cfg_.walkableRadius + 3;
    cfg_.width = cfg_.tileSize + cfg_.borderSize * 2;
    cfg_.height = cfg_.width;
    // Sparse height samples: the roads are flat or gently ramped. (0, "no samples", can loop
    // forever in this Recast's detail builder.)
    cfg_.detailSampleDist = s.cellSize * 6.0f;
    cfg_.detailSampleMaxError = s.cellHeight;
    origin_ = bmin;
    // All tiles span the full height range, so their heights are counted from the same base and
    // agree across seams.
    yMin_ = bmin.y;
    yMax_ = bmax.y;
  }

  // A tile's side without its border: 128 cells of 0.5 m make 64 m.
  float tileWorld() const { return cfg_.tileSize * cfg_.cs; }
  float borderWorld() const { return cfg_.borderSize * cfg_.cs; }

  // Takes one tile from triangles through voxels, regions, contours and polygons to Detour's
  // format. tris holds three indices into the whole vertex list for each entry of areas. The
  // Recast context and all working data are local, as several threads run this at once.
  TileData Build(int tx, int tz, const std::vector<int>& tris, const std::vector<unsigned char>& areas) const {
    TileData out;
    rcContext ctx(false);
    rcConfig cfg = cfg_;
    const float tw = tileWorld();
    // With 64 m tiles and a 2.5 m border, tile 1 covers 61.5 m to 130.5 m from the origin: 69 m,
    // the 138 cells of cfg.width.
    cfg.bmin[0] = origin_.x + tx * tw - borderWorld();
    cfg.bmin[1] = yMin_;
    cfg.bmin[2] = origin_.z + tz * tw - borderWorld();
    cfg.bmax[0] = origin_.x + (tx + 1) * tw + borderWorld();
    cfg.bmax[1] = yMax_;
    cfg.bmax[2] = origin_.z + (tz + 1) * tw + borderWorld();

    const int nt = static_cast<int>(areas.size());
    RcPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) ||
        !rcRasterizeTriangles(&ctx, verts_, vertCount_, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb)) {
      out.failed = true;
      return out;
    }
    // No ledge filter: only the road surface is fed in, its edges are edges anyway and the
    // erosion below keeps agents off them.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    // Has to follow the step filter, which can turn spans walkable: those without headroom must be
    // cleared afterwards.
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
      out.failed = true;
      return out;
    }
    // The compact form holds what the later steps read, so the voxel columns can go now and lower
    // each worker's peak memory.
    solid.reset();
    // Erosion comes first, so that regions form only where an agent's centre may be. The monotone
    // partition needs no distance field built beforehand. Passing borderSize keeps the border out
    // of the regions, so polygons end at the tile's own edge and do not overlap the neighbour's.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) ||
        !rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
      out.failed = true;
      return out;
    }
    RcPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
      out.failed = true;
      return out;
    }
    if (cset->nconts == 0) return out;
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
      out.failed = true;
      return out;
    }
    if (pmesh->npolys == 0) return out;
    RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
      out.failed = true;
      return out;
    }
    // Recast leaves the flags to its caller. Detour's filter passes only polygons that share a
    // flag with it, so one left at 0 can't be walked.
    for (int i = 0; i < pmesh->npolys; ++i)
      pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kNavWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in metres, unlike their namesakes in cfg, which are in cells.
    params.walkableHeight = s_.agentHeight;
    params.walkableRadius = s_.agentRadius;
    params.walkableClimb = s_.agentMaxClimb;
    // Detour's tile y is the grid's z. The pair must agree with the origin and tile size given to
    // the mesh, by which Detour finds the tile at a point.
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    std::copy(pmesh->bmin, pmesh->bmin + 3, params.bmin);
    std::copy(pmesh->bmax, pmesh->bmax + 3, params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
      out.failed = true;
      return out;
    }
    out.polygons = pmesh->npolys;
    return out;
  }

 private:
  const NavMeshBuildSettings& s_;
  const float* verts_;
  int vertCount_;
  rcConfig cfg_{};
  glm::vec3 origin_{0.0f};
  float yMin_ = 0.0f, yMax_ = 0.0f;
};

// Returns the reason the input can't be used, or an empty string. The indices are checked here
// because the build then reads vertices through them unchecked. Writing !(x > 0) instead of x <= 0
// also rejects NaN in the sizes tested that way.
std::string CheckInput(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices,
                       const NavMeshBuildSettings& s) {
  if (indices.empty() || vertices.empty()) return "no triangles";
  if (indices.size() % 3 != 0) return "index count is not a multiple of 3";
  for (uint32_t i : indices)
    if (i >= vertices.size()) return "index " + std::to_string(i) + " past the vertices";
  if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !(s.agentHeight > 0.0f) || s.agentRadius < 0.0f ||
      s.agentMaxClimb < 0.0f || s.tileSize < 8 || s.tileSize > 4096)
    return "bad settings";
  for (const glm::vec3& v : vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return "vertex not finite";
  return {};
}

}  // namespace

NavMeshBuildOutput BuildNavMeshTiles(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices,
                                     const NavMeshBuildSettings& settings) {
  NavMeshBuildOutput out;
  out.error = CheckInput(vertices, indices, settings);
  if (!out.error.empty()) return out;

  // Only vertices that a triangle uses count, so stray ones do not enlarge the grid.
  glm::vec3 bmin = vertices[indices[0]], bmax = bmin;
  for (uint32_t i : indices) {
    bmin = glm::min(bmin, vertices[i]);
    bmax = glm::max(bmax, vertices[i]);
  }
  // Room below and above the surface for the voxel columns. Recast rounds span tops up, so the
  // lowest surface sits just under a cell boundary and keeps its height rather than gaining a cell.
  bmin.y -= settings.cellHeight * 1.95f;
  bmax.y += settings.agentHeight + settings.cellHeight * 2.0f;

  const TileBuilder builder(settings, vertices, bmin, bmax);
  const float tileWorld = builder.tileWorld();
  const float border = builder.borderWorld();
  // 200 m over 64 m tiles is 3.125, so 4 tiles. An extent of zero still gets one.
  const int gridX = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / tileWorld)));
  const int gridZ = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / tileWorld)));
  if (static_cast<long long>(gridX) * gridZ > kMaxTileGrid) {
    out.error = "too many tiles (" + std::to_string(gridX) + " x " + std::to_string(gridZ) + "); raise cellSize or tileSize";
    return out;
  }

  const int triCount = static_cast<int>(indices.size() / 3);
  std::vector<int> tris(indices.begin(), indices.end());
  // Zero is Recast's unwalkable area, and the marking below only sets triangles that pass. Steep
  // or downward ones stay 0 but are still voxelised, so they can take headroom from a surface
  // beneath them.
  std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), 0);
  {
    // Recast takes (b - a) x (c - a) as a triangle's up side, which is the engine's front face
    // (clockwise from above in its left-handed frame): the triangles go in as they are.
    rcContext ctx(false);
    rcMarkWalkableTriangles(&ctx, settings.agentMaxSlope, &vertices[0].x, static_cast<int>(vertices.size()), tris.data(),
                            triCount, areas.data());
  }

  // Each tile's triangles (those touching it or its border), in input order.
  std::vector<std::vector<int>> tileTris(static_cast<std::size_t>(gridX) * gridZ);
  for (int t = 0; t < triCount; ++t) {
    const glm::vec3& a = vertices[indices[3 * t]];
    const glm::vec3& b = vertices[indices[3 * t + 1]];
    const glm::vec3& c = vertices[indices[3 * t + 2]];
    // Plan view: y of these vectors, and of the rectangle below, holds world z.
    const glm::vec2 a2{a.x, a.z}, b2{b.x, b.z}, c2{c.x, c.z};
    // Clamped because the border reaches past the grid at its rim, and a point on the far edge
    // falls one cell beyond: 128 m over 64 m tiles gives 2, where the last of two tiles is 1.
    const auto cell = [&](float v, float o, int n) {
      return std::clamp(static_cast<int>(std::floor((v - o) / tileWorld)), 0, n - 1);
    };
    // Widening by the border finds every tile whose margin the triangle enters: from 60 m to 63 m
    // with a 2.5 m border becomes 57.5 to 65.5, tiles 0 and 1.
    const int x0 = cell(std::min({a.x, b.x, c.x}) - border, bmin.x, gridX);
    const int x1 = cell(std::max({a.x, b.x, c.x}) + border, bmin.x, gridX);
    const int z0 = cell(std::min({a.z, b.z, c.z}) - border, bmin.z, gridZ);
    const int z1 = cell(std::max({a.z, b.z, c.z}) + border, bmin.z, gridZ);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        const glm::vec2 lo{bmin.x + x * tileWorld - border, bmin.z + z * tileWorld - border};
        const glm::vec2 hi{lo.x + tileWorld + 2 * border, lo.y + tileWorld + 2 * border};
        // The range above comes from the triangle's bounding box. This test drops the tiles that a
        // long diagonal triangle's box covers but the triangle itself misses.
        if (TriangleTouchesRect(a2, b2, c2, lo, hi)) tileTris[static_cast<std::size_t>(z) * gridX + x].push_back(t);
      }
  }
  std::vector<int> jobs;
  for (std::size_t i = 0; i < tileTris.size(); ++i)
    if (!tileTris[i].empty()) jobs.push_back(static_cast<int>(i));

  // Sized before the workers start and not resized after. Slot j belongs to job j whichever thread
  // builds it, which keeps the tiles in grid order.
  std::vector<TileData> results(jobs.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    std::vector<int> localTris;
    std::vector<unsigned char> localAreas;
    for (;;) {
      // Each number goes to one worker, and one past the end sends it home. Drawing jobs singly
      // evens out tiles of unequal cost.
      const std::size_t j = next.fetch_add(1);
      if (j >= jobs.size()) break;
      const int tile = jobs[j];
      const std::vector<int>& list = tileTris[static_cast<std::size_t>(tile)];
      localTris.resize(list.size() * 3);
      localAreas.resize(list.size());
      for (std::size_t k = 0; k < list.size(); ++k) {
        const int t = list[k];
        std::copy(tris.begin() + 3 * t, tris.begin() + 3 * t + 3, localTris.begin() + 3 * static_cast<long>(k));
        localAreas[k] = areas[static_cast<std::size_t>(t)];
      }
      // Undoes z * gridX + x: with gridX 5, tile 13 is x 3, z 2.
      results[j] = builder.Build(tile % gridX, tile / gridX, localTris, localAreas);
    }
  };
  // hardware_concurrency may return 0 when it can't tell, hence the floor of 1.
  int threads = settings.threads > 0 ? settings.threads
                                     : std::min(kMaxThreads, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  // About one worker per four tiles, so that small builds don't start idle threads: 10 jobs use at
  // most 3.
  threads = std::max(1, std::min(threads, static_cast<int>(jobs.size() / 4) + 1));
  out.threads = threads;
  {
    std::vector<std::thread> pool;
    // The calling thread is a worker too, so one fewer is started. The joins must finish before
    // the results are read.
    for (int i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
  }

  int maxPolys = 0, filled = 0;
  bool failed = false;
  for (const TileData& r : results) {
    failed = failed || r.failed;
    if (r.data) {
      ++filled;
      maxPolys = std::max(maxPolys, r.polygons);
    }
  }
  // For the exits between here and the last tile's hand-over. It skips null entries, so tiles
  // already given to the mesh are left alone.
  const auto freeAll = [&] {
    for (TileData& r : results)
      if (r.data) dtFree(r.data), r.data = nullptr;
  };
  if (failed) {
    freeAll();
    out.error = "a tile failed to build";
    return out;
  }
  if (filled == 0) {
    out.error = "nothing walkable";
    return out;
  }
  // Detour's references give tiles and polygons whole bits each: 300 tiles of up to 500 polygons
  // take 9 + 9 = 18, leaving 14 for the salt.
  const int tileBits = CeilLog2(static_cast<unsigned>(filled));
  const int polyBits = CeilLog2(static_cast<unsigned>(maxPolys));
  if (tileBits + polyBits > kRefTileAndPolyBits) {
    freeAll();
    out.error = std::to_string(filled) + " tiles of up to " + std::to_string(maxPolys) +
                " polygons do not fit Detour's references; raise cellSize or tileSize";
    return out;
  }

  DetourMeshPtr mesh(dtAllocNavMesh());
  dtNavMeshParams params{};
  params.orig[0] = bmin.x;
  params.orig[1] = bmin.y;
  params.orig[2] = bmin.z;
  params.tileWidth = tileWorld;
  params.tileHeight = tileWorld;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  if (!mesh || dtStatusFailed(mesh->init(&params))) {
    freeAll();
    out.error = "Detour refused the mesh parameters";
    return out;
  }
  for (TileData& r : results) {
    if (!r.data) continue;
    unsigned char* data = r.data;
    // Cleared before the hand-over so that freeAll can't free this block a second time. With
    // DT_TILE_FREE_DATA the mesh owns the data once addTile succeeds; after a failure it is still
    // ours to free. Tiles added earlier go with the mesh when it is destroyed on return.
    r.data = nullptr;
    if (dtStatusFailed(mesh->addTile(data, r.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      freeAll();
      out.error = "Detour refused a tile";
      return out;
    }
    ++out.tiles;
    out.polygons += r.polygons;
  }
  out.mesh = std::move(mesh);
  return out;
}

}  // namespace engine
