/*
 * Works out where traffic drives and slows down on the road network: closed loops of directed
 * edges, the shortest lane route between two positions, and braking zones ahead of junctions and
 * sharp bends. Edges are handled as an edge plus a travel direction, and lanes run only between
 * the trimmed ends of an edge. LoopPoints and RoutePoints both fill the gap at each junction with
 * a curve from Join. Nothing is kept between calls.
 */
#include "world/traffic_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace world {

namespace {

const RoadEdge& EdgeOf(const RoadNetwork& net, DirectedEdge d) { return net.edges()[static_cast<std::size_t>(d.edge)]; }
int Head(const RoadNetwork& net, DirectedEdge d) { return d.forward ? EdgeOf(net, d).to : EdgeOf(net, d).from; }
// Edge 3 is 6 forward and 7 backward. RoutePoints undoes this with index / 2 and index % 2 == 0,
// so the two have to change together.
int Index(DirectedEdge d) { return d.edge * 2 + (d.forward ? 0 : 1); }
int RightLane(const RoadNetwork& net, DirectedEdge d) { return net.ProfileOf(EdgeOf(net, d)).lanes - 1; }

// Where the edge's own surface begins and ends in travel order.
float EntryDistance(const RoadNetwork& net, DirectedEdge d) { return d.forward ? EdgeOf(net, d).trimStart : EdgeOf(net, d).trimEnd; }
float ExitDistance(const RoadNetwork& net, DirectedEdge d) { return d.forward ? EdgeOf(net, d).trimEnd : EdgeOf(net, d).trimStart; }
// Distances count from the edge's `from` end even when travelling backward, so s falls along the
// way and the direction has to be negated.
glm::vec2 Heading(const RoadNetwork& net, DirectedEdge d, float s) { return EdgeOf(net, d).DirectionAt(s) * (d.forward ? 1.0f : -1.0f); }

// Arriving over `end` at a node of `degree` roads, leave over the end this many places on
// counter-clockwise (the next one is the sharpest right turn, half way round is straight on).
int TurnStep(std::size_t degree) {
  // Four roads give 2, straight on; three give 1, so the ends follow each other 0 to 1, 1 to 2, 2
  // to 0; a dead end gives 0, which sends traffic back along its own road.
  if (degree >= 4) return static_cast<int>(degree / 2);
  if (degree >= 2) return 1;
  return 0;
}

DirectedEdge NextInLoop(const RoadNetwork& net, DirectedEdge d) {
  const RoadNode& node = net.nodes()[static_cast<std::size_t>(Head(net, d))];
  const std::size_t n = node.ends.size();
  // Travelling forward arrives over the edge's `to` end, hence atFrom == !forward. Comparing the
  // edge alone would mix up the two ends of a road that returns to the same node.
  for (std::size_t i = 0; i < n; ++i)
    if (node.ends[i].edge == d.edge && node.ends[i].atFrom == !d.forward) {
      const RoadNode::End& out = node.ends[(i + static_cast<std::size_t>(TurnStep(n))) % n];
      return {out.edge, out.atFrom};
    }
  return {d.edge, !d.forward};
}

// The inner points of a curve from a (heading ha) to b (heading hb).
void Connect(std::vector<glm::vec2>& out, glm::vec2 a, glm::vec2 ha, glm::vec2 b, glm::vec2 hb) {
  const float chord = glm::length(b - a);
  // For a right-angle turn, control arms of 0.39 chords come close to a quarter circle: radius 10
  // has a chord of 14.1 and arms of 5.5.
  const float k = 0.39f * chord;
  const glm::vec2 c1 = a + ha * k, c2 = b - hb * k;
  const int parts = std::max(2, static_cast<int>(std::lround(chord / 6.0f)));
  for (int i = 1; i < parts; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(parts), u = 1.0f - t;
    out.push_back(u * u * u * a + 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 + t * t * t * b);
  }
}

std::vector<glm::vec2> Lane(const RoadNetwork& net, DirectedEdge d, float s0, float s1, float spacing) {
  return net.LanePoints(d.edge, d.forward, RightLane(net, d), s0, s1, spacing);
}

// Appends the curve through the junction from the end of `out` into `next`'s first point.
void Join(const RoadNetwork& net, std::vector<glm::vec2>& out, DirectedEdge from, DirectedEdge to, glm::vec2 toFirst) {
  // Needs a point in `out` to start from, and leaves toFirst itself out: the caller adds it with
  // the next lane.
  Connect(out, out.back(), Heading(net, from, ExitDistance(net, from)), toFirst, Heading(net, to, EntryDistance(net, to)));
}

}  // namespace

