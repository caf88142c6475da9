#pragma once
// Walks the extras of a cut scene while its animation says they act.

#include <vector>

#include "engine/math/vector3.h"

#include "engine/core/component.h"
#include "game/city/cs_gonk.h"

namespace game {

class CutSceneActions : public engine::Component {
 public:
  /// Switched on by the cut scene's animation; the extras move only while it is set.
  bool startActing = false;
  /// The extras.
  std::vector<CSGonk> cSGonks;

  void Awake() override;
  /// Each showing plays from the start: the extras back where they stood, the animation rewound.
  void OnEnable() override;
  void Update() override;
  const engine::MethodTable& Methods() const override;

  /// Animation event: the extras start acting.
  void StartActing();
  /// Animation event: the cut scene is over (handed to the story).
  void EndCutScene();

 private:
  std::vector<engine::Vector3> rest_;
};

}  // namespace game
