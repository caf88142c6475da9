#pragma once
// Turns a vehicle's speed, RPM, gas pedal, shifting and reversing into engine audio:
// it sets the pitch and volume of up to six looping sources (idle, low and high RPM each
// with the pedal on and off, and a reverse whine).

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class EngineSound : public Component {
 public:
  // Inputs the vehicle sets every frame.
  float maxCarSpeed = 250.0f;     // km/h
  float carCurrentSpeed = 0.0f;   // km/h
  float engineCurrentRPM = 0.0f;
  bool gasPedalPressing = false;
  bool isReversing = false;
  bool isShifting = false;
  /// The highest RPM the sound maps; vehicles read it to scale their RPM.
  float maxRPMLimit = 7000.0f;

  // Sources (any may be left empty).
  Ref<AudioSource> idleSource;
  Ref<AudioSource> lowOnSource;
  Ref<AudioSource> lowOffSource;
  Ref<AudioSource> highOnSource;
  Ref<AudioSource> highOffSource;
  Ref<AudioSource> reverseSource;

  // Tuning.
  float masterVolume = 1.0f;
  float minPitch = 0.6f;
  float maxPitch = 1.8f;
  /// Fraction of the RPM range over which idle fades out.
  float idleFadeEnd = 0.25f;
  /// RPM fractions between which low RPM hands over to high RPM.
  float lowToHighStart = 0.35f;
  float lowToHighEnd = 0.75f;
  /// Volume kept while a gear change runs.
  float shiftingVolume = 0.6f;
  /// How fast (per second) the pedal blend follows the pedal.
  float pedalResponse = 6.0f;
  float reverseMinPitch = 0.8f;
  float reverseMaxPitch = 1.6f;
  /// Speed (km/h) at which the reverse whine is full.
  float reverseFullSpeed = 30.0f;

  /// 0..1: how far the sound has followed the pedal.
  float pedalBlend() const { return pedalBlend_; }
  /// The RPM fraction the sound plays at (0..1).
  float rpmFraction() const;

  /// Applies the inputs to the sources (Update does it every frame).
  void Refresh(float deltaTime);

  void OnEnable() override;
  void Update() override;

 private:
  float pedalBlend_ = 0.0f;
};

}  // namespace engine
