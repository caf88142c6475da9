#pragma once
// Streams its object's position and rotation from the owner and moves every other
// client's copy toward the latest values received. A copy's own rigid body is made
// kinematic, so the stream alone moves it; when the object changes hands, the new
// owner's copy gets its physics back from the latest pose received.

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/net/net_behaviour.h"

namespace engine {

class NetworkTransform final : public NetBehaviour {
 public:
  /// Fraction of the remaining gap closed per second on remote copies (0: snap).
  float smoothing = 15.0f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnSerializeView(NetStream& stream) override;
  void OnOwnerChanged(int32_t previousOwner) override;

 private:
  /// Kinematic on a copy, as it was on the owner's.
  void FollowOwnership();

  bool hasTarget_ = false;
  bool madeKinematic_ = false;
  Vector3 position_;
  Quaternion rotation_ = Quaternion::identity();
};

}  // namespace engine
