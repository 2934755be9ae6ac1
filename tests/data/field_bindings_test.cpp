// Ranges, required fields and property bindings in the type builder, physic material files, and
// messages that stay safe on data nested too deep for recursion.
#include <optional>
#include <string>
#include <vector>

#include "data/data_test.h"
#include "engine/data/codec.h"
#include "engine/physics/physic_material.h"

namespace {

using haulway_test::DataTest;
using haulway_test::TempContent;

// A record whose value is private: data reaches it only through its accessors.
class Dial {
 public:
  float level() const { return level_; }
  void SetLevel(float v) {
    level_ = v;
    // Counts setter calls, so a test can tell a write through the accessor from one made straight
    // to the member.
    ++sets;
  }
  int sets = 0;
  std::vector<float> marks;
  std::optional<glm::vec2> pin;
  std::string label;

  // A limit chained after a field applies to that field. Range and Min include their bounds, while
  // Above and Below exclude them. On a list or a vector the limit holds for each number: marks [0,
  // 1] fails at marks[1], and pin [3, -0.5] fails on its second component.
  static void Describe(engine::TypeBuilder<Dial>& t) {
    t.Name("Dial");
    t.Property("level", &Dial::level, &Dial::SetLevel).Range(0, 10);
    t.Field("marks", &Dial::marks).Above(-1).Below(1);
    t.Field("pin", &Dial::pin).Min(0);
    t.Field("label", &Dial::label).Required();
  }

 private:
  float level_ = 1.0f;
};

// Returns the message of the DataError that reading raised, or an empty string if the read
// succeeded. The file name set in the context is what puts "dial.json: " in front of the message.
// Another kind of exception passes through and fails the test.
std::string ReadError(const nlohmann::json& j, Dial& into) {
  engine::LoadContext ctx;
  ctx.file = "dial.json";
  try {
    engine::Codec<Dial>::Read(into, j, ctx);
  } catch (const engine::DataError& e) {
    return e.what();
  }
  return "";
}

TEST(FieldBindings, PropertiesRangesAndRequiredFieldsHoldOnRead) {
  Dial d;
  // Level 10 sits exactly on the upper bound and must be accepted, while 10.5 in the table below
  // must not.
  ASSERT_EQ(ReadError(nlohmann::json::parse(R"({ "label": "a", "level": 10, "marks": [0.5, -0.5], "pin": [0, 3] })"), d), "");
  EXPECT_EQ(d.level(), 10.0f);
  EXPECT_EQ(d.sets, 1) << "the setter saw the value";
  EXPECT_EQ(d.pin, glm::vec2(0, 3));
  EXPECT_EQ(engine::Codec<Dial>::Write(d)["level"], 10.0f) << "written back through the getter";

  Dial copy;
  engine::Codec<Dial>::Copy(copy, d, {});
  EXPECT_EQ(copy.level(), 10.0f);

  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({ "label": "a", "level": 10.5 })", "field \"level\": 10.5 is out of range: expected >= 0 and <= 10"},
      {R"({ "label": "a", "level": -1 })", "field \"level\": -1 is out of range: expected >= 0 and <= 10"},
      {R"({ "label": "a", "marks": [0, 1] })", "field \"marks[1]\": 1 is out of range: expected > -1 and < 1"},
      {R"({ "label": "a", "marks": [-1] })", "field \"marks[0]\": -1 is out of range: expected > -1 and < 1"},
      {R"({ "label": "a", "pin": [3, -0.5] })", "field \"pin\": -0.5 is out of range: expected >= 0"},
      {R"({ "level": 2 })", "field \"label\": missing, and Dial needs it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // A new Dial starts at level 1, so finding -1 or 10.5 in it afterwards could only mean that
    // the refused value had been stored.
    Dial fresh;
    EXPECT_EQ(ReadError(nlohmann::json::parse(c.json), fresh), std::string("dial.json: ") + c.message);
    EXPECT_NE(fresh.level(), -1.0f) << "a refused value never reaches the object";
    EXPECT_NE(fresh.level(), 10.5f) << "a refused value never reaches the object";
  }
}

TEST(FieldBindings, ARangeOnAFieldThatIsNoNumberIsAProgrammingFault) {
  struct Named {
    std::string name;
  };
  engine::ClassSchema schema;
  engine::TypeBuilder<Named> t(schema);
  // The fault is raised while the type is being described, before any data is read, so a wrong
  // limit shows up at registration.
  EXPECT_THROW(t.Field("name", &Named::name).Min(0), std::logic_error);
}

TEST(FieldBindings, MessagesAboutDeepValuesDoNotRecurse) {
  nlohmann::json deep = 1;
  // Each pass wraps the previous value in one more array. Moving it in matters: copying would walk
  // the whole nest again on each pass, and recursively.
  for (int i = 0; i < 100000; ++i) deep = nlohmann::json::array({std::move(deep)});
  EXPECT_TRUE(engine::NestsDeeper(deep, engine::kMaxValueDepth));
  EXPECT_EQ(engine::Show(deep), "(a value nested deeper than 32)");
  nlohmann::json shallow = nlohmann::json::parse("[[[1]]]");
  // Only the arrays count as levels, not the number inside: [[[1]]] has three, so it is deeper
  // than 2 but not deeper than 3.
  EXPECT_FALSE(engine::NestsDeeper(shallow, 3));
  EXPECT_TRUE(engine::NestsDeeper(shallow, 2));
  EXPECT_EQ(engine::Show(shallow), "[[[1]]]");
}

class PhysicMaterialFileTest : public DataTest {};

// Each case gets its own content directory and Runtime, because a failed load leaves an exit code
// and a failure text on the Runtime. The log is cleared just before Load, so the single error
// counted at the end belongs to that call.
TEST_F(PhysicMaterialFileTest, ABrokenMaterialFileStopsTheGameNamingItsField) {
  const struct {
    const char* text;
    std::vector<std::string> mention;
  } cases[] = {
      {R"({ "dynamicFriction": "high" })", {"physics/m.json", "field \"dynamicFriction\"", "expected a number"}},
      {R"({ "staticFriction": -1 })", {"field \"staticFriction\"", "-1 is out of range"}},
      {R"({ "bounceCombine": "Sum" })", {"field \"bounceCombine\"", "unknown value \"Sum\""}},
      {R"({ "slipperiness": 1 })", {"field \"slipperiness\"", "unknown field of PhysicMaterial"}},
      {R"([1])", {"physics/m.json", "expected an object of PhysicMaterial fields"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TempContent dir;
    dir.Write("build.json", R"({ "scenes": ["s"] })");
    dir.Scene("s", R"({ "objects": [] })");
    dir.Write("physics/m.json", c.text);
    engine::Runtime rt;
    haulway_test::UseContent(rt, dir.Path());
    engine::Log::Clear();
    EXPECT_EQ(engine::PhysicMaterial::Load(rt, "m"), nullptr);
    EXPECT_EQ(rt.exitCode(), 3);
    for (const std::string& m : c.mention) EXPECT_NE(rt.failure().find(m), std::string::npos) << rt.failure();
    EXPECT_EQ(engine::Log::ErrorCount(), 1u) << engine::Log::Joined();
  }
}

}  // namespace