std::vector<std::vector<DirectedEdge>> TrafficLoops(const RoadNetwork& net) {
  std::vector<std::vector<DirectedEdge>> loops;
  std::vector<char> used(net.edges().size() * 2, 0);
  for (std::size_t e = 0; e < net.edges().size(); ++e)
    for (bool forward : {true, false}) {
      DirectedEdge d{static_cast<int>(e), forward};
      if (used[static_cast<std::size_t>(Index(d))]) continue;
      std::vector<DirectedEdge> loop;
      // NextInLoop moves on by the same number of places for every arrival at a node, so no two
      // arrivals leave over the same end. A walk therefore closes where it began and does not run
      // into an older loop.
      while (!used[static_cast<std::size_t>(Index(d))]) {
        used[static_cast<std::size_t>(Index(d))] = 1;
        loop.push_back(d);
        d = NextInLoop(net, d);
      }
      loops.push_back(std::move(loop));
    }
  return loops;
}

std::vector<glm::vec2> LoopPoints(const RoadNetwork& net, const std::vector<DirectedEdge>& loop, float spacing) {
  // All lanes are made first because each join needs the first point of the following lane, and
  // the last one wraps round to lanes[0].
  std::vector<std::vector<glm::vec2>> lanes;
  for (DirectedEdge d : loop) lanes.push_back(Lane(net, d, EntryDistance(net, d), ExitDistance(net, d), spacing));
  std::vector<glm::vec2> out;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    out.insert(out.end(), lanes[i].begin(), lanes[i].end());
    const std::size_t next = (i + 1) % loop.size();
    Join(net, out, loop[i], loop[next], lanes[next].front());
  }
  return out;
}

