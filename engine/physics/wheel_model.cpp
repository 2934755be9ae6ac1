/*
 * Computes what a wheel step needs: friction from slip, the suspension load, the spin of an
 * airborne wheel, the split of a body's mass over its wheels, and the impulses that tyres put on
 * bodies. The functions keep no state between calls; results are returned or written to the
 * caller's structs. Slips feed the combined force functions, which read both friction curves at
 * one shared position. SolveTyreRows works on velocities directly: it changes the SolverBody it is
 * given, and any moving ground body, while it adjusts the impulses in the rows.
 */
#include "engine/physics/wheel_model.h"

#include <algorithm>
#include <cmath>

#include "engine/data/type_builder.h"

namespace engine {

// Two cubic pieces and a constant tail; the sign of the slip is dropped. With the default forward
// curve, slip 0.2 gives a = 0.5 and 0.5 + 0.25 - 0.125 = 0.625, slip 0.6 gives 0.75, and beyond
// 0.8 it stays 0.5. An extremum slip of 0, or an asymptote slip not above the extremum, skips the
// piece that would divide by zero.
float WheelFrictionCurve::Evaluate(float slip) const {
  const float v = std::abs(slip);
  const float xe = extremumSlip, ye = extremumValue, xa = asymptoteSlip, ya = asymptoteValue;
  float f;
  if (v < xe) {
    const float a = v / xe;
    f = ye * ((-a * a + a + 1.0f) * a);
  } else if (v < xa) {
    const float a = (v - xe) / (xa - xe);
    f = ye + (ya - ye) * (a * a * (3.0f - 2.0f * a));
  } else {
    f = ya;
  }
  return f * stiffness;
}

// Both cubic pieces run monotonically between their end points, so for values of zero or more no
// slip gives more than the larger of the two.
float WheelFrictionCurve::Peak() const { return std::max(extremumValue, asymptoteValue) * stiffness; }

void WheelFrictionCurve::Describe(TypeBuilder<WheelFrictionCurve>& t) {
  t.Name("WheelFrictionCurve");
  t.Field("extremumSlip", &WheelFrictionCurve::extremumSlip).Above(0).Max(100);
  t.Field("extremumValue", &WheelFrictionCurve::extremumValue).Range(0, 100);
  t.Field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip).Above(0).Max(100);
  t.Field("asymptoteValue", &WheelFrictionCurve::asymptoteValue).Range(0, 100);
  t.Field("stiffness", &WheelFrictionCurve::stiffness).Range(0, 100);
}

void JointSpring::Describe(TypeBuilder<JointSpring>& t) {
  t.Name("JointSpring");
  t.Field("spring", &JointSpring::spring).Range(0, 1e9);
  t.Field("damper", &JointSpring::damper).Range(0, 1e9);
  t.Field("targetPosition", &JointSpring::targetPosition).Range(0, 1);
}

