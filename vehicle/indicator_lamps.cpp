/*
 * Registers both lamp lists with the type builder by name; no lamp is switched here.
 */
#include "vehicle/indicator_lamps.h"

#include "engine/core/game_object.h"
#include "engine/data/type_builder.h"

namespace game {

void IndicatorLamps::Describe(engine::TypeBuilder<IndicatorLamps>& t) {
  t.Name("IndicatorLamps");
  t.Field("LightLeft", &IndicatorLamps::LightLeft);
  t.Field("LightRight", &IndicatorLamps::LightRight);
}

}  // namespace game
