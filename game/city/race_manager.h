#pragma once
// The story's timed checkpoint race: a countdown, the race car at the start, one gate moved
// from checkpoint to checkpoint, a seconds counter, and a win for the story or a loss that
// gives the next attempt more time.

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class Mission;

class RaceManager : public engine::Component {
 public:
  /// The checkpoints in race order.
  std::vector<engine::Ref<engine::Transform>> checkPoints;
  /// The current race car; a replaced delivery car registers here so the race start
  /// removes it.
  engine::Ref<engine::Transform> car;
  /// Start position and rotation of the race car.
  engine::Ref<engine::Transform> startCarPos;
  /// Index of the next checkpoint.
  int32_t tarPoint = 0;
  /// Seconds left.
  int32_t timer = 0;
  /// Seconds added to every later attempt; grows by 3 per loss up to 21.
  int32_t extraTime = 0;
  /// Base race time in seconds.
  int32_t raceTime = 60;
  /// The mission giver told about a win.
  engine::Ref<Mission> myMission;
  /// The countdown display.
  engine::Ref<engine::GameObject> CDAnim;
  /// Start sound.
  engine::AudioClipPtr gogogo;
  /// The heads-up jump-out-of-car button.
  engine::Ref<engine::GameObject> JumpOutBtn;
  /// Garage entry of the race car.
  static constexpr int kRaceCarEntry = 22;

  /// Countdown on, the player hidden; the race starts 6 s later.
  void StartCountDown();
  /// Scheduled by the countdown: a fresh race car at the start, the gate at the first
  /// checkpoint, the clock running and the player at the wheel.
  void StartRace();
  /// Once a second while racing: a second off the clock; a loss at 0.
  void CheckRaceTime();
  /// The end of an attempt, won or lost.
  void RaceCompleted(bool won);
  /// True between the start and the end of an attempt.
  bool racing() const { return racing_; }

  void Update() override;
  void FixedUpdate() override;
  const engine::MethodTable& Methods() const override;

 private:
  /// A new race car from the garage list, or null with a log line.
  engine::Transform* SpawnRaceCar();
  /// The player leaves whatever vehicle it is in and takes the wheel of `vehicle`.
  void PutPlayerIn(engine::GameObject& vehicle);
  void PlaceGate(const engine::Transform& point);

  bool racing_ = false;
};

}  // namespace game
