#pragma once
// A part that breaks once (a window): its particles play, its broken material goes on
// (or the renderer hides when there is none) and its sound plays.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

namespace game {

class ShatterPart : public engine::Component {
 public:
  /// Damage above which a nearby hit breaks it.
  float breakForce = 1.0f;
  engine::MaterialPtr brokenMaterial;
  engine::Ref<engine::ParticleSystem> shatterParticles;
  engine::Ref<engine::AudioSource> shatterSnd;
  /// The part's renderer, taken when the object is created.
  engine::Ref<engine::Renderer> rend;
  bool shattered = false;

  void Awake() override;
  /// Breaks the part; only the first call does anything.
  void Shatter();
};

}  // namespace game
