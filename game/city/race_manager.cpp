/*
 * Runs the race as a chain of scheduled steps: StartCountDown schedules StartRace, which swaps in
 * a new car, starts the repeating clock and sets racing_. From then on two paths lead to
 * RaceCompleted: FixedUpdate after the last checkpoint, and CheckRaceTime when the seconds run
 * out. The gate, marker and arrow belong to other objects and are looked up at each use; tarPoint
 * is the shared index that says which checkpoint the gate stands on.
 */
#include "game/city/race_manager.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/rigidbody.h"
#include "game/city/mission.h"
#include "game/city/mission_control.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/mobile_input_get.h"

namespace game {

namespace {

constexpr float kCountdownSeconds = 6.0f;
/// A checkpoint counts within this distance of the gate.
constexpr float kReachDistance = 16.0f;
/// Degrees a second the marker turns about its own forward axis.
constexpr float kSpinSpeed = 30.0f;
/// The allowance stops growing once the extra time passes this.
constexpr int kExtraTimeCap = 19;
constexpr int kExtraTimeStep = 3;
/// Where the gate waits between races, out of reach.
const engine::Vector3 kGateParking(0.0f, 100.0f, 0.0f);

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.get()) o->SetActive(active);
}

// Null when there is no story or it has no gate, so each caller tests the result.
engine::Transform* Gate() {
  MissionControl* story = MissionControl::Control();
  return story != nullptr ? story->checkPointGate.get() : nullptr;
}

/// The player steps out of the vehicle it is in, if any.
void LeaveVehicle(GameManager& hub) {
  // InTheCar covers aircraft too; the helicopter and plane references pick the matching exit, and
  // the car is what remains.
  if (!hub.InTheCar) return;
  if (hub.heliToDrive) {
    hub.ExitHeli();
  } else if (hub.planeToDrive) {
    hub.ExitPlane();
  } else {
    hub.ExitCar();
  }
}

}  // namespace

void RaceManager::StartCountDown() {
  SetActive(CDAnim, true);
  GameManager* hub = GameManager::Instance();
  if (PlayerController* character = hub != nullptr ? hub->player.get() : nullptr) {
    character->gameObject()->SetActive(false);
  }
  if (UIManager* ui = UIManager::Instance()) SetActive(ui->FPSControls, false);
  // The method is found by its name, which must match an entry in Methods().
  Invoke("StartRace", kCountdownSeconds);
  if (auto* music = GetComponent<engine::AudioSource>()) {
    music->loop = true;
    music->Play();
  }
}

void RaceManager::StartRace() {
  SetActive(CDAnim, false);
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayGlobalAudio(gogogo);
  GameManager* hub = GameManager::Instance();
  if (hub == nullptr || checkPoints.empty()) {
    engine::Log::Warning("RaceManager: no hub or no checkpoints; no race");
    return;
  }
  // Out of whatever the player drives before the old race car (maybe that one) goes.
  LeaveVehicle(*hub);
  if (engine::Transform* old = car.get()) engine::Destroy(old->gameObject());
  // Cleared at once, so that a failed spawn below leaves no reference to the destroyed car.
  car = nullptr;
  engine::Transform* body = SpawnRaceCar();
  if (body == nullptr) return;
  car = body;

  InvokeRepeating("CheckRaceTime", 0.0f, 1.0f);
  // A win leaves tarPoint equal to the number of checkpoints, which this sends back to 0. An index
  // still in range is kept, and the race then begins at that checkpoint.
  if (tarPoint < 0 || static_cast<size_t>(tarPoint) >= checkPoints.size()) tarPoint = 0;
  engine::Transform* first = checkPoints[static_cast<size_t>(tarPoint)].get();
  if (first != nullptr) PlaceGate(*first);
  if (engine::Transform* gate = Gate()) gate->gameObject()->SetActive(true);

  if (const engine::Transform* start = startCarPos.get()) body->SetPositionAndRotation(start->position(), start->rotation());
  if (auto* rb = body->gameObject()->GetComponent<engine::Rigidbody>()) {
    rb->SetVelocity(engine::Vector3::zero());
    rb->SetAngularVelocity(engine::Vector3::zero());
  }
  // After two losses extraTime is 6, so a base of 60 gives 66 seconds. The sum saturates instead
  // of overflowing.
  timer = engine::Mathf::SaturatingAdd(extraTime, raceTime);
  if (engine::Transform* marker = hub->worldMarker.get(); marker != nullptr && first != nullptr) {
    marker->SetPosition(first->position());
  }
  if (engine::Transform* arrow = hub->worldArrow.get()) arrow->gameObject()->SetActive(true);
  // Opens the distance check in FixedUpdate; gate and car are already in place, so the first
  // measurement belongs to this race.
  racing_ = true;
  PutPlayerIn(*body->gameObject());
  SetActive(JumpOutBtn, false);
}

engine::Transform* RaceManager::SpawnRaceCar() {
  const GameManager* hub = GameManager::Instance();
  // Entry 22 needs a list of at least 23 names.
  if (hub == nullptr || hub->garageCars.size() <= static_cast<size_t>(kRaceCarEntry)) {
    engine::Log::Warning("RaceManager: the garage list has no race car");
    return nullptr;
  }
  const std::string& name = hub->garageCars[static_cast<size_t>(kRaceCarEntry)];
  engine::GameObject* made = engine::Instantiate(name);
  if (made == nullptr) {
    engine::Log::Warning("RaceManager: no template " + name);
    return nullptr;
  }
  return made->transform();
}

