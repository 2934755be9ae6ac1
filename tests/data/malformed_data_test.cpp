// Bad scene data fails loudly: one error naming the file, the object path and the field; the
// run ends with exit code 3 and the scene that was loaded stays.
#include <string>
#include <vector>

#include "data/data_test.h"
#include "engine/core/scene.h"

namespace {

using haulway_test::DataTest;
using haulway_test::ErrorLines;
using haulway_test::TempContent;

// Feeds broken scene, prefab and settings text to the engine and checks the failure it reports.
// The tables pair a text with fragments its message must contain; the scene loops write each text
// under the one name "bad" and hand it to ExpectFails, which loads the sound scene "good" first
// and then asks for the bad one. Prefabs and files that the scenes refer to by name are written
// beforehand, in SetUp or at the start of the test. Content files are tried apart from scenes, by
// calling Content directly and catching DataError.
struct BadCase {
  const char* name;
  const char* scene;                 // text of scenes/bad.scene.json
  // Each fragment is searched for on its own, so their order does not matter. "/A:" with its colon
  // is stricter than "/A", which would also be found in "/A/B:".
  std::vector<std::string> mention;  // besides the file name
};

const BadCase kBadCases[] = {
    {"not JSON", "{\n  \"objects\": [\n    { \"name\": \"A\", }\n  ]\n}", {":3:20", "not valid JSON"}},
    {"not an object", "[]", {"objects"}},
    {"unknown top-level key", R"({ "objects": [], "objets": [] })", {"objets"}},
    {"objects not a list", R"({ "objects": { "name": "A" } })", {"objects"}},
    {"entry not an object", R"({ "objects": [ 3 ] })", {"object entry"}},
    {"entry without a name", R"({ "objects": [ { "name": "A", "children": [ { "tag": "x" } ] } ] })", {"/A/?", "\"name\""}},
    {"unknown object key", R"({ "objects": [ { "name": "A", "positon": [0, 0, 0] } ] })", {"/A:", "positon"}},
    {"unknown key deep down",
     R"({ "objects": [ { "name": "A", "children": [ { "name": "B", "children": [ { "name": "C", "colour": 1 } ] } ] } ] })",
     {"/A/B/C", "colour"}},
    {"tag not a text", R"({ "objects": [ { "name": "A", "tag": 3 } ] })", {"/A:", "\"tag\""}},
    {"position of two numbers", R"({ "objects": [ { "name": "A", "position": [0, 1] } ] })", {"/A:", "\"position\"", "[0,1]"}},
    {"rotation not numbers", R"({ "objects": [ { "name": "A", "rotation": ["x", 0, 0] } ] })", {"/A:", "\"rotation\""}},
    {"scale a text", R"({ "objects": [ { "name": "A", "scale": "big" } ] })", {"/A:", "\"scale\"", "big"}},
    {"active not a bool", R"({ "objects": [ { "name": "A", "active": 1 } ] })", {"/A:", "\"active\""}},
    {"unknown layer name", R"({ "objects": [ { "name": "A", "layer": "Nowhere" } ] })", {"/A:", "\"layer\"", "Nowhere"}},
    {"layer out of range", R"({ "objects": [ { "name": "A", "layer": 32 } ] })", {"/A:", "\"layer\"", "32"}},
    {"children not a list", R"({ "objects": [ { "name": "A", "children": {} } ] })", {"/A:", "\"children\""}},
    {"components not a list", R"({ "objects": [ { "name": "A", "components": { "type": "Probe" } } ] })",
     {"/A:", "\"components\""}},
    {"component without a type", R"({ "objects": [ { "name": "A", "components": [ { "count": 1 } ] } ] })",
     {"/A:", "components[0]", "\"type\""}},
    {"unknown component type",
     R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe" }, { "type": "Nope" } ] } ] })",
     {"/A:", "components[1]", "Nope"}},
    {"unknown field", R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "cuont": 1 } ] } ] })",
     {"/A:", "Probe.cuont"}},
    {"enabled not a bool", R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "enabled": "yes" } ] } ] })",
     {"/A:", "Probe.enabled"}},
    {"unknown enum value", R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "gear": "Fly" } ] } ] })",
     {"/A:", "Probe.gear", "Fly", "Reverse"}},
    {"enum as a number", R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "gear": 1 } ] } ] })",
     {"/A:", "Probe.gear"}},
    {"text for a number", R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "speed": "fast" } ] } ] })",
     {"/A:", "Probe.speed", "fast"}},
    {"number for a bool", R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "flag": 1 } ] } ] })",
     {"/A:", "Probe.flag"}},
    {"number for a text", R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "label": 5 } ] } ] })",
     {"/A:", "Probe.label"}},
    {"vector of the wrong size", R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "offset": [1, 2] } ] } ] })",
     {"/A:", "Probe.offset"}},
    {"bad colour", R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "tint": "#12345" } ] } ] })",
     {"/A:", "Probe.tint", "#12345"}},
    {"integer above range", R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "count": 2147483648 } ] } ] })",
     {"/A:", "Probe.count", "out of range"}},
    {"integer below range", R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "count": -2147483649 } ] } ] })",
     {"/A:", "Probe.count", "out of range"}},
    {"integer beyond 64 bits signed",
     R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "count": 18446744073709551615 } ] } ] })",
     {"/A:", "Probe.count", "out of range"}},
    {"integer with a fraction", R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "count": 1.5 } ] } ] })",
     {"/A:", "Probe.count", "1.5"}},
    {"number beyond a float", R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "speed": 1e39 } ] } ] })",
     {"/A:", "Probe.speed", "out of range"}},
    {"bad list element", R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "ids": [1, "x"] } ] } ] })",
     {"/A:", "Probe.ids[1]", "\"x\""}},
    {"unknown record field",
     R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "stops": [ { "name": "a" }, { "nmae": "b" } ] } ] } ] })",
     {"/A:", "Probe.stops[1].nmae", "Stop"}},
    {"record not an object", R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "home": 3 } ] } ] })",
     {"/A:", "Probe.home"}},
    {"absolute path to nothing",
     R"({ "objects": [ { "name": "A", "children": [ { "name": "B", "components": [ { "type": "Probe", "other": "/A/Missing" } ] } ] } ] })",
     {"/A/B:", "Probe.other", "/A/Missing"}},
    {"relative path to nothing", R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "other": "Child" } ] } ] })",
     {"/A:", "Probe.other", "\"Child\""}},
    {"path in a list to nothing",
     R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "points": ["/A", "/Nope"] } ] } ] })",
     {"/A:", "Probe.points[1]", "/Nope"}},
    {"path in a record to nothing",
     R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "home": { "marker": "/Nope" } } ] } ] })",
     {"/A:", "Probe.home.marker", "/Nope"}},
    {"object lacks the component",
     R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "peer": "/B" } ] }, { "name": "B" } ] })",
     {"/A:", "Probe.peer", "/B", "Probe"}},
    {"binding to an unknown type",
     R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "onHit": [ { "target": "/A", "call": "Nope.Ping" } ] } ] } ] })",
     {"/A:", "Probe.onHit[0]", "Nope"}},
    {"binding to an unknown method",
     R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "onHit": [ { "target": "/A", "call": "Probe.Jump" } ] } ] } ] })",
     {"/A:", "Probe.onHit[0]", "Jump"}},
    {"binding call without a dot",
     R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "onHit": [ { "target": "/A", "call": "Ping" } ] } ] } ] })",
     {"/A:", "Probe.onHit[0]", "Type.Method"}},
    {"binding without its arg",
     R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "onHit": [ { "target": "/A", "call": "Probe.SetCount" } ] } ] } ] })",
     {"/A:", "Probe.onHit[0]", "SetCount", "arg"}},
    {"binding with an extra arg",
     R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "onHit": [ { "target": "/A", "call": "Probe.Ping", "arg": 3 } ] } ] } ] })",
     {"/A:", "Probe.onHit[0]", "Ping", "arg"}},
    {"binding with a wrong-typed arg",
     R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "onHit": [ { "target": "/A", "call": "Probe.SetCount", "arg": "many" } ] } ] } ] })",
     {"/A:", "Probe.onHit[0].arg", "many"}},
    {"binding with an unknown key",
     R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "onHit": [ { "target": "/A", "call": "Probe.Ping", "when": 1 } ] } ] } ] })",
     {"/A:", "Probe.onHit[0]", "when"}},
    {"binding to nothing",
     R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "onHit": [ { "target": "/Nope", "call": "Probe.Ping" } ] } ] } ] })",
     {"/A:", "Probe.onHit[0]", "/Nope"}},
    {"binding to an object without the type",
     R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "onHit": [ { "target": "/B", "call": "Probe.Ping" } ] } ] }, { "name": "B" } ] })",
     {"/A:", "Probe.onHit[0]", "/B", "Probe"}},
    {"missing prefab", R"({ "objects": [ { "name": "A", "prefab": "nothing/here" } ] })", {"/A:", "\"prefab\"", "nothing/here"}},
    {"prefab field naming a missing prefab",
     R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "spawn": "nope" } ] } ] })",
     {"/A:", "Probe.spawn", "nope"}},
    {"prefab that contains itself", R"({ "objects": [ { "name": "A", "prefab": "loop" } ] })",
     {"/A:", "\"prefab\"", "loop.prefab.json", "/Loop/Again", "\"loop\" contains itself (loop > loop)"}},
    {"prefab that is its own variant", R"({ "objects": [ { "name": "A", "prefab": "self" } ] })",
     {"/A:", "self.prefab.json", "\"self\" contains itself"}},
    {"bad data inside a prefab", R"({ "objects": [ { "name": "A", "prefab": "broken" } ] })",
     {"/A:", "broken.prefab.json", "/Broken/Part", "Probe.cuont"}},
    {"bad override of a prefab",
     R"({ "objects": [ { "name": "A", "prefab": "crate", "components": [ { "type": "Probe", "cuont": 2 } ] } ] })",
     {"/A:", "Probe.cuont"}},
};

class MalformedDataTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // "bad" and "absent" are listed although SetUp writes no file for them. A name has to be in
    // this order to get past the check that refuses "nowhere"; "bad" gets its file from the tests
    // and "absent" stays without one.
    dir_.Write("build.json", R"({ "scenes": ["good", "bad", "absent"] })");
    dir_.Write("layers.json", R"({ "names": { "8": "Vehicle" } })");
    dir_.Scene("good", R"({ "objects": [ { "name": "Keeper", "components": [ { "type": "Probe", "count": 1 } ] } ] })");
    dir_.Prefab("crate", R"({ "name": "Crate", "components": [ { "type": "Probe" } ] })");
    // The child brings in the prefab it is part of, so expanding it would never end. The expected
    // message gives the chain of names, loop > loop, and the place inside the prefab, /Loop/Again.
    dir_.Prefab("loop", R"({ "name": "Loop", "children": [ { "name": "Again", "prefab": "loop" } ] })");
    dir_.Prefab("self", R"({ "name": "Self", "prefab": "self" })");
    // The fault sits on a child of the prefab. The message has to give two places: the scene's
    // object, /A, and the path inside the prefab file, /Broken/Part, which uses the prefab's own
    // root name.
    dir_.Prefab("broken",
                R"({ "name": "Broken", "children": [ { "name": "Part", "components": [ { "type": "Probe", "cuont": 1 } ] } ] })");
  }

  // Loads "good", then `scene`; returns the one failure the second load must give.
  void ExpectFails(const std::string& scene, const std::vector<std::string>& mention) {
    // A new Runtime for each call, so an exit code or failure text left by one case cannot satisfy
    // the checks of the next.
    engine::Runtime rt;
    haulway_test::UseContent(rt, dir_.Path());
    // A failed ASSERT leaves this function but not the caller, so a table loop goes on to its next
    // case.
    ASSERT_TRUE(haulway_test::LoadNow(rt, "good"));
    ASSERT_FALSE(rt.quitRequested()) << rt.failure();
    // The log is not part of rt, so a new Runtime does not empty it. Without this, errors from the
    // previous case would add to the count of one expected below.
    engine::Log::Clear();

    rt.scenes().LoadScene(scene);
    // One frame, a sixtieth of a second long, is all the load gets to run and fail; the checks
    // start after it.
    rt.Step(1.0 / 60.0);

    EXPECT_TRUE(rt.quitRequested());
    EXPECT_EQ(rt.exitCode(), 3);
    const std::string& failure = rt.failure();
    // The scene's file is named even where the fault is in a prefab or a material file, so the
    // message leads from the scene to the fault.
    EXPECT_NE(failure.find(scene + ".scene.json"), std::string::npos) << failure;
    for (const std::string& m : mention) EXPECT_NE(failure.find(m), std::string::npos) << "no \"" << m << "\" in: " << failure;
    EXPECT_EQ(failure.find('\n'), std::string::npos) << failure;
    const std::vector<std::string> errors = ErrorLines();
    EXPECT_EQ(engine::Log::ErrorCount(), 1u);
    ASSERT_EQ(errors.size(), 1u) << engine::Log::Joined();
    // The log line and failure() must be the same text, with nothing added before or after.
    EXPECT_EQ(errors[0], failure);

    // The game keeps the scene it had.
    ASSERT_TRUE(rt.scenes().active());
    EXPECT_EQ(rt.scenes().active()->name(), "good");
    // Looks for an object too, since a scene could keep its name and lose its contents.
    EXPECT_TRUE(rt.Find("/Keeper"));
    EXPECT_FALSE(rt.scenes().loading());
  }

  // Holds the files of one test. Writing "bad" again replaces its text, which lets a loop reuse
  // one name from the build order.
  TempContent dir_;
};

