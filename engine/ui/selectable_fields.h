#pragma once
// The fields every selectable shares, for the Describe of each widget (include in .cpp files).
#include "engine/data/type_builder.h"
#include "engine/ui/selectable.h"

namespace engine {

template <class T>
void Selectable::DescribeSelectable(TypeBuilder<T>& t) {
  t.Field("interactable", &Selectable::interactable);
  t.Field("targetGraphic", &Selectable::targetGraphic);
  t.Field("colors", &Selectable::colors);
}

}  // namespace engine
