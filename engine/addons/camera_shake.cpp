#include "engine/addons/camera_shake.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace engine {

namespace {

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Gradient at a lattice point of one noise channel, in [-1, 1].
float Gradient(int64_t cell, uint32_t channel) {
  const uint32_t h = Hash(static_cast<uint32_t>(cell) ^ Hash(channel * 0x9e3779b9U + 0x51ed27U));
  return static_cast<float>(h) / 2147483647.5f - 1.0f;
}

// Smooth 1D gradient noise: 0 at lattice points, roughly within [-1, 1] between them.
float Noise(float x, uint32_t channel) {
  if (!std::isfinite(x)) return 0.0f;
  x = std::fmod(x, 65536.0f);  // keeps the cell index in range for any roughness
  const float cellFloor = std::floor(x);
  const int64_t cell = static_cast<int64_t>(cellFloor);
  const float f = x - cellFloor;
  const float a = Gradient(cell, channel) * f;
  const float b = Gradient(cell + 1, channel) * (f - 1.0f);
  const float s = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
  return Mathf::Clamp((a + (b - a) * s) * 2.0f, -1.0f, 1.0f);
}

Vector3 Mul(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

}  // namespace

CameraShake* CameraShake::Instance() { return Singleton<CameraShake>::Get(); }

void CameraShake::Awake() { Singleton<CameraShake>::Set(this); }

void CameraShake::OnDestroy() { Singleton<CameraShake>::ClearIf(this); }

int CameraShake::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
  return ShakeOnce(magnitude, roughness, fadeInTime, fadeOutTime, defaultPosInfluence, defaultRotInfluence);
}

int CameraShake::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime,
                           const Vector3& posInfluence, const Vector3& rotInfluence) {
  const float values[] = {magnitude,      roughness,      fadeInTime,     fadeOutTime,   posInfluence.x, posInfluence.y,
                          posInfluence.z, rotInfluence.x, rotInfluence.y, rotInfluence.z};
  for (float v : values) {
    if (!std::isfinite(v)) {
      Log::Warning("CameraShake: shake with a non-finite value refused");
      return 0;
    }
  }
  Shake shake;
  shake.id = nextId_++;
  shake.magnitude = magnitude;
  shake.roughness = Mathf::Max(0.0f, roughness);
  shake.fadeIn = Mathf::Max(0.0f, fadeInTime);
  shake.fadeOut = Mathf::Max(0.0f, fadeOutTime);
  shake.fadingIn = shake.fadeIn > 0.0f;
  shake.fade = shake.fadingIn ? 0.0f : 1.0f;
  // A fresh stretch of noise per shake, so that two shakes do not move in step.
  shake.tick = gameObject()->engine().random().Range(0.0f, 1000.0f);
  shake.posInfluence = posInfluence;
  shake.rotInfluence = rotInfluence;
  shakes_.push_back(shake);
  return shake.id;
}

bool CameraShake::Advance(Shake& shake, float dt, Vector3& amount) {
  if (shake.fadingIn) {
    shake.fade += dt / shake.fadeIn;
    if (shake.fade >= 1.0f) {
      shake.fade = 1.0f;
      shake.fadingIn = false;
    }
  } else if (shake.fadeOut > 0.0f) {
    shake.fade -= dt / shake.fadeOut;
  } else {
    shake.fade = 0.0f;
  }
  if (shake.fade <= 0.0f) {
    amount = Vector3();
    return false;
  }
  // The noise slows as the shake fades, so it settles rather than buzzes out.
  shake.tick += dt * shake.roughness * shake.fade;
  const float scale = shake.magnitude * shake.fade;
  amount = Vector3(Noise(shake.tick, 0), Noise(shake.tick, 1), Noise(shake.tick, 2)) * scale;
  return true;
}

void CameraShake::LateUpdate() {
  const float dt = Time::deltaTime();
  Vector3 position;
  Vector3 rotation;
  for (size_t i = 0; i < shakes_.size();) {
    Vector3 amount;
    if (Advance(shakes_[i], dt, amount)) {
      position += Mul(amount, shakes_[i].posInfluence);
      rotation += Mul(amount, shakes_[i].rotInfluence);
      ++i;
    } else {
      shakes_.erase(shakes_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  positionOffset_ = position;
  rotationOffset_ = rotation;
  // The target is held only while shaking, plus the frame that puts it back at rest; after
  // that the camera's own code moves it freely.
  const bool shaking = !shakes_.empty();
  if (Transform* target = camToShake.get(); target != nullptr && (shaking || holding_)) {
    target->SetLocalPosition(restPositionOffset + position);
    target->SetLocalEulerAngles(restRotationOffset + rotation);
  }
  holding_ = shaking;
}

}  // namespace engine
