// The map file's reader and the road network built from it: any input is read or refused with
// a DataError; nothing else may escape, crash or hang.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "world/map_data.h"
#include "world/road_mesher.h"
#include "world/road_network.h"
#include "world/scenery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::ReadJson(data, size, [](const nlohmann::json& doc) {
    engine::LoadContext ctx;
    ctx.file = "map.json";
    const world::MapData map = world::ReadMap(doc, ctx);
    ctx.field = "roads";
    const world::RoadNetwork net = world::RoadNetwork::Build(map.roads, ctx);
    // What the builder does first with a network: the road meshes and the scenery's settings.
    const world::RoadMesher mesher(net);
    (void)mesher.AllAsphalt();
    (void)world::ReadSceneryConfig(map);
    (void)net.Clearance({0.0f, 0.0f});
  });
}
