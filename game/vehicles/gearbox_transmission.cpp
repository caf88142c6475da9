/*
 * Each physics step picks the current gear's ratio, decides whether to shift, then passes speed
 * and torque from the input drive to the outputs and the wheels' feedback back to the input.
 * FixedUpdate sets the ratio, the neighbouring gears and the RPM overlaps first, because
 * AutomaticShift and FeedOutputs read them from fields. A shift changes currentGear and starts
 * shiftTime, and FeedOutputs sends no drive until that timer runs out.
 */
#include "game/vehicles/gearbox_transmission.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/vehicles/drive_force.h"
#include "game/vehicles/time_master.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

using engine::Mathf;

namespace {
/// The wheel-side ranges are kept a little inside the engine's reach.
constexpr float kRangeShare = 0.55f;
}  // namespace

void GearboxTransmission::Start() {
  Transmission::Start();
  const int last = static_cast<int>(gears.size()) - 1;
  currentGear = last >= 0 ? Mathf::Clamp(startGear, 0, last) : 0;
  // Stays 0 when no gear has ratio 0. Ratios -3, 0, 4, 2 give 2; a neutral in last place gives its
  // own index, as nothing follows it.
  firstGear = 0;
  for (int i = 0; i <= last; ++i) {
    if (gears[static_cast<size_t>(i)].ratio == 0.0f) {
      firstGear = Mathf::Min(i + 1, last);
      break;
    }
  }
}

float GearboxTransmission::Ratio(int gear) const {
  if (gear < 0 || static_cast<size_t>(gear) >= gears.size()) return 0.0f;
  return gears[static_cast<size_t>(gear)].ratio;
}

int GearboxTransmission::Step(int from, int dir) const {
  const int last = static_cast<int>(gears.size()) - 1;
  if (last < 0) return 0;
  int g = Mathf::Clamp(from + dir, 0, last);
  // Takes one extra step at most, so a neutral at the end of the list is still returned.
  if ((skipNeutral || automatic) && Ratio(g) == 0.0f) g = Mathf::Clamp(g + dir, 0, last);
  return g;
}

void GearboxTransmission::Shift(int dir) {
  if (health <= 0.0f || gears.empty()) return;
  shiftTime = shiftDelay;
  currentGear = Step(currentGear, dir);
}

// Unlike Shift, this works at health 0 too, and an index out of range is clamped.
void GearboxTransmission::ShiftToGear(int gear) {
  if (gears.empty()) return;
  shiftTime = shiftDelay;
  currentGear = Mathf::Clamp(gear, 0, static_cast<int>(gears.size()) - 1);
}

// With topRPM 6 and ratios -3, 0, 4, 2, M is 6000. Ratio 4 follows neutral, so it runs from 0 to
// 1500. Ratio 2 tops out at 3000 and starts below its predecessor's top, at 1500 - 0.5 * 1500 =
// 750. After kRangeShare these are 0 to 825 and 412.5 to 1650, so the neighbours overlap.
void GearboxTransmission::CalculateRpmRanges(float topRPM) {
  const float M = topRPM * 1000.0f;
  const int last = static_cast<int>(gears.size()) - 1;
  for (int i = 0; i <= last; ++i) {
    Gear& g = gears[static_cast<size_t>(i)];
    const float r = g.ratio;
    const float previous = Ratio(Mathf::Max(i - 1, 0));
    const float next = Ratio(Mathf::Min(i + 1, last));
    if (r == 0.0f) {
      g.minRPM = 0.0f;
      g.maxRPM = 0.0f;
    } else if (r > 0.0f) {
      g.maxRPM = M / r;
      if (previous == 0.0f) {
        g.minRPM = 0.0f;
      } else {
        const float q = M / previous;
        g.minRPM = q - 0.5f * (g.maxRPM - q);
      }
    } else {
      // A negative ratio makes M / r the low end, -2000 for ratio -3, and the range ends at 0
      // beside neutral.
      g.minRPM = M / r;
      if (next == 0.0f) {
        g.maxRPM = 0.0f;
      } else {
        const float q = M / next;
        g.maxRPM = q + 0.5f * (q - g.minRPM);
      }
    }
    g.minRPM *= kRangeShare;
    g.maxRPM *= kRangeShare;
  }
}

void GearboxTransmission::FixedUpdate() {
  health = Mathf::Clamp01(health);
  shiftTime = Mathf::Max(0.0f, shiftTime - engine::Time::timeScale() * TimeMaster::inverseFixedTimeFactor());
  DriveForce* in = targetDrive.get();
  if (in == nullptr) return;
  if (gears.empty()) {
    // Nothing to drive through.
    for (const engine::Ref<DriveForce>& ref : outputDrives) {
      if (DriveForce* out = ref.get()) {
        out->rpm = 0.0f;
        out->torque = 0.0f;
      }
    }
    in->feedbackRPM = 0.0f;
    return;
  }

  const int last = static_cast<int>(gears.size()) - 1;
  currentGear = Mathf::Clamp(currentGear, 0, last);
  curGearRatio = Ratio(currentGear);
  // Neutral turns nothing on the wheel side.
  const float wheelRPM = curGearRatio != 0.0f ? in->feedbackRPM / std::fabs(curGearRatio) : 0.0f;
  upperGear = Step(currentGear, 1);
  lowerGear = Step(currentGear, -1);

  // -1 means the top RPM is still unknown. It is taken from the time of the curve's last key, and
  // the ranges must be filled in here, before the two differences below use them.
  if (maxRPM == -1.0f) {
    const int keys = in->curve.length();
    maxRPM = keys > 0 ? in->curve.key(keys - 1).time : 0.0f;
    if (autoCalculateRpmRanges) CalculateRpmRanges(maxRPM);
  }

  upshiftDifference = gears[static_cast<size_t>(currentGear)].maxRPM - gears[static_cast<size_t>(upperGear)].minRPM;
  downshiftDifference = gears[static_cast<size_t>(lowerGear)].maxRPM - gears[static_cast<size_t>(currentGear)].minRPM;

  AutomaticShift(wheelRPM);
  FeedOutputs();
}

