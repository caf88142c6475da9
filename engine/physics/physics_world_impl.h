#pragma once
// The Bullet side of PhysicsWorld, shared by the world's own sources (registration, poses,
// the step, contacts, queries, the controller's sweeps). Private to engine/physics: nothing
// outside this folder includes it.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/watched_transforms.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_shape.h"
#include "engine/physics/collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace physics_detail {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }
inline btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
// One NaN or infinity in Bullet's broad phase loses every object in it, so no such pose goes in.
inline bool FinitePose(const btTransform& t) {
  const btMatrix3x3& r = t.getBasis();
  return Finite(t.getOrigin()) && Finite(r[0]) && Finite(r[1]) && Finite(r[2]);
}

inline Vector3 Abs(const Vector3& v) { return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
inline float MaxAbs(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// What the pair filter and the queries know of a Bullet object.
struct ObjInfo {
  int colliderSlot = -1;  // a collider with its own object
  int bodySlot = -1;      // a body's compound object
  int ownerBody = -1;     // the body the object moves with
  int layer = 0;
  bool trigger = false;
  bool hasBody = false;   // a body, a collider moving with one, or a controller
  bool dynamic = false;
  bool detect = true;
  bool controller = false;
};

struct ColliderSlot {
  Ref<Collider> ref;
  // The collider's transform and object, read by every sync's scan without a trip through
  // the handle. A used slot's collider is alive: it leaves the world (and its slot) when
  // disabled, before it goes.
  Transform* transform = nullptr;
  GameObject* owner = nullptr;
  uint64_t serial = 0;
  bool used = false;
  bool controller = false;
  bool dirty = true;  // shape or placement must be rebuilt
  int body = -1;      // attached body slot
  int layer = 0;
  Vector3 scale = Vector3::one();
  ColliderShape shape;
  std::unique_ptr<btCollisionShape> btShape;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  std::unique_ptr<btCollisionObject> object;  // static colliders, triggers, controllers
  bool inWorld = false;
  // Its transform gave a pose or size Bullet cannot take: kept as it was (in the world or
  // out of it) and placed again when the transform next changes.
  bool refused = false;
  ObjInfo info;
  // Pose in the body's frame (body position and rotation, not the centre of mass).
  Vector3 localPosition;
  Quaternion localRotation;
  // A trigger riding on a body: the body pose and centre it was last placed from. While
  // both and the local pose hold, placing it again would give the same pose.
  bool ridePlaced = false;
  btTransform rideFrom;
  Vector3 rideCom;
  // The newest local change on the way from the collider up to its body when the pose in
  // the body's frame was taken: while it holds, a move from above leaves that pose.
  uint64_t localPoseStamp = 0;
  bool localPoseKnown = false;
  // In the list of triggers riding on a body (placed from the body at every sync).
  bool riderListed = false;
};

struct BodySlot {
  Ref<Rigidbody> ref;
  uint64_t serial = 0;
  bool used = false;
  bool dirty = true;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<int> children;  // collider slots in compound order
  bool inWorld = false;
  bool refused = false;  // out of the world until its transform gives a finite pose
  ObjInfo info;
  Vector3 com;
  Vector3 inertia = Vector3::one();
  Vector3 preVelocity;
  int depth = 0;
  // The transform it moves, watched for changes while the body is registered.
  Transform* transform = nullptr;
  // The simulated pose (and centre) last written to the transform, and the transform's
  // stamp just after: while all three hold, writing again would give the same pose.
  bool poseWritten = false;
  btTransform writtenFrom;
  Vector3 writtenCom;
  uint64_t writtenStamp = 0;
  // A kinematic body that detects nothing, moved by code since Bullet last got its pose:
  // nothing reads that pose until PlacePendingPose puts it in (see there).
  bool posePending = false;
};

struct JointSlot {
  Ref<Joint> ref;
  bool used = false;
  bool dirty = true;
  std::unique_ptr<btTypedConstraint> constraint;
  int bodyA = -1;
  int bodyB = -1;
  bool warned = false;
};

// A pair that touched at the last step, keyed by the two colliders' serials.
struct PairRecord {
  Ref<Collider> a;
  Ref<Collider> b;
  bool trigger = false;
  // A character controller's side hears nothing of a body's touch (it reports its own
  // hits as it moves).
  bool quietA = false;
  bool quietB = false;
};

using PairKey = std::pair<uint64_t, uint64_t>;

// What this step's manifolds say of one pair.
struct GatheredPair {
  PairKey key;
  int slotA = -1;
  int slotB = -1;
  bool trigger = false;
  bool quietA = false;
  bool quietB = false;
  std::vector<ContactPoint> points;  // normals from b towards a
  Vector3 impulse;                   // on a
};

// One callback to send after the step: a pair entering, staying or leaving.
struct ContactEvent {
  enum Kind { Enter, Stay, Exit } kind;
  bool trigger;
  Ref<Collider> a;
  Ref<Collider> b;
  GatheredPair data;
  bool quietA = false;
  bool quietB = false;
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
  using ObjInfo = physics_detail::ObjInfo;
  using ColliderSlot = physics_detail::ColliderSlot;
  using BodySlot = physics_detail::BodySlot;
  using JointSlot = physics_detail::JointSlot;
  using PairRecord = physics_detail::PairRecord;
  using GatheredPair = physics_detail::GatheredPair;
  using PairKey = physics_detail::PairKey;
  using ContactEvent = physics_detail::ContactEvent;

  class Dispatcher : public btCollisionDispatcher {
   public:
    Dispatcher(btCollisionConfiguration* config, Impl* impl) : btCollisionDispatcher(config), impl_(impl) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
      return btCollisionDispatcher::needsCollision(a, b) && impl_->PairAllowed(a, b);
    }

   private:
    Impl* impl_;
  };

  struct Filter : btOverlapFilterCallback {
    explicit Filter(Impl* impl0) : impl(impl0) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return impl->PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                               static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
    Impl* impl;
  };

  Impl(PhysicsWorld& owner0, Engine& engine);
  ~Impl();

  // --- lookups (here so the pair filter and the queries inline them) ---------

  static const ObjInfo* InfoOf(const btCollisionObject* o) {
    return o != nullptr ? static_cast<const ObjInfo*>(o->getUserPointer()) : nullptr;
  }

  // A collider of the static world: solid, on no body, no controller (as last placed).
  static bool StaticSolid(const ColliderSlot& s) { return !s.info.hasBody && !s.info.trigger; }

  bool LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (owner.ignored_[a] & (1u << b)) == 0;
  }

  bool PairAllowed(const btCollisionObject* oa, const btCollisionObject* ob) const {
    const ObjInfo* a = InfoOf(oa);
    const ObjInfo* b = InfoOf(ob);
    if (a == nullptr || b == nullptr) return true;
    if (!a->detect || !b->detect) return false;
    if (a->ownerBody >= 0 && a->ownerBody == b->ownerBody) return false;
    if (!a->hasBody && !b->hasBody) return false;
    if (!LayersCollide(a->layer, b->layer)) return false;
    if (a->trigger || b->trigger) return !(a->controller && b->controller);
    return a->dynamic || b->dynamic;
  }

  // The collider a Bullet object and child index stand for, or -1.
  int ColliderOf(const btCollisionObject* o, int index) const {
    const ObjInfo* info = InfoOf(o);
    if (info == nullptr) return -1;
    if (info->colliderSlot >= 0) return info->colliderSlot;
    if (info->bodySlot < 0) return -1;
    const BodySlot& b = *bodies[static_cast<size_t>(info->bodySlot)];
    if (index >= 0 && index < static_cast<int>(b.children.size())) return b.children[static_cast<size_t>(index)];
    return b.children.size() == 1 ? b.children[0] : -1;
  }

  ColliderSlot* SlotOf(const Collider& c) {
    if (c.slot_ < 0 || c.slot_ >= static_cast<int>(colliders.size())) return nullptr;
    ColliderSlot* s = colliders[static_cast<size_t>(c.slot_)].get();
    return s != nullptr && s->used && s->ref.get() == &c ? s : nullptr;
  }

  BodySlot* SlotOf(const Rigidbody& r) {
    if (r.slot_ < 0 || r.slot_ >= static_cast<int>(bodies.size())) return nullptr;
    BodySlot* s = bodies[static_cast<size_t>(r.slot_)].get();
    return s != nullptr && s->used && s->ref.get() == &r ? s : nullptr;
  }

  // World pose of a collider's shape: its transform moved by the scaled centre.
  static btTransform ColliderPose(const Collider& c, const ColliderShape& shape) {
    const Transform* t = c.transform();
    const Vector3 offset = Vector3::Scale(shape.center, t->lossyScale());
    return physics_detail::Pose(t->position() + t->rotation() * offset, t->rotation());
  }

  static btTransform BodyComPose(const BodySlot& b, const Rigidbody& rb) {
    const Transform* t = rb.transform();
    return physics_detail::Pose(t->position() + t->rotation() * b.com, t->rotation());
  }

  // --- Bullet objects for colliders and bodies (physics_world_objects.cpp) ---

  // Whether the collider's transform gives its shape a finite pose and size.
  static bool FitsInWorld(const Collider& c, const ColliderShape& shape);
  // The log line for a pose or size kept out of Bullet.
  static void RefusePose(const GameObject& go);

  // The nearest body up the parent chain that is in the world, or -1.
  int FindBodyFor(const Collider& c, int excluded) const;
  void BuildShape(ColliderSlot& s, bool onBody);
  void RemoveStandalone(ColliderSlot& s);
  void DetachFromBody(int slotIndex);
  // Puts a collider into the world as it now is: alone, or as part of its body.
  void PlaceCollider(int slotIndex);
  // A trigger made around resting bodies still sees them at the next step.
  void WakeBodiesIn(btCollisionObject& o);
  void StoreLocalPose(ColliderSlot& s, const Collider& c, const BodySlot& b);
  // Whether a transform between the collider (itself included) and its body changed its
  // own pose since StoreLocalPose.
  static bool LocalPoseMoved(const ColliderSlot& s, const Transform& t, const Transform& body);
  static float Volume(const ColliderSlot& s);
  // Remakes a body's compound, mass properties and flags from its colliders and settings.
  // `byBody` (from CollidersByBody) spares a scan of every collider when many bodies
  // are remade at once.
  void RebuildBody(int slotIndex, const std::vector<std::vector<int>>* byBody = nullptr);
  // Turns a body in the world kinematic or back at once, without taking it out: same
  // shape, same pairs, only its mass, flags and activation change. True when it switched.
  bool SwitchKinematic(BodySlot& b);
  // Triggers riding on bodies take their body's kinematic state (after in-place switches).
  void PassBodyFlagsToTriggers();
  // The collider slots of each body slot, in slot order.
  std::vector<std::vector<int>> CollidersByBody() const;
  // The index to hand RebuildBody when more than one body of `among` (slots, each once) is
  // dirty, else empty.
  std::vector<std::vector<int>> IndexForDirtyBodies(const std::vector<int>& among) const;

  // --- joints (physics_world_joints.cpp) -------------------------------------

  void DropConstraint(JointSlot& j);
  void BuildJoint(JointSlot& j, float dt);
  // A joint with a dynamic side is solved by the step from both bodies' poses: pending
  // ones are placed. (Bullet solves no joint between two kinematic bodies.)
  void PlaceJointedPendingPoses();

  // --- poses in: transforms moved by code into Bullet (physics_world_poses.cpp)

  // --- what the next sync must look at (physics_world_poses.cpp) --------------

  // Transforms of colliders and bodies, watched on the physics channel: per transform the
  // collider slots and the body slots this world keeps on it.
  enum WatchList : size_t { kWatchedColliders = 0, kWatchedBodies = 1 };
  WatchedTransforms<int, 2> watched;
  TransformChanges& changes() const { return owner.engine_->transformChanges(); }
  void WatchCollider(int slotIndex);
  void UnwatchCollider(int slotIndex);
  void WatchBody(int slotIndex);
  void UnwatchBody(int slotIndex);
  // Whoever sets a slot's `dirty` calls these, so the sync finds it without a scan.
  void MarkColliderDirty(int slotIndex);
  void MarkBodyDirty(int slotIndex);
  // Colliders and bodies the next sync visits: dirty, or on a transform that changed.
  std::vector<int> colliderCandidates;
  std::vector<int> bodyCandidates;
  std::vector<int> dirtyBodies;
  // Triggers riding on a body, by slot and serial (a slot that left or was reused drops out).
  std::vector<std::pair<int, uint64_t>> riders;
  void ListRider(int slotIndex);
  // Stamps of the poses SyncPosesOut wrote since the last sync, in order: a transform whose
  // newest change is one of them moved with its body only.
  std::vector<uint64_t> writtenStamps;
  // The changed transforms since the last sync become candidates.
  void DrainChanges();

  // The collider slots the sync passes below visit (into toSync), in slot order.
  void FindCollidersToSync();
  std::vector<int> toSync;
  // The body slots MoveBodiesToTransforms visited, in slot order.
  std::vector<int> bodiesToSync;
  // Colliders whose geometry, layer, attachment or scale changed are placed again.
  void ReplaceChangedColliders();
  // Bodies moved by code jump to their transforms.
  void MoveBodiesToTransforms();
  // Puts a pending body's transform into Bullet. Every reader of the Bullet pose of a body
  // that may be pending calls it first: a rider placed from it, a switch to dynamic (its
  // inertia turns with it), a joint built on it, a kinematic move through MovePosition.
  // Nothing else looks: pairs and queries pass over bodies that detect nothing, and a
  // kinematic body keeps no velocity of its own from the step.
  void PlacePendingPose(BodySlot& b);
  // Jumps a body moved by code to its transform (refused when that is not finite).
  void PlaceAtTransform(BodySlot& b, Rigidbody& rb);
  // Children of bodies that moved on their own re-form the body; the rest follow their transforms.
  void MoveCollidersToTransforms();
  void RebuildDirtyBodies();
  // Every change is now in the world.
  void ClearSyncedTransforms();

  // --- the step (physics_world_step.cpp) -------------------------------------

  void BuildDirtyJoints(float dt);
  void PreStepJoints(float dt);
  // Forces, gravity and drag become velocities here so that every mode is exact.
  void ApplyForces(float dt);
  void MoveKinematicBody(BodySlot& slot, Rigidbody& rb, float dt);
  void IntegrateBody(BodySlot& slot, Rigidbody& rb, float dt);
  void StepBullet(float dt);
  // Poses out: simulated poses into the transforms, parents before children.
  void SyncPosesOut();
  // Body slots in the world, parents before children; made again after a body is remade,
  // joins or leaves.
  std::vector<int> poseOrder;
  bool poseOrderStale = true;
  // Joints that broke go, with a message to their object.
  void RemoveBrokenJoints(float dt);

  // --- contacts and triggers (physics_world_contacts.cpp) --------------------

  // This step's touching pairs from Bullet's manifolds, in key order.
  std::vector<GatheredPair> GatherContacts();
  // Enter, stay and exit against the pairs of the last step (which are updated).
  std::vector<ContactEvent> PairEvents(std::vector<GatheredPair>& now);
  void DispatchContacts(std::vector<ContactEvent>& events);
  Collision CollisionFor(Collider& self, Collider& other, const GatheredPair& g, bool selfIsA);

  // --- members ---------------------------------------------------------------

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher;
  // Bodies switched kinematic in place since the last sync: their triggers take the flag then.
  bool triggerFlagsStale = false;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  Filter filter;
  btRigidBody anchor;  // the world side of joints without a connected body

  std::vector<std::unique_ptr<ColliderSlot>> colliders;
  std::vector<int> freeColliders;
  std::vector<std::unique_ptr<BodySlot>> bodies;
  std::vector<int> freeBodies;
  std::vector<std::unique_ptr<JointSlot>> joints;
  std::vector<int> freeJoints;
  uint64_t nextSerial = 1;
  bool structureChanged = true;
  // Bodies remade by RebuildBody since the world began (profiling and tests).
  uint64_t bodyRebuilds = 0;
  // Bumps whenever a solid collider on no body joins, leaves or moves in the world; the
  // newest of those changes are kept with the box they touched (old and new place).
  struct StaticChange {
    uint64_t stamp;
    btVector3 min, max;
  };
  uint64_t staticStamp = 1;
  std::deque<StaticChange> staticChanges;
  uint64_t staticChangesDropped = 0;  // the newest stamp no longer kept
  void NoteStaticChange(const btCollisionObject& o, const btVector3& fromMin, const btVector3& fromMax);
  std::map<PairKey, PairRecord> pairs;
};

}  // namespace engine
