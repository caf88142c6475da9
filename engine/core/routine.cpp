/*
 * Runs coroutines in step with the engine's passes. Start takes the coroutine over from its
 * Routine and resumes it at once; when it suspends, the awaiter has recorded the wait in the
 * RoutineState, and File puts that state on the frame, fixed-step or end-of-frame list. The
 * matching pass takes it off and resumes it when due. When a routine finishes, fails or is stopped
 * through Stop, the routines waiting on it are made ready for the next frame pass.
 */
#include "engine/core/routine.h"

#include <cmath>
#include <exception>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// Waits read the owner's clock, not the current instance's: a routine may be started
// while another instance is current.
Engine& OwnerEngine(const RoutineState& state) {
  return state.engine != nullptr ? *state.engine : Engine::Current();
}
}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    // Emptying the other side leaves one owner, so the coroutine is not destroyed twice.
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();  // never started
}

Routine::promise_type::NestedAwaiter Routine::promise_type::await_transform(Routine&& child) {
  if (state == nullptr || state->owner == nullptr) return {};
  return NestedAwaiter{state->owner->StartCoroutine(std::move(child))};
}

Routine::promise_type::OperationAwaiter Routine::promise_type::await_transform(
    std::shared_ptr<AsyncOperation> operation) {
  OperationAwaiter awaiter;
  awaiter.operation = std::move(operation);
  return awaiter;
}

bool Routine::promise_type::OperationAwaiter::await_ready() const { return !operation || operation->isDone; }

void Routine::promise_type::OperationAwaiter::await_suspend(Routine::Handle h) const {
  // The condition holds its own reference, so the operation stays valid for polling whatever
  // happens to the awaiter.
  std::shared_ptr<AsyncOperation> op = operation;
  detail::SetWait(h, WaitKind::Until, 0.0, [op] { return op->isDone; });
}

bool RoutineHandle::running() const {
  std::shared_ptr<RoutineState> state = state_.lock();
  return state && !state->done && !state->stopped;
}

void RoutineHandle::await_suspend(Routine::Handle waiter) const {
  RoutineState* parent = waiter.promise().state;
  std::shared_ptr<RoutineState> child = state_.lock();
  if (parent == nullptr) return;
  if (!child) {
    parent->wait = WaitKind::NextFrame;
    return;
  }
  parent->wait = WaitKind::Routine;
  // Held weakly, so a child does not keep its waiting parent alive.
  child->waiters.push_back(parent->weak_from_this());
}

namespace detail {

void SetWait(Routine::Handle handle, WaitKind kind, double value, std::function<bool()> condition) {
  RoutineState* state = handle.promise().state;
  if (state == nullptr) return;
  Engine& engine = OwnerEngine(*state);
  // Catches NaN, infinity and negatives. A Seconds wait of -2 becomes 0, so wakeAt is the current
  // time and the later-frame test in RunFramePass delays it to the next frame.
  if (!std::isfinite(value) || value < 0.0) {
    engine.log().Append(LogLevel::Warning, "Routine wait of " + std::to_string(value) + " s treated as one frame");
    value = 0.0;
  }
  state->wait = kind;
  state->suspendedFrame = engine.time().frameCount;
  state->condition = std::move(condition);
  if (kind == WaitKind::Seconds) state->wakeAt = engine.time().time + value;
  if (kind == WaitKind::Realtime) state->wakeAt = engine.RealtimeSinceStartup() + value;
}

}  // namespace detail

RoutineRunner::~RoutineRunner() { StopAll(); }

std::shared_ptr<RoutineState> RoutineRunner::Start(Component& owner, Routine routine, std::string name) {
  Routine::Handle handle = routine.Release();
  if (!handle) return nullptr;
  auto state = std::make_shared<RoutineState>();
  state->handle = handle;
  state->owner = &owner;
  state->engine = owner.gameObject() != nullptr ? &owner.gameObject()->engine() : nullptr;
  state->name = std::move(name);
  // Must be set before Resume, since awaiters reach the state through the promise during the first
  // run.
  handle.promise().state = state.get();
  Resume(state);
  // May already be done, when the routine ended without suspending.
  return state;
}

void RoutineRunner::Stop(RoutineState& state) {
  if (state.done || state.stopped) return;
  state.stopped = true;
  // A routine that stops itself is still executing in its frame, so Resume destroys it once
  // control comes back.
  if (!state.running) state.DestroyFrame();
  // Whoever waited on it goes on rather than hanging.
  for (const auto& weak : state.waiters) {
    if (StatePtr waiter = weak.lock(); waiter && !waiter->stopped && waiter->wait == WaitKind::Routine) {
      // Ready has no later-frame test, so the waiter goes on at the next frame pass.
      waiter->wait = WaitKind::Ready;
      frameWaits_.push_back(std::move(waiter));
    }
  }
  state.waiters.clear();
}

