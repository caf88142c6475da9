/*
 * Copies the engine's force share into the volume and pitch of the audio source on the same object
 * every frame.
 */
#include "game/vehicles/heli_sounds.h"

#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"
#include "game/vehicles/heli_controller.h"

namespace game {

namespace {
constexpr float kIdlePitch = 0.1f;
}  // namespace

void HeliSounds::Awake() {
  if (engine::Transform* parent = transform()->parent()) _heli = parent->gameObject()->GetComponent<HeliController>();
}

void HeliSounds::Update() {
  const HeliController* heli = _heli.get();
  auto* source = GetComponent<engine::AudioSource>();
  if (heli == nullptr || source == nullptr) return;
  _heliEngineForceValue = heli->GetEngineForceValue();
  source->volume = volumeScale * _heliEngineForceValue;
  // With the default scale, full force gives volume 0.5 and pitch 1.1; at zero force the volume is
  // 0 and the pitch 0.1.
  source->pitch = _heliEngineForceValue + kIdlePitch;
}

}  // namespace game
