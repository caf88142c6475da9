#pragma once
// The city's effects manager: shared particles with the explosion's camera shake, the
// time of day, slow motion and the power bar, the door, spinning props, snow, water and
// the ambient helicopter.

#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "game/fx/spinner.h"
#include "game/fx/tree_info.h"
#include "game/player/look.h"

namespace game {

class TimeControl;

class FxManager : public engine::Component {
 public:
  using Texture = std::shared_ptr<engine::Texture>;

  static FxManager* Instance();

  // Scene data.
  /// Exposes "MyPitch": 0.7 in slow motion, 1 otherwise.
  engine::AudioMixerPtr myMixer;
  engine::Ref<engine::ParticleSystem> hitPs, bloodPs, explosionPs, fencePs;
  engine::Ref<engine::ParticleSystem> clapPs, carSpawnPs, musicPs, treePs, dustPs, smokeFirePs, rainbowXplosion,
      sparksPs;
  engine::Ref<engine::ParticleSystem> starPs;
  /// Snow that follows the player.
  engine::Ref<engine::ParticleSystem> snowPs;
  /// Skid smoke template of the tyre marks.
  engine::Ref<engine::GameObject> skidPs;
  /// Night-time spooky props.
  engine::Ref<engine::GameObject> spookyStuff;
  /// Materials whose shader follows the quality level; released after the first frame.
  std::vector<engine::MaterialPtr> UltraMats;
  std::vector<Texture> clotheTextures;
  std::vector<Texture> zombieClothes;
  Texture black2x2;
  /// The hit system's start colour, taken on the first frame.
  engine::Color defaultHitColor;
  engine::Ref<engine::Transform> target;

  /// Time scale factor of the slow-motion power.
  float slowMoScale = 0.2f;
  /// Power units per second of game time drained in slow motion, and refilled after it.
  float slowMoDrainTime = 2.0f;
  /// Power units per second drained while freezing, and refilled after it.
  float freezePowDrainTime = 0.4f;
  std::vector<Spinner> spinners;
  /// The ambient helicopter.
  engine::Ref<engine::Transform> helicopter;
  /// Shown only with shadows on.
  engine::Ref<engine::GameObject> houseLight;

  // Power state.
  /// Slow motion (power or short) is running.
  bool IsSlowMo = false;
  /// The freeze power is in use (set and cleared by the hub).
  bool IsUsingFreezePow = false;
  /// A power drains the bar.
  bool powerActive = false;
  /// Blood particles wanted (setting).
  bool showblood = false;
  /// The main camera's look component, taken on the first frame.
  engine::Ref<Look> look;
  /// The power bar, 0 to 100.
  float powerTimer = 100.0f;
  /// Refill rate, set by the last power used.
  float powRefillTime = 0.0f;

  // Time of day, driven by the "DayNight" animation.
  /// Hours, 0 to 24.
  float MyTime = 0.0f;
  engine::Color ambientColor, treeTint, eyeTint, skyTint;
  engine::MaterialPtr treeMat, skyMat, spriteMat, eyeMat;
  /// Daytime.
  bool IsDay = true;
  /// Clock hands in the city, pairwise.
  std::vector<engine::Ref<engine::Transform>> HourArms, MinuteArms;
  /// Detailed grass, shown only at the top quality level.
  engine::Ref<engine::GameObject> grassUltra;
  /// An open door's local yaw in degrees.
  float doorOpenAngle = 130.0f;
  engine::MaterialPtr lakeWater, water;
  /// Texture scroll speed of the water.
  float waterSpeed = 0.0f;
  std::vector<TreeInfo> treeInfos;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Particles.
  void PlayHit(engine::Vector3 pos);
  /// Only when blood is wanted.
  void PlayBloodPs(engine::Vector3 pos);
  /// Plays on a 5-second copy when the explosion is still playing; shakes the main camera.
  void PlayExplposionPs(engine::Vector3 pos);
  void PlayFencePs(engine::Vector3 pos, engine::Vector3 eulerRot);
  void PlayGloabalPs(engine::ParticleSystem* ps, engine::Vector3 pos);
  /// Shakes `t` (the on-foot camera's rig) by 4 at the blast, fading to nothing at 100 m.
  void ShakeCam(engine::Transform* t, float dist);

  // Time of day.
  /// `t` is the fraction of the day (0.375 is 09:00).
  void SetTimeOfDay(float t);
  void SkipTime(float hours);
  void SetTrees_Day();
  void SetTrees_Evening();
  void SetTrees_Night();

  // Powers.
  void SloMoButton();
  void FreezePowButton();
  /// Multiplies the speed in force by `scale`; the bar drains.
  void SLowMo(float scale);
  void NormalMo();
  /// A short slow motion (a kill): no bar, ends after `delay` seconds of game time.
  void SloMoShort(float scale, float delay);

  void OpenDoor(engine::Transform* door);
  /// A uniformly random suit; null (logged) when there is none.
  Texture GetRandomSuit() const;

  const engine::MethodTable& Methods() const override;

 private:
  void UpdateEnvironment();
  void UpdateSnow();
  void SwitchDay();
  void SpookySounds();
  void NormalMoShort();
  void StartHelicopter();
  void StopHelicopter();
  void UpdatePowerBar();
  void SetTrees(Texture TreeInfo::*texture);
  /// Sensitivity, pitch and the speed for a slow motion of `scale`.
  void EnterSlowMotion(float scale);
  void LeaveSlowMotion();
  TimeControl* Clock();

  engine::Ref<engine::Transform> doorToOpen;
  float doorTargetRot = 0.0f;
  engine::Ref<engine::Animator> anim;
  engine::Ref<TimeControl> clock_;
};

}  // namespace game
