// The hunting side of a person: police officers, alerted gang members, zombies and
// civilians fighting back head for the police target, run, hit the player through the
// melee volume, or stand and shoot; a few throw grenades.

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/city/ai_manager.h"
#include "game/city/man_ai.h"
#include "game/city/mission_control.h"
#include "game/city/police_trigger.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/player/player_controller.h"

namespace game {

namespace {

using engine::Vector3;

constexpr int32_t kStoryGang = 420;
constexpr int32_t kZombie = 999;
constexpr int32_t kFighter = 777;
// A hunter farther than this runs faster; the height its destination is fixed at.
constexpr float kFarChaseDistance = 50.0f;
constexpr float kFarChaseSpeed = 12.0f;
constexpr float kChaseHeight = 2.0f;
// Attack ranges against a player in a vehicle or with a gun.
constexpr float kShootRange = 20.0f;
constexpr float kCloseRange = 6.0f;
constexpr float kMeleeReach = 3.0f;
constexpr float kTurnRate = 8.0f;
constexpr float kMapScale = 1.285f;
constexpr float kAimRise = 0.6f;
constexpr int32_t kBystanderDamage = 100;
constexpr float kArrowFor = 2.0f;
constexpr float kMuzzleFor = 0.1f;
constexpr float kLeastThrow = 8.0f;
constexpr float kGrenadeFuse = 2.5f;
constexpr int32_t kGrenadePower = 10;
constexpr float kTurnHostileAfter = 2.5f;

// Ids 0 to 19 and 999 pass; -1 (no gang), 420 and 777 do not. Those who pass close in to the
// shorter range on a player in a vehicle and use the "Hit_1" pose.
bool StreetGangOrZombie(int32_t id) { return (id >= 0 && id <= 19) || id == kZombie; }

}  // namespace

// Runs once a second from BecomePoliceNow and decides afresh each time between running and
// standing to attack. It refreshes the destination and speed first, then compares the distance to
// the player himself with the attack range, even when the destination is the decoy.
void ManAI::SetPoliceTarget() {
  if (!IsPolice && !IsChasingPlayer) return;
  const GameManager* hub = GameManager::Instance();
  const PlayerController* character = hub != nullptr ? hub->player.get() : nullptr;
  if (character == nullptr) return;
  const float a = hub->DistanceFromPlayer(transform()->position());
  // Zombies and the story gang go for the player himself, and so does every hunter who
  // is no officer while no chase is on: only officers follow the decoy.
  const bool forPlayer = gangID == kZombie || gangID == kStoryGang || (hub->wantedLevel == 0 && !IsRealOfficer());
  const engine::Transform* target = forPlayer ? character->transform() : hub->policeTarget.get();
  // A frozen person's speed is left alone here, so this repeating call does not set him moving
  // again. At 60 from the player the speed is 12; at exactly 50 it is still runSpeed.
  if (!IsFrozen) SetAgentSpeed(a > kFarChaseDistance ? kFarChaseSpeed : runSpeed);
  engine::NavMeshAgent* walker = Agent();
  if (target != nullptr && walker != nullptr && walker->isOnNavMesh()) {
    const Vector3 at = target->position();
    walker->SetDestination(Vector3(at.x, kChaseHeight, at.z));
  }
  float b = kShootRange;
  if (IsShooter) {
    // Ending the melee first also lets the agent go again. ShootCar changes the pose only when it
    // finds the agent moving, so without this a hunter stopped by StartHitting would not take the
    // standing pose.
    if (CanHit) StopHitting();
  } else if (!hub->InTheCar) {
    // On foot a melee hunter keeps running at him; blows land through the melee volume.
    ChasePlayer();
    return;
  } else {
    if (CanHit) StopHitting();
    // With the player in a vehicle 10 away, a street gang member (range 6) keeps running, while an
    // officer without a gun (range 20) already stands.
    b = StreetGangOrZombie(gangID) ? kCloseRange : kShootRange;
  }
  // The range itself still counts as too far: at exactly 20 a shooter goes on running.
  if (a >= b) {
    ChasePlayer();
  } else if (IsPolice) {
    ShootCar();
  }
}

// Undoes what ShootCar set: the stopped agent, the standing pose, the blow and the fighter's
// pistol. It may be called every second, since repeating it on someone already running changes
// nothing there.
void ManAI::ChasePlayer() {
  engine::NavMeshAgent* walker = Agent();
  if (walker != nullptr && walker->isOnNavMesh() && walker->isStopped()) walker->SetIsStopped(false);
  engine::Animator* animator = anim.get();
  if (animator == nullptr) return;
  // Whoever stood to attack runs again.
  animator->SetBool("Stand", false);
  if (StreetGangOrZombie(gangID)) {
    if (!IsShooter) animator->SetBool("Hit_1", false);
  } else if (gangID == kFighter) {
    if (engine::GameObject* club = bat.get()) club->SetActive(true);
    if (engine::GameObject* gun = pistol.get()) gun->SetActive(false);
  }
}

// The agent's stopped state marks whether the stance is already taken. The first call stops him
// and switches pose and weapon; later calls only refresh tarAngle, which Update turns him towards.
void ManAI::ShootCar() {
  engine::NavMeshAgent* walker = Agent();
  engine::Animator* animator = anim.get();
  if (walker != nullptr && !walker->isStopped()) {
    walker->SetIsStopped(true);
    if (animator != nullptr) {
      animator->SetBool("Stand", true);
      if (StreetGangOrZombie(gangID) && !IsShooter) animator->SetBool("Hit_1", true);
    }
    if (gangID == kFighter) {
      if (engine::GameObject* club = bat.get()) club->SetActive(false);
      if (engine::GameObject* gun = pistol.get()) gun->SetActive(true);
    }
  }
  const GameManager* hub = GameManager::Instance();
  const PlayerController* character = hub != nullptr ? hub->player.get() : nullptr;
  if (character == nullptr) return;
  const Vector3 d = character->transform()->position() - transform()->position();
  // The height difference is dropped, so he turns about the vertical axis only and does not tilt.
  // Straight above or below the player there is no direction to look in, and the old angle stays.
  if (d.x != 0.0f || d.z != 0.0f) tarAngle = Vector3(0.0f, engine::Quaternion::LookRotation(Vector3(d.x, 0.0f, d.z)).eulerAngles().y, 0.0f);
}

void ManAI::Update() {
  if (!IsPolice) return;
  const engine::NavMeshAgent* walker = Agent();
  // The turn is applied only while he stands to attack; a running or frozen person keeps the
  // rotation he has.
  if (walker != nullptr && walker->isActiveAndEnabled() && walker->isStopped() && !IsFrozen) {
    engine::Transform* me = transform();
    // Each frame covers a share of the angle still left, so the turn starts fast and eases out. At
    // 50 frames a second the share is 0.02 * 8 = 0.16.
    me->SetRotation(engine::Quaternion::Lerp(me->rotation(), engine::Quaternion::Euler(tarAngle),
                                             engine::Time::deltaTime() * kTurnRate));
  }
  if (engine::Transform* icon = policeLocator.get()) {
    const Vector3 at = transform()->position();
    // The map is flat: world x and z become the icon's x and y. A person at (100, 5, 40) gets the
    // icon position (128.5, 51.4, 0).
    icon->SetLocalPosition(Vector3(at.x, at.z, 0.0f) * kMapScale);
  }
}

void ManAI::StopAgent(bool stop) {
  engine::NavMeshAgent* walker = Agent();
  if (walker != nullptr && walker->isOnNavMesh()) walker->SetIsStopped(stop);
}

// The same contact means two things: a hunter stops and starts his blows, while anyone else
// stumbles if he was moving. CanHit is what later lets ApplyDamage land a blow on a player on
// foot.
void ManAI::StartHitting() {
  if (IsChasingPlayer) {
    StopAgent(true);
    if (engine::Animator* animator = anim.get()) animator->SetBool(gangID == kZombie ? "Hit_2" : "Hit_1", true);
    CanHit = true;
  } else if (AgentSpeed() > 0.0f) {
    Tumble();  // a walker bumping into the player stumbles
  }
}

// The animator flag chosen by gangID must match the one in StartHitting, or the blow animation
// would stay on.
void ManAI::StopHitting() {
  if (!IsChasingPlayer) return;
  StopAgent(false);
  if (engine::Animator* animator = anim.get()) animator->SetBool(gangID == kZombie ? "Hit_2" : "Hit_1", false);
  CanHit = false;
}

void ManAI::ApplyDamage(int soundId) {
  GameManager* hub = GameManager::Instance();
  PlayerController* character = hub != nullptr ? hub->player.get() : nullptr;
  if (character == nullptr) return;
  // On foot a blow needs both the melee contact and a distance under 3, so a swing finished after
  // the player stepped back misses. In a vehicle neither is asked, because SetPoliceTarget has
  // already cleared CanHit by then.
  const bool reaches = CanHit && hub->DistanceFromPlayer(transform()->position()) < kMeleeReach;
  if (!hub->InTheCar && !reaches) return;
  character->TakeDamage(damage);
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayGlobalAudio(soundId != 0 ? audio->punch : audio->slap);
}

// Only the sound is played here; health is taken in ApplyDamage.
void ManAI::HitPlayer() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayGlobalAudio(audio->punch);
}

