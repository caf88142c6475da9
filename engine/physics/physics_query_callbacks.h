#pragma once
// Bullet result callbacks behind the world's queries and the character controller's
// sweeps: which colliders a query may see, and the hits it makes of what Bullet reports.
// Private to engine/physics.

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/raycast_hit.h"

namespace engine::physics_detail {

using Impl = PhysicsWorld::Impl;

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
      const float half = std::max(s.shape.height * scale.Get(axis) * 0.5f - r, 0.0f);
      Vector3 onAxis;
      onAxis[axis] = Mathf::Clamp(local.Get(axis), -half, half);
      return (local - onAxis).sqrMagnitude() < r * r;
    }
    default: return false;
  }
}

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
  btScalar Keep(const RaycastHit& hit, btScalar fraction, btScalar& closest) {
    if (all) {
      hits.push_back(hit);
      return closest;
    }
    closest = fraction;
    best = hit;
    hasBest = true;
    return fraction;
  }
  bool all;
  bool hasBest = false;
  RaycastHit best;
  std::vector<RaycastHit> hits;
};

struct RayQuery : btCollisionWorld::RayResultCallback, HitKeeper {
  RayQuery(const Impl& m0, const Vector3& from0, const Vector3& dir0, float length0, int mask0, bool triggers0,
           bool all0)
      : HitKeeper(all0), m(m0), from(from0), dir(dir0), length(length0), mask(mask0), triggers(triggers0) {
    m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ObjectPasses(m, static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int index = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
    const int slot = m.ColliderOf(r.m_collisionObject, index);
    if (!ColliderPasses(m, slot, mask, triggers)) return m_closestHitFraction;
    // A collider around the origin is not hit.
    if (r.m_hitFraction <= 1e-7f || Contains(m, slot, from)) return m_closestHitFraction;
    const float distance = r.m_hitFraction * length;
    if (!all) m_collisionObject = r.m_collisionObject;
    return Keep(MakeHit(m, slot, from + dir * distance,
                        HitNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace), distance,
                        HitTriangle(r.m_collisionObject, index)),
                r.m_hitFraction, m_closestHitFraction);
  }
  const Impl& m;
  Vector3 from, dir;
  float length;
  int mask;
  bool triggers;
};

struct SweepQuery : btCollisionWorld::ConvexResultCallback, HitKeeper {
  SweepQuery(const Impl& m0, const Vector3& from0, const Vector3& dir0, float length0, int mask0, bool triggers0,
             bool all0, int skip0)
      : HitKeeper(all0), m(m0), from(from0), dir(dir0), length(length0), mask(mask0), triggers(triggers0),
        skip(skip0) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ObjInfo* info = Impl::InfoOf(o);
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
    const bool queryFirst = w0->getCollisionObject() == query;
    const btCollisionObject* other = queryFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    const int slot = m.ColliderOf(other, queryFirst ? index1 : index0);
    if (slot == skip || !ColliderPasses(m, slot, mask, triggers)) return 0;
    if (cp.getDistance() > 1e-4f) return 0;
    found.push_back(slot);
    // Push-out direction for the query shape.
    const Vector3 n = FromBt(cp.m_normalWorldOnB) * (queryFirst ? 1.0f : -1.0f);
    push += n * (-cp.getDistance());
    ++points;
    return 0;
  }
  const Impl& m;
  const btCollisionObject* query;
  int mask;
  bool triggers;
  int skip;
  std::vector<int> found;
  Vector3 push;
  int points = 0;
};

}  // namespace engine::physics_detail
