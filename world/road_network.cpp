/*
 * Turns map data into a road graph with rounded centrelines and answers geometric questions about
 * it. Build checks the input and makes nodes, edges and areas; Finish then derives distances,
 * junction sizes, trims, patch outlines and a grid of pieces, in that order, because each step
 * reads the ones before. Clearance searches the grid, ClearanceField goes piece by piece, and both
 * measure through PieceClearance. Project and LanePoints work on the centrelines, Reachable on the
 * ends listed at each node. Distances along an edge run from its from node, and positive sideways
 * offsets lie to the right.
 */
#include "world/road_network.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "world/map_data.h"

namespace world {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kMaxPiece = 20.0f;     // centreline pieces are at most this long
constexpr float kSagitta = 0.05f;      // how far a rounded corner's chords may cut inside the arc
constexpr float kJunctionMargin = 15.0f;  // the kerb radius of a junction's inner corners
constexpr float kMinPiece = 0.01f;        // corners of an edge closer than this are one place

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // Clamping t makes points past an end measure to that end; a segment of no length counts as the
  // point a.
  const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

// The polyline through `corners` with every inner corner replaced by an arc of `radius` (less
// where the legs are too short), then cut into pieces no longer than kMaxPiece.
std::vector<glm::vec2> RoundCorners(const std::vector<glm::vec2>& corners, float radius, const std::string& edge,
                                    const engine::LoadContext& ctx) {
  std::vector<glm::vec2> out{corners.front()};
  for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
    const glm::vec2 a = corners[i - 1], v = corners[i], b = corners[i + 1];
    const glm::vec2 d1 = glm::normalize(v - a), d2 = glm::normalize(b - v);
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const float turn = std::acos(std::clamp(glm::dot(d1, d2), -1.0f, 1.0f));
    // Practically straight on: the vertex is kept and no arc is made, as its centre would lie
    // extremely far off.
    if (turn < 1e-4f) {
      out.push_back(v);
      continue;
    }
    // Each leg gives at most half of itself to a corner (the whole of itself at the ends).
    const float legIn = glm::length(v - a) * (i == 1 ? 1.0f : 0.5f);
    const float legOut = glm::length(b - v) * (i + 2 == corners.size() ? 1.0f : 0.5f);
    // Distance from the corner to where the arc touches each leg. A right angle with radius 100
    // takes 100 m of both legs, a 60 degree turn only 57.7 m.
    float tangent = radius * std::tan(turn * 0.5f);
    float r = radius;
    // The arc does not fit, so the largest radius that would is worked out for the message: 60 for
    // a right angle with 60 m to spare.
    if (tangent > std::min(legIn, legOut)) {
      tangent = std::min(legIn, legOut);
      r = tangent / std::tan(turn * 0.5f);
      ctx.Fail("edge " + edge + ": the corner at (" + std::to_string(v.x) + ", " + std::to_string(v.y) +
               ") fits only a radius of " + std::to_string(r));
    }
    const glm::vec2 t1 = v - d1 * tangent;
    const float side = Cross(d1, d2) > 0.0f ? 1.0f : -1.0f;  // +1 turning counter-clockwise
    // The left normal of the incoming leg, flipped for right turns, so the centre lies on the
    // inside of the bend.
    const glm::vec2 normal = glm::vec2(-d1.y, d1.x) * side;
    const glm::vec2 centre = t1 + normal * r;
    // A chord over angle w cuts in by r * (1 - cos(w / 2)), solved here for w. Radius 100 gives
    // about 0.063 rad, so a right angle takes 25 chords. Below a radius of about 10 m the 0.2 rad
    // cap decides.
    const float step = std::min(0.2f, 2.0f * std::acos(1.0f - kSagitta / r));
    const int n = std::max(1, static_cast<int>(std::ceil(turn / step)));
    const glm::vec2 from = t1 - centre;
    for (int k = 0; k <= n; ++k) {
      const float ang = side * turn * static_cast<float>(k) / static_cast<float>(n);
      const float c = std::cos(ang), s = std::sin(ang);
      out.push_back(centre + glm::vec2(from.x * c - from.y * s, from.x * s + from.y * c));
    }
  }
  out.push_back(corners.back());
  // Second pass: steps under a millimetre, as where two arcs meet on a leg, are left out so that
  // no piece lacks a direction. Longer ones are cut evenly: 45 m becomes three pieces of 15 m.
  std::vector<glm::vec2> fine{out.front()};
  for (std::size_t i = 1; i < out.size(); ++i) {
    const float len = glm::length(out[i] - out[i - 1]);
    if (len < 1e-3f) continue;
    const int n = std::max(1, static_cast<int>(std::ceil(len / kMaxPiece)));
    for (int k = 1; k <= n; ++k) fine.push_back(glm::mix(out[i - 1], out[i], static_cast<float>(k) / static_cast<float>(n)));
  }
  return fine;
}

}  // namespace

