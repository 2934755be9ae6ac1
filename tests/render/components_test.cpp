// Render components as plain data: particles simulate headless, materials instance on demand,
// cameras map between world and screen, scene files name render assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/temp_content.h"
#include "engine/app/engine_types.h"
#include "engine/data/content.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_library.h"
#include "render_fixture.h"

namespace engine {
namespace {

// Checks render components by the values they hold after a few calls. The fixture base supplies a
// scene, a renderer, a shared grey material and helpers that add boxes and cameras, so the
// particle, material and camera tests build a tiny world and read numbers back. The texture test
// needs no world and asks the library by name. The last test writes a small content folder, loads
// its scene through a runtime and compares pointers to show that equal names resolve to one shared
// object.
class ComponentsTest : public ::testing::Test, protected test::RenderWorld {};

TEST_F(ComponentsTest, ParticlesEmitAtTheirRateAndStopPlaying) {
  GameObject* o = scene->CreateObject("Smoke");
  auto* ps = o->AddComponent<ParticleSystem>();
  EXPECT_TRUE(ps->isPlaying());  // playOnAwake
  // At 20 particles per second, half a second of steps makes 10. The shortest lifetime is 0.8 * 10
  // = 8 s, so none dies during this test and the counts show emission alone.
  ps->emissionRate = 20.0f;
  ps->startLifetime = 10.0f;
  ps->loop = false;
  ps->duration = 1.0f;
  for (int i = 0; i < 30; ++i) ps->Simulate(1.0f / 60.0f);  // half a second
  EXPECT_EQ(ps->particleCount(), 10);
  // Turning emission off stops new particles but not the clock: this half second still counts
  // towards the duration.
  ps->SetEmissionEnabled(false);
  for (int i = 0; i < 30; ++i) ps->Simulate(1.0f / 60.0f);
  EXPECT_EQ(ps->particleCount(), 10);  // no new ones, none has died
  EXPECT_TRUE(ps->isPlaying());
  ps->Simulate(0.05f);  // past the duration
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  // Emit adds its particles even though rate emission is still off, and Play keeps those already
  // alive, hence 10 + 5.
  ps->Emit(5);
  EXPECT_EQ(ps->particleCount(), 15);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ComponentsTest, ParticlesMoveWithGravityAndDieAtTheirLifetime) {
  GameObject* o = scene->CreateObject("Sparks");
  o->transform().SetPosition({0, 10, 0});
  o->transform().SetRotation(Euler(-90, 0, 0));  // forward is up
  auto* ps = o->AddComponent<ParticleSystem>();
  // Stopped first so that rate emission adds nothing and index 0 is the one particle emitted by
  // hand.
  ps->Stop();
  // With no cone angle and no spawn radius the particle leaves straight along the forward axis,
  // which lets x be checked against zero.
  ps->coneAngle = 0.0f;
  ps->shapeRadius = 0.0f;
  ps->startSpeed = 5.0f;
  ps->gravityModifier = 1.0f;
  ps->startLifetime = 2.0f;
  ps->Emit(1);
  ASSERT_EQ(ps->particleCount(), 1);
  const float lifetime = ps->particles()[0].lifetime;  // 0.8 .. 1.2 of the start lifetime
  for (int i = 0; i < 50; ++i) ps->Simulate(0.01f);       // 0.5 s: up 2.5 m, down about 1.2 m
  // About 11.27 m. The tolerance leaves room for the error of stepping in 0.01 s ticks instead of
  // using the closed formula.
  EXPECT_NEAR(ps->particles()[0].position.y, 10.0f + 2.5f - 0.5f * 9.81f * 0.25f, 0.05f);
  EXPECT_NEAR(ps->particles()[0].position.x, 0.0f, 1e-4f);
  // The particle is already about 0.5 s old, so a step of its whole lifetime takes it past its
  // end, whatever lifetime it drew.
  ps->Simulate(lifetime);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ComponentsTest, MaterialInstancesAreMadeOnceAndLeaveTheSharedOneAlone) {
  MeshRenderer& a = AddBox("A", {0, 0, 5});
  MeshRenderer& b = AddBox("B", {1, 0, 5});
  EXPECT_EQ(a.sharedMaterial(), b.sharedMaterial());
  // The first call gives this renderer its own copy and keeps it, so the second call returns the
  // same pointer. B still uses the shared material and keeps its scale of (1, 1).
  Material* own = a.material();
  EXPECT_EQ(own->name(), "Grey (Instance)");
  EXPECT_EQ(a.material(), own);
  own->mainTextureScale = {1, 5};
  EXPECT_EQ(b.sharedMaterial()->mainTextureScale, glm::vec2(1, 1));
  EXPECT_EQ(material->name(), "Grey");
}

TEST_F(ComponentsTest, CameraMapsWorldPointsToTheScreenAndBack) {
  render->SetScreenSize({800, 600});
  Camera& cam = AddCamera({0, 0, 0});
  const glm::vec3 centre = cam.WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(centre.x, 400.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 300.0f, 1e-3f);
  EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
  EXPECT_GT(cam.WorldToScreenPoint({1, 1, 10}).x, 400.0f);  // right
  EXPECT_GT(cam.WorldToScreenPoint({1, 1, 10}).y, 300.0f);  // up
  const ViewRay ray = cam.ScreenPointToRay({600, 450});
  // Walks the ray to the plane z = 10. Subtracting the origin's z keeps the length right even if
  // the ray does not start at the camera's position.
  const glm::vec3 hit = ray.origin + ray.direction * ((10.0f - ray.origin.z) / ray.direction.z);
  const glm::vec3 back = cam.WorldToScreenPoint(hit);
  EXPECT_NEAR(back.x, 600.0f, 1e-2f);
  EXPECT_NEAR(back.y, 450.0f, 1e-2f);
  // Half the view: a viewport rect changes the aspect and the pixel rect.
  cam.rect = {0.5f, 0.0f, 0.5f, 1.0f};
  // The rect holds fractions of the 800 by 600 screen: x and width are both 0.5 * 800 = 400, and
  // the height is the full 600.
  EXPECT_EQ(cam.pixelRect(), glm::ivec4(400, 0, 400, 600));
  EXPECT_NEAR(cam.aspect(), 400.0f / 600.0f, 1e-6f);
  // An override wins until reset.
  cam.SetProjectionMatrix(glm::mat4(2.0f));
  EXPECT_EQ(cam.projectionMatrix(), glm::mat4(2.0f));
  cam.ResetProjectionMatrix();
  EXPECT_NE(cam.projectionMatrix(), glm::mat4(2.0f));
}

TEST(ProceduralTextures, AreMadeByNameAndLookTheirPart) {
  struct Case {
    const char* name;
    // Judges the average red, green and blue, each from 0 to 1. Lambdas without captures convert
    // to this plain function pointer.
    bool (*looks)(float r, float g, float b);
  };
  const Case cases[] = {
      {"asphalt", [](float r, float g, float b) { return r < 0.4f && std::abs(r - g) < 0.05f && std::abs(g - b) < 0.05f; }},
      {"grass", [](float r, float g, float b) { return g > r && g > b; }},
      {"concrete", [](float r, float g, float b) { return r > 0.45f && std::abs(r - g) < 0.1f && std::abs(r - b) < 0.1f; }},
      {"windows", [](float r, float g, float b) { return r + g + b > 0.6f && r >= b; }},
      {"lane_markings", [](float r, float g, float b) { return r < 0.5f && g < 0.5f && b < 0.5f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = TextureLibrary::Get(c.name);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name(), c.name);
    EXPECT_EQ(TextureLibrary::Get(c.name), t);  // made once
    // The average colour tells the texture.
    double sum[3] = {};
    // Four bytes per pixel; the fourth is left out of the average.
    for (std::size_t i = 0; i < t->pixels().size(); i += 4)
      for (int k = 0; k < 3; ++k) sum[k] += t->pixels()[i + static_cast<std::size_t>(k)] / 255.0;
    const double n = static_cast<double>(t->pixels().size() / 4);
    EXPECT_TRUE(c.looks(static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n)));
  }
  // Lane markings: white edge lines on asphalt.
  auto lanes = TextureLibrary::Get("lane_markings");
  // The image's first byte lies in an edge line. A quarter of the way along the first row is
  // asphalt: at a width of 256 that would be pixel 64, byte 256.
  EXPECT_GT(lanes->pixels()[0], 180);
  EXPECT_LT(lanes->pixels()[static_cast<std::size_t>(lanes->width() / 4) * 4], 120);
  EXPECT_EQ(TextureLibrary::Get("no such texture"), nullptr);
}

TEST(RenderData, SceneFilesNameMeshesMaterialsTexturesAndTargets) {
  Log::SetEcho(false);
  RegisterEngineTypes();
  haulway_test::TempContent dir;  // per run: tests of several builds run side by side
  const std::filesystem::path root = dir.Path();
  std::filesystem::create_directories(root / "scenes");
  std::filesystem::create_directories(root / "materials");
  // Each temporary stream closes at the end of its statement, so the files are complete on disk
  // before the content is loaded.
  std::ofstream(root / "build.json") << R"({ "scenes": ["t"] })";
  std::ofstream(root / "materials" / "road.material.json") << R"({ "shader": "Lit", "texture": "asphalt", "tiling": [1, 20] })";
  // Cam declares the target called mirror, and B's inline Screen material refers to it as
  // rt/mirror. A and B both name road and cube, which sets up the sharing checks below.
  std::ofstream(root / "scenes" / "t.scene.json") << R"({ "objects": [
    { "name": "Cam", "components": [ { "type": "Camera", "fieldOfView": 50, "clearFlags": "SolidColor",
        "targetTexture": { "name": "mirror", "width": 256, "height": 128 } } ] },
    { "name": "A", "components": [ { "type": "MeshFilter", "mesh": "cube" },
        { "type": "MeshRenderer", "materials": ["road"], "static": true } ] },
    { "name": "B", "components": [ { "type": "MeshFilter", "mesh": "cube" },
        { "type": "MeshRenderer", "materials": ["road", { "name": "Screen", "shader": "Unlit", "texture": "rt/mirror" }] } ] },
    { "name": "Sun", "components": [ { "type": "Light", "lightType": "Directional", "shadows": "Soft" } ] }
  ] })";
  Runtime rt;
  auto content = std::make_shared<Content>(root);
  rt.scenes().SetSource(std::make_unique<ContentScenes>(rt, content, content->LoadBuildOrder()));
  rt.scenes().LoadScene("t");
  rt.Step(1.0 / 60.0);
  // A load problem shows as text in failure(), so it is checked before any Find result is
  // dereferenced.
  ASSERT_TRUE(rt.failure().empty()) << rt.failure();
  Camera* cam = rt.Find("Cam")->GetComponent<Camera>();
  ASSERT_TRUE(cam->targetTexture);
  EXPECT_EQ(cam->targetTexture->width(), 256);
  EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
  MeshRenderer* a = rt.Find("A")->GetComponent<MeshRenderer>();
  MeshRenderer* b = rt.Find("B")->GetComponent<MeshRenderer>();
  EXPECT_TRUE(a->isStatic);
  EXPECT_EQ(a->materials[0], b->materials[0]);  // one named material per scene
  EXPECT_EQ(a->materials[0]->mainTextureScale, glm::vec2(1, 20));
  EXPECT_EQ(b->materials[1]->mainTexture().renderTexture, cam->targetTexture);  // the same target
  EXPECT_EQ(rt.Find("A")->GetComponent<MeshFilter>()->sharedMesh(), rt.Find("B")->GetComponent<MeshFilter>()->sharedMesh());
  EXPECT_EQ(rt.Find("Sun")->GetComponent<Light>()->shadows, LightShadows::Soft);

  // A name that is nowhere fails with the file, object and field.
  std::ofstream(root / "scenes" / "t.scene.json") << R"({ "objects": [
    { "name": "Bad", "components": [ { "type": "MeshRenderer", "materials": ["nowhere"] } ] } ] })";
  // A second runtime with its own content reads the rewritten scene, so nothing loaded for the
  // first can hide the missing material.
  Runtime rt2;
  auto content2 = std::make_shared<Content>(root);
  rt2.scenes().SetSource(std::make_unique<ContentScenes>(rt2, content2, content2->LoadBuildOrder()));
  rt2.scenes().LoadScene("t");
  rt2.Step(1.0 / 60.0);
  EXPECT_NE(rt2.failure().find("/Bad"), std::string::npos) << rt2.failure();
  EXPECT_NE(rt2.failure().find("no material \"nowhere\""), std::string::npos) << rt2.failure();
}

}  // namespace
}  // namespace engine
