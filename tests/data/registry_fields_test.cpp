// Registered types and their fields: every field kind read from a scene file, written back, and
// read again from what was written.
#include <functional>
#include <string>
#include <vector>

#include "data/data_test.h"
#include "engine/core/scene.h"
#include "engine/data/messages.h"
#include "engine/math/rotation.h"

namespace {

using engine::Json;
using haulway_test::DataTest;
using haulway_test::Gear;
using haulway_test::JsonNear;
using haulway_test::Probe;
using haulway_test::TempContent;

// Checks that a component's fields survive the trip from scene text to memory and back, driven by
// a table of rows. The main test turns the rows into objects of one scene, loads it, runs the
// row's check on the loaded Probe, writes the field out, reads that output into a single spare
// Probe, then checks and writes once more. The other tests look at what this rests on: lookup of
// fields and methods in the schema, and how the global registry answers a repeated type and a
// clashing name.
struct FieldCase {
  const char* field;
  const char* data;     // as written in the scene file
  const char* written;  // as GetField writes it back
  // Runs twice per row, on the row's own probe and then on the one refilled from the written
  // value. target is the Probe on /Target, so reference rows can compare addresses instead of
  // paths.
  std::function<void(const Probe& p, const Probe& target)> check;
};

// The tolerance is absolute and per component: a 90 degree turn goes through floating-point
// rotation, so a component meant to be 0 can come out slightly off.
void Near3(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

// Row order matters for the second read, because all rows refill the same probe: "null" after
// "/Target/Leaf" and "[]" after "[3, 1, 2]" show that reading replaces the old value. data and
// written differ where output has one fixed form. A colour is written as eight hex digits, so
// alpha 0.2 becomes 0.2 * 255 = 51 = hex 33, and a colour without alpha gets ff. An alpha that is
// no multiple of 1/255 would not survive that trip exactly.
const FieldCase kFieldCases[] = {
    {"flag", "true", "true", [](const Probe& p, const Probe&) { EXPECT_TRUE(p.flag); }},
    {"count", "-42", "-42", [](const Probe& p, const Probe&) { EXPECT_EQ(p.count, -42); }},
    {"count", "7.0", "7", [](const Probe& p, const Probe&) { EXPECT_EQ(p.count, 7); }},
    {"count", "2147483647", "2147483647", [](const Probe& p, const Probe&) { EXPECT_EQ(p.count, 2147483647); }},
    {"speed", "2.5", "2.5", [](const Probe& p, const Probe&) { EXPECT_EQ(p.speed, 2.5f); }},
    {"speed", "3", "3", [](const Probe& p, const Probe&) { EXPECT_EQ(p.speed, 3.0f); }},
    {"label", "\"two words\"", "\"two words\"", [](const Probe& p, const Probe&) { EXPECT_EQ(p.label, "two words"); }},
    {"size", "[1.5, -2]", "[1.5, -2]", [](const Probe& p, const Probe&) { EXPECT_EQ(p.size, glm::vec2(1.5f, -2.0f)); }},
    {"offset", "[1, 2, 3]", "[1, 2, 3]", [](const Probe& p, const Probe&) { EXPECT_EQ(p.offset, glm::vec3(1, 2, 3)); }},
    {"rect", "[0.25, 0.5, 4, 8]", "[0.25, 0.5, 4, 8]",
     [](const Probe& p, const Probe&) { EXPECT_EQ(p.rect, glm::vec4(0.25f, 0.5f, 4, 8)); }},
    // Euler degrees: a positive turn about up takes forward to right.
    {"turn", "[0, 90, 0]", "[0, 90, 0]",
     [](const Probe& p, const Probe&) { Near3(engine::Forward(p.turn), glm::vec3(1, 0, 0)); }},
    {"turn", "[10, 20, 30]", "[10, 20, 30]",
     [](const Probe& p, const Probe&) { EXPECT_LT(engine::Angle(p.turn, engine::Euler(10, 20, 30)), 1e-2f); }},
    {"tint", "\"#ff8000\"", "\"#ff8000ff\"",
     [](const Probe& p, const Probe&) { EXPECT_EQ(p.tint, (engine::Color{1.0f, 128 / 255.0f, 0.0f, 1.0f})); }},
    {"tint", "\"#11223344\"", "\"#11223344\"", [](const Probe& p, const Probe&) { EXPECT_NEAR(p.tint.a, 0x44 / 255.0f, 1e-6); }},
    {"tint", "[0, 0, 1, 0.2]", "\"#0000ff33\"",
     [](const Probe& p, const Probe&) { EXPECT_EQ(p.tint, (engine::Color{0.0f, 0.0f, 1.0f, 0.2f})); }},
    {"tint", "[1, 0, 0]", "\"#ff0000ff\"", [](const Probe& p, const Probe&) { EXPECT_EQ(p.tint.a, 1.0f); }},
    {"gear", "\"Reverse\"", "\"Reverse\"", [](const Probe& p, const Probe&) { EXPECT_EQ(p.gear, Gear::Reverse); }},
    {"other", "\"/Target/Leaf\"", "\"/Target/Leaf\"",
     [](const Probe& p, const Probe&) {
       // A failed ASSERT returns from this lambda only: the dereference below is skipped, but the
       // calling test carries on with the row.
       ASSERT_TRUE(p.other);
       EXPECT_EQ(p.other->Path(), "/Target/Leaf");
     }},
    {"other", "null", "null", [](const Probe& p, const Probe&) { EXPECT_FALSE(p.other); }},
    {"peer", "\"/Target\"", "\"/Target\"", [](const Probe& p, const Probe& t) { EXPECT_EQ(p.peer.get(), &t); }},
    {"ids", "[3, 1, 2]", "[3, 1, 2]", [](const Probe& p, const Probe&) { EXPECT_EQ(p.ids, (std::vector<int>{3, 1, 2})); }},
    {"ids", "[]", "[]", [](const Probe& p, const Probe&) { EXPECT_TRUE(p.ids.empty()); }},
    {"flags", "[true, false, true]", "[true, false, true]",
     [](const Probe& p, const Probe&) { EXPECT_EQ(p.flags, (std::vector<bool>{true, false, true})); }},
    {"names", "[\"a\", \"b c\"]", "[\"a\", \"b c\"]",
     [](const Probe& p, const Probe&) { EXPECT_EQ(p.names, (std::vector<std::string>{"a", "b c"})); }},
    {"points", "[\"/Target\", \"/Target/Leaf\", null]", "[\"/Target\", \"/Target/Leaf\", null]",
     [](const Probe& p, const Probe& t) {
       ASSERT_EQ(p.points.size(), 3u);
       EXPECT_EQ(p.points[0].get(), &t.gameObject());
       EXPECT_EQ(p.points[1]->name(), "Leaf");
       // A null entry keeps its slot, so three items in the data give size 3 with an empty
       // reference last.
       EXPECT_FALSE(p.points[2]);
     }},
    {"peers", "[\"/Target\"]", "[\"/Target\"]", [](const Probe& p, const Probe& t) {
       ASSERT_EQ(p.peers.size(), 1u);
       // The data gives an object's path, yet the reference holds the Probe component on that
       // object.
       EXPECT_EQ(p.peers[0].get(), &t);
     }},
    {"stops", R"([{"name": "depot", "seconds": 1.5, "marker": "/Target"}, {"name": "end"}])",
     R"([{"name": "depot", "seconds": 1.5, "marker": "/Target"}, {"name": "end", "seconds": 0, "marker": null}])",
     [](const Probe& p, const Probe& t) {
       ASSERT_EQ(p.stops.size(), 2u);
       EXPECT_EQ(p.stops[0].marker.get(), &t.gameObject());
       // This stop gives only a name; the expected output fills in the member defaults, seconds 0
       // and a null marker.
       EXPECT_EQ(p.stops[1].name, "end");
     }},
    {"home", R"({"name": "yard"})", R"({"name": "yard", "seconds": 0, "marker": null})",
     [](const Probe& p, const Probe&) { EXPECT_EQ(p.home.name, "yard"); }},
    {"onHit", R"([{"target": "/Target", "call": "Probe.SetCount", "arg": 4}, {"target": "/Target", "call": "Probe.Ping"}])",
     R"([{"target": "/Target", "call": "Probe.SetCount", "arg": 4}, {"target": "/Target", "call": "Probe.Ping"}])",
     [](const Probe& p, const Probe& t) {
       ASSERT_EQ(p.onHit.persistentCalls().size(), 2u);
       // "Probe.SetCount" in the data is held split at the dot, as type name and method.
       const engine::Event::Call& call = p.onHit.persistentCalls()[0];
       EXPECT_EQ(call.target.get(), &t.gameObject());
       EXPECT_EQ(call.typeName, "Probe");
       EXPECT_EQ(call.method, "SetCount");
       ASSERT_TRUE(call.arg);
       EXPECT_EQ(*call.arg, Json(4));
       // Ping was given no argument, and the expected output has no "arg" key rather than a null
       // one.
       EXPECT_FALSE(p.onHit.persistentCalls()[1].arg);
     }},
    {"spawn", "\"crate\"", "\"crate\"", [](const Probe& p, const Probe&) { EXPECT_EQ(p.spawn.name, "crate"); }},
    {"spawn", "null", "null", [](const Probe& p, const Probe&) { EXPECT_TRUE(p.spawn.empty()); }},
};

class FieldKindsTest : public DataTest {};

TEST_F(FieldKindsTest, EveryKindReadsFromDataAndWritesBack) {
  // Declared before the runtime, so it is destroyed after it and the folder exists for the
  // runtime's whole life.
  TempContent dir;
  // Must be on disk before UseContent, which loads the build order straight away.
  dir.Write("build.json", R"({ "scenes": ["fields"] })");
  dir.Prefab("crate", R"({ "name": "Crate" })");
  Json objects = Json::array();
  objects.push_back(Json::parse(
      R"({ "name": "Target", "components": [ { "type": "Probe", "label": "target" } ], "children": [ { "name": "Leaf" } ] })"));
  for (std::size_t i = 0; i < std::size(kFieldCases); ++i) {
    // Only one field is set per object, so rows for the same field cannot collide. Row 0 becomes
    // {"type": "Probe", "flag": true}.
    Json component = {{"type", "Probe"}, {kFieldCases[i].field, Json::parse(kFieldCases[i].data)}};
    objects.push_back({{"name", "Row" + std::to_string(i)}, {"components", Json::array({component})}});
  }
  // Values are read again into this one from what was written.
  objects.push_back(Json::parse(R"({ "name": "Again", "components": [ { "type": "Probe" } ] })"));
  dir.Scene("fields", Json({{"objects", objects}}).dump(2));

  engine::Runtime rt;
  haulway_test::UseContent(rt, dir.Path());
  // The load takes effect at the end of a frame, so LoadNow also steps the runtime once; the
  // objects can be looked up only after that.
  engine::Scene* scene = haulway_test::LoadNow(rt, "fields");
  ASSERT_TRUE(scene);
  // A non-null active scene does not prove that the requested one loaded, so its name is compared
  // too.
  ASSERT_EQ(scene->name(), "fields") << rt.failure();
  const Probe* target = scene->Find("/Target")->GetComponent<Probe>();
  Probe* again = scene->Find("/Again")->GetComponent<Probe>();
  const engine::ClassSchema& schema = engine::SchemaOf<Probe>();

  for (std::size_t i = 0; i < std::size(kFieldCases); ++i) {
    const FieldCase& c = kFieldCases[i];
    SCOPED_TRACE(std::string(c.field) + " = " + c.data);
    const Probe* probe = scene->Find("/Row" + std::to_string(i))->GetComponent<Probe>();
    ASSERT_TRUE(probe);
    c.check(*probe, *target);
    const Json written = engine::GetField(*probe, c.field);
    // Both sides are compared as Json values, so the spacing of the table's text plays no part.
    EXPECT_TRUE(JsonNear(written, Json::parse(c.written))) << "wrote " << written.dump();

    engine::LoadContext ctx = engine::RuntimeContext(rt, &again->gameObject());
    schema.Field(c.field)->read(again, written, ctx);
    // Finishes what the read put off in the context; the second check has to wait for it.
    ctx.RunFixups();
    c.check(*again, *target);
    const Json rewritten = engine::GetField(*again, c.field);
    // Compared with the first output, not the table: writing what was read from written text must
    // change nothing more.
    EXPECT_TRUE(JsonNear(rewritten, written)) << "read back as " << rewritten.dump();
  }
  // Catches a row that ends with the right value but logged an error on the way.
  EXPECT_EQ(engine::Log::ErrorCount(), 0u) << engine::Log::Joined();
}

TEST_F(FieldKindsTest, SchemaListsFieldsAndMethodsInDescribeOrder) {
  const engine::ClassSchema& schema = engine::SchemaOf<Probe>();
  // Guards the indexing below; the first two entries must match the first two Field calls in
  // Probe::Describe.
  ASSERT_GE(schema.fields.size(), 3u);
  EXPECT_EQ(schema.fields[0].name, "flag");
  EXPECT_EQ(schema.fields[1].name, "count");
  EXPECT_EQ(schema.Field("count")->kind, "integer");
  EXPECT_TRUE(schema.Field("label")->textIsString);
  // References and enums count as string text, like label, since the data writes them in quotes; a
  // vector such as offset does not.
  EXPECT_TRUE(schema.Field("other")->textIsString);
  EXPECT_TRUE(schema.Field("gear")->textIsString);
  EXPECT_FALSE(schema.Field("offset")->textIsString);
  // An unknown name gives null, so callers must test the result before using it.
  EXPECT_EQ(schema.Field("missing"), nullptr);
  ASSERT_TRUE(schema.Method("Ping"));
  EXPECT_FALSE(schema.Method("Ping")->hasArg);
  ASSERT_TRUE(schema.Method("SetCount"));
  EXPECT_TRUE(schema.Method("SetCount")->hasArg);
  EXPECT_EQ(schema.Method("SetCount")->argKind, "integer");
  EXPECT_TRUE(schema.Method("Rename")->argTextIsString);
}

// A different C++ type under a name that is already taken.
class Impostor : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<Impostor>& t) { t.Name("Probe"); }
};

