#pragma once
// The pieces of the wheel collider's step, each usable on its own: friction curve, suspension
// force, slips, combined slip, the implicit spin update, sprung masses and the impulse solver.
// Units: metres, seconds, kilograms, newtons, radians.
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

// Tyre force over slip: a two-piece cubic Hermite, flat at the extremum and at the asymptote,
// times stiffness. Force = Evaluate(|slip|) × load.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;

  float Evaluate(float slip) const;
  // The largest value the curve reaches (times stiffness).
  float Peak() const;
  static WheelFrictionCurve Forward() { return {}; }
  static WheelFrictionCurve Sideways() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }
  static void Describe(TypeBuilder<WheelFrictionCurve>& t);
};

// spring N/m, damper N·s/m, targetPosition 0 (fully extended) .. 1 (fully compressed).
struct JointSpring {
  float spring = 35000.0f;
  float damper = 4500.0f;
  float targetPosition = 0.5f;
  static void Describe(TypeBuilder<JointSpring>& t);
};

namespace wheel {

// Below this contact speed the lateral impulse may hold the tyre still; above twice it, only the
// slip force acts; in between the bound blends.
inline constexpr float kStaticLateralSpeed = 0.2f;
// A braked wheel slower than this (contact and rim speed) is held by a velocity constraint.
inline constexpr float kBrakeHoldSpeed = 0.5f;
inline constexpr int kSolverIterations = 8;

// Suspension load along the contact normal: the preload carries the sprung mass, so the body
// rests at the target position; never pulls. compression is measured from the rest point.
float SuspensionForce(float sprungMass, float gravity, float gravityUpDotNormal, const JointSpring& spring,
                      float compression, float compressionRate);

// Longitudinal slip, positive when the rim runs faster than the ground (driving).
float LongitudinalSlip(float rimSpeed, float groundSpeed, bool torqueActs);
float LateralSlip(float lateralSpeed, float longitudinalSpeed);

struct TyreForce {
  float longitudinal = 0.0f;  // along the wheel's forward direction
  float lateral = 0.0f;       // along its right; opposes the lateral slip
};
// Friction ellipse: both forces share one curve position, so a locked or spinning wheel loses
// its cornering grip.
TyreForce CombinedForce(float slip, float lateralSlip, const WheelFrictionCurve& forward,
                        const WheelFrictionCurve& sideways, float load);
// CombinedForce's longitudinal part alone (what the spin solve needs, many times a step).
float CombinedLongitudinal(float slip, float lateralSlip, const WheelFrictionCurve& forward,
                           const WheelFrictionCurve& sideways, float load);

struct SpinInput {
  float inertia = 1.0f;      // ½·m·r²
  float omega = 0.0f;        // rad/s now
  float dt = 0.02f;
  float motorTorque = 0.0f;
  float brakeTorque = 0.0f;  // >= 0
  float damping = 0.0f;      // N·m·s/rad
  float radius = 0.5f;
};
struct SpinResult {
  float omega = 0.0f;
  bool held = false;  // the brake stopped the wheel
};

// Backward-Euler spin: I(ω' − ω)/h = T_motor − c·ω' − F(ω')·r − T_brake·sign(ω'), where F is the
// tyre's longitudinal force at the wheel speed ω'. Takes the first root met moving from ω in the
// direction of the net torque. `maxForce` bounds |F|.
template <class ForceAt>
SpinResult SolveSpin(const SpinInput& in, ForceAt&& force, float maxForce);
// The same, faster when `gripping(ω')` tells that the tyre is on the rising side of its curve
// there: between two gripping wheel speeds the balance is monotone, so a bracket found from a
// one-step estimate holds the first root and no grid search is needed.
template <class ForceAt, class Gripping>
SpinResult SolveSpin(const SpinInput& in, ForceAt&& force, float maxForce, Gripping&& gripping);

// Airborne: no tyre force, closed form.
SpinResult SolveFreeSpin(const SpinInput& in);

// Each wheel's share of `mass`: the shares sum to `mass` and, where the layout allows, balance
// the moments about the centre of mass; of all such splits, the one of least norm. Positions are
// (x, z) in the body frame relative to the centre of mass. No share is negative: a layout that
// cannot carry the body level (all wheels to one side) gives what it can and keeps the sum.
void SprungMasses(float mass, std::span<const glm::vec2> positions, std::span<float> out);
std::vector<float> SprungMasses(float mass, std::span<const glm::vec2> positions);

// ---- impulse solver ---------------------------------------------------------------------------

// A body's velocity and inverse mass properties for the solver (world frame, about its centre of
// mass). Locked axes have zero factors.
struct SolverBody {
  glm::vec3 linear{0.0f};
  glm::vec3 angular{0.0f};
  glm::vec3 inverseMass{0.0f};  // per world axis, locks applied
  glm::mat3 inverseInertia{0.0f};
  glm::vec3 angularFactor{1.0f};

