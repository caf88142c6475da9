#pragma once
// Plain settings blocks of the joints: limits, motors and springs.

namespace engine {

/// Angle limits in degrees.
struct JointLimits {
  float min = 0.0f;
  float max = 0.0f;
};

struct JointMotor {
  float targetVelocity = 0.0f;  // degrees per second
  float force = 0.0f;
};

/// One limit value: degrees for angles, metres for distances.
struct SoftJointLimit {
  float limit = 0.0f;
};

}  // namespace engine
