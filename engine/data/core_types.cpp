/*
 * Describes the fields and the callable method of two components under fixed names and adds both
 * to the global registry, so RegisterCoreTypes has to run before data that names them is looked
 * up.
 */
#include "engine/data/core_types.h"

#include "engine/core/lifetime.h"
#include "engine/core/spin.h"
#include "engine/data/registry.h"

namespace engine {

void Spin::Describe(TypeBuilder<Spin>& t) {
  t.Name("Spin");
  t.Field("degreesPerSecond", &Spin::degreesPerSecond);
  t.Field("unscaledTime", &Spin::unscaledTime);
  t.Method("SetSpeed", &Spin::SetSpeed);
}

void Lifetime::Describe(TypeBuilder<Lifetime>& t) {
  t.Name("Lifetime");
  t.Field("seconds", &Lifetime::seconds);
}

void RegisterCoreTypes() {
  Registry& r = Registry::Global();
  r.Add<Spin>();
  r.Add<Lifetime>();
}

}  // namespace engine
