/*
 * Moves a capsule by sweeping it through the physics world in stages and works out from the hits
 * whether it stands on ground, touches a side or meets a ceiling. SimpleMove adds gravity and
 * calls Move, which stores flags_, velocity_ and hits_ and then sends the hits to the object's
 * components. A Move that ends exactly where it began, with only static world around it, is
 * remembered in settled_; asking for the same again skips the sweeps but still sends the hits.
 * Setters that change the outcome drop that memory.
 */
#include "engine/physics/character_controller.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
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

// Bit for bit (a position that only rounds to another still moved).
bool SameBits(const Vector3& a, const Vector3& b) {
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
         std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}
}  // namespace

bool CharacterController::AcceptLength(float value, const char* what) const {
  if (std::isfinite(value) && value >= 0.0f) return true;
  Log::Error(std::string("CharacterController ") + what + " must be finite and not negative");
  return false;
}

void CharacterController::SetHeight(float height) {
  if (!AcceptLength(height, "height")) return;
  height_ = height;
  // The size is not among the inputs RepeatsSettled compares, so the remembered move has to be
  // dropped here.
  ForgetSettled();
  ShapeChanged();
}

void CharacterController::SetRadius(float radius) {
  if (!AcceptLength(radius, "radius")) return;
  radius_ = radius;
  ForgetSettled();
  ShapeChanged();
}

void CharacterController::SetCenter(const Vector3& center) {
  if (!Finite(center)) {
    Log::Error("CharacterController center must be finite");
    return;
  }
  center_ = center;
  ForgetSettled();
  ShapeChanged();
}

void CharacterController::SetSlopeLimit(float degrees) {
  if (!std::isfinite(degrees)) {
    Log::Error("CharacterController slope limit must be finite");
    return;
  }
  slopeLimit_ = Mathf::Clamp(degrees, 0.0f, 180.0f);
  // The limit is not part of Shape(), so the world need not be told.
  ForgetSettled();
}

void CharacterController::SetStepOffset(float offset) {
  if (!AcceptLength(offset, "step offset")) return;
  stepOffset_ = offset;
  ForgetSettled();
}

void CharacterController::SetSkinWidth(float width) {
  if (!AcceptLength(width, "skin width")) return;
  skinWidth_ = std::max(width, 0.0001f);
  ForgetSettled();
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
  // flags_ stays as it was, so a skipped move does not lose the ground contact.
  if (motion.magnitude() < minMoveDistance) {
    velocity_ = Vector3::zero();
    return flags_;
  }
  ++moves_;
  Transform* t = transform();
  const Vector3 start = t->position();
  const Vector3 scale = t->lossyScale();
  const Vector3 offset = t->rotation() * Vector3::Scale(center_, scale);
  const int mask = world->CollidingLayers(gameObject()->layer());
  const float dt = Time::deltaTime();
  if (RepeatsSettled(*world, start, offset, scale, motion, mask)) {
    // Standing where the same move left it, among the same static world: the same result.
    velocity_ = Vector3::zero();
    flags_ = settled_.flags;
    SendHits(motion);
    return flags_;
  }
  settled_.valid = false;
  hits_.clear();

  // pos follows the capsule's center, not the transform; offset is taken off again at the end.
  Vector3 pos = start + offset;
  Bounds reach(pos, Vector3::zero());
  pos += world->DepenetrateController(*this, pos, &reach);

  uint32_t flags = kCollisionNone;
  const float skin = skinWidth_;
  // Compared with the upward part of a normal: for 45 degrees, 0.7071 less 0.0001. The slack keeps
  // a slope right at the limit walkable despite rounding.
  const float walkable = std::cos(slopeLimit_ * Mathf::Deg2Rad) - 1e-4f;
  // Moves along dir by up to length, keeping the skin gap; reports what stopped it.
  auto sweep = [&](const Vector3& dir, float length, PhysicsWorld::SweepHit& hit) -> float {
    // The cast is longer by the skin so that an obstacle just past the move still counts. With
    // length 1 and skin 0.08, a hit at fraction 0.5 is 0.54 away and allows 0.46.
    const Vector3 delta = dir * (length + skin);
    reach.Encapsulate(pos);
    reach.Encapsulate(pos + delta);
    hit = world->SweepController(*this, pos, delta);
    if (!hit.hit) return length;
    const float distance = hit.fraction * (length + skin);
    if (distance - skin > length + 1e-5f) {
      hit.hit = false;
      return length;
    }
    // An obstacle closer than the skin gives a negative number; the clamp makes that no movement
    // rather than a step back.
    return Mathf::Clamp(distance - skin, 0.0f, length);
  };
  auto keep = [&](const PhysicsWorld::SweepHit& hit) { hits_.push_back({hit.point, hit.normal, hit.collider}); };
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
      keep(hit);
    }
  }
  // Lift by the step height so that low ledges are stepped onto, then put back below.
  float lifted = 0.0f;
  // Not done while rising, so that a jump gets no extra height. A ceiling only shortens the lift,
  // and its hit is not kept.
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
    keep(hit);
    remaining = dir * (length - done);
    // Takes out the part that runs into the surface: (1, 0, 1) against a wall with normal (-1, 0,
    // 0) leaves (0, 0, 1) for the next round.
    remaining -= n * Vector3::Dot(remaining, n);
  }
  // Down: the step lift plus the downward part of the move.
  float drop = lifted + std::max(0.0f, -rise);
  // With a lift of 0.3 and no fall, flat ground gives the 0.3 back, while a ledge 0.2 high stops
  // the drop after about 0.1, leaving the capsule 0.2 higher.
  for (int round = 0; round < 3 && drop > 1e-6f; ++round) {
    const float done = sweep(-up, drop, hit);
    pos -= up * done;
    drop -= done;
    if (!hit.hit) break;
    keep(hit);
    if (Vector3::Dot(hit.normal, up) >= walkable) {
      flags |= kCollisionBelow;
      break;
    }
    // Too steep to stand on: the rest of the fall slides down the slope.
    flags |= kCollisionSides;
    // On a 60 degree slope a drop of 1 becomes a slide of about 0.87; the distance slid is then
    // charged against the drop, so the loop winds down.
    Vector3 slide = Vector3::ProjectOnPlane(-up * drop, hit.normal);
    const float length = slide.magnitude();
    if (length < 1e-6f) break;
    const float moved = sweep(slide / length, length, hit);
    pos += slide / length * moved;
    drop = std::max(0.0f, drop - moved);
  }

  const Vector3 end = pos - offset;
  // Written only when it moved: the same position again would mark the whole subtree moved.
  const bool stayed = SameBits(end, start);
  if (!stayed) t->SetPosition(end);
  velocity_ = dt > 0.0f ? (end - start) / dt : Vector3::zero();
  flags_ = flags;

  if (stayed) {
    // The capsule's size and the sweeps' reach beyond their centres, with room for margins.
    const float r = std::max(radius_ * std::max(std::fabs(scale.x), std::fabs(scale.z)), 1e-3f);
    // With default sizes, scale 1 and skin 0.08, the reach grows by 0.5 + 0.18 sideways and 1 +
    // 0.18 up and down.
    const float halfHeight = std::max(height_ * std::fabs(scale.y) * 0.5f, r);
    const float margin = skin + 0.1f;
    reach.SetMinMax(reach.min() - Vector3(r + margin, halfHeight + margin, r + margin),
                    reach.max() + Vector3(r + margin, halfHeight + margin, r + margin));
    // Something that can move on its own could change the result without the static stamp showing
    // it, so its presence rules out remembering.
    if (world->OnlyStaticWorldFor(*this, reach)) {
      settled_.valid = true;
      settled_.start = start;
      settled_.offset = offset;
      settled_.scale = scale;
      settled_.motion = motion;
      settled_.mask = mask;
      settled_.staticStamp = world->staticWorldStamp();
      settled_.reach = reach;
      settled_.flags = flags;
    }
  }
  SendHits(motion);
  return flags_;
}

