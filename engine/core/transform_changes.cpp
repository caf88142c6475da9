/*
 * Keeps one list of changed transforms per channel, along with marks on each transform that say
 * whether and where it is listed. Queue appends a watched transform once and stores its place in
 * queuePos_, so Remove needs one indexed write and no search. A drain moves the list into the
 * caller's vector, and inDrain_ then tells Remove which of the two lists holds the entry. Take
 * clears the marks before the visit, so a change made during the visit queues the transform anew.
 */
#include "engine/core/transform_changes.h"

#include "engine/core/transform.h"

namespace engine {

namespace {
constexpr uint8_t Bit(size_t channel) { return static_cast<uint8_t>(1u << channel); }
}  // namespace

void TransformChanges::Watch(Transform& t, ChangeChannel channel, int32_t slot) {
  const size_t c = Index(channel);
  t.watchSlot_[c] = slot;
  t.watched_ = static_cast<uint8_t>(t.watched_ | Bit(c));
}

void TransformChanges::Unwatch(Transform& t, ChangeChannel channel) {
  const size_t c = Index(channel);
  Remove(t, c);
  t.watchSlot_[c] = -1;
  t.watched_ = static_cast<uint8_t>(t.watched_ & ~Bit(c));
}

void TransformChanges::Forget(Transform& t, ChangeChannel channel) { Remove(t, Index(channel)); }

void TransformChanges::Queue(Transform& t) {
  for (size_t c = 0; c < kChannels; ++c) {
    const uint8_t bit = Bit(c);
    if ((t.watched_ & bit) == 0 || (t.queued_ & bit) != 0) continue;
    t.queuePos_[c] = static_cast<uint32_t>(queues_[c].size());
    queues_[c].push_back(&t);
    t.queued_ = static_cast<uint8_t>(t.queued_ | bit);
  }
}

void TransformChanges::Remove(Transform& t, size_t c) {
  const uint8_t bit = Bit(c);
  if ((t.queued_ & bit) == 0) return;
  // Left as a gap: the drain keeps the order things were queued in.
  std::vector<Transform*>* list = (t.inDrain_ & bit) != 0 ? draining_[c] : &queues_[c];
  const size_t pos = t.queuePos_[c];
  // Erasing the entry would shift the later ones away from the places their queuePos_ holds.
  if (list != nullptr && pos < list->size() && (*list)[pos] == &t) (*list)[pos] = nullptr;
  t.queued_ = static_cast<uint8_t>(t.queued_ & ~bit);
  t.inDrain_ = static_cast<uint8_t>(t.inDrain_ & ~bit);
}

void TransformChanges::Drop(Transform& t) {
  for (size_t c = 0; c < kChannels; ++c) Remove(t, c);
}

void TransformChanges::BeginDrain(size_t c, std::vector<Transform*>& drained) {
  drained.swap(queues_[c]);
  // The buffer EndDrain put aside becomes the new queue, so two buffers alternate and keep their
  // capacity.
  queues_[c].swap(spare_[c]);
  queues_[c].clear();
  draining_[c] = &drained;
  const uint8_t bit = Bit(c);
  for (Transform* t : drained) {
    if (t != nullptr) t->inDrain_ = static_cast<uint8_t>(t->inDrain_ | bit);
  }
}

void TransformChanges::EndDrain(size_t c, std::vector<Transform*>& drained) {
  draining_[c] = nullptr;
  drained.clear();
  spare_[c].swap(drained);
}

bool TransformChanges::Take(std::vector<Transform*>& drained, size_t index, size_t c) {
  Transform* t = drained[index];
  if (t == nullptr) return false;
  const uint8_t bit = Bit(c);
  t->queued_ = static_cast<uint8_t>(t->queued_ & ~bit);
  t->inDrain_ = static_cast<uint8_t>(t->inDrain_ & ~bit);
  return true;
}

}  // namespace engine
