// The police side of the population manager: where officers, cars and helicopters come
// from, how many are switched on, the escape with its decoy, the arrest check and the reset.

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/city/ai_manager.h"
#include "game/city/follow_ai.h"
#include "game/city/man_ai.h"
#include "game/city/mission.h"
#include "game/city/mission_control.h"
#include "game/city/police_helicopter.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

constexpr float kBustRange = 15.0f;
// CalculateEscape divides the frame time by this, so bustedTimer is a fraction from 0 to 1: a
// frame of 0.03 s adds 0.002.
constexpr float kBustSeconds = 15.0f;
constexpr float kRecheckAfterSighting = 5.0f;
constexpr float kDecoyPeriod = 20.0f;
constexpr int kDecoyJump = 1000;
constexpr float kCarSpawnRise = 10.0f;
constexpr float kHeliBehind = 300.0f;
constexpr float kHeliAbove = 100.0f;
constexpr float kCarCheckDelay = 20.0f;
// Applied once per OptimizePolice pass; at one pass every 0.3 s a hidden pursuer gains up to about
// 17 units per second.
constexpr float kCreepStep = 5.0f;
constexpr float kGonkNameDelay = 5.0f;

constexpr const char* kEscapingStatus = "Escaping... stay out of sight";
constexpr const char* kLoseThemStatus = "Lose the cops!";
constexpr const char* kCaughtStatus = "You are being caught!";
constexpr const char* kEscapedStatus = "You escaped the police";
constexpr const char* kVanishedMessage = "You vanished!";

// Null without a game manager or a player, so callers have to test the result.
engine::Transform* PlayerTransform() {
  const GameManager* hub = GameManager::Instance();
  const PlayerController* character = hub != nullptr ? hub->player.get() : nullptr;
  return character != nullptr ? character->transform() : nullptr;
}

// Infinity without a game manager puts every pursuer out of range instead of on top of the player.
float PlayerDistance(const engine::Vector3& pos) {
  const GameManager* hub = GameManager::Instance();
  return hub != nullptr ? hub->DistanceFromPlayer(pos) : engine::Mathf::Infinity;
}

int32_t WantedLevel() {
  const GameManager* hub = GameManager::Instance();
  return hub != nullptr ? hub->wantedLevel : 0;
}

engine::Transform* PoliceTarget() {
  const GameManager* hub = GameManager::Instance();
  return hub != nullptr ? hub->policeTarget.get() : nullptr;
}

void SetStatus(const char* status) {
  if (UIManager* ui = UIManager::Instance()) {
    if (engine::Text* text = ui->policeStatusTxt.get()) text->SetText(status);
  }
}

// The arrest images: the filling one, and the emptying one whose parent is the panel.
void ShowBustProgress(float progress, bool panelOn) {
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) return;
  if (engine::Image* fill = ui->bustedFill.get()) fill->SetFillAmount(progress);
  if (engine::Image* left = ui->bustedTimer.get()) {
    // The two images complement each other: a progress of 0.25 fills one to 0.25 and leaves 0.75
    // in the other. The panel is reached through this image, so without it the panel is not
    // switched.
    left->SetFillAmount(1.0f - progress);
    if (engine::Transform* panel = left->transform()->parent()) panel->gameObject()->SetActive(panelOn);
  }
}

// The flat direction from `from` towards `to`, normalised (zero when they meet).
engine::Vector3 Heading(const engine::Vector3& from, const engine::Vector3& to) {
  return engine::Vector3::Normalize(to - from);
}

