#pragma once
// A list of calls made when something happens (a button is clicked): calls bound in data,
// `{ "target": "/GameController", "call": "GameController.PanelSettings", "arg": 4 }`, then
// listeners added at run time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/data/schema.h"

namespace engine {

class Event {
 public:
  struct Call {
    Ref<GameObject> target;
    std::string typeName;
    std::string method;
    std::shared_ptr<const Json> arg;  // null for a method without one
  };

  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // Bound calls first, in data order, then listeners. A call whose target is gone is logged.
  void Invoke() const;

  const std::vector<Call>& persistentCalls() const { return calls_; }
  std::size_t listenerCount() const { return listeners_.size(); }

 private:
  friend struct Codec<Event>;
  std::vector<Call> calls_;
  std::vector<std::function<void()>> listeners_;
};

template <>
struct Codec<Event> {
  static std::string Kind();
  static void Read(Event& e, const Json& j, LoadContext& ctx);
  static Json Write(const Event& e);
  static void Copy(Event& d, const Event& s, const Remap& remap);
};

}  // namespace engine
