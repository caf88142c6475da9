#pragma once
// The story's scene singleton (reached through Control). Only the members the built
// systems use so far.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/city/mission.h"

namespace game {

class MissionControl : public engine::Component {
 public:
  static MissionControl* Control();

  /// Element 0 is the mission giver.
  std::vector<engine::Ref<Mission>> missions;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
