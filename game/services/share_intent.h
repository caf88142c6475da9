#pragma once
// A room-share button: the current room's name through the share sheet's chooser, once
// at a time: a second press before the app has its focus back does nothing.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"

namespace game {

class ShareIntent : public engine::Component {
 public:
  static constexpr const char* kSubject = "Join my room in Zantrio: \n";
  static constexpr const char* kChooserTitle = "Share your high score";

  /// The button this shares from (set in the scene).
  engine::Ref<engine::Button> shareButton;
  /// The current online room's name; empty outside a room. Reads the connection manager
  /// unless a scene or test gives its own source.
  std::function<std::string()> roomName;

  /// Takes the app's focus state.
  void Awake() override;
  /// Listens to the button.
  void Start() override;
  void OnApplicationFocus(bool focused) override;

  /// The button's action.
  void ShareText();
  bool isProcessing() const { return isProcessing_; }

 private:
  engine::Routine ShareRoutine(std::string room);

  bool isFocus_ = true;
  bool isProcessing_ = false;
};

}  // namespace game