TEST_F(FieldKindsTest, RegistrationIsIdempotentAndNamesAreUnique) {
  engine::Registry& registry = engine::Registry::Global();
  // Entries are compared by address from here on: adding the same type again must return this very
  // entry and log nothing.
  const engine::ComponentType& first = registry.Add<Probe>();
  EXPECT_EQ(&registry.Add<Probe>(), &first);
  EXPECT_EQ(engine::Log::ErrorCount(), 0u);
  EXPECT_EQ(registry.Find("Probe"), &first);
  EXPECT_TRUE(first.registered);
  EXPECT_EQ(first.schema, &engine::SchemaOf<Probe>());
  EXPECT_EQ(registry.Find("NoSuchType"), nullptr);

  // The clash is reported through the log instead of stopping the program, and the error count
  // goes from 0 to 1.
  registry.Add<Impostor>();
  EXPECT_EQ(engine::Log::ErrorCount(), 1u);
  EXPECT_NE(engine::Log::Joined().find("\"Probe\""), std::string::npos);
  EXPECT_EQ(registry.Find("Probe"), &first);
  // A refused type still has a type entry; only its registered flag tells it apart.
  EXPECT_FALSE(engine::TypeOf<Impostor>().registered);

  bool listed = false;
  for (const engine::ComponentType* t : registry.Types()) listed = listed || t == &first;
  EXPECT_TRUE(listed);
}

}  // namespace
