/*
 * Runs a car sale from the trigger to the payout. OnTriggerEnter checks that the player's own car
 * came in, takes the player out, parks the car on the stage and draws an offer. The salesman's
 * active state marks the deal as open, while the panel follows later through a delayed ShowUI.
 * CompleteDeal pays or releases the car, then undoes the screen changes for either answer.
 */
#include "game/vehicles/car_dealer.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/city/ai_manager.h"
#include "game/city/follow_ai.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/save/bank.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/mobile_input_get.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

engine::AudioSource* SalesmanVoice(const engine::Ref<engine::GameObject>& salesman) {
  return salesman ? salesman->GetComponent<engine::AudioSource>() : nullptr;
}

// Switches the walking character and its interface together; either one may be missing without
// stopping the other.
void ShowPlayer(bool shown) {
  GameManager* hub = GameManager::Instance();
  if (PlayerController* character = hub != nullptr ? hub->player.get() : nullptr) {
    character->gameObject()->SetActive(shown);
  }
  if (UIManager* ui = UIManager::Instance()) {
    ui->ShowFpsUI(shown);
    // The walking controls themselves: no walking while the salesman talks.
    Show(ui->FPSControls, shown);
  }
}
}  // namespace

bool CarDealer::DealOpen() const { return salesman && salesman->activeSelf(); }

void CarDealer::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Car")) return;
  engine::Log::Info(other.gameObject()->name);
  GameManager* hub = GameManager::Instance();
  // The salesman appears as soon as a deal starts, so this also blocks a second deal while the
  // panel is still waiting on its delay.
  if (DealOpen() || hub == nullptr || !hub->InTheCar) return;
  engine::Transform* parent = other.transform()->parent();
  const MobileInputGet* driven = hub->carToDrive.get();
  // The collider belongs to a child of the car, so its parent is compared with the car the player
  // is driving; other cars tagged the same are turned away.
  if (parent == nullptr || driven == nullptr || parent->gameObject() != driven->gameObject()) return;

  engine::GameObject* car = parent->gameObject();
  carToSell = car;
  hub->ExitCar();
  if (const engine::Transform* stage = carStage.get()) {
    car->transform()->SetPositionAndRotation(stage->position(), stage->rotation());
  }
  // A kinematic body ignores forces, so the car stays put on the stage until the deal closes.
  if (auto* body = car->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
  if (auto* driver = car->GetComponent<FollowAI>()) driver->SetEnabled(false);

  const auto* vehicle = car->GetComponent<VehicleParent>();
  // A car without vehicle data is still given an offer, drawn from the range 100 to 200.
  const int32_t low = vehicle != nullptr ? vehicle->minValue : 100;
  const int32_t high = vehicle != nullptr ? vehicle->maxValue : 200;
  currentOffer = engine::Random::Range(low, high);
  UIManager* ui = UIManager::Instance();
  if (engine::Text* offer = ui != nullptr ? ui->carOfferTxt.get() : nullptr) {
    offer->SetText("SELL FOR: " + std::to_string(currentOffer) + " $");
  }
  ShowPlayer(false);
  Invoke("ShowUI", kShowUiDelay);
  Show(salesman, true);
  if (FxManager* fx = FxManager::Instance(); fx != nullptr && fx->IsSlowMo) fx->NormalMo();
  if (AudioManager* sound = AudioManager::Instance()) sound->Invoke("PlayCarSalesman", kSalesmanSoundDelay);
}

void CarDealer::ShowUI() {
  Show(sellUi, true);
  if (engine::AudioSource* voice = SalesmanVoice(salesman)) voice->Play();
}

void CarDealer::CompleteDeal(bool acceptOffer) {
  engine::GameObject* car = carToSell.get();
  if (acceptOffer) {
    // carToSell is cleared at the end of each deal, so accepting twice cannot pay twice.
    if (car == nullptr) {
      // Nothing on offer (already sold, or the car went away): nothing to pay.
      engine::Log::Warning("CarDealer: no car on offer; nothing paid");
    } else {
      const auto* vehicle = car->GetComponent<VehicleParent>();
      // The taxi flag has to be read before the car is destroyed.
      if (vehicle != nullptr && vehicle->crazyTaxi) SpawnTaxi();
      engine::Destroy(car);
      if (Bank* bank = Bank::Instance()) bank->CollectMoney(currentOffer);
    }
  } else if (car != nullptr) {
    // Declining hands the car back to physics, undoing the kinematic state set on arrival.
    if (auto* body = car->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(false);
  }
  carToSell = nullptr;
  // A deal closed within the 8 second delay still has ShowUI pending, which would open the panel
  // with no deal behind it.
  CancelInvoke("ShowUI");
  // A closed deal leaves no offer on the screen.
  if (UIManager* ui = UIManager::Instance(); ui != nullptr && ui->carOfferTxt) ui->carOfferTxt->SetText("");
  Show(salesman, false);
  Show(sellUi, false);
  ShowPlayer(true);
  if (engine::AudioSource* voice = SalesmanVoice(salesman)) voice->Stop();
}

// Spawns the replacement for a sold taxi. Without a spawn point or a usable garage entry it logs a
// warning and returns, and the sale goes on.
void CarDealer::SpawnTaxi() const {
  const GameManager* hub = GameManager::Instance();
  const AIManager* population = AIManager::Instance();
  const engine::Transform* spawn = population != nullptr ? population->taxiSpawnPoint.get() : nullptr;
  if (spawn == nullptr) {
    engine::Log::Warning("CarDealer: no taxi spawn point; no new taxi");
    return;
  }
  // The size test comes before the indexing: slot 62 needs at least 63 entries.
  if (hub == nullptr || hub->garageCars.size() <= static_cast<size_t>(kTaxiCar) ||
      hub->garageCars[kTaxiCar].empty()) {
    engine::Log::Warning("CarDealer: no garage car " + std::to_string(kTaxiCar) + "; no new taxi");
    return;
  }
  engine::Instantiate(hub->garageCars[kTaxiCar], spawn->position(), spawn->rotation());
}

const engine::MethodTable& CarDealer::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<CarDealer>("CarDealer", {{"ShowUI", &CarDealer::ShowUI}});
  return table;
}

}  // namespace game
