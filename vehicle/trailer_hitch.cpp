/*
 * Shows and hides a truck's trailer and fits it out for the chosen variant. Awake stores the
 * trailer's local pose, which TrailerOn puts back before showing it again. Start and GetTrailer
 * both go through TrailerActive, which applies CurrentTrailer to the cargo models, wheel sets,
 * centre-of-mass marker and mass without changing whether the trailer itself is shown.
 */
#include "vehicle/trailer_hitch.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/type_builder.h"
#include "engine/physics/rigidbody.h"
#include "vehicle/trailer_controller.h"

namespace game {

void TrailerHitch::Describe(engine::TypeBuilder<TrailerHitch>& t) {
  t.Name("TrailerHitch");
  t.Field("Trailer", &TrailerHitch::Trailer);
  t.Field("PlayerLoader", &TrailerHitch::PlayerLoader);
  t.Field("wheelsActive1", &TrailerHitch::wheelsActive1);
  t.Field("wheelsActive2", &TrailerHitch::wheelsActive2);
  t.Field("Com1", &TrailerHitch::Com1);
  t.Field("Com2", &TrailerHitch::Com2);
  t.Field("CurrentTrailer", &TrailerHitch::CurrentTrailer);
  t.Field("loaderMasses", &TrailerHitch::loaderMasses);
  t.Method("TrailerOn", &TrailerHitch::TrailerOn);
  t.Method("TrailerOff", &TrailerHitch::TrailerOff);
  t.Method("GetTrailer", &TrailerHitch::GetTrailer);
  t.Method("TrailerActive", &TrailerHitch::TrailerActive);
}

void TrailerHitch::Awake() {
  if (!Trailer) return;
  restPosition_ = Trailer->transform().localPosition();
  restRotation_ = Trailer->transform().localRotation();
}

void TrailerHitch::Start() {
  TrailerActive();
  TrailerOff();
}

void TrailerHitch::TrailerOn() {
  // A trailer already on show is left alone; otherwise a repeated call would snap it back to its
  // rest pose in mid-drive.
  if (!Trailer || Trailer->activeSelf()) return;
  // A hidden trailer keeps the pose it was hidden in (jackknifed, say): the joint would take
  // that as its rest angle.
  Trailer->transform().SetLocalPosition(restPosition_);
  Trailer->transform().SetLocalRotation(restRotation_);
  Trailer->SetActive(true);
  auto* truck = gameObject().GetComponent<engine::Rigidbody>();
  auto* body = Trailer->GetComponent<engine::Rigidbody>();
  // Without the same motion as the truck, the new body would jerk the joint as it appears.
  if (truck && body && body != truck) {
    body->SetVelocity(truck->velocity());
    body->SetAngularVelocity(truck->angularVelocity());
  }
}

void TrailerHitch::TrailerOff() {
  if (Trailer) Trailer->SetActive(false);
}

void TrailerHitch::GetTrailer(int num) {
  CurrentTrailer = num;
  TrailerActive();
}

void TrailerHitch::TrailerActive() {
  // Hiding the whole list first leaves at most one cargo model visible after the chosen one is
  // shown at the end.
  for (const auto& loader : PlayerLoader)
    if (loader) loader->SetActive(false);
  // Variant 0 takes the first wheel set and Com1; any other number, even a negative one, takes the
  // second set and Com2.
  const bool first = CurrentTrailer == 0;
  for (const auto& w : wheelsActive1)
    if (w) w->SetActive(first);
  for (const auto& w : wheelsActive2)
    if (w) w->SetActive(!first);
  auto* controller = Trailer ? Trailer->GetComponent<TrailerController>() : nullptr;
  if (controller && gameObject().CompareTag("Player")) controller->COM = first ? Com1 : Com2;
  // The mass list may be shorter than the cargo list: with two masses, variant 3 leaves the
  // trailer's mass as it was.
  const bool inList = CurrentTrailer >= 0 && CurrentTrailer < static_cast<int>(loaderMasses.size());
  if (controller && inList) controller->mass = loaderMasses[static_cast<std::size_t>(CurrentTrailer)];
  // Callers keep the variant within the list; a number outside it shows no cargo.
  if (CurrentTrailer >= 0 && CurrentTrailer < static_cast<int>(PlayerLoader.size()))
    if (const auto& loader = PlayerLoader[static_cast<std::size_t>(CurrentTrailer)]) loader->SetActive(true);
}

}  // namespace game
