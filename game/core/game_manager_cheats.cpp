// The hub's side of the phone's cheats and car orders, the spawn cheats and zombie mode.

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/math/quaternion.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/text.h"
#include "game/city/ai_manager.h"
#include "game/city/man_ai.h"
#include "game/core/cheat_steps.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/save/player_prefs_keys.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

// Turns cheat ids and car orders into changes to the player, the crowd, the weapons and the world,
// and runs the timed zombie mode. ActivateCheat picks the action by id and ends with one on/off
// message, taken from the new state that the switching cheats return. A car order takes two steps:
// an Order method leaves a template name in CarToSpawn, and SpawnOrderedCar creates it from there
// 0.1 s after GrantCarOrder. Zombie mode is a pair of named timers, SpawnZombie and
// UpdateZModeTimer, started together and governed by the zombieMode flag.
constexpr float kSmallPlayer = 0.45f;
constexpr float kBigPlayer = 3.0f;
constexpr float kBigPeople = 3.0f;
constexpr float kSmallPeople = 0.4f;
constexpr int32_t kZombieGang = 999;
// Serves both as the start of the countdown and as the text put back when the mode stops, so the
// two stay equal.
constexpr int32_t kZombieSeconds = 100;
/// Where the lever rests when zombie mode is over.
const engine::Vector3 kLeverRest{0.286f, -0.09f, -0.184f};

void Message(bool on) {
  if (UIManager* ui = UIManager::Instance()) ui->ShowOtherMessage(on ? GameManager::kCheatOn : GameManager::kCheatOff);
}

/// The car-spawn particle and the order sound at `at`.
void Delivered(const engine::Vector3& at) {
  if (FxManager* fx = FxManager::Instance()) fx->PlayGloabalPs(fx->carSpawnPs.get(), at);
  AudioManager::Play(&AudioManager::orderSound);
}

// Gives null when there is no UI or no timer text; callers test for it, so zombie mode also runs
// without a display.
engine::Text* ZombieTimerText() {
  UIManager* ui = UIManager::Instance();
  return ui != nullptr ? ui->zombieTimerTxt.get() : nullptr;
}

}  // namespace

// `on` starts true, so actions that report nothing, such as 8 or 13, end with the on message,
// while switching cheats overwrite it with their new state. An id without a case shows the off
// message. Only kDensityCheat and 18 read cheatValue. kDensityCheat must differ from the literal
// ids, or the switch does not compile.
void GameManager::ActivateCheat(int id, int cheatValue) {
  bool on = true;
  PlayerController* character = player.get();
  AIManager* population = AIManager::Instance();
  FxManager* fx = FxManager::Instance();
  switch (id) {
    case 0: on = LowGravity(); break;
    case 1: on = ScalePlayer(kSmallPlayer); break;
    case 2: on = ScalePlayer(kBigPlayer); break;
    case 3: on = SuperSpeed(); break;
    case 4: on = SuperSlap(); break;
    case 5: on = ScaleAIPeople(kBigPeople); break;
    case 6: on = ScaleAIPeople(kSmallPeople); break;
    case 7: SpawnCar(2); break;
    case 8: StartCoroutine("SetWantedLevel_Max"); break;
    case 9: on = NosForever(); break;
    case 10:
    case 11:
    case 12:
      if (fx != nullptr) {
        // The time of day and the trees are set by separate calls, so a branch has to make both or
        // the trees keep the look of the previous choice.
        if (id == 10) {
          fx->SetTimeOfDay(0.375f);
          fx->SetTrees_Day();
        } else if (id == 11) {
          fx->SetTimeOfDay(0.66f);
          fx->SetTrees_Evening();
        } else {
          fx->SetTimeOfDay(0.83f);
          fx->SetTrees_Night();
        }
      }
      break;
    case 13:
      engine::PlayerPrefs::SetInt(MyPlayerPrefs::Heros, 0);
      engine::PlayerPrefs::SetInt(MyPlayerPrefs::Story, 0);
      break;
    case 14:
      if (population != nullptr) population->ExplodeAIandPOPOCars();
      break;
    case 15: ChibiTown(); break;
    case 16:
      if (character != nullptr) character->Hmm();
      break;
    case kDensityCheat:
      // Integer division: a value of 25 allows 12 people, and a value of 1 allows none.
      if (population != nullptr) population->maxManCount = cheatValue / 2;
      break;
    case 18:
      on = false;
      if (character != nullptr) character->TakeFallDamage(cheatValue);
      break;
    default: on = false; break;
  }
  Message(on);
}