// Switches a pursuer on with a jump towards the target, or creeps it there unseen.
// Returns whether it was switched on.
bool LimitPursuer(engine::Transform* t, const engine::Vector3& targetPos, float renderDist, float jump,
                  bool roomLeft) {
  // Height takes part in the normalisation and is dropped from the moves below, so a height
  // difference shortens them: a target 30 across and 40 up gives 0.6 of the 5-unit step, which is
  // 3.
  const engine::Vector3 dir = Heading(t->position(), targetPos);
  if (PlayerDistance(t->position()) > renderDist) {
    // Creeping happens while switched off, so a distant pursuer closes in without being seen.
    t->gameObject()->SetActive(false);
    t->SetPosition(t->position() + engine::Vector3(dir.x, 0.0f, dir.z) * kCreepStep);
    return false;
  }
  // A pursuer that is already on is left alone even when the limit is reached; the limit only
  // holds back new ones.
  if (!roomLeft || t->gameObject()->activeSelf()) return false;
  const float a = static_cast<float>(engine::Random::Range(5, 20));
  const float b = static_cast<float>(engine::Random::Range(5, 20));
  // Each axis has its own random factor from 5 to 19. With a direction of (0.6, 0.8), a jump of 10
  // and factors 5 and 10, the pursuer moves 30 in x and 80 in z.
  t->SetPosition(t->position() + engine::Vector3(dir.x * jump * a, 0.0f, dir.z * jump * b));
  const float c = static_cast<float>(engine::Random::Range(-8, 8));
  const float e = static_cast<float>(engine::Random::Range(-8, 8));
  // A scatter of -8 to 7 per axis spreads out pursuers that came from the same spawn point.
  t->SetPosition(t->position() + engine::Vector3(c, 0.0f, e));
  // Switched on last, so it first shows at its final position.
  t->gameObject()->SetActive(true);
  return true;
}

}  // namespace

engine::Transform* AIManager::GetPolicePoint() {
  engine::PruneDead(policeAreas);
  // The position in policeAreas decides which target list is used, so with a district missing the
  // pairing below would not hold.
  if (policeAreas.size() < 3) {
    engine::Log::Warning("AIManager: the police need three districts");
    return nullptr;
  }
  const float d0 = PlayerDistance(policeAreas[0]->position());
  const float d1 = PlayerDistance(policeAreas[1]->position());
  const float d2 = PlayerDistance(policeAreas[2]->position());
  auto* district = &areaThreeTargets;
  // The first district must be strictly nearer than both others, and the second strictly nearer
  // than the third. Distances of 100, 100 and 200 pick the second; three equal ones, as without a
  // game manager, pick the third.
  if (d0 < d1 && d0 < d2) {
    district = &areaOneTargets;
  } else if (d1 < d2) {
    district = &areaTwoTargets;
  }
  // Pruned so that the random index below cannot land on a dead point.
  engine::PruneDead(*district);
  if (district->empty()) {
    engine::Log::Warning("AIManager: a police district has no spawn point");
    return nullptr;
  }
  return (*district)[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(district->size())))].get();
}

void AIManager::SpawnPoPos(int count, int popoLevel) {
  // The kind is chosen once for the whole batch, from the wanted level at the time of the call.
  const std::string& kind = WantedLevel() >= 4 ? popoHeavy : popo;
  for (int i = 0; i < count; ++i) {
    const engine::Transform* point = GetPolicePoint();
    // A missing point or template ends the batch, since the remaining officers would need the same
    // ones.
    if (point == nullptr || kind.empty()) return;
    engine::GameObject* officer = engine::Instantiate(kind, point->position(), engine::Quaternion::identity());
    if (officer == nullptr) return;
    alivePolice.emplace_back(officer->transform());
    const std::vector<engine::Transform*> people = engine::LiveObjects(alivePeople);
    if (!people.empty()) {
      // Officers take the size of the first living pedestrian, so the size cheat shows on police
      // who arrive after it.
      const engine::Vector3 scale = people.front()->localScale();
      officer->transform()->SetLocalScale(scale);
      if (scale.x < 1.0f) {
        if (auto* voice = officer->GetComponent<engine::AudioSource>()) voice->pitch = 0.7f;
      }
    }
    if (popoLevel > 1) {
      if (auto* brain = officer->GetComponent<ManAI>()) brain->IsShooter = true;
    }
    // AlivePolice counts an officer from creation, even while switched off; activePopos counts
    // only those switched on.
    ++AlivePolice;
    officer->SetActive(false);  // the limiter lets it in
  }
}

namespace {

// Shared by both kinds of car: creates one above a police point, lists its driver and gives it a
// target. A null result tells the callers to stop their batch.
FollowAI* SpawnPoliceCar(AIManager& police, const std::string& kind) {
  const engine::Transform* point = police.GetPolicePoint();
  if (point == nullptr || kind.empty()) return nullptr;
  engine::GameObject* car = engine::Instantiate(kind, point->position() + engine::Vector3(0.0f, kCarSpawnRise, 0.0f),
                                                engine::Quaternion::identity());
  if (car == nullptr) return nullptr;
  auto* driver = car->GetComponent<FollowAI>();
  if (driver == nullptr) {
    engine::Log::Warning("AIManager: the police car " + car->name + " has no driver");
    return nullptr;
  }
  police.popoCars.emplace_back(driver);
  // During an escape this is the decoy, so a new car joins the search and not a chase of the
  // player.
  driver->target = PoliceTarget();
  return driver;
}

}  // namespace

