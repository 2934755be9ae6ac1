#pragma once
// Shared pieces of the core tests: a runtime with one live scene, and a recording component
// that writes "Object.Hook" into a journal and can run a scripted action at a given hook.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/gtx/string_cast.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace haulway_test {

// What the recorders saw, and the one-shot actions waiting on "Object.Hook" keys.
class Journal {
 public:
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void Add(std::string line) { Lines().push_back(std::move(line)); }
  // Runs `fn` right after the next time `key` is recorded.
  static void On(const std::string& key, std::function<void()> fn) { Actions()[key].push_back(std::move(fn)); }
  static void Fire(const std::string& key) {
    auto it = Actions().find(key);
    if (it == Actions().end() || it->second.empty()) return;
    std::function<void()> fn = std::move(it->second.front());
    it->second.pop_front();
    fn();  // may add actions, so nothing above is held across the call
  }
  static bool Saw(const std::string& key) {
    for (const auto& l : Lines())
      if (l == key) return true;
    return false;
  }
  static void Reset() {
    Lines().clear();
    Actions().clear();
  }

 private:
  static std::map<std::string, std::deque<std::function<void()>>>& Actions() {
    static std::map<std::string, std::deque<std::function<void()>>> actions;
    return actions;
  }
};

// Separate instantiations are separate component types, so each can get its own order.
template <int Kind>
class Recorder : public engine::Component {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) {
    const std::string key = gameObject().name() + "." + hook;
    Journal::Add(key);
    Journal::Fire(key);
  }
};
using Rec = Recorder<0>;

// A runtime whose active scene "t" is live; the log stays off stderr.
template <class Base = ::testing::Test>
class RuntimeTest : public Base {
 protected:
  RuntimeTest() {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    Journal::Reset();
  }
  // Actions may refer to the test's locals; none may run while the runtime shuts down.
  void TearDown() override { Journal::Reset(); }

  template <class T = Rec>
  engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr, bool active = true) {
    engine::GameObject* o = scene.CreateObject(name, parent);
    if (!active) o->SetActive(false);
    o->template AddComponent<T>();
    return o;
  }
  // One frame of exactly one fixed step, marked "#N" in the journal.
  void Frame() {
    Journal::Add("#" + std::to_string(rt.time().frameCount() + 1));
    rt.Step(0.02);
  }

  engine::Runtime rt;
  engine::Scene& scene = rt.scenes().CreateScene("t");
};

using CoreTest = RuntimeTest<>;

inline ::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << glm::to_string(actual) << ", want " << glm::to_string(expected);
}

}  // namespace haulway_test