void RoutineRunner::Resume(const StatePtr& held) {
  StatePtr state = held;  // keep it alive while its code runs
  if (state->stopped || state->done || !state->handle) return;
  // Cleared so that None after the resume means no awaiter recorded a wait, a case File turns into
  // a one-frame wait.
  state->wait = WaitKind::None;
  state->condition = {};
  state->running = true;
  state->handle.resume();
  state->running = false;
  if (state->handle.done()) {
    // The error lives in the promise, so it is read before Finish destroys the frame. Finish also
    // wakes the waiters, so a failed child does not hold up its parent.
    if (std::exception_ptr error = state->handle.promise().error) {
      std::string what = "unknown error";
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        what = e.what();
      } catch (...) {
      }
      OwnerEngine(*state).log().Append(
          LogLevel::Error, "Routine " + (state->owner != nullptr ? state->owner->ClassName() : std::string("?")) +
                               (state->name.empty() ? "" : "." + state->name) + " failed: " + what);
    }
    Finish(*state);
    return;
  }
  if (state->stopped) {
    state->DestroyFrame();
    return;
  }
  File(state);
}

void RoutineRunner::File(const StatePtr& state) {
  switch (state->wait) {
    case WaitKind::FixedStep: fixedWaits_.push_back(state); break;
    case WaitKind::EndOfFrame: endOfFrameWaits_.push_back(state); break;
    // Being on no list, it is neither kept alive by the runner nor counted by activeCount.
    case WaitKind::Routine: break;  // the awaited routine wakes it
    case WaitKind::None:            // suspended on something else: try again next frame
      state->wait = WaitKind::NextFrame;
      state->suspendedFrame = OwnerEngine(*state).time().frameCount;
      frameWaits_.push_back(state);
      break;
    default: frameWaits_.push_back(state); break;
  }
}

void RoutineRunner::Finish(RoutineState& state) {
  // Set before the frame goes, so a Stop on this state from a local's destructor returns at once.
  state.done = true;
  state.DestroyFrame();
  for (const auto& weak : state.waiters) {
    if (StatePtr waiter = weak.lock(); waiter && !waiter->stopped && waiter->wait == WaitKind::Routine) {
      waiter->wait = WaitKind::Ready;
      frameWaits_.push_back(std::move(waiter));
    }
  }
  state.waiters.clear();
}

void RoutineRunner::RunFramePass(int64_t frame, double time, double realtime) {
  scratch_.clear();
  // Swapping lets routines started or filed during the pass collect in frameWaits_ for the next
  // pass, without changing the list being walked.
  scratch_.swap(frameWaits_);
  for (const StatePtr& state : scratch_) {
    // Stop leaves entries in their lists; they are dropped here.
    if (state->stopped || state->done) continue;
    const bool later = frame > state->suspendedFrame;
    bool ready = false;
    switch (state->wait) {
      case WaitKind::Ready: ready = true; break;
      // Suspended in frame 10 at time 2.0 for 0.5 s, wakeAt is 2.5: frame 11 at 2.4 files it
      // again, frame 12 at 2.6 resumes it.
      case WaitKind::Seconds: ready = later && time >= state->wakeAt; break;
      case WaitKind::Realtime: ready = later && realtime >= state->wakeAt; break;
      // The condition is not called in the frame that suspended; an empty one just waits for a
      // later frame.
      case WaitKind::Until: ready = later && (!state->condition || state->condition()); break;
      case WaitKind::While: ready = later && (!state->condition || !state->condition()); break;
      default: ready = later; break;
    }
    if (ready) {
      Resume(state);
    } else {
      frameWaits_.push_back(state);
    }
  }
  scratch_.clear();
}

void RoutineRunner::RunFixedStepPass() {
  if (fixedWaits_.empty()) return;
  scratch_.clear();
  scratch_.swap(fixedWaits_);
  // Resume skips stopped entries itself. A routine that waits for a fixed step again lands in
  // fixedWaits_ and runs in the next pass.
  for (const StatePtr& state : scratch_) Resume(state);
  scratch_.clear();
}

void RoutineRunner::RunEndOfFramePass() {
  if (endOfFrameWaits_.empty()) return;
  scratch_.clear();
  scratch_.swap(endOfFrameWaits_);
  for (const StatePtr& state : scratch_) Resume(state);
  scratch_.clear();
}

void RoutineRunner::StopAll() {
  for (auto* list : {&frameWaits_, &fixedWaits_, &endOfFrameWaits_}) {
    for (const StatePtr& state : *list) {
      // Marked first, so running() is already false while the routine's locals are destroyed.
      state->stopped = true;
      state->DestroyFrame();
    }
    list->clear();
  }
}

size_t RoutineRunner::activeCount() const {
  // Counts list entries, so a stopped routine is included until its pass drops it.
  return frameWaits_.size() + fixedWaits_.size() + endOfFrameWaits_.size();
}

}  // namespace engine
