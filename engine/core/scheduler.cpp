/*
 * Keeps delayed and repeating method calls in a time-ordered heap and runs the ones that are due.
 * A call lives in a reusable slot of calls_, its target lists that slot in invokes_, and a heap
 * entry refers to it by slot and generation. Cancelling frees the slot but leaves the heap entry
 * behind, which RunDue discards when it comes to the top.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/method_table.h"

namespace engine {

namespace {
// A repeating call that falls this far behind in one frame drops the rest of its
// backlog instead of stalling the frame.
constexpr int kMaxCatchUpRuns = 1000;
}  // namespace

void Scheduler::Push(Due due) {
  heap_.push_back(due);
  std::push_heap(heap_.begin(), heap_.end(), Later);
}

void Scheduler::Add(Component& target, const MethodEntry& method, double due, double period) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(calls_.size());
    calls_.emplace_back();
  }
  Call& call = calls_[slot];
  call.target = &target;
  call.method = &method;
  call.period = period;
  call.used = true;
  ++live_;
  target.invokes_.push_back(slot);
  Push({due, nextSeq_++, slot, call.generation, false});
}

// Leaves the target's invokes_ alone, so the caller must drop the slot there, as Cancel and RunDue
// do.
void Scheduler::Release(uint32_t slot) {
  Call& call = calls_[slot];
  call.used = false;
  call.target = nullptr;
  call.method = nullptr;
  ++call.generation;  // entries still in the heap go stale
  --live_;
  free_.push_back(slot);
}

void Scheduler::Cancel(Component& target, const MethodEntry* method) {
  auto& slots = target.invokes_;
  auto keep = slots.begin();
  for (auto it = slots.begin(); it != slots.end(); ++it) {
    if (method == nullptr || calls_[*it].method == method) {
      Release(*it);
    } else {
      *keep++ = *it;
    }
  }
  slots.erase(keep, slots.end());
}

bool Scheduler::IsPending(const Component& target, const MethodEntry* method) const {
  if (method == nullptr) return !target.invokes_.empty();
  return std::any_of(target.invokes_.begin(), target.invokes_.end(),
                     [&](uint32_t slot) { return calls_[slot].method == method; });
}

void Scheduler::RunDue(double now) {
  const uint64_t passStart = nextSeq_;
  ++pass_;
  while (!heap_.empty() && heap_.front().time <= now) {
    std::pop_heap(heap_.begin(), heap_.end(), Later);
    const Due due = heap_.back();
    heap_.pop_back();
    Call& call = calls_[due.slot];
    if (!call.used || call.generation != due.generation) continue;  // cancelled
    // Without this test a method that schedules itself with zero delay would be due again at once,
    // and the loop would not end.
    if (due.seq >= passStart && !due.rerun) {
      deferred_.push_back(due);  // scheduled during this pass: next frame
      continue;
    }
    Component* target = call.target;
    const MethodEntry* method = call.method;
    if (call.period > 0.0) {
      if (call.pass != pass_) {
        call.pass = pass_;
        call.runs = 0;
      }
      // Queued before the method runs, so a Cancel from inside the method also stops the repeats.
      // With due 1.0, period 0.25 and now 1.6 the call runs for 1.0, 1.25 and 1.5, and the entry
      // for 1.75 stays in the heap.
      Due next{due.time + call.period, nextSeq_++, due.slot, due.generation, true};
      if (next.time <= now && ++call.runs >= kMaxCatchUpRuns) {
        next.time = now + call.period;
        next.rerun = false;
      }
      Push(next);
    } else {
      // A one-shot leaves the pending set before it runs, so it may schedule itself.
      auto& slots = target->invokes_;
      slots.erase(std::find(slots.begin(), slots.end(), due.slot));
      Release(due.slot);
    }
    // The method may add calls and so reallocate calls_; target and method were copied out for
    // that reason, and call is not read past here.
    method->call(*target, MethodArg{});
  }
  for (const Due& due : deferred_) Push(due);
  deferred_.clear();
}

}  // namespace engine