bool GameManager::LowGravity() { return CheatSteps::LowGravity(); }

// The result feeds the on/off message. A missing character is handed on as a null transform, so
// CheatSteps::Scale has to cope with one.
bool GameManager::ScalePlayer(float scale) {
  PlayerController* character = player.get();
  return CheatSteps::Scale(character != nullptr ? character->transform() : nullptr, scale);
}

bool GameManager::SuperSpeed() {
  PlayerController* character = player.get();
  return CheatSteps::SuperSpeed(character != nullptr ? character->controller.get() : nullptr);
}

bool GameManager::SuperSlap() {
  Shooter* guns = shooter.get();
  // The first entry of Guns is taken as the hands, so the order of that list matters here. An
  // empty list gives null.
  Weapon* hands = guns != nullptr && !guns->Guns.empty() ? guns->Guns[0].get() : nullptr;
  return CheatSteps::SuperSlap(hands, guns != nullptr ? guns->slapFire.get() : nullptr);
}

// Works as a switch without storing a flag: the size of the first living person tells whether the
// crowd already has this scale. With 3.0 asked for and that person at 3.0, k becomes 1 and the
// result is false; with that person at 1.0 or 0.4, k stays 3.0 and the result is true. A scale of
// exactly 1 could never report off, because k equals it either way.
bool GameManager::ScaleAIPeople(float scale) {
  AIManager* population = AIManager::Instance();
  if (population == nullptr) return false;
  // With nobody alive to look at, the cheat switches on.
  float k = scale;
  for (const engine::Ref<engine::Transform>& person : population->alivePeople) {
    if (!person) continue;
    const ManAI* brain = person->gameObject()->GetComponent<ManAI>();
    // The dead are passed over as samples. Someone without a ManAI still counts as one.
    if (brain != nullptr && !brain->IsAlive) continue;
    // The exact comparison works only while the size is set from the very constant it is compared
    // with; a rounded or blended size would never match.
    if (person->localScale().y == scale) k = 1.0f;
    // One sample decides for everybody, so the loop ends at the first usable person.
    break;
  }
  population->ScalePeople(k);
  return k == scale;
}

bool GameManager::NosForever() {
  UnlimitedNos = !UnlimitedNos;
  return UnlimitedNos;
}

// Not a switch: a second call sets the same height again, which is why ActivateCheat leaves its
// message at on.
void GameManager::ChibiTown() {
  if (PlayerController* character = player.get()) {
    if (auto* body = character->GetComponent<engine::CharacterController>()) body->SetHeight(1.0f);
  }
  if (AIManager* population = AIManager::Instance()) population->ActivateChibi();
}

// Both checks come before anything is created, so a failed spawn leaves no particle, sound or
// message behind.
void GameManager::SpawnCheatObject(const SpawnCheat& cheat) {
  PlayerController* character = player.get();
  if (character == nullptr) {
    engine::Log::Warning("GameManager: no character to spawn " + cheat.cheatName + " at");
    return;
  }
  if (!engine::Engine::Current().HasTemplate(cheat.objectToSpawn)) {
    engine::Log::Warning("GameManager: spawn cheat " + cheat.cheatName + " has no template '" + cheat.objectToSpawn +
                         "'");
    return;
  }
  const engine::Transform* body = character->transform();
  // The offset follows the character's own axes, not the world's: y 1 and z 3 put the object 3
  // units ahead and 1 above. The x part of spawnOffset is not used.
  const engine::Vector3 at =
      body->position() + body->forward() * cheat.spawnOffset.z + body->up() * cheat.spawnOffset.y;
  const engine::Quaternion rotation = cheat.facePlayer ? body->rotation() : engine::Quaternion::identity();
  engine::GameObject* made = engine::Instantiate(cheat.objectToSpawn, at, rotation);
  if (made == nullptr) return;
  Delivered(at);
  if (UIManager* ui = UIManager::Instance()) ui->ShowOtherMessage(cheat.objectToSpawn + " Spawned");
  // Marks people made by a cheat; objects without a ManAI stay unmarked.
  if (ManAI* person = made->GetComponent<ManAI>()) person->IsCheatObject = true;
}

