/*
 * Turns what Bullet meets in a ray, a sweep or an overlap test into the engine's own hits. Each
 * query filters twice: needsCollision judges whole objects, then the collider actually met is
 * judged again, because one compound body can carry children that differ in layer or trigger. The
 * ray query settles primitives itself within the first filter and leaves the rest to
 * addSingleResult. Rays and sweeps store hits through HitKeeper, which shares Bullet's closest
 * fraction so that later tests are clipped; the overlap query gathers slots and a push instead.
 */
#pragma once
// Bullet result callbacks behind the world's queries and the character controller's
// sweeps: which colliders a query may see, and the hits it makes of what Bullet reports.
// Private to engine/physics.

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/physics/exact_rays.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/raycast_hit.h"

namespace engine::physics_detail {

using Impl = PhysicsWorld::Impl;

// A slot can be -1 or no longer in use, so range, use and a live reference are checked before any
// property is read. A collider on a body whose detectCollisions is off stays unseen, whatever its
// layer.
inline bool ColliderPasses(const Impl& m, int slot, int mask, bool triggers) {
  if (slot < 0 || slot >= static_cast<int>(m.colliders.size())) return false;
  const ColliderSlot* s = m.colliders[static_cast<size_t>(slot)].get();
  if (s == nullptr || !s->used) return false;
  const Collider* c = s->ref.get();
  if (c == nullptr) return false;
  if ((mask & (1 << (s->layer & 31))) == 0) return false;
  if (c->isTrigger() && !triggers) return false;
  if (s->body >= 0) {
    const Rigidbody* rb = m.bodies[static_cast<size_t>(s->body)]->ref.get();
    if (rb != nullptr && !rb->detectCollisions()) return false;
  }
  return true;
}

// A standalone collider gets its full verdict here, a body's compound only its detect flag and a
// valid body slot. Whoever then meets a child of the compound must run ColliderPasses on it.
inline bool ObjectPasses(const Impl& m, const btCollisionObject* o, int mask, bool triggers) {
  const ObjInfo* info = Impl::InfoOf(o);
  if (info == nullptr) return false;
  if (!info->detect) return false;
  if (info->colliderSlot >= 0) return ColliderPasses(m, info->colliderSlot, mask, triggers);
  return info->bodySlot >= 0;
}

// Whether a point lies strictly inside a convex collider (rays from inside miss it).
inline bool Contains(const Impl& m, int slot, const Vector3& point) {
  const ColliderSlot& s = *m.colliders[static_cast<size_t>(slot)];
  const Collider* c = s.ref.get();
  if (c == nullptr) return false;
  const btTransform pose = Impl::ColliderPose(*c, s.shape);
  const Vector3 local = FromBt(pose.invXform(ToBt(point)));
  const Vector3 scale = Abs(s.scale);
  switch (s.shape.kind) {
    case ColliderShape::Kind::Box: {
      const Vector3 half = Abs(Vector3::Scale(s.shape.size, scale)) * 0.5f;
      return std::fabs(local.x) < half.x && std::fabs(local.y) < half.y && std::fabs(local.z) < half.z;
    }
    case ColliderShape::Kind::Sphere: {
      const float r = s.shape.radius * MaxAbs(scale);
      return local.sqrMagnitude() < r * r;
    }
    case ColliderShape::Kind::Capsule: {
      const int axis = static_cast<int>(s.shape.direction);
      const float across = axis == 0 ? std::max(scale.y, scale.z) : axis == 1 ? std::max(scale.x, scale.z)
                                                                               : std::max(scale.x, scale.y);
      const float r = s.shape.radius * across;
      // Half the straight part's length: height 2 and radius 0.5 at scale 1 give 1 - 0.5 = 0.5. A
      // capsule shorter than its own diameter clamps to 0 and is treated as a sphere.
      const float half = std::max(s.shape.height * scale.Get(axis) * 0.5f - r, 0.0f);
      Vector3 onAxis;
      onAxis[axis] = Mathf::Clamp(local.Get(axis), -half, half);
      return (local - onAxis).sqrMagnitude() < r * r;
    }
    // Kinds without a case, meshes among them, have no inside here, so a ray starting within one
    // is not dropped on this ground.
    default: return false;
  }
}

// The slot is dereferenced unchecked, so it must have passed ColliderPasses first. A triangle of
// -1 leaves triangleIndex and textureCoord at their defaults.
inline RaycastHit MakeHit(const Impl& m, int slot, const Vector3& point, const Vector3& normal, float distance,
                          int triangle) {
  const ColliderSlot& s = *m.colliders[static_cast<size_t>(slot)];
  RaycastHit hit;
  hit.point = point;
  hit.normal = normal.normalized();
  hit.distance = distance;
  hit.collider = s.ref;
  hit.transform = s.ref ? s.ref->transform() : nullptr;
  if (s.body >= 0) hit.rigidbody = m.bodies[static_cast<size_t>(s.body)]->ref;
  if (s.shape.kind == ColliderShape::Kind::TriangleMesh && s.body < 0 && s.shape.mesh && triangle >= 0) {
    const CollisionMesh& mesh = *s.shape.mesh;
    const size_t t = static_cast<size_t>(triangle) * 3;
    if (t + 2 < mesh.triangles.size()) {
      hit.triangleIndex = triangle;
      const auto ia = static_cast<size_t>(mesh.triangles[t]);
      const auto ib = static_cast<size_t>(mesh.triangles[t + 1]);
      const auto ic = static_cast<size_t>(mesh.triangles[t + 2]);
      if (ia < mesh.uv.size() && ib < mesh.uv.size() && ic < mesh.uv.size() && s.ref) {
        // Barycentric weights of the hit in the triangle, in world space.
        const Transform* tr = s.ref->transform();
        const Vector3 a = tr->TransformPoint(mesh.vertices[ia]);
        const Vector3 b = tr->TransformPoint(mesh.vertices[ib]);
        const Vector3 c = tr->TransformPoint(mesh.vertices[ic]);
        const Vector3 e0 = b - a, e1 = c - a, ep = point - a;
        const float d00 = Vector3::Dot(e0, e0), d01 = Vector3::Dot(e0, e1), d11 = Vector3::Dot(e1, e1);
        const float d20 = Vector3::Dot(ep, e0), d21 = Vector3::Dot(ep, e1);
        // den is zero when the triangle has no area, and the guard then skips the division. For e0
        // and e1 perpendicular with length 1, den is 1; a point at 0.25 e0 + 0.5 e1 gives v =
        // 0.25, w = 0.5 and u = 0.25.
        const float den = d00 * d11 - d01 * d01;
        if (std::fabs(den) > 1e-12f) {
          const float v = (d11 * d20 - d01 * d21) / den;
          const float w = (d00 * d21 - d01 * d20) / den;
          const float u = 1.0f - v - w;
          hit.textureCoord = mesh.uv[ia] * u + mesh.uv[ib] * v + mesh.uv[ic] * w;
        }
      }
    }
  }
  return hit;
}

// A hit's normal in world space, from what Bullet reports in either space.
inline Vector3 HitNormal(const btCollisionObject* object, const btVector3& normal, bool inWorldSpace) {
  return inWorldSpace ? FromBt(normal) : FromBt(object->getWorldTransform().getBasis() * normal);
}

// The triangle index of a hit on a collider's own mesh; -1 for a body's compound, whose
// child index is not a triangle.
inline int HitTriangle(const btCollisionObject* object, int index) {
  const ObjInfo* info = Impl::InfoOf(object);
  return info != nullptr && info->colliderSlot >= 0 ? index : -1;
}

// What a ray or a sweep keeps of its hits: every one, or the nearest so far.
struct HitKeeper {
  explicit HitKeeper(bool all0) : all(all0) {}
  /// Keeps a hit at `fraction` of the way; returns the fraction Bullet clips later hits to.
  btScalar Keep(RaycastHit&& hit, btScalar fraction, btScalar& closest) {
    // Moved, not copied: a hit holds three handles, each a shared count to touch.
    if (all) {
      // The closest fraction stays as it was, so Bullet clips nothing and farther hits keep
      // coming. They are stored in order of arrival, not by distance.
      hits.push_back(std::move(hit));
      return closest;
    }
    // closest refers to the callback's own m_closestHitFraction, so hits found outside Bullet's
    // tests clip the later ones too. Nothing is compared here: a caller must pass only a hit
    // nearer than the one kept, or a farther one would replace it.
    closest = fraction;
    best = std::move(hit);
    hasBest = true;
    return fraction;
  }
  bool all;
  bool hasBest = false;
  RaycastHit best;
  std::vector<RaycastHit> hits;
};

// length must be above zero, since fractions are distances divided by it, and dir must be unit
// length for distances to be in world units. Exact tests and Bullet's own compare against one
// m_closestHitFraction, so the nearest hit wins across both paths.
struct RayQuery : btCollisionWorld::RayResultCallback, HitKeeper {
  RayQuery(const Impl& m0, const Vector3& from0, const Vector3& dir0, float length0, int mask0, bool triggers0,
           bool all0)
      : HitKeeper(all0), m(m0), from(from0), dir(dir0), length(length0), mask(mask0), triggers(triggers0) {
    m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!ObjectPasses(m, object, mask, triggers)) return false;
    // Bullet hands each candidate to this filter, which is const; primitive colliders are
    // met exactly here and Bullet's own (loose) test is kept for meshes.
    return !const_cast<RayQuery*>(this)->MeetExactly(object);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int index = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
    const int slot = m.ColliderOf(r.m_collisionObject, index);
    if (!ColliderPasses(m, slot, mask, triggers)) return m_closestHitFraction;
    // A collider around the origin is not hit.
    if (r.m_hitFraction <= 1e-7f || Contains(m, slot, from)) return m_closestHitFraction;
    const float distance = r.m_hitFraction * length;
    // Bullet's hasHit reads m_collisionObject, so nearest-hit mode sets it along with best.
    if (!all) m_collisionObject = r.m_collisionObject;
    return Keep(MakeHit(m, slot, from + dir * distance,
                        HitNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace), distance,
                        HitTriangle(r.m_collisionObject, index)),
                r.m_hitFraction, m_closestHitFraction);
  }

  // Must agree with the cases in MeetSlot: a kind accepted here without a case there would never
  // be hit, because Bullet is told to skip the object.
  static bool Primitive(const ColliderSlot& s) {
    const ColliderShape::Kind k = s.shape.kind;
    return k == ColliderShape::Kind::Box || k == ColliderShape::Kind::Sphere || k == ColliderShape::Kind::Capsule;
  }

  /// Tests a standalone primitive, or a body made only of primitives, exactly; false
  /// leaves the object to Bullet.
  bool MeetExactly(const btCollisionObject* object) {
    const ObjInfo* info = Impl::InfoOf(object);
    if (info == nullptr) return false;
    if (info->colliderSlot >= 0) {
      const ColliderSlot* s = m.colliders[static_cast<size_t>(info->colliderSlot)].get();
      if (s == nullptr || !Primitive(*s)) return false;
      MeetSlot(info->colliderSlot, object, object->getWorldTransform());
      // True even on a miss: the exact answer is final and Bullet must not test the object again.
      return true;
    }
    if (info->bodySlot < 0) return false;
    const BodySlot* b = m.bodies[static_cast<size_t>(info->bodySlot)].get();
    // Child i of the compound must be collider children[i] for the poses below to pair up.
    if (b == nullptr || !b->compound || b->compound->getNumChildShapes() != static_cast<int>(b->children.size())) {
      return false;
    }
    // The whole list is checked before any child is met. One mesh child leaves the entire body to
    // Bullet, and primitives already met by then would be reported twice.
    for (int child : b->children) {
      const ColliderSlot* s = m.colliders[static_cast<size_t>(child)].get();
      if (s == nullptr || !Primitive(*s)) return false;
    }
    // Where the world holds the shapes, which is where a refused pose left them.
    const btTransform& body = object->getWorldTransform();
    for (size_t i = 0; i < b->children.size(); ++i) {
      MeetSlot(b->children[i], object, body * b->compound->getChildTransform(static_cast<int>(i)));
    }
    return true;
  }

  // Tests the ray in the collider's frame and turns the result back to world space. The pose only
  // rotates and moves, so e.distance is the same in both frames; scale enters through the sizes
  // instead.
  void MeetSlot(int slot, const btCollisionObject* object, const btTransform& pose) {
    if (!ColliderPasses(m, slot, mask, triggers)) return;
    const ColliderSlot& s = *m.colliders[static_cast<size_t>(slot)];
    const Vector3 o = FromBt(pose.invXform(ToBt(from)));
    const Vector3 d = FromBt(pose.getBasis().transpose() * ToBt(dir));
    const Vector3 scale = Abs(s.scale);
    ExactHit e;
    bool met = false;
    switch (s.shape.kind) {
      case ColliderShape::Kind::Box:
        met = RayBox(o, d, Abs(Vector3::Scale(s.shape.size, scale)) * 0.5f, length, e);
        break;
      case ColliderShape::Kind::Sphere: met = RaySphere(o, d, s.shape.radius * MaxAbs(scale), length, e); break;
      case ColliderShape::Kind::Capsule: {
        const int axis = static_cast<int>(s.shape.direction);
        const float across = axis == 0 ? std::max(scale.y, scale.z) : axis == 1 ? std::max(scale.x, scale.z)
                                                                                 : std::max(scale.x, scale.y);
        const float r = s.shape.radius * across;
        Vector3 tip;
        tip[axis] = std::max(s.shape.height * scale.Get(axis) * 0.5f - r, 0.0f);
        met = RayCapsule(o, d, -tip, tip, r, length, e);
        break;
      }
      default: break;
    }
    if (!met) return;
    const float fraction = e.distance / length;
    // This is the comparison Keep leaves to its callers; at equal fractions the hit already kept
    // stays.
    if (!all && fraction >= m_closestHitFraction) return;
    if (!all) m_collisionObject = object;
    Keep(MakeHit(m, slot, from + dir * e.distance, FromBt(pose.getBasis() * ToBt(e.normal)), e.distance, -1), fraction,
         m_closestHitFraction);
  }

  const Impl& m;
  Vector3 from, dir;
  float length;
  int mask;
  bool triggers;
};

