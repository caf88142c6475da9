#pragma once
// The desktop keys on the hover car's height slider: Page Up lifts and Page Down lowers
// the car while the slider shows, as dragging it would.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/slider.h"

namespace game {

class HoverHeightKeys : public engine::Component {
 public:
  /// The slider the keys move.
  engine::Ref<engine::Slider> slider;
  /// Metres a second while a key is held.
  float rate = 1.5f;

  void Update() override;
};

}  // namespace game
