#pragma once
// A capsule that walks: Move slides it along walls, climbs steps up to stepOffset and
// slopes up to slopeLimit, and reports what it touched. Not simulated by forces; other
// bodies bump into it as into a kinematic body.

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/bounds.h"
#include "engine/physics/collider.h"

namespace engine {

class PhysicsWorld;

class CharacterController : public Collider {
 public:
  /// Moves by motion (world space, metres), sliding; returns the CollisionFlags touched.
  uint32_t Move(const Vector3& motion);
  /// Moves at speed (metres per second, horizontal) with gravity; returns isGrounded.
  bool SimpleMove(const Vector3& speed);

  bool isGrounded() const { return (flags_ & kCollisionBelow) != 0; }
  uint32_t collisionFlags() const { return flags_; }
  /// The movement of the last Move over the frame time.
  Vector3 velocity() const { return velocity_; }

  float height() const { return height_; }
  void SetHeight(float height);
  float radius() const { return radius_; }
  void SetRadius(float radius);
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& center);
  /// Degrees: steeper ground is a wall.
  float slopeLimit() const { return slopeLimit_; }
  void SetSlopeLimit(float degrees);
  /// Ledges up to this height are climbed.
  float stepOffset() const { return stepOffset_; }
  void SetStepOffset(float offset);
  /// Gap kept between the capsule and what it touches.
  float skinWidth() const { return skinWidth_; }
  void SetSkinWidth(float width);
  /// Moves shorter than this are skipped.
  float minMoveDistance = 0.001f;

  ColliderShape Shape() const override;

 private:
  struct StoredHit {
    Vector3 point;
    Vector3 normal;
    Ref<Collider> collider;
  };
  // The last Move when it ended where it began (a controller standing on the ground): what
  // it was asked, what its sweeps reached and what they found. While the same Move is asked
  // again and the world inside `reach` holds only the same static world, it ends the same.
  struct Settled {
    bool valid = false;
    Vector3 start;
    Vector3 offset;
    Vector3 scale;
    Vector3 motion;
    int mask = 0;
    uint64_t staticStamp = 0;
    Bounds reach;
    uint32_t flags = 0;
  };

  bool AcceptLength(float value, const char* what) const;
  bool RepeatsSettled(PhysicsWorld& world, const Vector3& start, const Vector3& offset, const Vector3& scale,
                      const Vector3& motion, int mask);
  // Tells the object's components of the hits of the last Move.
  void SendHits(const Vector3& motion);
  void ForgetSettled() { settled_.valid = false; }

  float height_ = 2.0f;
  float radius_ = 0.5f;
  Vector3 center_;
  float slopeLimit_ = 45.0f;
  float stepOffset_ = 0.3f;
  float skinWidth_ = 0.08f;
  uint32_t flags_ = kCollisionNone;
  Vector3 velocity_;
  float fallSpeed_ = 0.0f;
  Settled settled_;
  // Kept between moves so that a Move allocates nothing once they have grown.
  std::vector<StoredHit> hits_;
  std::vector<Ref<Component>> targets_;
  uint64_t moves_ = 0;
};

}  // namespace engine
