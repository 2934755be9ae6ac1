/*
 * Turns a map document into a MapData whose values have been checked one by one and against each
 * other. The Describe functions declare each part's keys, ranges and required fields; ReadMap has
 * the codec fill the structure by them, then hands it to CheckMap for rules that need several
 * values at once, such as a place against the terrain's rectangle or a bridge against its road.
 * One LoadContext goes through both steps, and the checks set its `field` just before Fail so that
 * the error names the place. ReadRoads takes the first step only and so needs no terrain.
 */
#include "world/map_data.h"

#include <cmath>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/type_builder.h"

namespace world {

namespace {
constexpr float kW = kWorldLimit;
}  // namespace

void RoadProfile::Describe(engine::TypeBuilder<RoadProfile>& t) {
  t.Name("RoadProfile");
  t.Field("lanes", &RoadProfile::lanes).Range(1, 8);
  // Above(0) refuses zero as well as negatives, while Range(0, ...) lets zero in: a road may do
  // without shoulder, median or pavement, but not have lanes of no width.
  t.Field("laneWidth", &RoadProfile::laneWidth).Above(0).Max(10);
  t.Field("shoulder", &RoadProfile::shoulder).Range(0, 20);
  t.Field("median", &RoadProfile::median).Range(0, 50);
  t.Field("pavement", &RoadProfile::pavement).Range(0, 20);
  t.Property("dash", &RoadProfile::dash, &RoadProfile::SetDash).Above(0).Max(100);
  t.Field("minRadius", &RoadProfile::minRadius).Above(0).Max(10000);
  t.Field("speed", &RoadProfile::speed).Above(0).Max(300);
}

void RoadArea::Describe(engine::TypeBuilder<RoadArea>& t) {
  t.Name("RoadArea");
  t.Field("name", &RoadArea::name);
  t.Field("from", &RoadArea::from).Required().Range(-kW, kW);
  t.Field("to", &RoadArea::to).Required().Range(-kW, kW);
  t.Field("halfWidth", &RoadArea::halfWidth).Above(0).Max(50);
}

void MapCity::Describe(engine::TypeBuilder<MapCity>& t) {
  t.Name("MapCity");
  t.Field("name", &MapCity::name).Required();
  t.Field("number", &MapCity::number).Required().Range(0, 99);
  t.Field("center", &MapCity::center).Required().Range(-kW, kW);
  t.Field("radius", &MapCity::radius).Above(0).Max(5000);
}

void MapEdge::Describe(engine::TypeBuilder<MapEdge>& t) {
  t.Name("MapEdge");
  t.Field("id", &MapEdge::id);
  t.Field("from", &MapEdge::from).Required();
  t.Field("to", &MapEdge::to).Required();
  t.Field("profile", &MapEdge::profile);
  t.Field("via", &MapEdge::via).Range(-kW, kW);
  t.Field("radius", &MapEdge::radius).Above(0).Max(100000);
}

void MapRoads::Describe(engine::TypeBuilder<MapRoads>& t) {
  t.Name("MapRoads");
  t.Field("profiles", &MapRoads::profiles).Required();
  t.Field("nodes", &MapRoads::nodes).Required().Range(-kW, kW);
  t.Field("edges", &MapRoads::edges).Required();
  t.Field("areas", &MapRoads::areas);
}

void MapTerrainLayer::Describe(engine::TypeBuilder<MapTerrainLayer>& t) {
  t.Name("MapTerrainLayer");
  t.Field("texture", &MapTerrainLayer::texture).Required();
  t.Field("tileSize", &MapTerrainLayer::tileSize).Above(0).Max(1000);
}

void MapPatch::Describe(engine::TypeBuilder<MapPatch>& t) {
  t.Name("MapPatch");
  t.Field("center", &MapPatch::center).Required().Range(-kW, kW);
  t.Field("radius", &MapPatch::radius).Required().Above(0).Max(5000);
}

void MapTerrain::Describe(engine::TypeBuilder<MapTerrain>& t) {
  t.Name("MapTerrain");
  t.Field("origin", &MapTerrain::origin).Required().Range(-kW, kW);
  // Twice the limit, as a terrain from -20000 to 20000 is 40000 across. The two ranges alone would
  // also pass an origin of 20000 with that size, reaching 60000, so CheckMap tests their sum.
  t.Field("size", &MapTerrain::size).Required().Above(0).Max(2 * kW);
  t.Field("heightResolution", &MapTerrain::heightResolution).Range(2, 2049);
  t.Field("alphamapResolution", &MapTerrain::alphamapResolution).Range(2, 2048);
  t.Field("layers", &MapTerrain::layers).Required();
  // The same range serves both distances, so it can't tell their order; CheckMap requires
  // hillDistance to be the larger.
  t.Field("flatDistance", &MapTerrain::flatDistance).Range(0, 10000);
  t.Field("hillDistance", &MapTerrain::hillDistance).Range(0, 10000);
  t.Field("hillHeight", &MapTerrain::hillHeight).Range(0, 1000);
  t.Field("hillWavelength", &MapTerrain::hillWavelength).Above(0).Max(100000);
  t.Field("seed", &MapTerrain::seed).Range(-1e6, 1e6);
  t.Field("rimWidth", &MapTerrain::rimWidth).Above(0).Max(10000);
  t.Field("rimHeight", &MapTerrain::rimHeight).Range(0, 1000);
  t.Field("sand", &MapTerrain::sand);
}

void MapLake::Describe(engine::TypeBuilder<MapLake>& t) {
  t.Name("MapLake");
  t.Field("center", &MapLake::center).Required().Range(-kW, kW);
  t.Field("radius", &MapLake::radius).Range(0, 5000);
}

void MapBridge::Describe(engine::TypeBuilder<MapBridge>& t) {
  t.Name("MapBridge");
  t.Field("edge", &MapBridge::edge).Required();
  t.Field("center", &MapBridge::center).Required().Range(-kW, kW);
  t.Field("length", &MapBridge::length).Above(0).Max(1000);
  t.Field("width", &MapBridge::width).Above(0).Max(100);
}

void MapRiver::Describe(engine::TypeBuilder<MapRiver>& t) {
  t.Name("MapRiver");
  t.Field("name", &MapRiver::name);
  t.Field("points", &MapRiver::points).Required().Range(-kW, kW);
  t.Field("bedHalfWidth", &MapRiver::bedHalfWidth).Range(0, 1000);
  t.Field("bankWidth", &MapRiver::bankWidth).Above(0).Max(1000);  // the banks' slope divides by it
  t.Field("depth", &MapRiver::depth).Above(0).Max(100);
  t.Field("waterLevel", &MapRiver::waterLevel).Range(-100, 100);
  t.Field("lake", &MapRiver::lake);
  t.Field("bridge", &MapRiver::bridge);
}

void MapMarkers::Describe(engine::TypeBuilder<MapMarkers>& t) {
  t.Name("MapMarkers");
  t.Field("prefab", &MapMarkers::prefab).Required();
}

void MapCityStyle::Describe(engine::TypeBuilder<MapCityStyle>& t) {
  t.Name("MapCityStyle");
  // Nothing here is required, so a city's style needs to list only what differs from the defaults.
  t.Field("landmark", &MapCityStyle::landmark);
  t.Field("facades", &MapCityStyle::facades);
  t.Field("roofs", &MapCityStyle::roofs);
  t.Field("pitchedShare", &MapCityStyle::pitchedShare).Range(0, 1);
  t.Field("height", &MapCityStyle::height).Range(0, 500);
  t.Field("density", &MapCityStyle::density).Range(0, 1);
  t.Field("parkShare", &MapCityStyle::parkShare).Range(0, 1);
}

void MapTrees::Describe(engine::TypeBuilder<MapTrees>& t) {
  t.Name("MapTrees");
  t.Field("clumps", &MapTrees::clumps).Range(0, 10000);
  t.Field("perClump", &MapTrees::perClump).Range(0, 100);
  t.Field("height", &MapTrees::height).Range(0, 200);
  t.Field("nearRoad", &MapTrees::nearRoad).Range(0, 1000);
  t.Field("conifers", &MapTrees::conifers).Range(0, 1);
  t.Field("canopies", &MapTrees::canopies);
}

void MapKeepOut::Describe(engine::TypeBuilder<MapKeepOut>& t) {
  t.Name("MapKeepOut");
  t.Field("a", &MapKeepOut::a).Required().Range(-kW, kW);
  t.Field("b", &MapKeepOut::b).Range(-kW, kW);
  t.Field("radius", &MapKeepOut::radius).Range(0, 5000);
}

void MapScenery::Describe(engine::TypeBuilder<MapScenery>& t) {
  t.Name("MapScenery");
  t.Field("seed", &MapScenery::seed).Min(0);
  t.Field("buildingMargin", &MapScenery::buildingMargin).Range(0, 100);
  t.Field("setback", &MapScenery::setback).Range(0, 100);
  t.Field("treeMargin", &MapScenery::treeMargin).Range(0, 100);
  t.Field("mapHalfSize", &MapScenery::mapHalfSize).Above(0).Max(kW);
  t.Field("cities", &MapScenery::cities);
  t.Field("trees", &MapScenery::trees);
  t.Field("keepOut", &MapScenery::keepOut);
}

// citiesText is not declared, so it is no key of the file; ReadMap fills it after the read.
void MapData::Describe(engine::TypeBuilder<MapData>& t) {
  t.Name("MapData");
  t.Field("cities", &MapData::cities);
  t.Field("roads", &MapData::roads).Required();
  t.Field("terrain", &MapData::terrain).Required();
  t.Field("rivers", &MapData::rivers);
  t.Field("markers", &MapData::markers);
  t.Field("scenery", &MapData::scenery);
}

namespace {

// Places off the terrain would float in the air or lie beyond the walls at the map's edge.
class OnTerrain {
 public:
  // Keeps the ground plane only, with z stored in the y of the 2D corners: origin (-3000, 0,
  // -2000) and size (6000, 50, 4000) give lo_ (-3000, -2000) and hi_ (3000, 2000). The context is
  // held by reference and must outlive this object.
  OnTerrain(const MapTerrain& t, engine::LoadContext& ctx)
      : lo_(t.origin.x, t.origin.z), hi_(t.origin.x + t.size.x, t.origin.z + t.size.z), ctx_(ctx) {}

