#pragma once
// The one component that makes a vehicle drive: player trucks, the city bus and traffic cars.
// It turns five inputs (gas, brake, steer, handbrake, boost) into motor torque, brake torque and
// steering on four main wheel colliders and any extra rear wheels, with an engine that starts,
// idles and stalls, a clutch, an automatic or manual gearbox with timed shifts, a differential,
// anti-roll bars, a speed-dependent steering lock, lights and sounds.
//
// Two clocks:
//   fixed step (0.02 s): Engine, Braking, Differential, AntiRollBars, SmokeWeedEveryday
//   frame: input (under control), steering, Lights, ResetCar; GearBox, WheelAlign,
//          GroundPhysicsMaterial; WheelCamber of every wheel; Sounds; Damage; Chassis;
//          DashboardGUI
// Starting the engine (1 s of cranking, then 1 s in which it cannot stall) and shifting (0.5 s
// with the clutch open) are timed routines; `engineStarting` and `changingGear` say they run.
//
// The vehicle's make-up is its `settings` (VehicleParameters), which play never changes; scene
// data gives them as "parameters" (a file or an object), and each also as a field of this
// component of its own name ("maxspeed": 90 over the file's value). What the drive changes, the
// current steering lock included, is state of its own below.
#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/data/scene_builder.h"
#include "vehicle/vehicle_parameters.h"

namespace engine {
class AudioSource;
class Collider;
struct Collision;
class Input;
class Mesh;
class MeshFilter;
class ParticleSystem;
class Transform;
class PhysicMaterial;
class Rigidbody;
class WheelCollider;
struct WheelHit;
}  // namespace engine

namespace game {

class DashboardInputs;
class TouchPedalButton;
class WidgetKitPedalButton;

// Which family of on-screen buttons drives the vehicle.
enum class MobileGUIType { UIController = 0, WidgetKitController = 1 };
inline constexpr std::array<std::pair<std::string_view, MobileGUIType>, 2> EnumEntries(MobileGUIType) {
  return {{{"UIController", MobileGUIType::UIController}, {"WidgetKitController", MobileGUIType::WidgetKitController}}};
}

enum class DashboardType { UIDashboard = 0, WidgetKitDashboard = 1 };
inline constexpr std::array<std::pair<std::string_view, DashboardType>, 2> EnumEntries(DashboardType) {
  return {{{"UIDashboard", DashboardType::UIDashboard}, {"WidgetKitDashboard", DashboardType::WidgetKitDashboard}}};
}

enum class GroundMaterial { Asphalt = 0, Grass = 1, Sand = 2 };
inline constexpr std::array<std::pair<std::string_view, GroundMaterial>, 3> EnumEntries(GroundMaterial) {
  return {{{"Asphalt", GroundMaterial::Asphalt}, {"Grass", GroundMaterial::Grass}, {"Sand", GroundMaterial::Sand}}};
}

class VehicleController : public engine::Component {
 public:
  VehicleController();
  ~VehicleController() override;

  // The most recently created controller.
  static inline engine::Ref<VehicleController> instance;

  VehicleParameters settings;
  // The settings in data (see VehicleParametersSlot); a set read whole also resets the lock.
  VehicleParametersSlot parameters{settings, [this] { steerAngle = settings.steerAngle; }};

  // ---- control and mode flags ----
  engine::Ref<engine::Rigidbody> rigid;  // the body on this object, taken at start
  bool canControl = true;                // false: no input is read, gas and brake held at 0, boost at 1
  bool mobileController = false;         // on-screen controls instead of the keyboard
  MobileGUIType _mobileControllerType = MobileGUIType::UIController;
  bool AIController = false;  // inputs written by a traffic driver; forced off without one
  bool dashBoard = false;
  DashboardType _dashboardType = DashboardType::UIDashboard;
  bool useAccelerometerForSteer = false;
  bool steeringWheelControl = false;
  float gyroTiltMultiplier = 2.0f;
  bool demoGUI = false;
  bool autoFindButtons = true;

