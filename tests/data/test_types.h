#pragma once
// Component types the data and app tests build from data: one field of every kind, methods with
// and without an argument, and hook counters.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/app/engine_types.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/data/event.h"
#include "engine/data/registry.h"
#include "engine/data/scene_builder.h"
#include "engine/data/type_builder.h"
#include "engine/host/host.h"
#include "engine/math/color.h"

namespace haulway_test {

// Every bound call made by a test component, in order: "Probe.Ping@/Path".
inline std::vector<std::string>& CallLog() {
  static std::vector<std::string> log;
  return log;
}

enum class Gear { Park, Drive, Reverse };
inline std::array<std::pair<std::string_view, Gear>, 3> EnumEntries(Gear) {
  return {{{"Park", Gear::Park}, {"Drive", Gear::Drive}, {"Reverse", Gear::Reverse}}};
}

// A plain record used as a field (a list of stops, a home stop).
struct Stop {
  std::string name;
  float seconds = 0.0f;
  engine::Ref<engine::GameObject> marker;
  static void Describe(engine::TypeBuilder<Stop>& t) {
    t.Name("Stop");
    t.Field("name", &Stop::name);
    t.Field("seconds", &Stop::seconds);
    t.Field("marker", &Stop::marker);
  }
};

class Probe : public engine::Component {
 public:
  bool flag = false;
  int count = 0;
  float speed = 0.0f;
  std::string label;
  glm::vec2 size{0.0f};
  glm::vec3 offset{0.0f};
  glm::vec4 rect{0.0f};
  glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Color tint;
  Gear gear = Gear::Park;
  engine::Ref<engine::GameObject> other;
  engine::Ref<Probe> peer;
  std::vector<int> ids;
  std::vector<bool> flags;
  std::vector<std::string> names;
  std::vector<engine::Ref<engine::GameObject>> points;
  std::vector<engine::Ref<Probe>> peers;
  std::vector<Stop> stops;
  Stop home;
  engine::Event onHit;
  engine::Prefab spawn;

  int awakes = 0, starts = 0, pings = 0;

  void Awake() override { ++awakes; }
  void Start() override { ++starts; }
  void Ping() {
    ++pings;
    Record("Ping");
  }
  void SetCount(int n) {
    count = n;
    Record("SetCount");
  }
  void Rename(const std::string& text) {
    label = text;
    Record("Rename");
  }
  void SetGear(Gear g) { gear = g; }
  void Aim(engine::Ref<engine::GameObject> target) { other = target; }
  void Fire() { onHit.Invoke(); }

  static void Describe(engine::TypeBuilder<Probe>& t) {
    t.Name("Probe");
    t.Field("flag", &Probe::flag);
    t.Field("count", &Probe::count);
    t.Field("speed", &Probe::speed);
    t.Field("label", &Probe::label);
    t.Field("size", &Probe::size);
    t.Field("offset", &Probe::offset);
    t.Field("rect", &Probe::rect);
    t.Field("turn", &Probe::turn);
    t.Field("tint", &Probe::tint);
    t.Field("gear", &Probe::gear);
    t.Field("other", &Probe::other);
    t.Field("peer", &Probe::peer);
    t.Field("ids", &Probe::ids);
    t.Field("flags", &Probe::flags);
    t.Field("names", &Probe::names);
    t.Field("points", &Probe::points);
    t.Field("peers", &Probe::peers);
    t.Field("stops", &Probe::stops);
    t.Field("home", &Probe::home);
    t.Field("onHit", &Probe::onHit);
    t.Field("spawn", &Probe::spawn);
    t.Field("pings", &Probe::pings);
    t.Method("Ping", &Probe::Ping);
    t.Method("SetCount", &Probe::SetCount);
    t.Method("Rename", &Probe::Rename);
    t.Method("SetGear", &Probe::SetGear);
    t.Method("Aim", &Probe::Aim);
    t.Method("Fire", &Probe::Fire);
  }

 private:
  void Record(const char* method) { CallLog().push_back(std::string("Probe.") + method + "@" + gameObject().Path()); }
};

// A second type with a method of the same name as Probe's, for messages that reach several
// components, and the host's receiver on "Util".
class Relay : public engine::Component {
 public:
  std::string lastMessage;
  int pings = 0;

  void Ping() {
    ++pings;
    CallLog().push_back("Relay.Ping@" + gameObject().Path());
  }
  // The host sends text; the game answers through the host bridge.
  void Receive(const std::string& text) {
    lastMessage = text;
    runtime().host().Send("ack " + text);
  }
  void SetTimeScale(float scale) { runtime().time().SetTimeScale(scale); }
  void Load(const std::string& scene) { runtime().scenes().LoadScene(scene); }

  static void Describe(engine::TypeBuilder<Relay>& t) {
    t.Name("Relay");
    t.Field("lastMessage", &Relay::lastMessage);
    t.Method("Ping", &Relay::Ping);
    t.Method("Receive", &Relay::Receive);
    t.Method("SetTimeScale", &Relay::SetTimeScale);
    t.Method("Load", &Relay::Load);
  }
};

// A registered type with no fields at all.
class Marker : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<Marker>& t) { t.Name("Marker"); }
};

inline void RegisterTestTypes() {
  engine::RegisterEngineTypes();
  engine::Registry& r = engine::Registry::Global();
  r.Add<Probe>();
  r.Add<Relay>();
  r.Add<Marker>();
}

}  // namespace haulway_test
