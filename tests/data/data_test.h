/*
 * Clears the shared engine log and the shared call log before a test body runs, so what a test
 * reads back comes from its own run. The two line filters pick errors or warnings out of that log
 * in its own order, and JsonNear compares whole data trees. A fixture with its own SetUp has to
 * call DataTest::SetUp before it loads content that uses the test types.
 */
#pragma once
// The fixture every data test starts from: test types registered, a quiet and empty log.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/temp_content.h"
#include "data/test_types.h"
#include "engine/core/log.h"

namespace haulway_test {

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    CallLog().clear();
  }
};

inline std::vector<std::string> ErrorLines() {
  std::vector<std::string> out;
  for (const engine::LogLine& line : engine::Log::Lines())
    if (line.level == engine::LogLevel::Error) out.push_back(line.text);
  return out;
}

inline std::vector<std::string> WarningLines() {
  std::vector<std::string> out;
  for (const engine::LogLine& line : engine::Log::Lines())
    if (line.level == engine::LogLevel::Warning) out.push_back(line.text);
  return out;
}

// Equal JSON, with numbers compared to within `tolerance`.
inline bool JsonNear(const nlohmann::json& a, const nlohmann::json& b, double tolerance = 1e-4) {
  // Numbers are handled before the type check because 1 and 1.0 have different JSON types and
  // would count as unequal there.
  if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) <= tolerance;
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!JsonNear(a[i], b[i], tolerance)) return false;
    return true;
  }
  if (a.is_object()) {
    // Equal sizes plus each key of a being found in b mean the key sets match, so b needs no loop
    // of its own.
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a.items())
      if (!b.contains(key) || !JsonNear(value, b[key], tolerance)) return false;
    return true;
  }
  return a == b;
}

}  // namespace haulway_test
