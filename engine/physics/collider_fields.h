#pragma once
// The fields every collider type shares in data (for the .cpp files that describe colliders).
#include "engine/data/type_builder.h"
#include "engine/physics/collider.h"
#include "engine/physics/physic_material_codec.h"

namespace engine {

template <class T>
void Collider::DescribeCollider(TypeBuilder<T>& t) {
  t.Field("isTrigger", &Collider::isTrigger, &Collider::ShapeChanged);
  t.Field("center", &Collider::center, &Collider::ShapeChanged).Range(-1e4, 1e4);
  t.Field("sharedMaterial", &Collider::sharedMaterial);
}

}  // namespace engine
