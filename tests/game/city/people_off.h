#pragma once
// The city's people switched off and kept off, for city tests about something else: the
// crowd's bodies and colliders would only slow every physics step down.

#include <initializer_list>

#include "engine/core/game_object.h"
#include "game/city/ai_manager.h"

namespace game::testing {

/// Stops the population manager's spawning and switches every person and walker in the scene off.
inline void SwitchPeopleOff() {
  if (AIManager* population = AIManager::Instance()) population->CancelInvoke();
  for (engine::GameObject* person : engine::GameObject::FindGameObjectsWithTag("PPL")) person->SetActive(false);
  // The two street walkers are no pedestrians of the pool.
  for (const char* walker : {"Walker0", "Walker1"}) {
    if (engine::GameObject* found = engine::GameObject::Find(walker)) found->SetActive(false);
  }
}

}  // namespace game::testing
