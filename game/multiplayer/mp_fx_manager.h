#pragma once
// The match's effects player: particles at a point (hits, blood, explosions with their
// camera shake, fences, trees, car spawns, the dance grenade's burst, the clap of an
// empty money throw) and the sky of the power-up. The steps it shares with the city's
// effects manager are the city's own (EffectPlayer).

#include <memory>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "game/player/look.h"

namespace game {

class MPFxManager : public engine::Component {
 public:
  using Texture = std::shared_ptr<engine::Texture>;

  static MPFxManager* Instance();
  /// Blasts this far from the camera or farther do not shake it.
  static constexpr float kShakeRange = 100.0f;

  // Scene data.
  engine::AudioMixerPtr myMixer;
  engine::Ref<engine::ParticleSystem> hitPs, clapPs, bloodPs, explosionPs, carSpawnPs, musicPs, fencePs, treePs, dustPs,
      snowPs, smokeFirePs, rainbowXplosion, sparksPs;
  engine::Ref<engine::GameObject> skidPs, spookyStuff;
  /// Materials whose shader follows the quality level; dropped after the first frame.
  std::vector<engine::MaterialPtr> UltraMats;
  std::vector<Texture> clotheTextures;
  Texture black2x2;
  /// The hit system's start colour, taken on the first frame.
  engine::Color defaultHitColor = engine::Color(0.6f, 0.6f, 0.6f);
  /// The sky material, tinted red while the power-up lasts.
  engine::MaterialPtr skyMat;
  std::vector<engine::Ref<engine::Transform>> CCtvCameras;
  /// Blood particles wanted (the setting, read on the first frame).
  bool showblood = false;
  /// The main camera's look, taken on the first frame.
  engine::Ref<Look> look;
  engine::Ref<engine::Light> gunPLight;
  float camDist = 10.0f;
  /// Explosions shown since the scene started.
  int explosionsShown = 0;
  /// The power-up's red sky is up.
  bool skyRed = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// One hit particle at `pos`.
  void PlayHit(const engine::Vector3& pos);
  /// Only when blood is wanted.
  void PlayBloodPs(const engine::Vector3& pos);
  void PlayBlood(const engine::Vector3& pos) { PlayBloodPs(pos); }
  /// Plays on a 5-second copy while the explosion still plays; shakes the main camera.
  void PlayExplosionPs(const engine::Vector3& pos);
  /// Shakes `t` by the distance of a blast: 4 at it, nothing from 100 m.
  void ShakeCam(engine::Transform* t, float dist);
  void PlayFencePs(const engine::Vector3& pos, const engine::Vector3& eulerRot);
  void PlayGloabalPs(engine::ParticleSystem* ps, const engine::Vector3& pos);
  void PlayRainbow(const engine::Vector3& pos) { PlayGloabalPs(rainbowXplosion.get(), pos); }
  void PlayClap(const engine::Vector3& pos) { PlayGloabalPs(clapPs.get(), pos); }
  void MakeSkyRed();
  void MakeSkyBlue();
  /// A random suit texture; null when there is none.
  Texture GetRandomSuit() const;
  /// Repeated every 0.1 s; the match has no time of day to drive.
  void UpdateEnvironment() {}

  const engine::MethodTable& Methods() const override;

 private:
  engine::Color blueSky_;
};

}  // namespace game