void GearboxTransmission::AutomaticShift(float wheelRPM) {
  const VehicleParent* v = vp.get();
  if (!automatic || shiftTime > 0.0f || v == nullptr || v->groundedWheels == 0) return;
  if (skidSteerDrive || v->burnout != 0.0f) {
    if (currentGear != firstGear) ShiftToGear(firstGear);
    return;
  }
  const float speed = v->localVelocity.z;
  const float a = v->accelInput;
  const float b = v->brakeInput;
  const bool brakeReverses = b > 0.0f && v->brakeIsReverse;
  if (!(std::fabs(speed) > 1.0f || a > 0.0f || brakeReverses)) return;

  const int last = static_cast<int>(gears.size()) - 1;
  const Gear& upper = gears[static_cast<size_t>(upperGear)];
  const Gear& lower = gears[static_cast<size_t>(lowerGear)];
  if (currentGear < last) {
    const float t = curGearRatio < 0.0f ? Mathf::Min(1.0f, shiftThreshold) : shiftThreshold;
    // The up point runs from the upper gear's minimum at threshold 0 to this gear's maximum at 1.
    // Between 412.5 and 825, a threshold of 0.8 gives 742.5, while the matching down point is 825
    // - 330 = 495; that gap stops hunting between the two gears. The second test leaves reverse or
    // neutral for a forward gear without waiting for RPM.
    const bool wantsUp =
        wheelRPM >= upper.minRPM + upshiftDifference * t ||
        (curGearRatio <= 0.0f && upper.ratio > 0.0f && (!v->reversing || (a > 0.0f && curGearRatio * 10.0f < speed)));
    // A brake that acts as reverse blocks neutral and forward gears; rolling backwards without
    // throttle blocks every upshift.
    const bool heldBack = (brakeReverses && upper.ratio >= 0.0f) || (speed < 0.0f && a == 0.0f);
    if (wantsUp && !heldBack) {
      Shift(1);
      return;
    }
  }
  if (currentGear > 0) {
    const bool wantsDown =
        wheelRPM <= lower.maxRPM - downshiftDifference * shiftThreshold ||
        (curGearRatio >= 0.0f && lower.ratio < 0.0f &&
         (v->reversing || ((a < 0.0f || brakeReverses) && curGearRatio * 10.0f > speed)));
    // Neutral and reverse cannot be entered from above while the throttle is open or the forward
    // speed is 1 or more.
    const bool heldBack = lower.ratio <= 0.0f && (a > 0.0f || speed >= 1.0f);
    if (wantsDown && !heldBack) Shift(-1);
  }
}

void GearboxTransmission::FeedOutputs() {
  DriveForce& in = *targetDrive.get();
  const VehicleParent* v = vp.get();
  float rpm = 0.0f;
  float torque = 0.0f;
  // No drive in neutral or while a shift is under way.
  if (curGearRatio != 0.0f && shiftTime <= 0.0f) {
    rpm = automatic && skidSteerDrive && v != nullptr ? std::fabs(in.rpm) * Mathf::Sign(v->steerInput)
                                                      : in.rpm / curGearRatio;
    torque = std::fabs(curGearRatio) * in.torque;
  }
  size_t active = 0;
  for (const engine::Ref<DriveForce>& ref : outputDrives) {
    if (const DriveForce* out = ref.get(); out != nullptr && out->active) ++active;
  }
  // Two active outputs get half the torque each at power 1, about 0.71 of it at 0.5 and all of it
  // at 0.
  const float share = active > 0 ? std::pow(1.0f / static_cast<float>(active), driveDividePower) : 0.0f;
  float feedback = 0.0f;
  for (const engine::Ref<DriveForce>& ref : outputDrives) {
    DriveForce* out = ref.get();
    if (out == nullptr || !out->active) continue;
    out->rpm = rpm;
    out->torque = torque * share;
    out->curve = in.curve;
    // Under skid steering the magnitudes are averaged, since wheels turning in opposite directions
    // would cancel out.
    feedback += skidSteerDrive ? std::fabs(out->feedbackRPM) : out->feedbackRPM;
  }
  const float ratio = skidSteerDrive ? std::fabs(curGearRatio) : curGearRatio;
  in.feedbackRPM = active > 0 ? feedback / static_cast<float>(active) * ratio : 0.0f;
}

void GearboxTransmission::Update() {
  const VehicleParent* v = vp.get();
  if (automatic || v == nullptr || gears.empty()) return;
  const int last = static_cast<int>(gears.size()) - 1;
  // A press lasts two frames so the physics steps between them see it; it shifts once.
  if (v->upshiftPressed && !upshiftSeen_ && currentGear < last) Shift(1);
  if (v->downshiftPressed && !downshiftSeen_ && currentGear > 0) Shift(-1);
  upshiftSeen_ = v->upshiftPressed;
  downshiftSeen_ = v->downshiftPressed;
}

}  // namespace game
