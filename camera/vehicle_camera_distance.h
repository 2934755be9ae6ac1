#pragma once
// A player vehicle's chase distance and height, handed to the main camera's FollowCamera
// whenever this component is enabled. A truck with its trailer coupled wants the camera farther
// back and higher (over the trailer's roof) than it does driving solo; the pair follows the
// trailer as it is coupled and uncoupled.
#include "engine/core/component.h"

namespace game {

class VehicleCameraDistance : public engine::Component {
 public:
  float distance = 10.0f;
  float height = 5.0f;
  float trailerDistance = 0.0f;  // with the trailer shown; 0: as without it
  float trailerHeight = 0.0f;
  float heightOffset = 0.75f;    // the point looked at, above the vehicle's origin
  float trailerHeightOffset = 0.0f;  // with the trailer shown; 0: as without it

  // Writes the pair for the trailer's state into the main camera's FollowCamera; false when
  // there is none.
  bool Apply();
  // Whether the vehicle's TrailerHitch shows its trailer.
  bool TrailerShown() const;

  void OnEnable() override;
  void Start() override;
  void Update() override;
  static void Describe(engine::TypeBuilder<VehicleCameraDistance>& t);

 private:
  bool appliedWithTrailer_ = false;
};

}  // namespace game
