#pragma once
// A bare input service stepped at 60 frames per second, fed only by what a test injects.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace haulway_test {

inline constexpr float kFrame = 1.0f / 60.0f;

class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
  }
  void Frame() { input.Update(kFrame); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  engine::Input input;
};

}  // namespace haulway_test
