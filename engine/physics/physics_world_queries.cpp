// PhysicsWorld: queries. Rays, sphere casts and overlaps against the whole world, and the
// per-collider bounds, ray and closest point the Collider component asks for.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/physics/physics_query_callbacks.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

using namespace physics_detail;

namespace {

// Queries without a limit stop here: Bullet needs finite ends.
constexpr float kMaxQueryDistance = 1e4f;

// An explicit Collide takes triggers whatever the world's flag says; UseGlobal takes them only
// when queriesHitTriggers is set, and any other value leaves them out.
bool WantTriggers(QueryTriggerInteraction q, bool global) {
  return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}

// Every proxy whose bounds meet a box.
struct BroadphaseCandidates : btBroadphaseAabbCallback {
  // Only gathers. Filtering and the pair test run later over the finished list, which also lets
  // the caller look ahead in it to prefetch.
  bool process(const btBroadphaseProxy* proxy) override {
    proxies.push_back(proxy);
    return true;
  }
  std::vector<const btBroadphaseProxy*> proxies;
};

// Distance, in candidates, between one stage of prefetching and the next. OverlapSphere runs three
// stages: at i = 0 it asks for proxy 24, for the Bullet object of proxy 16 and for the info of
// proxy 8.
constexpr size_t kFetchAhead = 8;

// Asks for the slot's info behind a proxy whose Bullet object was fetched before.
void FetchInfo(const btBroadphaseProxy* proxy) {
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  // The prefetch itself tolerates any address, but getUserPointer really reads the object, so a
  // proxy without one has to stop here.
  if (object == nullptr) return;
  __builtin_prefetch(object->getUserPointer());
}

// Finds the box corner farthest from the center by taking, per axis, the larger distance to either
// side; if that corner is within the radius, so is the whole box. With the center at the origin,
// lo (-1, 0, 0) and hi (2, 2, 1) give (2, 2, 1), squared length 9, so a radius of 3 just holds it.
// Comparing squares avoids the root.
bool BoundsInsideSphere(const btVector3& lo, const btVector3& hi, const Vector3& center, float radius) {
  const Vector3 a = Abs(FromBt(lo) - center), b = Abs(FromBt(hi) - center);
  return Vector3::Max(a, b).sqrMagnitude() <= radius * radius;
}

// True only for a live slot holding a box, sphere or capsule. The index is checked against the
// table and the entry against null, because freed slots stay in the vector as null pointers.
bool PrimitiveSlot(const Impl& m, int slot) {
  if (slot < 0 || slot >= static_cast<int>(m.colliders.size())) return false;
  const ColliderSlot* s = m.colliders[static_cast<size_t>(slot)].get();
  if (s == nullptr) return false;
  const ColliderShape::Kind k = s->shape.kind;
  return k == ColliderShape::Kind::Box || k == ColliderShape::Kind::Sphere || k == ColliderShape::Kind::Capsule;
}

/// Takes every collider of an object that lies wholly inside the query sphere, as the exact
/// test would; false (nothing taken) for shapes left to the exact test (meshes).
bool AcceptWhole(const Impl& m, const btCollisionObject* object, OverlapQuery& cb) {
  const ObjInfo* info = Impl::InfoOf(object);
  if (info == nullptr) return false;
  // A collider slot on the object means it stands for that one collider; otherwise the object is a
  // body, whose compound holds one child shape per collider.
  if (info->colliderSlot >= 0) {
    if (!PrimitiveSlot(m, info->colliderSlot)) return false;
    cb.found.push_back(info->colliderSlot);  // the broadphase filter passed it
    return true;
  }
  if (info->bodySlot < 0 || info->bodySlot >= static_cast<int>(m.bodies.size())) return false;
  const BodySlot* b = m.bodies[static_cast<size_t>(info->bodySlot)].get();
  // The children list must match the compound one to one. While the counts differ the list can't
  // be relied on to name what Bullet holds, so the exact test decides.
  if (b == nullptr || !b->compound || b->compound->getNumChildShapes() != static_cast<int>(b->children.size())) {
    return false;
  }
  // Every child is checked before the first is taken. A mesh found halfway through would otherwise
  // leave some children in cb.found although the function answers false.
  for (int child : b->children) {
    if (!PrimitiveSlot(m, child)) return false;
  }
  for (int child : b->children) {
    // The broadphase filter judged the body as a whole, while its colliders can differ in layer or
    // trigger flag, so each child is filtered on its own.
    if (ColliderPasses(m, child, cb.mask, cb.triggers)) cb.found.push_back(child);
  }
  return true;
}

}  // namespace

