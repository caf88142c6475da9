#include "game/city/mission.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/city/ai_manager.h"
#include "game/city/crazy_taxi.h"
#include "game/city/mission_control.h"
#include "game/core/game_manager.h"
#include "game/save/bank.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

constexpr float kArmPaymentAfter = 1.0f;
constexpr float kRewardAfter = 3.0f;
constexpr int kRaceReward = 500;
constexpr float kBobHeight = 0.3f;
constexpr float kBobTurnRate = 30.0f;
constexpr float kTaxiReach = 25.0f;
constexpr int32_t kTaxiWornOut = 30;
constexpr size_t kTaxiEntry = 28;
constexpr int kMaxStars = 5;
constexpr const char* kStar = "\u2605";

void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* o = object.get()) o->SetActive(on);
}

void Tell(const std::string& message) {
  if (UIManager* ui = UIManager::Instance()) ui->ShowMessage(message);
}

}  // namespace

void Mission::Start() {
  for (size_t i = 0; i < kDevices; ++i) {
    if (const engine::Transform* device = devices[i].get()) dy[i] = device->position();
  }
}

void Mission::Update() {
  const MissionControl* story = MissionControl::Control();
  if (story == nullptr || (story->currGoal != 3 && story->currGoal != 5)) return;
  const float dt = engine::Time::deltaTime();
  for (size_t i = 0; i < kDevices; ++i) {
    engine::Transform* device = devices[i].get();
    if (device == nullptr) continue;
    device->SetPosition(dy[i] + engine::Vector3::up() * (std::sin(fy) * kBobHeight));
    device->Rotate(engine::Vector3::up(), kBobTurnRate * dt, engine::Space::World);
  }
  fy += dt;
}

void Mission::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Player")) Talk();
}

void Mission::Talk() {
  GameManager* hub = GameManager::Instance();
  if (hub != nullptr && hub->wantedLevel != 0) {
    std::string refusal = "Reduce Wanted Level ";
    for (int i = 0; i < std::clamp(hub->wantedLevel, 0, kMaxStars); ++i) refusal += kStar;
    if (UIManager* ui = UIManager::Instance()) ui->ShowOtherMessage(refusal);
    return;
  }
  // The marker that led here has done its job (a waypoint of the player's own stays).
  const engine::Transform* marker = hub != nullptr ? hub->worldMarker.get() : nullptr;
  if (marker != nullptr && engine::Vector3::Distance(marker->position(), transform()->position()) < 1.0f) {
    if (UIManager* ui = UIManager::Instance()) ui->RemoveMarker();
  }
  CheckMission();
  if (currDlg < 0 || static_cast<size_t>(currDlg) >= AllDialogues.size()) {
    engine::Log::Warning("Mission: no conversation for story step " + std::to_string(currDlg));
    return;
  }
  if (hub != nullptr) hub->StartCutSceneCam(true, camtarget.get(), AllDialogues[static_cast<size_t>(currDlg)].dialogue);
}

void Mission::CheckMission() {
  MissionControl* story = MissionControl::Control();
  if (story == nullptr) {
    engine::Log::Warning("Mission: no story to set up");
    return;
  }
  switch (currDlg) {
    case 0:
      story->currGoal = 1;
      if (engine::GameObject* intro = story->cutSceneTrigger.get()) intro->SetActive(false);
      SpawnCarDeliveryMission();
      break;
    case 1:
      story->currGoal = 2;
      SetActive(carMission, false);
      break;
    case 2:
      story->currGoal = 3;
      SetActive(objectCollectMission, true);
      if (UIManager* ui = UIManager::Instance()) {
        ui->UpdateMissionCounter(std::to_string(story->pickedUpCount) + "/3" + MissionControl::kCollected);
      }
      break;
    case 3:
      // The payment's own objective, also for a city loaded at this step.
      story->currGoal = 4;
      if (!checkMoney) {
        Invoke("CheckForMoney", kArmPaymentAfter);
      } else if (TakeMoney(missionMoney)) {
        SetActive(batteryCollectMission, true);
      }
      break;
    case 4:
      story->currGoal = 5;
      SetActive(batteryCollectMission, true);
      break;
    case 5:
      story->currGoal = 6;
      SetActive(gangMission1, true);
      break;
    case 6:
      story->currGoal = 7;
      story->photoObj = jailNumber;
      break;
    case 7:
      story->currGoal = 8;
      CheckTaxi();
      break;
    case 8:
      story->currGoal = 9;
      break;
    default:
      engine::Log::Warning("Mission: no errand for story step " + std::to_string(currDlg));
      break;
  }
}

