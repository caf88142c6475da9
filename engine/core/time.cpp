/*
 * Gives game code static access to the current engine instance's clock. The values are kept as
 * doubles in TimeState and mostly narrowed to float on the way out, and the two setters
 * range-check their input before they write to it.
 */
#include "engine/core/time.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
TimeState& State() { return Engine::Current().time(); }
}  // namespace

float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() {
  const TimeState& s = State();
  // Code shared by frame and physics callbacks can call the same function and get the clock of the
  // step it runs in.
  return s.inFixedTimeStep ? s.fixedTime : s.time;
}
float Time::deltaTime() {
  const TimeState& s = State();
  return static_cast<float>(s.inFixedTimeStep ? s.fixedDeltaTime : s.deltaTime);
}
float Time::unscaledTime() { return static_cast<float>(State().unscaledTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(State().unscaledDeltaTime); }
float Time::fixedTime() { return static_cast<float>(State().fixedTime); }
float Time::fixedDeltaTime() { return static_cast<float>(State().fixedDeltaTime); }
float Time::timeScale() { return static_cast<float>(State().timeScale); }
float Time::maximumDeltaTime() { return static_cast<float>(State().maximumDeltaTime); }
int Time::frameCount() { return static_cast<int>(State().frameCount); }
bool Time::inFixedTimeStep() { return State().inFixedTimeStep; }
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::Current().RealtimeSinceStartup()); }

void Time::SetFixedDeltaTime(float seconds) {
  // The finite test is needed for NaN, which would pass both range comparisons.
  if (!std::isfinite(seconds) || seconds < 0.0001f || seconds > 1.0f) {
    Log::Warning("Time.fixedDeltaTime refused: " + std::to_string(seconds));
    return;
  }
  State().fixedDeltaTime = seconds;
}

void Time::SetTimeScale(float scale) {
  // Zero is accepted, so code that divides by the time scale must handle it.
  if (!std::isfinite(scale) || scale < 0.0f || scale > 100.0f) {
    Log::Warning("Time.timeScale refused: " + std::to_string(scale));
    return;
  }
  State().timeScale = scale;
}

}  // namespace engine
