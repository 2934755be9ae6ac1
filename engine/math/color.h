#pragma once
// Linear RGBA, each channel 0..1.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  friend bool operator==(const Color&, const Color&) = default;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  // "#rrggbb" or "#rrggbbaa"; nothing for any other text.
  static std::optional<Color> FromHex(std::string_view text);
  std::string ToHex() const;  // "#rrggbbaa"
};

Color Lerp(const Color& a, const Color& b, float t);  // t clamped to 0..1

}  // namespace engine
