#pragma once
// The match's display singleton. For now it only takes the player back to the main menu.

#include "engine/core/component.h"

namespace game {

class MPUIManager : public engine::Component {
 public:
  static MPUIManager* Instance();

  void Awake() override;
  void OnDestroy() override;

  /// Leaves the service and loads the main menu behind the loading screen.
  void GoToMainMenu();
};

}  // namespace game