// The Order methods only record a name and create nothing. GrantCarOrder calls them through a
// pointer to member, so they have to keep the same signature, without arguments or result.
void GameManager::OrderMicroVan() { CarToSpawn = O_MicroVan; }
void GameManager::OrderBuggyChiron() { CarToSpawn = O_BuggyChiron; }
void GameManager::OrderClassicVroom() { CarToSpawn = O_ClassicVroom; }
void GameManager::OrderGonkMustang() { CarToSpawn = O_GonkMustang; }
void GameManager::OrderSheepbotghiniGT2() { CarToSpawn = O_SheepbotghiniGT2; }
void GameManager::OrderLambo() { CarToSpawn = O_Lambo; }
void GameManager::OrderRampy() { CarToSpawn = O_Rampy; }
void GameManager::OrderBuggati() { CarToSpawn = O_Buggati; }
void GameManager::OrderKart() { CarToSpawn = O_Kart; }
void GameManager::OrderQuad() { CarToSpawn = O_Quad; }
void GameManager::OrderSkate() { CarToSpawn = O_Skate; }
void GameManager::OrderMuscleCar() { CarToSpawn = O_MuscleCar; }
void GameManager::OrderDelorean() { CarToSpawn = O_Delorean; }
void GameManager::OrderSanchez() { CarToSpawn = O_Sanchez; }
void GameManager::OrderCycle() { CarToSpawn = O_Cycle; }
void GameManager::OrderThanos() { CarToSpawn = O_Thanos; }
void GameManager::OrderSanta() { CarToSpawn = O_Santa; }
void GameManager::OrderDaig() { CarToSpawn = O_Daig; }
void GameManager::OrderSegway() { CarToSpawn = O_Segway; }
void GameManager::OrderTukTuk() { CarToSpawn = O_TuKTuK; }

namespace {
std::string GarageCar(const std::vector<std::string>& cars, int index) { return CheatSteps::GarageCar(cars, index); }
}  // namespace

// These orders go by position in garageCars, so inserting or moving entries in that list changes
// which car arrives.
void GameManager::OrderCyberTruck() { CarToSpawn = GarageCar(garageCars, 32); }
void GameManager::OrderPlane() { CarToSpawn = GarageCar(garageCars, 82); }
void GameManager::OrderTank() { CarToSpawn = GarageCar(garageCars, 54); }
void GameManager::OrderPorshay() { CarToSpawn = GarageCar(garageCars, 57); }

// True means that the delivery is scheduled, not that a car exists: the creation happens later and
// can still fail. The order method is what fills CarToSpawn, so it has to run before the timer is
// set.
bool GameManager::GrantCarOrder() {
  const CarOrder order = currentOrder;
  if (order == nullptr) {
    engine::Log::Warning("GameManager: a car order paid out with no order pending");
    return false;
  }
  // A stale template from an earlier order must not be delivered instead.
  CarToSpawn.clear();
  (this->*order)();
  // The timer carries no name of its own; SpawnOrderedCar reads CarToSpawn when it fires, so the
  // field has to keep its value until then.
  Invoke("SpawnOrderedCar", 0.1f);
  return true;
}

namespace {

/// Creates template `name` ahead of and above `character`, with the delivery's effects.
engine::GameObject* Deliver(const PlayerController* character, const std::string& name, const char* what) {
  engine::GameObject* made = CheatSteps::Deliver(character != nullptr ? character->transform() : nullptr, name, what);
  // The effects go where the object ended up, as CheatSteps::Deliver chooses the spot. A failed
  // delivery has none.
  if (made != nullptr) Delivered(made->transform()->position());
  return made;
}

}  // namespace

void GameManager::SpawnOrderedCar() { Deliver(player.get(), CarToSpawn, "ordered car"); }

// Goes round CarToSpawn, so a pending order keeps its name. An empty name from GarageCar counts as
// failure.
bool GameManager::SpawnCar(int carID) {
  const std::string name = GarageCar(garageCars, carID);
  if (name.empty()) return false;
  engine::GameObject* made = Deliver(player.get(), name, "garage car");
  if (made == nullptr) return false;
  // Keeps the garage index on the vehicle. A delivered object without a VehicleParent still counts
  // as a success.
  if (VehicleParent* car = made->GetComponent<VehicleParent>()) car->id = carID;
  return true;
}

