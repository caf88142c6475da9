#pragma once
// The device gyroscope: readings fed by the input source, read while enabled.

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class Gyroscope {
 public:
  /// Readings are zero (attitude identity) until the game enables the gyroscope on a
  /// device that has one.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool isSupported() const { return supported_; }

  /// Degrees per second about each axis.
  Vector3 rotationRate() const { return live() ? rotationRate_ : Vector3(); }
  Vector3 rotationRateUnbiased() const { return live() ? rotationRate_ : Vector3(); }
  Quaternion attitude() const { return live() ? attitude_ : Quaternion::identity(); }
  Vector3 gravity() const { return live() ? gravity_ : Vector3(); }
  Vector3 userAcceleration() const { return live() ? userAcceleration_ : Vector3(); }
  float updateInterval = 0.0f;

  // Written by the input source.
  void SetSupported(bool supported) { supported_ = supported; }
  void SetReadings(const Vector3& rotationRate, const Quaternion& attitude, const Vector3& gravity,
                   const Vector3& userAcceleration) {
    rotationRate_ = rotationRate;
    attitude_ = attitude;
    gravity_ = gravity;
    userAcceleration_ = userAcceleration;
  }

 private:
  bool live() const { return enabled_ && supported_; }

  bool enabled_ = false;
  bool supported_ = false;
  Vector3 rotationRate_;
  Quaternion attitude_ = Quaternion::identity();
  Vector3 gravity_;
  Vector3 userAcceleration_;
};

}  // namespace engine
