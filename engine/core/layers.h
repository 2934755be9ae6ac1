#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The 32 named layers (content/layers.json); unnamed ones stay empty.
class Layers {
 public:
  Layers();
  void SetName(int layer, std::string name);
  const std::string& Name(int layer) const;
  int NameToLayer(std::string_view name) const;  // -1 when unknown
  uint32_t Mask(std::initializer_list<std::string_view> names) const;

 private:
  std::array<std::string, 32> names_;
};

}  // namespace engine
