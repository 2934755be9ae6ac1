/*
 * Keeps one process-wide map from type name to component type. It stores plain pointers, so
 * inserted ComponentType objects must outlive their use through the registry.
 */
#include "engine/data/registry.h"

#include "engine/core/log.h"

namespace engine {

Registry& Registry::Global() {
  static Registry registry;
  return registry;
}

// Inserting the same object again changes nothing. A different type under a taken name is logged
// and gets registered = false.
void Registry::Insert(ComponentType& type) {
  auto [it, inserted] = byName_.emplace(type.name, &type);
  if (!inserted && it->second != &type)
    Log::Error("two component types are registered as \"" + type.name + "\"; the first one stays");
  type.registered = it->second == &type;
}

const ComponentType* Registry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> Registry::Types() const {
  std::vector<const ComponentType*> out;
  for (const auto& [name, type] : byName_) out.push_back(type);
  return out;
}

const ClassSchema* SchemaOfComponent(const Component& c) { return c.type().schema; }

}  // namespace engine
