#pragma once
// Drift, jump and flip detection of a driven car: the running stunt text, the scores paid
// through the display when a stunt ends, and the boost the stunts refill.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "game/vehicles/stunt.h"
#include "game/vehicles/vehicle_step_order.h"

namespace game {

class Motor;
class VehicleParent;

class StuntDetect : public engine::Component {
 public:
  static constexpr int kExecutionOrder = vehicle_order::kAssist + 5;

  /// The stunt in progress as the display shows it; empty between stunts.
  std::string stuntString;
  std::string driftString, jumpString, flipString;
  /// Sliding sideways now.
  bool drifting = false;
  /// A drift longer than 30 m is running (the car camera's drift effects).
  bool dejaVu = false;
  float score = 0.0f;
  float driftScore = 0.0f;
  float driftDist = 0.0f;
  float endDriftTime = 0.0f;
  float jumpDist = 0.0f;
  float jumpTime = 0.0f;
  engine::Vector3 jumpStart;
  bool detectDrift = true, detectJump = true, detectFlips = true;
  /// The flips of this air time, and those that reached their threshold.
  std::vector<Stunt> stunts, doneStunts;
  engine::Ref<Motor> engine;
  /// The score last sent to the display, and how many were sent.
  float lastScore = 0.0f;
  int scoresSent = 0;

  /// Clears the scores; called when the player leaves the car.
  void ResetScore();

  void Start() override;
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  void DetectDrift(VehicleParent& vp);
  void DetectJump(VehicleParent& vp);
  void DetectFlips(VehicleParent& vp);
  /// Pays `score` through the display and starts it again.
  void Report();
  void AddBoost(float amount, bool showBar);

  engine::Ref<VehicleParent> vp_;
};

}  // namespace game