void RaceManager::PutPlayerIn(engine::GameObject& vehicle) {
  GameManager* hub = GameManager::Instance();
  auto* bridge = vehicle.GetComponent<MobileInputGet>();
  if (hub == nullptr || bridge == nullptr) {
    engine::Log::Warning("RaceManager: the race car cannot be driven");
    return;
  }
  // The toggle below must enter, never take the player out.
  LeaveVehicle(*hub);
  // With the player still inside another vehicle, the toggle would act as an exit, so the race car
  // is not handed over.
  if (hub->InTheCar) {
    engine::Log::Warning("RaceManager: the player could not leave the vehicle; no race car");
    return;
  }
  // The toggle takes no argument; carToDrive has to name the vehicle before the call.
  hub->carToDrive = bridge;
  hub->EnterOrExitCar();
}

void RaceManager::CheckRaceTime() {
  timer = engine::Mathf::SaturatingSub(timer, 1);
  if (UIManager* ui = UIManager::Instance()) ui->UpdateMissionCounter(std::to_string(timer) + " sec left");
  // RaceCompleted cancels this repeating call, so the clock does not run on below zero.
  if (timer <= 0) RaceCompleted(false);
}

void RaceManager::PlaceGate(const engine::Transform& point) {
  if (engine::Transform* gate = Gate()) gate->SetPositionAndRotation(point.position(), point.rotation());
}

void RaceManager::FixedUpdate() {
  const engine::Transform* body = car.get();
  engine::Transform* gate = Gate();
  if (!racing_ || body == nullptr || gate == nullptr) return;
  // Distance is measured to the gate, not to the checkpoint, so moving the gate is what arms the
  // next one.
  if (engine::Vector3::Distance(body->position(), gate->position()) >= kReachDistance) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayGlobalAudio(audio->Dun);
  tarPoint = engine::Mathf::SaturatingAdd(tarPoint, 1);
  engine::Log::Info("Reached");
  // The index has already moved on: with 5 checkpoints, reaching the last one turns 4 into 5, and
  // that is the win.
  if (tarPoint < 0 || static_cast<size_t>(tarPoint) >= checkPoints.size()) {
    RaceCompleted(true);
    return;
  }
  const engine::Transform* next = checkPoints[static_cast<size_t>(tarPoint)].get();
  // For an empty entry the gate stays put, so a car still within reach counts again on the next
  // physics step and moves past the missing checkpoint.
  if (next == nullptr) return;
  PlaceGate(*next);
  const GameManager* hub = GameManager::Instance();
  if (engine::Transform* marker = hub != nullptr ? hub->worldMarker.get() : nullptr) marker->SetPosition(next->position());
}

void RaceManager::Update() {
  MissionControl* story = MissionControl::Control();
  engine::Transform* spinner = story != nullptr ? story->spinner.get() : nullptr;
  // Scaled by frame time to keep the speed independent of frame rate: a 0.02 s frame turns it 0.6
  // degrees. It turns outside races as well.
  if (spinner != nullptr) spinner->Rotate(engine::Vector3::forward(), kSpinSpeed * engine::Time::deltaTime());
}

void RaceManager::RaceCompleted(bool won) {
  racing_ = false;
  UIManager* ui = UIManager::Instance();
  if (ui != nullptr) {
    ui->ShowDriveButton(true);
    ui->Flash();
  }
  if (engine::Transform* gate = Gate()) {
    gate->SetPosition(kGateParking);
    gate->gameObject()->SetActive(false);
  }
  if (won) {
    if (Mission* giver = myMission.get()) {
      giver->EndRace();
    } else {
      engine::Log::Warning("RaceManager: no mission giver to tell about the win");
    }
  } else {
    if (ui != nullptr) ui->ShowMessage(" Mission Failed! ");
    // The next attempt starts over from the first checkpoint, not from where this one failed.
    tarPoint = 0;
    // The cap is tested before the step is added: 18 still passes and becomes 21, then 21 fails.
    // With the default base time an attempt gets at most 81 seconds.
    if (extraTime <= kExtraTimeCap) extraTime += kExtraTimeStep;
    if (ui != nullptr) {
      ui->ShowMissionStatus(false);
      ui->UpdateMissionCounter("");
    }
  }
  const GameManager* hub = GameManager::Instance();
  if (engine::Transform* arrow = hub != nullptr ? hub->worldArrow.get() : nullptr) arrow->gameObject()->SetActive(false);
  // The music plays out its round instead of stopping short.
  if (auto* music = GetComponent<engine::AudioSource>()) music->loop = false;
  // Drops whatever is still scheduled, above all CheckRaceTime; left running after a win, it would
  // count down and report a loss.
  CancelInvoke();
  SetActive(JumpOutBtn, true);
}

const engine::MethodTable& RaceManager::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<RaceManager>(
      "RaceManager", {{"StartRace", &RaceManager::StartRace}, {"CheckRaceTime", &RaceManager::CheckRaceTime}});
  return table;
}

}  // namespace game
