#pragma once
// Shakes a camera (or its rig) with smooth noise: each shake fades in, then out, and the
// shakes under way add up into position and rotation offsets around a rest pose.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"

namespace engine {

class CameraShake : public Component {
 public:
  /// Runs after the cameras have moved for the frame.
  static constexpr int kExecutionOrder = 1000;

  /// The scene's camera shake; null when there is none.
  static CameraShake* Instance();

  /// What is shaken; null shakes nothing (shakes keep running out).
  Ref<Transform> camToShake;
  /// Local position and angles the target is held at, plus the shake, while shaking.
  Vector3 restPositionOffset;
  Vector3 restRotationOffset;
  /// Per-axis share of the magnitude that moves (metres) and turns (degrees) the target.
  Vector3 defaultPosInfluence{0.15f, 0.15f, 0.15f};
  Vector3 defaultRotInfluence{1.0f, 1.0f, 1.0f};

  /// One shake of `magnitude` whose noise runs `roughness` times faster, fading in over
  /// `fadeInTime` and out over `fadeOutTime` seconds. Returns its id, or 0 (with a log line)
  /// when a value is not finite.
  int ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
  int ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime, const Vector3& posInfluence,
                const Vector3& rotInfluence);

  int activeShakeCount() const { return static_cast<int>(shakes_.size()); }
  /// The sum of the shakes as last applied.
  Vector3 positionOffset() const { return positionOffset_; }
  Vector3 rotationOffset() const { return rotationOffset_; }

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  /// Plain data of one shake under way.
  struct Shake {
    int id = 0;
    float magnitude = 0.0f;
    float roughness = 0.0f;
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    float fade = 0.0f;  // 0..1
    bool fadingIn = true;
    float tick = 0.0f;  // position along the noise
    Vector3 posInfluence;
    Vector3 rotInfluence;
  };

  /// Advances a shake by dt; false once it has faded out.
  static bool Advance(Shake& shake, float dt, Vector3& amount);

  std::vector<Shake> shakes_;
  Vector3 positionOffset_;
  Vector3 rotationOffset_;
  int nextId_ = 1;
  bool holding_ = false;  // the target is held at the rest pose
};

}  // namespace engine