bool CharacterController::RepeatsSettled(PhysicsWorld& world, const Vector3& start, const Vector3& offset,
                                         const Vector3& scale, const Vector3& motion, int mask) {
  Settled& s = settled_;
  if (!s.valid || s.mask != mask || !SameBits(s.start, start) || !SameBits(s.offset, offset) ||
      !SameBits(s.scale, scale) || !SameBits(s.motion, motion)) {
    return false;
  }
  if (world.StaticWorldChangedSince(s.staticStamp, s.reach) || !world.OnlyStaticWorldFor(*this, s.reach)) return false;
  // Nothing changed in reach up to now: later checks look only at newer changes.
  s.staticStamp = world.staticWorldStamp();
  return true;
}

void CharacterController::SendHits(const Vector3& motion) {
  if (hits_.empty()) return;
  const float moveLength = motion.magnitude();
  const Vector3 moveDirection = motion / moveLength;
  // A Move from a callback makes its own list: this one is set aside while it is sent, and
  // kept for the next repeat only when no other Move came in between.
  const uint64_t serial = moves_;
  // hits_ is empty while the callbacks run, so a Move from one of them must not count as a repeat
  // and send nothing.
  const bool wasSettled = settled_.valid;
  settled_.valid = false;
  std::vector<StoredHit> hits = std::move(hits_);
  hits_.clear();
  std::vector<Ref<Component>> targets = std::move(targets_);
  targets_.clear();
  for (const StoredHit& h : hits) {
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
    targets.clear();
    // Gathered anew for each hit and held by Ref, since a callback may add or remove components
    // while the list is walked.
    for (const auto& c : gameObject()->components()) targets.emplace_back(c.get());
    for (const Ref<Component>& target : targets) {
      if (Component* c = target.get()) c->OnControllerColliderHit(info);
    }
  }
  targets.clear();
  targets_ = std::move(targets);
  // Otherwise a nested Move has left its own hits_ and settled_, which are newer and must stay.
  if (moves_ == serial) {
    hits_ = std::move(hits);
    settled_.valid = wasSettled;
  }
}

bool CharacterController::SimpleMove(const Vector3& speed) {
  if (!Finite(speed)) {
    Log::Error("CharacterController.SimpleMove refused a non-finite speed: " + speed.ToString());
    return isGrounded();
  }
  const float dt = Time::deltaTime();
  PhysicsWorld* world = gameObject()->engine().FindModule<PhysicsWorld>();
  const float g = world != nullptr ? world->gravity().y : -9.81f;
  // On the ground the fall speed starts over at one frame's gravity instead of building up, yet
  // still presses down so that Move can find the ground. At 120 frames a second with -9.81 and no
  // horizontal speed, that is a move of about 0.0007, below the default minMoveDistance, so flags_
  // and the grounded state simply stay.
  fallSpeed_ = isGrounded() ? g * dt : fallSpeed_ + g * dt;
  Move(Vector3(speed.x, 0.0f, speed.z) * dt + Vector3(0.0f, fallSpeed_ * dt, 0.0f));
  return isGrounded();
}

}  // namespace engine
