#pragma once
// A watcher's own table of the transforms it watches on one change channel.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/transform.h"
#include "engine/core/transform_changes.h"

namespace engine {

/// A watcher's table of the transforms it watches on one channel: for each, the numbers of
/// what it keeps there (renderers; colliders and bodies), in `Lists` lists. A transform is
/// watched from the first number added to it until its last one is removed.
template <class Id, size_t Lists = 1>
class WatchedTransforms {
 public:
  using Ids = std::array<std::vector<Id>, Lists>;

  WatchedTransforms(TransformChanges& changes, ChangeChannel channel) : changes_(&changes), channel_(channel) {}

  void Add(Transform& t, Id id, size_t list = 0);
  void Remove(Transform& t, Id id, size_t list = 0);
  /// What is kept on `t`; null when this table does not watch it.
  const Ids* Find(const Transform& t) const;
  /// Drains the channel: visit(Transform&, const Ids&) for each changed transform of ours.
  /// The visit reads the table; it adds and removes nothing.
  template <class Visit>
  void Drain(Visit&& visit);

 private:
  struct Entry {
    const Transform* transform = nullptr;
    Ids ids;
  };
  /// Where `t`'s entry is; -1 when it is not one of ours.
  int32_t SlotOf(const Transform& t) const;

  TransformChanges* changes_;
  ChangeChannel channel_;
  std::vector<Entry> entries_;
  std::vector<int32_t> free_;
};

template <class Id, size_t Lists>
int32_t WatchedTransforms<Id, Lists>::SlotOf(const Transform& t) const {
  const int32_t slot = t.watchSlot(channel_);
  if (slot < 0 || static_cast<size_t>(slot) >= entries_.size()) return -1;
  return entries_[static_cast<size_t>(slot)].transform == &t ? slot : -1;
}

template <class Id, size_t Lists>
void WatchedTransforms<Id, Lists>::Add(Transform& t, Id id, size_t list) {
  if (list >= Lists) return;
  int32_t slot = SlotOf(t);
  if (slot < 0) {
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      slot = static_cast<int32_t>(entries_.size());
      entries_.emplace_back();
    }
    entries_[static_cast<size_t>(slot)].transform = &t;
    changes_->Watch(t, channel_, slot);
  }
  entries_[static_cast<size_t>(slot)].ids[list].push_back(id);
}

template <class Id, size_t Lists>
void WatchedTransforms<Id, Lists>::Remove(Transform& t, Id id, size_t list) {
  const int32_t slot = SlotOf(t);
  if (slot < 0 || list >= Lists) return;
  Entry& entry = entries_[static_cast<size_t>(slot)];
  std::erase(entry.ids[list], id);
  for (const std::vector<Id>& ids : entry.ids) {
    if (!ids.empty()) return;
  }
  entry.transform = nullptr;
  free_.push_back(slot);
  changes_->Unwatch(t, channel_);
}

template <class Id, size_t Lists>
const typename WatchedTransforms<Id, Lists>::Ids* WatchedTransforms<Id, Lists>::Find(const Transform& t) const {
  const int32_t slot = SlotOf(t);
  return slot >= 0 ? &entries_[static_cast<size_t>(slot)].ids : nullptr;
}

template <class Id, size_t Lists>
template <class Visit>
void WatchedTransforms<Id, Lists>::Drain(Visit&& visit) {
  changes_->Drain(channel_, [&](Transform& t) {
    if (const int32_t slot = SlotOf(t); slot >= 0) visit(t, entries_[static_cast<size_t>(slot)].ids);
  });
}

}  // namespace engine
