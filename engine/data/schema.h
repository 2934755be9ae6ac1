#pragma once
// What the data layer knows of a type: its fields and named methods, each reachable by name
// from scene files, button bindings, host messages and the scenario runner.
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class GameObject;
class Object;
class Runtime;
class Scene;

using Json = nlohmann::json;

// How a field type reads, writes and copies (engine/data/codec.h).
template <class T, class = void>
struct Codec;

// Bad data: the message names the file, the object path and the field.
class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where references resolve and where errors point while data is read.
class LoadContext {
 public:
  std::string file;        // shown in errors; "" for values typed at run time
  std::string objectPath;  // "/Canvas/PlayPanel"
  std::string field;       // "anchorMin", "missions[2].time"
  Runtime* runtime = nullptr;
  // The object holding the value being read; relative paths start here.
  GameObject* holder = nullptr;
  // Resolves "/A/B" among the file's own objects (a scene's roots, a prefab's root).
  std::function<GameObject*(std::string_view)> findAbsolute;

  [[noreturn]] void Fail(std::string_view message) const;
  std::string Where() const;

  // References are resolved once every object of the file exists.
  void Defer(std::function<void(LoadContext&)> fixup);
  void RunFixups();
  GameObject* Resolve(std::string_view path) const;  // null when nothing is there

 private:
  struct Fixup {
    std::string objectPath, field;
    GameObject* holder;
    std::function<void(LoadContext&)> run;
  };
  std::vector<Fixup> fixups_;
};

// Nesting limits, checked before anything walks the data recursively.
inline constexpr int kMaxObjectDepth = 64;    // objects inside objects in a scene or prefab
inline constexpr int kMaxValueDepth = 32;     // arrays and objects inside one field's value
inline constexpr int kMaxDocumentDepth = 256; // arrays and objects inside a whole file
// True when `j` holds arrays or objects more than `limit` deep (a number or text is depth 0).
bool NestsDeeper(const Json& j, int limit);

// Original -> copy, for references inside a cloned subtree.
using Remap = std::unordered_map<const Object*, Object*>;

// The values a number field (or each number of a vector or list field) may take.
struct FieldRange {
  double min = -std::numeric_limits<double>::infinity(), max = std::numeric_limits<double>::infinity();
  bool minOpen = false, maxOpen = false;
  bool Holds(double v) const;
  std::string Text() const;  // "> 0", ">= 0 and <= 1e+06"
};

struct FieldInfo {
  std::string name;
  std::string kind;            // for messages: "number", "bool", "text", "list of number", ...
  bool textIsString = false;   // typed text is the value itself (texts, paths, enum names)
  std::function<void(void* self, const Json&, LoadContext&)> read;
  std::function<Json(const void* self)> write;
  std::function<void(void* self, const void* original, const Remap&)> copy;
  bool required = false;    // data without it is refused
  bool rangeable = false;   // a number, or numbers, that a range can bound
  // Filled in after the field is added (TypeBuilder::Min and friends); the reader checks it.
  std::shared_ptr<std::optional<FieldRange>> range;
};

struct MethodInfo {
  std::string name;
  bool hasArg = false;
  std::string argKind;
  bool argTextIsString = false;
  // `arg` is null for a method without one.
  std::function<void(void* self, const Json* arg, LoadContext&)> call;
  // Refuses an argument of the wrong type before any call is made (bindings in data).
  std::function<void(const Json& arg, const LoadContext&)> checkArg;
};

struct ClassSchema {
  std::string name;
  int order = 0;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // From a component to the described type's own `this` (void* fields index from it).
  void* (*self)(Component*) = nullptr;

  const FieldInfo* Field(std::string_view n) const;
  const MethodInfo* Method(std::string_view n) const;
};

}  // namespace engine