  void ApplyImpulse(const glm::vec3& impulse, const glm::vec3& arm);
  glm::vec3 PointVelocity(const glm::vec3& arm) const { return linear + glm::cross(angular, arm); }
};

// One wheel's tyre rows. Longitudinal: a fixed impulse (rolling or spinning wheel) or, while a
// brake holds, a velocity row with bounds. Lateral: always a velocity row whose bound stops the
// slide without reversing it. Both impulses are along the directions, applied at `appArm` and
// measured at `contactArm`; the pair stays inside the friction ellipse.
struct TyreRows {
  glm::vec3 longDir{0.0f}, latDir{0.0f};
  glm::vec3 appArm{0.0f}, contactArm{0.0f};  // from the body's centre of mass
  bool holdLong = false;
  float longImpulse = 0.0f;  // fixed impulse, or the accumulated one of the hold row
  float longLow = 0.0f, longHigh = 0.0f;
  float longTarget = 0.0f;
  float latImpulse = 0.0f;
  float latBound = 0.0f;
  float latTarget = 0.0f;
  float ellipseLong = 0.0f, ellipseLat = 0.0f;  // semi-axes of the friction ellipse (N·s)
  // The ground's side, when it is a moving body (null for static ground).
  SolverBody* ground = nullptr;
  glm::vec3 groundAppArm{0.0f}, groundContactArm{0.0f};
};

// Projected Gauss-Seidel over every wheel's rows of one body: fixed impulses first, then
// `iterations` sweeps, each row's change applied at once.
void SolveTyreRows(SolverBody& body, std::span<TyreRows> rows, int iterations = kSolverIterations);

// ---- inline ----------------------------------------------------------------------------------

template <class ForceAt>
SpinResult SolveSpin(const SpinInput& in, ForceAt&& force, float maxForce) {
  return SolveSpin(in, force, maxForce, [](float) { return false; });
}

template <class ForceAt, class Gripping>
SpinResult SolveSpin(const SpinInput& in, ForceAt&& force, float maxForce, Gripping&& gripping) {
  const float a = in.inertia / in.dt;
  const float tb = std::max(in.brakeTorque, 0.0f);
  // With the wheel stopped, the brake holds if it can take the rest of the torque balance.
  if (tb > 0.0f) {
    const float atZero = -a * in.omega - in.motorTorque + force(0.0f) * in.radius;
    if (std::abs(atZero) <= tb) return {0.0f, true};
  }

  const auto residual = [&](float w) {
    const float brake = w > 0.0f ? tb : (w < 0.0f ? -tb : 0.0f);
    return a * (w - in.omega) - in.motorTorque + in.damping * w + force(w) * in.radius + brake;
  };
  const float r0 = residual(in.omega);
  if (r0 == 0.0f) return {in.omega, false};
  const float dir = r0 > 0.0f ? -1.0f : 1.0f;

  // Illinois false position on a bracket: bisection's safety, near-secant speed. Done when the
  // torque balance is off by a millionth of the torques at play.
  const float tolerance = 1e-6f * (std::abs(in.motorTorque) + tb + maxForce * in.radius + a * std::abs(in.omega) + 1.0f);
  const auto refine = [&](float lo, float rlo, float hi, float rhi) -> SpinResult {
    if (rhi == 0.0f) return {hi, false};
    int side = 0;
    for (int it = 0; it < 40; ++it) {
      const float w = (lo * rhi - hi * rlo) / (rhi - rlo);
      const float r = residual(w);
      if (std::abs(r) <= tolerance || std::abs(hi - lo) <= 1e-6f * (1.0f + std::abs(w))) return {w, false};
      if ((r > 0.0f) == (rhi > 0.0f)) {
        hi = w;
        rhi = r;
        if (side == -1) rlo *= 0.5f;
        side = -1;
      } else {
        lo = w;
        rlo = r;
        if (side == 1) rhi *= 0.5f;
        side = 1;
      }
    }
    return {0.5f * (lo + hi), false};
  };

  // Gripping, the tyre only adds stiffness: the root lies within the step the wheel's own
  // inertia and damping would take.
  if (gripping(in.omega)) {
    const float w1 = in.omega + dir * std::abs(r0) / (a + in.damping) * 1.01f;
    const float r1 = residual(w1);
    if (((r1 > 0.0f) != (r0 > 0.0f) || r1 == 0.0f) && gripping(w1)) return refine(in.omega, r0, w1, r1);
  }

  // Otherwise outwards from ω on a geometric grid, fine near ω: near standstill the slip, and with
  // it the tyre force, changes over a tiny span of wheel speed, and a coarse step would jump past
  // the first root to the false wheelspin one beyond the friction peak.
  const float span =
      in.dt * (std::abs(in.motorTorque) + tb + maxForce * in.radius + in.damping * std::abs(in.omega)) / in.inertia +
      1e-6f;
  constexpr int kGrid = 30;
  constexpr float kGrowth = 1.5f;
  float lo = in.omega, rlo = r0;
  float offset = span * std::pow(kGrowth, -static_cast<float>(kGrid));
  for (int k = 0; k <= kGrid; ++k, offset *= kGrowth) {
    const float w = in.omega + dir * (k == kGrid ? span : offset);
    const float r = residual(w);
    if ((r > 0.0f) != (r0 > 0.0f) || r == 0.0f) return refine(lo, rlo, w, r);
    lo = w;
    rlo = r;
  }
  return {lo, false};  // unreachable by the bound; keep the farthest point
}

}  // namespace wheel
}  // namespace engine
