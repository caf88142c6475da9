/*
 * Measures one flip. Matches tells whether a spin belongs to it, the caller adds the radians
 * turned to progress, and Degrees and Count convert that total.
 */
#include "game/vehicles/stunt.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace game {

// Progress is left at its default of 0, so a copy of a definition starts unturned.
Stunt::Stunt(const Stunt& other)
    : name(other.name),
      rotationAxis(other.rotationAxis),
      precision(other.precision),
      scoreRate(other.scoreRate),
      multiplier(other.multiplier),
      angleThreshold(other.angleThreshold),
      boostAdd(other.boostAdd) {}

Stunt& Stunt::operator=(const Stunt& other) {
  // Without this return, self-assignment would clear the progress.
  if (this == &other) return *this;
  name = other.name;
  rotationAxis = other.rotationAxis;
  precision = other.precision;
  scoreRate = other.scoreRate;
  multiplier = other.multiplier;
  angleThreshold = other.angleThreshold;
  boostAdd = other.boostAdd;
  progress = 0.0f;
  return *this;
}

bool Stunt::Matches(const engine::Vector3& w) const {
  // A zero spin has no direction to compare.
  if (w.sqrMagnitude() <= 0.0f) return false;
  return engine::Vector3::Dot(w.normalized(), rotationAxis) >= precision;
}

int Stunt::Count() const {
  // No threshold counts nothing rather than dividing by zero.
  if (!(angleThreshold > 0.0f)) return 0;
  // 800 degrees over a threshold of 360 gives 2; the cap keeps the cast within int range.
  const float n = std::floor(Degrees() / angleThreshold);
  return std::isfinite(n) && n > 0.0f ? static_cast<int>(engine::Mathf::Min(n, 1.0e6f)) : 0;
}

float Stunt::Degrees() const { return progress * engine::Mathf::Rad2Deg; }

}  // namespace game
