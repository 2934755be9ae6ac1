#pragma once
#include "engine/core/component.h"

namespace engine {

// Destroys its object a set time of game time after it starts (sparks, one-shot effects).
class Lifetime : public Component {
 public:
  float seconds = 1.0f;
  float remaining() const { return remaining_; }

  void Start() override { remaining_ = seconds; }
  void Update() override;
  static void Describe(TypeBuilder<Lifetime>& t);

 private:
  float remaining_ = 0.0f;
};

}  // namespace engine
