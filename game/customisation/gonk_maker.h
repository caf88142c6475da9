#pragma once
// A placeholder kept on the old character rigs; it does nothing.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class GonkMaker : public engine::Component {
 public:
  engine::Ref<engine::GameObject> gonk;
  std::vector<engine::Ref<engine::Transform>> children, gonkChildren;

  void Start() override;
  void Update() override;
};

}  // namespace game
