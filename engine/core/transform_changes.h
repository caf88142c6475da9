#pragma once
// Which transforms changed since a system last looked. A system that keeps something per
// transform (physics poses, renderer bounds) watches the transforms it holds on a channel
// of its own and drains that channel when it runs, instead of reading every transform it
// holds each frame. A watched transform is queued once per channel until drained: when it
// or one above it moves or is re-parented, or its object changes layer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Transform;

enum class ChangeChannel : uint8_t { Physics = 0, Render = 1 };

class TransformChanges {
 public:
  static constexpr int kChannels = 2;

  TransformChanges() = default;
  TransformChanges(const TransformChanges&) = delete;
  TransformChanges& operator=(const TransformChanges&) = delete;

  /// Starts queueing `t`'s changes on `channel`; `slot` (>= 0) is the watcher's own number
  /// for it, read back with Transform::watchSlot. Being watched queues nothing.
  void Watch(Transform& t, ChangeChannel channel, int32_t slot);
  /// Stops watching and drops `t` from the channel's queue.
  void Unwatch(Transform& t, ChangeChannel channel);
  /// Drops `t` from the channel's queue: a change the watcher made itself.
  void Forget(Transform& t, ChangeChannel channel);
  /// Calls visit(Transform&) for each transform queued on `channel`, in the order queued,
  /// and empties the queue. A transform destroyed before its turn is skipped; one changed
  /// again after its visit is queued for the next drain. Drains of one channel don't nest.
  template <class Visit>
  void Drain(ChangeChannel channel, Visit&& visit);
  /// Entries waiting on `channel` (one dropped before the drain still counts as a gap).
  size_t pending(ChangeChannel channel) const { return queues_[Index(channel)].size(); }

 private:
  friend class Transform;

  static constexpr size_t Index(ChangeChannel channel) { return static_cast<size_t>(channel); }
  /// Queues `t` on each channel that watches it and has not queued it yet.
  void Queue(Transform& t);
  /// Takes `t` out of whichever list of `channel` holds it.
  void Remove(Transform& t, size_t channel);
  /// The transform goes: out of every queue.
  void Drop(Transform& t);
  void BeginDrain(size_t channel, std::vector<Transform*>& drained);
  void EndDrain(size_t channel, std::vector<Transform*>& drained);
  /// Clears `t`'s marks for `channel` when it is still the entry at `index` of the drain.
  static bool Take(std::vector<Transform*>& drained, size_t index, size_t channel);

  std::array<std::vector<Transform*>, kChannels> queues_;
  std::array<std::vector<Transform*>*, kChannels> draining_{};
  std::array<std::vector<Transform*>, kChannels> spare_;
};

template <class Visit>
void TransformChanges::Drain(ChangeChannel channel, Visit&& visit) {
  const size_t c = Index(channel);
  if (draining_[c] != nullptr || queues_[c].empty()) return;
  std::vector<Transform*> drained;
  BeginDrain(c, drained);
  for (size_t i = 0; i < drained.size(); ++i) {
    Transform* t = drained[i];
    if (Take(drained, i, c)) visit(*t);
  }
  EndDrain(c, drained);
}

}  // namespace engine