bool GameManager::SpawnFormula() { return Deliver(player.get(), O_Formula, "formula car") != nullptr; }

bool GameManager::SpawnChair() { return Deliver(player.get(), O_Chair, "chair") != nullptr; }

void GameManager::StartZombieMode(engine::Transform* btn) {
  // A second pull while the mode runs changes nothing: the countdown goes on and the first lever
  // stays the one put back at the end.
  if (zombieMode) return;
  zomBtn = btn;
  zombieMode = true;
  zTimer = kZombieSeconds;
  // The last spawn of an ended mode may still be pending: one chain only.
  CancelInvoke("SpawnZombie");
  CancelInvoke("UpdateZModeTimer");
  Invoke("SpawnZombie", 1.0f);
  InvokeRepeating("UpdateZModeTimer", 1.0f, 1.0f);
  AudioManager::Play(&AudioManager::zombieModeStart);
  if (engine::Text* text = ZombieTimerText()) text->gameObject()->SetActive(true);
}

void GameManager::UpdateZModeTimer() {
  // 100 shows at the first call and 1 at the hundredth; the next call ends the mode.
  if (zTimer <= 0) {
    CancelInvoke("UpdateZModeTimer");
    StopZombieMode();
    return;
  }
  if (engine::Text* text = ZombieTimerText()) text->SetText(std::to_string(zTimer));
  --zTimer;
}

// Leaves a pending SpawnZombie alone. It may still add one zombie, then finds zombieMode false and
// does not schedule itself again.
void GameManager::StopZombieMode() {
  zombieMode = false;
  CancelInvoke("UpdateZModeTimer");
  if (engine::Text* text = ZombieTimerText()) {
    // Puts 100 back for the next start, which shows the text a full second before the first tick
    // writes to it.
    text->SetText(std::to_string(kZombieSeconds));
    text->gameObject()->SetActive(false);
  }
  if (engine::Transform* lever = zomBtn.get()) lever->SetLocalPosition(kLeverRest);
  AudioManager::Play(&AudioManager::jingle);
}

void GameManager::SpawnZombie() {
  // At the limit only the creation is skipped; the next try is still scheduled, so zombies come
  // again once deaths lower the count.
  if (aliveZombies < kMaxZombies) {
    const AIManager* population = AIManager::Instance();
    const std::string zombie = population != nullptr ? population->zombie : std::string();
    std::vector<engine::Transform*> points;
    for (const engine::Ref<engine::Transform>& point : zombiePoints) {
      // Points that are gone are dropped before the draw, so the random index can only land on a
      // live one.
      if (engine::Transform* p = point.get()) points.push_back(p);
    }
    if (zombie.empty() || !engine::Engine::Current().HasTemplate(zombie)) {
      engine::Log::Warning("GameManager: no zombie template; no zombie spawned");
    } else if (points.empty()) {
      engine::Log::Warning("GameManager: no zombie points; no zombie spawned");
    } else {
      // Relies on the integer Range leaving out its upper bound: with 4 points it has to give 0 to
      // 3.
      engine::Transform* point = points[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(points.size())))];
      if (engine::GameObject* made = engine::Instantiate(zombie, point->position(), engine::Quaternion::identity())) {
        if (ManAI* brain = made->GetComponent<ManAI>()) {
          brain->gangID = kZombieGang;
          brain->BecomePolice();
          // The values 0 to 10 pass, which is 11 out of 100 when the upper bound is left out.
          if (engine::Random::Range(0, 100) <= 10) {
            brain->IsShooter = true;
            // One factor serves all three axes, so a shooter grows or shrinks without being
            // distorted.
            const float k = engine::Random::Range(0.9f, 1.3f);
            made->transform()->SetLocalScale(engine::Vector3(k, k, k));
          }
          // Its death counts it down again.
          ++aliveZombies;
        }
      }
    }
  }
  // The delay is drawn anew each time, so zombies come at uneven gaps of 1 to 3 seconds. A failed
  // spawn does not break the chain.
  if (zombieMode) Invoke("SpawnZombie", engine::Random::Range(1.0f, 3.0f));
}

}  // namespace game
