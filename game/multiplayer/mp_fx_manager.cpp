/*
 * Plays the match's particle effects at given points and switches the sky between its normal and
 * its power-up look. The effects are systems placed in the scene, moved and played directly or
 * through EffectPlayer, and a missing hit system is skipped. The two sky methods work as a pair
 * over skyRed and blueSky_: one saves the colour it replaces, the other puts it back.
 */
#include "game/multiplayer/mp_fx_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/shader.h"
#include "game/core/progress_manager.h"
#include "game/fx/effect_player.h"

namespace game {

namespace {
constexpr int kTopQuality = 4;
const engine::Color kRedTint(0.49f, 0.137f, 0.137f, 1.0f);
const engine::Color kBlueTint(0.4922f, 0.4922f, 0.4922f, 1.0f);
// What the player sees of the power-up on the sky colour the renderer draws.
const engine::Color kRedSky(0.85f, 0.15f, 0.12f, 1.0f);
}  // namespace

MPFxManager* MPFxManager::Instance() { return engine::Singleton<MPFxManager>::Get(); }

void MPFxManager::Awake() { engine::Singleton<MPFxManager>::Set(this); }

void MPFxManager::Start() {
  InvokeRepeating("UpdateEnvironment", 0.1f, 0.1f);
  engine::Camera* cam = engine::Camera::main();
  look = engine::Ref<Look>(cam != nullptr ? cam->GetComponent<Look>() : nullptr);
  if (const engine::ParticleSystem* hit = hitPs.get()) defaultHitColor = hit->startColor;
  const ProgressManager* settings = ProgressManager::Instance();
  showblood = settings != nullptr && settings->enableBlood;
  const bool top = settings != nullptr && settings->qualityLevel == kTopQuality;
  EffectPlayer::ApplyQualityShaders(UltraMats, top);
  // At this point skyRed is normally false, so this resets only the tint of the material, which
  // may still be red from earlier use, and leaves the scene's sky colour alone.
  MakeSkyBlue();
}

void MPFxManager::OnDestroy() {
  // The sky material is shared with other scenes: it is left with its normal tint.
  MakeSkyBlue();
  engine::Singleton<MPFxManager>::ClearIf(this);
}

void MPFxManager::PlayHit(const engine::Vector3& pos) {
  engine::ParticleSystem* ps = hitPs.get();
  if (ps == nullptr) return;
  ps->transform()->SetPosition(pos);
  ps->Emit(1);
}

void MPFxManager::PlayBloodPs(const engine::Vector3& pos) {
  if (showblood) EffectPlayer::PlayAt(bloodPs.get(), pos);
}

void MPFxManager::PlayExplosionPs(const engine::Vector3& pos) {
  EffectPlayer::PlayOrCopy(explosionPs.get(), pos);
  ++explosionsShown;
  if (engine::Camera* cam = engine::Camera::main()) {
    // The shake depends on how far the camera is from the blast, so the distance is taken from the
    // camera and not from the player.
    ShakeCam(cam->transform(), engine::Vector3::Distance(cam->transform()->position(), pos));
  }
}

void MPFxManager::ShakeCam(engine::Transform* t, float dist) {
  // The avatar's rig rests where it stands.
  EffectPlayer::ShakeCam(t, dist, std::nullopt);
}

void MPFxManager::PlayFencePs(const engine::Vector3& pos, const engine::Vector3& eulerRot) {
  EffectPlayer::PlayAtPose(fencePs.get(), pos, eulerRot);
}

void MPFxManager::PlayGloabalPs(engine::ParticleSystem* ps, const engine::Vector3& pos) { EffectPlayer::PlayAt(ps, pos); }

void MPFxManager::MakeSkyRed() {
  if (skyMat) skyMat->SetColor("_Tint", kRedTint);
  engine::RenderSettings& sky = engine::RenderSettings::Get();
  // Saved only on the change to red. A second call while the sky is red would otherwise store red
  // as the colour to return to.
  if (!skyRed) blueSky_ = sky.skyColor;
  skyRed = true;
  sky.skyColor = kRedSky;
}

void MPFxManager::MakeSkyBlue() {
  if (skyMat) skyMat->SetColor("_Tint", kBlueTint);
  // The tint is reset on every call, but the sky colour only after MakeSkyRed, because blueSky_
  // holds no saved colour before that.
  if (!skyRed) return;
  skyRed = false;
  engine::RenderSettings::Get().skyColor = blueSky_;
}

MPFxManager::Texture MPFxManager::GetRandomSuit() const {
  if (clotheTextures.empty()) return nullptr;
  const int count = static_cast<int>(clotheTextures.size());
  // The clamp keeps the index valid even if Range returned its upper bound: with 3 textures it
  // stays within 0 to 2.
  return clotheTextures[static_cast<size_t>(std::clamp(engine::Random::Range(0, count), 0, count - 1))];
}

const engine::MethodTable& MPFxManager::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<MPFxManager>("MPFxManager", {{"UpdateEnvironment", &MPFxManager::UpdateEnvironment}});
  return table;
}

}  // namespace game
