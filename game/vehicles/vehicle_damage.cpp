/*
 * Turns a collision into damage: health loss, detached parts, shattered glass and dented meshes.
 * OnCollisionEnter filters the contacts and passes each accepted one to DamageApplication, which
 * works out the hit's strength and applies it to the part lists. Collider dents are only queued
 * there, so FinalizeDamage has to follow the last contact. hitTime, counted down in Update, spaces
 * out the collisions that are handled.
 */
#include "game/vehicles/vehicle_damage.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collision.h"
#include "game/fx/fx_manager.h"
#include "game/vehicles/detachable_part.h"
#include "game/vehicles/global_control.h"
#include "game/vehicles/motor.h"
#include "game/vehicles/shatter_part.h"
#include "game/vehicles/transmission.h"
#include "game/vehicles/vehicle_parent.h"
#include "game/vehicles/wheel.h"

namespace game {

namespace {

using engine::Mathf;
using engine::Vector3;

/// The points (in the frame of `t`) within `radius` metres of `centre` moved along
/// `push`, fading to nothing at the edge.
std::vector<Vector3> Dented(const std::vector<Vector3>& points, const engine::Transform& t, const Vector3& centre,
                            const Vector3& push, float radius) {
  std::vector<Vector3> out(points);
  // Also keeps the division by radius below from meeting zero.
  if (!(radius > 0.0f)) return out;
  for (Vector3& p : out) {
    const Vector3 world = t.TransformPoint(p);
    const float d = Vector3::Distance(world, centre);
    // A point at the centre takes the whole push, one at half the radius half of it. Distances are
    // measured in world space, so the object's scale does not alter the dent's size.
    if (d < radius) p = t.InverseTransformPoint(world + push * (1.0f - d / radius));
  }
  return out;
}

}  // namespace

void VehicleDamage::Start() {
  vp = GetComponent<VehicleParent>();
  rb = GetComponent<engine::Rigidbody>();
}

// The clamp stops at exactly 0, which OnCollisionEnter tests for.
void VehicleDamage::Update() { hitTime = Mathf::Max(0.0f, hitTime - engine::Time::deltaTime()); }

void VehicleDamage::OnCollisionEnter(const engine::Collision& collision) {
  const Vector3 relative = collision.relativeVelocity;
  // With damageFactor 1 a relative speed above 1 is needed. The negated test also rejects NaN, and
  // strength 1 makes the vehicle immune.
  if (hitTime != 0.0f || !(relative.sqrMagnitude() * damageFactor > 1.0f) || strength >= 1.0f) return;
  // Set before the contacts are filtered, so a collision whose contacts are all rejected starts
  // the gap as well.
  hitTime = collisionTimeGap;

  const int mask = GlobalControl::DamageMask();
  const Vector3 capped = Vector3::ClampMagnitude(relative, maxCollisionMagnitude);
  int processed = 0;
  for (const engine::ContactPoint& contact : collision.contacts) {
    if (processed >= maxCollisionPoints) break;
    const engine::Collider* other = contact.otherCollider.get();
    if (other == nullptr) continue;
    const int layer = other->gameObject()->layer();
    // Rejected contacts do not count toward maxCollisionPoints. The height is measured in the
    // vehicle's own frame, so the rule turns with the car.
    if (transform()->InverseTransformPoint(contact.point).y <= collisionIgnoreHeight || (mask & (1 << layer)) == 0) {
      continue;
    }
    // Sound and sparks come once per collision, from the first accepted contact. Volume uses the
    // uncapped speed and is full from 10 up.
    if (processed == 0) {
      VehicleParent* v = vp.get();
      engine::AudioSource* source = v != nullptr ? v->crashSnd.get() : nullptr;
      if (source != nullptr && !v->crashClips.empty()) {
        const auto& clips = v->crashClips;
        source->PlayOneShot(clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))],
                            Mathf::Clamp01(0.1f * relative.magnitude()));
      }
      // Sparks off walls and cars, not off people.
      const FxManager* fx = FxManager::Instance();
      engine::ParticleSystem* sparks = fx != nullptr ? fx->sparksPs.get() : nullptr;
      if (sparks != nullptr && !other->CompareTag("NPC")) {
        sparks->transform()->SetPosition(contact.point);
        sparks->transform()->SetRotation(engine::Quaternion::LookRotation(relative.normalized(), contact.normal));
        sparks->Play();
      }
    }
    DamageApplication(contact.point, capped, contact.normal, other->attachedRigidbody());
    ++processed;
  }
  FinalizeDamage();
}

