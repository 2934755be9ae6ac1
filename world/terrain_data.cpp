/*
 * Turns the map's terrain settings, rivers and roads into two grids: normalised ground heights and
 * texture-layer weights. RiversOf copies each river and readies its bounding box, and
 * BuildTerrainData then uses the rivers' distances in both grids. A height is built up in a fixed
 * order: hills away from roads and towns, then the raised rim, then the river beds. The weights
 * are painted in a second pass with a road clearance field of their own.
 */
#include "world/terrain_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace world {

namespace {

// The edges may come in falling order, which turns the ramp round: SmoothStep(50, 0, x) is 1 at x
// = 0 and 0 from x = 50 on. Equal edges would divide by zero.
float SmoothStep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}


// Rolling ground in -1..1: a few long waves, deterministic for a seed.
float Waves(glm::vec2 p, float wavelength, float seed) {
  const float k = 6.2831853f / wavelength;
  // The three weights add up to 1, which holds the sum within -1..1; the hill height and the sand
  // cut-off below count on that range.
  return 0.45f * std::sin(p.x * k + seed) * std::sin(p.y * k * 0.8f + 1.7f * seed) +
         0.35f * std::sin((p.x * 0.6f + p.y) * k * 1.3f + 0.5f * seed) +
         0.2f * std::sin((p.x - 0.7f * p.y) * k * 2.1f + 2.3f * seed);
}

}  // namespace

float River::Distance(glm::vec2 p) const {
  float d = std::numeric_limits<float>::max();
  if (p.x < boundsMin_.x || p.y < boundsMin_.y || p.x > boundsMax_.x || p.y > boundsMax_.y) {
    // Outside the box the distance only matters as "far"; the box's own distance is a bound.
    const glm::vec2 q = glm::clamp(p, boundsMin_, boundsMax_);
    return glm::length(p - q) + reachMargin_;
  }
  for (std::size_t i = 1; i < points.size(); ++i) d = std::min(d, SegmentDistance(p, points[i - 1], points[i]));
  // The lake is a disc of distance 0, so its bed runs on past the rim: with lakeRadius 40,
  // bedHalfWidth 12 and bankWidth 23 the floor is flat to 52 m from the centre and meets the
  // ground at 75 m.
  if (lakeRadius > 0.0f) d = std::min(d, std::max(0.0f, glm::length(p - lakeCenter) - lakeRadius));
  return d;
}

