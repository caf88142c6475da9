#pragma once
// The city's effects manager: particles, time of day, slow motion and camera shake.
// Only the members the built systems use so far.

#include "engine/core/component.h"

namespace game {

class FxManager : public engine::Component {
 public:
  static FxManager* Instance();

  void Awake() override;
  void OnDestroy() override;

  /// Daytime, driven by the day-night animation.
  bool IsDay = true;
};

}  // namespace game