void AIManager::SpawnPoliceCars(int count) {
  for (int i = 0; i < count; ++i) {
    FollowAI* driver = SpawnPoliceCar(*this, popoCar);
    if (driver == nullptr) return;
    driver->gameObject()->SetActive(false);
  }
}

// These cars stay on and therefore use up places in maxPopoCars: with a limit of 4, two big ones
// leave room for two others. OptimizePolice still switches them off beyond the render distance.
void AIManager::SpawnPoliceCars_Big(int count) {
  for (int i = 0; i < count; ++i) {
    if (SpawnPoliceCar(*this, policeCarBig) == nullptr) return;
  }
}

namespace {

// A helicopter copy behind and above the player; k is the chasing count plus one.
PoliceHelicopter* PlaceHeli(const std::string& kind, size_t k) {
  const engine::Transform* at = PlayerTransform();
  if (at == nullptr || kind.empty()) return nullptr;
  const float f = static_cast<float>(k);
  // The offset grows with k, which keeps newcomers apart: k = 1 gives 300 behind and 100 above, k
  // = 2 gives 600 and 200.
  const engine::Vector3 pos =
      at->position() - at->forward() * (kHeliBehind * f) + engine::Vector3(0.0f, kHeliAbove * f, 0.0f);
  engine::GameObject* heli = engine::Instantiate(kind, pos, engine::Quaternion::identity());
  if (heli == nullptr) return nullptr;
  auto* pilot = heli->GetComponent<PoliceHelicopter>();
  if (pilot == nullptr) engine::Log::Warning("AIManager: the helicopter " + heli->name + " has no pilot");
  return pilot;
}

}  // namespace

void AIManager::SpawnPoPoHeli(int count) {
  for (int i = 0; i < count; ++i) {
    // Pruned on each turn so that a destroyed helicopter does not push the next one further out.
    engine::PruneDead(activeHelis);
    PoliceHelicopter* heli = PlaceHeli(policeHeli, activeHelis.size() + 1);
    if (heli == nullptr) return;
    activeHelis.emplace_back(heli->transform());
    const size_t chasing = activeHelis.size();
    // The size is read after adding, so the first helicopter flies at 20 on the +20 side and the
    // second at 30 on the -20 side.
    heli->heliHeight = 10.0f * static_cast<float>(chasing) + 10.0f;
    heli->xOffset = chasing == 1 ? 20.0f : -20.0f;
  }
}

void AIManager::SpawnOneHeli() {
  // The level is read when the timer fires, so a chase that ended in the meantime brings no
  // helicopter.
  if (WantedLevel() < 2) return;
  SpawnPoPoHeli(1);
}

// An idle helicopter is not added to activeHelis, so it neither blocks an escape nor follows
// changes of target made through that list.
void AIManager::SpawnIdleHeli() {
  engine::PruneDead(activeHelis);
  PoliceHelicopter* heli = PlaceHeli(policeHeli, activeHelis.size() + 1);
  if (heli == nullptr) return;
  heli->heliHeight = 30.0f;
  heli->xOffset = activeHelis.size() == 1 ? 20.0f : -20.0f;
  heli->IsIdle = true;  // it keeps IsChasingPlayer: it flies its passes with the chasing formula
}

void AIManager::OptimizePolice() {
  const std::vector<engine::Transform*> officers = engine::LiveObjects(alivePolice);
  const std::vector<FollowAI*> cars = engine::LiveObjects(popoCars);
  // Counting afresh on each pass keeps the limits right when officers die or are switched off
  // elsewhere.
  activePopos = static_cast<int32_t>(
      std::count_if(officers.begin(), officers.end(), [](engine::Transform* t) { return t->gameObject()->activeSelf(); }));
  activePopoCars = static_cast<int32_t>(
      std::count_if(cars.begin(), cars.end(), [](FollowAI* c) { return c->gameObject()->activeSelf(); }));
  const engine::Transform* target = PoliceTarget();
  // The counts above are refreshed even without a target; only the moving and switching is
  // skipped.
  if (target == nullptr) return;
  const engine::Vector3 goal = target->position();
  for (engine::Transform* officer : officers) {
    // The count rises with each switch-on, so the limit holds within one pass: with 5 of 6 active,
    // just one more gets in. A place given up in this pass is free from the next one.
    if (LimitPursuer(officer, goal, renderDist, 10.0f, activePopos < maxPopos)) ++activePopos;
  }
  for (FollowAI* car : cars) {
    if (LimitPursuer(car->transform(), goal, renderDist, 7.0f, activePopoCars < maxPopoCars)) ++activePopoCars;
  }
}

