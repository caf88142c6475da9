#include "game/vehicles/time_master.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/fx/time_control.h"

namespace game {

TimeMaster* TimeMaster::Instance() { return engine::Singleton<TimeMaster>::Get(); }

float TimeMaster::fixedTimeFactor() {
  const TimeMaster* t = Instance();
  const float stored = t != nullptr ? t->initialFixedTime : TimeControl::kNormalStep;
  return kRateStep / stored;
}

float TimeMaster::inverseFixedTimeFactor() {
  const TimeMaster* t = Instance();
  const float stored = t != nullptr ? t->initialFixedTime : TimeControl::kNormalStep;
  return stored / kRateStep;
}

void TimeMaster::Awake() {
  engine::Singleton<TimeMaster>::Set(this);
  // The step goes with the time scale, so step ÷ scale is the normal step even when the
  // city is created in slow motion.
  const float scale = engine::Time::timeScale();
  const float step = engine::Time::fixedDeltaTime();
  const float normal = scale > 0.0f ? step / scale : step;
  initialFixedTime = std::isfinite(normal) && normal >= TimeControl::kMinStep && normal <= TimeControl::kMaxStep
                         ? normal
                         : TimeControl::kNormalStep;
}

void TimeMaster::OnDestroy() { engine::Singleton<TimeMaster>::ClearIf(this); }

void TimeMaster::FixedUpdate() {
  // Where the scene has a keeper of the game speed, it already holds the step at the time
  // scale × the normal step (and gives it back after pauses); two writers would only
  // fight over it.
  if (TimeControl::Instance() != nullptr) return;
  const float scale = engine::Time::timeScale();
  if (!(scale > 0.0f)) return;
  engine::Time::SetFixedDeltaTime(
      engine::Mathf::Clamp(scale * initialFixedTime, TimeControl::kMinStep, TimeControl::kMaxStep));
}

void TimeMaster::Update() {
  if (masterMixer) masterMixer->SetFloat("MasterPitch", engine::Time::timeScale());
}

}  // namespace game