namespace wheel {

// At the rest point with no motion only the preload remains. With 300 kg at 9.81 along the normal
// that is 2943 N; 0.1 m of extension on a 35000 N/m spring takes off 3500 N, and the clamp turns
// the negative sum into 0.
float SuspensionForce(float sprungMass, float gravity, float gravityUpDotNormal, const JointSpring& spring,
                      float compression, float compressionRate) {
  const float n = sprungMass * gravity * gravityUpDotNormal + spring.spring * compression + spring.damper * compressionRate;
  return std::max(n, 0.0f);
}

float LongitudinalSlip(float rimSpeed, float groundSpeed, bool torqueActs) {
  if (rimSpeed == 0.0f && groundSpeed == 0.0f) return 0.0f;
  const float fastest = std::max(std::abs(rimSpeed), std::abs(groundSpeed));
  // Without torque the slip stays soft at low speed, so a coasting wheel settles without chatter.
  const float d = torqueActs ? fastest + 0.1f : std::max(4.0f, fastest);
  return (rimSpeed - groundSpeed) / d;
}

// An angle in radians. The added 1 keeps the divisor above zero at standstill: 1 m/s sideways
// gives atan(1) = 0.785 at rest and atan(0.1) = 0.1 when rolling at 9 m/s.
float LateralSlip(float lateralSpeed, float longitudinalSpeed) {
  return std::atan(lateralSpeed / (std::abs(longitudinalSpeed) + 1.0f));
}

// Each slip is measured in units of its own extremum, so sigma = 1 is the peak for both curves.
// With the default curves, slips of 0.4 and 0.2 give a = b = 1 and sigma = 1.41: both curves are
// past their peak, and the forces come to about 0.58 and -0.67 of the load.
TyreForce CombinedForce(float slip, float lateralSlip, const WheelFrictionCurve& forward,
                        const WheelFrictionCurve& sideways, float load) {
  const float xf = forward.extremumSlip > 0.0f ? forward.extremumSlip : 1e-6f;
  const float xs = sideways.extremumSlip > 0.0f ? sideways.extremumSlip : 1e-6f;
  const float a = slip / xf, b = lateralSlip / xs;
  const float sigma = std::sqrt(a * a + b * b);
  // Written as a negation so that a NaN sigma also ends here with no force.
  if (!(sigma > 0.0f)) return {};
  return {a / sigma * forward.Evaluate(sigma * xf) * load, -b / sigma * sideways.Evaluate(sigma * xs) * load};
}

// Must stay in step with CombinedForce: the spin solve and the applied force would otherwise
// disagree.
float CombinedLongitudinal(float slip, float lateralSlip, const WheelFrictionCurve& forward,
                           const WheelFrictionCurve& sideways, float load) {
  const float xf = forward.extremumSlip > 0.0f ? forward.extremumSlip : 1e-6f;
  const float xs = sideways.extremumSlip > 0.0f ? sideways.extremumSlip : 1e-6f;
  const float a = slip / xf, b = lateralSlip / xs;
  const float sigma = std::sqrt(a * a + b * b);
  if (!(sigma > 0.0f)) return 0.0f;
  return a / sigma * forward.Evaluate(sigma * xf) * load;
}

// Solves the implicit step directly. With inertia 2.5, dt 0.02 and omega 10, p = 1250: a brake of
// 1500 stops the wheel, while a brake of 250 with damping 0.25 leaves 1000 / 125.25 = 7.98 rad/s.
// Testing p against the brake first keeps braking from reversing the spin.
SpinResult SolveFreeSpin(const SpinInput& in) {
  const float a = in.inertia / in.dt;
  const float p = a * in.omega + in.motorTorque;
  const float tb = std::max(in.brakeTorque, 0.0f);
  if (std::abs(p) <= tb) return {0.0f, true};
  return {(p - std::copysign(tb, p)) / (a + in.damping), false};
}

std::vector<float> SprungMasses(float mass, std::span<const glm::vec2> positions) {
  std::vector<float> out(positions.size(), 0.0f);
  SprungMasses(mass, positions, out);
  return out;
}

// `out` needs room for one entry per position. Two wheels at z = 1 and z = -2 under 1200 kg get
// about 800 and 400, which balances the moments.
void SprungMasses(float mass, std::span<const glm::vec2> positions, std::span<float> out) {
  const std::size_t n = positions.size();
  if (n == 0) return;
  // Minimum-norm m with A·m = (M, 0, 0), rows of A: 1, x, z. m = Aᵀ·(A·Aᵀ)⁻¹·b, with a whisker of
  // regularisation so that dependent rows (wheels in one line) still solve.
  double g[3][3] = {};
  for (const glm::vec2& p : positions) {
    const double row[3] = {1.0, p.x, p.y};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) g[i][j] += row[i] * row[j];
  }
  const double trace = g[0][0] + g[1][1] + g[2][2];
  for (int i = 0; i < 3; ++i) g[i][i] += 1e-9 * trace;
  // Solve g·y = (M, 0, 0) by Cramer's rule on the symmetric 3×3.
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) - g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  // An even split, kept when the determinant is exactly zero.
  double y0 = static_cast<double>(mass) / static_cast<double>(n), y1 = 0.0, y2 = 0.0;
  if (std::abs(det) > 0.0) {
    const double b0 = mass;
    y0 = b0 * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) / det;
    y1 = -b0 * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) / det;
    y2 = b0 * (g[1][0] * g[2][1] - g[1][1] * g[2][0]) / det;
  }
  // Clamping negative shares breaks the sum, so the rest is rescaled. Wheels at z = 1 and z = 3
  // would need 1.5 and -0.5 of the mass; clamped and rescaled they carry all and nothing.
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) sum += std::max(y0 + y1 * positions[i].x + y2 * positions[i].y, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double m = std::max(y0 + y1 * positions[i].x + y2 * positions[i].y, 0.0);
    out[i] = sum > 0.0 ? static_cast<float>(m * mass / sum) : mass / static_cast<float>(n);
  }
}

// ---- impulse solver ---------------------------------------------------------------------------

void SolverBody::ApplyImpulse(const glm::vec3& impulse, const glm::vec3& arm) {
  linear += inverseMass * impulse;
  angular += angularFactor * (inverseInertia * glm::cross(arm, impulse));
}

namespace {

// Despite the name this is an inverse mass: the speed gained along d at contactArm per unit of
// impulse along d at appArm. As the arms may differ, the angular term can be negative, which is
// why the solver tests the result before dividing by it.
float EffectiveMass(const SolverBody& b, const glm::vec3& d, const glm::vec3& appArm, const glm::vec3& contactArm) {
  const glm::vec3 dw = b.angularFactor * (b.inverseInertia * glm::cross(appArm, d));
  return glm::dot(d, b.inverseMass * d) + glm::dot(d, glm::cross(dw, contactArm));
}

struct RowMass {
  float lon = 0.0f, lat = 0.0f;
};

float RelativeSpeed(const SolverBody& body, const TyreRows& r, const glm::vec3& d) {
  float v = glm::dot(d, body.PointVelocity(r.contactArm));
  if (r.ground) v -= glm::dot(d, r.ground->PointVelocity(r.groundContactArm));
  return v;
}

// Gives the ground body the opposite impulse, so momentum passes between the two.
void Push(SolverBody& body, TyreRows& r, const glm::vec3& d, float impulse) {
  if (impulse == 0.0f) return;
  body.ApplyImpulse(d * impulse, r.appArm);
  if (r.ground) r.ground->ApplyImpulse(-d * impulse, r.groundAppArm);
}

}  // namespace