// The shot is a straight line from the muzzle to a point 0.6 above the player's position, no
// longer than that distance. Whatever stands first on it takes the shot, so cover and bystanders
// protect the player.
void ManAI::Shoot() {
  GameManager* hub = GameManager::Instance();
  PlayerController* character = hub != nullptr ? hub->player.get() : nullptr;
  engine::GameObject* flash = muzzle.get();
  if (character == nullptr || flash == nullptr) return;
  const Vector3 from = flash->transform()->position();
  const Vector3 to = character->transform()->position() + Vector3(0.0f, kAimRise, 0.0f);
  const Vector3 line = to - from;
  const float length = line.magnitude();
  if (length <= 0.0f) return;
  // The nearest thing on the line that is not the shooter himself.
  std::vector<engine::RaycastHit> hits = engine::Physics::RaycastAll(from, line / length, length);
  // The loop below takes the first hit that qualifies, so the hits have to be in order of
  // distance.
  std::sort(hits.begin(), hits.end(), [](const engine::RaycastHit& x, const engine::RaycastHit& y) { return x.distance < y.distance; });
  const engine::Collider* struck = nullptr;
  for (const engine::RaycastHit& hit : hits) {
    const engine::Collider* c = hit.collider.get();
    if (c != nullptr && !c->transform()->IsChildOf(transform())) {
      struck = c;
      break;
    }
  }
  if (struck == nullptr) return;
  if (struck->CompareTag("PPL")) {
    // A bystander on the line takes the shot; a body without a brain only stops it.
    if (ManAI* bystander = struck->GetComponent<ManAI>()) bystander->TakeDamage(kBystanderDamage, transform()->forward(), false);
  } else if (hub->InTheCar) {
    // A player in a vehicle is hurt only when the line meets a collider tagged "CDoor"; any other
    // part just stops the shot.
    if (struck->CompareTag("CDoor")) character->TakeDamage(engine::Random::Range(2, 5));
  } else if (struck->CompareTag("Player")) {
    character->TakeDamage(engine::Random::Range(2, 6));
    // The display's arrow points at the latest shooter to hit the player on foot, and is released
    // after 2 seconds.
    if (AIManager* population = AIManager::Instance()) population->policeLooking = transform();
    Invoke("DeActivatePoliceDirectionIndicator", kArrowFor);
  }
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayGlobalAudio(audio->shoot);
  flash->SetActive(true);
  Invoke("DeMuzzle", kMuzzleFor);
}

