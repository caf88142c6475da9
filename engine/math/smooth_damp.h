#pragma once
// The critically damped spring behind the vector SmoothDamp functions (the scalar one
// in Mathf is the same spring with a clamp instead of a length limit).

#include "engine/math/mathf.h"

namespace engine::detail {

template <class V>
V SmoothDampVector(V current, V target, V& currentVelocity, float smoothTime, float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x0 = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x0 + 0.48f * x0 * x0 + 0.235f * x0 * x0 * x0);

  const V originalTarget = target;
  // The speed limit applies to the whole vector.
  const V change = V::ClampMagnitude(current - target, Mathf::Max(0.0f, maxSpeed) * smoothTime);
  target = current - change;

  const V temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  V output = target + (change + temp) * decay;

  if (V::Dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    currentVelocity = V::zero();
  }
  return output;
}

}  // namespace engine::detail