void SolveTyreRows(SolverBody& body, std::span<TyreRows> rows, int iterations) {
  std::vector<RowMass> mass(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    TyreRows& r = rows[i];
    mass[i].lon = EffectiveMass(body, r.longDir, r.appArm, r.contactArm);
    mass[i].lat = EffectiveMass(body, r.latDir, r.appArm, r.contactArm);
    if (r.ground) {
      mass[i].lon += EffectiveMass(*r.ground, r.longDir, r.groundAppArm, r.groundContactArm);
      mass[i].lat += EffectiveMass(*r.ground, r.latDir, r.groundAppArm, r.groundContactArm);
    }
    // Only fixed impulses enter here. The sweeps push differences, so a starting lateral or hold
    // impulse counts as already contained in the velocities.
    if (!r.holdLong) Push(body, r, r.longDir, r.longImpulse);
  }
  constexpr float kTiny = 1e-12f;
  // Converged sweeps are skipped: a sweep that moves no impulse by more than this is the last.
  float scale = 0.0f;
  for (const TyreRows& r : rows) scale = std::max({scale, r.ellipseLong, r.ellipseLat});
  const float settled = 1e-7f * scale;
  for (int it = 0; it < iterations; ++it) {
    float moved = 0.0f;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      TyreRows& r = rows[i];
      // Lateral: drive the slide to its target, within the bound.
      float lat = r.latImpulse;
      if (mass[i].lat > kTiny) {
        const float v = RelativeSpeed(body, r, r.latDir);
        // The accumulated impulse is clamped, not the change, so a later sweep can take back what
        // an earlier one gave. latBound must not be negative.
        lat = std::clamp(r.latImpulse - (v - r.latTarget) / mass[i].lat, -r.latBound, r.latBound);
      }
      float lon = r.longImpulse;
      const float latBefore = r.latImpulse, lonBefore = r.longImpulse;
      if (r.holdLong) {
        Push(body, r, r.latDir, lat - r.latImpulse);
        r.latImpulse = lat;
        if (mass[i].lon > kTiny) {
          // Measured after the lateral push, so it includes the effect of that push.
          const float v = RelativeSpeed(body, r, r.longDir);
          lon = std::clamp(r.longImpulse - (v - r.longTarget) / mass[i].lon, r.longLow, r.longHigh);
        }
        Push(body, r, r.longDir, lon - r.longImpulse);
        r.longImpulse = lon;
        // The pair stays inside the friction ellipse.
        if (r.ellipseLong > 0.0f && r.ellipseLat > 0.0f) {
          // With both semi-axes 100 and both impulses 80, q = 1.28 and each is scaled back to
          // 70.7.
          const float q = (lon / r.ellipseLong) * (lon / r.ellipseLong) + (lat / r.ellipseLat) * (lat / r.ellipseLat);
          if (q > 1.0f) {
            const float s = 1.0f / std::sqrt(q);
            Push(body, r, r.longDir, lon * s - lon);
            Push(body, r, r.latDir, lat * s - lat);
            r.longImpulse = lon * s;
            r.latImpulse = lat * s;
          }
        } else {
          // Without grip on either axis, whatever was accumulated is taken out again.
          Push(body, r, r.longDir, -r.longImpulse);
          Push(body, r, r.latDir, -r.latImpulse);
          r.longImpulse = r.latImpulse = 0.0f;
        }
      } else {
        // The longitudinal impulse is fixed; what the ellipse leaves bounds the lateral one.
        float room = 0.0f;
        // A fixed impulse of 60 on semi-axes of 100 and 80 leaves 80 * 0.8 = 64 for the lateral
        // one; at or beyond the longitudinal limit nothing is left.
        if (r.ellipseLong > 0.0f && r.ellipseLat > 0.0f) {
          const float u = r.longImpulse / r.ellipseLong;
          room = r.ellipseLat * std::sqrt(std::max(0.0f, 1.0f - u * u));
        }
        lat = std::clamp(lat, -room, room);
        Push(body, r, r.latDir, lat - r.latImpulse);
        r.latImpulse = lat;
      }
      moved = std::max({moved, std::abs(r.latImpulse - latBefore), std::abs(r.longImpulse - lonBefore)});
    }
    if (moved <= settled) break;
  }
}

}  // namespace wheel
}  // namespace engine
