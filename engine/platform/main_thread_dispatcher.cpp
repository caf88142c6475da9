/*
 * Runs posted tasks in order on the thread that calls Drain, inside a scope for its own engine.
 * The queue is shared with posters and closed at shutdown.
 */
#include "engine/platform/main_thread_dispatcher.h"

#include <exception>
#include <string>

namespace engine {

MainThreadDispatcher::MainThreadDispatcher(Engine& engine)
    : engine_(engine), queue_(std::make_shared<DispatchQueue>()) {}

// Closing again after OnShutdown is harmless: the queue is already empty and refusing posts.
MainThreadDispatcher::~MainThreadDispatcher() { queue_->Close(); }

void MainThreadDispatcher::Drain() {
  std::deque<std::function<void()>> tasks = queue_->TakeAll();
  Engine::Scope scope(engine_);
  for (auto& task : tasks) {
    // One failing service callback must not end the frame.
    try {
      task();
    } catch (const std::exception& e) {
      engine_.log().Append(LogLevel::Error, std::string("Dispatcher: a callback failed: ") + e.what());
    } catch (...) {
      engine_.log().Append(LogLevel::Error, "Dispatcher: a callback failed");
    }
  }
}

void MainThreadDispatcher::OnShutdown() { queue_->Close(); }

}  // namespace engine