void River::UpdateBounds() {
  // Distance gives only a lower bound outside the box, so the margin has to exceed the ranges
  // tested below: the height fade ends 150 m past HalfWidth() and the bank sand 12 m past it. A
  // fade longer than 200 m needs a larger margin.
  reachMargin_ = HalfWidth() + 200.0f;
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (glm::vec2 p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  if (lakeRadius > 0.0f) {
    lo = glm::min(lo, lakeCenter - lakeRadius);
    hi = glm::max(hi, lakeCenter + lakeRadius);
  }
  boundsMin_ = lo - reachMargin_;
  boundsMax_ = hi + reachMargin_;
}

float River::Carve(glm::vec2 p) const {
  const float d = Distance(p);
  if (d >= HalfWidth()) return 0.0f;
  if (d <= bedHalfWidth) return -depth;
  // A bankWidth of 0 never gets here, as the two tests above then cover every distance. With bed
  // 12, bank 23 and depth 2.5, d = 23.5 is half way up and gives -1.25.
  return -depth * (1.0f - (d - bedHalfWidth) / bankWidth);
}

std::vector<River> RiversOf(const MapData& map) {
  std::vector<River> rivers;
  for (const MapRiver& j : map.rivers) {
    River r;
    r.name = j.name;
    r.points = j.points;
    r.bedHalfWidth = j.bedHalfWidth;
    r.bankWidth = j.bankWidth;
    r.depth = j.depth;
    r.waterLevel = j.waterLevel;
    if (j.lake) {
      r.lakeCenter = j.lake->center;
      r.lakeRadius = j.lake->radius;
    }
    if (j.bridge) {
      r.bridgeEdge = j.bridge->edge;
      r.bridgeCenter = j.bridge->center;
      r.bridgeLength = j.bridge->length;
      r.bridgeWidth = j.bridge->width;
    }
    // Has to come after the widths as well as the points and the lake, since the margin is taken
    // from HalfWidth().
    r.UpdateBounds();
    rivers.push_back(std::move(r));
  }
  return rivers;
}

TerrainData BuildTerrainData(const MapData& map, const RoadNetwork& roads, const std::vector<River>& rivers) {
  const MapTerrain& t = map.terrain;
  TerrainData out;
  out.origin = t.origin;
  out.size = t.size;
  out.heightResolution = t.heightResolution;
  out.alphaResolution = t.alphamapResolution;
  for (const MapTerrainLayer& l : t.layers) out.layers.push_back({l.texture, l.tileSize});
  out.layerCount = static_cast<int>(out.layers.size());
  const float flat = t.flatDistance;
  const float hillDistance = t.hillDistance;
  const float hillHeight = t.hillHeight;
  const float wavelength = t.hillWavelength;
  const float seed = t.seed;
  const float rimWidth = t.rimWidth;
  const float rimHeight = t.rimHeight;
  struct Town {
    glm::vec2 center;
    float radius;
  };
  std::vector<Town> towns;
  for (const MapCity& c : map.cities) towns.push_back({c.center, c.radius});
  struct Patch {
    glm::vec2 center;
    float radius;
  };
  std::vector<Patch> sand;
  for (const MapPatch& p : t.sand) sand.push_back({p.center, p.radius});

  // Road clearance on a coarse grid first: a distance changes by at most the step between
  // samples, so a margin of one step keeps the flat band exact.
  const float coarseStep = 20.0f;
  const int cx = static_cast<int>(std::ceil(out.size.x / coarseStep)) + 1;
  const int cz = static_cast<int>(std::ceil(out.size.z / coarseStep)) + 1;
  // Less the slack of 28.4 m taken off below, a reading of `far` is still 11.6 m above
  // hillDistance, so it gives the hills full weight.
  const float far = hillDistance + 2.0f * coarseStep;
  // Exact out past the flat band (so it is never too wide or too narrow), estimated beyond.
  const std::vector<float> coarse = roads.ClearanceField({out.origin.x, out.origin.z}, coarseStep, cx, cz, flat + 3.0f * coarseStep, far);
  const auto coarseAt = [&](glm::vec2 p) {
    const float fx = std::clamp((p.x - out.origin.x) / coarseStep, 0.0f, static_cast<float>(cx - 1));
    const float fz = std::clamp((p.y - out.origin.z) / coarseStep, 0.0f, static_cast<float>(cz - 1));
    // Stopping at the last but one sample keeps x0 + 1 inside the grid; on the far border tx
    // becomes 1 instead.
    const int x0 = std::min(static_cast<int>(fx), cx - 2), z0 = std::min(static_cast<int>(fz), cz - 2);
    const float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    const auto c = [&](int x, int z) { return coarse[static_cast<std::size_t>(z * cx + x)]; };
    return (c(x0, z0) * (1 - tx) + c(x0 + 1, z0) * tx) * (1 - tz) + (c(x0, z0 + 1) * (1 - tx) + c(x0 + 1, z0 + 1) * tx) * tz;
  };
  const float slack = 1.42f * coarseStep;  // a distance moves at most this much within a coarse cell

  const auto groundHeight = [&](glm::vec2 p) {
    const float clearance = coarseAt(p) - slack;
    float h = 0.0f;
    if (clearance > flat) {
      float town = 0.0f;
      // Hills are off inside a town's radius and return over the next 200 m; taking the largest
      // value keeps overlapping towns from counting twice.
      for (const Town& tw : towns) town = std::max(town, 1.0f - SmoothStep(tw.radius, tw.radius + 200.0f, glm::length(p - tw.center)));
      const float w = SmoothStep(flat, hillDistance, clearance) * (1.0f - town);
      h = w * hillHeight * (0.5f + 0.5f * Waves(p, wavelength, seed));
    }
    const float edge = std::min({p.x - out.origin.x, out.origin.x + out.size.x - p.x, p.y - out.origin.z, out.origin.z + out.size.z - p.y});
    h += rimHeight * SmoothStep(rimWidth, 0.0f, edge);
    for (const River& r : rivers) {
      const float d = r.Distance(p);
      h *= SmoothStep(r.HalfWidth(), r.HalfWidth() + 150.0f, d);  // no cliffs over the banks
      // The fade above has already brought h to 0 anywhere within the banks, so the bed is cut
      // from level 0 and not from a hillside.
      if (d < r.HalfWidth()) h = std::min(h, r.Carve(p));
    }
    return h;
  };

  const int hr = out.heightResolution;
  out.heights01.resize(static_cast<std::size_t>(hr * hr));
  const float stepX = out.size.x / static_cast<float>(hr - 1), stepZ = out.size.z / static_cast<float>(hr - 1);
  for (int z = 0; z < hr; ++z)
    for (int x = 0; x < hr; ++x) {
      const glm::vec2 p{out.origin.x + static_cast<float>(x) * stepX, out.origin.z + static_cast<float>(z) * stepZ};
      // With origin.y = -10 and size.y = 50, level 0 is stored as 0.2 and a bed at -2.5 as 0.15;
      // ground below origin.y is cut off at 0.
      out.heights01[static_cast<std::size_t>(z * hr + x)] = std::clamp((groundHeight(p) - out.origin.y) / out.size.y, 0.0f, 1.0f);
    }

  const int ar = out.alphaResolution;
  out.weights.assign(static_cast<std::size_t>(ar * ar * 3), 0.0f);
  const float cellX = out.size.x / static_cast<float>(ar), cellZ = out.size.z / static_cast<float>(ar);
  const float halfDiagonal = 0.5f * std::sqrt(cellX * cellX + cellZ * cellZ);
  // Any cell a road surface reaches is asphalt: clearance at the cell centre below half its
  // diagonal (square cells: the field's one step serves both axes).
  const std::vector<float> nearRoad = roads.ClearanceField({out.origin.x + 0.5f * cellX, out.origin.z + 0.5f * cellZ}, cellX, ar, ar,
                                                           halfDiagonal + cellX, halfDiagonal + 2.0f * cellX);
  for (int z = 0; z < ar; ++z)
    for (int x = 0; x < ar; ++x) {
      const glm::vec2 p{out.origin.x + (static_cast<float>(x) + 0.5f) * cellX, out.origin.z + (static_cast<float>(z) + 0.5f) * cellZ};
      float* w = &out.weights[static_cast<std::size_t>((z * ar + x) * 3)];
      const float road = nearRoad[static_cast<std::size_t>(z * ar + x)];
      // Cells only touching a road keep half of their own ground, so the asphalt does not
      // smear far past the road's edge; asphalt still wins them (the first layer on a tie).
      const float asphalt = road < 0.0f ? 1.0f : road < halfDiagonal ? 0.5f : 0.0f;
      w[kAsphaltLayer] = asphalt;
      if (asphalt >= 1.0f) continue;
      float s = 0.0f;
      for (const River& r : rivers) s = std::max(s, SmoothStep(r.HalfWidth() + 12.0f, r.HalfWidth(), r.Distance(p)));
      for (const Patch& patch : sand) {
        // Waves tops out at 1, so the ragged edge reaches at most 1.25 radii and this early skip
        // drops no sand.
        if (glm::length(p - patch.center) > patch.radius * 1.3f) continue;
        const float ragged = patch.radius * (1.0f + 0.25f * Waves(p, patch.radius * 1.5f, seed + 3.0f));
        s = std::max(s, SmoothStep(ragged, ragged * 0.6f, glm::length(p - patch.center)));
      }
      // The three weights of a cell add up to 1: asphalt 0.5 and s 0.4 leave 0.2 sand and 0.3
      // grass.
      w[kSandLayer] = s * (1.0f - asphalt);
      w[kGrassLayer] = (1.0f - s) * (1.0f - asphalt);
    }
  return out;
}

}  // namespace world
