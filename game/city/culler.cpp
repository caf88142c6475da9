/*
 * Dresses a person, reports to that person when its mesh comes into or goes out of view, and
 * clears the body away later. Awake finds the materials and the ManAI on the direct parent; the
 * other methods work through that reference and do nothing without it. CheckNDestroy decides
 * whether the body may go, and DestroyMe removes it and asks for a replacement.
 */
#include "game/city/culler.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/city/ai_manager.h"
#include "game/city/man_ai.h"
#include "game/core/game_manager.h"
#include "game/fx/fx_manager.h"

namespace game {

void Culler::Awake() {
  if (auto* mesh = gameObject()->GetComponent<engine::SkinnedMeshRenderer>()) mats = mesh->materials();
  engine::Transform* parent = transform()->parent();
  man = parent != nullptr ? parent->gameObject()->GetComponent<ManAI>() : nullptr;
}

void Culler::Start() {
  if (const ManAI* person = man.get(); person != nullptr && person->Randomise) ChangeClothes();
}

void Culler::ChangeClothes() {
  const ManAI* person = man.get();
  const FxManager* fx = FxManager::Instance();
  if (person == nullptr || fx == nullptr) return;
  // An officer who is also flagged as a gangster passes this check and is dressed below.
  if (person->IsPolice && !person->IsGangsta) return;
  FxManager::Texture clothes;
  // Gang ids 20 and 999 get a zombie outfit, 21 to 998 a suit; without IsGangsta the id is
  // ignored.
  if (person->IsGangsta && (person->gangID < 21 || person->gangID >= 999)) {
    const size_t pick = person->IsShooter ? 0 : 1;
    if (pick < fx->zombieClothes.size()) clothes = fx->zombieClothes[pick];
  } else {
    clothes = fx->GetRandomSuit();
  }
  // A short outfit list leaves no texture, and the present clothes stay on.
  if (!clothes) return;
  for (const engine::MaterialPtr& material : mats) {
    if (material) material->SetMainTexture(clothes);
  }
}

void Culler::OnBecameVisible() {
  if (ManAI* person = man.get()) {
    person->Optimize(true);
    if (pp) engine::Log::Info("OnBecameVisible " + person->gameObject()->name);
  }
}

void Culler::OnBecameInvisible() {
  if (ManAI* person = man.get()) {
    if (pp) engine::Log::Info("OnBecame INVisible " + person->gameObject()->name);
    person->Optimize(false);
  }
}

void Culler::CheckNDestroy() {
  const GameManager* hub = GameManager::Instance();
  const ManAI* person = man.get();
  if (hub == nullptr || person == nullptr) return;
  const engine::Transform* body = root ? root.get() : transform();
  // At exactly 40 the body stays; a frozen one stays at any distance.
  if (hub->DistanceFromPlayer(body->position()) > kRemoveDistance && !person->IsFrozen) DestroyMe();
}

void Culler::DestroyMe() {
  ManAI* person = man.get();
  if (person == nullptr) return;
  // Read before the person is destroyed, because the replacement below depends on it.
  const bool civilian = !person->IsPolice;
  engine::Destroy(person->gameObject());
  CancelInvoke("CheckNDestroy");
  if (civilian) {
    if (AIManager* population = AIManager::Instance()) population->SpawnAIManRandomPos();
  }
}

const engine::MethodTable& Culler::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<Culler>(
      "Culler", {{"ChangeClothes", &Culler::ChangeClothes},
                 {"CheckNDestroy", &Culler::CheckNDestroy},
                 {"DestroyMe", &Culler::DestroyMe}});
  return table;
}

}  // namespace game
