// Vehicle parameters given inline: read whole and checked, or refused with a DataError.
#include <cstddef>
#include <cstdint>

#include "engine/data/schema.h"
#include "fuzz/fuzz_support.h"
#include "vehicle/vehicle_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  const auto doc = fuzz::Parse(data, size);
  if (!doc) return 0;
  try {
    engine::LoadContext ctx;
    ctx.file = "vehicle.json";
    game::VehicleParameters p;
    game::VehicleParameters::ReadObject(*doc, p, ctx);
  } catch (const engine::DataError&) {
  }
  return 0;
}
