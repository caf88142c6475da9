#include "game/player/player_ragdoll.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"

namespace game {

namespace {

constexpr float kShockPeriod = 0.1f;

// A whole number from -5 to 4 per axis.
float ShockAxis() { return static_cast<float>(engine::Random::Range(-5, 5)); }

}  // namespace

void PlayerRagdoll::Awake() {
  bodies.clear();
  for (engine::Rigidbody* body : gameObject()->GetComponentsInChildren<engine::Rigidbody>(true)) {
    bodies.emplace_back(body);
  }
}

void PlayerRagdoll::GetShocks() {
  if (!bodies.empty()) {
    if (engine::Rigidbody* root = bodies.front().get()) {
      const engine::Vector3 jolt(ShockAxis(), ShockAxis(), ShockAxis());
      root->AddForce(jolt * shockForce, engine::ForceMode::Impulse);
    }
  }
  Invoke("GetShocks", kShockPeriod);
}

const engine::MethodTable& PlayerRagdoll::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<PlayerRagdoll>("PlayerRagdoll", {{"GetShocks", &PlayerRagdoll::GetShocks}});
  return table;
}

}  // namespace game
