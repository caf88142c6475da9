#pragma once
// The character model the selfie camera films. Only the look the built systems use so
// far.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class Selfie : public engine::Component {
 public:
  // The look items, set in the scene.
  std::vector<engine::Ref<engine::GameObject>> headwear, moustache, beard, eyewear, costumes;

  /// Hides what is worn, puts on the current character's headwear and a random
  /// moustache, beard and eyewear.
  void RondomiseLook();

  /// The shown item of headwear, moustache, beard, eyewear and costume.
  const std::array<int32_t, 5>& worn() const { return wearIds; }

 private:
  std::array<int32_t, 5> wearIds{};
};

}  // namespace game