// Reports the nearest hit only. The ray is cut to the query limit, and hit is written only on
// success; it may be null when the caller just wants a yes or no.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) {
  const Vector3 dir = direction.normalized();
  // Infinity is a valid maxDistance and is clamped below. The negated comparison turns away zero
  // and negative lengths, and a direction that normalizes to zero has nowhere to go.
  if (dir == Vector3::zero() || !Finite(origin) || std::isnan(maxDistance) || !(maxDistance > 0.0f)) return false;
  // Must come before the query is built and run: a new generation or a changed set of colliders
  // means Bullet's world may lag behind the components. If neither holds, the sync is skipped, so
  // many queries in a row pay for it once.
  if (syncedGeneration_ != generation_ || impl_->structureChanged) SyncTransforms();
  // An infinite distance becomes 10000 here, while a distance of 50 stays 50. The end point and
  // the callback must use the same length, since Bullet reports hits as fractions of the ray.
  const float length = std::min(maxDistance, kMaxQueryDistance);
  RayQuery cb(*impl_, origin, dir, length, layerMask, WantTriggers(triggers, queriesHitTriggers), false);
  impl_->world.rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
  if (!cb.hasHit()) return false;
  if (hit != nullptr) *hit = std::move(cb.best);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
  const Vector3 dir = direction.normalized();
  if (dir == Vector3::zero() || !Finite(origin) || std::isnan(maxDistance) || !(maxDistance > 0.0f)) return {};
  if (syncedGeneration_ != generation_ || impl_->structureChanged) SyncTransforms();
  const float length = std::min(maxDistance, kMaxQueryDistance);
  // The last argument makes the callback collect hits in cb.hits, where Raycast keeps just the
  // best one.
  RayQuery cb(*impl_, origin, dir, length, layerMask, WantTriggers(triggers, queriesHitTriggers), true);
  impl_->world.rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
  // Bullet reports hits in the order its broadphase meets them, not by distance. The stable sort
  // keeps hits at equal distance in the order they were reported.
  std::stable_sort(cb.hits.begin(), cb.hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  // The list is a member of cb, not a local of its own, so without the move it would be copied on
  // return.
  return std::move(cb.hits);
}

// Sweeps a sphere from origin along the direction and reports the nearest hit. Arguments are
// checked as in Raycast, plus a radius that must be finite and not negative; on failure hit keeps
// its old value.
bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  const Vector3 dir = direction.normalized();
  if (dir == Vector3::zero() || !Finite(origin) || !std::isfinite(radius) || radius < 0.0f || std::isnan(maxDistance) ||
      !(maxDistance > 0.0f)) {
    return false;
  }
  if (syncedGeneration_ != generation_ || impl_->structureChanged) SyncTransforms();
  const float length = std::min(maxDistance, kMaxQueryDistance);
  // A radius of 0 is allowed and behaves as a very thin sphere of 0.0001, so Bullet never gets a
  // shape without extent.
  btSphereShape sphere(std::max(radius, 1e-4f));
  SweepQuery cb(*impl_, origin, dir, length, layerMask, WantTriggers(triggers, queriesHitTriggers), false, -1);
  // Start and end share the identity rotation, so the sweep is a pure translation; turning a
  // sphere would change nothing anyway.
  impl_->world.convexSweepTest(&sphere, Pose(origin, Quaternion::identity()),
                               Pose(origin + dir * length, Quaternion::identity()), cb);
  if (!cb.hasBest) return false;
  if (hit != nullptr) *hit = std::move(cb.best);
  return true;
}

