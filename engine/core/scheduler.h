#pragma once
// Named calls of one engine instance: methods called by name after a delay or
// repeatedly, on scaled game time.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;
struct MethodEntry;

class Scheduler {
 public:
  /// Adds a pending call; `period` > 0 makes it repeat. The caller has checked the values.
  void Add(Component& target, const MethodEntry& method, double due, double period);
  void Cancel(Component& target, const MethodEntry* method);  // null: all of target's calls
  bool IsPending(const Component& target, const MethodEntry* method) const;  // null: any
  /// Runs every call due at `now`, in due-time order, ties in scheduling order. Calls
  /// scheduled while this runs wait for the next pass.
  void RunDue(double now);
  size_t pendingCount() const { return live_; }

 private:
  struct Call {
    Component* target = nullptr;
    const MethodEntry* method = nullptr;
    double period = 0.0;
    uint32_t generation = 0;
    bool used = false;
    uint64_t pass = 0;  // the pass `runs` counts in
    int runs = 0;
  };
  struct Due {
    double time;
    uint64_t seq;
    uint32_t slot;
    uint32_t generation;
    bool rerun;  // a repeating call's next run: may catch up within the same pass
  };
  static bool Later(const Due& a, const Due& b) {
    return a.time != b.time ? a.time > b.time : a.seq > b.seq;
  }
  void Push(Due due);
  void Release(uint32_t slot);

  std::vector<Call> calls_;
  std::vector<uint32_t> free_;
  std::vector<Due> heap_;
  std::vector<Due> deferred_;
  uint64_t nextSeq_ = 0;
  uint64_t pass_ = 0;
  size_t live_ = 0;
};

}  // namespace engine