// Works in three steps: rate the hit, damage the mechanical parts by distance, then bend and
// detach the bodywork. A caller must run FinalizeDamage afterwards for the collider dents to take
// effect.
void VehicleDamage::DamageApplication(const Vector3& point, const Vector3& force, const Vector3& normal,
                                      const engine::Rigidbody* other) {
  // With damageFactor 1, strength 0 and a speed of 16, D is 16 and R is (4 × 0.5)^1.5, about 2.83.
  const float D = damageFactor * Mathf::Min(force.magnitude(), maxCollisionMagnitude) * (1.0f - strength);
  const float R = std::pow(std::sqrt(Mathf::Max(0.0f, D)) * 0.5f, 1.5f);
  const Vector3 direction = force.normalized();
  // k is 1 for a square hit driven straight at the vehicle's position, half that when the position
  // lies at right angles to the hit, and 0 when the normal does not face along it.
  const float k = Mathf::Clamp01(Vector3::Dot(normal, direction)) *
                  (Vector3::Dot((transform()->position() - point).normalized(), direction) + 1.0f) * 0.5f;
  const engine::Rigidbody* own = rb.get();
  // A body of half the vehicle's mass halves the hit; one without a rigidbody counts in full, like
  // a heavier one.
  const float m = other != nullptr && own != nullptr ? Mathf::Clamp01(other->mass() / own->mass()) : 1.0f;
  const float h = m * D * k;

  for (const engine::Ref<engine::Transform>& ref : damageParts) {
    engine::Transform* part = ref.get();
    if (part == nullptr) continue;
    const float distance = Vector3::Distance(part->position(), point);
    const float far = std::pow(distance, R);
    // R also sets how steeply damage fades: with R 2.83, f is about 0.0028 at distance 1 and
    // 0.0004 at distance 2. Very close parts are capped at R × 0.01, which also covers a distance
    // of 0, where the division would fail.
    const float f = far > 0.0f ? Mathf::Min(R * 0.01f, R * 0.001f / far) : R * 0.01f;
    if (!std::isfinite(f)) continue;
    if (Motor* motor = part->gameObject()->GetComponent<Motor>()) {
      motor->health -= m * D * k * f * (1.0f - motor->strength);
    }
    if (Transmission* box = part->gameObject()->GetComponent<Transmission>()) {
      box->health -= m * D * k * f * (1.0f - box->strength);
    }
    // Detaching compares h alone with the limit; f scales only the health losses.
    if (Wheel* wheel = part->gameObject()->GetComponent<Wheel>(); wheel != nullptr && h > wheel->detachForce) {
      wheel->Detach();
    }
  }

  // Dents go along the hit, deeper for harder hits, never past maxDeformDistance.
  const Vector3 push = direction * Mathf::Min(maxDeformDistance, D * k * 0.001f);
  for (const engine::Ref<engine::MeshFilter>& ref : deformMeshes) {
    if (engine::MeshFilter* filter = ref.get()) DentMesh(*filter, point, push, h);
  }
  for (const engine::Ref<engine::MeshCollider>& ref : deformColliders) {
    if (engine::MeshCollider* collider = ref.get()) DentCollider(*collider, point, push);
  }
  for (const engine::Ref<engine::Transform>& ref : displaceParts) {
    engine::Transform* part = ref.get();
    if (part == nullptr) continue;
    const float d = Vector3::Distance(part->position(), point);
    // Moved before any detaching, so a part that comes off does so from its displaced position.
    if (d < deformRadius) part->SetPosition(part->position() + push * (1.0f - d / deformRadius));
    DetachablePart* piece = part->gameObject()->GetComponent<DetachablePart>();
    if (piece == nullptr || piece->detached) continue;
    // Loosening is tried first, so a hit beyond both limits still only loosens a piece that was
    // firm. A negative looseForce skips that stage and leaves breakForce alone to decide.
    if (piece->looseForce >= 0.0f && !piece->loose && h > piece->looseForce) {
      piece->Detach(true);
    } else if (h > piece->breakForce) {
      piece->Detach(false);
    }
  }
}

void VehicleDamage::DentMesh(engine::MeshFilter& filter, const Vector3& point, const Vector3& push, float h) {
  engine::Transform* t = filter.transform();
  if (ShatterPart* glass = filter.gameObject()->GetComponent<ShatterPart>()) {
    const engine::Renderer* r = glass->rend.get();
    const Vector3 centre = r != nullptr ? r->bounds().center : t->position();
    // The reach grows with the hit: h 16 breaks glass centred within 1.6, provided it also exceeds
    // breakForce.
    if (Vector3::Distance(centre, point) < 0.1f * h && h > glass->breakForce) glass->Shatter();
  }
  engine::MeshPtr mesh = filter.mesh();
  if (!mesh) return;
  // A fresh array, so the drawing side sees the change.
  std::vector<Vector3> dented = Dented(mesh->vertices, *t, point, push, deformRadius);
  mesh->vertices = std::move(dented);
  // The vertices have moved, so bounds taken from the old shape would no longer fit.
  mesh->RecalculateBounds();
}

void VehicleDamage::DentCollider(engine::MeshCollider& collider, const Vector3& point, const Vector3& push) {
  const std::shared_ptr<const engine::CollisionMesh>& shape = collider.sharedMesh();
  if (!shape) return;
  const engine::Transform* t = collider.transform();
  // The shared shape is const and may serve other colliders, so the dent goes into a copy that
  // waits in pendingColliders_.
  auto dented = std::make_shared<engine::CollisionMesh>(*shape);
  dented->vertices = Dented(shape->vertices, *t, point, push, deformRadius);
  pendingColliders_.emplace_back(&collider, std::move(dented));
}

void VehicleDamage::FinalizeDamage() {
  for (auto& [ref, mesh] : pendingColliders_) {
    // A collider that no longer resolves is skipped, and its queued mesh is dropped by the clear
    // below.
    if (engine::MeshCollider* collider = ref.get()) collider->SetSharedMesh(std::move(mesh));
  }
  pendingColliders_.clear();
}

}  // namespace game