// Primitives have no exact path here: every hit comes from Bullet's convex sweep. A contact at the
// very start sets overlappedAtStart and is not kept, so a caller can tell a free path from one
// that began touching.
struct SweepQuery : btCollisionWorld::ConvexResultCallback, HitKeeper {
  SweepQuery(const Impl& m0, const Vector3& from0, const Vector3& dir0, float length0, int mask0, bool triggers0,
             bool all0, int skip0)
      : HitKeeper(all0), m(m0), from(from0), dir(dir0), length(length0), mask(mask0), triggers(triggers0),
        skip(skip0) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ObjInfo* info = Impl::InfoOf(o);
    // A negative skip leaves nothing out. This spares a standalone collider the narrow test; one
    // inside a compound is recognised only by its slot in addSingleResult.
    if (info != nullptr && skip >= 0 && info->colliderSlot == skip) return false;
    return ObjectPasses(m, o, mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const int index = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
    const int slot = m.ColliderOf(r.m_hitCollisionObject, index);
    if (slot == skip || !ColliderPasses(m, slot, mask, triggers)) return m_closestHitFraction;
    if (r.m_hitFraction <= 1e-7f) {
      overlappedAtStart = true;
      return m_closestHitFraction;  // already touching at the start: not a hit
    }
    // The hit point is taken as a world position despite its name, while the normal may still need
    // turning.
    return Keep(MakeHit(m, slot, FromBt(r.m_hitPointLocal),
                        HitNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorldSpace),
                        r.m_hitFraction * length, HitTriangle(r.m_hitCollisionObject, index)),
                r.m_hitFraction, m_closestHitFraction);
  }
  const Impl& m;
  Vector3 from, dir;
  float length;
  int mask;
  bool triggers;
  int skip;
  bool overlappedAtStart = false;
};

