/*
 * Forwards a component's lookups and timing requests to its game object and on to the runtime.
 * Routines and delayed calls live in the runtime's scheduler, which gets the component as their
 * owner so they can be stopped together. All of that goes through gameObject_, which is still null
 * during construction, so constructors must not use it.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

namespace detail {
std::string DemangledName(const std::type_info& type) {
  int status = 0;
  char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && raw ? raw : type.name();
  // The demangler allocates with malloc, so the text is copied first and then freed; freeing null
  // is harmless.
  std::free(raw);
  // Registered names carry no namespace.
  if (auto pos = name.rfind("::"); pos != std::string::npos && name.find('<') == std::string::npos)
    name = name.substr(pos + 2);
  // engine::Lifetime is now Lifetime. Names with '<' stay whole, since their last "::" may lie
  // inside a template argument.
  return name;
}
}  // namespace detail

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
Scene& Component::scene() const { return gameObject_->scene(); }
Runtime& Component::runtime() const { return gameObject_->runtime(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the refresh, because RefreshComponent is handed only the component and no new
  // value.
  enabled_ = enabled;
  runtime().RefreshComponent(*this);
}

// Returns 0 on refusal. The routine is then destroyed with the parameter, and none of its body has
// run because it starts suspended.
RoutineId Component::StartCoroutine(Routine routine) {
  // Unity-style: an inactive object cannot start routines.
  if (!gameObject_->activeInHierarchy() || destroying_) return 0;
  return runtime().scheduler().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) { runtime().scheduler().Stop(id); }
void Component::StopAllCoroutines() { runtime().scheduler().StopOwned(this, true, false); }

void Component::Invoke(std::function<void()> fn, float delaySeconds) {
  runtime().scheduler().Invoke(this, std::move(fn), delaySeconds);
}

void Component::InvokeRepeating(std::function<void()> fn, float delaySeconds, float repeatSeconds) {
  runtime().scheduler().Invoke(this, std::move(fn), delaySeconds, repeatSeconds);
}

void Component::CancelInvoke() { runtime().scheduler().StopOwned(this, false, true); }
bool Component::IsInvoking() const { return runtime().scheduler().HasCalls(this); }

}  // namespace engine
