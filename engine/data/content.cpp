/*
 * Reads JSON files below one root folder and keeps each parsed document, so a path that loads
 * successfully is read and parsed once. Build order and layer names are checked on top of those
 * cached documents, and scenes are opened by handing the same Content to a FileSceneBuild.
 * Constructing a ContentScenes applies the layer names, so they are in place before its first
 * Begin. Bad content surfaces as a DataError whose text starts with the file's path.
 */
#include "engine/data/content.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/layers.h"
#include "engine/core/runtime.h"
#include "engine/data/scene_builder.h"

namespace engine {

Content::Content(std::filesystem::path root) : root_(std::move(root)) {}
// Defined here because destroying documents_ needs the complete Json type, which json.hpp brings
// in.
Content::~Content() = default;

bool Content::Exists(const std::string& relativePath) const { return std::filesystem::is_regular_file(root_ / relativePath); }

// The cache key is the exact string passed in. The reference stays valid while other documents are
// added, since each one has its own allocation. A failed load throws before anything is stored, so
// the next call reads the file again.
const Json& Content::Document(const std::string& relativePath) {
  if (auto it = documents_.find(relativePath); it != documents_.end()) return *it->second;
  const std::filesystem::path path = root_ / relativePath;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(path.string() + ": cannot be read");
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  auto doc = std::make_unique<Json>();
  try {
    *doc = Json::parse(text);
  } catch (const Json::parse_error& e) {
    std::size_t line = 1, column = 1;
    // Turns the parser's 1-based byte position into a line and column by walking the bytes before
    // it. For "{\n x" with the error at byte 4, three bytes are walked and the result is 2:2.
    // Columns count bytes, so a multi-byte character advances by more than one.
    for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    // Cuts off the bracketed exception id that the library puts in front of its message.
    if (auto pos = what.find("parse error"); pos != std::string::npos) what = what.substr(pos);
    throw DataError(path.string() + ":" + std::to_string(line) + ":" + std::to_string(column) + ": not valid JSON: " + what);
  }
  // Whatever reads it later may walk it recursively (copies, dumps for messages).
  if (NestsDeeper(*doc, kMaxDocumentDepth))
    throw DataError(path.string() + ": nested deeper than " + std::to_string(kMaxDocumentDepth) + " arrays and objects");
  return *documents_.emplace(relativePath, std::move(doc)).first->second;
}

std::vector<std::string> Content::LoadBuildOrder() {
  const std::string file = (root_ / "build.json").string();
  const Json& doc = Document("build.json");
  // The order of the tests matters: operator[] on a const Json needs the key to be present.
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
    throw DataError(file + ": expected { \"scenes\": [ ... ] }");
  std::vector<std::string> order;
  for (const Json& name : doc["scenes"]) {
    if (!name.is_string()) throw DataError(file + ": field \"scenes\": expected scene names, got " + name.dump());
    order.push_back(name.get<std::string>());
  }
  return order;
}

void Content::LoadLayers(Layers& layers) {
  if (!Exists("layers.json")) return;
  const std::string file = (root_ / "layers.json").string();
  const Json& doc = Document("layers.json");
  if (!doc.is_object() || !doc.contains("names") || !doc["names"].is_object())
    throw DataError(file + ": expected { \"names\": { \"8\": \"Vehicle\", ... } }");
  for (const auto& [key, value] : doc["names"].items()) {
    int index = -1;
    try {
      std::size_t used = 0;
      // stoi stops at the first non-digit, so "8x" yields 8 with used == 1, and the length check
      // turns that into -1. Text without a number, or one too big for an int, throws and leaves
      // index at -1, so one range check below refuses all of these.
      index = std::stoi(key, &used);
      if (used != key.size()) index = -1;
    } catch (const std::exception&) {
    }
    if (index < 0 || index > 31) throw DataError(file + ": field \"names\": layer \"" + key + "\" is not 0..31");
    if (!value.is_string()) throw DataError(file + ": field \"names." + key + "\": expected a text");
    // Names take effect as they are read; if a later entry throws, the earlier ones stay set.
    layers.SetName(index, value.get<std::string>());
  }
}

// Scene files name layers, so the content's layer names come with its scenes.
ContentScenes::ContentScenes(Runtime& runtime, std::shared_ptr<Content> content, std::vector<std::string> buildOrder)
    : runtime_(runtime), content_(std::move(content)), order_(std::move(buildOrder)) {
  // Goes through the member, as the content parameter has been moved from by now. A malformed
  // layers.json makes the constructor throw.
  content_->LoadLayers(runtime_.layers());
}

std::unique_ptr<SceneBuild> ContentScenes::Begin(const std::string& name, Scene& target) {
  return std::make_unique<FileSceneBuild>(runtime_, *content_, Content::ScenePath(name), target);
}

// The cast also yields null when the scene manager has no source at all.
Content* ContentOf(Runtime& runtime) {
  auto* scenes = dynamic_cast<ContentScenes*>(runtime.scenes().source());
  return scenes ? &scenes->content() : nullptr;
}

}  // namespace engine
