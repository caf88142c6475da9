#pragma once
// A gun model in a match avatar's hands as the others see it: its muzzle flash and shot
// sound, and a loose copy of the gun thrown away whenever the model itself is hidden.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"

namespace game {

class AvatarWeaponFx : public engine::Component {
 public:
  /// The loose copy: a template-built object with a rigidbody, replaced by a detached,
  /// hidden copy when this component is created.
  engine::Ref<engine::GameObject> gunToDrop;
  engine::Ref<engine::ParticleSystem> muzzle;
  /// The shot sound; its range is multiplied by the map's gun-distance factor.
  engine::Ref<engine::AudioSource> aud;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// The muzzle flash, and the shot sound when asked.
  void ShowEffects(bool playSound);
};

}  // namespace game
