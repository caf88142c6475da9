/*
 * Creates objects until the pool reaches its capacity, then cycles through the slots with a cursor
 * the caller keeps.
 */
#include "game/core/ring_pool.h"

#include "engine/core/engine.h"

namespace game {

engine::GameObject* TakeFromPool(std::vector<engine::Ref<engine::GameObject>>& pool, int32_t& cursor,
                                 int32_t capacity, const std::string& templateName) {
  if (capacity <= 0) return nullptr;
  const auto size = static_cast<int32_t>(pool.size());
  if (size < capacity) {
    engine::GameObject* created = engine::Instantiate(templateName);
    if (created != nullptr) pool.emplace_back(created);
    return created;
  }
  // With capacity 3 the cursor runs 0, 1, 2, 3, and the call that finds 3 starts again at 0.
  if (cursor < 0 || cursor >= capacity || cursor >= size) cursor = 0;
  engine::Ref<engine::GameObject>& slot = pool[static_cast<size_t>(cursor)];
  if (!slot) slot = engine::Instantiate(templateName);
  ++cursor;
  // A reused object comes back as its last user left it; nothing is reset here.
  return slot.get();
}

}  // namespace game
