#pragma once
// One costume item (a hat, glasses, a moustache or a beard) and its store picture.

#include "engine/core/component.h"
#include "engine/ui/ui_sprite.h"

namespace game {

class VuccoItem : public engine::Component {
 public:
  /// The item's picture on its store button.
  engine::UiSprite uiSprite;
};

}  // namespace game
