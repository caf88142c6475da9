// PhysicsWorld: the character controller's sweeps. A capsule swept along a move, and
// pushed out of what it overlaps; both ignore triggers and the controller itself.

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/character_controller.h"
#include "engine/physics/physics_query_callbacks.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

using namespace physics_detail;

namespace {

// The controller's capsule in world size (a non-uniform scale widens it by the larger
// horizontal axis).
btCapsuleShape ControllerCapsule(const CharacterController& controller) {
  // A mirrored object has a negative scale, which would otherwise give a negative size.
  const Vector3 scale = Abs(controller.transform()->lossyScale());
  const float r = std::max(controller.radius() * std::max(scale.x, scale.z), 1e-3f);
  // Bullet's capsule height leaves out the two round caps: radius 0.5 and height 2 at unit scale
  // give a cylinder of 1. A height below two radii leaves a cylinder of 0, so the capsule becomes
  // a sphere.
  const float cylinder = std::max(controller.height() * scale.y - 2.0f * r, 0.0f);
  return btCapsuleShape(r, cylinder);
}

}  // namespace

PhysicsWorld::SweepHit PhysicsWorld::SweepController(const CharacterController& controller, const Vector3& from,
                                                     const Vector3& delta) {
  SweepHit result;
  ColliderSlot* s = impl_->SlotOf(controller);
  const float length = delta.magnitude();
  // The length test also guards the divisions by length below; a NaN or infinity must not reach
  // Bullet.
  if (s == nullptr || length < 1e-6f || !Finite(from) || !Finite(delta)) return result;
  // Bullet holds its own copy of the poses, so pending transform changes go in before the query.
  if (syncedGeneration_ != generation_ || impl_->structureChanged) SyncTransforms();
  btCapsuleShape capsule = ControllerCapsule(controller);
  const int mask = CollidingLayers(controller.gameObject()->layer());
  SweepQuery cb(*impl_, from, delta / length, length, mask, false, false, controller.slot_);
  // Both poses are unrotated: the capsule stays upright along Y however the controller's transform
  // is turned.
  impl_->world.convexSweepTest(&capsule, Pose(from, Quaternion::identity()), Pose(from + delta, Quaternion::identity()),
                               cb);
  if (!cb.hasBest) return result;
  result.hit = true;
  // The hit distance is in world units; a hit 1 unit along a 4 unit move gives 0.25.
  result.fraction = cb.best.distance / length;
  result.point = cb.best.point;
  result.normal = cb.best.normal;
  result.collider = cb.best.collider;
  return result;
}

// Returns the offset to add to `center`, zero if the controller is not registered here. Nothing is
// moved; the caller applies it.
Vector3 PhysicsWorld::DepenetrateController(const CharacterController& controller, const Vector3& center,
                                            Bounds* probed) {
  ColliderSlot* s = impl_->SlotOf(controller);
  if (s == nullptr || !Finite(center)) return Vector3::zero();
  if (syncedGeneration_ != generation_ || impl_->structureChanged) SyncTransforms();
  btCapsuleShape capsule = ControllerCapsule(controller);
  const int mask = CollidingLayers(controller.gameObject()->layer());
  Vector3 total;
  // Leaving one collider can push the capsule into another, so each round tests again from the
  // shifted place, up to four times.
  for (int round = 0; round < 4; ++round) {
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    probe.setWorldTransform(Pose(center + total, Quaternion::identity()));
    // Grows by the tested centres only, not by the capsule's extent around them.
    if (probed != nullptr) probed->Encapsulate(center + total);
    OverlapQuery cb(*impl_, &probe, mask, false, controller.slot_);
    cb.keepSlots = false;
    impl_->world.contactTest(&probe, cb);
    // The push is compared squared, so a sum shorter than 1e-5 counts as settled.
    if (cb.points == 0 || cb.push.sqrMagnitude() < 1e-10f) break;
    // The mean push: two contacts of 0.1 along the same axis move it 0.1, not 0.2.
    total += cb.push / static_cast<float>(cb.points);
  }
  return total;
}

namespace {

// Counts what a controller's sweeps would look at in a box and is not static world.
struct MovingNear : btBroadphaseAabbCallback {
  MovingNear(const PhysicsWorld::Impl& m0, int mask0, int skip0) : m(m0), mask(mask0), skip(skip0) {}
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ObjInfo* info = PhysicsWorld::Impl::InfoOf(o);
    // A body's compound has collider slot -1, so a negative skip must match nothing.
    if (info != nullptr && skip >= 0 && info->colliderSlot == skip) return true;
    if (!ObjectPasses(m, o, mask, false)) return true;
    // A body's compound fails the first test; a collider moving with a body, or another
    // controller, fails `hasBody`.
    const bool staticSolid = info->colliderSlot >= 0 && !info->hasBody && !info->trigger;
    if (!staticSolid) found = true;
    return !found;
  }
  const PhysicsWorld::Impl& m;
  int mask;
  int skip;
  bool found = false;
};

}  // namespace

// Tests bounding boxes, not shapes, so something merely near can make it false. An empty box gives
// true, an unregistered controller false.
bool PhysicsWorld::OnlyStaticWorldFor(const CharacterController& controller, const Bounds& box) {
  if (impl_->SlotOf(controller) == nullptr) return false;
  if (syncedGeneration_ != generation_ || impl_->structureChanged) SyncTransforms();
  MovingNear cb(*impl_, CollidingLayers(controller.gameObject()->layer()), controller.slot_);
  impl_->world.getBroadphase()->aabbTest(ToBt(box.min()), ToBt(box.max()), cb);
  return !cb.found;
}

}  // namespace engine
