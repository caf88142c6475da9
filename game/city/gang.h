#pragma once
// A street gang: its living members and the gathering point it holds.

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class ManAI;

struct Gang {
  /// The living members; dead or destroyed ones read null and are skipped.
  std::vector<engine::Ref<ManAI>> members;
  /// The gathering point the gang holds.
  engine::Ref<engine::Transform> point;
};

}  // namespace game
