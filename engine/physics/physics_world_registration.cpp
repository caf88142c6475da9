// PhysicsWorld: registration of colliders and bodies, and the body state the Rigidbody
// component reads and writes through the world.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <vector>

#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

using namespace physics_detail;

namespace {

// A fresh slot, reusing a freed index first so indices stay small.
template <class Slot>
int TakeSlot(std::vector<std::unique_ptr<Slot>>& slots, std::vector<int>& freeIndices) {
  // Freed indices are taken from the back: with five slots and 1 and 3 free, calls return 3, then
  // 1, then 5. The slot object is always new, so nothing of the previous holder remains. Growing
  // the vector moves only the pointers, so references to other slots stay valid.
  int index;
  if (!freeIndices.empty()) {
    index = freeIndices.back();
    freeIndices.pop_back();
  } else {
    index = static_cast<int>(slots.size());
    slots.push_back(nullptr);
  }
  slots[static_cast<size_t>(index)] = std::make_unique<Slot>();
  return index;
}

}  // namespace

// Calling it again for a registered collider does nothing. The slot is filled in and slot_ set
// before the collider is watched and placed, since both work from the slot's index.
void PhysicsWorld::AddCollider(Collider& collider) {
  Impl& m = *impl_;
  if (m.SlotOf(collider) != nullptr) return;
  const int index = TakeSlot(m.colliders, m.freeColliders);
  ColliderSlot& s = *m.colliders[static_cast<size_t>(index)];
  s.used = true;
  s.ref = &collider;
  s.transform = collider.transform();
  s.owner = collider.gameObject();
  // Bodies and colliders draw from one counter, so a serial is never shared. Unlike the index it
  // isn't reused, which is why contact pairs are keyed by it.
  s.serial = m.nextSerial++;
  s.controller = dynamic_cast<CharacterController*>(&collider) != nullptr;
  collider.slot_ = index;
  m.WatchCollider(index);
  // Moved before it was watched: the next sync looks at it as it would at any moved one.
  if (s.transform->hasChanged) m.colliderCandidates.push_back(index);
  m.PlaceCollider(index);
  // Makes the next query sync even though the generation hasn't moved, so a collider added between
  // two steps is seen at once.
  m.structureChanged = true;
}

// Undoes AddCollider in reverse: contacts, Bullet objects and watching go first, as they still
// need the slot's serial and index; only then is the slot freed and the component's slot_ set to
// -1.
void PhysicsWorld::RemoveCollider(Collider& collider) {
  Impl& m = *impl_;
  ColliderSlot* s = m.SlotOf(collider);
  if (s == nullptr) return;
  const int index = collider.slot_;
  // Leaving the world ends its contacts without an exit.
  std::erase_if(m.pairs, [&](const auto& p) { return p.first.first == s->serial || p.first.second == s->serial; });
  m.RemoveStandalone(*s);
  m.DetachFromBody(index);
  m.UnwatchCollider(index);
  // Destroys the slot, so s dangles from here on. The entry stays in the vector as null to keep
  // the other indices in place, which is why loops over the slots test for null.
  m.colliders[static_cast<size_t>(index)].reset();
  m.freeColliders.push_back(index);
  collider.slot_ = -1;
  m.structureChanged = true;
}

// Does nothing for a collider that isn't registered. The work waits for the next sync, so several
// changes in a row cost one update.
void PhysicsWorld::MarkColliderDirty(Collider& collider) {
  if (impl_->SlotOf(collider) != nullptr) {
    impl_->MarkColliderDirty(collider.slot_);
    impl_->structureChanged = true;
  }
}

// Answers from the last placement without syncing; null when the collider stands alone or isn't
// registered.
Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) const {
  ColliderSlot* s = impl_->SlotOf(collider);
  if (s == nullptr || s->body < 0) return nullptr;
  return impl_->bodies[static_cast<size_t>(s->body)]->ref.get();
}

