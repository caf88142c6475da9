/*
 * Forwards static calls to the PhysicsWorld of the current engine, so game code needs no reference
 * to it. The struct keeps no state: gravity, the layer matrix and the trigger flag live in the
 * world, and a call acts on whichever engine is current at that moment. Overloads differ only in
 * how they take their input, such as a Ray in place of origin and direction, and end in the same
 * world methods.
 */
#pragma once
// Game-facing physics calls on the current engine instance: queries, gravity and the
// layer collision matrix. Rays and casts skip "Ignore Raycast" unless a mask says
// otherwise; overlaps see every layer; all of them see triggers unless told not to.

#include <limits>
#include <vector>

#include "engine/math/ray.h"
#include "engine/physics/physics_enums.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

struct Physics {
  // As the default distance, it leaves a ray or cast without a limit on its length.
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr int AllLayers = kAllLayers;
  static constexpr int DefaultRaycastLayers = kDefaultRaycastLayers;
  // A mask with bit 2 set, so its value is 4. Combine it with other masks by bit operators; it is
  // not a layer number to hand to IgnoreLayerCollision.
  static constexpr int IgnoreRaycastLayer = 1 << 2;

  // Callers should not hold on to the reference across a change of engine, since it belongs to the
  // one that was current.
  static PhysicsWorld& world();

  static Vector3 gravity() { return world().gravity(); }
  static void SetGravity(const Vector3& gravity) { world().SetGravity(gravity); }
  // The two-argument call turns collisions between the layers off; pass false as the third to undo
  // that.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true) {
    world().IgnoreLayerCollision(layer1, layer2, ignore);
  }
  static bool GetIgnoreLayerCollision(int layer1, int layer2) {
    return world().GetIgnoreLayerCollision(layer1, layer2);
  }
  static bool queriesHitTriggers() { return world().queriesHitTriggers; }
  // Writes the world's own field, so the setting holds for everyone who queries that world until
  // it is set again.
  static void SetQueriesHitTriggers(bool hit) { world().queriesHitTriggers = hit; }
  // A static collider moved by code shows up in StaticWorldKnownChangedSince only after a sync
  // such as this one.
  static void SyncTransforms() { world().SyncTransforms(); }
  /// Changes whenever the static world (solid colliders on no body) changes.
  static uint64_t staticWorldStamp() { return world().staticWorldStamp(); }
  /// Whether a change of the static world since `stamp` touched `box`.
  static bool StaticWorldChangedSince(uint64_t stamp, const Bounds& box) {
    // KeptRayHit passes the stamp taken when it kept a ray and a box around that ray, so changes
    // elsewhere do not cost it a new cast.
    return world().StaticWorldChangedSince(stamp, box);
  }
  /// The same from the changes known at the last sync (a move since is seen after the next).
  static bool StaticWorldKnownChangedSince(uint64_t stamp, const Bounds& box) {
    // Suits callers that can accept an answer one step late, as KeptRayHit does when lateMoves is
    // set.
    return world().StaticWorldKnownChangedSince(stamp, box);
  }

  // The third argument picks the overload: a number is the distance and only yes or no comes back,
  // while a RaycastHit is filled in with the details.
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    // The null stands for the hit details, which this caller does not want.
    return world().Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
  }
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return world().Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
  }
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    // The ray is split into its parts, so this gives the same result as passing origin and
    // direction separately.
    return world().Raycast(ray.origin, ray.direction, &hit, maxDistance, layerMask, triggers);
  }
  /// Every hit, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return world().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
  }
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            int layerMask = DefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return world().RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
  }
  /// A ray from start to end.
  static bool Linecast(const Vector3& start, const Vector3& end, int layerMask = DefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    // The difference serves as the direction and its length as the reach: from (0,0,0) to (3,0,4)
    // the ray looks along (3,0,4) and stops after 5. Equal points give a zero direction and a
    // reach of 0.
    return world().Raycast(start, end - start, nullptr, (end - start).magnitude(), layerMask, triggers);
  }
  static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask = DefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return world().Raycast(start, end - start, &hit, (end - start).magnitude(), layerMask, triggers);
  }
  /// Colliders the sphere overlaps at its start are not hit.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return world().SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, triggers);
  }
  // The radius comes after the whole ray here, but between origin and direction in the other
  // overload.
  static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = kInfinity,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return world().SphereCast(ray.origin, radius, ray.direction, &hit, maxDistance, layerMask, triggers);
  }
  // Returns the hits as a list instead of filling one in, so an empty list means nothing was met.
  static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return world().SphereCastAll(origin, radius, direction, maxDistance, layerMask, triggers);
  }
  // The default mask is wider than that of CheckSphere, so with defaults this may list a collider
  // on the Ignore Raycast layer where CheckSphere reports nothing. The results are plain pointers
  // and do not keep the colliders alive.
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return world().OverlapSphere(center, radius, layerMask, triggers);
  }
  // Gives only yes or no. Pass AllLayers to make it look at the same layers as OverlapSphere does
  // by default.
  static bool CheckSphere(const Vector3& center, float radius, int layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return world().CheckSphere(center, radius, layerMask, triggers);
  }
};

}  // namespace engine
