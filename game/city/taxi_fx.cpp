#include "game/city/taxi_fx.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/city/crazy_taxi.h"
#include "game/city/mission_control.h"
#include "game/city/rider_randomiser.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/save/bank.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

constexpr float kPickUpCutIn = 2.0f;
constexpr float kBackToCarCam = 6.6f;
constexpr float kBillAt = 6.7f;
constexpr float kPassengerGoneAt = 7.1f;
constexpr float kNextRiderAt = 8.0f;
constexpr double kFarePerMetre = 0.06;
constexpr int kShortestCountdown = 18;
constexpr int kLongRide = 40;
constexpr double kLongRideShare = 0.8;
/// Beyond this a distance is no ride on this map; keeps the fare in range.
constexpr double kLongestFare = 1.0e6;
constexpr float kQuietMusic = 0.3f;

CrazyTaxi* Job() {
  const GameManager* hub = GameManager::Instance();
  return hub != nullptr ? hub->crazyTaxi.get() : nullptr;
}

void TaxiMusic(float volume) {
  const AudioManager* audio = AudioManager::Instance();
  if (engine::AudioSource* music = audio != nullptr ? audio->crazyTaxiMusic.get() : nullptr) music->volume = volume;
}

void SetActive(engine::Component* component, bool active) {
  if (component != nullptr) component->gameObject()->SetActive(active);
}

void Trigger(const engine::Ref<engine::Animator>& animator, const char* name) {
  engine::Animator* a = animator.get();
  if (a != nullptr && a->gameObject()->activeInHierarchy()) a->SetTrigger(name);
}

/// The display's ride countdown stopped and emptied.
void StopCountdown(UIManager& ui) {
  ui.CancelInvoke("UpdateRiderTimer");
  if (engine::Text* text = ui.riderTimerTxt.get()) text->SetText("");
}

}  // namespace

TaxiFx::Quote TaxiFx::QuoteFor(float distance) {
  const double metres = std::isfinite(distance) ? std::clamp(static_cast<double>(distance), 0.0, kLongestFare) : 0.0;
  const int a = static_cast<int>(metres * kFarePerMetre);
  Quote quote;
  quote.bill = engine::Mathf::SaturatingAdd(a, a);
  quote.seconds = std::max(a, kShortestCountdown);
  if (quote.seconds > kLongRide) quote.seconds = static_cast<int>(quote.seconds * kLongRideShare);
  return quote;
}

bool TaxiFx::Driven() const {
  const GameManager* hub = GameManager::Instance();
  const MobileInputGet* car = hub != nullptr && hub->InTheCar ? hub->carToDrive.get() : nullptr;
  return car != nullptr && car->gameObject() == gameObject();
}

void TaxiFx::StartCutIn() {
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
  if (UIManager* ui = UIManager::Instance()) ui->HideUI(0.0f);
  TaxiMusic(kQuietMusic);
  SetActive(cam.get(), true);
}

void TaxiFx::EndCutIn() {
  SetActive(cam.get(), false);
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetIsKinematic(false);
  if (UIManager* ui = UIManager::Instance()) ui->HideUI(1.0f);
  TaxiMusic(1.0f);
}

void TaxiFx::PlaySittingAnimation() {
  if (ride_ == Ride::DroppingOff) {
    // Back in the taxi before the last fare was settled: settle it now.
    CancelInvoke("TakeBill");
    CancelInvoke("DisablePassenger");
    TakeBill();
  }
  GameManager* hub = GameManager::Instance();
  if (CameraControl* carCam = hub != nullptr ? hub->carCam.get() : nullptr) carCam->SetEnabled(false);
  SetActive(passenger.get(), true);
  Trigger(driver, "wave");
  ride_ = Ride::PickingUp;
  Invoke("EnableCarCam", kPickUpCutIn);
  Invoke("ShowDestination", kPickUpCutIn);
  StartCutIn();
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayRandomTaxiGreeting();
  // No more pick-ups during the ride.
  if (CrazyTaxi* job = Job()) job->SetEnabled(false);
}

void TaxiFx::EnableCarCam() {
  EndCutIn();
  // Only for the player still at the wheel: on foot the character's own view stays.
  if (!Driven()) return;
  const GameManager* hub = GameManager::Instance();
  if (CameraControl* carCam = hub != nullptr ? hub->carCam.get() : nullptr) carCam->SetEnabled(true);
}

void TaxiFx::ShowDestination() {
  CrazyTaxi* job = Job();
  if (job == nullptr || !Driven() || ride_ != Ride::PickingUp) return;
  const engine::Vector3 destination = job->ShowTaxiDestination();
  const Quote quote = QuoteFor(engine::Vector3::Distance(transform()->position(), destination));
  currBill = quote.bill;
  ride_ = Ride::Driving;
  if (UIManager* ui = UIManager::Instance()) {
    // A taxi made after the display took the display's own countdown text.
    engine::GameObject* text = riderTimer.get();
    if (text == nullptr && ui->riderTimerTxt) text = ui->riderTimerTxt->gameObject();
    ui->SetRiderTimerTxt(text, quote.seconds);
    // No getting out during the ride.
    ui->ShowDriveButton(false);
  }
}

