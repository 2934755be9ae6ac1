// Fields and methods reached by name with typed text: what the host, the scenario runner and
// debug tools use.
#include <optional>
#include <string>
#include <vector>

#include "data/data_test.h"
#include "engine/core/scene.h"
#include "engine/data/messages.h"

namespace {

using engine::Json;
using haulway_test::CallLog;
using haulway_test::DataTest;
using haulway_test::Probe;
using haulway_test::Relay;
using haulway_test::TempContent;

// Drives one loaded scene by names given as strings and checks how text turns into arguments and
// field values. SendMessage looks an object up by name and answers with a bool and log lines,
// whereas CallMethod and SetFieldFromText are handed a component and throw DataError. SetUp writes
// and loads the scene for each test, so changes made through rt_ and the two Util pointers do not
// carry over. The last two tests need no scene: they check the conversion of text to JSON and the
// printing of JSON values.
class MessagesTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    dir_.Write("build.json", R"({ "scenes": ["msg"] })");
    // Two objects named Util: the first is inactive, so messages go to the second.
    dir_.Scene("msg", R"({ "objects": [
      { "name": "Util", "active": false, "components": [ { "type": "Relay" }, { "type": "Probe" } ] },
      { "name": "Util", "components": [ { "type": "Relay" }, { "type": "Marker" }, { "type": "Probe" } ],
        "children": [ { "name": "Child", "components": [ { "type": "Relay" } ] } ] },
      { "name": "Lonely", "components": [ { "type": "Marker" } ] }
    ] })");
    haulway_test::UseContent(rt_, dir_.Path());
    // A fatal failure in SetUp keeps the test body from running, so the pointers below are set
    // whenever a test uses them.
    ASSERT_TRUE(haulway_test::LoadNow(rt_, "msg")) << rt_.failure();
    // Taken by index, in file order, because both objects have the path /Util and a lookup by path
    // stops at the first.
    hidden_ = rt_.scenes().active()->roots()[0].get();
    util_ = rt_.scenes().active()->roots()[1].get();
  }

  // Declared before rt_, so it is destroyed after the Runtime that reads from it.
  TempContent dir_;
  engine::Runtime rt_;
  engine::GameObject* hidden_ = nullptr;
  engine::GameObject* util_ = nullptr;
};

// Relay and Probe answer in component order; Marker between them has no Ping and is passed over,
// and the child's Relay is left alone. An argument for a method that takes none is dropped without
// a log line here, though CallMethod refuses it.
TEST_F(MessagesTest, SendMessageReachesEveryComponentWithTheMethodOnTheFirstActiveObject) {
  EXPECT_TRUE(engine::SendMessage(rt_, "Util", "Ping", "ignored"));
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"Relay.Ping@/Util", "Probe.Ping@/Util"}));
  EXPECT_EQ(hidden_->GetComponent<Relay>()->pings, 0);
  EXPECT_EQ(util_->transform().Find("Child")->gameObject().GetComponent<Relay>()->pings, 0);

  EXPECT_TRUE(engine::SendMessage(rt_, "Util", "Receive", "LoadPlayOne now"));
  EXPECT_EQ(util_->GetComponent<Relay>()->lastMessage, "LoadPlayOne now");
  EXPECT_EQ(rt_.host().sent(), (std::vector<std::string>{"ack LoadPlayOne now"}));

  EXPECT_TRUE(engine::SendMessage(rt_, "Util", "SetCount", "12"));
  EXPECT_EQ(util_->GetComponent<Probe>()->count, 12);
  EXPECT_TRUE(engine::SendMessage(rt_, "Child", "Ping", ""));
  EXPECT_EQ(engine::Log::Lines().size(), 0u) << engine::Log::Joined();
}

// Covers a missing object, an object with one component that lacks the method, and an object with
// several that lack it. Each gives false and one warning, not an error.
TEST_F(MessagesTest, SendMessageWithoutAReceiverWarnsAndSaysSo) {
  const struct {
    const char* object;
    const char* method;
    std::vector<std::string> mention;
  } cases[] = {
      {"Nobody", "Ping", {"Nobody", "Ping"}},
      {"Lonely", "Ping", {"Lonely", "Ping"}},
      {"Util", "Jump", {"Util", "Jump"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.object) + "." + c.method);
    engine::Log::Clear();
    EXPECT_FALSE(engine::SendMessage(rt_, c.object, c.method, ""));
    const std::vector<std::string> warnings = haulway_test::WarningLines();
    ASSERT_EQ(warnings.size(), 1u) << engine::Log::Joined();
    for (const std::string& m : c.mention) EXPECT_NE(warnings[0].find(m), std::string::npos) << warnings[0];
    EXPECT_EQ(engine::Log::ErrorCount(), 0u);
  }
  EXPECT_TRUE(CallLog().empty());
}