TEST_F(MalformedDataTest, EachCaseFailsWithOneErrorNamingFileObjectAndField) {
  for (const BadCase& c : kBadCases) {
    SCOPED_TRACE(c.name);
    dir_.Scene("bad", c.scene);
    ExpectFails("bad", c.mention);
  }
}

// A scene of one object "A" with these components.
std::string WithComponents(const std::string& components) {
  // Pastes the text in unchecked: it may hold several entries parted by commas, and an empty
  // string gives an empty list. The object's path is "/A" in the messages.
  return R"({ "objects": [ { "name": "A", "components": [ )" + components + " ] } ] }";
}

// Objects "N" nested `depth` deep.
std::string NestedObjects(int depth) {
  // Depth 2 gives { "name": "N", "children": [ { "name": "N" } ] } inside the objects list. In the
  // text, the object at depth n opens bracket level 2n + 1, counting the outer object and its
  // list: 65 objects reach level 131, below the text limit of 256, while 3,000 reach 6,001.
  std::string text;
  for (int i = 0; i < depth; ++i) text += std::string(i ? ", \"children\": [ " : "") + R"({ "name": "N")";
  // Closes from the innermost outwards; the last step closes the outermost object, which has no
  // children list around it.
  for (int i = 0; i < depth; ++i) text += i + 1 < depth ? " } ]" : " }";
  return R"({ "objects": [ )" + text + " ] }";
}

