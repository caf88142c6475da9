#pragma once
// The slap game's pieces, not finished: the slapper does nothing, the hands only say
// which player tapped.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class Slapper : public engine::Component {
 public:
  int32_t score = 0;
  bool IsSlapping = true;
  void Action() {}
};

class SlappyHands : public engine::Component {
 public:
  /// Nothing reads them.
  engine::Ref<engine::GameObject> playerA, playerB;

  void OnTapPlayerA();
  void OnTapPlayerB();
  void Update() override;
};

}  // namespace game