void ManAI::ThrowGrenade() {
  if (!IsShooter) return;
  GameManager* hub = GameManager::Instance();
  engine::GameObject* gun = pistol.get();
  if (hub == nullptr || gun == nullptr) return;
  // The distance sets the strength of the throw: 15 away gives 15, while 3 away is raised to 8.
  const float d = hub->DistanceFromPlayer(transform()->position());
  // Close by, the throw still carries.
  hub->SpawnGrenade(gun->transform(), transform()->forward() * std::max(d, kLeastThrow), kGrenadeFuse, kGrenadePower);
}

void ManAI::DeMuzzle() {
  if (engine::GameObject* flash = muzzle.get()) flash->SetActive(false);
}

void ManAI::DeActivatePoliceDirectionIndicator() {
  AIManager* population = AIManager::Instance();
  // Another shooter may have hit the player in the meantime; the arrow is then his and must stay.
  if (population != nullptr && population->policeLooking.get() == transform()) population->policeLooking = nullptr;
}

void ManAI::BecomePolice() {
  if (!IsAlive || IsPolice) return;
  // Only those who turn hostile now say so; the dead and the already hostile stay quiet.
  engine::Log::Info("ManAI: " + gameObject()->name + " is alerted");
  // Set at once, before the delay, so a second alert returns early. That keeps the gang count to
  // one per person and schedules the hunt once.
  IsPolice = true;
  // Only the story gang counts towards the gang errand.
  if (gangID == kStoryGang) {
    if (MissionControl* story = MissionControl::Control()) ++story->aliveGangstas;
  }
  engine::Animator* animator = anim.get();
  if (gangID == kStoryGang) {
    const AIManager* population = AIManager::Instance();
    if (animator != nullptr && population != nullptr && population->popoAnimController) {
      animator->SetRuntimeAnimatorController(population->popoAnimController);
    }
  } else if (animator != nullptr) {
    animator->SetTrigger("Attack");
  }
  // The chase flag is still off during these 2.5 seconds, so touching the player does not start a
  // blow yet.
  Invoke("BecomePoliceNow", kTurnHostileAfter);
}

void ManAI::BecomePoliceNow() {
  // StartHitting and StopHitting act only with this flag set, so it comes before the melee volume
  // is switched on.
  IsChasingPlayer = true;
  SetAgentSpeed(runSpeed);
  InvokeRepeating("SetPoliceTarget", 0.0f, 1.0f);
  // The search includes inactive children, since the melee volume may still be switched off until
  // the next line.
  popoTrigger = GetComponentInChildren<PoliceTrigger>(true);
  if (PoliceTrigger* melee = popoTrigger.get()) melee->gameObject()->SetActive(true);
  if (engine::Animator* animator = anim.get()) animator->SetEnabled(true);
  if (engine::GameObject* bones = rig.get()) bones->SetActive(true);
}

void ManAI::DisableWalking() {
  BecomeIdle();
  if (engine::NavMeshAgent* walker = Agent()) walker->SetEnabled(false);
  SetEnabled(false);
}

void ManAI::BecomeIdle() {
  if (engine::Animator* animator = anim.get()) animator->SetTrigger("Idle");
}

}  // namespace game
