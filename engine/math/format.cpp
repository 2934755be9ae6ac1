#include "engine/math/format.h"

#include <charconv>
#include <cmath>

namespace engine {
namespace {

template <typename T>
T RoundHalfEvenImpl(T value) {
  const T rounded = std::round(value);  // halves away from zero
  if (std::fabs(value - std::trunc(value)) != T(0.5)) return rounded;
  // An exact half: value / 2 is exact, and rounding it lands on the even neighbour's half.
  return T(2) * std::round(value / T(2));
}

}  // namespace

float RoundHalfEven(float value) { return RoundHalfEvenImpl(value); }
double RoundHalfEven(double value) { return RoundHalfEvenImpl(value); }

std::string FormatNumber(float value) {
  if (value == 0.0f) value = 0.0f;  // drop the sign of -0
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

std::string FormatNumber(int value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

}  // namespace engine
