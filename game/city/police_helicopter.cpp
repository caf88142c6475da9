#include "game/city/police_helicopter.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace game {

// The helicopter's health and crash come with the police chase.

void PoliceHelicopter::UpdateTarget() {
  engine::Log::Info("PoliceHelicopter: " + gameObject()->name + " would turn to the police target; its flight is not in this build yet");
}

void PoliceHelicopter::TakeDamage(int32_t damage) {
  engine::Log::Info("PoliceHelicopter: " + gameObject()->name + " takes " + std::to_string(damage) +
                    "; the police helicopter is not in this build yet");
}

void PoliceHelicopter::TakeDamageToPilot(int32_t damage) {
  engine::Log::Info("PoliceHelicopter: the pilot of " + gameObject()->name + " takes " + std::to_string(damage) +
                    "; the police helicopter is not in this build yet");
}

void PoliceHelicopter::Destruct(bool explosion) {
  engine::Log::Info("PoliceHelicopter: " + gameObject()->name + (explosion ? " explodes" : " falls apart") +
                    "; the police helicopter is not in this build yet");
}

}  // namespace game
