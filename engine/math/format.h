#pragma once
// Rounding and text for numbers shown to the player.
#include <string>

namespace engine {

// Round half to even (banker's rounding): 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -1.5 -> -2. Halves of
// negative numbers that round to zero give -0, which compares equal to 0. Independent of the
// floating-point rounding mode. NaN and infinities pass through.
float RoundHalfEven(float value);
double RoundHalfEven(double value);

// The shortest text that reads back to exactly this float (std::to_chars, no format):
// 100 -> "100", 62.5 -> "62.5", 0.1f -> "0.1", 1e10f -> "1e+10". -0 shows as "0" so a
// value that rounded to zero never shows a sign. NaN and infinities give "nan", "inf", "-inf".
std::string FormatNumber(float value);
std::string FormatNumber(int value);
// A double would print every digit of its widened value; cast to float (or int) on purpose.
std::string FormatNumber(double value) = delete;

}  // namespace engine
