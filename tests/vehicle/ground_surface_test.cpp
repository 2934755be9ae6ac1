// The ground under the vehicle: asphalt, grass or sand from the terrain's texture layers or from
// the collider's material, the skid clip that goes with it, and the rolling noise off-road.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/wheel_collider.h"
#include "engine/terrain/terrain.h"
#include "vehicle/terrain_texture_mix.h"
#include "vehicle/vehicle_test_support.h"

namespace haulway_test {
namespace {

using game::GroundMaterial;
using game::VehicleController;

// Checks which surface a truck reports for the ground below it, which skid clip follows from that,
// and how loud the skid sound gets on a straight run. A test builds a VehicleWorld, sets up its
// ground or terrain, spawns a truck through SkiddingTruck and steps frames so the controller can
// update before its state is read. The three surfaces get separate clip objects, so comparing clip
// pointers tells them apart. Most state lives in the world, and the terrain test alone carries it
// from one case to the next on purpose.
engine::AudioClipPtr Clip(const std::string& name) {
  return engine::AudioClip::Create(name, std::vector<float>(441, 0.0f), 1, 44100);
}

// The truck with a skid clip of its own per surface.
VehicleController* SkiddingTruck(VehicleWorld& w, const glm::vec3& at = glm::vec3(0.0f),
                                 const std::function<void(VehicleController&)>& more = {}) {
  // The clips are set before `more` runs, so a caller can still override them; an empty `more` is
  // skipped.
  return w.Truck(at, {}, [&](VehicleController& t) {
    t.settings.asphaltSkidClip = Clip("asphaltSkid");
    t.settings.grassSkidClip = Clip("grassSkid");
    t.settings.sandSkidClip = Clip("sandSkid");
    if (more) more(t);
  });
}

engine::AudioClipPtr ExpectedClip(const VehicleController& v, GroundMaterial g) {
  switch (g) {
    case GroundMaterial::Grass:
      return v.settings.grassSkidClip;
    case GroundMaterial::Sand:
      return v.settings.sandSkidClip;
    // Asphalt has no case of its own: whatever is neither grass nor sand expects the asphalt clip.
    default:
      return v.settings.asphaltSkidClip;
  }
}

struct MaterialCase {
  const char* name;
  const char* material;  // the ground's shared material asset, "" for the default
  GroundMaterial expected;
};

TEST(GroundSurface, TheGroundsMaterialNameGivesTheSurfaceAndItsSkidClip) {
  const MaterialCase cases[] = {
      {"default material", "", GroundMaterial::Asphalt},
      {"grass", "grass", GroundMaterial::Grass},
      {"sand", "sand", GroundMaterial::Sand},
  };
  for (const MaterialCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world per case keeps one case's ground material from leaking into the next.
    VehicleWorld w;
    auto* ground = w.scene->Find("Ground")->GetComponent<engine::Collider>();
    // An empty string starts with the terminating zero, so the default case leaves the ground's
    // material as the world built it.
    if (*c.material) {
      ground->sharedMaterial = engine::PhysicMaterial::Load(w.rt, c.material);
      ASSERT_NE(ground->sharedMaterial, nullptr) << "content/physics/" << c.material << ".json";
    }
    VehicleController* v = SkiddingTruck(w);
    w.Frames(3);
    EXPECT_EQ(v->_groundMaterial, c.expected);
    ASSERT_TRUE(v->skidSound);
    EXPECT_EQ(v->skidSound->clip, ExpectedClip(*v, c.expected));
    // The truck is standing still here, so the clip plays even at rest; how audible it is depends
    // on the volume.
    EXPECT_TRUE(v->skidSound->isPlaying());
  }
}

// The surface is the first solid one below the front-right wheel, whether the wheel touches it
// or the vehicle is in the air: a trigger volume in between is no ground.
TEST(GroundSurface, TheFirstSolidSurfaceBelowTheWheelCountsOnTheGroundAndInTheAir) {
  const struct {
    const char* name;
    float height;  // of the truck's spawn above the grass ground
    bool sandTrigger;
  } cases[] = {{"standing", 0.0f, false},
               {"standing in a trigger", 0.0f, true},
               {"in the air", 6.0f, false},
               {"in the air over a trigger", 6.0f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleWorld w;
    w.scene->Find("Ground")->GetComponent<engine::Collider>()->sharedMaterial =
        engine::PhysicMaterial::Load(w.rt, "grass");
    if (c.sandTrigger) {
      // Centred at height 1 and 2 high, the box spans heights 0 to 2: the standing truck is inside
      // it, the one spawned at 6 is above it.
      engine::GameObject* zone = w.Build({{"name", "Zone"},
                                          {"position", {0, 1, 0}},
                                          {"components", {{{"type", "BoxCollider"}, {"size", {40, 2, 40}}}}}});
      auto* box = zone->GetComponent<engine::Collider>();
      box->isTrigger = true;
      // Sand differs from the grass below, so a trigger wrongly taken for ground would show up as
      // Sand.
      box->sharedMaterial = engine::PhysicMaterial::Load(w.rt, "sand");
    }
    VehicleController* v = SkiddingTruck(w, {0.0f, c.height, 0.0f});
    w.Frames(2);
    engine::WheelHit contact;
    // Proves the setup: the wheel has contact only in the standing cases, so after two frames the
    // truck spawned at 6 is still in the air.
    EXPECT_EQ(v->FrontRightWheelCollider->GetGroundHit(contact), c.height == 0.0f);
    EXPECT_EQ(v->_groundMaterial, GroundMaterial::Grass);
    EXPECT_EQ(v->skidSound->clip, v->settings.grassSkidClip);
  }
}

struct WeightCase {
  const char* name;
  // One weight per terrain layer, in the order asphalt, sand, grass, as the cases below show.
  std::vector<float> weights;
  GroundMaterial expected;
};

// One world serves all cases because a blend has to keep the earlier surface. The heaviest layer
// is not enough to switch: 0.4 asphalt after sand stays Sand, and 0.5 grass after asphalt stays
// Asphalt, while 0.6 grass does switch.
TEST(GroundSurface, OnATerrainTheTextureLayerUnderTheVehicleGivesTheSurface) {
  VehicleWorld w;
  engine::Terrain* terrain = AddTerrain(w);
  VehicleController* v = SkiddingTruck(w, {0.0f, 1.0f, 0.0f});
  w.Frames(5);
  ASSERT_NEAR(v->transform().position().y, 1.0f, 0.3f) << "the truck stands on the terrain";
  // In order: each case starts from the surface the one before left.
  const WeightCase cases[] = {
      {"sand", {0.1f, 0.8f, 0.1f}, GroundMaterial::Sand},
      {"a blend keeps the last surface", {0.4f, 0.3f, 0.3f}, GroundMaterial::Sand},
      {"grass", {0.2f, 0.2f, 0.6f}, GroundMaterial::Grass},
      {"asphalt", {0.9f, 0.1f, 0.0f}, GroundMaterial::Asphalt},
      {"another blend", {0.5f, 0.0f, 0.5f}, GroundMaterial::Asphalt},
      {"grass again", {0.0f, 0.0f, 1.0f}, GroundMaterial::Grass},
  };
  for (const WeightCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A map of resolution 1 has a single texel with three weights, so the whole terrain has the
    // same mix and the truck's exact position does not matter.
    terrain->SetAlphamaps(1, c.weights);
    EXPECT_EQ(game::TerrainTextureMix::GetTextureMix(*w.scene, v->transform().position()), c.weights);
    w.Frames(2);
    EXPECT_EQ(v->_groundMaterial, c.expected);
    EXPECT_EQ(v->skidSound->clip, ExpectedClip(*v, c.expected));
  }
  // The last case left the weights at 0, 0, 1, so the heaviest layer is index 2.
  EXPECT_EQ(game::TerrainTextureMix::GetMainTexture(*w.scene, v->transform().position()), 2);

  // Without the layers the terrain's own material decides: grass-layered, but not a grass material.
  v->UseTerrainSplatMapForGroundPhysic = false;
  w.Frames(2);
  // The last surface was Grass, so this also shows that the material path does not keep an earlier
  // result as a blend does.
  EXPECT_EQ(v->_groundMaterial, GroundMaterial::Asphalt);
  // Swapped under a truck that already stands there: the material must be read again while
  // driving, not just at spawn.
  terrain->GetComponent<engine::Collider>()->sharedMaterial = engine::PhysicMaterial::Load(w.rt, "sand");
  w.Frames(2);
  EXPECT_EQ(v->_groundMaterial, GroundMaterial::Sand);
}

TEST(GroundSurface, WithoutATerrainThereIsNoTextureMix) {
  VehicleWorld w;
  EXPECT_TRUE(game::TerrainTextureMix::GetTextureMix(*w.scene, glm::vec3(0.0f)).empty());
  // Layer indices start at 0, so -1 cannot be mistaken for the first layer.
  EXPECT_EQ(game::TerrainTextureMix::GetMainTexture(*w.scene, glm::vec3(0.0f)), -1);
}

struct RollingCase {
  const char* name;
  const char* material;
  bool rollingNoise;  // a floor under the skid volume while faster than 5 m/s
};

TEST(GroundSurface, OffRoadTheSkidSoundRollsWithSpeedOnAsphaltItStaysSilentDrivingStraight) {
  const RollingCase cases[] = {{"asphalt", "", false}, {"grass", "grass", true}, {"sand", "sand", true}};
  for (const RollingCase& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleWorld w;
    auto* ground = w.scene->Find("Ground")->GetComponent<engine::Collider>();
    if (*c.material) ground->sharedMaterial = engine::PhysicMaterial::Load(w.rt, c.material);
    VehicleController* v = SkiddingTruck(w, glm::vec3(-300.0f, 0.0f, 0.0f));
    w.Run(2.0);
    // Despite its name, `quietest` holds the smallest margin of the volume over the expected
    // floor, not a volume. Both start at the far end of their range, so the first sample replaces
    // them.
    float quietest = 1.0f, loudest = 0.0f;
    w.Run(12.0, [&] {
      // Written again on every callback so that full gas is held for the whole run.
      v->gasInput = 1.0f;
      const float mps = glm::length(v->rigid->velocity());
      // Sampling starts at 6 m/s, clear of the 5 m/s where the floor sets in, so the switch itself
      // is not measured.
      if (mps > 6.0f) {
        const float volume = v->skidSound->volume;
        // The floor grows with speed: at a `speed` of 17.5 it is 0.175, so a volume of 0.17 gives
        // a margin of -0.005, which the -0.02 tolerance below accepts.
        quietest = std::min(quietest, volume - engine::Lerp(0.0f, 0.35f, v->speed / 35.0f));
        loudest = std::max(loudest, volume);
      }
    });
    // Without this a truck that never got going would leave `loudest` at 0 and pass the asphalt
    // check with nothing measured.
    ASSERT_GT(v->speed, 25.0f);
    if (c.rollingNoise) {
      EXPECT_GE(quietest, -0.02f);
      EXPECT_GT(loudest, 0.3f);
    } else {
      EXPECT_LT(loudest, 0.05f);
    }
  }
}

}  // namespace
}  // namespace haulway_test