// Negative inside, positive outside, by counting the polygon's sides crossed by a ray towards +x.
// An empty polygon gives the largest float.
float PolygonClearance(const std::vector<glm::vec2>& polygon, glm::vec2 p) {
  float best = std::numeric_limits<float>::max();
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const glm::vec2 a = polygon[j], b = polygon[i];
    best = std::min(best, SegmentDistance(p, a, b));
    // Comparing both ends with the same strict test counts a shared vertex once and passes over
    // level sides, so the division never meets a zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  return inside ? -best : best;
}

// Distances outside the edge are clamped to its ends. With vertices at 0, 20 and 35, s = 25 falls
// in the second piece at t = 1/3. Needs two points or more, and the distances that Finish fills
// in.
glm::vec2 RoadEdge::PointAt(float s) const {
  s = std::clamp(s, 0.0f, length());
  const auto it = std::upper_bound(distance.begin(), distance.end(), s);
  // upper_bound returns the end for s = length; the clamp brings that back to the last piece.
  const std::size_t i = std::clamp<std::size_t>(static_cast<std::size_t>(it - distance.begin()), 1, points.size() - 1);
  const float span = distance[i] - distance[i - 1];
  const float t = span > 0.0f ? (s - distance[i - 1]) / span : 0.0f;
  return glm::mix(points[i - 1], points[i], t);
}

// Constant along a piece, with a jump at each vertex. Exactly on a vertex the piece after it
// counts, so callers wanting the one before step back a little, as LanePoints does.
glm::vec2 RoadEdge::DirectionAt(float s) const {
  s = std::clamp(s, 0.0f, length());
  const auto it = std::upper_bound(distance.begin(), distance.end(), s);
  const std::size_t i = std::clamp<std::size_t>(static_cast<std::size_t>(it - distance.begin()), 1, points.size() - 1);
  return glm::normalize(points[i] - points[i - 1]);
}

