// Button bindings: calls bound in data run in order with their argument, then run-time
// listeners; a call whose target is gone is logged and skipped.
#include <string>
#include <vector>

#include "data/data_test.h"
#include "engine/core/scene.h"
#include "engine/data/messages.h"

namespace {

using haulway_test::CallLog;
using haulway_test::DataTest;
using haulway_test::ErrorLines;
using haulway_test::Probe;
using haulway_test::Relay;
using haulway_test::TempContent;

// Loads one scene whose Button carries six bindings, four aimed at Panel, one at itself and one at
// its child Label. The tests fire or write back that same list, so the counts they expect (6, 4
// and 3) all depend on this data.
class EventTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    dir_.Write("build.json", R"({ "scenes": ["events"] })");
    // Targets come in three forms: "/Panel" is a path from the scene root, "." is the object that
    // holds the binding, and "Label" is a path below it.
    dir_.Scene("events", R"({ "objects": [
      { "name": "Button", "components": [ { "type": "Probe", "onHit": [
          { "target": "/Panel", "call": "Probe.SetCount", "arg": 7 },
          { "target": ".", "call": "Probe.Ping" },
          { "target": "/Panel", "call": "Relay.Ping" },
          { "target": "Label", "call": "Probe.Rename", "arg": "clicked" },
          { "target": "/Panel", "call": "Probe.Aim", "arg": "/Button/Label" },
          { "target": "/Panel", "call": "Probe.SetGear", "arg": "Drive" } ] } ],
        "children": [ { "name": "Label", "components": [ { "type": "Probe" } ] } ] },
      { "name": "Panel", "components": [ { "type": "Probe" }, { "type": "Relay" } ] }
    ] })");
    haulway_test::UseContent(rt_, dir_.Path());
    ASSERT_TRUE(haulway_test::LoadNow(rt_, "events")) << rt_.failure();
    button_ = rt_.Find("/Button")->GetComponent<Probe>();
    panel_ = rt_.Find("/Panel")->GetComponent<Probe>();
    ASSERT_TRUE(button_ && panel_);
  }

  TempContent dir_;
  engine::Runtime rt_;
  Probe* button_ = nullptr;
  Probe* panel_ = nullptr;
};

TEST_F(EventTest, BoundCallsRunInOrderWithTheirArgumentsThenListeners) {
  int heard = 0;
  button_->onHit.AddListener([&] {
    ++heard;
    CallLog().push_back("listener");
  });
  button_->onHit.AddListener([&] { CallLog().push_back("listener 2"); });
  EXPECT_EQ(button_->onHit.listenerCount(), 2u);

  // Calls the method by its name with no argument, so this also covers the lookup by name and not
  // just Invoke.
  engine::CallMethod(*button_, "Fire", std::nullopt);  // what a click does

  // Six bindings give only four entries ahead of the listeners: Aim and SetGear write nothing to
  // the call log, so their effect is checked through other and gear below.
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"Probe.SetCount@/Panel", "Probe.Ping@/Button", "Relay.Ping@/Panel",
                                                 "Probe.Rename@/Button/Label", "listener", "listener 2"}));
  EXPECT_EQ(panel_->count, 7);
  EXPECT_EQ(button_->pings, 1);
  EXPECT_EQ(rt_.Find("/Panel")->GetComponent<Relay>()->pings, 1);
  EXPECT_EQ(rt_.Find("/Button/Label")->GetComponent<Probe>()->label, "clicked");
  EXPECT_EQ(panel_->other.get(), rt_.Find("/Button/Label"));
  EXPECT_EQ(panel_->gear, haulway_test::Gear::Drive);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(engine::Log::ErrorCount(), 0u) << engine::Log::Joined();

  button_->onHit.RemoveAllListeners();
  CallLog().clear();
  button_->onHit.Invoke();
  // Only run-time listeners were removed. The four logging bindings run again, which takes pings
  // to 2 while heard stays at 1.
  EXPECT_EQ(CallLog().size(), 4u);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(button_->pings, 2);
}

TEST_F(EventTest, CallsToAGoneTargetAreLoggedAndTheRestStillRun) {
  int heard = 0;
  button_->onHit.AddListener([&] { ++heard; });
  rt_.Destroy(rt_.Find("/Panel"));
  // The test steps a frame after Destroy and then asserts that Panel can't be found, so the Invoke
  // below really meets a missing target.
  rt_.Step(1.0 / 60.0);
  ASSERT_FALSE(rt_.Find("/Panel"));

  button_->onHit.Invoke();
  EXPECT_EQ(button_->pings, 1);
  EXPECT_EQ(rt_.Find("/Button/Label")->GetComponent<Probe>()->label, "clicked");
  EXPECT_EQ(heard, 1);
  const std::vector<std::string> errors = ErrorLines();
  // Four of the six bindings aim at Panel, so one Invoke logs four errors, in binding order. Ping
  // on the Button, Rename on the Label and the listener still run.
  ASSERT_EQ(errors.size(), 4u) << engine::Log::Joined();  // SetCount, Relay.Ping, Aim, SetGear
  EXPECT_NE(errors[0].find("Probe.SetCount"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("gone"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("Relay.Ping"), std::string::npos) << errors[1];
}

TEST_F(EventTest, ACallWhoseComponentOrArgumentTargetIsGoneIsLogged) {
  rt_.Destroy(rt_.Find("/Panel")->GetComponent<Relay>());
  rt_.Destroy(rt_.Find("/Button/Label"));
  rt_.Step(1.0 / 60.0);

  button_->onHit.Invoke();
  const std::vector<std::string> errors = ErrorLines();
  // Relay.Ping (no Relay any more), Rename (target gone), Aim (its argument names nothing now).
  ASSERT_EQ(errors.size(), 3u) << engine::Log::Joined();
  EXPECT_NE(errors[0].find("has no Relay"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("Probe.Rename"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("/Button/Label"), std::string::npos) << errors[2];
  // SetCount is the first binding and SetGear the last, so these two values show that the three
  // failures in between did not stop the list.
  EXPECT_EQ(panel_->count, 7);
  EXPECT_EQ(panel_->gear, haulway_test::Gear::Drive);
}

// Writing gives full paths whatever form was read: "." comes back as "/Button" and "Label" as
// "/Button/Label". A call bound without an argument is written with no "arg" key.
TEST_F(EventTest, BindingsWriteBackAsData) {
  const engine::Json written = engine::GetField(*button_, "onHit");
  ASSERT_EQ(written.size(), 6u);
  EXPECT_EQ(written[0], engine::Json::parse(R"({ "target": "/Panel", "call": "Probe.SetCount", "arg": 7 })"));
  EXPECT_EQ(written[1], engine::Json::parse(R"({ "target": "/Button", "call": "Probe.Ping" })"));
  EXPECT_EQ(written[3], engine::Json::parse(R"({ "target": "/Button/Label", "call": "Probe.Rename", "arg": "clicked" })"));
}

}  // namespace
