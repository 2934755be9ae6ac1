// Vehicle parameters given inline: read whole and checked, or refused with a DataError.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "vehicle/vehicle_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::ReadJson(data, size, [](const nlohmann::json& doc) {
    engine::LoadContext ctx;
    ctx.file = "vehicle.json";
    game::VehicleParameters p;
    game::VehicleParameters::ReadObject(doc, p, ctx);
  });
}
