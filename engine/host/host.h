#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The platform host the game talks to (the Android application around it). Messages the game
// sends are kept so tests and scenarios can read them; the desktop build has no host beyond that.
class HostBridge {
 public:
  virtual ~HostBridge() = default;
  void Send(std::string_view message) {
    sent_.emplace_back(message);
    Deliver(message);
  }
  const std::vector<std::string>& sent() const { return sent_; }

 protected:
  virtual void Deliver(std::string_view) {}

 private:
  std::vector<std::string> sent_;
};

}  // namespace engine
