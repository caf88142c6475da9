#pragma once
// A breakable part of a vehicle (a window). Only the members the built systems use so far.

#include "engine/core/component.h"

namespace game {

class ShatterPart : public engine::Component {
 public:
  /// Breaks the part.
  void Shatter();
};

}  // namespace game
