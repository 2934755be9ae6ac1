/*
 * Keeps one process-wide log, echoing entries to stderr and storing them in a bounded ring. Info,
 * Warning and Error all go through Write, and each access to the state holds the same mutex.
 * Readers get copies, which later writes cannot change.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {
namespace {

constexpr std::size_t kRingSize = 100000;

struct LogState {
  std::mutex mutex;
  std::deque<LogLine> ring;
  std::size_t errors = 0;
  bool echo = true;
};

LogState& State() {
  // Built on first use, so logging also works while other statics are being initialised.
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // The explicit length is needed because a string_view need not end in a zero byte.
  if (s.echo) std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  // A full ring drops its oldest line, but errors still counts dropped ones until Clear.
  if (s.ring.size() == kRingSize) s.ring.pop_front();
  s.ring.push_back({level, std::string(text)});
  if (level == LogLevel::Error) ++s.errors;
}

std::vector<LogLine> Log::Lines() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return {s.ring.begin(), s.ring.end()};
}

std::string Log::Joined() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::string out;
  for (const LogLine& line : s.ring) {
    // Only the bare text is joined; the level prefix goes to stderr alone.
    out += line.text;
    out += '\n';
  }
  return out;
}

std::size_t Log::ErrorCount() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.errors;
}

void Log::Clear() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.ring.clear();
  s.errors = 0;
}

void Log::SetEcho(bool echo) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = echo;
}

}  // namespace engine
