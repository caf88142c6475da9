#include "game/city/man_ai.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace game {

// Health, fleeing and ragdolls come with the city's people; until then the calls are
// logged so that the shots that reach a person can be seen.

void ManAI::AlertGang() { engine::Log::Info("ManAI: alerting a gang is not in this build yet"); }

void ManAI::TakeDamage(int32_t damage, engine::Vector3 force, bool headHit) {
  engine::Log::Info("ManAI: " + gameObject()->name + " takes " + std::to_string(damage) +
                    (headHit ? " to the head" : "") + " pushed by " + std::to_string(force.magnitude()) +
                    "; people are not in this build yet");
}

bool ManAI::GetScared() {
  engine::Log::Info("ManAI: " + gameObject()->name + " is scared; people are not in this build yet");
  return true;
}

void ManAI::StartDancing() { engine::Log::Info("ManAI: " + gameObject()->name + " would dance; people are not in this build yet"); }

void ManAI::Freeze() { IsFrozen = true; }

void ManAI::UnFreeze() { IsFrozen = false; }

}  // namespace game