// A Probe whose list field holds an array `depth` deep.
std::string DeepField(int depth) {
  // Depth 3 gives [[[]]]. depth must not be negative, as the cast would turn it into a huge
  // length.
  return WithComponents(R"({ "type": "Probe", "ids": )" + std::string(static_cast<std::size_t>(depth), '[') +
                        std::string(static_cast<std::size_t>(depth), ']') + " }");
}

// Two kinds of depth limit are told apart. The limit of 256 is on the JSON text as a whole, and
// its cases expect no object path; the limits of 64 nested objects and 32 levels in a field are
// met by shallower text, and those messages name the place.
TEST_F(MalformedDataTest, DeepNestingAndPhysicalValuesOutOfRangeFailTheSameWay) {
  dir_.Prefab("heavy", R"({ "name": "Heavy", "components": [ { "type": "Rigidbody", "mass": -1 } ] })");
  dir_.Write("physics/sticky.json", R"({ "dynamicFriction": "high" })");
  dir_.Write("physics/bouncy.json", R"({ "bounciness": 3 })");
  // Scene text is a std::string here because helpers build it. 1e38 still fits a float, so the
  // mass range has to refuse it. Zero is refused for a mass and a wheel radius but allowed in a
  // box size: [1, 0, 1e30] passes the 1 and the 0 and fails at 1e30, while [-1, 0, 1e30] is
  // reported for its first bad number, -1. The field of 33 levels ends only 38 levels deep in the
  // text, so the field limit catches it, not the text limit.
  const struct {
    const char* name;
    std::string scene;
    std::vector<std::string> mention;
  } cases[] = {
      {"children nested 3,000 deep", NestedObjects(3000), {"nested deeper than 256"}},
      {"children nested 65 deep", NestedObjects(65), {"/N/N/N", "objects nest deeper than 64"}},
      {"a field with a 10,000-deep array", DeepField(10000), {"nested deeper than 256"}},
      {"a field nested 33 deep", DeepField(33), {"/A:", "Probe.ids", "nested deeper than 32"}},
      {"mass 1e38", WithComponents(R"({ "type": "Rigidbody", "mass": 1e38 })"),
       {"/A:", "Rigidbody.mass", "1e+38 is out of range: expected > 0 and <= 1e+06"}},
      {"mass 0", WithComponents(R"({ "type": "Rigidbody", "mass": 0 })"), {"Rigidbody.mass", "0 is out of range: expected > 0"}},
      {"mass -9000", WithComponents(R"({ "type": "Rigidbody", "mass": -9000 })"), {"Rigidbody.mass", "-9000 is out of range"}},
      {"box size [-1, 0, 1e30]", WithComponents(R"({ "type": "BoxCollider", "size": [-1, 0, 1e30] })"),
       {"BoxCollider.size", "-1 is out of range: expected >= 0"}},
      {"box size [1, 0, 1e30]", WithComponents(R"({ "type": "BoxCollider", "size": [1, 0, 1e30] })"),
       {"BoxCollider.size", "1e+30 is out of range"}},
      {"centre of mass 1e30", WithComponents(R"({ "type": "Rigidbody", "centerOfMass": [0, 1e30, 0] })"),
       {"Rigidbody.centerOfMass", "1e+30 is out of range"}},
      {"wheel radius 0", WithComponents(R"({ "type": "WheelCollider", "radius": 0 })"),
       {"WheelCollider.radius", "0 is out of range: expected > 0"}},
      {"wheel radius -1", WithComponents(R"({ "type": "WheelCollider", "radius": -1 })"), {"WheelCollider.radius", "-1"}},
      {"suspension spring below 0", WithComponents(R"({ "type": "WheelCollider", "suspensionSpring": { "spring": -5 } })"),
       {"WheelCollider.suspensionSpring.spring", "-5 is out of range"}},
      {"a prefab with a bad mass", R"({ "objects": [ { "name": "A", "prefab": "heavy" } ] })",
       {"/A:", "heavy.prefab.json", "/Heavy:", "Rigidbody.mass", "-1 is out of range"}},
      {"an inline physic material field of the wrong type",
       WithComponents(R"({ "type": "BoxCollider", "sharedMaterial": { "staticFriction": "x" } })"),
       {"BoxCollider.sharedMaterial.staticFriction", "expected a number"}},
      {"a physic material file field of the wrong type", WithComponents(R"({ "type": "BoxCollider", "sharedMaterial": "sticky" })"),
       {"BoxCollider.sharedMaterial", "sticky.json", "dynamicFriction", "expected a number, got \"high\""}},
      {"a physic material file out of range", WithComponents(R"({ "type": "BoxCollider", "sharedMaterial": "bouncy" })"),
       {"bouncy.json", "bounciness", "3 is out of range: expected >= 0 and <= 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Scene("bad", c.scene);
    ExpectFails("bad", c.mention);
  }
  // Right at the limits, a scene loads.
  dir_.Scene("bad", NestedObjects(64));
  engine::Runtime rt;
  haulway_test::UseContent(rt, dir_.Path());
  ASSERT_TRUE(haulway_test::LoadNow(rt, "bad"));
  EXPECT_FALSE(rt.quitRequested()) << rt.failure();
  // Starts with one name and gains 63 in the loop, 64 in all, one for each nested object.
  std::string deepest = "/N";
  for (int i = 1; i < 64; ++i) deepest += "/N";
  EXPECT_TRUE(rt.Find(deepest));
}

// "absent" is in the build order, so the name is accepted and the load gets as far as looking for
// the file.
TEST_F(MalformedDataTest, MissingSceneFileFails) { ExpectFails("absent", {"no such scene file"}); }

// The request itself is refused: the exit code is set with no Step in between. Nothing here clears
// the log, so the count of one also needs a log that is empty when the test starts.
TEST_F(MalformedDataTest, SceneOutsideTheBuildOrderFails) {
  engine::Runtime rt;
  haulway_test::UseContent(rt, dir_.Path());
  rt.scenes().LoadScene("nowhere");
  EXPECT_EQ(rt.exitCode(), 3);
  EXPECT_NE(rt.failure().find("nowhere"), std::string::npos);
  EXPECT_EQ(engine::Log::ErrorCount(), 1u);
}

TEST_F(MalformedDataTest, BadContentFilesNameTheFile) {
  struct ContentCase {
    const char* file;
    const char* text;
    const char* mention;
  };
  const ContentCase cases[] = {
      {"build.json", R"({ "scene": [] })", "build.json"},
      {"build.json", R"({ "scenes": ["a", 3] })", "build.json"},
      {"build.json", "{ \"scenes\": [\n  \"a\",\n] }", "build.json:3:"},
      {"layers.json", R"({ "names": { "40": "Far" } })", "layers.json"},
      {"layers.json", R"({ "names": { "8": 8 } })", "layers.json"},
  };
  for (const ContentCase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.text);
    // A folder for each case, so none sees the files of another. The build.json cases have no
    // layers.json at all, which LoadLayers must accept for their error to name build.json.
    TempContent dir;
    // A valid order first, which the next line replaces when the case is about build.json. For
    // layers.json it leaves a single fault in the folder.
    dir.Write("build.json", R"({ "scenes": ["good"] })");
    dir.Write(c.file, c.text);
    engine::Runtime rt;
    try {
      auto content = std::make_shared<engine::Content>(dir.Path());
      content->LoadLayers(rt.layers());
      content->LoadBuildOrder();
      ADD_FAILURE() << "no error";
    } catch (const engine::DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
    }
  }
}

}  // namespace
