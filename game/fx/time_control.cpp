/*
 * Stores the wanted time scale and physics step apart from the engine's values, so a pause can set
 * the scale to 0 without losing them. Multiply and SetNormal change the stored pair; Apply hands
 * it to the engine only while no pause is open, and the last Resume calls it again.
 */
#include "game/fx/time_control.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace game {

TimeControl* TimeControl::Instance() { return engine::Singleton<TimeControl>::Get(); }

void TimeControl::Awake() {
  engine::Singleton<TimeControl>::Set(this);
  // The city always starts at normal speed, whatever the scene before it left.
  SetNormal();
}

void TimeControl::OnDestroy() {
  engine::Singleton<TimeControl>::ClearIf(this);
  // Written straight to the engine, because Apply would do nothing if a pause were still open.
  engine::Time::SetTimeScale(kNormalScale);
  engine::Time::SetFixedDeltaTime(kNormalStep);
}

void TimeControl::Multiply(float factor) {
  // A factor of 0 would hold the scale at 0, where no later factor could raise it.
  if (!std::isfinite(factor) || factor <= 0.0f) {
    engine::Log::Warning("TimeControl: speed factor refused: " + std::to_string(factor));
    return;
  }
  // Both values take the same factor: 0.5 applied twice gives scale 0.25 and step 0.005, still 50
  // physics steps per real second until a clamp is reached.
  scale_ = engine::Mathf::Clamp(scale_ * factor, 0.0f, 100.0f);
  step_ = engine::Mathf::Clamp(step_ * factor, kMinStep, kMaxStep);
  Apply();
}

void TimeControl::SetNormal() {
  scale_ = kNormalScale;
  step_ = kNormalStep;
  Apply();
}

void TimeControl::Pause() {
  ++pauses_;
  engine::Time::SetTimeScale(0.0f);
}

void TimeControl::Resume() {
  // A surplus Resume is ignored, so the count cannot go negative and swallow a later Pause.
  if (pauses_ == 0) return;
  if (--pauses_ == 0) Apply();
}

void TimeControl::Apply() const {
  // While paused the new speed waits for the resume.
  if (paused()) return;
  engine::Time::SetTimeScale(scale_);
  engine::Time::SetFixedDeltaTime(step_);
}

}  // namespace game
