/*
 * Mirrors the local positions of a list of transforms, and separately gives the first child's
 * model a random first material.
 */
#include "game/core/flip_list.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace game {

void FlipList::Flip() {
  // All positions are copied before the first write; otherwise the second half would read values
  // already overwritten.
  std::vector<engine::Vector3> positions;
  positions.reserve(list.size());
  for (const engine::Ref<engine::Transform>& entry : list) {
    const engine::Transform* t = entry.get();
    // A missing entry keeps its slot as zero so the indices still match; its mirror partner then
    // moves to the local origin.
    positions.push_back(t != nullptr ? t->localPosition() : engine::Vector3::zero());
  }
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    // With three entries, 0 and 2 swap and 1 keeps its place.
    if (engine::Transform* t = list[i].get()) t->SetLocalPosition(positions[n - 1 - i]);
  }
}

void FlipList::SetSkin() {
  engine::Transform* first = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
  smr = first != nullptr ? first->gameObject()->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
  engine::SkinnedMeshRenderer* model = smr.get();
  if (model == nullptr || timothyClothes.empty()) {
    engine::Log::Warning("FlipList: " + gameObject()->name + " has no skinned first child or no clothes");
    return;
  }
  const int pick = engine::Random::Range(0, static_cast<int>(timothyClothes.size()));
  if (pick < 0 || static_cast<size_t>(pick) >= timothyClothes.size()) return;
  mat0 = timothyClothes[static_cast<size_t>(pick)];
  // Works on a copy of the list so that the materials after the first are kept.
  std::vector<engine::MaterialPtr> materials = model->sharedMaterials();
  if (materials.empty()) {
    materials.push_back(mat0);
  } else {
    materials.front() = mat0;
  }
  model->SetSharedMaterials(std::move(materials));
  engine::Log::Info(mat0 != nullptr ? mat0->name : std::string("null"));
}

}  // namespace game
