/*
 * Sets the volume and pitch of the engine and rolling sources each frame from the plane's
 * throttle, speed and stall share. Without a plane they keep their last values.
 */
#include "game/vehicles/plane_sounds.h"

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/vehicles/aviro_controls.h"

namespace game {

namespace {
void Set(const engine::Ref<engine::AudioSource>& source, float volume, float pitch) {
  if (engine::AudioSource* s = source.get()) {
    s->volume = volume;
    s->pitch = pitch;
  }
}
}  // namespace

void PlaneSounds::Start() { planeMovement = GetComponentInParent<AviroControls>(true); }

void PlaneSounds::Update() {
  const AviroControls* plane = planeMovement.get();
  if (plane == nullptr) return;
  const float t = plane->throttle;
  const float s = plane->currentSpeed;
  const float m = plane->maxSpeedPercent;
  const float k = plane->stallingPercent;
  Set(far, 0.38f * t, 0.7f + 0.3f * t);
  Set(idle, idle_volume.Evaluate(t), 0.8f + 1.6f * t);
  // Stalling drags the tone down: full throttle with m at 1 gives 1.7, and k at 1 lowers that to
  // 1.1.
  const float enginePitch = 0.3f * m + 0.6f * t + 0.8f - 0.6f * k;
  Set(mid, t, enginePitch);
  Set(high, t, enginePitch);
  if (engine::AudioSource* roll = planeRoll.get()) {
    if (plane->grounded) {
      roll->volume = planeRoll_Volume.Evaluate(s);
      roll->pitch = planeRoll_Pitch.Evaluate(s);
    } else {
      // Off the ground the rolling sound fades out instead of cutting off, and keeps its last
      // pitch.
      roll->volume = engine::Mathf::Lerp(roll->volume, 0.0f, 5.0f * engine::Time::deltaTime());
    }
  }
}

}  // namespace game
