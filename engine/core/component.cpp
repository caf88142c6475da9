/*
 * Methods are reached by name through the table that Methods() returns, and the entry found
 * decides what may happen to it: delayed calls go to the engine's scheduler, routines to its
 * routine runner. The component keeps its own list of unfinished routines so it can stop them by
 * name or all together. Most calls go through gameObject_ to reach the engine, so the component
 * must be attached before they are used.
 */
#include "engine/core/component.h"

#include <cmath>
#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/engine_internals.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Methods() returns a reference, so the empty table has to outlive the call; one static instance
// serves every class without methods.
const MethodTable& NoMethods() {
  static const MethodTable table;
  return table;
}

// Keeps only the part after the last "::", so "engine::AudioSource" becomes "AudioSource". If
// demangling fails, the raw name is used. The demangler allocates its result with malloc, hence
// the free.
std::string Demangle(const char* name) {
  int status = 0;
  char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string result = status == 0 && readable != nullptr ? readable : name;
  std::free(readable);
  const size_t colon = result.rfind("::");
  return colon == std::string::npos ? result : result.substr(colon + 2);
}

// A named call's delay from now: "after x seconds, at once when x is negative". NaN and
// +infinity stay as they are, for the caller to refuse.
float DueIn(float delay) { return delay < 0.0f ? 0.0f : delay; }

}  // namespace

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ != nullptr ? gameObject_->transform() : nullptr; }

bool Component::CompareTag(std::string_view tag) const { return gameObject_ != nullptr && gameObject_->CompareTag(tag); }

const MethodTable& Component::Methods() const { return NoMethods(); }

std::string Component::ClassName() const {
  const std::string& name = Methods().className();
  // typeid on the object itself yields the most derived class, so subclasses without a named table
  // still log under their own name.
  return name.empty() ? Demangle(typeid(*this).name()) : name;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before the component has awoken, or when it is detached or no longer alive, only the flag
  // changes and no activation runs.
  if (gameObject_ == nullptr || !awoken_ || !alive()) return;
  Engine& engine = gameObject_->engine();
  if (enabled) {
    EngineInternals::ActivateComponent(engine, *this);
  } else {
    EngineInternals::DeactivateComponent(engine, *this);
  }
}

void Component::Invoke(std::string_view method, float delay) {
  const MethodEntry* entry = Methods().Find(method);
  // A delayed call has no argument to pass and starts no coroutine, so only plain methods without
  // a parameter are accepted.
  if (entry == nullptr || entry->isRoutine() || entry->arg != ArgKind::None) {
    Log::Error("Trying to Invoke method: " + ClassName() + "." + std::string(method) + " couldn't be called.");
    return;
  }
  const float due = DueIn(delay);
  // NaN gets through DueIn because its comparison with 0 is false, so it is caught here together
  // with infinity.
  if (!std::isfinite(due)) {
    Log::Error("Invoke of " + ClassName() + "." + std::string(method) + " refused: bad delay " + std::to_string(delay));
    return;
  }
  Engine& engine = gameObject_->engine();
  // Due times are absolute game time: a delay of 1.5 at time 12 is due at 13.5. A period of 0
  // marks a single call, which is why InvokeRepeating refuses it.
  engine.scheduler().Add(*this, *entry, engine.time().time + due, 0.0);
}

void Component::InvokeRepeating(std::string_view method, float first, float period) {
  const MethodEntry* entry = Methods().Find(method);
  if (entry == nullptr || entry->isRoutine() || entry->arg != ArgKind::None) {
    Log::Error("Trying to Invoke method: " + ClassName() + "." + std::string(method) + " couldn't be called.");
    return;
  }
  const float due = DueIn(first);
  if (!std::isfinite(due) || !std::isfinite(period) || period <= 0.0f) {
    Log::Error("InvokeRepeating of " + ClassName() + "." + std::string(method) + " refused: bad delay " +
               std::to_string(first) + " or period " + std::to_string(period));
    return;
  }
  Engine& engine = gameObject_->engine();
  engine.scheduler().Add(*this, *entry, engine.time().time + due, period);
}

