#pragma once
// Base of the joints: ties the body on this object to a connected body, or to the world
// when there is none. The frame sits at `anchor` with its x axis along `axis`.

#include <cmath>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/joint_desc.h"
#include "engine/physics/rigidbody.h"

namespace engine {

class PhysicsWorld;

class Joint : public Component {
 public:
  ~Joint() override;

  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(Rigidbody* body);
  /// In this object's frame.
  Vector3 anchor() const { return anchor_; }
  void SetAnchor(const Vector3& anchor);
  /// In the connected body's frame, or world space without one.
  Vector3 connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(const Vector3& anchor);
  /// On: the connected anchor is taken from where the anchor is when the joint is made.
  bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
  void SetAutoConfigureConnectedAnchor(bool automatic);
  Vector3 axis() const { return axis_; }
  void SetAxis(const Vector3& axis);
  float breakForce() const { return breakForce_; }
  void SetBreakForce(float force);
  float breakTorque() const { return breakTorque_; }
  void SetBreakTorque(float torque);
  /// Whether the two joined bodies still collide with each other.
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool enable);

  /// The constraint for the world to build, in world space, now.
  JointDesc BuildDesc();
  /// Joints the world does not build as constraints push their bodies here, each step.
  virtual void PreStep(float /*dt*/) {}

  void OnEnable() override;
  void OnDisable() override;

 protected:
  /// Fills the kind and limits; the base fills frames and break values.
  virtual void Describe(JointDesc& desc) const = 0;
  /// The second axis of the frame (y); the default is up, or forward when axis is up.
  virtual Vector3 secondaryAxis() const;
  void Changed();
  /// The connected anchor in world space, fixing it first when automatic.
  Vector3 ConnectedAnchorWorld(const Vector3& anchorWorld);

 private:
  friend class PhysicsWorld;
  Ref<Rigidbody> connectedBody_;
  Vector3 anchor_;
  Vector3 connectedAnchor_;
  Vector3 axis_ = Vector3::right();
  bool autoConfigure_ = true;
  bool connectedAnchorFixed_ = false;
  bool restFixed_ = false;
  Quaternion restFrame_;  // the frame in the connected side's frame, taken at first build
  float breakForce_ = std::numeric_limits<float>::infinity();
  float breakTorque_ = std::numeric_limits<float>::infinity();
  bool enableCollision_ = false;
  int slot_ = -1;
};

}  // namespace engine
