// PhysicsWorld: poses in and out. Transforms moved by code go into Bullet before the step
// and before queries (SyncTransforms); simulated poses come back into the transforms after
// the step (SyncPosesOut).

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

using namespace physics_detail;

namespace {

// Bit for bit: a pose that only rounds to the other still places its riders again.
bool SamePose(const btTransform& a, const btTransform& b) {
  const btMatrix3x3& ra = a.getBasis();
  const btMatrix3x3& rb = b.getBasis();
  return a.getOrigin() == b.getOrigin() && ra[0] == rb[0] && ra[1] == rb[1] && ra[2] == rb[2];
}

bool SameVector(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The pose in the body's frame comes back from world poses, so it carries the rounding of
// the world's coordinates (a few 1e-5 m some hundred metres out). Within a few float steps of
// the larger of those coordinates and the offset it is the same pose.
bool SameLocalPose(const Vector3& oldPos, const Quaternion& oldRot, const ColliderSlot& s, const Transform& body) {
  constexpr float kSteps = 16.0f * std::numeric_limits<float>::epsilon();
  const Vector3 at = body.position();
  const float reach = std::max({std::fabs(at.x), std::fabs(at.y), std::fabs(at.z), s.localPosition.magnitude(), 1.0f});
  const float tolerance = std::max(1e-5f, kSteps * reach);
  return (oldPos - s.localPosition).sqrMagnitude() <= tolerance * tolerance && oldRot == s.localRotation;
}

}  // namespace

// -----------------------------------------------------------------------------
// Poses in

void PhysicsWorld::SyncTransforms() {
  Impl& m = *impl_;
  syncedGeneration_ = generation_;
  m.structureChanged = false;
  m.DrainChanges();
  m.FindCollidersToSync();
  m.ReplaceChangedColliders();
  m.MoveBodiesToTransforms();
  m.MoveCollidersToTransforms();
  m.RebuildDirtyBodies();
  m.ClearSyncedTransforms();
}

// --- watching ------------------------------------------------------------------

void PhysicsWorld::Impl::WatchCollider(int slotIndex) {
  ColliderSlot& s = *colliders[static_cast<size_t>(slotIndex)];
  watched.Add(*s.transform, slotIndex, kWatchedColliders);
}

void PhysicsWorld::Impl::UnwatchCollider(int slotIndex) {
  ColliderSlot& s = *colliders[static_cast<size_t>(slotIndex)];
  if (s.transform != nullptr) watched.Remove(*s.transform, slotIndex, kWatchedColliders);
}

void PhysicsWorld::Impl::WatchBody(int slotIndex) {
  BodySlot& b = *bodies[static_cast<size_t>(slotIndex)];
  watched.Add(*b.transform, slotIndex, kWatchedBodies);
}

void PhysicsWorld::Impl::UnwatchBody(int slotIndex) {
  BodySlot& b = *bodies[static_cast<size_t>(slotIndex)];
  if (b.transform != nullptr) watched.Remove(*b.transform, slotIndex, kWatchedBodies);
}

void PhysicsWorld::Impl::MarkColliderDirty(int slotIndex) {
  colliders[static_cast<size_t>(slotIndex)]->dirty = true;
  colliderCandidates.push_back(slotIndex);
}

void PhysicsWorld::Impl::MarkBodyDirty(int slotIndex) {
  bodies[static_cast<size_t>(slotIndex)]->dirty = true;
  dirtyBodies.push_back(slotIndex);
}

void PhysicsWorld::Impl::ListRider(int slotIndex) {
  ColliderSlot& s = *colliders[static_cast<size_t>(slotIndex)];
  if (s.riderListed) return;
  s.riderListed = true;
  riders.emplace_back(slotIndex, s.serial);
}

void PhysicsWorld::Impl::DrainChanges() {
  watched.Drain([this](Transform& t, const WatchedTransforms<int, 2>::Ids& on) {
    if (std::binary_search(writtenStamps.begin(), writtenStamps.end(), t.changeStamp())) {
      // Moved only by a body's simulated pose: its pose in that body's frame holds, and
      // riders are placed from their body anyway. Only a new layer is left to see.
      t.hasChanged = false;
      for (const int slot : on[kWatchedColliders]) {
        const ColliderSlot* s = colliders[static_cast<size_t>(slot)].get();
        if (s != nullptr && s->used && s->owner->layer() != s->layer) colliderCandidates.push_back(slot);
      }
      return;
    }
    for (const int slot : on[kWatchedColliders]) colliderCandidates.push_back(slot);
    for (const int slot : on[kWatchedBodies]) bodyCandidates.push_back(slot);
  });
  writtenStamps.clear();
}

// --- the passes ----------------------------------------------------------------

namespace {

// Sorted, each once: the passes visit slots in the order a scan of every slot would.
void SortUnique(std::vector<int>& list) {
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

}  // namespace

void PhysicsWorld::Impl::FindCollidersToSync() {
  // Only colliders with something to do: dirty, on a transform that changed (itself, above
  // it or its layer), or riding on a body (placed from its body's pose each time).
  toSync.swap(colliderCandidates);
  colliderCandidates.clear();
  size_t kept = 0;
  for (const auto& [slot, serial] : riders) {
    ColliderSlot* s = colliders[static_cast<size_t>(slot)].get();
    const bool same = s != nullptr && s->serial == serial;
    if (same && s->used && s->body >= 0 && s->inWorld) {
      riders[kept++] = {slot, serial};
      toSync.push_back(slot);
    } else if (same) {
      s->riderListed = false;
    }
  }
  riders.resize(kept);
  // Slots that went since they were listed are passed over by each pass.
  SortUnique(toSync);
}

void PhysicsWorld::Impl::ReplaceChangedColliders() {
  for (const int slot : toSync) {
    const size_t i = static_cast<size_t>(slot);
    ColliderSlot* s = colliders[i].get();
    if (s == nullptr || !s->used) continue;
    Collider* c = s->ref.get();
    if (c == nullptr) continue;
    if (s->dirty || c->gameObject()->layer() != s->layer) {
      PlaceCollider(static_cast<int>(i));
      continue;
    }
    const Transform* t = c->transform();
    if (t->hasChanged && (s->refused || !(t->lossyScale() == s->scale))) PlaceCollider(static_cast<int>(i));
  }
}

void PhysicsWorld::Impl::MoveBodiesToTransforms() {
  bodiesToSync.swap(bodyCandidates);
  bodyCandidates.clear();
  bodiesToSync.insert(bodiesToSync.end(), dirtyBodies.begin(), dirtyBodies.end());
  dirtyBodies.clear();
  SortUnique(bodiesToSync);
  // Many bodies changed at once (the freeze power) are remade from one pass over the colliders.
  const std::vector<std::vector<int>> byBody = IndexForDirtyBodies(bodiesToSync);
  const std::vector<std::vector<int>>* index = byBody.empty() ? nullptr : &byBody;
  for (const int i : bodiesToSync) {
    BodySlot* b = bodies[static_cast<size_t>(i)].get();
    if (b == nullptr || !b->used) continue;
    Rigidbody* rb = b->ref.get();
    if (rb == nullptr) continue;
    if (b->dirty) {
      RebuildBody(i, index);
      continue;
    }
    Transform* t = rb->transform();
    if (!t->hasChanged) continue;
    if (b->refused || b->info.layer != rb->gameObject()->layer()) {
      RebuildBody(i);
      continue;
    }
    if (!b->info.detect && rb->isKinematic_ && b->inWorld) {
      // Ragdoll bones the animation moves: placed only once something reads the pose.
      b->posePending = true;
      b->body->activate(true);
      continue;
    }
    PlaceAtTransform(*b, *rb);
  }
  if (triggerFlagsStale) PassBodyFlagsToTriggers();
  triggerFlagsStale = false;
}

void PhysicsWorld::Impl::PlacePendingPose(BodySlot& b) {
  if (!b.posePending) return;
  b.posePending = false;
  Rigidbody* rb = b.ref.get();
  if (rb == nullptr || !b.body || !b.inWorld) return;
  PlaceAtTransform(b, *rb);
}

void PhysicsWorld::Impl::PlaceAtTransform(BodySlot& b, Rigidbody& rb) {
  const btTransform pose = BodyComPose(b, rb);
  if (!FinitePose(pose)) {
    RefusePose(*rb.gameObject());
    return;
  }
  b.posePending = false;
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  b.body->setCenterOfMassTransform(pose);
  b.body->activate(true);
  // Neither pairs nor queries take a body that detects no collisions: the step, which
  // it is now awake for, brings its box up to date.
  if (b.info.detect) world.updateSingleAabb(b.body.get());
}

void PhysicsWorld::Impl::MoveCollidersToTransforms() {
  for (const int slot : toSync) {
    ColliderSlot* s = colliders[static_cast<size_t>(slot)].get();
    if (s == nullptr || !s->used) continue;
    Collider* c = s->ref.get();
    if (c == nullptr) continue;
    Transform* t = c->transform();
    if (s->body >= 0) {
      BodySlot& b = *bodies[static_cast<size_t>(s->body)];
      Rigidbody* rb = b.ref.get();
      // Moved from above the body only, the collider keeps its pose in the body's frame.
      const bool ownMove = t->hasChanged && rb != nullptr && LocalPoseMoved(*s, *t, *rb->transform());
      if (ownMove && t != rb->transform() && !s->inWorld) {
        const Vector3 oldPos = s->localPosition;
        const Quaternion oldRot = s->localRotation;
        StoreLocalPose(*s, *c, b);
        if (SameLocalPose(oldPos, oldRot, *s, *rb->transform())) {
          // Written again where it was: the body keeps the pose its shape was built with.
          s->localPosition = oldPos;
          s->localRotation = oldRot;
        } else {
          MarkBodyDirty(s->body);
        }
      }
      if (s->inWorld && rb != nullptr && b.inWorld) {
        // A trigger riding on the body: placed from the body's simulated pose, unless
        // neither that pose nor its own moved since it was last placed.
        PlacePendingPose(b);
        const btTransform& com = b.body->getWorldTransform();
        if (!ownMove && s->ridePlaced && SamePose(com, s->rideFrom) && SameVector(s->rideCom, b.com)) continue;
        const btTransform bodyPose = com * btTransform(btQuaternion::getIdentity(), ToBt(-b.com));
        if (ownMove) StoreLocalPose(*s, *c, b);
        s->object->setWorldTransform(bodyPose * Pose(s->localPosition, s->localRotation));
        s->ridePlaced = true;
        s->rideFrom = com;
        s->rideCom = b.com;
      }
    } else if (s->inWorld && t->hasChanged && !s->refused) {
      const btTransform pose = ColliderPose(*c, s->shape);
      if (!FinitePose(pose)) {
        RefusePose(*c->gameObject());
        continue;
      }
      const btBroadphaseProxy* h = s->object->getBroadphaseHandle();
      const bool note = h != nullptr && StaticSolid(*s);
      const btVector3 fromMin = note ? h->m_aabbMin : btVector3(0, 0, 0);
      const btVector3 fromMax = note ? h->m_aabbMax : btVector3(0, 0, 0);
      s->object->setWorldTransform(pose);
      world.updateSingleAabb(s->object.get());
      if (note) NoteStaticChange(*s->object, fromMin, fromMax);
    }
  }
}

void PhysicsWorld::Impl::RebuildDirtyBodies() {
  if (dirtyBodies.empty()) return;
  std::vector<int> dirty;
  dirty.swap(dirtyBodies);
  SortUnique(dirty);
  const std::vector<std::vector<int>> byBody = IndexForDirtyBodies(dirty);
  const std::vector<std::vector<int>>* index = byBody.empty() ? nullptr : &byBody;
  for (const int i : dirty) {
    BodySlot* b = bodies[static_cast<size_t>(i)].get();
    if (b != nullptr && b->used && b->dirty) RebuildBody(i, index);
  }
}

void PhysicsWorld::Impl::ClearSyncedTransforms() {
  // Every transform with a change was drained into the lists above.
  for (const int slot : toSync) {
    const auto& s = colliders[static_cast<size_t>(slot)];
    if (s && s->used) {
      if (Collider* c = s->ref.get()) c->transform()->hasChanged = false;
    }
  }
  for (const int slot : bodiesToSync) {
    const auto& b = bodies[static_cast<size_t>(slot)];
    if (b && b->used) {
      if (Rigidbody* rb = b->ref.get()) rb->transform()->hasChanged = false;
    }
  }
}

// -----------------------------------------------------------------------------
// Poses out

void PhysicsWorld::Impl::SyncPosesOut() {
  // Parents before children so nested bodies land where they were simulated. The order
  // changes only when a body is remade or leaves.
  if (poseOrderStale) {
    poseOrder.clear();
    for (size_t i = 0; i < bodies.size(); ++i) {
      if (bodies[i] && bodies[i]->used && bodies[i]->inWorld) poseOrder.push_back(static_cast<int>(i));
    }
    std::stable_sort(poseOrder.begin(), poseOrder.end(), [this](int a, int b) {
      return bodies[static_cast<size_t>(a)]->depth < bodies[static_cast<size_t>(b)]->depth;
    });
    poseOrderStale = false;
  }
  std::vector<BodySlot*> order;
  order.reserve(poseOrder.size());
  for (const int i : poseOrder) {
    BodySlot* slot = bodies[static_cast<size_t>(i)].get();
    if (slot != nullptr && slot->used && slot->inWorld) order.push_back(slot);
  }
  std::vector<Transform*> written;
  for (BodySlot* slot : order) {
    Rigidbody* rb = slot->ref.get();
    if (rb == nullptr) continue;
    btRigidBody& body = *slot->body;
    if (rb->isKinematic_) {
      slot->poseWritten = false;
      if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
        const Vector3 pos = rb->hasMovePosition_ ? rb->movePosition_ : rb->transform()->position();
        const Quaternion rot = rb->hasMoveRotation_ ? rb->moveRotation_ : rb->transform()->rotation();
        rb->transform()->SetPositionAndRotation(pos, rot);
        rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
        written.push_back(rb->transform());
      }
      continue;
    }
    btVector3 w = body.getAngularVelocity();
    const float wMax = rb->maxAngularVelocity_;
    if (w.length() > wMax) body.setAngularVelocity(w.normalized() * wMax);
    if (body.getActivationState() == ISLAND_SLEEPING) continue;
    const btTransform& com = body.getWorldTransform();
    Transform* t = rb->transform();
    // Resting in place: writing the same pose again would only mark the subtree moved.
    if (slot->poseWritten && t->changeStamp() == slot->writtenStamp && SamePose(com, slot->writtenFrom) &&
        SameVector(slot->com, slot->writtenCom)) {
      continue;
    }
    const Quaternion rot = Quaternion::Normalize(FromBt(com.getRotation()));
    const Vector3 pos = FromBt(com.getOrigin()) - rot * slot->com;
    if (!FinitePose(com) || !Finite(pos)) {
      Log::Error("Rigidbody on '" + rb->gameObject()->name + "' reached a non-finite pose; it is put back");
      slot->poseWritten = false;
      RebuildBody(rb->slot_);
      continue;
    }
    t->SetPositionAndRotation(pos, rot);
    slot->poseWritten = true;
    slot->writtenFrom = com;
    slot->writtenCom = slot->com;
    slot->writtenStamp = t->changeStamp();
    written.push_back(t);
  }
  // What moved below a written body is queued with the write's stamp: the next sync knows
  // it moved with the body (DrainChanges), so nothing here walks the subtrees.
  TransformChanges& queue = changes();
  for (Transform* t : written) {
    t->hasChanged = false;
    queue.Forget(*t, ChangeChannel::Physics);
    writtenStamps.push_back(t->changeStamp());
  }
  std::sort(writtenStamps.begin(), writtenStamps.end());
}

}  // namespace engine
