#pragma once
// Steps of the city's hub that the match's manager runs too, each written once over what
// differs: the fly-over and cut-scene camera moves, scaring the people around a shot,
// breakable fences and trees (hidden, back first in first out after a minute), and the
// resting test of a ragdoll before its character stands up.

#include <array>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"

namespace game {

class HubSteps {
 public:
  /// Seconds a broken fence or tree stays away.
  static constexpr float kBrokenSeconds = 60.0f;
  /// Metres around a shot within which people are scared.
  static constexpr float kScareRadius = 10.0f;
  /// Seconds before the flee music may start again.
  static constexpr float kRunMusicPause = 5.0f;
  /// A ragdoll part slower than this (m/s) has come to rest.
  static constexpr float kRestingSpeed = 0.1f;

  /// One frame of the fly-over: the rig toward way point `point` (0..2) turning toward
  /// `tarRot`, its camera rolling. True once the rig is at the last way point.
  static bool MoveSwitchRig(engine::Transform* rig, engine::Transform* camera, const std::array<engine::Vector3, 3>& points,
                            const engine::Vector3& tarRot, int point, float camSpeed, float dt);
  /// One frame of the cut-scene camera toward `target`.
  static void MoveCutSceneCam(engine::Transform* camera, const engine::Transform* target, float camSpeed, float dt);

  /// The people within kScareRadius of `pos` (of the layers in `mask`) are scared; true
  /// when one of them only now starts to run.
  static bool ScarePeople(const engine::Vector3& pos, int mask);

  /// Hides `broken` and queues it in `queue`; `hub` shows it again ("EnableLastFence")
  /// kBrokenSeconds later. False when there is nothing shown to break.
  static bool Break(engine::Component& hub, std::vector<engine::Ref<engine::GameObject>>& queue,
                    engine::GameObject* broken);
  /// The oldest broken object still there shows again (the ones gone meanwhile are passed over).
  static void ShowOldest(std::vector<engine::Ref<engine::GameObject>>& queue);

  /// The oldest thrown prop of `props` loses its body once it lies more than 40 m away
  /// (`distance` from the character); nearer, `hub` looks again ("DestroyLastRigidBody") 3 s later.
  static void ReleaseOldestProp(engine::Component& hub, std::vector<engine::Ref<engine::Rigidbody>>& props,
                                const std::function<float(const engine::Vector3&)>& distance);

  /// What the stand-up test found.
  enum class Rest { NoRagdoll, Resting, Moving };
  /// Child `part` of the shown ragdoll `ragdoll`, or null (no ragdoll, hidden, no such child).
  static engine::Transform* RagdollPart(const engine::Transform* ragdoll, int part);
  /// Whether that part has come to rest (a part without a body counts as resting).
  static Rest RagdollRest(const engine::Transform* ragdoll, int part);
};

}  // namespace game
