/*
 * Plays shared particle systems at a given place and turns a blast's distance into one camera
 * shake. The class holds only constants, so what changes is what the caller hands in, plus the
 * scene's single CameraShake. PlayOrCopy goes through PlayAt when the system is idle, and ShakeCam
 * takes its strength from ShakeMagnitude after setting the shake's target and rest pose.
 */
#include "game/fx/effect_player.h"

#include <cmath>

#include "engine/addons/camera_shake.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"

namespace game {

namespace {
constexpr float kShakeRoughness = 4.0f;
constexpr float kShakeFadeIn = 0.75f;
constexpr float kShakeFadeOut = 1.0f;
constexpr float kShakeAtBlast = 4.0f;
}  // namespace

void EffectPlayer::PlayAt(engine::ParticleSystem* ps, const engine::Vector3& pos) {
  if (ps == nullptr) return;
  ps->transform()->SetPosition(pos);
  ps->Play();
}

void EffectPlayer::PlayAtPose(engine::ParticleSystem* ps, const engine::Vector3& pos, const engine::Vector3& euler) {
  if (ps == nullptr) return;
  ps->transform()->SetPositionAndRotation(pos, engine::Quaternion::Euler(euler));
  ps->Play();
}

engine::GameObject* EffectPlayer::PlayOrCopy(engine::ParticleSystem* ps, const engine::Vector3& pos) {
  if (ps == nullptr) return nullptr;
  if (!ps->isPlaying()) {
    PlayAt(ps, pos);
    return nullptr;
  }
  // The shared one is busy: a short-lived copy takes this blast.
  engine::GameObject* copy = engine::Instantiate(ps->gameObject());
  // A failed copy returns null as well, so null does not prove that the shared system played.
  if (copy == nullptr) return nullptr;
  copy->transform()->SetPositionAndRotation(pos, engine::Quaternion::identity());
  if (engine::ParticleSystem* copyPs = copy->GetComponent<engine::ParticleSystem>()) copyPs->Play();
  engine::Destroy(copy, kCopySeconds);
  return copy;
}

float EffectPlayer::ShakeMagnitude(float dist) {
  if (!std::isfinite(dist) || !(dist < kShakeRange)) return 0.0f;
  // At 25 metres this gives 4 * (1 - 0.25) = 3. A negative distance counts as 0, so the result
  // stays within 0 to 4.
  return kShakeAtBlast * (1.0f - (dist > 0.0f ? dist : 0.0f) / kShakeRange);
}

void EffectPlayer::ShakeCam(engine::Transform* t, float dist, std::optional<engine::Vector3> firstPersonRest) {
  // Written as a negation so that a NaN distance also leaves here, before the shake's target is
  // changed.
  if (t == nullptr || !(dist < kShakeRange)) return;
  engine::CameraShake* shake = engine::CameraShake::Instance();
  if (shake == nullptr) return;
  if (t->gameObject()->name == "FirstPersonCharacter_Cam" && t->parent() != nullptr) {
    engine::Transform* rig = t->parent();
    shake->camToShake = rig;
    shake->restPositionOffset = firstPersonRest.value_or(rig->localPosition());
    shake->restRotationOffset = engine::Vector3::zero();
  } else {
    shake->camToShake = t;
    shake->restPositionOffset = t->localPosition();
    shake->restRotationOffset = t->localEulerAngles();
  }
  shake->ShakeOnce(ShakeMagnitude(dist), kShakeRoughness, kShakeFadeIn, kShakeFadeOut);
}

void EffectPlayer::ApplyQualityShaders(std::vector<engine::MaterialPtr>& materials, bool topQuality) {
  engine::ShaderPtr shader = engine::Shader::Find(topQuality ? "Mobile/Bumped Specular" : "Mobile/Diffuse");
  for (const engine::MaterialPtr& material : materials) {
    // Without the shader the materials keep the one they have, yet the list is still emptied, so a
    // later call with it does nothing.
    if (material && shader) material->SetShader(shader);
  }
  materials.clear();
}

}  // namespace game
