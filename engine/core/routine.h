#pragma once
// Step-wise routines: C++20 coroutines that resume across frames. A routine belongs to
// the component that started it, stops when that component's object is deactivated
// or destroyed, and waits with `co_await` on one of the wait kinds below.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Engine;
struct AsyncOperation;
struct RoutineState;

/// What a suspended routine waits for.
enum class WaitKind : uint8_t {
  None,
  NextFrame,
  Seconds,     // game time
  Realtime,    // real time
  FixedStep,   // after the next physics step
  EndOfFrame,
  Until,       // a condition becomes true
  While,       // a condition becomes false
  Routine,     // another routine ends
  Ready,       // woken by the routine it waited for
};

/// The coroutine type of a routine. Create one by calling a coroutine member function
/// and hand it to Component::StartCoroutine.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineState* state = nullptr;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    // A nested routine runs on the same component and is awaited.
    struct NestedAwaiter;
    NestedAwaiter await_transform(Routine&& child);
    struct OperationAwaiter;
    OperationAwaiter await_transform(std::shared_ptr<AsyncOperation> operation);
    template <class Awaitable>
      requires(!std::is_same_v<std::remove_cvref_t<Awaitable>, Routine> &&
               !std::is_same_v<std::remove_cvref_t<Awaitable>, std::shared_ptr<AsyncOperation>>)
    Awaitable&& await_transform(Awaitable&& awaitable) {
      return std::forward<Awaitable>(awaitable);
    }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  explicit operator bool() const { return static_cast<bool>(handle_); }
  /// Hands the coroutine over to the runner.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

/// A weak handle to a started routine (for StopCoroutine and for awaiting it).
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
  /// True while the routine has neither finished nor been stopped.
  bool running() const;
  explicit operator bool() const { return running(); }
  const std::weak_ptr<RoutineState>& state() const { return state_; }

  bool await_ready() const { return !running(); }
  void await_suspend(Routine::Handle waiter) const;
  void await_resume() const {}

 private:
  std::weak_ptr<RoutineState> state_;
};

namespace detail {
// Records the wait in the suspending routine; the runner files it after it suspends.
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
void SetWait(Routine::Handle handle, WaitKind kind, double value = 0.0, std::function<bool()> condition = {});
}  // namespace detail

/// Resumes on the next frame.
struct NextFrame : detail::WaitBase {
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::NextFrame); }
};
/// Resumes after `seconds` of scaled game time (at least one frame later).
struct WaitForSeconds : detail::WaitBase {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::Seconds, seconds); }
};
/// Resumes after `seconds` of real time, whatever the time scale.
struct WaitForSecondsRealtime : detail::WaitBase {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::Realtime, seconds); }
};
/// Resumes after the next physics step.
struct WaitForFixedUpdate : detail::WaitBase {
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::FixedStep); }
};
/// Resumes at the end of the current frame, after rendering.
struct WaitForEndOfFrame : detail::WaitBase {
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::EndOfFrame); }
};
/// Resumes on the first frame (after this one) on which the condition holds.
struct WaitUntil : detail::WaitBase {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::Until, 0.0, condition); }
};
/// Resumes on the first frame (after this one) on which the condition fails.
struct WaitWhile : detail::WaitBase {
  explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::While, 0.0, condition); }
};

/// The runner's record of one started routine.
struct RoutineState : std::enable_shared_from_this<RoutineState> {
  Routine::Handle handle;
  Component* owner = nullptr;
  Engine* engine = nullptr;  // the owner's instance: its waits read this clock
  std::string name;         // set when started by name
  WaitKind wait = WaitKind::None;
  double wakeAt = 0.0;      // for Seconds and Realtime
  std::function<bool()> condition;
  int64_t suspendedFrame = 0;
  std::vector<std::weak_ptr<RoutineState>> waiters;
  bool running = false;     // inside resume()
  bool stopped = false;
  bool done = false;

  RoutineState() = default;
  RoutineState(const RoutineState&) = delete;
  RoutineState& operator=(const RoutineState&) = delete;
  ~RoutineState() { DestroyFrame(); }
  void DestroyFrame() {
    if (handle) {
      handle.destroy();
      handle = {};
    }
  }
};

/// Runs every routine of one engine instance; the frame loop calls its passes.
class RoutineRunner {
 public:
  RoutineRunner() = default;
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  /// Runs the routine up to its first wait. The owner must be alive and active.
  std::shared_ptr<RoutineState> Start(Component& owner, Routine routine, std::string name);
  /// Stops a routine; one that is running stops at its next wait.
  void Stop(RoutineState& state);

  /// After Update: next-frame, timed and conditional waits, and woken waiters.
  void RunFramePass(int64_t frame, double time, double realtime);
  void RunFixedStepPass();
  void RunEndOfFramePass();
  /// Stops everything (engine shutdown).
  void StopAll();

  size_t activeCount() const;

 private:
  using StatePtr = std::shared_ptr<RoutineState>;
  void Resume(const StatePtr& state);
  void File(const StatePtr& state);
  void Finish(RoutineState& state);

  std::vector<StatePtr> frameWaits_;
  std::vector<StatePtr> fixedWaits_;
  std::vector<StatePtr> endOfFrameWaits_;
  std::vector<StatePtr> scratch_;
};

struct Routine::promise_type::NestedAwaiter {
  RoutineHandle child;
  bool await_ready() const { return child.await_ready(); }
  void await_suspend(Routine::Handle waiter) const { child.await_suspend(waiter); }
  void await_resume() const {}
};

struct Routine::promise_type::OperationAwaiter : detail::WaitBase {
  std::shared_ptr<AsyncOperation> operation;
  bool await_ready() const;
  void await_suspend(Routine::Handle h) const;
};

}  // namespace engine
