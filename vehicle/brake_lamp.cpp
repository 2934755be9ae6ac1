/*
 * Switches a lamp between its tail and brake look from the inputs of the vehicle above it.
 * LateUpdate compares the wanted state with lit and calls Show only on a change.
 */
#include "vehicle/brake_lamp.h"

#include "engine/core/game_object.h"
#include "engine/data/type_builder.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "vehicle/vehicle_controller.h"

namespace game {

void BrakeLamp::Describe(engine::TypeBuilder<BrakeLamp>& t) {
  t.Name("BrakeLamp");
  t.Field("tailColor", &BrakeLamp::tailColor);
  t.Field("brakeColor", &BrakeLamp::brakeColor);
  t.Field("glow", &BrakeLamp::glow);
  t.Field("lit", &BrakeLamp::lit);
}

// The threshold is strict: 0.1 stays dark, 0.11 lights. The handbrake counts even in reverse.
bool BrakeLamp::Braking(float brakeInput, float handbrakeInput, bool reversing) {
  // While reversing the brake pedal is the reverse throttle.
  return (brakeInput > 0.1f && !reversing) || handbrakeInput > 0.1f;
}

void BrakeLamp::Start() {
  vehicle_ = GetComponentInParent<VehicleController>();
  if (auto* renderer = GetComponent<engine::MeshRenderer>()) lens_ = renderer->material();
  // Sets the tail colour and hides the glow at once, since LateUpdate would not do so while lit is
  // already false.
  Show(false);
}

void BrakeLamp::LateUpdate() {
  const VehicleController* v = vehicle_.get();
  // Without a controller the lamp counts as not braking.
  const bool on = v && Braking(v->brakeInput, v->handbrakeInput, v->reversing);
  if (on != lit) Show(on);
}

void BrakeLamp::Show(bool on) {
  lit = on;
  if (lens_) lens_->color = on ? brakeColor : tailColor;
  if (glow) glow->SetActive(on);
}

}  // namespace game
