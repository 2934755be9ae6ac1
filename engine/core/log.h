#pragma once
// Development log: every line goes to stderr and to an in-memory ring that tests and scenarios
// read. Never shown to the player.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Lines still held in the ring, oldest first.
  static std::vector<LogLine> Lines();
  // The held lines joined with '\n', for "log contains" checks.
  static std::string Joined();
  static std::size_t ErrorCount();
  static void Clear();
  // Tests silence stderr to keep their output readable; the ring still fills.
  static void SetEcho(bool echo);
};

}  // namespace engine
