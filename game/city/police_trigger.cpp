#include "game/city/police_trigger.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/city/man_ai.h"

namespace game {

void PoliceTrigger::Awake() { man = GetComponentInParent<ManAI>(true); }

void PoliceTrigger::OnTriggerEnter(engine::Collider& other) {
  // A volume that was never switched on has not looked for its person yet.
  if (!man) man = GetComponentInParent<ManAI>(true);
  if (ManAI* person = man.get(); person != nullptr && other.CompareTag("Player")) person->StartHitting();
}

void PoliceTrigger::OnTriggerExit(engine::Collider& other) {
  if (ManAI* person = man.get(); person != nullptr && other.CompareTag("Player")) person->StopHitting();
}

}  // namespace game
