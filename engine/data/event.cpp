/*
 * Loads, saves, copies and runs a list of calls bound in data. Read checks type, method and
 * argument against the registry straight away but defers finding the target object. Invoke looks
 * the component and method up again by name on the live target. Listeners take part only in
 * Invoke; they are not read, written or copied.
 */
#include "engine/data/event.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/data/codec.h"
#include "engine/data/messages.h"
#include "engine/data/registry.h"

namespace engine {

// A bound call that fails with a DataError is logged and the next one still runs. Other
// exceptions, and anything a listener throws, leave Invoke and skip the rest.
void Event::Invoke() const {
  // Copies: a call may rebind this very event.
  const std::vector<Call> calls = calls_;
  for (const Call& call : calls) {
    GameObject* target = call.target.get();
    if (!target) {
      Log::Error("bound call " + call.typeName + "." + call.method + ": its target is gone");
      continue;
    }
    // Looked up on each run because the component may have been removed since loading.
    Component* c = target->GetComponentByTypeName(call.typeName);
    if (!c) {
      Log::Error("bound call " + call.typeName + "." + call.method + ": " + target->Path() + " has no " + call.typeName);
      continue;
    }
    try {
      const ClassSchema* schema = SchemaOfComponent(*c);
      const MethodInfo* m = schema ? schema->Method(call.method) : nullptr;
      if (!m) throw DataError(call.typeName + " has no method " + call.method);
      LoadContext ctx = RuntimeContext(c->runtime(), target);
      m->call(schema->self(c), call.arg.get(), ctx);
    } catch (const DataError& e) {
      Log::Error(std::string("bound call failed: ") + e.what());
    }
  }
  // Copied only after the bound calls have run, so a listener added by one of them is called in
  // this round, while one added by a listener waits for the next Invoke.
  const auto listeners = listeners_;
  for (const auto& listener : listeners) listener();
}

std::string Codec<Event>::Kind() { return "list of calls"; }

void Codec<Event>::Read(Event& e, const Json& j, LoadContext& ctx) {
  if (!j.is_array()) ctx.Fail("expected a list of calls, got " + Show(j));
  e.calls_.clear();
  // Sized once, before the loop: the deferred steps keep pointers to these elements, and growing
  // the vector would leave them dangling. For the same reason calls_ must not be resized until
  // those steps have run.
  e.calls_.resize(j.size());
  const std::string field = ctx.field;
  for (std::size_t i = 0; i < j.size(); ++i) {
    ctx.field = field + "[" + std::to_string(i) + "]";
    const Json& entry = j[i];
    if (!entry.is_object()) ctx.Fail("expected {\"target\", \"call\", \"arg\"}, got " + Show(entry));
    for (const auto& [key, value] : entry.items())
      if (key != "target" && key != "call" && key != "arg") ctx.Fail("unknown key \"" + key + "\" in a call");
    if (!entry.contains("target") || !entry["target"].is_string()) ctx.Fail("a call needs a \"target\" path");
    if (!entry.contains("call") || !entry["call"].is_string()) ctx.Fail("a call needs \"call\": \"Type.Method\"");
    const std::string call = entry["call"].get<std::string>();
    // Splits at the first dot, so "A.B.C" means type "A" and method "B.C".
    const auto dot = call.find('.');
    if (dot == std::string::npos) ctx.Fail("\"call\" must read \"Type.Method\", got \"" + call + "\"");
    Event::Call& out = e.calls_[i];
    out.typeName = call.substr(0, dot);
    out.method = call.substr(dot + 1);
    const ComponentType* type = Registry::Global().Find(out.typeName);
    if (!type) ctx.Fail("unknown component type \"" + out.typeName + "\"");
    // A type without a schema ends in the same error as an unknown method.
    const MethodInfo* m = type->schema ? type->schema->Method(out.method) : nullptr;
    if (!m) ctx.Fail(out.typeName + " has no method \"" + out.method + "\"");
    if (m->hasArg != entry.contains("arg"))
      ctx.Fail(m->hasArg ? out.method + " needs an \"arg\" (" + m->argKind + ")" : out.method + " takes no \"arg\"");
    if (m->hasArg) {
      ctx.field = field + "[" + std::to_string(i) + "].arg";
      // Validates the argument at load time, so a wrong value is reported with its place in the
      // file rather than when the event fires.
      m->checkArg(entry["arg"], ctx);
      // Calls share this immutable value, so the copies made by Invoke and Copy don't duplicate
      // the JSON.
      out.arg = std::make_shared<const Json>(entry["arg"]);
    }
    Event::Call* slot = &out;
    const std::string path = entry["target"].get<std::string>();
    // The path is captured by value because the loop's locals are gone when this runs. Until then
    // the slot has no target.
    ctx.Defer([slot, path](LoadContext& c) {
      GameObject* o = c.Resolve(path);
      if (!o) c.Fail("no object at \"" + path + "\"");
      if (!o->GetComponentByTypeName(slot->typeName)) c.Fail("object \"" + path + "\" has no " + slot->typeName);
      slot->target = o;
    });
  }
  ctx.field = field;
}

Json Codec<Event>::Write(const Event& e) {
  Json out = Json::array();
  for (const Event::Call& c : e.calls_) {
    Json call = {{"target", WritePath(c.target.get())}, {"call", c.typeName + "." + c.method}};
    // Left out when null, since Read refuses an "arg" for a method that takes none.
    if (c.arg) call["arg"] = *c.arg;
    out.push_back(std::move(call));
  }
  return out;
}

void Codec<Event>::Copy(Event& d, const Event& s, const Remap& remap) {
  d.calls_ = s.calls_;
  // The assignment above has already copied the source's targets, so each one is remapped in
  // place.
  for (Event::Call& c : d.calls_) Codec<Ref<GameObject>>::Copy(c.target, c.target, remap);
}

}  // namespace engine
