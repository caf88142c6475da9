#pragma once
// The lighter engine-sound link for phones: the same inputs as EngineSoundLink, with the
// pedal always lifting while the gearbox shifts.

#include "engine/audio/engine_sound.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/vehicles/engine_sound_feed.h"

namespace game {

class EngineSoundLinkMobile : public engine::Component {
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

  void Start() override;
  void Update() override;

 private:
  engine_sound_feed::Parts parts_;
};

}  // namespace game
