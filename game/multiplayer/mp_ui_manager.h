#pragma once
// The match's display singleton: the status line and clock, the big message, the join
// and leave notifications, and the way back to the main menu.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace game {

class MPUIManager : public engine::Component {
 public:
  static MPUIManager* Instance();

  /// The status line that also shows the clock.
  engine::Ref<engine::Text> timeTxt;
  /// The big message in the middle ("Victory!", "Time Extended!").
  engine::Ref<engine::Text> messageTxt;
  /// The last join or leave line.
  engine::Ref<engine::Text> notificationTxt;

  void Awake() override;
  void OnDestroy() override;

  /// Leaves the service and loads the main menu behind the loading screen.
  void GoToMainMenu();
  /// The status line's text.
  void SetStatus(const std::string& text);
  /// The clock: minutes, ":" and two-digit seconds, never below 0:00.
  void DisplayRoundTime(float secondsLeft);
  static std::string ClockText(float secondsLeft);
  /// The status line red (last minute, countdown) or white.
  void SetTimeRed(bool red);
  void ShowMessage(const std::string& text);
  void ShowNotification(const std::string& text);
};

}  // namespace game
