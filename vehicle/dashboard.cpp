/*
 * Prepares the needle references and prints the vehicle's values as text. GetNeedles reads _UIType
 * and the two needle objects, so these must be set before it runs. DashboardDisplay takes its
 * DashboardInputs from its own object unless one is already set, then polls it from an endless
 * coroutine, so whoever writes the values need not notify the labels.
 */
#include "vehicle/dashboard.h"

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/data/type_builder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

void DashboardInputs::GetNeedles() {
  if (_UIType == DashboardUIType::UI) {
    // A needle that is not set yields a null reference here instead of a component lookup through
    // null.
    RPMNeedleUI = engine::Ref<engine::RectTransform>(RPMNeedle ? RPMNeedle->GetComponent<engine::RectTransform>() : nullptr);
    KMHNeedleUI = engine::Ref<engine::RectTransform>(KMHNeedle ? KMHNeedle->GetComponent<engine::RectTransform>() : nullptr);
  } else {
    RPMNeedleWidget = RPMNeedle;
    KMHNeedleWidget = KMHNeedle;
  }
}

void DashboardInputs::Describe(engine::TypeBuilder<DashboardInputs>& t) {
  t.Name("DashboardInputs");
  t.Field("_UIType", &DashboardInputs::_UIType);
  t.Field("RPMNeedle", &DashboardInputs::RPMNeedle);
  t.Field("KMHNeedle", &DashboardInputs::KMHNeedle);
  t.Field("RPM", &DashboardInputs::RPM);
  t.Field("KMH", &DashboardInputs::KMH);
  t.Field("Gear", &DashboardInputs::Gear);
}

namespace {

std::string Whole(float v) {
  char buf[32];
  // Rounds rather than truncates, so 3.7 prints as "4"; output past 31 characters is cut off to
  // fit the buffer.
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

}  // namespace

// Any negative value reads "R"; 0 gives "1" and 2 gives "3".
std::string DashboardDisplay::GearText(float gear) { return gear >= 0.0f ? Whole(gear + 1.0f) : "R"; }

void DashboardDisplay::Start() {
  if (!inputs) inputs = engine::Ref<DashboardInputs>(GetComponent<DashboardInputs>());
  StartCoroutine(Refresh());
}

void DashboardDisplay::Show() {
  // Tested on each refresh, so inputs assigned after Start are still picked up.
  if (!inputs) return;
  if (RPMLabel) RPMLabel->SetText(Whole(inputs->RPM));
  if (KMHLabel) KMHLabel->SetText(Whole(inputs->KMH));
  if (GearLabel) GearLabel->SetText(GearText(inputs->Gear));
}

engine::Routine DashboardDisplay::Refresh() {
  // Labels every 0.04 s: a number changing each frame cannot be read anyway.
  for (;;) {
    co_await engine::WaitSeconds(0.04f);
    Show();
  }
}

void DashboardDisplay::Describe(engine::TypeBuilder<DashboardDisplay>& t) {
  t.Name("DashboardDisplay");
  t.Field("inputs", &DashboardDisplay::inputs);
  t.Field("RPMLabel", &DashboardDisplay::RPMLabel);
  t.Field("KMHLabel", &DashboardDisplay::KMHLabel);
  t.Field("GearLabel", &DashboardDisplay::GearLabel);
}

}  // namespace game
