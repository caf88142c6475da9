#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/physics/controller_collider_hit.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct PendingHit {
  Vector3 point;
  Vector3 normal;
  Ref<Collider> collider;
};
}  // namespace

bool CharacterController::AcceptLength(float value, const char* what) const {
  if (std::isfinite(value) && value >= 0.0f) return true;
  Log::Error(std::string("CharacterController ") + what + " must be finite and not negative");
  return false;
}

void CharacterController::SetHeight(float height) {
  if (!AcceptLength(height, "height")) return;
  height_ = height;
  ShapeChanged();
}

void CharacterController::SetRadius(float radius) {
  if (!AcceptLength(radius, "radius")) return;
  radius_ = radius;
  ShapeChanged();
}

void CharacterController::SetCenter(const Vector3& center) {
  if (!Finite(center)) {
    Log::Error("CharacterController center must be finite");
    return;
  }
  center_ = center;
  ShapeChanged();
}

void CharacterController::SetSlopeLimit(float degrees) {
  if (!std::isfinite(degrees)) {
    Log::Error("CharacterController slope limit must be finite");
    return;
  }
  slopeLimit_ = Mathf::Clamp(degrees, 0.0f, 180.0f);
}

void CharacterController::SetStepOffset(float offset) {
  if (AcceptLength(offset, "step offset")) stepOffset_ = offset;
}

void CharacterController::SetSkinWidth(float width) {
  if (AcceptLength(width, "skin width")) skinWidth_ = std::max(width, 0.0001f);
}

ColliderShape CharacterController::Shape() const {
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Capsule;
  shape.center = center_;
  shape.radius = radius_;
  shape.height = height_;
  shape.direction = CapsuleDirection::Y;
  return shape;
}

uint32_t CharacterController::Move(const Vector3& motion) {
  if (!Finite(motion)) {
    Log::Error("CharacterController.Move refused a non-finite motion: " + motion.ToString());
    return flags_;
  }
  PhysicsWorld* world = gameObject()->engine().FindModule<PhysicsWorld>();
  if (!isActiveAndEnabled() || world == nullptr) {
    Log::Warning("CharacterController.Move called on inactive controller");
    return kCollisionNone;
  }
  if (motion.magnitude() < minMoveDistance) {
    velocity_ = Vector3::zero();
    return flags_;
  }
  Transform* t = transform();
  const Vector3 start = t->position();
  const Vector3 offset = t->rotation() * Vector3::Scale(center_, t->lossyScale());
  Vector3 pos = start + offset;
  pos += world->DepenetrateController(*this, pos);

  uint32_t flags = kCollisionNone;
  std::vector<PendingHit> hits;
  const float skin = skinWidth_;
  const float walkable = std::cos(slopeLimit_ * Mathf::Deg2Rad) - 1e-4f;
  // Moves along dir by up to length, keeping the skin gap; reports what stopped it.
  auto sweep = [&](const Vector3& dir, float length, PhysicsWorld::SweepHit& hit) -> float {
    hit = world->SweepController(*this, pos, dir * (length + skin));
    if (!hit.hit) return length;
    const float reach = hit.fraction * (length + skin);
    if (reach - skin > length + 1e-5f) {
      hit.hit = false;
      return length;
    }
    return Mathf::Clamp(reach - skin, 0.0f, length);
  };
  const Vector3 up = Vector3::up();
  const float rise = Vector3::Dot(motion, up);
  const Vector3 horizontal = motion - up * rise;
  PhysicsWorld::SweepHit hit;

  // Upward part of the move; a ceiling stops it.
  if (rise > 0.0f) {
    const float done = sweep(up, rise, hit);
    pos += up * done;
    if (hit.hit) {
      flags |= kCollisionAbove;
      hits.push_back({hit.point, hit.normal, hit.collider});
    }
  }
  // Lift by the step height so that low ledges are stepped onto, then put back below.
  float lifted = 0.0f;
  if (horizontal.sqrMagnitude() > 1e-12f && stepOffset_ > 0.0f && rise <= 0.0f) {
    lifted = sweep(up, stepOffset_, hit);
    pos += up * lifted;
  }
  // Sideways, sliding along what is in the way.
  Vector3 remaining = horizontal;
  for (int round = 0; round < 4 && remaining.sqrMagnitude() > 1e-12f; ++round) {
    const float length = remaining.magnitude();
    const Vector3 dir = remaining / length;
    const float done = sweep(dir, length, hit);
    pos += dir * done;
    if (!hit.hit) break;
    Vector3 n = hit.normal;
    if (Vector3::Dot(n, up) < walkable) {
      flags |= kCollisionSides;
      n = (n - up * Vector3::Dot(n, up)).normalized();  // walls do not lift
    } else {
      flags |= kCollisionBelow;
    }
    hits.push_back({hit.point, hit.normal, hit.collider});
    remaining = dir * (length - done);
    remaining -= n * Vector3::Dot(remaining, n);
  }
  // Down: the step lift plus the downward part of the move.
  float drop = lifted + std::max(0.0f, -rise);
  for (int round = 0; round < 3 && drop > 1e-6f; ++round) {
    const float done = sweep(-up, drop, hit);
    pos -= up * done;
    drop -= done;
    if (!hit.hit) break;
    hits.push_back({hit.point, hit.normal, hit.collider});
    if (Vector3::Dot(hit.normal, up) >= walkable) {
      flags |= kCollisionBelow;
      break;
    }
    // Too steep to stand on: the rest of the fall slides down the slope.
    flags |= kCollisionSides;
    Vector3 slide = Vector3::ProjectOnPlane(-up * drop, hit.normal);
    const float length = slide.magnitude();
    if (length < 1e-6f) break;
    const float moved = sweep(slide / length, length, hit);
    pos += slide / length * moved;
    drop = std::max(0.0f, drop - moved);
  }

  const Vector3 end = pos - offset;
  t->SetPosition(end);
  const float dt = Time::deltaTime();
  velocity_ = dt > 0.0f ? (end - start) / dt : Vector3::zero();
  flags_ = flags;

  const float moveLength = motion.magnitude();
  const Vector3 moveDirection = motion / moveLength;
  for (const PendingHit& h : hits) {
    Collider* other = h.collider.get();
    if (other == nullptr) continue;
    ControllerColliderHit info;
    info.controller = this;
    info.collider = other;
    info.rigidbody = other->attachedRigidbody();
    info.gameObject = other->gameObject();
    info.transform = other->transform();
    info.point = h.point;
    info.normal = h.normal;
    info.moveDirection = moveDirection;
    info.moveLength = moveLength;
    std::vector<Ref<Component>> targets;
    for (const auto& c : gameObject()->components()) targets.emplace_back(c.get());
    for (const Ref<Component>& target : targets) {
      if (Component* c = target.get()) c->OnControllerColliderHit(info);
    }
  }
  return flags_;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
  if (!Finite(speed)) {
    Log::Error("CharacterController.SimpleMove refused a non-finite speed: " + speed.ToString());
    return isGrounded();
  }
  const float dt = Time::deltaTime();
  PhysicsWorld* world = gameObject()->engine().FindModule<PhysicsWorld>();
  const float g = world != nullptr ? world->gravity().y : -9.81f;
  fallSpeed_ = isGrounded() ? g * dt : fallSpeed_ + g * dt;
  Move(Vector3(speed.x, 0.0f, speed.z) * dt + Vector3(0.0f, fallSpeed_ * dt, 0.0f));
  return isGrounded();
}

}  // namespace engine
