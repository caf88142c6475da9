#pragma once
// Turns an icon's image red and blue twice a second on game time (the police icons).

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"

namespace game {

class Blinker : public engine::Component {
 public:
  static constexpr float kPeriod = 0.5f;

  /// The image on this object (taken on the first frame).
  engine::Ref<engine::Image> img;
  /// 0: red next, 1: blue next.
  int32_t currColor = 0;

  void Start() override;
  /// Red, then blue, then red again.
  void BlinkColor();

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
