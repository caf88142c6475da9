#pragma once
// The per-instance physics world on Bullet: bodies, colliders, joints, the fixed step,
// contacts and triggers, and the queries. Game code reaches it through `Physics`.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/bounds.h"
#include "engine/math/ray.h"
#include "engine/physics/physics_enums.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class Collider;
class Rigidbody;
class Joint;
class CharacterController;

/// Layer masks of the queries' defaults.
inline constexpr int kAllLayers = ~0;
/// Every layer but "Ignore Raycast" (2).
inline constexpr int kDefaultRaycastLayers = ~(1 << 2);

class PhysicsWorld : public EngineModule {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  Vector3 gravity() const { return gravity_; }
  /// Non-finite values are refused with a log line.
  void SetGravity(const Vector3& gravity);
  void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;
  /// The layers that collide with `layer` under the matrix.
  int CollidingLayers(int layer) const;
  /// What QueryTriggerInteraction::UseGlobal means; true unless changed.
  bool queriesHitTriggers = true;

  // Queries. Directions need not be unit length; a zero direction hits nothing.
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance, int layerMask,
               QueryTriggerInteraction triggers);
  /// Every hit along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                     int layerMask, QueryTriggerInteraction triggers);
  bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit, float maxDistance,
                  int layerMask, QueryTriggerInteraction triggers);
  std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                        float maxDistance, int layerMask, QueryTriggerInteraction triggers);
  /// Colliders touching or inside the sphere, in the order they joined the world.
  std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask,
                                       QueryTriggerInteraction triggers);
  bool CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers);

  /// Puts every transform moved by code into the world (the step and queries do this).
  void SyncTransforms();
  /// One step of dt seconds: transforms in, forces, Bullet, poses out, contacts out.
  void Simulate(float dt);
  void OnFixedStep() override;
  void OnInput() override { ++generation_; }
  void OnAnimation() override { ++generation_; }
  void OnFrameEnd() override { ++generation_; }

  /// Colliders in the world, in the order they joined (the navigation builder's input).
  std::vector<Collider*> colliders() const;

  // Used by the components of this module.
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void MarkColliderDirty(Collider& collider);
  Rigidbody* AttachedBody(const Collider& collider) const;
  Bounds ColliderBounds(const Collider& collider);
  bool RaycastCollider(const Collider& collider, const Ray& ray, RaycastHit& hit, float maxDistance);
  Vector3 ClosestPoint(const Collider& collider, const Vector3& position);

  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void MarkBodyDirty(Rigidbody& body);
  void MarkBodyKinematicChanged(Rigidbody& body);
  Vector3 BodyVelocity(const Rigidbody& body) const;
  Vector3 BodyAngularVelocity(const Rigidbody& body) const;
  void SetBodyVelocity(Rigidbody& body, const Vector3& velocity);
  void SetBodyAngularVelocity(Rigidbody& body, const Vector3& velocity);
  Vector3 BodyCenterOfMass(const Rigidbody& body);
  Vector3 BodyInertia(const Rigidbody& body);
  void SetBodySleeping(Rigidbody& body, bool sleeping);
  bool BodySleeping(const Rigidbody& body) const;
  /// Times a body was remade from its colliders (each remake out of the world loses its contacts).
  uint64_t bodyRebuilds() const;
  /// Changes whenever the static world changes: a solid collider on no body joins, leaves,
  /// is reshaped or moves (after putting moved transforms in, as a query would).
  uint64_t staticWorldStamp();
  /// Whether a change of the static world since `stamp` touched `box` (where the collider
  /// was or went). While not, a ray inside the box that met only the static world meets the same.
  bool StaticWorldChangedSince(uint64_t stamp, const Bounds& box);
  /// The same from the changes known at the last sync: a static collider moved since is seen
  /// once the next sync (at the latest the coming step's) has put it in; one that joined or
  /// left is seen at once. Cheap for what may learn of a move late (a caster at rest).
  bool StaticWorldKnownChangedSince(uint64_t stamp, const Bounds& box);

  void AddJoint(Joint& joint);
  void RemoveJoint(Joint& joint);
  void MarkJointDirty(Joint& joint);

  /// A capsule sweep for the character controller: from its centre along delta, ignoring
  /// triggers and the controller itself. Returns the hit fraction in [0, 1], or 1.
  struct SweepHit {
    bool hit = false;
    float fraction = 1.0f;
    Vector3 point;
    Vector3 normal;
    Ref<Collider> collider;
  };
  SweepHit SweepController(const CharacterController& controller, const Vector3& from, const Vector3& delta);
  /// Pushes a capsule out of what it overlaps; returns the correction. `probed`, when given,
  /// grows to hold each centre the capsule was tried at.
  Vector3 DepenetrateController(const CharacterController& controller, const Vector3& center,
                                Bounds* probed = nullptr);
  /// Whether everything the controller's sweeps could meet inside `box` (its layers, no
  /// triggers, not itself) belongs to the static world: no body, no other controller.
  bool OnlyStaticWorldFor(const CharacterController& controller, const Bounds& box);

  /// The Bullet side, private to this module (physics_world_impl.h).
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  // Whether a change in the static-change log since `stamp` touched `box` (no sync first).
  bool StaticChangeKnownSince(uint64_t stamp, const Bounds& box) const;

  Engine* engine_;
  Vector3 gravity_ = Vector3(0.0f, -9.81f, 0.0f);
  uint32_t ignored_[32] = {};  // per layer: the layers it does not collide with
  uint64_t generation_ = 1;    // bumps between game phases; queries sync once per value
  uint64_t syncedGeneration_ = 0;
};

}  // namespace engine