  // Points right on the border pass. The test asks for being inside, so a coordinate that is not a
  // number satisfies no comparison and fails too.
  void Check(glm::vec2 p, const std::string& field) const {
    if (p.x >= lo_.x && p.x <= hi_.x && p.y >= lo_.y && p.y <= hi_.y) return;
    ctx_.field = field;
    ctx_.Fail("[" + Number(p.x) + ", " + Number(p.y) + "] lies outside the terrain (x " + Number(lo_.x) + " to " +
              Number(hi_.x) + ", z " + Number(lo_.y) + " to " + Number(hi_.y) + ")");
  }
  void CheckAll(const std::vector<glm::vec2>& points, const std::string& field) const {
    for (std::size_t i = 0; i < points.size(); ++i) Check(points[i], field + "[" + std::to_string(i) + "]");
  }

 private:
  // A stream drops trailing zeros where std::to_string keeps six decimals: 1500.5 reads as
  // "1500.5", not "1500.500000".
  static std::string Number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
  }
  glm::vec2 lo_, hi_;
  engine::LoadContext& ctx_;
};

std::string At(const char* list, std::size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// Runs after the codec, so single values are already in range. Terrain comes first because the
// place checks below measure against its rectangle. The first failure ends the load, so one error
// is reported even when several rules are broken.
void CheckMap(const MapData& m, engine::LoadContext& ctx) {
  const MapTerrain& t = m.terrain;
  // Axes 0 and 2 are x and z. The range on origin has limited the near corner, which leaves the
  // far one: origin -20000 with size 40000 ends at 20000 and passes, origin -19000 with the same
  // size ends at 21000 and fails.
  for (int axis : {0, 2})
    if (std::abs(t.origin[axis] + t.size[axis]) > kWorldLimit) {
      ctx.field = "terrain.size";
      ctx.Fail("the terrain reaches beyond " + std::to_string(static_cast<int>(kWorldLimit)) + " m from the origin");
    }
  // Equal distances fail as well, since they would leave no stretch between flat ground and hills:
  // 60 and 300 pass, 300 and 300 do not.
  if (t.hillDistance <= t.flatDistance) {
    ctx.field = "terrain.hillDistance";
    ctx.Fail("the hills must start beyond flatDistance");
  }
  if (t.layers.size() != 3) {
    ctx.field = "terrain.layers";
    ctx.Fail("expected the three layers asphalt, sand, grass");
  }
  const OnTerrain on(t, ctx);
  for (const auto& [id, p] : m.roads.nodes) on.Check(p, "roads.nodes." + id);
  for (std::size_t i = 0; i < m.roads.edges.size(); ++i) on.CheckAll(m.roads.edges[i].via, At("roads.edges", i) + ".via");
  for (std::size_t i = 0; i < m.roads.areas.size(); ++i) {
    on.Check(m.roads.areas[i].from, At("roads.areas", i) + ".from");
    on.Check(m.roads.areas[i].to, At("roads.areas", i) + ".to");
  }
  for (std::size_t i = 0; i < t.sand.size(); ++i) on.Check(t.sand[i].center, At("terrain.sand", i) + ".center");
  for (std::size_t i = 0; i < m.cities.size(); ++i) {
    on.Check(m.cities[i].center, At("cities", i) + ".center");
    // Compares with earlier cities only, so each pair is met once and the error names the later of
    // the two.
    for (std::size_t j = 0; j < i; ++j)
      if (m.cities[j].number == m.cities[i].number || m.cities[j].name == m.cities[i].name) {
        ctx.field = At("cities", i);
        ctx.Fail("two cities share the number " + std::to_string(m.cities[i].number) + " or the name \"" +
                 m.cities[i].name + "\"");
      }
  }
  for (std::size_t i = 0; i < m.rivers.size(); ++i) {
    const MapRiver& r = m.rivers[i];
    const std::string field = At("rivers", i);
    if (r.points.size() < 2) {
      ctx.field = field + ".points";
      ctx.Fail("a river needs two points");
    }
    on.CheckAll(r.points, field + ".points");
    if (r.lake) on.Check(r.lake->center, field + ".lake.center");
    // Leaves the rest of the loop to rivers with a bridge; a check meant for every river has to
    // stand above this line.
    if (!r.bridge) continue;
    on.Check(r.bridge->center, field + ".bridge.center");
    bool found = false;
    // A road answers to its id or, without one, to its joined node names: from "A" to "B" it is
    // "A-B". A road that has an id can't be found by its nodes.
    for (const MapEdge& e : m.roads.edges) found = found || (e.id.empty() ? e.from + "-" + e.to : e.id) == r.bridge->edge;
    if (!found) {
      ctx.field = field + ".bridge.edge";
      ctx.Fail("no road \"" + r.bridge->edge + "\" for the bridge");
    }
  }
  // Styles are keyed by city name, so a misspelt one would otherwise match no city and go
  // unnoticed. The reverse is allowed: a city without a style passes.
  for (const auto& [name, style] : m.scenery.cities) {
    bool known = false;
    for (const MapCity& c : m.cities) known = known || c.name == name;
    if (!known) {
      ctx.field = "scenery.cities." + name;
      ctx.Fail("no city of that name in \"cities\"");
    }
  }
  for (std::size_t i = 0; i < m.scenery.keepOut.size(); ++i) {
    on.Check(m.scenery.keepOut[i].a, At("scenery.keepOut", i) + ".a");
    if (m.scenery.keepOut[i].b) on.Check(*m.scenery.keepOut[i].b, At("scenery.keepOut", i) + ".b");
  }
}

}  // namespace

// The read must come before CheckMap, which relies on filled and range-checked values. citiesText
// stays empty when the document has no cities. The context's field is cleared at both ends, so
// that neither an earlier name nor one from this read sticks to an unrelated error.
MapData ReadMap(const engine::Json& doc, engine::LoadContext& ctx) {
  MapData m;
  ctx.field.clear();
  engine::Codec<MapData>::Read(m, doc, ctx);
  CheckMap(m, ctx);
  // After the read: by now the part is known to be shallow and of the right shape.
  if (doc.contains("cities")) m.citiesText = doc["cities"].dump();
  ctx.field.clear();
  return m;
}

MapData ReadMap(const engine::Json& doc) {
  engine::LoadContext ctx;
  return ReadMap(doc, ctx);
}

MapRoads ReadRoads(const engine::Json& roads) {
  engine::LoadContext ctx;
  MapRoads r;
  engine::Codec<MapRoads>::Read(r, roads, ctx);
  return r;
}

}  // namespace world