RoadNetwork RoadNetwork::Build(const MapRoads& roads, engine::LoadContext& ctx) {
  const std::string outer = ctx.field;
  // Keeps ctx.field on the item being read, such as "roads.edges[3]", so that a failure can say
  // where it is. The caller's value is put back before Finish.
  const auto at = [&](const std::string& field) { ctx.field = outer.empty() ? field : outer + "." + field; };
  RoadNetwork net;
  for (const auto& [name, p] : roads.profiles) {
    net.profiles_.push_back(p);
    net.profiles_.back().name = name;
  }
  for (const auto& [id, position] : roads.nodes) {
    RoadNode n;
    n.id = id;
    n.position = position;
    net.nodes_.push_back(n);
  }
  for (std::size_t i = 0; i < roads.edges.size(); ++i) {
    const MapEdge& e = roads.edges[i];
    at("edges[" + std::to_string(i) + "]");
    RoadEdge edge;
    // Without an id an edge is called from-to, so two unnamed edges between the same nodes in the
    // same direction clash below and one needs its own id.
    edge.id = e.id.empty() ? e.from + "-" + e.to : e.id;
    edge.from = net.FindNode(e.from);
    edge.to = net.FindNode(e.to);
    // The code further down indexes with these results and reads through the found profile, so it
    // counts on Fail not returning.
    if (edge.from < 0) ctx.Fail("edge " + edge.id + ": no node \"" + e.from + "\"");
    if (edge.to < 0) ctx.Fail("edge " + edge.id + ": no node \"" + e.to + "\"");
    if (edge.from == edge.to) ctx.Fail("edge " + edge.id + ": starts and ends at the same node");
    // Checked before this edge joins the list, so it cannot find itself.
    if (net.FindEdge(edge.id) >= 0) ctx.Fail("edge " + edge.id + ": a second edge of that id");
    const auto it = std::find_if(net.profiles_.begin(), net.profiles_.end(), [&](const RoadProfile& p) { return p.name == e.profile; });
    if (it == net.profiles_.end()) ctx.Fail("edge " + edge.id + ": no profile \"" + e.profile + "\"");
    edge.profile = static_cast<int>(it - net.profiles_.begin());
    std::vector<glm::vec2> corners{net.nodes_[static_cast<std::size_t>(edge.from)].position};
    corners.insert(corners.end(), e.via.begin(), e.via.end());
    corners.push_back(net.nodes_[static_cast<std::size_t>(edge.to)].position);
    // A piece of no length has no direction: the junctions and the meshes need one everywhere.
    for (std::size_t k = 1; k < corners.size(); ++k)
      if (glm::length(corners[k] - corners[k - 1]) < kMinPiece)
        ctx.Fail("edge " + edge.id + ": two of its points (" + (k == 1 ? e.from : "via[" + std::to_string(k - 2) + "]") + " and " +
                 (k + 1 == corners.size() ? e.to : "via[" + std::to_string(k - 1) + "]") + ") are at the same place");
    // An edge may ask for a wider bend than its profile's minimum, not a tighter one.
    const float radius = e.radius.value_or(it->minRadius);
    if (radius < it->minRadius) ctx.Fail("edge " + edge.id + ": radius below the profile's " + std::to_string(it->minRadius));
    edge.points = RoundCorners(corners, radius, edge.id, ctx);
    net.edges_.push_back(std::move(edge));
  }
  for (std::size_t i = 0; i < roads.areas.size(); ++i) {
    const RoadArea& a = roads.areas[i];
    at("areas[" + std::to_string(i) + "]");
    if (glm::length(a.to - a.from) < kMinPiece) ctx.Fail("area " + a.name + ": from and to are at the same place");
    net.areas_.push_back(a);
  }
  ctx.field = outer;
  // Only now, as a junction's size depends on every edge that meets there.
  net.Finish(ctx);
  return net;
}

RoadNetwork RoadNetwork::FromJson(const nlohmann::json& roads) {
  const MapRoads data = ReadRoads(roads);
  engine::LoadContext ctx;
  ctx.field = "roads";
  return Build(data, ctx);
}