// The sweep of SphereCast with collecting switched on: hits come back sorted by distance, ties in
// the order reported, and bad arguments give an empty list.
std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                    float maxDistance, int layerMask,
                                                    QueryTriggerInteraction triggers) {
  const Vector3 dir = direction.normalized();
  if (dir == Vector3::zero() || !Finite(origin) || !std::isfinite(radius) || radius < 0.0f || std::isnan(maxDistance) ||
      !(maxDistance > 0.0f)) {
    return {};
  }
  if (syncedGeneration_ != generation_ || impl_->structureChanged) SyncTransforms();
  const float length = std::min(maxDistance, kMaxQueryDistance);
  btSphereShape sphere(std::max(radius, 1e-4f));
  SweepQuery cb(*impl_, origin, dir, length, layerMask, WantTriggers(triggers, queriesHitTriggers), true, -1);
  impl_->world.convexSweepTest(&sphere, Pose(origin, Quaternion::identity()),
                               Pose(origin + dir * length, Quaternion::identity()), cb);
  std::stable_sort(cb.hits.begin(), cb.hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return std::move(cb.hits);
}

// Works in two stages: the broadphase lists all proxies whose bounds meet the sphere's bounds,
// then each is taken whole or given to Bullet's pair test. The slots found are put in registration
// order without repeats and turned into components. Bad arguments give an empty list.
std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
  if (!Finite(center) || !std::isfinite(radius) || radius < 0.0f) return {};
  if (syncedGeneration_ != generation_ || impl_->structureChanged) SyncTransforms();
  Impl& m = *impl_;
  btSphereShape sphere(std::max(radius, 1e-4f));
  // The probe is never added to the world. It only lends the pair test a shape and a pose, and
  // both live on the stack until the query ends.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(Pose(center, Quaternion::identity()));
  OverlapQuery cb(m, &probe, layerMask, WantTriggers(triggers, queriesHitTriggers), -1);
  // The broadphase's candidates: one whose bounds lie wholly inside the sphere overlaps it
  // for certain; only those across its surface need the exact pair test.
  btVector3 lo, hi;
  sphere.getAabb(probe.getWorldTransform(), lo, hi);
  BroadphaseCandidates candidates;
  candidates.proxies.reserve(m.colliders.size());
  cb.found.reserve(m.colliders.size());
  m.broadphase.aabbTest(lo, hi, candidates);
  // The same floor as the probe's shape, so the shortcut and the exact test judge the same sphere
  // when radius is 0.
  const float r = std::max(radius, 1e-4f);
  const std::vector<const btBroadphaseProxy*>& proxies = candidates.proxies;
  for (size_t i = 0; i < proxies.size(); ++i) {
    // Thousands of candidates are each read once through three scattered objects: the
    // proxy, its Bullet object and the slot's info are fetched a few candidates ahead.
    if (i + 3 * kFetchAhead < proxies.size()) __builtin_prefetch(proxies[i + 3 * kFetchAhead]);
    if (i + 2 * kFetchAhead < proxies.size()) __builtin_prefetch(proxies[i + 2 * kFetchAhead]->m_clientObject);
    if (i + kFetchAhead < proxies.size()) FetchInfo(proxies[i + kFetchAhead]);
    const btBroadphaseProxy* proxy = proxies[i];
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    // The bounds query applies no layer or trigger filter, so it is asked here, before either way
    // of accepting the object.
    if (!cb.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) continue;
    // Both conditions are needed: AcceptWhole does not look at the bounds and would take a
    // collider that merely comes near. When it declines, nothing was added, so the pair test can
    // start afresh.
    if (BoundsInsideSphere(proxy->m_aabbMin, proxy->m_aabbMax, center, r) && AcceptWhole(m, object, cb)) continue;
    m.world.contactPairTest(&probe, object, cb);
  }
  // By serial, each once; the serial read once per slot keeps the sort in cache.
  std::vector<std::pair<uint64_t, int>> slots;
  slots.reserve(cb.found.size());
  for (size_t i = 0; i < cb.found.size(); ++i) {
    if (i + kFetchAhead < cb.found.size()) {
      __builtin_prefetch(m.colliders[static_cast<size_t>(cb.found[i + kFetchAhead])].get());
    }
    const int s = cb.found[i];
    slots.emplace_back(m.colliders[static_cast<size_t>(s)]->serial, s);
  }
  // A slot can be found several times, as a pair test may report more than one contact point.
  // Found slots 5, 2, 5 with serials 10, 3, 10 sort to (3, 2), (10, 5), (10, 5), and unique leaves
  // one of each. Ordering by serial rather than slot keeps the result in registration order, since
  // slot indices are reused.
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  std::vector<Collider*> result;
  result.reserve(slots.size());
  for (const auto& [serial, s] : slots) {
    // A slot whose component reference no longer resolves is left out rather than returned as
    // null.
    if (Collider* c = m.colliders[static_cast<size_t>(s)]->ref.get()) result.push_back(c);
  }
  return result;
}

// Costs as much as OverlapSphere, since the whole list is built before it is found empty or not.
bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
  return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

// Takes the box from the Bullet shape at the collider's own pose, not from the broadphase. A
// collider without a slot or a shape gets a box of zero size at its transform's position.
Bounds PhysicsWorld::ColliderBounds(const Collider& collider) {
  ColliderSlot* s = impl_->SlotOf(collider);
  if (s == nullptr) return Bounds(collider.transform()->position(), Vector3::zero());
  // A dirty slot may still hold an old shape or none; the sync has to come before btShape is
  // looked at.
  if (s->dirty) SyncTransforms();
  if (!s->btShape) return Bounds(collider.transform()->position(), Vector3::zero());
  btVector3 mn, mx;
  s->btShape->getAabb(Impl::ColliderPose(collider, s->shape), mn, mx);
  Bounds b;
  b.SetMinMax(FromBt(mn), FromBt(mx));
  return b;
}

