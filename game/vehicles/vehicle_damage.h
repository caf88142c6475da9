#pragma once
// Collision damage: dents in the body meshes and colliders, lost health of the engine
// and gearbox parts near a hit, windows that shatter and parts that come loose or fall
// off. One hit at a time: after a hit the next one counts only once `hitTime` has run
// down to 0 in game time.

#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_filter.h"

namespace game {

class VehicleParent;

class VehicleDamage : public engine::Component {
 public:
  /// 0..1; at 1 nothing is damaged.
  float strength = 0.0f;
  float damageFactor = 1.0f;
  float maxCollisionMagnitude = std::numeric_limits<float>::infinity();
  int32_t maxCollisionPoints = 2;
  /// Contacts lower than this in the vehicle's frame do nothing (the underside).
  float collisionIgnoreHeight = -std::numeric_limits<float>::infinity();
  /// Seconds of game time before another hit counts.
  float collisionTimeGap = 0.1f;
  float hitTime = 0.0f;
  std::vector<engine::Ref<engine::MeshFilter>> deformMeshes;
  std::vector<engine::Ref<engine::MeshCollider>> deformColliders;
  std::vector<engine::Ref<engine::Transform>> damageParts;
  std::vector<engine::Ref<engine::Transform>> displaceParts;
  /// Reach of a dent around the contact, metres, and its deepest push.
  float deformRadius = 0.6f;
  float maxDeformDistance = 0.15f;

  engine::Ref<VehicleParent> vp;
  engine::Ref<engine::Rigidbody> rb;

  void Start() override;
  /// Counts hitTime down.
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  /// One contact's damage: the parts near `point` lose health, meshes dent, windows
  /// shatter and parts come off.
  void DamageApplication(const engine::Vector3& point, const engine::Vector3& force, const engine::Vector3& normal,
                         const engine::Rigidbody* other);
  /// Hands the dented meshes to the colliders that follow them.
  void FinalizeDamage();

 private:
  void DentMesh(engine::MeshFilter& filter, const engine::Vector3& point, const engine::Vector3& push, float h);
  void DentCollider(engine::MeshCollider& collider, const engine::Vector3& point, const engine::Vector3& push);

  /// Dented collider shapes, handed over once the hit is done.
  std::vector<std::pair<engine::Ref<engine::MeshCollider>, std::shared_ptr<engine::CollisionMesh>>> pendingColliders_;
};

}  // namespace game