// Rebuilds everything derived from the points, profiles and areas. The order matters: distances
// before directions, junction radii before trims, trims before outlines, outlines before pieces.
void RoadNetwork::Finish(engine::LoadContext& ctx) {
  for (RoadEdge& e : edges_) {
    e.distance.assign(e.points.size(), 0.0f);
    for (std::size_t i = 1; i < e.points.size(); ++i) e.distance[i] = e.distance[i - 1] + glm::length(e.points[i] - e.points[i - 1]);
  }
  // Junctions: sort the ends by the direction they leave in, size the patch to the widest road.
  for (std::size_t ni = 0; ni < nodes_.size(); ++ni) {
    RoadNode& n = nodes_[ni];
    n.ends.clear();
    float widest = 0.0f;
    for (std::size_t ei = 0; ei < edges_.size(); ++ei) {
      const RoadEdge& e = edges_[ei];
      // Build refuses loops, so an edge adds at most one end to a node.
      if (e.from == static_cast<int>(ni)) n.ends.push_back({static_cast<int>(ei), true});
      if (e.to == static_cast<int>(ni)) n.ends.push_back({static_cast<int>(ei), false});
      if (e.from == static_cast<int>(ni) || e.to == static_cast<int>(ni)) widest = std::max(widest, ProfileOf(e).HalfWidth());
    }
    // Half widths of 10 and 6 meeting give a radius of 25. A dead end gets 0, so its road runs
    // right up to the node.
    n.junctionRadius = n.ends.size() >= 2 ? widest + kJunctionMargin : 0.0f;
    const auto leaving = [&](const RoadNode::End& end) {
      const RoadEdge& e = edges_[static_cast<std::size_t>(end.edge)];
      // The direction is read where the road leaves the patch, not at the node, so a bend close to
      // the node cannot put the ends in the wrong order. Half the length keeps the sample on this
      // end's half of a short edge.
      const float s = std::min(n.junctionRadius, e.length() * 0.5f);
      const glm::vec2 d = end.atFrom ? e.DirectionAt(s) : -e.DirectionAt(e.length() - s);
      return std::atan2(d.y, d.x);
    };
    // Ascending atan2 runs counter-clockwise in x, y. The outline below relies on it when it joins
    // each road to the next one in the list.
    std::sort(n.ends.begin(), n.ends.end(), [&](const RoadNode::End& a, const RoadNode::End& b) { return leaving(a) < leaving(b); });
  }
  const std::string outer = ctx.field;
  for (std::size_t i = 0; i < edges_.size(); ++i) {
    RoadEdge& e = edges_[i];
    e.trimStart = nodes_[static_cast<std::size_t>(e.from)].junctionRadius;
    e.trimEnd = e.length() - nodes_[static_cast<std::size_t>(e.to)].junctionRadius;
    // At least 5 m of plain road must remain: between two junctions of radius 25 an edge needs 55
    // m.
    if (e.trimEnd - e.trimStart < 5.0f) {
      ctx.field = (outer.empty() ? "" : outer + ".") + "edges[" + std::to_string(i) + "]";
      ctx.Fail("edge " + e.id + " is shorter than its junctions");
    }
  }
  // Patch outlines: across each road where it stops, and round the outside between roads.
  for (RoadNode& n : nodes_) {
    n.outline.clear();
    // The outline stays empty at dead ends; the mesher and the pieces below take that to mean
    // there is no patch.
    if (n.ends.size() < 2) continue;
    struct Corners {
      glm::vec2 right, left, away;
    };
    std::vector<Corners> corners;
    for (const RoadNode::End& end : n.ends) {
      const RoadEdge& e = edges_[static_cast<std::size_t>(end.edge)];
      const float s = end.atFrom ? e.trimStart : e.trimEnd;
      const glm::vec2 q = e.PointAt(s);
      // Points out of the junction whichever way the edge runs, so right and left mean the same
      // for each end.
      const glm::vec2 away = end.atFrom ? e.DirectionAt(s) : -e.DirectionAt(s);
      const glm::vec2 right{away.y, -away.x};
      const float hw = ProfileOf(e).HalfWidth();
      corners.push_back({q + right * hw, q - right * hw, away});
    }
    for (std::size_t i = 0; i < corners.size(); ++i) {
      // Right before left follows the counter-clockwise order. The gap to fill then goes from this
      // road's left corner to the next road's right one, wrapping from the last road to the first.
      n.outline.push_back(corners[i].right);
      n.outline.push_back(corners[i].left);
      const glm::vec2 from = corners[i].left, to = corners[(i + 1) % corners.size()].right;
      const glm::vec2 ua = corners[i].away, ub = corners[(i + 1) % corners.size()].away;
      // Between two roads less than a half turn apart the kerb bends in: a curve tangent to
      // both roads' edges (its control point where the edges meet). Round the outside else.
      const float denom = Cross(ua, ub);
      // Both are unit vectors, so this is the sine of the angle between them: nearly parallel
      // roads, whose edges would meet far away or nowhere, go to the round case.
      if (denom > 0.05f) {
        const float t = Cross(to - from, ub) / denom;
        const glm::vec2 meet = from + ua * t;
        // A quadratic curve from `from` to `to`, pulled towards `meet`; halfway it is a quarter, a
        // half and a quarter of them. Its ends are skipped because they are already corners of the
        // outline.
        for (int k = 1; k < 8; ++k) {
          const float u = static_cast<float>(k) / 8.0f, v = 1.0f - u;
          n.outline.push_back(v * v * from + 2.0f * u * v * meet + u * u * to);
        }
        continue;
      }
      const glm::vec2 a = from - n.position, b = to - n.position;
      float a0 = std::atan2(a.y, a.x), a1 = std::atan2(b.y, b.x);
      while (a1 <= a0) a1 += 2.0f * kPi;
      const float ra = glm::length(a), rb = glm::length(b);
      // Steps of at most 10 degrees: a sweep of 95 degrees takes 10 steps and adds 9 points. The
      // radius slides from ra to rb, so the curve joins both corners even when the roads differ in
      // width.
      const int steps = static_cast<int>(std::ceil((a1 - a0) / (kPi / 18.0f)));
      for (int k = 1; k < steps; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(steps);
        const float ang = a0 + (a1 - a0) * t;
        n.outline.push_back(n.position + glm::vec2(std::cos(ang), std::sin(ang)) * (ra + (rb - ra) * t));
      }
    }
  }
  // Pieces for the clearance grid.
  pieces_.clear();
  maxHalfWidth_ = 0.0f;
  boundsMin_ = glm::vec2(std::numeric_limits<float>::max());
  boundsMax_ = glm::vec2(std::numeric_limits<float>::lowest());
  const auto grow = [&](glm::vec2 p, float r) {
    boundsMin_ = glm::min(boundsMin_, p - r);
    boundsMax_ = glm::max(boundsMax_, p + r);
  };
  for (const RoadEdge& e : edges_) {
    const float hw = ProfileOf(e).HalfWidth();
    maxHalfWidth_ = std::max(maxHalfWidth_, hw);
    for (std::size_t i = 1; i < e.points.size(); ++i) {
      // The whole centreline, not just the part between the trims. The two -1 mark a plain road
      // piece, neither a junction polygon nor an area.
      pieces_.push_back({e.points[i - 1], e.points[i], hw, -1, -1});
      grow(e.points[i], hw);
    }
    grow(e.points.front(), hw);
  }
  for (std::size_t ni = 0; ni < nodes_.size(); ++ni)
    if (!nodes_[ni].outline.empty()) {
      Piece piece;
      // A junction is stored as a point whose half width reaches its farthest outline vertex, so
      // the box filed in the grid covers the polygon. The distance itself comes from the outline.
      piece.a = piece.b = nodes_[ni].position;
      piece.polygon = static_cast<int>(ni);
      for (glm::vec2 v : nodes_[ni].outline) {
        piece.halfWidth = std::max(piece.halfWidth, glm::length(v - nodes_[ni].position));
        grow(v, 0.0f);
      }
      pieces_.push_back(piece);
    }
  for (std::size_t ai = 0; ai < areas_.size(); ++ai) {
    const RoadArea& a = areas_[ai];
    pieces_.push_back({a.from, a.to, a.halfWidth, -1, static_cast<int>(ai)});
    grow(a.from, a.halfWidth);
    grow(a.to, a.halfWidth);
  }
  // With no pieces there are no bounds to size a grid from; Clearance returns before it would
  // touch one.
  if (pieces_.empty()) {
    boundsMin_ = boundsMax_ = glm::vec2(0.0f);
    return;
  }
  gridOrigin_ = boundsMin_;
  // The extra cell gives points lying exactly on the upper bound a place.
  gridX_ = static_cast<int>(std::ceil((boundsMax_.x - boundsMin_.x) / cell_)) + 1;
  gridZ_ = static_cast<int>(std::ceil((boundsMax_.y - boundsMin_.y) / cell_)) + 1;
  grid_.assign(static_cast<std::size_t>(gridX_ * gridZ_), {});
  for (std::size_t pi = 0; pi < pieces_.size(); ++pi) {
    const Piece& p = pieces_[pi];
    // A piece is filed in each cell its widened box touches, which is what lets Clearance stop
    // early. A junction's box can reach past the bounds, as those come from its outline, hence the
    // clamping to the grid.
    const glm::vec2 lo = glm::min(p.a, p.b) - p.halfWidth, hi = glm::max(p.a, p.b) + p.halfWidth;
    const int x0 = std::max(0, static_cast<int>((lo.x - gridOrigin_.x) / cell_));
    const int x1 = std::min(gridX_ - 1, static_cast<int>((hi.x - gridOrigin_.x) / cell_));
    const int z0 = std::max(0, static_cast<int>((lo.y - gridOrigin_.y) / cell_));
    const int z1 = std::min(gridZ_ - 1, static_cast<int>((hi.y - gridOrigin_.y) / cell_));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) grid_[static_cast<std::size_t>(z * gridX_ + x)].push_back(static_cast<int>(pi));
  }
}

