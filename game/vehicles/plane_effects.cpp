/*
 * Shows an exhaust object by the plane's speed and plays two particle lists on request. Enabling
 * shows the exhaust at once, but the next Update decides again from the speed.
 */
#include "game/vehicles/plane_effects.h"

#include "game/vehicles/aviro_controls.h"

namespace game {

namespace {
void PlayAll(const std::vector<engine::Ref<engine::ParticleSystem>>& systems) {
  for (const engine::Ref<engine::ParticleSystem>& ps : systems) {
    if (engine::ParticleSystem* p = ps.get()) p->Play();
  }
}
}  // namespace

void PlaneEffects::Start() { planeMovement = GetComponentInParent<AviroControls>(true); }

void PlaneEffects::ShowExhaust(bool show) {
  // Switches only on a change, since Update calls this every frame.
  if (engine::GameObject* exhaust = engineExhaustPs.get(); exhaust != nullptr && exhaust->activeSelf() != show) {
    exhaust->SetActive(show);
  }
}

void PlaneEffects::OnEnable() { ShowExhaust(true); }

void PlaneEffects::OnDisable() { ShowExhaust(false); }

void PlaneEffects::Update() {
  const AviroControls* plane = planeMovement.get();
  // With no plane found the exhaust is hidden.
  ShowExhaust(plane != nullptr && plane->currentSpeed > kExhaustFrom);
}

void PlaneEffects::Landed() { PlayAll(tyreSkid); }

void PlaneEffects::EngineSmoke() { PlayAll(engineSmoke); }

}  // namespace game