// Registers the body, hands it the colliders below it, then builds the Bullet body. Calling it
// again for a registered body does nothing.
void PhysicsWorld::AddBody(Rigidbody& body) {
  Impl& m = *impl_;
  if (m.SlotOf(body) != nullptr) return;
  const int index = TakeSlot(m.bodies, m.freeBodies);
  BodySlot& b = *m.bodies[static_cast<size_t>(index)];
  b.used = true;
  b.ref = &body;
  b.serial = m.nextSerial++;
  b.transform = body.transform();
  body.slot_ = index;
  m.WatchBody(index);
  if (b.transform->hasChanged) m.bodyCandidates.push_back(index);
  // Colliders below now move with this body unless a nearer body holds them.
  for (Collider* c : body.gameObject()->GetComponentsInChildren<Collider>(true)) {
    // Of the children, only registered colliders whose search ends at this very body are placed
    // again; those under a nearer body stay where they are.
    if (m.SlotOf(*c) != nullptr && m.FindBodyFor(*c, -1) == index) m.PlaceCollider(c->slot_);
  }
  // Runs after the colliders are placed, since the body is built from the ones attached to it.
  m.RebuildBody(index);
  for (auto& j : m.joints) {
    // A joint without a constraint may have been waiting for this body. Marked dirty, it is tried
    // again when the next step builds the joints.
    if (j && j->used && !j->constraint) j->dirty = true;
  }
  m.structureChanged = true;
}

// Drops the joints, saves the velocities, takes the body out of Bullet, places its colliders anew
// and frees the slot, in that order.
void PhysicsWorld::RemoveBody(Rigidbody& body) {
  Impl& m = *impl_;
  BodySlot* b = m.SlotOf(body);
  if (b == nullptr) return;
  const int index = body.slot_;
  for (auto& j : m.joints) {
    // Constraints go first because they refer to the Bullet body that is about to leave the world.
    if (j && j->used && (j->bodyA == index || j->bodyB == index)) m.DropConstraint(*j);
  }
  if (b->inWorld) {
    // BodyVelocity and BodyAngularVelocity fall back to these fields without a Bullet body, so the
    // last motion can still be read afterwards.
    body.velocity_ = FromBt(b->body->getLinearVelocity());
    body.angularVelocity_ = FromBt(b->body->getAngularVelocity());
    m.world.removeRigidBody(b->body.get());
    b->inWorld = false;
  }
  // Cleared before the riders are placed, so the component no longer points at the slot while they
  // look for a new holder.
  body.slot_ = -1;
  // Gathered up front, because placing a collider can change the body field this search reads.
  std::vector<int> riders;
  for (size_t i = 0; i < m.colliders.size(); ++i) {
    ColliderSlot* s = m.colliders[i].get();
    if (s != nullptr && s->used && s->body == index) riders.push_back(static_cast<int>(i));
  }
  for (int i : riders) {
    ColliderSlot& s = *m.colliders[static_cast<size_t>(i)];
    s.body = -1;
    // Their pairs belong to the body that goes: no exits.
    std::erase_if(m.pairs, [&](const auto& p) { return p.first.first == s.serial || p.first.second == s.serial; });
    m.PlaceCollider(i);
  }
  m.UnwatchBody(index);
  m.poseOrderStale = true;
  // Last, because until here the colliders and the watch list are still found by this index, which
  // the next AddBody may take.
  m.bodies[static_cast<size_t>(index)].reset();
  m.freeBodies.push_back(index);
  m.structureChanged = true;
}

void PhysicsWorld::MarkBodyDirty(Rigidbody& body) {
  if (impl_->SlotOf(body) != nullptr) {
    impl_->MarkBodyDirty(body.slot_);
    impl_->structureChanged = true;
  }
}

// Switches the live Bullet body in place where it can, sparing a rebuild. A body that is dirty,
// refused or out of the world goes the long way through the sync.
void PhysicsWorld::MarkBodyKinematicChanged(Rigidbody& body) {
  BodySlot* b = impl_->SlotOf(body);
  if (b == nullptr) return;
  if (b->dirty || !b->inWorld || b->refused) {
    MarkBodyDirty(body);  // remade from scratch at the next sync, flag and all
    return;
  }
  if (impl_->SwitchKinematic(*b)) impl_->triggerFlagsStale = true;
}

// Bullet holds the current value while the body is in its world; otherwise the component's stored
// one is returned.
Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& body) const {
  BodySlot* b = impl_->SlotOf(body);
  return b != nullptr && b->inWorld ? FromBt(b->body->getLinearVelocity()) : body.velocity_;
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& body) const {
  BodySlot* b = impl_->SlotOf(body);
  return b != nullptr && b->inWorld ? FromBt(b->body->getAngularVelocity()) : body.angularVelocity_;
}