void AIManager::Update() { CalculateEscape(); }

// Runs each frame of a chase in three stages: the escape countdown, the arrest check and the
// direction arrow. It does nothing without a wanted level or once the player is busted.
void AIManager::CalculateEscape() {
  const GameManager* hub = GameManager::Instance();
  if (hub == nullptr || hub->wantedLevel <= 0 || hub->busted) return;
  // Called even while CanCheckEscape is off, because it also moves the pursuers' target between
  // the player and the decoy.
  const bool escaping = IsEscaping();
  if (CanCheckEscape) {
    if (escaping) {
      escapeTimer -= engine::Time::deltaTime();
      SetStatus(kEscapingStatus);
    } else {
      // Being seen refills the timer and stops the countdown; EnableEscapeCheck allows it again 5
      // s later.
      CanCheckEscape = false;
      escapeTimer = totalEscapeTime;
      Invoke("EnableEscapeCheck", kRecheckAfterSighting);
      SetStatus(kLoseThemStatus);
    }
    // The share of time left, such as 6 of 15 s giving 0.4. A total of 0 gives 0 and ends the
    // chase at once.
    const float f = totalEscapeTime > 0.0f ? escapeTimer / totalEscapeTime : 0.0f;
    if (UIManager* ui = UIManager::Instance()) ui->UpdateWantedText(hub->wantedLevel, f);
    if (f <= 0.0f) {
      WantedLevelZero(true);
      // The chase is over here, so the arrest check below must not run on it.
      return;
    }
  }

  const PlayerController* character = hub->player.get();
  const engine::Transform* ragdoll = character != nullptr ? character->PlayerRagdoll.get() : nullptr;
  const bool ragdolled = ragdoll != nullptr && ragdoll->gameObject()->activeSelf();
  bool officerClose = false;
  // A ragdolled player, or one with `hmm` set, cannot be arrested, and the progress falls back to
  // 0 in the meantime.
  if (character != nullptr && !ragdolled && !hmm) {
    const std::vector<engine::Transform*> officers = engine::LiveObjects(alivePolice);
    officerClose = std::any_of(officers.begin(), officers.end(),
                               [](engine::Transform* t) { return PlayerDistance(t->position()) < kBustRange; });
  }
  if (officerClose) {
    // The 15 s must be unbroken: 7.5 s near an officer gives 0.5, but a single frame with none in
    // range starts again from 0.
    bustedTimer += engine::Time::deltaTime() / kBustSeconds;
    // The last step can go past 1, so the value shown is capped.
    ShowBustProgress(std::min(bustedTimer, 1.0f), true);
    SetStatus(kCaughtStatus);
    if (bustedTimer >= 1.0f) {
      if (GameManager* h = GameManager::Instance()) {
        // Setting this makes the check at the top return on later frames, so GotBusted is started
        // once per arrest.
        h->busted = true;
        for (engine::Transform* officer : engine::LiveObjects(alivePolice)) {
          if (!officer->gameObject()->activeSelf()) continue;
          if (auto* brain = officer->gameObject()->GetComponent<ManAI>()) brain->DisableWalking();
        }
        h->StartCoroutine("GotBusted");
      }
    }
  } else {
    bustedTimer = 0.0f;
    ShowBustProgress(0.0f, false);
  }

  engine::Transform* arrow = policeDirUi.get();
  if (arrow == nullptr) return;
  const engine::Transform* shooterAt = policeLooking.get();
  const engine::Transform* me = PlayerTransform();
  if (shooterAt != nullptr && me != nullptr) {
    arrow->gameObject()->SetActive(true);
    // A pursuer straight ahead at the same height gives 0, which leaves the arrow unturned.
    const float angle =
        engine::Vector3::SignedAngle(shooterAt->position() - me->position(), me->forward(), engine::Vector3::up());
    arrow->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, angle));
  } else {
    arrow->gameObject()->SetActive(false);
  }
}

