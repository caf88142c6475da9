#include "game/multiplayer/mp_fx_manager.h"

#include "engine/addons/camera_shake.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"

namespace game {

MPFxManager* MPFxManager::Instance() { return engine::Singleton<MPFxManager>::Get(); }

void MPFxManager::Awake() { engine::Singleton<MPFxManager>::Set(this); }

void MPFxManager::OnDestroy() { engine::Singleton<MPFxManager>::ClearIf(this); }

void MPFxManager::PlayAt(engine::ParticleSystem* ps, const engine::Vector3& pos) {
  if (ps == nullptr) return;
  ps->transform()->SetPosition(pos);
  ps->Play();
}

void MPFxManager::PlayBlood(const engine::Vector3& pos) { PlayAt(bloodPs.get(), pos); }
void MPFxManager::PlayHit(const engine::Vector3& pos) { PlayAt(hitPs.get(), pos); }
void MPFxManager::PlayRainbow(const engine::Vector3& pos) { PlayAt(rainbowXplosion.get(), pos); }
void MPFxManager::PlayClap(const engine::Vector3& pos) { PlayAt(clapPs.get(), pos); }

void MPFxManager::PlayExplosionPs(const engine::Vector3& pos) {
  PlayAt(explosionPs.get(), pos);
  ++explosionsShown;
  engine::Camera* cam = engine::Camera::main();
  engine::CameraShake* shake = engine::CameraShake::Instance();
  if (cam == nullptr || shake == nullptr) return;
  const float dist = engine::Vector3::Distance(cam->transform()->position(), pos);
  if (!(dist < kShakeRange)) return;
  shake->camToShake = engine::Ref<engine::Transform>(cam->transform());
  shake->restPositionOffset = cam->transform()->localPosition();
  shake->restRotationOffset = cam->transform()->localEulerAngles();
  shake->ShakeOnce(4.0f * (1.0f - dist / kShakeRange), 4.0f, 0.2f, 1.0f);
}

void MPFxManager::MakeSkyRed() {
  engine::RenderSettings& sky = engine::RenderSettings::Get();
  if (!skyRed) blueSky_ = sky.skyColor;
  skyRed = true;
  sky.skyColor = engine::Color(0.85f, 0.15f, 0.12f, 1.0f);
}

void MPFxManager::MakeSkyBlue() {
  if (!skyRed) return;
  skyRed = false;
  engine::RenderSettings::Get().skyColor = blueSky_;
}

}  // namespace game
