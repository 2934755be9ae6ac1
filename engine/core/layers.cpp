/*
 * Maps layer numbers 0..31 to names and back, and turns a set of names into a bit mask.
 */
#include "engine/core/layers.h"

namespace engine {

Layers::Layers() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

void Layers::SetName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) names_[static_cast<std::size_t>(layer)] = std::move(name);
}

const std::string& Layers::Name(int layer) const {
  // Static, so the returned reference outlives the call.
  static const std::string empty;
  return layer >= 0 && layer < 32 ? names_[static_cast<std::size_t>(layer)] : empty;
}

int Layers::NameToLayer(std::string_view name) const {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (names_[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

uint32_t Layers::Mask(std::initializer_list<std::string_view> names) const {
  uint32_t mask = 0;
  // "Water" and "UI" give 16 | 32 = 48; unknown names add no bit.
  for (std::string_view n : names)
    if (int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
  return mask;
}

}  // namespace engine
