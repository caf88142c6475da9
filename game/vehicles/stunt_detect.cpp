/*
 * Watches a car each physics step and turns its slides, air time and spins into score, boost and
 * display text. FixedUpdate runs the drift, jump and flip detectors in that order, then joins
 * their strings. All three add to the shared score, and Report sends it and sets it back to zero,
 * so each payment stands alone. Drifts pay when the slide has lapsed, jumps and flips when a wheel
 * touches down. Rates come from the stunt manager, and a missing one counts as zero rates and no
 * known flips.
 */
#include "game/vehicles/stunt_detect.h"

#include <cmath>
#include <cstdio>

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/core/game_manager.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/motor.h"
#include "game/vehicles/stunt_manager.h"
#include "game/vehicles/time_master.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

using engine::Mathf;

constexpr float kDriftSlideSpeed = 5.0f;
constexpr float kDejaVuDistance = 30.0f;
const char* const kScoreLabel = "Score: ";
const char* const kDriftLabel = "Drift: ";
const char* const kJumpLabel = "Jump: ";
const char* const kCrashLabel = "Crashed!";

/// A whole number with thousands separators, as the display shows scores.
std::string FormatN0(float value) {
  // Infinity and NaN have no digits to group, so they show as 0.
  if (!std::isfinite(value)) return "0";
  const double rounded = std::round(static_cast<double>(value));
  const bool negative = rounded < 0.0;
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.0f", std::fabs(rounded));
  std::string plain(digits), out;
  for (size_t i = 0; i < plain.size(); ++i) {
    // A comma goes in wherever the digits left are a multiple of three: 1234567 becomes 1,234,567.
    if (i > 0 && (plain.size() - i) % 3 == 0) out += ',';
    out += plain[i];
  }
  return negative && out != "0" ? "-" + out : out;
}

const StuntManager* Tuning() { return StuntManager::Instance(); }

}  // namespace

void StuntDetect::ResetScore() {
  driftScore = 0.0f;
  score = 0.0f;
  stunts.clear();
}

void StuntDetect::Start() {
  vp_ = GetComponent<VehicleParent>();
  // An engine that is already assigned wins over the vehicle's own.
  if (!engine) {
    if (const VehicleParent* vp = vp_.get()) engine = vp->engine;
  }
}

void StuntDetect::OnEnable() {
  // A jump measures from where stunts were switched on, not from a stale take-off.
  jumpStart = transform()->position();
  jumpDist = jumpTime = 0.0f;
}

void StuntDetect::FixedUpdate() {
  VehicleParent* vp = vp_.get();
  if (vp == nullptr) return;
  const bool crashing = vp->crashing;
  if (detectDrift && !crashing) {
    DetectDrift(*vp);
  } else {
    // A crash, or detection switched off, drops the running drift score without paying it.
    drifting = false;
    driftDist = driftScore = 0.0f;
    driftString.clear();
  }
  if (detectJump && !crashing) {
    DetectJump(*vp);
  } else {
    jumpDist = jumpTime = 0.0f;
    jumpString.clear();
  }
  if (detectFlips && !crashing) {
    DetectFlips(*vp);
  } else {
    stunts.clear();
    doneStunts.clear();
    flipString.clear();
  }
  // The drift text is empty in the air and the jump text on the ground, so only jump and flip can
  // need a joiner.
  stuntString = crashing ? kCrashLabel
                         : driftString + jumpString + (!jumpString.empty() && !flipString.empty() ? " + " : "") + flipString;
}

void StuntDetect::Report() {
  lastScore = score;
  ++scoresSent;
  if (UIManager* ui = UIManager::Instance()) ui->UpdateScore(kScoreLabel + FormatN0(score), score);
  score = 0.0f;
}

void StuntDetect::AddBoost(float amount, bool showBar) {
  Motor* motor = engine.get();
  // A non-finite amount is refused because it would stay in the motor's boost total for good.
  if (motor == nullptr || !std::isfinite(amount)) return;
  motor->boost += amount;
  if (!showBar) return;
  if (UIManager* ui = UIManager::Instance()) ui->UpdateNos(motor->boost);
}

