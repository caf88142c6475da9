#pragma once
// Keeps a vehicle placed in the city still (its body kinematic) until the first world
// chunk has started, since the ground it stands on comes with the chunks.

#include "engine/core/component.h"

namespace game {

class GroundWait : public engine::Component {
 public:
  void Awake() override;
  void Update() override;

 private:
  void Release();
};

}  // namespace game