  // ---- on-screen controls (the engine UI's family; the scene's MobileDriveButtons has them) ----
  engine::Ref<TouchPedalButton> gasPedalUI, brakePedalUI, leftArrowUI, rightArrowUI, handbrakeUI, boostUI, lightPassUI;
  // The widget kit's family of the same buttons.
  engine::Ref<WidgetKitPedalButton> gasPedal, brakePedal, leftArrow, rightArrow, handbrakeGui, boostGui;
  glm::vec3 defbrakePedalPosition{0.0f};
  // The on-screen steering wheel, drawn in the GUI pass: GUI coordinates have their origin top
  // left, touches bottom left.
  std::string steeringWheelTextureName = "game_wheel";
  float steeringWheelMaximumsteerAngle = 180.0f;  // degrees
  float steeringWheelGuiScale = 256.0f;
  float _steeringWheelGuiScale = 0.0f;  // pixels
  float steeringWheelXOffset = 30.0f, steeringWheelYOffset = 30.0f;
  glm::vec2 steeringWheelPivotPos{0.0f};
  float steeringWheelResetPosspeed = 200.0f;  // degrees per second
  float steeringWheelsteerAngle = 0.0f;       // degrees
  glm::vec4 steeringWheelTextureRect{0.0f};   // x, y, width, height
  glm::vec2 steeringWheelWheelCenter{0.0f};
  float steeringWheelOldAngle = 0.0f;
  int touchId = -1;
  glm::vec2 touchPos{0.0f};

  // ---- wheels ----
  engine::Ref<engine::GameObject> FrontLeftWheelTransform, FrontRightWheelTransform, RearLeftWheelTransform,
      RearRightWheelTransform;
  engine::Ref<engine::GameObject> RearLeftWheelTransform_1, RearRightWheelTransform_1;
  engine::Ref<engine::WheelCollider> FrontLeftWheelCollider, FrontRightWheelCollider, RearLeftWheelCollider,
      RearRightWheelCollider;
  std::vector<engine::Ref<engine::WheelCollider>> allWheelColliders;  // every wheel below, at start
  std::vector<engine::Ref<engine::GameObject>> ExtraRearWheelsTransform;
  std::vector<engine::Ref<engine::WheelCollider>> ExtraRearWheelsCollider;
  engine::Ref<engine::GameObject> SteeringWheel;
  engine::Ref<engine::GameObject> COM;  // centre-of-mass marker
  float _rotationValueFL = 0.0f, _rotationValueFR = 0.0f, _rotationValueRL = 0.0f, _rotationValueRR = 0.0f;
  std::vector<float> rotationValueExtra;  // degrees of spin per visual wheel

  // ---- engine and gearbox state ----
  bool engineRunning = false;
  bool engineStarting = false;
  bool canGoReverseNow = false;
  int currentGear = 0;  // 0-based
  bool changingGear = false;
  float engineRPM = 0.0f;
  float speed = 0.0f;         // |velocity| × 3, the game's km/h
  float acceleration = 0.0f;  // forward, m/s²
  float lastVelocity = 0.0f;  // forward velocity of the previous step, m/s
  bool reversing = false;

  // ---- inputs ----
  float gasInput = 0.0f;        // 0..1
  float brakeInput = 0.0f;      // 0..1; also the reverse throttle
  float steerInput = 0.0f;      // −1..1, positive right
  float handbrakeInput = 0.0f;  // 0..1
  float clutchInput = 0.0f;     // 0..1, 1 disengaged; set by the gearbox
  float fuelInput = 1.0f;       // 1 while the engine runs
  float boostInput = 1.0f;      // torque factor 1..1.5

  // ---- steering, brakes, chassis state ----
  float steerAngle = VehicleParameters{}.steerAngle;  // the current lock, recomputed every step
  float defSteerAngle = 0.0f;                         // low-speed lock, copied from steerAngle at start
  float differentialRatioRight = 0.0f, differentialRatioLeft = 0.0f, differentialDifference = 0.0f;
  float resetTime = 0.0f;                   // seconds overturned
  engine::Ref<engine::GameObject> chassis;  // the body model that leans
  float verticalLean = 0.0f, horizontalLean = 0.0f;

  // ---- lights ----
  std::vector<engine::Ref<engine::GameObject>> headLights, brakeLights, reverseLights;
  bool headLightsOn = false;

  // ---- sounds: sources made at start and by the routines ----
  engine::Ref<engine::AudioSource> engineStartSound, engineSoundOn, engineSoundOff, gearShiftingSound, crashSound,
      windSound, brakeSound, skidSound;
  bool brakeApplied = false;  // the brake's hiss has sounded and its release puff is due
  engine::Ref<engine::GameObject> allAudioSources;

