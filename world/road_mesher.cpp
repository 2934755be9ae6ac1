/*
 * Does all its work in the constructor: it lays strips along each edge, fills the junction
 * patches, paints stop lines and adds the rectangular areas. Every surface is reduced to triangles
 * that AddTriangle winds one way and files by chunk and part. Strips of all kinds go through Band,
 * which follows the centreline at sideways offsets. The network must already carry its trims and
 * junction outlines, since they decide where strips end and patches begin.
 */
#include "world/road_mesher.h"

#include <algorithm>
#include <cmath>

namespace world {

namespace {

constexpr float kLineWidth = 0.15f;
constexpr float kStopLineWidth = 0.4f;
// Overlapping layers are told apart by height alone: asphalt 0.03, median 0.04, markings 0.045,
// pavement 0.06, and areas at 0.075 on top of them all.
constexpr float kPavementY = 0.06f;
constexpr float kMedianY = 0.04f;
constexpr float kLaybyY = 0.075f;

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

RoadMesher::RoadMesher(const RoadNetwork& net, float chunkSize) : net_(net), chunkSize_(chunkSize) {
  for (const RoadEdge& e : net_.edges()) Edge(e);
  for (const RoadNode& n : net_.nodes()) {
    Junction(n);
    StopLines(n);
  }
  for (const RoadArea& a : net_.areas()) {
    // r points right of from -> to. The two points must differ, or normalize has no direction to
    // give; RoadNetwork::Build refuses areas where they coincide.
    const glm::vec2 u = glm::normalize(a.to - a.from), r{u.y, -u.x};
    AddQuad(RoadPart::Asphalt, a.from - r * a.halfWidth, a.to - r * a.halfWidth, a.to + r * a.halfWidth, a.from + r * a.halfWidth, kLaybyY);
  }
}

void RoadMesher::AddTriangle(RoadPart part, glm::vec2 a, glm::vec2 b, glm::vec2 c, float y) {
  const float area = Cross(b - a, c - a);
  // Twice the triangle's area; slivers from coinciding corners are dropped here, so callers need
  // not test for them.
  if (std::abs(area) < 1e-6f) return;
  if (area > 0.0f) std::swap(b, c);  // clockwise seen from above
  // The centroid alone picks the chunk, so a triangle is never split or stored twice, though it
  // may overhang its square. floor matters below zero: x = -10 with 250 m chunks gives -1, where a
  // plain cast would give 0.
  const glm::vec2 mid = (a + b + c) / 3.0f;
  const ChunkKey key{static_cast<int>(std::floor(mid.x / chunkSize_)), static_cast<int>(std::floor(mid.y / chunkSize_))};
  RoadTriangles& t = chunks_[key][static_cast<std::size_t>(part)];
  const uint32_t base = static_cast<uint32_t>(t.vertices.size());
  for (glm::vec2 p : {a, b, c}) t.vertices.push_back({p.x, y, p.y});
  for (uint32_t i = 0; i < 3; ++i) t.indices.push_back(base + i);
}

// The corners must run round the quad in order, either way, as it is split along a-c.
void RoadMesher::AddQuad(RoadPart part, glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, float y) {
  AddTriangle(part, a, b, c, y);
  AddTriangle(part, a, c, d, y);
}

void RoadMesher::Band(const RoadEdge& e, float o0, float o1, float s0, float s1, RoadPart part, float y) {
  if (s1 - s0 < 1e-3f) return;
  // Stations: the ends and every centreline vertex between; at a vertex the sideways direction
  // is the mean of its two pieces' so neighbouring quads share their corners.
  std::vector<float> stations{s0};
  for (float d : e.distance)
    if (d > s0 + 1e-3f && d < s1 - 1e-3f) stations.push_back(d);
  stations.push_back(s1);
  // Looking 0.01 m to either side of a vertex reads both pieces that meet there. At the edge's
  // ends RightAt's samples fall on one piece.
  const auto side = [&](float s) {
    const glm::vec2 before = e.RightAt(s - 0.01f), after = e.RightAt(s + 0.01f);
    const glm::vec2 r = before + after;
    const float len = glm::length(r);
    // Opposite directions cancel to nothing; the later piece's is then used.
    const glm::vec2 unit = len > 1e-4f ? r / len : after;
    return unit / std::max(0.5f, glm::dot(unit, after));  // mitred, so the band keeps its width
  };
  glm::vec2 prevP = e.PointAt(stations[0]), prevR = side(stations[0]);
  for (std::size_t i = 1; i < stations.size(); ++i) {
    const glm::vec2 p = e.PointAt(stations[i]), r = side(stations[i]);
    AddQuad(part, prevP + prevR * o0, p + r * o0, p + r * o1, prevP + prevR * o1, y);
    prevP = p;
    prevR = r;
  }
}

// Starts half a gap in and clips the last dash at the trim. With on 3 and off 9 the dashes begin
// 4.5, 16.5 and 28.5 m past trimStart. on + off must be above zero for s to advance.
void RoadMesher::Dashes(const RoadEdge& e, float offset, float width, float on, float off) {
  for (float s = e.trimStart + off * 0.5f; s < e.trimEnd; s += on + off)
    Band(e, offset - width * 0.5f, offset + width * 0.5f, s, std::min(s + on, e.trimEnd), RoadPart::Markings, kMarkingY);
}

void RoadMesher::Edge(const RoadEdge& e) {
  const RoadProfile& p = net_.ProfileOf(e);
  const float a = e.trimStart, b = e.trimEnd;
  const float inner = p.CarriagewayInner(), outer = p.CarriagewayOuter(), asphalt = p.AsphaltOuter();
  if (p.median > 0.0f) {
    Band(e, inner, asphalt, a, b, RoadPart::Asphalt, kAsphaltY);
    Band(e, -asphalt, -inner, a, b, RoadPart::Asphalt, kAsphaltY);
    Band(e, -inner, inner, a, b, RoadPart::Median, kMedianY);
  } else {
    Band(e, -asphalt, asphalt, a, b, RoadPart::Asphalt, kAsphaltY);
  }
  if (p.pavement > 0.0f) {
    Band(e, asphalt, p.HalfWidth(), a, b, RoadPart::Pavement, kPavementY);
    Band(e, -p.HalfWidth(), -asphalt, a, b, RoadPart::Pavement, kPavementY);
  }
  for (float sign : {1.0f, -1.0f}) {
    const auto line = [&](float o) {
      const float c = sign * o;
      Band(e, c - kLineWidth * 0.5f, c + kLineWidth * 0.5f, a, b, RoadPart::Markings, kMarkingY);
    };
    // Solid lines along the outer edge of the lanes and beside the median.
    line(outer - (p.shoulder > 0.0f ? 0.0f : 0.3f));
    if (p.median > 0.0f) line(inner + 0.3f);
    // Only the boundaries between lanes: three lanes give two dashed lines, at one and two lane
    // widths from the inner edge.
    for (int lane = 1; lane < p.lanes; ++lane) Dashes(e, sign * (inner + static_cast<float>(lane) * p.laneWidth), kLineWidth, p.dashOn, p.dashOff);
  }
  if (p.median <= 0.0f) Dashes(e, 0.0f, kLineWidth, p.dashOn, p.dashOff);
}

// A fan round the node's position; a node with no outline adds nothing. The winding is left to
// AddTriangle.
void RoadMesher::Junction(const RoadNode& n) {
  for (std::size_t i = 0; i < n.outline.size(); ++i)
    AddTriangle(RoadPart::Asphalt, n.position, n.outline[i], n.outline[(i + 1) % n.outline.size()], kAsphaltY);
}

void RoadMesher::StopLines(const RoadNode& n) {
  // Two ends are one road running on and one is a dead end; neither needs a stop line.
  if (n.ends.size() < 3) return;
  for (const RoadNode::End& end : n.ends) {
    const RoadEdge& e = net_.edges()[static_cast<std::size_t>(end.edge)];
    const RoadProfile& p = net_.ProfileOf(e);
    // Traffic arriving here drives on the right of its own direction of travel.
    const float sign = end.atFrom ? -1.0f : 1.0f;
    // The line ends half a metre short of the patch: with trimEnd 200 it covers 199.1 to 199.5,
    // with trimStart 20 it covers 20.5 to 20.9.
    const float s = end.atFrom ? e.trimStart + 0.5f : e.trimEnd - 0.5f - kStopLineWidth;
    const float o0 = sign * p.CarriagewayInner(), o1 = sign * (p.CarriagewayOuter() - 0.3f);
    Band(e, std::min(o0, o1), std::max(o0, o1), s, s + kStopLineWidth, RoadPart::Markings, kMarkingY);
  }
}

RoadTriangles RoadMesher::AllAsphalt() const {
  RoadTriangles all;
  for (const auto& [key, parts] : chunks_) {
    const RoadTriangles& t = parts[static_cast<std::size_t>(RoadPart::Asphalt)];
    // Each chunk's indices count from zero, so they are shifted by the vertices gathered so far;
    // base has to be read before the insert.
    const uint32_t base = static_cast<uint32_t>(all.vertices.size());
    all.vertices.insert(all.vertices.end(), t.vertices.begin(), t.vertices.end());
    for (uint32_t i : t.indices) all.indices.push_back(base + i);
  }
  return all;
}

}  // namespace world
