/*
 * Turns a holder's children into an item list whose indices serve as item ids.
 */
#include "game/customisation/gonk_template.h"

#include "engine/core/game_object.h"

namespace game {

std::vector<engine::Ref<VuccoItem>> GonkTemplate::ItemsOf(const engine::Ref<engine::Transform>& holder) {
  std::vector<engine::Ref<VuccoItem>> items;
  const engine::Transform* t = holder.get();
  if (t == nullptr) return items;
  items.reserve(static_cast<size_t>(t->childCount()));
  // A child without the component still takes a slot, keeping indices equal to child positions.
  for (int i = 0; i < t->childCount(); ++i) items.emplace_back(t->GetChild(i)->gameObject()->GetComponent<VuccoItem>());
  return items;
}

}  // namespace game