void Mission::CheckTaxi() {
  GameManager* hub = GameManager::Instance();
  const AIManager* population = AIManager::Instance();
  const engine::Transform* spawn = population != nullptr ? population->taxiSpawnPoint.get() : nullptr;
  if (hub == nullptr || spawn == nullptr) {
    engine::Log::Warning("Mission: no taxi stand; the taxi is left as it is");
    return;
  }
  // A missing taxi (never driven, destroyed or sold) counts as a far one.
  bool replace = true;
  const CrazyTaxi* job = hub->crazyTaxi.get();
  if (const engine::Rigidbody* body = job != nullptr ? job->taxiRB.get() : nullptr) {
    const VehicleParent* car = body->gameObject()->GetComponentInParent<VehicleParent>();
    replace = engine::Vector3::Distance(body->position(), spawn->position()) > kTaxiReach ||
              (car != nullptr && car->carHealth < kTaxiWornOut);
  }
  if (!replace) return;
  if (hub->garageCars.size() <= kTaxiEntry || hub->garageCars[kTaxiEntry].empty()) {
    engine::Log::Warning("Mission: the garage list has no taxi");
    return;
  }
  if (engine::Instantiate(hub->garageCars[kTaxiEntry], spawn->position(), spawn->rotation()) == nullptr) {
    engine::Log::Warning("Mission: no taxi template " + hub->garageCars[kTaxiEntry]);
  }
}

void Mission::CheckForMoney() { checkMoney = true; }

void Mission::SpawnCarDeliveryMission() { SetActive(carMission, true); }

bool Mission::TakeMoney(int money) {
  Bank* bank = Bank::Instance();
  if (bank == nullptr || bank->MyMoney < money) return false;
  bank->DeductMoney(money);
  currDlg = std::min(currDlg + 1, kLastStep);
  // Paying always leads to the battery, whatever objective the city was loaded with.
  if (MissionControl* story = MissionControl::Control()) story->currGoal = 5;
  Tell(kMissionComplete);
  return true;
}

void Mission::CarDelivered() {
  currDlg = 1;
  if (engine::GameObject* errand = carMission.get(); errand != nullptr && errand->transform()->childCount() > 0) {
    errand->transform()->GetChild(0)->gameObject()->SetActive(false);
  }
  Tell(kMissionComplete);
}

void Mission::StartRace(int raceId) {
  RaceManager* race = raceId >= 0 && static_cast<size_t>(raceId) < races.size() ? races[static_cast<size_t>(raceId)].get()
                                                                                  : nullptr;
  if (race == nullptr) {
    engine::Log::Warning("Mission: no race " + std::to_string(raceId));
    return;
  }
  engine::Log::Info("Mission: race " + std::to_string(raceId) + " starts");
  race->gameObject()->SetActive(true);
  race->StartCountDown();
}

void Mission::EndRace() {
  currDlg = std::min(currDlg + 1, kLastStep);
  Tell(kMissionComplete);
  Invoke("GiveReward", kRewardAfter);
}

void Mission::GiveReward() {
  if (Bank* bank = Bank::Instance()) bank->CollectMoney(kRaceReward);
}

void Mission::ObjectsCollected() {
  SetActive(objectCollectMission, false);
  currDlg = 3;
  if (MissionControl* story = MissionControl::Control()) story->currGoal = 4;
  Tell(kMissionComplete);
}

const engine::MethodTable& Mission::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<Mission>(
      "Mission", {{"CheckForMoney", &Mission::CheckForMoney},
                  {"GiveReward", &Mission::GiveReward},
                  {"SpawnCarDeliveryMission", &Mission::SpawnCarDeliveryMission},
                  {"EndRace", &Mission::EndRace},
                  {"ObjectsCollected", &Mission::ObjectsCollected}});
  return table;
}

}  // namespace game
