/*
 * Carries the context in which data is read and applies JSON objects to types through their
 * schemas. ReadFields matches keys to FieldInfo entries and calls their readers, while LoadContext
 * tracks the place for errors and stores references for later. Failures leave as DataError with
 * that place in front.
 */
#include "engine/data/schema.h"

#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/data/codec.h"
#include "engine/data/type_builder.h"

namespace engine {

// Empty parts are left out; a full one reads like: a.json: /Canvas/Panel: field "T.speed":
std::string LoadContext::Where() const {
  std::string out = file.empty() ? std::string() : file + ": ";
  if (!objectPath.empty()) out += objectPath + ": ";
  if (!field.empty()) out += "field \"" + field + "\": ";
  return out;
}

void LoadContext::Fail(std::string_view message) const { throw DataError(Where() + std::string(message)); }

// Stores the current place with the fixup, because the context will have moved on when it runs.
void LoadContext::Defer(std::function<void(LoadContext&)> fixup) {
  fixups_.push_back({objectPath, field, holder, std::move(fixup)});
}

// The list is swapped out first, so a fixup that defers another does not disturb the loop; the new
// one waits for the next call.
void LoadContext::RunFixups() {
  std::vector<Fixup> pending;
  pending.swap(fixups_);
  const std::string savedPath = objectPath, savedField = field;
  GameObject* savedHolder = holder;
  for (Fixup& f : pending) {
    objectPath = f.objectPath;
    field = f.field;
    holder = f.holder;
    f.run(*this);
  }
  objectPath = savedPath;
  field = savedField;
  holder = savedHolder;
}

GameObject* LoadContext::Resolve(std::string_view path) const {
  if (path.empty()) return nullptr;
  if (path.front() == '/') return findAbsolute ? findAbsolute(path) : nullptr;
  // Relative to the object holding the field; "." is that object.
  if (!holder) return nullptr;
  if (path == ".") return holder;
  // "./Wheel" and "Wheel" mean the same child.
  if (path.starts_with("./")) path.remove_prefix(2);
  Transform* t = holder->transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

const FieldInfo* ClassSchema::Field(std::string_view n) const {
  for (const FieldInfo& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* ClassSchema::Method(std::string_view n) const {
  for (const MethodInfo& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

// NaN fails both kinds of comparison, so it is refused even by a range without bounds.
bool FieldRange::Holds(double v) const {
  if (!(minOpen ? v > min : v >= min)) return false;
  return maxOpen ? v < max : v <= max;
}

namespace {
std::string Number(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}
}  // namespace

// An infinite side is left out: an open minimum of 0 and a closed maximum of 1 give "> 0 and <=
// 1".
std::string FieldRange::Text() const {
  std::string out;
  if (std::isfinite(min)) out = (minOpen ? "> " : ">= ") + Number(min);
  if (std::isfinite(max)) out += (out.empty() ? "" : " and ") + std::string(maxOpen ? "< " : "<= ") + Number(max);
  return out.empty() ? "any number" : out;
}

void FailOutOfRange(double v, const FieldRange& range, const LoadContext& ctx) {
  ctx.Fail(Number(v) + " is out of range: expected " + range.Text());
}

bool NestsDeeper(const Json& j, int limit) {
  // Iterative: the point is to be safe on data too deep for recursion.
  std::vector<std::pair<const Json*, int>> pending{{&j, 0}};
  while (!pending.empty()) {
    const auto [at, depth] = pending.back();
    pending.pop_back();
    if (!at->is_structured()) continue;
    // A container at depth d makes d + 1 levels. [[1]] has two, so it exceeds a limit of 1 but not
    // of 2.
    if (depth + 1 > limit) return true;
    for (const Json& child : *at) pending.emplace_back(&child, depth + 1);
  }
  return false;
}

std::string Show(const Json& j) {
  // Checked first because dump() recurses into the value.
  if (NestsDeeper(j, kMaxValueDepth)) return "(a value nested deeper than " + std::to_string(kMaxValueDepth) + ")";
  std::string text = j.dump();
  // Longer text keeps 57 characters, so with the dots it is 60 again.
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

Json WritePath(const GameObject* object) { return object ? Json(object->Path()) : Json(nullptr); }

// Unknown keys are refused before any field is written. Required fields are checked last, so the
// object may already be partly filled when that fails.
void ReadFields(const ClassSchema& schema, void* self, const Json& object, LoadContext& ctx,
                std::initializer_list<std::string_view> skipKeys) {
  const std::string outer = ctx.field;
  // Builds from the saved outer name each time, so keys do not pile up: "T" gives "T.a", then
  // "T.b".
  const auto at = [&](const std::string& key) { ctx.field = outer.empty() ? key : outer + "." + key; };
  for (const auto& [key, value] : object.items()) {
    bool skip = false;
    for (std::string_view k : skipKeys) skip = skip || k == key;
    at(key);
    if (!skip && !schema.Field(key)) ctx.Fail("unknown field of " + schema.name);
  }
  // In the order the type describes its fields, not the keys' order: a field that sets many
  // (a whole parameter set) comes first, and the fields that change one of them come after.
  for (const FieldInfo& f : schema.fields) {
    const auto it = object.find(f.name);
    if (it == object.end()) continue;
    bool skip = false;
    for (std::string_view k : skipKeys) skip = skip || k == f.name;
    if (skip) continue;
    at(f.name);
    // Must come before f.read, since a reader may walk the value recursively.
    if (NestsDeeper(*it, kMaxValueDepth))
      ctx.Fail("the value is nested deeper than " + std::to_string(kMaxValueDepth));
    f.read(self, *it, ctx);
  }
  for (const FieldInfo& f : schema.fields)
    if (f.required && !object.contains(f.name)) {
      ctx.field = outer.empty() ? f.name : outer + "." + f.name;
      ctx.Fail("missing, and " + schema.name + " needs it");
    }
  ctx.field = outer;
}

}  // namespace engine
