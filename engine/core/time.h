#pragma once
// Game time of one engine instance: scaled and unscaled frame time, the fixed step and
// the time scale. `Time` reads the current instance.

#include <cstdint>

namespace engine {

/// The per-instance clock state the frame loop advances.
struct TimeState {
  double time = 0.0;            // scaled time at the start of this frame
  double deltaTime = 0.0;       // scaled, capped at maximumDeltaTime
  double unscaledTime = 0.0;
  double unscaledDeltaTime = 0.0;
  double fixedTime = 0.0;
  double fixedDeltaTime = 0.02;
  double timeScale = 1.0;
  double maximumDeltaTime = 1.0 / 3.0;
  double realtimeSinceStartup = 0.0;
  int64_t frameCount = 0;
  bool inFixedTimeStep = false;
};

/// Game-facing time, read from the current engine instance. Inside a fixed step
/// `deltaTime` is the fixed step and `time` the fixed time, as physics code expects.
struct Time {
  static float time();
  static double timeAsDouble();
  static float deltaTime();
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float fixedTime();
  static float fixedDeltaTime();
  /// Accepts any finite step from 0.0001 s to 1 s, also from inside a step; others are
  /// refused with a log line.
  static void SetFixedDeltaTime(float seconds);
  static float timeScale();
  /// Accepts finite scales from 0 to 100; others are refused with a log line.
  static void SetTimeScale(float scale);
  static float maximumDeltaTime();
  static int frameCount();
  /// Real seconds since the instance started, read live from its clock.
  static float realtimeSinceStartup();
  static bool inFixedTimeStep();
};

}  // namespace engine
