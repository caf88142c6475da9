#pragma once
// One flip the stunt detection knows: the axis it turns about, how closely the spin must
// follow that axis, and what it pays.

#include <string>

#include "engine/math/vector3.h"

namespace game {

class Stunt {
 public:
  Stunt() = default;
  /// A fresh run of `other`: every field but the progress.
  Stunt(const Stunt& other);
  Stunt& operator=(const Stunt& other);

  std::string name;
  engine::Vector3 rotationAxis;
  /// Least dot of the spin direction with the axis.
  float precision = 0.8f;
  float scoreRate = 0.0f;
  float multiplier = 1.0f;
  /// Degrees turned for one count of the stunt.
  float angleThreshold = 0.0f;
  /// Radians turned so far in this run.
  float progress = 0.0f;
  float boostAdd = 0.0f;

  /// Whether the local angular velocity `w` turns about this stunt's axis.
  bool Matches(const engine::Vector3& w) const;
  /// Whole counts of the threshold in the progress; 0 for a threshold of 0 or less.
  int Count() const;
  /// The progress in degrees.
  float Degrees() const;
};

}  // namespace game