// Answers whether all listed pursuers are far enough away and, when that answer changes, redirects
// the chase. Without a player or game manager it reports no escape and changes nothing.
bool AIManager::IsEscaping() {
  GameManager* hub = GameManager::Instance();
  engine::Transform* me = PlayerTransform();
  if (hub == nullptr || me == nullptr) return false;
  const float range = static_cast<float>(escapeDistance);
  auto near = [range](const engine::Transform* t) { return PlayerDistance(t->position()) < range; };
  const std::vector<engine::Transform*> officers = engine::LiveObjects(alivePolice);
  const std::vector<FollowAI*> cars = engine::LiveObjects(popoCars);
  const std::vector<engine::Transform*> helis = engine::LiveObjects(activeHelis);
  // Switched-off pursuers count as well, by where they stand. With all three lists empty the
  // player is escaping.
  const bool escaping = std::none_of(officers.begin(), officers.end(), near) &&
                        std::none_of(cars.begin(), cars.end(), [&](FollowAI* c) { return near(c->transform()); }) &&
                        std::none_of(helis.begin(), helis.end(), near);
  // The current target doubles as the record of the chase state, so retargeting and the decoy
  // timer happen on a change and not on each frame.
  const bool chasingPlayer = hub->policeTarget.get() == me;
  auto retarget = [&](engine::Transform* target) {
    // Written before UpdateTarget, which is not handed the target itself.
    hub->policeTarget = target;
    for (FollowAI* car : cars) car->target = target;
    for (engine::Transform* heli : helis) {
      if (auto* pilot = heli->gameObject()->GetComponent<PoliceHelicopter>()) pilot->UpdateTarget();
    }
  };
  if (escaping) {
    engine::Transform* decoy = popoTarTr.get();
    if (chasingPlayer && decoy != nullptr) {
      // The decoy starts where the player was last chased, so the police head for that place until
      // its first jump 20 s later.
      decoy->SetPosition(me->position());
      retarget(decoy);
      InvokeRepeating("RandomisePopoTarget", kDecoyPeriod, kDecoyPeriod);
    }
    if (engine::Transform* arrow = policeDirUi.get()) arrow->gameObject()->SetActive(false);
    return true;
  }
  if (!chasingPlayer) {
    retarget(me);
    // The player is the target again; without this the decoy would keep jumping, and the next
    // escape would add a second timer.
    CancelInvoke("RandomisePopoTarget");
  }
  return false;
}

void AIManager::RandomisePopoTarget() {
  engine::Transform* decoy = popoTarTr.get();
  if (decoy == nullptr) return;
  const float a = static_cast<float>(engine::Random::Range(-kDecoyJump, kDecoyJump));
  const float b = static_cast<float>(engine::Random::Range(-kDecoyJump, kDecoyJump));
  // Each jump, from -1000 to 999 per axis, starts at the last position, so the decoy can wander
  // further away over time.
  decoy->SetPosition(decoy->position() + engine::Vector3(a, 0.0f, b));
}

// Three stars give 5 x 3 + 5 = 20 s. The countdown restarts in full, whatever had already elapsed.
void AIManager::UpdateEscapeTimer(int wantedLvl) {
  totalEscapeTime = 5.0f * static_cast<float>(wantedLvl) + 5.0f;
  escapeTimer = totalEscapeTime;
}

void AIManager::EnableEscapeCheck() { CanCheckEscape = true; }

void AIManager::SubtractPolice() {
  // The loss is counted before the replacement, and zero is tested after it: with one officer and
  // an extra left, the count goes 1, 0, 1 and the cars keep chasing.
  --AlivePolice;
  if (extraPolice > 0) {
    SpawnPoPos(1, 2);
    --extraPolice;
  }
  if (AlivePolice != 0) return;
  for (FollowAI* car : engine::LiveObjects(popoCars)) {
    car->target = popoCarIdleTarget;
    car->CancelInvoke("PopoScream");
    if (engine::AudioSource* voice = car->PopoAud.get()) voice->SetEnabled(false);
  }
}

