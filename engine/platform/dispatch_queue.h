#pragma once
// A thread-safe list of tasks for the main thread, shared with the threads that post.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

/// The thread-safe queue behind a dispatcher. Worker threads keep a shared handle to
/// it, so a post after the instance is gone is dropped instead of touching freed memory.
class DispatchQueue {
 public:
  /// Queues `task`; false once the queue is closed.
  bool Post(std::function<void()> task);
  /// Takes every queued task, in posting order.
  std::deque<std::function<void()>> TakeAll();
  /// Refuses later posts and drops what is queued.
  void Close();
  size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  bool closed_ = false;
};

}  // namespace engine