// First match in list order, or -1, which Build turns into a failure.
int RoadNetwork::FindNode(std::string_view id) const {
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].id == id) return static_cast<int>(i);
  return -1;
}

int RoadNetwork::FindEdge(std::string_view id) const {
  for (std::size_t i = 0; i < edges_.size(); ++i)
    if (edges_[i].id == id) return static_cast<int>(i);
  return -1;
}

// Distance to the piece's edge, negative within it, for all three kinds.
float RoadNetwork::PieceClearance(const Piece& piece, glm::vec2 p) const {
  if (piece.polygon >= 0) return PolygonClearance(nodes_[static_cast<std::size_t>(piece.polygon)].outline, p);
  if (piece.area >= 0) {
    // A rectangle: the box distance in the segment's own frame.
    const glm::vec2 ab = piece.b - piece.a;
    const float len = glm::length(ab);
    const glm::vec2 u = len > 0.0f ? ab / len : glm::vec2(1.0f, 0.0f);
    const glm::vec2 local = p - (piece.a + piece.b) * 0.5f;
    // q is how far p lies beyond the half length and half width. For a 20 m rectangle of half
    // width 3, a point 12 along and 7 aside has q = (2, 4), so 4.47; one at 1 along and 1 aside
    // has (-9, -2), so -2.
    const glm::vec2 q = glm::abs(glm::vec2(glm::dot(local, u), Cross(u, local))) - glm::vec2(len * 0.5f, piece.halfWidth);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f);
  }
  // Subtracting the half width from a segment distance gives rounded ends, unlike the square ends
  // of an area.
  return SegmentDistance(p, piece.a, piece.b) - piece.halfWidth;
}

