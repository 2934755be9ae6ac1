/*
 * Checks rounding with ties to the even neighbour and the turning of numbers into text. The
 * rounding table runs once in double and once in float. Each formatted float is compared with its
 * expected text and then parsed back, so the text must be both short and lossless.
 */
#include "engine/math/format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace engine {
namespace {

struct RoundCase {
  double value, want;
};

// 1e20 lies beyond a 64-bit integer, so rounding through one would fail. 0.49999997f + 0.5f is
// already 1 in float, so adding a half and flooring would fail too.
const RoundCase kRoundCases[] = {
    {0.5, 0},
    {1.5, 2},
    {2.5, 2},
    {3.5, 4},
    {-0.5, 0},
    {-1.5, -2},
    {-2.5, -2},
    {-3.5, -4},
    {2.4, 2},
    {2.6, 3},
    {-2.6, -3},
    {0.49999997, 0},
    {0, 0},
    {7, 7},
    {-7, -7},
    {1e20, 1e20},
    {8388607.5, 8388608},  // float's last halves
    {4194304.5, 4194304},
};

TEST(RoundHalfEven, RoundsHalvesToTheEvenNeighbour) {
  for (const RoundCase& c : kRoundCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RoundHalfEven(c.value), c.want);
    EXPECT_EQ(RoundHalfEven(static_cast<float>(c.value)), static_cast<float>(c.want));
  }
  // -0.5 rounds to a zero that keeps its sign; callers compare with == 0.
  EXPECT_TRUE(std::signbit(RoundHalfEven(-0.5f)));
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::nanf(""))));
  EXPECT_EQ(RoundHalfEven(-std::numeric_limits<double>::infinity()),
            -std::numeric_limits<double>::infinity());
  // Just below a half: not a tie.
  EXPECT_EQ(RoundHalfEven(std::nextafter(2.5, 0.0)), 2.0);
  EXPECT_EQ(RoundHalfEven(std::nextafter(2.5f, 3.0f)), 3.0f);
}

struct FormatCase {
  float value;
  const char* want;
};

// The shorter of fixed and exponent form is wanted: 1e10 takes 5 characters instead of 11, while
// 1234567 is shorter written out.
const FormatCase kFormatCases[] = {
    {100.0f, "100"},      {62.5f, "62.5"},
    {0.1f, "0.1"},        {1.0f / 3.0f, "0.33333334"},
    {-2.0f, "-2"},        {1e10f, "1e+10"},
    {0.3f, "0.3"},        {-0.0f, "0"},
    {0.0f, "0"},          {11.0f, "11"},
    {-0.25f, "-0.25"},    {1234567.0f, "1234567"},
    {1.5e-7f, "1.5e-07"}, {std::numeric_limits<float>::infinity(), "inf"},
};

TEST(FormatNumber, GivesTheShortestTextThatReadsBack) {
  for (const FormatCase& c : kFormatCases) {
    SCOPED_TRACE(c.want);
    const std::string text = FormatNumber(c.value);
    EXPECT_EQ(text, c.want);
    float back = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(result.ec, std::errc());
    // -0.0f prints without its sign and still passes, since 0 == -0.
    EXPECT_EQ(back, c.value);
  }
}

TEST(FormatNumber, Integers) {
  EXPECT_EQ(FormatNumber(0), "0");
  EXPECT_EQ(FormatNumber(-7), "-7");
  EXPECT_EQ(FormatNumber(250), "250");
  EXPECT_EQ(FormatNumber(INT_MAX), "2147483647");
  // INT_MIN has no positive counterpart in int, so printing a minus sign and then the negated
  // value would overflow.
  EXPECT_EQ(FormatNumber(INT_MIN), "-2147483648");
}

}  // namespace
}  // namespace engine