// Gives an empty list when either position has no edge or no way leads to the goal. A zero
// `arrival` accepts both directions on the goal's edge; otherwise travel there has to point within
// 90 degrees of it.
std::vector<glm::vec2> RoutePoints(const RoadNetwork& net, glm::vec2 start, glm::vec2 heading, glm::vec2 goal, float spacing,
                                   glm::vec2 arrival) {
  const RoadProjection from = net.Project(start), to = net.Project(goal);
  if (from.edge < 0 || to.edge < 0) return {};
  const RoadEdge& startEdge = net.edges()[static_cast<std::size_t>(from.edge)];
  const DirectedEdge first{from.edge, glm::dot(heading, startEdge.DirectionAt(from.distance)) >= 0.0f};
  const auto ahead = [&](DirectedEdge d, float a, float b) { return d.forward ? b >= a : b <= a; };
  const glm::vec2 goalAlong = EdgeOf(net, {to.edge, true}).DirectionAt(to.distance);
  const auto arrivesRight = [&](DirectedEdge d) {
    return glm::dot(arrival, arrival) == 0.0f || glm::dot(arrival, d.forward ? goalAlong : -goalAlong) > 0.0f;
  };

  std::vector<glm::vec2> out{start};
  const auto appendLane = [&](DirectedEdge d, float s0, float s1, bool skipFirst) {
    std::vector<glm::vec2> lane = Lane(net, d, s0, s1, spacing);
    out.insert(out.end(), lane.begin() + (skipFirst ? 1 : 0), lane.end());
  };
  // A goal behind the start on the same edge fails this test and goes to the search, which has to
  // find a way round.
  if (first.edge == to.edge && ahead(first, from.distance, to.distance) && arrivesRight(first)) {
    appendLane(first, from.distance, to.distance, true);
    return out;
  }

  // Dijkstra over directed edges: cost to the far end of each, no turning back at a junction.
  const std::size_t count = net.edges().size() * 2;
  constexpr float kNone = std::numeric_limits<float>::max();
  std::vector<float> cost(count, kNone);
  std::vector<int> previous(count, -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  cost[static_cast<std::size_t>(Index(first))] = std::abs(ExitDistance(net, first) - from.distance);
  open.push({cost[static_cast<std::size_t>(Index(first))], Index(first)});
  float bestGoal = kNone;
  int goalEdge = -1, goalPrevious = -1;
  while (!open.empty()) {
    const auto [c, index] = open.top();
    open.pop();
    // Improved edges are pushed again and not updated in the queue, so older, dearer entries are
    // dropped here, as are those that can no longer beat the best goal.
    if (c > cost[static_cast<std::size_t>(index)] || c >= bestGoal) continue;
    const DirectedEdge d{index / 2, index % 2 == 0};
    const RoadNode& node = net.nodes()[static_cast<std::size_t>(Head(net, d))];
    const glm::vec2 exitPoint = EdgeOf(net, d).PointAt(ExitDistance(net, d));
    for (const RoadNode::End& end : node.ends) {
      const DirectedEdge next{end.edge, end.atFrom};
      if (next.edge == d.edge) continue;
      const float entry = c + glm::length(EdgeOf(net, next).PointAt(EntryDistance(net, next)) - exitPoint);
      if (next.edge == to.edge && arrivesRight(next)) {
        // The goal is priced only up to its own distance: 300 so far, a 20 m junction and 80 m
        // along the edge make 400. It is kept apart from cost and previous, so a route can end on
        // the edge it started from without making the chain circular.
        const float total = entry + std::abs(to.distance - EntryDistance(net, next));
        if (total < bestGoal) {
          bestGoal = total;
          goalEdge = Index(next);
          goalPrevious = index;
        }
      }
      const float through = entry + std::abs(ExitDistance(net, next) - EntryDistance(net, next));
      const std::size_t ni = static_cast<std::size_t>(Index(next));
      // The goal's edge is passed along only the wrong way, to come back to it the right way.
      if (through < cost[ni] && (next.edge != to.edge || !arrivesRight(next))) {
        cost[ni] = through;
        previous[ni] = index;
        open.push({through, Index(next)});
      }
    }
  }
  if (goalEdge < 0) return {};
  std::vector<DirectedEdge> chain{{goalEdge / 2, goalEdge % 2 == 0}};
  for (int i = goalPrevious; i >= 0; i = previous[static_cast<std::size_t>(i)]) chain.push_back({i / 2, i % 2 == 0});
  std::reverse(chain.begin(), chain.end());
  appendLane(chain.front(), from.distance, ExitDistance(net, chain.front()), true);
  for (std::size_t i = 1; i < chain.size(); ++i) {
    const bool last = i + 1 == chain.size();
    const float s1 = last ? to.distance : ExitDistance(net, chain[i]);
    std::vector<glm::vec2> lane = Lane(net, chain[i], EntryDistance(net, chain[i]), s1, spacing);
    // Has to run before the lane is added, while the last point of `out` is still the end of the
    // previous lane.
    Join(net, out, chain[i - 1], chain[i], lane.front());
    out.insert(out.end(), lane.begin(), lane.end());
  }
  return out;
}

std::vector<BrakeZonePlacement> BrakeZones(const RoadNetwork& net, float junctionSpeed, float cornerSpeed) {
  std::vector<BrakeZonePlacement> zones;
  for (const RoadNode& node : net.nodes()) {
    const std::size_t degree = node.ends.size();
    if (degree < 2) continue;
    for (std::size_t i = 0; i < degree; ++i) {
      const DirectedEdge arriving{node.ends[i].edge, !node.ends[i].atFrom};
      const RoadEdge& e = EdgeOf(net, arriving);
      const RoadProfile& p = net.ProfileOf(e);
      float speed = junctionSpeed;
      if (degree == 2) {
        const RoadNode::End& other = node.ends[1 - i];
        const DirectedEdge leaving{other.edge, other.atFrom};
        const glm::vec2 in = Heading(net, arriving, ExitDistance(net, arriving));
        const glm::vec2 out = Heading(net, leaving, EntryDistance(net, leaving));
        // The cosine falls as the bend tightens, so above 0.866 means less than 30 degrees: a 20
        // degree bend (0.94) gets no zone, a right angle (0) does.
        if (glm::dot(in, out) > std::cos(30.0f * 3.14159265f / 180.0f)) continue;
        speed = cornerSpeed;
      }
      BrakeZonePlacement z;
      // The cap keeps a zone within a short edge: on a fast road with 40 m between its trims it is
      // 32 m long, not 60.
      z.length = std::min(p.speed > 60.0f ? 60.0f : 20.0f, 0.8f * (e.trimEnd - e.trimStart));
      const float exit = ExitDistance(net, arriving);
      // Puts the zone's far end exactly at the exit: with trimEnd 200 and length 60 the centre is
      // at 170; travelling backward to trimStart 10 it is at 40.
      const float s = arriving.forward ? exit - z.length * 0.5f : exit + z.length * 0.5f;
      z.direction = Heading(net, arriving, s);
      const float lateral = 0.5f * (p.CarriagewayInner() + p.CarriagewayOuter());
      // The sideways vector turns with the travel direction, so the two directions of a road get
      // zones on opposite sides. A carriageway from 1 to 8 m gives an offset of 4.5 and a width of
      // 7.
      z.center = e.PointAt(s) + glm::vec2(z.direction.y, -z.direction.x) * lateral;
      z.width = p.CarriagewayOuter() - p.CarriagewayInner();
      z.targetSpeed = speed;
      zones.push_back(z);
    }
  }
  return zones;
}

}  // namespace world
