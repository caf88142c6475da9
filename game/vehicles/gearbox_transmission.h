#pragma once
// A gearbox: reverse, neutral and forward gears whose ratios turn the engine's RPM and
// torque into the wheels', shifting by itself from the wheel-side RPM or on the
// driver's presses, with a pause in the drive while each shift lasts.

#include <cstdint>
#include <vector>

#include "game/vehicles/transmission.h"

namespace game {

class GearboxTransmission : public Transmission {
 public:
  struct Gear {
    /// Negative for reverse, 0 for neutral.
    float ratio = 0.0f;
    /// The gear's range in wheel-side RPM.
    float minRPM = 0.0f;
    float maxRPM = 0.0f;
  };

  std::vector<Gear> gears;
  int32_t startGear = 0;
  /// Index into the gears: 0 reverse, 1 neutral, 2 and up the forward gears.
  int32_t currentGear = 1;
  /// The gear after the first neutral one.
  int32_t firstGear = 0;
  float curGearRatio = 0.0f;
  bool skipNeutral = false;
  /// Work out the gears' RPM ranges from the ratios and the engine's top RPM.
  bool autoCalculateRpmRanges = true;
  /// Length of a shift in hundredths of a second of game time.
  float shiftDelay = 0.0f;
  float shiftTime = 0.0f;
  float upshiftDifference = 0.0f;
  float downshiftDifference = 0.0f;
  float shiftThreshold = 0.0f;
  int32_t upperGear = 0;
  int32_t lowerGear = 0;

  void Start() override;
  void FixedUpdate() override;
  /// Manual shifting on the driver's presses.
  void Update() override;

  /// One gear up (dir 1) or down (-1); nothing at health 0.
  void Shift(int dir);
  void ShiftToGear(int gear);

 private:
  /// The gear `dir` steps from `from`, past neutral when neutral is skipped, in range.
  int Step(int from, int dir) const;
  float Ratio(int gear) const;
  void CalculateRpmRanges(float topRPM);
  void AutomaticShift(float wheelRPM);
  void FeedOutputs();

  bool upshiftSeen_ = false;
  bool downshiftSeen_ = false;
};

}  // namespace game
