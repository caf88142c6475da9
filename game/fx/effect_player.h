#pragma once
// The particle and shake steps the city's and the match's effects managers share: a
// system moved to a point (or a pose) and played, an explosion that takes a short-lived
// copy while the shared system is still busy, and the camera shake of a blast by distance.

#include <optional>
#include <vector>

#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"

namespace game {

class EffectPlayer {
 public:
  /// Blasts this far from the camera or farther do not shake it.
  static constexpr float kShakeRange = 100.0f;
  /// Seconds the copy of a busy explosion lives.
  static constexpr float kCopySeconds = 5.0f;

  /// Moves `ps` to `pos` and plays it; nothing without a system.
  static void PlayAt(engine::ParticleSystem* ps, const engine::Vector3& pos);
  /// Moves `ps` to `pos` with Euler angles `euler` and plays it.
  static void PlayAtPose(engine::ParticleSystem* ps, const engine::Vector3& pos, const engine::Vector3& euler);
  /// Plays `ps` at `pos`, or, while it still plays an earlier blast, a copy of it there
  /// that goes after kCopySeconds. Returns the copy, or null when the system itself played.
  static engine::GameObject* PlayOrCopy(engine::ParticleSystem* ps, const engine::Vector3& pos);
  /// How hard a blast `dist` metres away shakes the camera: 4 at the blast, 0 at the range.
  static float ShakeMagnitude(float dist);
  /// Shakes `t` for a blast `dist` metres away (nothing at kShakeRange or beyond, or with no
  /// shake in the scene). The first-person camera shakes through its rig (its parent), held
  /// at `firstPersonRest`, or at the rig's own local position when none is given.
  static void ShakeCam(engine::Transform* t, float dist, std::optional<engine::Vector3> firstPersonRest);
  /// The quality setting's shader on each of `materials` (the bumped specular one at the
  /// top quality, else the plain diffuse one); the list is emptied, since it is done once.
  static void ApplyQualityShaders(std::vector<engine::MaterialPtr>& materials, bool topQuality);
};

}  // namespace game
