#include "game/city/mission_control.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace game {

MissionControl* MissionControl::Control() { return engine::Singleton<MissionControl>::Get(); }
void MissionControl::Awake() { engine::Singleton<MissionControl>::Set(this); }
void MissionControl::OnDestroy() { engine::Singleton<MissionControl>::ClearIf(this); }

std::string MissionControl::GoalText(int goal) const {
  if (goal < 0 || static_cast<size_t>(goal) >= missionGoals.size()) {
    engine::Log::Warning("MissionControl: no objective text for goal " + std::to_string(goal));
    return {};
  }
  return missionGoals[static_cast<size_t>(goal)];
}

void MissionControl::StartCutScene() {
  // The cut scenes come with the story missions.
  engine::Log::Info("MissionControl: cut scenes are not in this build yet");
}

void MissionControl::PickUP() {
  // Collecting pick-ups comes with the story missions.
  engine::Log::Info("MissionControl: mission pick-ups are not in this build yet");
}

void MissionControl::CarMissionComplete() {
  Mission* giver = missions.empty() ? nullptr : missions.front().get();
  if (giver == nullptr) {
    engine::Log::Warning("MissionControl: no mission giver for the delivery");
    return;
  }
  giver->CarDelivered();
}

void MissionControl::GangstaKilled() {
  engine::Log::Info("MissionControl: a story gangster died; the gang mission is not in this build yet");
}

void MissionControl::PoliceDefeated() {
  // Objective 11 and the house marker come with the story missions.
  engine::Log::Info("MissionControl: the police are defeated; the story's next step is not in this build yet");
}

}  // namespace game