  // ---- shared with ground, effects and on-screen steering ----
  GroundMaterial _groundMaterial = GroundMaterial::Asphalt;
  std::shared_ptr<engine::PhysicMaterial> grassPhysicsMaterial, sandPhysicsMaterial;
  // On a terrain the surface is its texture layer under the vehicle (0 asphalt, 1 sand, 2 grass).
  bool UseTerrainSplatMapForGroundPhysic = true;
  engine::Ref<engine::GameObject> allContactParticles;
  bool steeringWheelIsTouching = false;

  // ---- operations ----
  // Stops a running engine, starts a stopped one; ignored while a start is in progress.
  void KillOrStartEngine();
  engine::Routine StartEngine();
  // Shifts to the 0-based `gear` after 0.5 s with the clutch open.
  engine::Routine ChangingGear(int gear);
  void ApplyMotorTorque(engine::WheelCollider& wc, float torque, bool leftSide);
  void ApplyBrakeTorque(engine::WheelCollider& wc, float brake);
  void ApplySteering(engine::WheelCollider& wc);
  bool SteeringWheelIsTouching() const { return steeringWheelIsTouching; }
  // Set-up: a "Wheel Colliders" child with one wheel collider per wheel model, sized from the
  // model's renderer, with the friction and wheel templates; they become the four main wheels.
  void CreateWheelColliders();

  // ---- the passes, in their order ----
  void Engine();
  void Braking();
  void Differential();
  void AntiRollBars();
  void GearBox();
  void Lights();
  void Sounds();
  void Chassis();
  void SoundsInitialize();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnGUI() override;
  void OnDisable() override;
  static void Describe(engine::TypeBuilder<VehicleController>& t);

  // ---- work that belongs to driver input, effects and the dashboard ----
  // Each is called in its place by the passes above and does nothing until that work lands;
  // without it the vehicle drives from the input fields as written by code (traffic, tests).
  // Driver input: reading the on-screen buttons, tilt, the on-screen wheel and the keyboard.
  void WidgetKitControlling();
  void UIControlling();
  void MobileSteeringInputs();
  void SteeringWheelControlling();
  // Keys and pads through the axes "Vertical", "Horizontal", "Jump" and the button "Fire2"; I
  // starts or stops the engine.
  void KeyboardControlling();
  void FindDriveButtons();  // the on-screen button components of the chosen family
  void MobileGUI();
  void SteeringWheelInit();
  // Effects: visual wheels, camber, righting an overturned vehicle, dents, smoke.
  void ResetCar();
  void WheelAlign();
  void WheelCamber(engine::WheelCollider& wc);
  void Damage();
  void SmokeInit();
  void DamageInit();
  void SmokeWeedEveryday(GroundMaterial ground);
  // Ground surface, skid sound and dashboard; skid marks on new wheel colliders.
  // The surface under the front-right wheel (terrain layers or collider material) sets
  // `_groundMaterial` and the skid sound.
  void GroundPhysicsMaterial();
  // `front`: the front-right wheel's contact, null in the air.
  void SetSkidVolume(engine::AudioSource& source, const engine::WheelHit* front, const engine::AudioClipPtr& clip,
                     GroundMaterial ground, float minSpeed);
  void DashboardGUI();
  void AddWheelSkidmarks(engine::GameObject& wheel);

  // ---- collision damage and effects (vehicle_damage.cpp) ----
  // Dents: crashes push the vertices of these meshes within `damageRadius` (mesh units) of each
  // contact, never farther than `maximumDamage` from where they started; `repairNow` eases them
  // back. Empty in data: every mesh among the children but the six wheel models.
  std::vector<engine::Ref<engine::MeshFilter>> deformableMeshFilters;
  struct originalMeshVerts {
    std::vector<glm::vec3> meshVerts;
  };
  std::vector<originalMeshVerts> originalMeshData;  // undamaged vertices, one entry per mesh above
  float randomizeVertices = 1.0f;                   // jitter of a dented vertex, ÷ 500 m
  float damageRadius = 0.5f;
  float minimumVertDistanceForDamagedMesh = 0.002f;  // a repair ends when every vertex is this close
  float maximumDamage = 0.5f;                        // 0 or less: unlimited
  float minimumCollisionForce = 5.0f;                // m/s of relative speed
  float damageMultiplier = 1.0f;                     // dent depth per m/s, ÷ 50
  bool sleep = true;                                 // no repair running
  bool repairNow = false;
  glm::vec3 localVector{0.0f};  // the latest crash's dent, vehicle frame
  glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
  // Effect templates (prefabs holding a particle system), made into pools at start.
  engine::Prefab contactSparkle, wheelSlipAsphalt, wheelSlipSand;
  int maximumContactSparkle = 5;
  std::vector<engine::Ref<engine::ParticleSystem>> contactSparkeList;
  // One smoke effect per wheel collider, in the order of `allWheelColliders`.
  std::vector<engine::Ref<engine::ParticleSystem>> _wheelSlipAsphalt, _wheelSlipSand;
  std::vector<engine::Ref<engine::ParticleSystem>> exhaustGas;  // the pipes

