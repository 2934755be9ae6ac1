// The keyframed curve the torque curves are made of, and its form in data.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/curve_codec.h"
#include "engine/math/animation_curve.h"

namespace engine {
namespace {

// Checks the keyframed curve from two sides: first the maths, where curves are built from keys or
// factory functions and sampled with Evaluate, then the data form, where JSON goes through the
// codec's Read and Write. The data tests share ReadCurve, which turns JSON into a curve and lets
// the codec's errors pass to the caller. Keys are written throughout as time, value, slope coming
// in, slope going out.
TEST(AnimationCurve, PassesThroughItsKeysWithTheirSlopes) {
  const AnimationCurve curve({{0.0f, 1.0f, 0.0f, 2.0f}, {1.0f, 3.0f, -1.0f, 0.0f}, {3.0f, 0.0f, 0.0f, 0.0f}});
  for (const Keyframe& k : curve.keys()) EXPECT_FLOAT_EQ(curve.Evaluate(k.time), k.value) << k.time;
  // Numerical slope just inside each end of the first segment.
  constexpr float h = 1e-3f;
  // The first segment is the cubic 1 + 2t + 3t² − 3t³, so a step of 0.001 misses the true slope by
  // about 0.003 at the start and 0.006 at the end, both inside the 0.01 allowed.
  EXPECT_NEAR((curve.Evaluate(h) - curve.Evaluate(0.0f)) / h, 2.0f, 1e-2f);
  EXPECT_NEAR((curve.Evaluate(1.0f) - curve.Evaluate(1.0f - h)) / h, -1.0f, 1e-2f);
  // Mid-segment value of the Hermite basis: (v0 + v1)/2 + dt (out0 − in1)/8.
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 2.0f + (2.0f + 1.0f) / 8.0f);
}

struct ShapeCase {
  const char* name;
  AnimationCurve curve;
  float time, value;
};

TEST(AnimationCurve, LinearEaseAndConstantShapes) {
  // Smoothstep at a quarter is 3 · 0.0625 − 2 · 0.015625 = 0.15625. A lone key gives its value at
  // times far from it, a curve without keys gives 0, and an infinite outgoing slope holds the left
  // key's value until the next key.
  const ShapeCase cases[] = {
      {"linear mid", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1.0f},
      {"linear three quarters", AnimationCurve::Linear(0, 0, 2, 4), 1.5f, 3.0f},
      {"ease quarter is smoothstep", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
      {"ease mid", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
      {"constant", AnimationCurve::Constant(0, 1, 7), 0.3f, 7.0f},
      {"single key", AnimationCurve({{2, 5, 1, 1}}), -10.0f, 5.0f},
      {"no keys", AnimationCurve(), 0.5f, 0.0f},
      {"stepped by an infinite tangent",
       AnimationCurve({{0, 1, 0, std::numeric_limits<float>::infinity()}, {1, 2, 0, 0}}), 0.9f, 1.0f},
  };
  for (const ShapeCase& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-6f) << c.name;
}

// pre rules the times before the first key and post those after the last. The rows that mix modes
// show that only the side the time falls on counts.
struct WrapCase {
  WrapMode pre, post;
  float time, value;
};

TEST(AnimationCurve, WrapsBeforeAndAfterItsKeys) {
  // Rises from 0 at t = 1 to 2 at t = 3, straight.
  AnimationCurve base = AnimationCurve::Linear(1, 0, 3, 2);
  // The keys span 2 s. Looping takes 3.5 back to 1.5 and 0.5 on to 2.5, while 7 lies three whole
  // spans from the start and so reads the first key, not the last. Ping-pong mirrors at the ends:
  // 3.5 reads as 2.5, and 0.5 as 1.5.
  const WrapCase cases[] = {
      {WrapMode::Clamp, WrapMode::Clamp, -5.0f, 0.0f},      {WrapMode::Clamp, WrapMode::Clamp, 9.0f, 2.0f},
      {WrapMode::Loop, WrapMode::Loop, 3.5f, 0.5f},         {WrapMode::Loop, WrapMode::Loop, 0.5f, 1.5f},
      {WrapMode::Loop, WrapMode::Loop, 7.0f, 0.0f},         {WrapMode::PingPong, WrapMode::PingPong, 3.5f, 1.5f},
      {WrapMode::PingPong, WrapMode::PingPong, 0.5f, 0.5f}, {WrapMode::Clamp, WrapMode::Loop, -1.0f, 0.0f},
      {WrapMode::Loop, WrapMode::Clamp, 4.0f, 2.0f},
  };
  for (const WrapCase& c : cases) {
    base.preWrapMode = c.pre;
    base.postWrapMode = c.post;
    EXPECT_NEAR(base.Evaluate(c.time), c.value, 1e-5f) << "t=" << c.time;
  }
}

TEST(AnimationCurve, KeepsKeysInTimeOrder) {
  AnimationCurve curve({{2, 20, 0, 0}, {0, 0, 0, 0}});
  EXPECT_EQ(curve.keys().front().time, 0.0f);
  // AddKey returns the index where the key landed in time order: time 1 goes between 0 and 2, time
  // 5 goes last.
  EXPECT_EQ(curve.AddKey({1, 10, 0, 0}), 1);
  EXPECT_EQ(curve.AddKey({5, 50, 0, 0}), 3);
  curve.RemoveKey(0);
  curve.RemoveKey(17);  // out of range: nothing
  ASSERT_EQ(curve.length(), 3);
  EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 10.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 10.0f);  // clamped to the new first key
}

// ---- data ----

AnimationCurve ReadCurve(const nlohmann::json& j) {
  AnimationCurve c;
  LoadContext ctx;
  // Errors extend this name to say where they are, as in curve[1] or curve.postWrapMode, so the
  // expected messages below depend on it.
  ctx.field = "curve";
  Codec<AnimationCurve>::Read(c, j, ctx);
  return c;
}

TEST(CurveData, ReadsKeysInEveryForm) {
  const AnimationCurve c = ReadCurve(nlohmann::json::parse(
      R"({"keys": [[0, 1], [1, 2, 0.5, -0.5], {"time": 2, "value": 0, "outTangent": 3}],
          "preWrapMode": "Loop", "postWrapMode": "PingPong"})"));
  ASSERT_EQ(c.length(), 3);
  // Two numbers leave both slopes at 0, and so does a slope missing from an object.
  EXPECT_EQ(c.keys()[0], (Keyframe{0, 1, 0, 0}));
  EXPECT_EQ(c.keys()[1], (Keyframe{1, 2, 0.5f, -0.5f}));
  EXPECT_EQ(c.keys()[2], (Keyframe{2, 0, 0, 3}));
  EXPECT_EQ(c.preWrapMode, WrapMode::Loop);
  EXPECT_EQ(c.postWrapMode, WrapMode::PingPong);
  // Written and read again, the curve is the same.
  EXPECT_EQ(ReadCurve(Codec<AnimationCurve>::Write(c)), c);
  // A bare array of keys is the short form. With the wrap modes left at their defaults, Write
  // gives the array back rather than an object.
  const AnimationCurve plain = ReadCurve(nlohmann::json::parse("[[0, 0], [1, 1]]"));
  EXPECT_TRUE(Codec<AnimationCurve>::Write(plain).is_array());
  EXPECT_EQ(ReadCurve(Codec<AnimationCurve>::Write(plain)), plain);
}

TEST(CurveData, RefusesMalformedCurvesNamingTheKey) {
  // Each message is a fragment to be found in the error text. Equal times are refused as well as
  // falling ones, and 1e39 is a valid JSON number but beyond the largest float, about 3.4e38.
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"([[0, 1], [0, 2]])", "field \"curve[1]\": curve keys must be in increasing time"},
      {R"([[1, 1], [0, 2]])", "increasing time"},
      {R"([[0, 1, 2]])", "field \"curve[0]\": expected a curve key"},
      {R"([[0, "a"]])", "expected a number"},
      {R"([{"time": 0}])", "needs \"time\" and \"value\""},
      {R"([{"time": 0, "value": 1, "slope": 2}])", "unknown entry \"slope\""},
      {R"({"keys": [[0, 1]], "postWrapMode": "Bounce"})", "field \"curve.postWrapMode\": unknown value"},
      {R"({"preWrapMode": "Loop"})", "needs \"keys\""},
      {R"({"keys": [], "extra": 1})", "unknown entry of a curve"},
      {R"(7)", "expected a curve"},
      {R"([[0, 1e39]])", "out of range"},
  };
  for (const auto& c : cases) {
    try {
      ReadCurve(nlohmann::json::parse(c.json));
      // Reached only if the read did not throw. It records a failure without leaving the loop, so
      // the remaining rows still run.
      ADD_FAILURE() << c.json << " was accepted";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.json << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace engine
