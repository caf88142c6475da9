#pragma once
// The player's online outfit: eight item ids, in the order the costume file and the
// match protocol carry them.

#include <cstdint>

namespace game {

struct Costume {
  int32_t hatId = 0;
  int32_t eyewearId = 0;
  int32_t facialHair = 0;
  int32_t beardId = 0;
  int32_t skinId = 0;
  int32_t shirtId = 0;
  int32_t pantId = 0;
  int32_t shoesId = 0;

  friend bool operator==(const Costume&, const Costume&) = default;
};

}  // namespace game
