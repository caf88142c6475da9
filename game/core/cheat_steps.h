#pragma once
// The cheat effects and the vehicle delivery the city's hub and the match's manager share:
// low gravity, the character's size and speed, the super slap of the bare hands, the garage
// list lookup and a vehicle dropped in ahead of the character.

#include <string>
#include <vector>

#include "engine/addons/first_person_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace game {

class CheatSteps {
 public:
  static constexpr float kRunSpeed = 9.0f;
  static constexpr float kFastRun = 19.0f;
  static constexpr int32_t kSlapDamage = 20;
  static constexpr int32_t kSuperSlapDamage = 200;
  static constexpr int32_t kSlapForce = 100;
  static constexpr int32_t kSuperSlapForce = 1000;
  /// Where a delivered vehicle appears: ahead of the character and up (it drops in).
  static constexpr float kDeliveryAhead = 7.0f;
  static constexpr float kDeliveryUp = 8.0f;

  /// Normal gravity turns low and anything else normal; whether it is low now.
  static bool LowGravity();
  /// `body` at `scale`, or back to 1 when already there; whether it is at `scale` now.
  static bool Scale(engine::Transform* body, float scale);
  /// The run speed 9 <-> 19; whether it is fast now (false with no walker).
  static bool SuperSpeed(engine::FirstPersonController* walker);
  /// The bare hands deal 20 <-> 200 with force 100 <-> 1000, `flame` shown while super.
  template <class Gun>
  static bool SuperSlap(Gun* hands, engine::GameObject* flame) {
    if (hands == nullptr) {
      engine::Log::Warning("GameManager: no bare hands for the super slap");
      return false;
    }
    const bool super = hands->gunDamage == kSlapDamage;
    hands->gunDamage = super ? kSuperSlapDamage : kSlapDamage;
    hands->damageForce = super ? kSuperSlapForce : kSlapForce;
    if (flame != nullptr) flame->SetActive(super);
    return super;
  }
  /// The garage entry `index`, or empty (logged).
  static std::string GarageCar(const std::vector<std::string>& cars, int index);
  /// Creates template `name` kDeliveryAhead ahead of `body` and kDeliveryUp up, in the
  /// template's own rotation; null (logged) with no name, body or template.
  static engine::GameObject* Deliver(const engine::Transform* body, const std::string& name, const char* what);
};

}  // namespace game
