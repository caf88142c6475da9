#pragma once
// Runs callbacks of platform services on the engine's thread: anything may post from
// any thread, and the queue is drained at the frame's dispatch point.

#include <functional>
#include <memory>

#include "engine/core/engine.h"
#include "engine/platform/dispatch_queue.h"

namespace engine {

class MainThreadDispatcher : public EngineModule {
 public:
  explicit MainThreadDispatcher(Engine& engine);
  ~MainThreadDispatcher() override;

  /// The dispatcher of the current instance.
  static MainThreadDispatcher& Current() { return Engine::Current().Module<MainThreadDispatcher>(); }

  /// Queues `task` for the next dispatch point; callable from any thread.
  void Post(std::function<void()> task) { queue_->Post(std::move(task)); }
  /// A handle for worker threads that may outlive this instance.
  std::shared_ptr<DispatchQueue> queue() const { return queue_; }
  /// Tasks waiting for the next dispatch.
  size_t pending() const { return queue_->size(); }

  /// Runs what was queued before the drain began; tasks they post wait a frame, so a
  /// task that re-posts itself cannot hold the frame.
  void Drain();

  void OnDispatch() override { Drain(); }
  void OnShutdown() override;

 private:
  Engine& engine_;
  std::shared_ptr<DispatchQueue> queue_;
};

}  // namespace engine
