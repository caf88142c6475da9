#include "game/city/mission.h"

#include <string>

#include "engine/core/log.h"
#include "game/ui/ui_manager.h"

namespace game {

void Mission::StartRace(int raceId) {
  // The race itself comes with the story's activities.
  engine::Log::Info("Mission: race " + std::to_string(raceId) + " is not in this build yet");
}

void Mission::CarDelivered() {
  currDlg = 1;
  if (engine::GameObject* errand = carMission.get(); errand != nullptr && errand->transform()->childCount() > 0) {
    errand->transform()->GetChild(0)->gameObject()->SetActive(false);
  }
  if (UIManager* ui = UIManager::Instance()) ui->ShowMessage("Mission Complete");
}

}  // namespace game
