/*
 * Holds tasks in a mutex-guarded deque that posters fill and TakeAll empties in one step. Close is
 * final: closed_ is never cleared.
 */
#include "engine/platform/dispatch_queue.h"

namespace engine {

bool DispatchQueue::Post(std::function<void()> task) {
  if (!task) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_) return false;
  tasks_.push_back(std::move(task));
  return true;
}

std::deque<std::function<void()>> DispatchQueue::TakeAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::deque<std::function<void()>> out;
  // Swapped out so that the caller runs the tasks without the lock; a task may then post again
  // without deadlocking.
  out.swap(tasks_);
  return out;
}

void DispatchQueue::Close() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    dropped.swap(tasks_);
  }
  // Destroyed outside the lock: a task's captures may post on destruction.
}

size_t DispatchQueue::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tasks_.size();
}

}  // namespace engine