// Takes effect only on a dynamic body in Bullet's world. A nonzero velocity wakes the body, as a
// sleeping one wouldn't move; zero lets it sleep on.
void PhysicsWorld::SetBodyVelocity(Rigidbody& body, const Vector3& velocity) {
  BodySlot* b = impl_->SlotOf(body);
  if (b == nullptr || !b->inWorld || body.isKinematic()) return;
  b->body->setLinearVelocity(ToBt(velocity));
  if (velocity.sqrMagnitude() > 0.0f) b->body->activate(true);
}

void PhysicsWorld::SetBodyAngularVelocity(Rigidbody& body, const Vector3& velocity) {
  BodySlot* b = impl_->SlotOf(body);
  if (b == nullptr || !b->inWorld || body.isKinematic()) return;
  Vector3 w = velocity;
  const float limit = body.maxAngularVelocity();
  // Shortens the vector but keeps its axis: with a limit of 7, (0, 14, 0) becomes (0, 7, 0).
  if (w.magnitude() > limit) w = w.normalized() * limit;
  b->body->setAngularVelocity(ToBt(w));
  if (w.sqrMagnitude() > 0.0f) b->body->activate(true);
}

// Mass properties follow from the attached colliders, so a dirty body is synced before its value
// is read. BodyInertia does the same.
Vector3 PhysicsWorld::BodyCenterOfMass(const Rigidbody& body) {
  BodySlot* b = impl_->SlotOf(body);
  if (b == nullptr) return body.centerOfMass_;
  if (b->dirty) SyncTransforms();
  return b->com;
}

Vector3 PhysicsWorld::BodyInertia(const Rigidbody& body) {
  BodySlot* b = impl_->SlotOf(body);
  if (b == nullptr) return body.inertia_;
  if (b->dirty) SyncTransforms();
  return b->inertia;
}

void PhysicsWorld::SetBodySleeping(Rigidbody& body, bool sleeping) {
  BodySlot* b = impl_->SlotOf(body);
  if (b == nullptr || !b->inWorld || body.isKinematic()) return;
  if (sleeping) {
    // Speeds are cleared before the state is set, or the body would carry its old motion on when
    // something wakes it.
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->setActivationState(ISLAND_SLEEPING);
  } else {
    b->body->activate(true);
  }
}

// A body outside Bullet's world counts as awake.
bool PhysicsWorld::BodySleeping(const Rigidbody& body) const {
  BodySlot* b = impl_->SlotOf(body);
  return b != nullptr && b->inWorld && b->body->getActivationState() == ISLAND_SLEEPING;
}

uint64_t PhysicsWorld::bodyRebuilds() const { return impl_->bodyRebuilds; }

// Callers keep this stamp and later pass it to StaticWorldChangedSince with the box they care
// about.
uint64_t PhysicsWorld::staticWorldStamp() {
  if (syncedGeneration_ != generation_ || impl_->structureChanged) SyncTransforms();
  return impl_->staticStamp;
}

// Syncs fully first, so static colliders moved since the last sync are counted too.
bool PhysicsWorld::StaticWorldChangedSince(uint64_t stamp, const Bounds& box) {
  if (syncedGeneration_ != generation_ || impl_->structureChanged) SyncTransforms();
  return StaticChangeKnownSince(stamp, box);
}

bool PhysicsWorld::StaticWorldKnownChangedSince(uint64_t stamp, const Bounds& box) {
  // A collider joining or leaving is cheap to put in; moved transforms wait for the next sync.
  if (impl_->structureChanged) SyncTransforms();
  return StaticChangeKnownSince(stamp, box);
}

// Without syncing, tells whether a recorded static change newer than the stamp touches the box.
bool PhysicsWorld::StaticChangeKnownSince(uint64_t stamp, const Bounds& box) const {
  const Impl& m = *impl_;
  // Changes up to staticChangesDropped are no longer listed. An older stamp can't be checked, so
  // the answer is yes: the caller may redo work but misses nothing.
  if (stamp < m.staticChangesDropped) return true;
  const btVector3 mn = ToBt(box.min());
  const btVector3 mx = ToBt(box.max());
  // The list is ordered by stamp, so walking from the newest can stop at the first entry the
  // caller already knows. With stamps 4, 6, 9 and a stamp of 6, only 9 is tested.
  for (auto it = m.staticChanges.rbegin(); it != m.staticChanges.rend() && it->stamp > stamp; ++it) {
    if (TestAabbAgainstAabb2(mn, mx, it->min, it->max)) return true;
  }
  return false;
}

}  // namespace engine
