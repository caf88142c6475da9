#pragma once
// The advertising wrapper on the bootstrap object. Only the interstitials so far.

#include <string_view>

#include "engine/core/component.h"

namespace game {

class AdManager : public engine::Component {
 public:
  // Interstitial placements.
  static constexpr const char* PAUSE = "INT_Pause_Menu";
  static constexpr const char* MenuStart = "INT_Main_Menu";
  static constexpr const char* Restart = "INT_After_Dying";

  static AdManager* Instance();

  void Awake() override;
  void OnDestroy() override;

  /// Shows an interstitial at `placement` when the service says one can be shown there.
  void ShowInterstitial(std::string_view placement);
};

}  // namespace game
