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

void Mission::EndRace() {
  // The story's reward for the race comes with the story missions.
  engine::Log::Info("Mission: the race's end is not in this build yet");
}

}  // namespace game
