#pragma once
// What both engine-sound links share: finding the vehicle's parts, switching the sound on
// and off, the engine pitch and the RPM the sound plays at.

#include "engine/audio/engine_sound.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class DriveForce;
class GasMotor;
class Motor;
class VehicleParent;

namespace engine_sound_feed {

/// The parts a link reads, found from the link's root.
struct Parts {
  engine::Ref<engine::GameObject> car, engineObject;
  engine::Ref<VehicleParent> vp;
  engine::Ref<GasMotor> gm;
  engine::Ref<DriveForce> targetDrive;
  engine::Ref<Motor> engine;
};

/// Low RPM the sound idles at once the throttle is let go.
inline constexpr float kIdleRPM = 900.0f;
/// The lowest sensitivity of the RPM to the pitch.
inline constexpr float kMinRpmSensity = 10.0f;

/// Finds the root, its "engine" (or "chassis/engine") object and the parts on them, and
/// destroys the engine object's own engine source, which the link's sound replaces.
Parts Find(engine::GameObject& self);
/// Switches the sound on (enabled, its sources playing) or off (disabled, silent).
void SetSounding(engine::EngineSound& sound, bool on);
/// The frame's pitch step: returns false when the engine is off (no ignition or dead).
/// `pitch`, `pitchFactor`, `targetPitch` and `airPitch` are the link's own.
bool StepPitch(const Parts& parts, float dt, float& pitch, float& pitchFactor, float& targetPitch, float& airPitch);
/// The frame's RPM step on `sound`; `rpmSensity` is raised to its floor.
void StepRpm(const Parts& parts, engine::EngineSound& sound, float pitch, float& rpmSensity);
/// The vehicle brakes into reverse (which sounds like the gas pedal).
bool ReverseBraking(const VehicleParent& vp);

}  // namespace engine_sound_feed
}  // namespace game
