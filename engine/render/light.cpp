/*
 * Ties lights and scene settings to the engine in two ways. The Describe functions list the fields
 * under their data names, and the enable and disable hooks add the component to the runtime's
 * RenderSubsystem and take it out again. Nothing is drawn or computed here.
 */
#include "engine/render/light.h"

#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/render/render_subsystem.h"

namespace engine {

void Light::Describe(TypeBuilder<Light>& t) {
  t.Name("Light");
  // The data key differs from the member name here, so renaming one does not rename the other.
  t.Field("lightType", &Light::type);  // "type" names the component in data
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
  t.Field("range", &Light::range);
  t.Field("spotAngle", &Light::spotAngle);
  t.Field("shadows", &Light::shadows);
  t.Field("shadowStrength", &Light::shadowStrength);
  t.Field("shadowBias", &Light::shadowBias);
  t.Field("cullingMask", &Light::cullingMask);
}

void Light::OnEnable() {
  // Without a render subsystem the light is simply not registered; OnDisable makes the same test.
  if (RenderSubsystem* rs = RenderSubsystem::Of(runtime())) rs->Add(*this);
}
void Light::OnDisable() {
  if (RenderSubsystem* rs = RenderSubsystem::Of(runtime())) rs->Remove(*this);
}

void RenderSettings::Describe(TypeBuilder<RenderSettings>& t) {
  t.Name("RenderSettings");
  // These members are inherited, so each pointer has the type of a SceneLook member, not a
  // RenderSettings one; Field has to accept that.
  t.Field("ambientSkyColor", &RenderSettings::ambientSkyColor);
  t.Field("ambientGroundColor", &RenderSettings::ambientGroundColor);
  t.Field("ambientIntensity", &RenderSettings::ambientIntensity);
  t.Field("skyTopColor", &RenderSettings::skyTopColor);
  t.Field("skyHorizonColor", &RenderSettings::skyHorizonColor);
  t.Field("skyGroundColor", &RenderSettings::skyGroundColor);
  t.Field("fog", &RenderSettings::fog);
  t.Field("fogColor", &RenderSettings::fogColor);
  t.Field("fogStartDistance", &RenderSettings::fogStartDistance);
  t.Field("fogEndDistance", &RenderSettings::fogEndDistance);
  t.Field("shadowDistance", &RenderSettings::shadowDistance);
  t.Field("shadowResolution", &RenderSettings::shadowResolution);
}

void RenderSettings::OnEnable() {
  if (RenderSubsystem* rs = RenderSubsystem::Of(runtime())) rs->Add(*this);
}
void RenderSettings::OnDisable() {
  if (RenderSubsystem* rs = RenderSubsystem::Of(runtime())) rs->Remove(*this);
}

}  // namespace engine