// Ends a chase for both outcomes: officers are destroyed, cars are sent to their idle target and
// helicopters stop chasing. Only then do the escape and arrest paths differ, in messages, sound
// and story progress.
void AIManager::WantedLevelZero(bool vanished) {
  CanCheckEscape = false;
  escapeTimer = totalEscapeTime;
  // The chase is over: a decoy left jumping would pull the next chase's police away, and
  // the next arrest needs its own 15 s.
  CancelInvoke("RandomisePopoTarget");
  bustedTimer = 0.0f;
  // Each listed officer goes; the extras still count down but nobody replaces them, so no
  // switched-off officer is left in the city unlisted.
  for (engine::Transform* officer : engine::LiveObjects(alivePolice)) {
    engine::Destroy(officer->gameObject());
    --AlivePolice;
    if (extraPolice > 0) --extraPolice;
  }
  alivePolice.clear();
  // Set outright, so the next chase starts at zero even if the count and the list had drifted
  // apart.
  AlivePolice = 0;
  for (FollowAI* car : engine::LiveObjects(popoCars)) {
    car->target = popoCarIdleTarget;
    car->CancelInvoke("PopoScream");
    if (engine::AudioSource* voice = car->PopoAud.get()) voice->SetEnabled(false);
    // Scheduled by name, so this string must stay spelled exactly like the car's own method entry.
    car->Invoke("CheckPoliceCarDistnce", kCarCheckDelay);
  }
  for (engine::Transform* heli : engine::LiveObjects(activeHelis)) {
    if (auto* pilot = heli->gameObject()->GetComponent<PoliceHelicopter>()) pilot->IsChasingPlayer = false;
  }
  GameManager* hub = GameManager::Instance();
  if (hub != nullptr) {
    // From here on CalculateEscape returns at its first test.
    hub->wantedLevel = 0;
    hub->strikes = 0;
  }
  UIManager* ui = UIManager::Instance();
  if (ui != nullptr) {
    ui->UpdateWantedText(0, 0.0f);
    ui->Invoke("ShowGonkName", kGonkNameDelay);
  }
  ShowBustProgress(0.0f, false);
  bool gangActive = false;
  if (const MissionControl* story = MissionControl::Control(); story != nullptr && !story->missions.empty()) {
    const Mission* giver = story->missions.front().get();
    const engine::GameObject* root = giver != nullptr ? giver->gangMission1.get() : nullptr;
    // Only the first mission's gang object is looked at; an empty mission list counts as no active
    // gang.
    gangActive = root != nullptr && root->activeInHierarchy();
  }
  if ((hub != nullptr && hub->heroes > 0) || !gangActive) {
    if (AudioManager* audio = AudioManager::Instance()) {
      // Clearing the loop lets the music play to its end instead of cutting it off.
      if (engine::AudioSource* music = audio->gangMusic.get()) music->loop = false;
    }
  }
  if (vanished) {
    if (ui != nullptr) {
      ui->ShowMessage(kVanishedMessage);
      ui->Flash();
    }
    SetStatus(kEscapedStatus);
    AudioManager::Play(&AudioManager::shutter);
    MissionControl* story = MissionControl::Control();
    // Only an escape can count towards the story goal; an arrest never gets here.
    if (story != nullptr && story->currGoal == 10) story->PoliceDefeated();
  } else if (engine::Transform* arrow = policeDirUi.get()) {
    arrow->gameObject()->SetActive(false);
  }
}

void AIManager::ExplodeAIandPOPOCars() {
  engine::PruneDead(aiCars);
  size_t i = 0;
  while (i < aiCars.size()) {
    engine::Transform* car = aiCars[i].get();
    if (car == nullptr || !car->gameObject()->activeSelf()) {
      // Switched-off cars are passed over and stay in the list.
      ++i;
      continue;
    }
    // Exploding a car may destroy it, so the loop works by index and prunes afterwards. If the car
    // at index 2 of 5 dies, 4 remain and index 2 holds the next one; if it survives, the index
    // moves to 3 and it is not exploded twice.
    if (VehicleParent* vehicle = car->gameObject()->GetComponent<VehicleParent>()) vehicle->ExplodeCar();
    engine::Log::Info(car->gameObject()->name + " exploded");
    const size_t before = aiCars.size();
    engine::PruneDead(aiCars);
    // A car that left the list puts the next one at the same index.
    if (aiCars.size() >= before) ++i;
  }
}

}  // namespace game