float RoadNetwork::Clearance(glm::vec2 p) const { return Clearance(p, std::numeric_limits<float>::max()); }

// The result is never above maxDistance, which is also the answer when nothing is nearer; a
// smaller value means fewer rings to search.
float RoadNetwork::Clearance(glm::vec2 p, float maxDistance) const {
  if (pieces_.empty()) return maxDistance;
  // p may lie outside the grid. floor then gives a negative cell, where a cast would fold the
  // first cell on both sides of the origin into one.
  const int cx = static_cast<int>(std::floor((p.x - gridOrigin_.x) / cell_));
  const int cz = static_cast<int>(std::floor((p.y - gridOrigin_.y) / cell_));
  // Rings of cells outwards; a piece first met in ring r + 1 is at least r cells away.
  int maxRing = std::max({cx, gridX_ - 1 - cx, cz, gridZ_ - 1 - cz, 0});
  // Rings past the limit cannot change the result. The test leaves out huge limits, which would
  // overflow the cast to int.
  if (maxDistance < 1e6f) maxRing = std::min(maxRing, static_cast<int>(std::ceil((maxDistance + maxHalfWidth_) / cell_)) + 1);
  // Pieces span several cells; an epoch per query marks the ones already measured.
  thread_local std::vector<uint32_t> stamp;
  thread_local uint32_t epoch = 0;
  // The marks are shared by all networks queried on this thread. Each query has a fresh epoch, so
  // marks left by another network do not match.
  if (stamp.size() < pieces_.size()) stamp.assign(pieces_.size(), 0);
  // When the counter wraps to 0, old marks could match again, so they are wiped and counting
  // restarts at 1.
  if (++epoch == 0) {
    std::fill(stamp.begin(), stamp.end(), 0);
    epoch = 1;
  }
  float best = maxDistance;
  for (int r = 0; r <= maxRing; ++r) {
    for (int z = cz - r; z <= cz + r; ++z) {
      if (z < 0 || z >= gridZ_) continue;
      const bool edgeRow = z == cz - r || z == cz + r;
      // Only the ring's border is visited: full top and bottom rows, and just the two end cells of
      // the rows between. Ring 2 is 5 + 5 + 3 * 2 = 16 cells.
      const int stride = edgeRow ? 1 : 2 * std::max(r, 1);
      for (int x = cx - r; x <= cx + r; x += stride) {
        if (x < 0 || x >= gridX_) continue;
        for (int pi : grid_[static_cast<std::size_t>(z * gridX_ + x)]) {
          if (stamp[static_cast<std::size_t>(pi)] == epoch) continue;
          stamp[static_cast<std::size_t>(pi)] = epoch;
          best = std::min(best, PieceClearance(pieces_[static_cast<std::size_t>(pi)], p));
        }
      }
    }
    // Pieces not met yet are at least r cells away, so they cannot beat best. Taking off the
    // widest half width only makes the stop later: with 16 m cells, half width 10 and best 20, it
    // comes at ring 2, as 32 - 10 = 22.
    if (best <= static_cast<float>(r) * cell_ - maxHalfWidth_) break;
  }
  return best;
}

