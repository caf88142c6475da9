#pragma once
// What both engine-sound links share: the parts they read and the frame that turns the
// vehicle's speed, engine pitch, shifting and reversing into the engine-sound inputs.
// The two differ only in when the gas pedal counts as pressed.

#include "engine/audio/engine_sound.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/vehicles/engine_sound_feed.h"

namespace game {

class EngineSoundLinkBase : public engine::Component {
 public:
  engine::Ref<engine::EngineSound> engineSound;
  engine::Ref<VehicleParent> vp;
  engine::Ref<GasMotor> gm;
  engine::Ref<DriveForce> targetDrive;
  engine::Ref<Motor> engine;
  engine::Ref<engine::GameObject> engineObject;
  float pitch = 0.0f, airPitch = 1.0f, pitchFactor = 1.0f, targetPitch = 0.0f;
  engine::Ref<engine::GameObject> car;
  float actualAccel = 0.0f;
  /// How the engine pitch maps to RPM; never below 10.
  float rpmSensity = 20.0f;

  /// Finds the parts and takes over from the engine's own sound.
  void Start() override;
  void Update() override;

 protected:
  /// Whether the throttle counts as the gas pedal this frame (reverse braking always does).
  virtual bool ThrottlePressed(const VehicleParent& vehicle, bool shifting) const = 0;

 private:
  engine_sound_feed::Parts parts_;
};

}  // namespace game
