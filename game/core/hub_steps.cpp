/*
 * Moves cameras a frame at a time and handles scared people, broken scenery, thrown props and
 * ragdolls, without keeping any state of its own. The caller owns the queues and passes them in on
 * each call. Delayed work goes back through the hub component, which is asked to run one of its
 * methods by name. Both queues are first in, first out, and dead references are pruned before the
 * front is used.
 */
#include "game/core/hub_steps.h"

#include "engine/core/engine.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/city/man_ai.h"

namespace game {

namespace {
constexpr float kArrivalDistance = 0.01f;
constexpr float kSwitchRoll = 40.0f;
}  // namespace

// Each frame covers a share of the gap that is left, so the rig slows as it nears its point; at
// speed 2 and a frame of 0.02 s it covers 4 percent. The turn rate falls with the leg: 6, 4, then
// 2. Arrival needs a tolerance because such steps only creep closer.
bool HubSteps::MoveSwitchRig(engine::Transform* rig, engine::Transform* camera, const std::array<engine::Vector3, 3>& points,
                             const engine::Vector3& tarRot, int point, float camSpeed, float dt) {
  if (rig == nullptr) return false;
  const size_t at = static_cast<size_t>(engine::Mathf::Clamp(point, 0, 2));
  rig->SetPosition(engine::Vector3::Lerp(rig->position(), points[at], dt * camSpeed));
  rig->SetRotation(engine::Quaternion::Slerp(rig->rotation(), engine::Quaternion::Euler(tarRot),
                                             dt * (6.0f - 2.0f * static_cast<float>(at))));
  if (camera != nullptr) {
    const engine::Vector3 angles = camera->localEulerAngles();
    const float roll = at == 0 ? kSwitchRoll : at == 1 ? -kSwitchRoll : 0.0f;
    // The first two legs lean slowly toward 40 and -40 degrees; the last levels the camera much
    // faster.
    const float rate = at == 2 ? 4.0f : 0.15f;
    camera->SetLocalEulerAngles(engine::Vector3(angles.x, angles.y, engine::Mathf::LerpAngle(angles.z, roll, dt * rate)));
  }
  // Only the last leg can arrive: the rig may start right at the previous switch's end.
  return at == 2 && engine::Vector3::Distance(rig->position(), points[2]) < kArrivalDistance;
}

// Follows a target that may itself move, closing the distance at twice the rate of the turn.
void HubSteps::MoveCutSceneCam(engine::Transform* camera, const engine::Transform* target, float camSpeed, float dt) {
  if (camera == nullptr || target == nullptr) return;
  camera->SetPosition(engine::Vector3::Lerp(camera->position(), target->position(), dt * camSpeed * 2.0f));
  camera->SetRotation(engine::Quaternion::Slerp(camera->rotation(), target->rotation(), dt * camSpeed));
}

bool HubSteps::ScarePeople(const engine::Vector3& pos, int mask) {
  bool startedToFlee = false;
  for (engine::Collider* collider : engine::Physics::OverlapSphere(pos, kScareRadius, mask)) {
    if (collider == nullptr || collider->gameObject()->tag != "PPL") continue;
    ManAI* person = collider->GetComponent<ManAI>();
    // The loop goes on after the first runner so that everyone in range is scared, and a person
    // already fleeing does not reset the result.
    if (person == nullptr || person->IsFrozen) continue;
    // False means the person only now starts to run.
    if (!person->GetScared()) startedToFlee = true;
  }
  return startedToFlee;
}

bool HubSteps::Break(engine::Component& hub, std::vector<engine::Ref<engine::GameObject>>& queue,
                     engine::GameObject* broken) {
  // One already lying broken waits for its own return.
  if (broken == nullptr || !broken->activeSelf()) return false;
  queue.emplace_back(broken);
  broken->SetActive(false);
  // Each break books its own call with the same delay, so calls come due in queue order: objects
  // broken at 0 s and 20 s are due at 60 s and 80 s.
  hub.Invoke("EnableLastFence", kBrokenSeconds);
  return true;
}

void HubSteps::ShowOldest(std::vector<engine::Ref<engine::GameObject>>& queue) {
  engine::PruneDead(queue);
  if (queue.empty()) return;
  // The pointer is taken before the erase, which removes the reference it came from. It is not
  // null, as the dead entries were just pruned.
  engine::GameObject* first = queue.front().get();
  queue.erase(queue.begin());
  first->SetActive(true);
}

void HubSteps::ReleaseOldestProp(engine::Component& hub, std::vector<engine::Ref<engine::Rigidbody>>& props,
                                 const std::function<float(const engine::Vector3&)>& distance) {
  constexpr float kPropKeepDistance = 40.0f;
  constexpr float kPropRecheckDelay = 3.0f;
  // Props whose object went away (an unloaded chunk) have nothing left to clean up.
  engine::PruneDead(props);
  if (props.empty()) return;
  engine::Rigidbody* oldest = props.front().get();
  // A prop at exactly 40 m still waits. Only the oldest is looked at, and a release books no
  // further call, so the next prop needs a call of its own.
  if (distance(oldest->transform()->position()) > kPropKeepDistance) {
    // The prop stays where it lies, no longer simulated.
    engine::Destroy(oldest);
    props.erase(props.begin());
  } else {
    hub.Invoke("DestroyLastRigidBody", kPropRecheckDelay);
  }
}

engine::Transform* HubSteps::RagdollPart(const engine::Transform* ragdoll, int part) {
  if (ragdoll == nullptr || !ragdoll->gameObject()->activeSelf() || part < 0) return nullptr;
  return ragdoll->childCount() > part ? ragdoll->GetChild(part) : nullptr;
}

HubSteps::Rest HubSteps::RagdollRest(const engine::Transform* ragdoll, int part) {
  const engine::Transform* body = RagdollPart(ragdoll, part);
  if (body == nullptr) return Rest::NoRagdoll;
  const auto* rb = body->gameObject()->GetComponent<engine::Rigidbody>();
  // A missing body is tested before its velocity is read. Only linear speed counts: 0.05 is
  // resting, 0.1 is still moving.
  return rb == nullptr || rb->velocity().magnitude() < kRestingSpeed ? Rest::Resting : Rest::Moving;
}

}  // namespace game