// found gets one entry per accepted contact point, so a collider touching at several points is
// listed several times. push is a sum and not a mean: four points 0.02 deep along one normal add
// up to 0.08, with points at 4.
struct OverlapQuery : btCollisionWorld::ContactResultCallback {
  OverlapQuery(const Impl& m0, const btCollisionObject* query0, int mask0, bool triggers0, int skip0)
      : m(m0), query(query0), mask(mask0), triggers(triggers0), skip(skip0) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == query) return false;
    const ObjInfo* info = Impl::InfoOf(o);
    if (info != nullptr && skip >= 0 && info->colliderSlot == skip) return false;
    return ObjectPasses(m, o, mask, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet may hand the pair over in either order, so the query's side is found by identity; the
    // other side's index and the normal's sign both depend on it.
    const bool queryFirst = w0->getCollisionObject() == query;
    const btCollisionObject* other = queryFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    const int slot = m.ColliderOf(other, queryFirst ? index1 : index0);
    if (slot == skip || !ColliderPasses(m, slot, mask, triggers)) return 0;
    // Distance is negative when shapes overlap. A gap of up to 1e-4 still counts as touching.
    if (cp.getDistance() > 1e-4f) return 0;
    if (keepSlots) found.push_back(slot);
    // Push-out direction for the query shape.
    const Vector3 n = FromBt(cp.m_normalWorldOnB) * (queryFirst ? 1.0f : -1.0f);
    // The normal on B points towards A, so it leads the query out when the query is first and is
    // flipped when it is second. A distance of -0.02 with n = (0, 1, 0) adds (0, 0.02, 0).
    push += n * (-cp.getDistance());
    ++points;
    return 0;
  }
  const Impl& m;
  const btCollisionObject* query;
  int mask;
  bool triggers;
  int skip;
  // Off when only the push is wanted (the controller's): no list to grow per contact.
  bool keepSlots = true;
  std::vector<int> found;
  Vector3 push;
  int points = 0;
};

}  // namespace engine::physics_detail