void Component::CancelInvoke(std::string_view method) {
  if (const MethodEntry* entry = Methods().Find(method)) gameObject_->engine().scheduler().Cancel(*this, entry);
}

// Of the two overloads only this one passes a null entry; the named one drops an unknown method
// instead of forwarding null.
void Component::CancelInvoke() { gameObject_->engine().scheduler().Cancel(*this, nullptr); }

bool Component::IsInvoking(std::string_view method) const {
  const MethodEntry* entry = Methods().Find(method);
  return entry != nullptr && gameObject_->engine().scheduler().IsPending(*this, entry);
}

bool Component::IsInvoking() const { return !invokes_.empty(); }

// True means that the method was found and took the argument. A routine that Run then refuses to
// start still counts as called.
bool Component::CallMethod(std::string_view method, const MethodArg& arg) {
  const MethodEntry* entry = Methods().Find(method);
  if (entry == nullptr || !entry->Accepts(arg)) {
    Log::Error("Method " + ClassName() + "." + std::string(method) + " couldn't be called.");
    return false;
  }
  if (entry->isRoutine()) {
    Run(entry->routine(*this, arg), std::string(method));
  } else {
    entry->call(*this, arg);
  }
  return true;
}

// Starting needs a live component on an active object, but enabled_ is not consulted, so a
// disabled component can still start routines.
RoutineHandle Component::Run(Routine routine, std::string name) {
  if (!routine) return {};
  if (gameObject_ == nullptr || !gameObject_->activeInHierarchy() || !alive()) {
    Log::Error("Coroutine '" + name + "' couldn't be started because the game object '" +
               (gameObject_ != nullptr ? gameObject_->name : std::string()) + "' is inactive!");
    return {};
  }
  // Finished entries are cleared out on each start, which keeps the list from growing over a long
  // life.
  PruneRoutines();
  std::shared_ptr<RoutineState> state = gameObject_->engine().routines().Start(*this, std::move(routine), std::move(name));
  if (!state) return {};
  // The handle is made before the state is moved into the list. A routine may already have ended
  // when Start returns, and then it is not tracked.
  RoutineHandle handle(state);
  if (!state->done && !state->stopped) routines_.push_back(std::move(state));
  return handle;
}

// The routine gets an empty name, so stopping it by method name does not find it; keep the handle
// for that.
RoutineHandle Component::StartCoroutine(Routine routine) { return Run(std::move(routine), {}); }

RoutineHandle Component::StartCoroutine(std::string_view method, const MethodArg& arg) {
  const MethodEntry* entry = Methods().Find(method);
  if (entry == nullptr || !entry->isRoutine() || !entry->Accepts(arg)) {
    Log::Error("Coroutine '" + std::string(method) + "' couldn't be started: " + ClassName() +
               " has no such routine.");
    return {};
  }
  return Run(entry->routine(*this, arg), std::string(method));
}

void Component::StopCoroutine(const RoutineHandle& routine) {
  std::shared_ptr<RoutineState> state = routine.state().lock();
  // A handle whose state is gone, or that belongs to another component, is ignored. The stopped
  // entry stays in routines_ until the next prune.
  if (!state || state->owner != this) return;
  gameObject_->engine().routines().Stop(*state);
}

void Component::StopCoroutine(std::string_view method) {
  RoutineRunner& runner = gameObject_->engine().routines();
  // Copy: stopping can wake waiters that start or stop routines of this component.
  const auto routines = routines_;
  for (const auto& state : routines) {
    if (state->name == method) runner.Stop(*state);
  }
  PruneRoutines();
}

void Component::StopAllCoroutines() {
  if (routines_.empty()) return;
  RoutineRunner& runner = gameObject_->engine().routines();
  // The list is emptied before anything stops, so routines that woken waiters start meanwhile are
  // tracked afresh and survive this call.
  const auto routines = std::move(routines_);
  routines_.clear();
  for (const auto& state : routines) runner.Stop(*state);
}

void Component::PruneRoutines() {
  std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return s->done || s->stopped; });
}

}  // namespace engine
