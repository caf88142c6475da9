/*
 * Finds bones by fixed child indices and uses them to enlarge the head of the model this component
 * hangs under. If the chibi look is already on, Start scales at once; otherwise it registers the
 * parent in the population manager's list, and OnDestroy takes it out again.
 */
#include "game/city/chibi_maker.h"

#include <algorithm>
#include <initializer_list>

#include "engine/core/game_object.h"
#include "game/city/ai_manager.h"

namespace game {

namespace {

engine::Transform* Walk(engine::Transform* at, std::initializer_list<int> path) {
  for (int index : path) {
    // A missing child ends the walk with null, so callers must test the result.
    if (at == nullptr || index >= at->childCount()) return nullptr;
    at = at->GetChild(index);
  }
  return at;
}

engine::Transform* Parent(const engine::Component& c) { return c.transform()->parent(); }

}  // namespace

engine::Transform* ChibiMaker::HeadBone(engine::Transform* start, bool fromModel) {
  // The whole-model path is the rig path with a leading step to child 1.
  return fromModel ? Walk(start, {1, 2, 0, 0, 1, 0}) : Walk(start, {2, 0, 0, 1, 0});
}

void ChibiMaker::Start() {
  engine::Transform* parent = Parent(*this);
  if (parent == nullptr || parent->gameObject()->CompareTag("PPL")) return;
  AIManager* population = AIManager::Instance();
  if (population == nullptr) return;
  if (population->chibiTown) {
    transform()->SetLocalScale(engine::Vector3(0.7f, 0.6f, 0.7f));
    if (engine::Transform* head = HeadBone(parent, true)) head->SetLocalScale(engine::Vector3(3.0f, 3.0f, 3.0f));
    return;
  }
  auto& list = population->otherSMRs;
  if (std::find(list.begin(), list.end(), engine::Ref<engine::Transform>(parent)) == list.end()) list.emplace_back(parent);
}

void ChibiMaker::OnDestroy() {
  engine::Transform* parent = Parent(*this);
  AIManager* population = AIManager::Instance();
  if (parent == nullptr || population == nullptr) return;
  // References whose object has gone are dropped in the same pass.
  std::erase_if(population->otherSMRs, [parent](const engine::Ref<engine::Transform>& r) { return !r || r.get() == parent; });
}

}  // namespace game
