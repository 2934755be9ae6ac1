#pragma once
// What every loader's fuzz target shares: the registered types, a content folder of its own to
// write the input into, and the one kind of failure a loader may give (DataError).
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_subsystem.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/app/engine_types.h"
#include "engine/data/schema.h"
#include "engine/physics/physics_subsystem.h"
#include "game/game_types.h"

namespace fuzz {

inline void Setup() {
  static const bool once = [] {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    engine::Log::SetEcho(false);
    return true;
  }();
  (void)once;
  engine::Log::Clear();  // the log would grow over millions of inputs
}

// The subsystems the game runs scenes with, where no window is needed.
inline void AddSubsystems(engine::Runtime& rt) {
  engine::AddPhysics(rt);
  engine::AddAudio(rt, engine::AudioBackendKind::Silent);
}

// The input as JSON, or nothing when it is not JSON (the parser's errors are not ours to find).
inline std::optional<nlohmann::json> Parse(const uint8_t* data, size_t size) {
  nlohmann::json j = nlohmann::json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

// Runs `read` on the input when it is JSON; a DataError is the loader refusing it, as it should.
template <class Read>
int ReadJson(const uint8_t* data, size_t size, Read read) {
  Setup();
  const auto doc = Parse(data, size);
  if (!doc) return 0;
  try {
    read(*doc);
  } catch (const engine::DataError&) {
  }
  return 0;
}

// A content folder for this process, removed at exit.
class Folder {
 public:
  static Folder& Get() {
    static Folder folder;
    return folder;
  }
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& relativePath, const uint8_t* data, size_t size) const {
    const std::filesystem::path file = path_ / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  void Write(const std::string& relativePath, std::string_view text) const {
    Write(relativePath, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

 private:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "haulway-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    path_ = pattern;
  }
  std::filesystem::path path_;
};

}  // namespace fuzz
