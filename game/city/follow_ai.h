#pragma once
// The driver of a traffic or police car. Only the members the built systems use so far.

#include <cstdint>

#include "engine/core/component.h"

namespace game {

class FollowAI : public engine::Component {
 public:
  /// A shot at the officer driving a police car.
  void TakeDamagePolice(int32_t damage);
};

}  // namespace game
