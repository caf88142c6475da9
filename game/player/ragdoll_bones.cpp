/*
 * Makes a ragdoll bone swell and hop when it is struck hard enough. Each accepted collision scales
 * the bone up and schedules one ResizeBone, which applies the inverse factor, so growth and
 * shrinking stay paired.
 */
#include "game/player/ragdoll_bones.h"

#include "engine/core/game_object.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace game {

namespace {
constexpr float kMinImpact = 3.0f;
const engine::Vector3 kHop{0.0f, 10.0f, 0.0f};
}  // namespace

void RagdollBones::Scale(float factor) {
  engine::Transform* bone = transform();
  bone->SetLocalScale(bone->localScale() * factor);
  if (bone->childCount() > 0) {
    engine::Transform* child = bone->GetChild(0);
    // The child inherits the bone's scale, so it is divided by the same factor: 1.1 * (1 / 1.1) =
    // 1.
    child->SetLocalScale(child->localScale() / factor);
  }
}

void RagdollBones::OnCollisionEnter(const engine::Collision& collision) {
  // The negated test also rejects a NaN impulse.
  if (!(collision.impulse.magnitude() >= kMinImpact)) return;
  Scale(kBulge);
  if (auto* body = gameObject()->GetComponent<engine::Rigidbody>()) body->AddForce(kHop, engine::ForceMode::Impulse);
  Invoke("ResizeBone", kBulgeSeconds);
}

void RagdollBones::ResizeBone() { Scale(1.0f / kBulge); }

const engine::MethodTable& RagdollBones::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<RagdollBones>("RagdollBones", {{"ResizeBone", &RagdollBones::ResizeBone}});
  return table;
}

}  // namespace game
