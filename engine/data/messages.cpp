/*
 * Reaches registered fields and methods of a component by name. TargetOf pairs the component with
 * its schema, TextToJson turns typed text into JSON, and the schema's entries decode it using a
 * context from RuntimeContext. CallMethod, SetFieldFromText and GetField throw when a name is
 * unknown. SendMessage builds on CallMethod but logs a DataError and carries on with the next
 * component.
 */
#include "engine/data/messages.h"

#include <cctype>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/registry.h"
#include "engine/math/format.h"

namespace engine {

// The lookup captures the runtime by reference, so the context must not outlive it. A null holder
// is accepted and leaves objectPath at its default.
LoadContext RuntimeContext(Runtime& runtime, GameObject* holder) {
  LoadContext ctx;
  ctx.runtime = &runtime;
  ctx.holder = holder;
  if (holder) ctx.objectPath = holder->Path();
  ctx.findAbsolute = [&runtime](std::string_view path) { return runtime.Find(path, true); };
  return ctx;
}

Json TextToJson(std::string_view text, bool textIsString) {
  if (textIsString) return std::string(text);
  // With exceptions turned off, bad input gives a discarded value instead of a throw. "4" and
  // "[1,2]" return here; "1 2 3" is not one JSON value and goes on to the word loop.
  Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
  if (!parsed.is_discarded()) return parsed;
  // "1 2 3": a vector typed the way the scenario files write positions.
  std::istringstream in{std::string(text)};
  Json list = Json::array();
  std::string word;
  bool numbers = true;
  while (in >> word) {
    Json n = Json::parse(word, nullptr, false);
    numbers = numbers && n.is_number();
    list.push_back(n);
  }
  // "1 2 x" fails the number test and comes back as text. Blank text leaves numbers true with an
  // empty list, and the size test sends it back as text as well.
  if (numbers && list.size() > 1) return list;
  return std::string(text);
}

std::string FormatValue(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return std::to_string(v.get<long long>());
    // Narrowed to float first: a float 0.1 held as a double would otherwise show digits such as
    // 0.10000000149.
    case Json::value_t::number_float: return FormatNumber(v.get<float>());
    case Json::value_t::string: return v.get<std::string>();
    case Json::value_t::array: {
      std::string out;
      // Nested arrays are flattened by the recursion: [[1, 2], [3]] reads "1 2 3". An empty array
      // gives an empty text.
      for (const Json& e : v) out += (out.empty() ? "" : " ") + FormatValue(e);
      return out;
    }
    default: return v.dump();
  }
}

namespace {

// The self pointer comes from this schema's own conversion and is only meaningful together with
// it.
struct Target {
  const ClassSchema* schema;
  void* self;
};

Target TargetOf(const Component& c) {
  const ClassSchema* schema = SchemaOfComponent(c);
  if (!schema || !schema->self) throw DataError("component type " + c.type().name + " has no registered fields or methods");
  // Constness is cast away so that reading and writing share one path; a caller holding a const
  // component must only read through the result.
  return {schema, schema->self(const_cast<Component*>(&c))};
}

}  // namespace

void CallMethod(Component& component, std::string_view method, const std::optional<std::string>& argText) {
  Target t = TargetOf(component);
  const MethodInfo* m = t.schema->Method(method);
  if (!m) throw DataError(t.schema->name + " has no method \"" + std::string(method) + "\"");
  LoadContext ctx = RuntimeContext(component.runtime(), &component.gameObject());
  ctx.field = t.schema->name + "." + std::string(method);
  // This check has to precede the dereference of argText below. An empty text still counts as an
  // argument.
  if (m->hasArg && !argText) ctx.Fail("needs an argument (" + m->argKind + ")");
  if (!m->hasArg && argText) ctx.Fail("takes no argument");
  if (m->hasArg) {
    const Json arg = TextToJson(*argText, m->argTextIsString);
    m->call(t.self, &arg, ctx);
  } else {
    m->call(t.self, nullptr, ctx);
  }
}

void SetFieldFromText(Component& component, std::string_view field, std::string_view text) {
  Target t = TargetOf(component);
  const FieldInfo* f = t.schema->Field(field);
  if (!f) throw DataError(t.schema->name + " has no field \"" + std::string(field) + "\"");
  LoadContext ctx = RuntimeContext(component.runtime(), &component.gameObject());
  ctx.field = t.schema->name + "." + std::string(field);
  f->read(t.self, TextToJson(text, f->textIsString), ctx);
  // Codecs may defer resolving object paths; running those steps now completes the assignment
  // before returning.
  ctx.RunFixups();
}

Json GetField(const Component& component, std::string_view field) {
  Target t = TargetOf(component);
  const FieldInfo* f = t.schema->Field(field);
  if (!f) throw DataError(t.schema->name + " has no field \"" + std::string(field) + "\"");
  return f->write(t.self);
}

bool SendMessage(Runtime& runtime, std::string_view objectName, std::string_view method, std::string_view text) {
  GameObject* target = runtime.Find(objectName, false);
  if (!target) {
    Log::Warning("SendMessage " + std::string(method) + ": no active object named \"" + std::string(objectName) + "\"");
    return false;
  }
  bool received = false;
  // Index walk: a receiver may add components.
  for (std::size_t i = 0; i < target->components().size(); ++i) {
    Component& c = *target->components()[i];
    const ClassSchema* schema = SchemaOfComponent(c);
    if (c.destroyed() || !schema || !schema->Method(method)) continue;
    // Set before the call, so a method that fails with a DataError still counts as received.
    received = true;
    try {
      // CallMethod refuses an unwanted argument, so the text is dropped for methods that take
      // none.
      CallMethod(c, method, schema->Method(method)->hasArg ? std::optional<std::string>(std::string(text)) : std::nullopt);
    } catch (const DataError& e) {
      Log::Error(std::string("SendMessage: ") + e.what());
    }
  }
  if (!received) Log::Warning("SendMessage " + std::string(method) + " has no receiver on \"" + std::string(objectName) + "\"");
  return received;
}

}  // namespace engine