std::vector<float> RoadNetwork::ClearanceField(glm::vec2 origin, float step, int nx, int nz, float exactDistance, float cap) const {
  // Starts at cap and is only ever lowered, so no value ends above it.
  std::vector<float> field(static_cast<std::size_t>(nx * nz), cap);
  for (const Piece& piece : pieces_) {
    const glm::vec2 lo = glm::min(piece.a, piece.b) - (piece.halfWidth + exactDistance);
    const glm::vec2 hi = glm::max(piece.a, piece.b) + (piece.halfWidth + exactDistance);
    // Only points inside the piece's box, grown by exactDistance, are measured. Rounding the low
    // side up and the high side down keeps to points within it.
    const int x0 = std::max(0, static_cast<int>(std::ceil((lo.x - origin.x) / step)));
    const int x1 = std::min(nx - 1, static_cast<int>(std::floor((hi.x - origin.x) / step)));
    const int z0 = std::max(0, static_cast<int>(std::ceil((lo.y - origin.y) / step)));
    const int z1 = std::min(nz - 1, static_cast<int>(std::floor((hi.y - origin.y) / step)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        float& f = field[static_cast<std::size_t>(z * nx + x)];
        f = std::min(f, PieceClearance(piece, origin + glm::vec2(static_cast<float>(x), static_cast<float>(z)) * step));
      }
  }
  // Beyond the exact band: two chamfer passes, each point no more than its neighbours plus the
  // step between them (never below the true distance, which grows no faster).
  const float d1 = step, d2 = step * std::sqrt(2.0f);
  const auto at = [&](int x, int z) -> float& { return field[static_cast<std::size_t>(z * nx + x)]; };
  // The first pass carries values from low x and z upwards, the second back down. Both update in
  // place, so the loop directions matter: each point must read neighbours already settled in that
  // pass. Paths turn only by 45 degrees, so a point 2 across and 1 down at step 1 gets 2.41 more
  // where the true distance is 2.24.
  for (int z = 0; z < nz; ++z)
    for (int x = 0; x < nx; ++x) {
      float& f = at(x, z);
      if (x > 0) f = std::min(f, at(x - 1, z) + d1);
      if (z > 0) {
        f = std::min(f, at(x, z - 1) + d1);
        if (x > 0) f = std::min(f, at(x - 1, z - 1) + d2);
        if (x + 1 < nx) f = std::min(f, at(x + 1, z - 1) + d2);
      }
    }
  for (int z = nz - 1; z >= 0; --z)
    for (int x = nx - 1; x >= 0; --x) {
      float& f = at(x, z);
      if (x + 1 < nx) f = std::min(f, at(x + 1, z) + d1);
      if (z + 1 < nz) {
        f = std::min(f, at(x, z + 1) + d1);
        if (x + 1 < nx) f = std::min(f, at(x + 1, z + 1) + d2);
        if (x > 0) f = std::min(f, at(x - 1, z + 1) + d2);
      }
    }
  return field;
}

// Tries every piece of every edge, so its cost grows with the whole network. On a tie the earlier
// edge stays, and with no edges gap keeps the largest float.
RoadProjection RoadNetwork::Project(glm::vec2 p) const {
  RoadProjection best;
  best.gap = std::numeric_limits<float>::max();
  for (std::size_t ei = 0; ei < edges_.size(); ++ei) {
    const RoadEdge& e = edges_[ei];
    for (std::size_t i = 1; i < e.points.size(); ++i) {
      const glm::vec2 a = e.points[i - 1], ab = e.points[i] - a;
      const float len2 = glm::dot(ab, ab);
      const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
      const glm::vec2 q = a + ab * t;
      const float gap = glm::length(p - q);
      if (gap < best.gap) {
        best.edge = static_cast<int>(ei);
        best.gap = gap;
        best.distance = e.distance[i - 1] + t * std::sqrt(len2);
        const glm::vec2 d = len2 > 0.0f ? ab / std::sqrt(len2) : glm::vec2(1.0f, 0.0f);
        // Positive on the right: for a piece from (0, 0) to (10, 0), the point (4, -3) gives 3.
        // Past the end of a piece this counts only the sideways part, so it can be smaller than
        // gap.
        best.lateral = glm::dot(p - q, glm::vec2(d.y, -d.x));
      }
    }
  }
  return best;
}

// Follows edges both ways, whatever their direction. `node` must be a valid index, and it is
// marked as reached itself.
std::vector<bool> RoadNetwork::Reachable(int node) const {
  std::vector<bool> seen(nodes_.size(), false);
  std::vector<int> stack{node};
  seen[static_cast<std::size_t>(node)] = true;
  while (!stack.empty()) {
    const int n = stack.back();
    stack.pop_back();
    for (const RoadNode::End& end : nodes_[static_cast<std::size_t>(n)].ends) {
      const RoadEdge& e = edges_[static_cast<std::size_t>(end.edge)];
      const int other = end.atFrom ? e.to : e.from;
      if (!seen[static_cast<std::size_t>(other)]) {
        // Marked when pushed, not when popped, so a node goes on the stack only once even if
        // several roads lead to it.
        seen[static_cast<std::size_t>(other)] = true;
        stack.push_back(other);
      }
    }
  }
  return seen;
}

std::vector<glm::vec2> RoadNetwork::LanePoints(int edgeIndex, bool forward, int lane, float s0, float s1, float spacing) const {
  const RoadEdge& e = edges_[static_cast<std::size_t>(edgeIndex)];
  // Offsets are right of from -> to, so lanes running the other way take the negative side. For
  // those the caller passes s0 greater than s1.
  const float offset = ProfileOf(e).LaneOffset(lane) * (forward ? 1.0f : -1.0f);
  const auto at = [&](float s) { return e.PointAt(s) + e.RightAt(s) * offset; };
  // The centreline's own vertices between s0 and s1, in travel order.
  std::vector<float> stations{s0};
  const float lo = std::min(s0, s1), hi = std::max(s0, s1);
  std::vector<float> inner;
  for (float d : e.distance)
    if (d > lo + 0.5f && d < hi - 0.5f) inner.push_back(d);
  if (!forward) std::reverse(inner.begin(), inner.end());
  stations.insert(stations.end(), inner.begin(), inner.end());
  stations.push_back(s1);
  std::vector<glm::vec2> out{at(s0)};
  const float sign = forward ? 1.0f : -1.0f;
  float last = s0;
  glm::vec2 heading = e.DirectionAt(s0) * sign;
  // A turn of 10 degrees since the last point kept calls for a new one, even when spacing has not
  // been reached.
  const float turnCos = std::cos(10.0f * kPi / 180.0f);
  for (std::size_t i = 1; i < stations.size(); ++i) {
    const float s = stations[i];
    const float gap = std::abs(s - last);
    // On a vertex DirectionAt gives the piece after it. Travelling backwards, the road ahead is
    // the piece before, hence the small step back.
    const glm::vec2 dir = e.DirectionAt(forward ? s : s - 0.01f) * sign;
    const bool end = i + 1 == stations.size();
    if (gap >= spacing) {
      // Cut evenly, so no step is much shorter than the others.
      const int parts = static_cast<int>(std::ceil(gap / spacing));
      for (int k = 1; k <= parts; ++k) out.push_back(at(last + (s - last) * static_cast<float>(k) / static_cast<float>(parts)));
    } else if (end || glm::dot(dir, heading) < turnCos) {
      // Points within half a metre of the last one are left out, the end included, so the list may
      // stop just short of s1.
      if (gap > 0.5f) out.push_back(at(s));
    } else {
      // last and heading stay as they were, so small bends add up: vertices turning 3 degrees each
      // yield a point at the fourth, when the sum passes 10.
      continue;
    }
    last = s;
    heading = dir;
  }
  return out;
}

}  // namespace world