void StuntDetect::DetectDrift(VehicleParent& vp) {
  const StuntManager* tuning = Tuning();
  // Converts per-0.01 s rates to this step: 2 at normal speed with a 0.02 s step.
  const float rate = engine::Time::timeScale() * TimeMaster::inverseFixedTimeFactor();
  const float sideways = std::fabs(vp.localVelocity.x);
  if (vp.groundedWheels == 0) {
    endDriftTime = 0.0f;
  } else if (sideways > kDriftSlideSpeed) {
    // Each sliding step refills the hold time, so short straight moments between slides join into
    // one drift. A delay of 50 drains by 2 per 0.02 s step and lasts 25 steps, half a second. With
    // no tuning the delay is 0 and no drift starts.
    endDriftTime = tuning != nullptr ? tuning->driftConnectDelay : 0.0f;
  } else {
    endDriftTime = Mathf::Max(0.0f, endDriftTime - rate);
  }
  drifting = endDriftTime > 0.0f;
  if (drifting) {
    driftScore += (tuning != nullptr ? tuning->driftScoreRate : 0.0f) * sideways * rate;
    driftDist += vp.velMag * engine::Time::fixedDeltaTime();
    driftString = kDriftLabel + FormatN0(driftDist) + " m";
    if (driftDist > kDejaVuDistance) dejaVu = true;
    AddBoost((tuning != nullptr ? tuning->driftBoostAdd : 0.0f) * sideways * engine::Time::timeScale() * 0.0002f *
                 TimeMaster::inverseFixedTimeFactor(),
             true);
    return;
  }
  // The drift has lapsed. This also runs on every step without a drift, where driftScore is 0 and
  // nothing is reported.
  score += driftScore;
  if (driftScore > 0.0f) Report();
  driftDist = driftScore = 0.0f;
  dejaVu = false;
  driftString.clear();
}

void StuntDetect::DetectJump(VehicleParent& vp) {
  const StuntManager* tuning = Tuning();
  const float boostRate = (tuning != nullptr ? tuning->jumpBoostAdd : 0.0f) * engine::Time::timeScale() * 0.01f *
                          TimeMaster::inverseFixedTimeFactor();
  // One wheel on the ground ends the jump. A jump of 20 m and 1.5 s at a score rate of 2 adds 43.
  if (vp.groundedWheels > 0) {
    score += (jumpDist + jumpTime) * (tuning != nullptr ? tuning->jumpScoreRate : 0.0f);
    if (jumpDist > 0.0f) Report();
    AddBoost((jumpDist + jumpTime) * boostRate, false);
    // Moved along on every grounded step, so at take-off it holds the last position on the ground.
    jumpStart = transform()->position();
    jumpDist = jumpTime = 0.0f;
    jumpString.clear();
    return;
  }
  // Straight-line distance from the take-off point, height included, not the length of the path
  // flown.
  jumpDist = (transform()->position() - jumpStart).magnitude();
  jumpTime += engine::Time::fixedDeltaTime();
  jumpString = kJumpLabel + FormatN0(jumpDist) + " m";
  AddBoost(boostRate, true);
}

void StuntDetect::DetectFlips(VehicleParent& vp) {
  const engine::Vector3 w = vp.localAngularVel;
  if (vp.groundedWheels > 0) {
    for (const Stunt& s : stunts) {
      const float d = s.Degrees();
      // Whole counts multiply the degrees: 800 degrees at a threshold of 360 pays 2 × 800 before
      // the rates, and less than one full count pays nothing.
      score += static_cast<float>(s.Count()) * d * s.scoreRate * s.multiplier;
      Report();
      // Boost follows the degrees turned, so unlike the score it needs no complete count.
      AddBoost(d * s.boostAdd * s.multiplier * 0.01f, true);
    }
    stunts.clear();
    doneStunts.clear();
    flipString.clear();
    return;
  }
  if (const StuntManager* tuning = Tuning()) {
    for (const Stunt& def : tuning->stunts) {
      if (!def.Matches(w)) continue;
      bool known = false;
      // Flips are told apart by name; two definitions sharing a name would be tracked as one.
      for (const Stunt& s : stunts) known = known || s.name == def.name;
      if (!known) stunts.push_back(def);
    }
  }
  for (Stunt& s : stunts) {
    if (!s.Matches(w)) continue;
    // Angular speed times the step gives radians: 5 rad/s over 0.02 s adds 0.1, about 5.7 degrees.
    s.progress += w.magnitude() * engine::Time::fixedDeltaTime();
    bool done = false;
    // Keeps a flip from being listed again on each step after it passes its threshold.
    for (const Stunt& d : doneStunts) done = done || d.name == s.name;
    // A threshold of 0 never completes a flip.
    if (!done && s.angleThreshold > 0.0f && s.Degrees() >= s.angleThreshold) doneStunts.push_back(s);
  }
  flipString.clear();
  for (size_t i = 0; i < doneStunts.size(); ++i) {
    // The done copy lost its progress: read the running one.
    const Stunt* live = nullptr;
    for (const Stunt& s : stunts) {
      if (s.name == doneStunts[i].name) live = &s;
    }
    if (i > 0) flipString += " + ";
    flipString += doneStunts[i].name;
    if (live != nullptr && live->Count() >= 2) flipString += " x" + std::to_string(live->Count());
  }
}

}  // namespace game
