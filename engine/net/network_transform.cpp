/*
 * Sends the owner's pose through the view's stream and eases copies toward the last pose received.
 * Awake puts the component on the view's observed list, OnSerializeView stores a target, and
 * Update moves toward it while the object is not ours. A change of owner drops that target and
 * switches the body's physics to match.
 */
#include "engine/net/network_transform.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/net/network_view.h"
#include "engine/physics/rigidbody.h"

namespace engine {

void NetworkTransform::Awake() {
  NetworkView* v = view();
  if (v == nullptr) return;
  // The list may already name this component, so it is added only when absent.
  for (const Ref<NetBehaviour>& o : v->observed) {
    if (o.get() == this) return;
  }
  v->observed.emplace_back(this);
}

void NetworkTransform::Start() { FollowOwnership(); }

// madeKinematic_ records that the change was made here, so a body that was kinematic to begin with
// stays so when ownership arrives.
void NetworkTransform::FollowOwnership() {
  const NetworkView* v = view();
  auto* body = GetComponent<Rigidbody>();
  if (v == nullptr || body == nullptr) return;
  if (!v->isMine()) {
    // Gravity and contacts on a copy would fight the owner's values.
    if (!body->isKinematic()) {
      body->SetIsKinematic(true);
      madeKinematic_ = true;
    }
    return;
  }
  if (madeKinematic_) {
    body->SetIsKinematic(false);
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
    madeKinematic_ = false;
  }
}

// The pose is set before the target is cleared and before FollowOwnership lets physics move the
// body again.
void NetworkTransform::OnOwnerChanged(int32_t) {
  const NetworkView* v = view();
  if (v != nullptr && v->isMine() && hasTarget_) {
    // Take over from where the last owner left it, not from where the smoothing got to.
    transform()->SetPositionAndRotation(position_, rotation_);
  }
  hasTarget_ = false;
  FollowOwnership();
}

void NetworkTransform::OnSerializeView(NetStream& stream) {
  if (stream.isWriting()) {
    const Quaternion q = transform()->rotation();
    stream.SendNext(transform()->position());
    stream.SendNext(q.x);
    stream.SendNext(q.y);
    stream.SendNext(q.z);
    stream.SendNext(q.w);
    return;
  }
  Vector3 p;
  float q[4] = {0, 0, 0, 1};
  // Values are read into locals and stored only once all seven have passed, so a short or
  // non-finite update leaves the previous target whole.
  if (!stream.ReceiveNext(p)) return;
  for (float& f : q) {
    if (!stream.ReceiveNext(f)) return;
  }
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
  for (float f : q) {
    if (!std::isfinite(f)) return;
  }
  position_ = p;
  rotation_ = Quaternion(q[0], q[1], q[2], q[3]).normalized();
  hasTarget_ = true;
}

void NetworkTransform::Update() {
  NetworkView* v = view();
  if (!hasTarget_ || v == nullptr || v->isMine()) return;
  // Exponential easing does not depend on the frame rate: at smoothing 15, one step of 1/30 s
  // closes about 39% of the gap, and so do two of 1/60 s at about 22% each.
  const float t = smoothing <= 0.0f ? 1.0f : 1.0f - std::exp(-smoothing * Time::deltaTime());
  transform()->SetPosition(Vector3::Lerp(transform()->position(), position_, t));
  transform()->SetRotation(Quaternion::Slerp(transform()->rotation(), rotation_, t));
}

}  // namespace engine