// True means that a receiver was found, not that the call worked. The text that is no number is
// logged as an error instead of thrown, and count keeps its 0.
TEST_F(MessagesTest, SendMessageWithABadArgumentLogsAnError) {
  EXPECT_TRUE(engine::SendMessage(rt_, "Util", "SetCount", "lots"));
  EXPECT_EQ(util_->GetComponent<Probe>()->count, 0);
  const std::vector<std::string> errors = haulway_test::ErrorLines();
  ASSERT_EQ(errors.size(), 1u) << engine::Log::Joined();
  EXPECT_NE(errors[0].find("SetCount"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("lots"), std::string::npos) << errors[0];
}

TEST_F(MessagesTest, FieldsSetFromTextAndReadBack) {
  Probe& p = *util_->GetComponent<Probe>();
  // Cases run in order on one Probe, and relative paths start at its object: "Child" reads back as
  // /Util/Child and "." as /Util. Vectors are accepted as bare numbers or as a JSON list, a colour
  // of six digits gains the alpha ff, and the text null clears a reference.
  const struct {
    const char* field;
    const char* text;
    Json read;
  } cases[] = {
      {"count", "5", 5},
      {"count", "-3", -3},
      {"speed", "0.3", 0.3},
      {"flag", "true", true},
      {"label", "12", "12"},  // text stays text
      {"label", "two words", "two words"},
      {"offset", "1 2 3", Json::array({1, 2, 3})},
      {"offset", "[4, 5, 6]", Json::array({4, 5, 6})},
      {"size", "0.5 -1", Json::array({0.5, -1})},
      {"turn", "0 90 0", Json::array({0, 90, 0})},
      {"gear", "Drive", "Drive"},
      {"tint", "#ff0000", "#ff0000ff"},
      {"other", "/Lonely", "/Lonely"},
      {"other", "Child", "/Util/Child"},
      {"other", ".", "/Util"},
      {"other", "null", nullptr},
      {"peer", "/Util", "/Util"},
      {"ids", "[1, 2]", Json::array({1, 2})},
      {"ids", "7 8 9", Json::array({7, 8, 9})},
      {"names", R"(["a", "b"])", Json::array({"a", "b"})},
      {"spawn", "null", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.text);
    engine::SetFieldFromText(p, c.field, c.text);
    // Compared with a tolerance, since speed is a float and 0.3 does not come back as exactly the
    // double 0.3.
    EXPECT_TRUE(haulway_test::JsonNear(engine::GetField(p, c.field), c.read)) << engine::GetField(p, c.field).dump();
  }
  // A path walks names from the roots; the first "Util" is the inactive one.
  EXPECT_EQ(p.peer.get(), hidden_->GetComponent<Probe>());
}

TEST_F(MessagesTest, BadTextThrowsNamingTheField) {
  Probe& p = *util_->GetComponent<Probe>();
  // Not the default, so a refused text that still reset or changed the field would show at the
  // end.
  p.count = 4;
  // 99999999999 is a whole number but too large for the field. /Lonely exists and fails for
  // another reason than /Missing: it has no Probe to refer to.
  const struct {
    const char* field;
    const char* text;
    std::vector<std::string> mention;
  } cases[] = {
      {"count", "many", {"Probe.count", "many"}},
      {"count", "1.5", {"Probe.count", "1.5"}},
      {"count", "99999999999", {"Probe.count", "out of range"}},
      {"flag", "yes", {"Probe.flag", "yes"}},
      {"offset", "1 2", {"Probe.offset"}},
      {"gear", "Fly", {"Probe.gear", "Fly"}},
      {"other", "/Missing", {"Probe.other", "/Missing"}},
      {"peer", "/Lonely", {"Probe.peer", "/Lonely", "Probe"}},
      {"missing", "1", {"Probe", "missing"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.text);
    try {
      engine::SetFieldFromText(p, c.field, c.text);
      ADD_FAILURE() << "accepted";
    } catch (const engine::DataError& e) {
      for (const std::string& m : c.mention) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(p.count, 4);
  EXPECT_THROW(engine::GetField(p, "missing"), engine::DataError);
}

// Registered nowhere: the data layer knows nothing of its members.
class Unregistered : public engine::Component {};

// std::nullopt means no argument, and the method called decides whether that is right: SetCount
// needs one, Ping refuses one. For Aim the text is a path that must lead to an object.
TEST_F(MessagesTest, MethodsCalledWithTypedArguments) {
  Probe& p = *util_->GetComponent<Probe>();
  engine::CallMethod(p, "SetCount", std::string("9"));
  EXPECT_EQ(p.count, 9);
  engine::CallMethod(p, "Rename", std::string("a b"));
  EXPECT_EQ(p.label, "a b");
  engine::CallMethod(p, "Aim", std::string("/Lonely"));
  EXPECT_EQ(p.other.get(), rt_.Find("Lonely"));
  engine::CallMethod(p, "Ping", std::nullopt);
  EXPECT_EQ(p.pings, 1);

  // Added in code, since a scene cannot name a type that is not registered.
  engine::Component* bare = rt_.Find("Lonely")->AddComponent<Unregistered>();
  const struct {
    engine::Component* target;
    const char* method;
    std::optional<std::string> arg;
    const char* mention;
  } cases[] = {
      {&p, "SetCount", std::nullopt, "needs an argument"},
      {&p, "Ping", "3", "takes no argument"},
      {&p, "Jump", std::nullopt, "Jump"},
      {&p, "SetCount", "x", "Probe.SetCount"},
      {&p, "Aim", "/Missing", "/Missing"},
      {rt_.Find("Lonely")->GetComponent<haulway_test::Marker>(), "Ping", std::nullopt, "Ping"},
      {bare, "Ping", std::nullopt, "no registered"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    try {
      engine::CallMethod(*c.target, c.method, c.arg);
      ADD_FAILURE() << "called";
    } catch (const engine::DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(p.count, 9);
  EXPECT_EQ(p.pings, 1);
}

// With textIsString the text is kept as it is, so "5" stays a string. Otherwise JSON and rows of
// numbers become values, and what is neither stays text: "1 x" is not cut to 1, and an empty text
// gives an empty string, not null.
TEST(TextToJson, TypedTextBecomesTheValueItLooksLike) {
  const struct {
    const char* text;
    bool textIsString;
    Json value;
  } cases[] = {
      {"hello", true, "hello"},
      {"1 2 3", true, "1 2 3"},
      {"5", true, "5"},
      {"5", false, 5},
      {"-1.5", false, -1.5},
      {"true", false, true},
      {"null", false, nullptr},
      {"1 2 3", false, Json::array({1, 2, 3})},
      {"0.5   -2", false, Json::array({0.5, -2})},
      {"[1, \"a\"]", false, Json::array({1, "a"})},
      {R"({"name": "x"})", false, Json::object({{"name", "x"}})},
      {"word", false, "word"},
      {"1 x", false, "1 x"},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(engine::TextToJson(c.text, c.textIsString), c.value);
  }
}

// 0.1f widened to a double is about 0.1000000015 and must still print as 0.1. Negative zero loses
// its sign, 100.0 prints without a fraction, and a list of numbers prints with spaces between, a
// form TextToJson reads back; an empty list prints as nothing.
TEST(FormatValue, ValuesReadBackTheWayScenariosWriteThem) {
  const struct {
    Json value;
    const char* text;
  } cases[] = {
      {nullptr, "null"},
      {true, "true"},
      {false, "false"},
      {42, "42"},
      {-7, "-7"},
      {Json(4000000000u), "4000000000"},
      {2.5, "2.5"},
      {0.3, "0.3"},
      {static_cast<double>(0.1f), "0.1"},
      {-0.0, "0"},
      {100.0, "100"},
      {"two words", "two words"},
      {Json::array({1, 2.5, -3}), "1 2.5 -3"},
      {Json::array(), ""},
      {Json::object({{"a", 1}}), R"({"a":1})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(engine::FormatValue(c.value), c.text);
  }
}

}  // namespace
