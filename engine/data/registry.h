#pragma once
// Component types known by name: what scene files, bindings and scenarios may name.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/data/type_builder.h"

namespace engine {

class Registry {
 public:
  // Types are facts of the program, the same for every runtime in it.
  static Registry& Global();

  template <class T>
  ComponentType& Add() {
    ComponentType& type = TypeOf<T>();
    const ClassSchema& schema = SchemaOf<T>();
    type.name = schema.name;
    type.order = schema.order;
    type.schema = &schema;
    Insert(type);
    return type;
  }

  const ComponentType* Find(std::string_view name) const;
  std::vector<const ComponentType*> Types() const;

 private:
  void Insert(ComponentType& type);
  std::unordered_map<std::string, ComponentType*> byName_;
};

// The schema of a component's type, or null when the type was never described.
const ClassSchema* SchemaOfComponent(const Component& c);

}  // namespace engine