void TaxiFx::PlayGettingOutAnimation(bool success) {
  engine::Log::Info(std::string("TaxiFx: the passenger gets out ") + (success ? "paid" : "unpaid"));
  // Only a ride being driven ends here; a late arrival after a time-out settles nothing.
  if (ride_ != Ride::Driving) {
    engine::Log::Info("TaxiFx: no ride under way to end");
    return;
  }
  ride_ = Ride::DroppingOff;
  Trigger(passenger, "Exit");
  Trigger(driver, "bye");
  if (engine::Animation* door = doorAnim.get()) door->Play();
  SetActive(cam.get(), true);
  Trigger(cam, "Exit");
  Invoke("EnableCarCam", kBackToCarCam);
  Invoke("TakeBill", kBillAt);
  Invoke("DisablePassenger", kPassengerGoneAt);
  Invoke("SpawnNextRider", kNextRiderAt);
  StartCutIn();
  if (UIManager* ui = UIManager::Instance()) {
    secondsLeft_ = std::max(ui->riderTimer, 0);
    StopCountdown(*ui);
    ui->ShowDriveButton(true);
  }
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayRandomTaxiGoodByes();
  rideSuccess = success;
}

void TaxiFx::TakeBill() {
  if (ride_ != Ride::DroppingOff) return;
  ride_ = Ride::None;
  Bank* bank = Bank::Instance();
  CrazyTaxi* job = Job();
  UIManager* ui = UIManager::Instance();
  if (rideSuccess) {
    if (bank != nullptr) {
      bank->CollectMoney(engine::Mathf::SaturatingAdd(currBill, engine::Mathf::SaturatingAdd(secondsLeft_, secondsLeft_)));
    }
    if (job == nullptr) return;
    job->streak = engine::Mathf::SaturatingAdd(job->streak, 1);
    if (ui != nullptr) ui->ShowOtherMessage("Ryvo Streak :  " + std::to_string(job->streak));
    // The story's errand: three fares in a row.
    if (MissionControl* story = MissionControl::Control()) story->CheckTaxiFare(job->streak);
    return;
  }
  // Half the fare, but never more than the player has.
  if (bank != nullptr) bank->DeductMoney(std::clamp(currBill / 2, 0, std::max(bank->MyMoney, 0)));
  if (job != nullptr) job->streak = 0;
}

void TaxiFx::SpawnNextRider() {
  CrazyTaxi* job = Job();
  if (job == nullptr || !Driven()) return;
  job->SetEnabled(true);
  job->SpawnOneRider();
}

void TaxiFx::DisablePassenger() {
  engine::Animator* model = passenger.get();
  if (model == nullptr) return;
  // The look comes off with the passenger, whether or not its model ever woke.
  engine::Transform* seat = model->transform();
  if (seat->childCount() > 0) {
    if (auto* look = seat->GetChild(0)->gameObject()->GetComponent<RiderRandomiser>()) look->HideVisuals();
  }
  model->gameObject()->SetActive(false);
}

void TaxiFx::PlayerLeft() {
  CancelInvoke("EnableCarCam");
  CancelInvoke("ShowDestination");
  CancelInvoke("SpawnNextRider");
  if (ride_ == Ride::None) return;
  UIManager* ui = UIManager::Instance();
  if (ui != nullptr) StopCountdown(*ui);
  EndCutIn();
  // The hub has put the car camera away; it follows the next car again.
  const GameManager* hub = GameManager::Instance();
  if (CameraControl* carCam = hub != nullptr ? hub->carCam.get() : nullptr) carCam->SetEnabled(true);
  if (ride_ == Ride::DroppingOff) return;  // the fare and the passenger's exit still come
  if (ride_ == Ride::Driving) {
    if (GameManager* city = GameManager::Instance()) city->ActivateMarker(false);
  }
  DisablePassenger();
  ride_ = Ride::None;
}

void TaxiFx::OnDestroy() {
  // A taxi blown up mid-ride leaves the display as it found it.
  if (ride_ == Ride::None) return;
  if (UIManager* ui = UIManager::Instance()) {
    StopCountdown(*ui);
    ui->HideUI(1.0f);
  }
}

const engine::MethodTable& TaxiFx::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<TaxiFx>(
      "TaxiFx", {{"EnableCarCam", &TaxiFx::EnableCarCam},
                 {"ShowDestination", &TaxiFx::ShowDestination},
                 {"TakeBill", &TaxiFx::TakeBill},
                 {"SpawnNextRider", &TaxiFx::SpawnNextRider},
                 {"DisablePassenger", &TaxiFx::DisablePassenger}});
  return table;
}

}  // namespace game
