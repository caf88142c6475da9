#pragma once
// A developer panel: the number of players on the server, and buttons that force the
// match to load or close the room.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace game {

class DevTools : public engine::Component {
 public:
  static DevTools* Instance();

  engine::Ref<engine::Text> infoTxt;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void ForceLoad();
  void CloseRoom();
};

}  // namespace game