// Tests a ray against this collider alone. Layers and triggers are not filtered, because the
// caller has already chosen the collider; hit is written only on success.
bool PhysicsWorld::RaycastCollider(const Collider& collider, const Ray& ray, RaycastHit& hit, float maxDistance) {
  ColliderSlot* s = impl_->SlotOf(collider);
  const Vector3 dir = ray.direction.normalized();
  if (s == nullptr || dir == Vector3::zero() || std::isnan(maxDistance) || !(maxDistance > 0.0f)) return false;
  if (s->dirty) SyncTransforms();
  if (!s->btShape) return false;
  const float length = std::min(maxDistance, kMaxQueryDistance);
  btCollisionObject probe;
  probe.setCollisionShape(s->btShape.get());
  const btTransform pose = Impl::ColliderPose(collider, s->shape);
  probe.setWorldTransform(pose);
  // RayQuery identifies what it hit through the object's user pointer, so the temporary probe
  // needs an info naming the collider's slot. It must outlive the ray test, which it does as a
  // local.
  ObjInfo info;
  info.colliderSlot = collider.slot_;
  probe.setUserPointer(&info);
  RayQuery cb(*impl_, ray.origin, dir, length, kAllLayers, true, false);
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), ToBt(ray.origin)),
                                  btTransform(btQuaternion::getIdentity(), ToBt(ray.origin + dir * length)), &probe,
                                  s->btShape.get(), pose, cb);
  if (!cb.hasHit()) return false;
  hit = std::move(cb.best);
  return true;
}

// Works in the shape's local space and carries the result back to the world. A point inside, or a
// collider that isn't registered, gives the position back unchanged.
Vector3 PhysicsWorld::ClosestPoint(const Collider& collider, const Vector3& position) {
  ColliderSlot* s = impl_->SlotOf(collider);
  if (s == nullptr) return position;
  if (s->dirty) SyncTransforms();
  if (Contains(*impl_, collider.slot_, position)) return position;
  const btTransform pose = Impl::ColliderPose(collider, s->shape);
  const Vector3 local = FromBt(pose.invXform(ToBt(position)));
  // The pose holds only rotation and translation, so scale is applied to the sizes by hand; its
  // sign is dropped, as a mirrored shape has the same extents.
  const Vector3 scale = Abs(s->scale);
  Vector3 closest;
  switch (s->shape.kind) {
    case ColliderShape::Kind::Box: {
      const Vector3 half = Abs(Vector3::Scale(s->shape.size, scale)) * 0.5f;
      // Clamps each axis to the box. With half extents (1, 1, 1), the local point (3, 0.5, 0)
      // becomes (1, 0.5, 0).
      closest = Vector3::Min(Vector3::Max(local, -half), half);
      break;
    }
    // The largest axis of the scale sets the radius, so the shape stays a sphere: radius 0.5 at
    // scale (1, 3, 2) gives 1.5.
    case ColliderShape::Kind::Sphere: closest = local.normalized() * (s->shape.radius * MaxAbs(scale)); break;
    case ColliderShape::Kind::Capsule: {
      const int axis = static_cast<int>(s->shape.direction);
      // The radius grows with the larger of the two axes across the capsule, the height with the
      // axis along it. For radius 0.5, height 2, scale (1, 2, 3) and direction y, r is 0.5 * 3 =
      // 1.5 and half is 2 * 2 * 0.5 - 1.5 = 0.5.
      const float across = axis == 0 ? std::max(scale.y, scale.z) : axis == 1 ? std::max(scale.x, scale.z)
                                                                               : std::max(scale.x, scale.y);
      const float r = s->shape.radius * across;
      // Half the length of the inner segment, without the caps. A capsule shorter than its own
      // width would come out negative; at 0 it acts as a sphere.
      const float half = std::max(s->shape.height * scale.Get(axis) * 0.5f - r, 0.0f);
      Vector3 onAxis;
      onAxis[axis] = Mathf::Clamp(local.Get(axis), -half, half);
      // Nearest point on the segment first, then out by the radius toward the query point.
      closest = onAxis + (local - onAxis).normalized() * r;
      break;
    }
    // Other shapes answer with the nearest point of their world bounds, which need not lie on the
    // surface itself.
    default: return ColliderBounds(collider).ClosestPoint(position);
  }
  return FromBt(pose * ToBt(closest));
}

}  // namespace engine