  void LoadOriginalMeshData();
  void DeformMesh(engine::Mesh& mesh, const std::vector<glm::vec3>& originalMesh, const engine::Collision& collision,
                  float cos, const engine::Transform& meshTransform, const glm::quat& rot);
  void CollisionParticles(const glm::vec3& contactPoint);
  void OnCollisionEnter(const engine::Collision& collision) override;
  static void DescribeDamage(engine::TypeBuilder<VehicleController>& t);
  // ---- dashboard needles, the ground check's memory, skid marks ----
  engine::Ref<DashboardInputs> UIInputs;  // the scene's, found at start when `dashBoard`
  engine::Ref<engine::GameObject> RPMNeedle, KMHNeedle, RPMNeedleWidget, KMHNeedleWidget;
  // Needles in the cab (the vehicle's own model), turned as the screen's are.
  engine::Ref<engine::GameObject> cabRPMNeedle, cabKMHNeedle;
  float RPMNeedleRotation = 0.0f, KMHNeedleRotation = 0.0f, smoothedNeedleRotation = 0.0f;
  float minimumRPMNeedleAngle = 20.0f, maximumRPMNeedleAngle = 160.0f;
  float minimumKMHNeedleAngle = -25.0f, maximumKMHNeedleAngle = 155.0f;
  // The needles' target angles in degrees for an engine speed and a road speed.
  float RPMNeedleAngle(float rpm) const;
  float KMHNeedleAngle(float kmh) const;
  // The driver figure of a player's vehicle follows the drive (a DriverAnimator beside this).
  void AddDriverAnimator();
  // The dashboard's gear: the 0-based gear, or −1 while the front-left wheel turns backward
  // faster than 10 rpm, whatever `reversing` says.
  static float DashboardGear(int gear, float frontLeftRpm) { return frontLeftRpm > -10.0f ? static_cast<float>(gear) : -1.0f; }

 private:
  void FindDashboard();
  static void DescribeDashboard(engine::TypeBuilder<VehicleController>& t);
  // What the last ground collider was, kept while it and the scene's components stay the same.
  struct GroundMemo {
    engine::ObjectId collider;
    const engine::PhysicMaterial* material = nullptr;
    uint64_t structure = 0;
    bool onTerrain = false;
    GroundMaterial byMaterial = GroundMaterial::Asphalt;
  } groundMemo_;
  const GroundMemo& RememberGround(engine::Collider& ground);
  // The parts the ground check reads every frame, resolved again only when the scene's objects or
  // components change or a handle is pointed elsewhere.
  struct GroundParts {
    uint64_t structure = ~uint64_t{0};
    engine::ObjectId frontId, rearId, bodyId, skidId;
    engine::WheelCollider *front = nullptr, *rear = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::AudioSource* skid = nullptr;
  } groundParts_;
  const GroundParts& GroundCheckParts();

 private:
  // The collider under the wheel that is neither the vehicle nor a trigger; null over nothing.
  // `contact`: the wheel's ground hit, null when it has none.
  engine::Collider* GroundBelow(const engine::WheelCollider& wheel, const engine::WheelHit* contact,
                                const engine::Rigidbody* body) const;
  // Front wheels' rim speed in the game's speed unit (from rpm and radius).
  float FrontWheelSpeed() const;
  // The four main wheels, front-left, front-right, rear-left, rear-right.
  std::array<engine::WheelCollider*, 4> MainWheels() const;
  // Why the vehicle cannot drive (missing body or wheels, broken gear data); empty when it can.
  std::string SetupProblem() const;
  // The keys or a pad are being used this frame (they drive beside the on-screen controls).
  bool KeysInUse() const;
  // Which on-screen controls the steering mode shows.
  void MobileButtonsVisibility();
  // The debug overlay: drive values and the two steering-mode toggles.
  void DemoGUI();
  static void DescribeInput(engine::TypeBuilder<VehicleController>& t);
  engine::Input* input_ = nullptr;
};

}  // namespace game
