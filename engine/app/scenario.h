#pragma once
// Runs a scenario file against a live runtime: one command a line, frames stepped at a fixed
// rate, expectations checked. Exit codes: 0 every expectation held, 1 one did not, 2 a
// malformed line or a missing object, 3 the game stopped on broken data.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Runtime;

class ScenarioRunner {
 public:
  using Args = std::vector<std::string>;
  // A command gets the words after its name.
  using Command = std::function<void(ScenarioRunner&, const Args&)>;
  // A subject reads one value as text ("12", "0 0.5 3", "true", "missing").
  using Subject = std::function<std::string(ScenarioRunner&, const Args&)>;

  ScenarioRunner(Runtime& runtime, std::filesystem::path file, std::ostream& out, std::ostream& err);

  int Run();

  // Runs before every stepped frame; a windowed run pumps the window's events here, so closing
  // it or a SIGTERM ends the scenario (through Runtime::Quit) instead of going unheard.
  void SetBeforeFrame(std::function<void()> hook) { beforeFrame_ = std::move(hook); }

  // Later layers (UI, input, driving) add or replace commands and subjects.
  void AddCommand(std::string name, Command command);
  void AddSubject(std::string name, std::size_t argCount, Subject subject);

  // ---- for commands ----
  Runtime& runtime() { return runtime_; }
  double frameSeconds() const { return 1.0 / fps_; }
  // Bounds on what a line may ask for: beyond them a scenario would step for days or not at all.
  static constexpr double kMaxSeconds = 3600.0;  // an hour of game time; the longest drive takes minutes
  static constexpr double kMinFps = 1.0, kMaxFps = 1000.0;
  // A time in seconds, 0 … kMaxSeconds; anything else (nan, inf, 1e18, words) is malformed.
  double Seconds(const std::string& text) const;
  void StepFrame();
  void StepSeconds(double seconds);
  // "/A/B", "@Tag", "@Tag/B" or a registered type name; a miss is malformed (exit 2).
  GameObject& ResolveObject(const std::string& path);
  [[noreturn]] void Malformed(const std::string& why) const;
  [[noreturn]] void Failed(const std::string& what) const;

  // Words split the way a shell splits them; '#' outside quotes starts a comment.
  static bool Split(const std::string& line, Args& words, std::string& error);

 private:
  struct SubjectEntry {
    std::size_t argCount;
    Subject read;
  };
  struct Condition {
    std::string subject;
    Args args;
    std::string op;
    std::string value;
    double tolerance = 1e-3;
    std::string toleranceText;  // as written after "within", when it was
    std::string Text() const;
  };
  void AddBuiltins();
  void CheckBrokenData() const;
  Condition ParseCondition(const Args& words, std::size_t begin, std::size_t end) const;
  std::string Read(const Condition& c);
  bool Holds(const Condition& c, const std::string& actual) const;

  Runtime& runtime_;
  std::filesystem::path file_;
  std::ostream& out_;
  std::ostream& err_;
  std::map<std::string, Command> commands_;
  std::map<std::string, SubjectEntry> subjects_;
  std::function<void()> beforeFrame_;
  double fps_ = 60.0;
  int line_ = 0;
  std::string lineText_;
};

}  // namespace engine
