/*
 * Gives a part its broken look once. Awake fills in an unassigned renderer; Shatter sets its flag
 * first, then uses whichever effects and material are assigned.
 */
#include "game/vehicles/shatter_part.h"

#include "engine/core/game_object.h"

namespace game {

void ShatterPart::Awake() {
  if (!rend) rend = GetComponent<engine::Renderer>();
}

void ShatterPart::Shatter() {
  if (shattered) return;
  shattered = true;
  if (engine::ParticleSystem* ps = shatterParticles.get()) ps->Play();
  if (engine::Renderer* r = rend.get()) {
    if (brokenMaterial) {
      r->SetSharedMaterial(brokenMaterial);
    } else {
      r->SetEnabled(false);
    }
  }
  if (engine::AudioSource* source = shatterSnd.get()) source->Play();
}

}  // namespace game
