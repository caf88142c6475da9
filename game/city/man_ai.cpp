/*
 * Runs one person of the city: walker, idler, shopkeeper, gang member or police officer, told
 * apart by flags. Awake gathers the parts; OnEnable and Start choose a pose and start timed calls
 * by name, which drive wandering, blinking, greeting and chasing. Cars, tagged objects and moving
 * bodies arrive in OnTriggerEnter and lead to TakeDamage or Die. TakeDamage turns a victim to
 * flight or fight; Die lets the ragdoll loose and then settles the police, cash, gang and mission
 * counts. Dancing, freezing and alerts all halt a person by setting the agent's speed to 0.
 */
#include "game/city/man_ai.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/city/ai_manager.h"
#include "game/city/chibi_maker.h"
#include "game/city/culler.h"
#include "game/city/follow_ai.h"
#include "game/city/mission.h"
#include "game/city/mission_control.h"
#include "game/city/police_trigger.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/save/bank.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/mobile_input_get.h"

namespace game {

namespace {

constexpr int32_t kStoryGang = 420;
constexpr int32_t kZombie = 999;
// Gang ids below this are street-gang indices when a member dies.
constexpr int32_t kStreetGangEnd = 420;
// Health above this survives a car: HitByCar throws the car back instead. Exactly 200 still dies.
constexpr float kToughHealth = 200.0f;

bool InStreetGang(int32_t id) { return id >= 0 && id < kStreetGangEnd; }

void ScaleHead(engine::GameObject* rig) {
  if (engine::Transform* head = ChibiMaker::HeadBone(rig != nullptr ? rig->transform() : nullptr, false)) {
    head->SetLocalScale(engine::Vector3(3.0f, 3.0f, 3.0f));
  }
}

// Switches on one random entry of the list. The index relies on the integer Range leaving out its
// upper bound; an empty list or a destroyed pick changes nothing.
template <class T>
void SwitchOn(const std::vector<engine::Ref<T>>& list) {
  if (list.empty()) return;
  if (T* pick = list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))].get()) {
    pick->SetActive(true);
  }
}

}  // namespace

void ManAI::Awake() {
  agent = GetComponent<engine::NavMeshAgent>();
  anim = GetComponent<engine::Animator>();
  coll = GetComponent<engine::CapsuleCollider>();
  aud = GetComponent<engine::AudioSource>();
  bodies.clear();
  // The order matters: Die takes the first body as the pelvis, pushes it and places the blood
  // there. Inactive children are gathered too.
  for (engine::Rigidbody* body : gameObject()->GetComponentsInChildren<engine::Rigidbody>(true)) bodies.emplace_back(body);
  if (IsPolice) popoTrigger = GetComponentInChildren<PoliceTrigger>(true);
}

void ManAI::OnEnable() {
  AIManager* population = AIManager::Instance();
  if (IsPolice) {
    InvokeRepeating("SetPoliceTarget", 0.0f, 1.0f);
  } else {
    SetAgentSpeed(walkSpeed);
    TakePose(true);
    // Counted here and taken off again in OnDisable, so the count follows enabling rather than
    // birth and death. Police and gang members are left out on both sides.
    if (population != nullptr && !IsGangsta) ++population->ActivePeopleCount;
  }
  if (population != nullptr && population->chibiTown) {
    transform()->SetLocalScale(engine::Vector3(0.6f, 0.5f, 0.6f));
    ScaleHead(rig.get());
    if (engine::AudioSource* voice = aud.get()) voice->pitch = 0.7f;
  }
}

void ManAI::OnDisable() {
  if (IsPolice) {
    CancelInvoke("SetPoliceTarget");
    return;
  }
  AIManager* population = AIManager::Instance();
  // The check for a count above 0 keeps it from going negative.
  if (population != nullptr && population->ActivePeopleCount > 0 && !IsGangsta) --population->ActivePeopleCount;
}

void ManAI::Start() {
  AIManager* population = AIManager::Instance();
  if (IsPolice) {
    // Police hunt from their first frame, unlike others, for whom GoAfterPlayer sets this after a
    // hit.
    IsChasingPlayer = true;
    InvokeRepeating("SetPoliceTarget", 0.0f, 1.0f);
    if (PoliceTrigger* melee = popoTrigger.get()) melee->gameObject()->SetActive(true);
    UIManager* ui = UIManager::Instance();
    engine::GameObject* icon = ui != nullptr ? ui->policeLocater.get() : nullptr;
    engine::RectTransform* map = ui != nullptr ? ui->miniMap.get() : nullptr;
    if (icon != nullptr && map != nullptr) {
      // Each officer gets an own copy of the map icon. This object must remove it, which Die does
      // at death and OnDestroy does for an officer that goes without dying.
      if (engine::GameObject* copy = engine::Instantiate(icon)) {
        copy->transform()->SetParent(map->transform(), false);
        policeLocator = copy->transform();
      }
    }
  } else {
    if (!Eyes.empty()) Invoke("CloseEyes", 5.0f);
    if (IsShopkeeper) {
      if (population != nullptr) population->shopPeople.emplace_back(transform());
    } else if (!IsIdle) {
      // Asked ten times a second, but SetRandomTarget returns at once while the person is still on
      // the way, so a new target is only drawn on arrival.
      InvokeRepeating("SetRandomTarget", 0.0f, 0.1f);
    } else if (!IsGangsta && population != nullptr) {
      population->idlePeople.emplace_back(transform());
    }
    TakePose(false);
  }
  // Has to follow TakePose, which sets walkSpeed to 0 for standing poses; the agent then gets
  // speed 0 and the person stays in place.
  SetAgentSpeed(walkSpeed);
  // While the animator moves the bones the ragdoll bodies stay kinematic and without collisions;
  // Die turns them loose.
  SetBodies(false);
  if (IsGangsta && IsShooter) {
    if (engine::GameObject* gun = pistol.get()) gun->SetActive(true);
  }
  if (Randomise) RandomiseAppearance();
  if (IsIdle || IsPolice) {
    CanGreet = false;
  } else if (CanGreet) {
    // The first look comes after 5 s, then two a second. TakeDamage and StartDancing cancel this
    // call by its name.
    InvokeRepeating("GetObjectInView", 5.0f, 0.5f);
  }
  Invoke("EnableAgent", 0.2f);
  if (!mouths.empty()) {
    if (engine::SpriteRenderer* shape = mouth.get()) {
      shape->sprite = mouths[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(mouths.size())))];
    }
    // The choice is made once and the list is then dropped, as nothing below needs the other
    // shapes.
    mouths.clear();
  }
  if (population != nullptr) {
    if (!population->chibiTown) {
      // OnDestroy takes the entry out again, so the list does not keep people that are gone.
      population->otherSMRs.emplace_back(transform());
    } else {
      transform()->SetLocalScale(engine::Vector3(0.7f, 0.6f, 0.7f));
      ScaleHead(rig.get());
      if (engine::AudioSource* voice = aud.get()) voice->pitch = 1.2f;
    }
  }
}

void ManAI::OnDestroy() {
  if (engine::Transform* icon = policeLocator.get()) engine::Destroy(icon->gameObject());
  if (AIManager* population = AIManager::Instance()) {
    engine::Transform* self = transform();
    // Sweeps out entries that already read null along with this person's own.
    std::erase_if(population->otherSMRs, [self](const engine::Ref<engine::Transform>& r) { return !r || r.get() == self; });
  }
}

// Picks one pose, the first that applies: phone, sitting aim, anger, random dance, fixed dance,
// plain walk. All but the random dance and the walk set walkSpeed to 0 for good, so later callers
// that pass walkSpeed to the agent keep the person standing.
void ManAI::TakePose(bool onEnable) {
  engine::Animator* animator = anim.get();
  auto trigger = [animator](const char* name) {
    if (animator != nullptr) animator->SetTrigger(name);
  };
  if (UseMobile) {
    trigger("UseMobile");
    walkSpeed = 0.0f;
  } else if (SitNAim) {
    trigger("SitNAim");
    walkSpeed = 0.0f;
  } else if (Angry) {
    trigger("Angry");
    walkSpeed = 0.0f;
    // Only the call from OnEnable switches the agent off. Start and DanceToNormal pass false and
    // leave it as it is.
    if (onEnable) {
      if (engine::NavMeshAgent* a = Agent()) a->SetEnabled(false);
    }
  } else if (danceId < 0) {
    // A negative danceId draws a dance from 1 to 10; number 9 also loops the beatbox clip on the
    // person's own source.
    const int d = engine::Random::Range(1, 11);
    if (animator != nullptr) animator->SetInteger("Dance", d);
    if (d == 9) {
      if (const AudioManager* audio = AudioManager::Instance()) PlayOwn(audio->beatBox, true);
    }
    if (animator != nullptr) animator->applyRootMotion = true;
  } else if (danceId > 0) {
    if (animator != nullptr) {
      animator->SetInteger("Dance", danceId);
      // Dance 16 is the one fixed dance played without root motion, so its clip does not move the
      // person.
      animator->applyRootMotion = danceId != 16;
    }
    walkSpeed = 0.0f;
  } else {
    RandomWalk();
  }
}

// Replaces whatever clip the source held. On an inactive or disabled source the clip and loop flag
// are still stored, but nothing is played.
void ManAI::PlayOwn(const engine::AudioClipPtr& clip, bool loop) {
  engine::AudioSource* voice = aud.get();
  if (voice == nullptr || !clip) return;
  voice->clip = clip;
  voice->loop = loop;
  if (voice->isActiveAndEnabled()) voice->Play();
}

void ManAI::SetAgentSpeed(float speed) {
  // Negative speeds are raised to 0 before they reach the agent.
  if (engine::NavMeshAgent* a = Agent()) a->SetSpeed(std::max(speed, 0.0f));
}

float ManAI::AgentSpeed() const {
  const engine::NavMeshAgent* a = Agent();
  return a != nullptr ? a->speed() : 0.0f;
}

// True makes a ragdoll, false a body led by the animator. Both settings change together: a part
// that is simulated also collides, and one that is led does neither.
void ManAI::SetBodies(bool activate) {
  for (engine::Rigidbody* body : engine::LiveObjects(bodies)) {
    body->SetIsKinematic(!activate);
    body->SetDetectCollisions(activate);
  }
}

void ManAI::RandomiseAppearance() {
  // Half the people get one whole costume. The others get one piece from each list that is not
  // empty, so a costume is never mixed with loose pieces here.
  if (engine::Random::Range(0, 100) < 50) {
    SwitchOn(Costumes);
  } else {
    SwitchOn(Headwear);
    SwitchOn(Eyewear);
    SwitchOn(Moustaches);
    SwitchOn(Beards);
  }
}

// Draws a walk style from 1 to 3. Style 1 leaves the speed alone, 2 and 3 set 2.5, and 2 also
// plays a song once. A walkSpeed of 0 marks a standing pose and must not be given a walk.
void ManAI::RandomWalk() {
  if (walkSpeed == 0.0f) return;
  const int w = engine::Random::Range(1, 4);
  if (engine::Animator* animator = anim.get()) animator->SetInteger("Walk", w);
  if (w == 3) {
    SetAgentSpeed(2.5f);
  } else if (w == 2) {
    SetAgentSpeed(2.5f);
    if (const AudioManager* audio = AudioManager::Instance()) PlayOwn(audio->happySong, false);
  }
}

// Sends the person to a new place only when the old one is reached. A call made on the way, as
// from TakeDamage or RunForLife, therefore keeps the present destination.
void ManAI::SetRandomTarget() {
  const engine::NavMeshAgent* a = Agent();
  if (a == nullptr || !a->isActiveAndEnabled() || !HasReached()) return;
  AIManager* population = AIManager::Instance();
  if (const engine::Transform* target = population != nullptr ? population->GetRandomTarget() : nullptr) {
    SetTarget(target->position());
  }
}

bool ManAI::HasReached() const {
  const engine::NavMeshAgent* a = Agent();
  // No agent counts as not arrived, so no target is drawn for it.
  return a != nullptr && a->RemainingDistanceBelow(1.0f);
}

void ManAI::SetTarget(const engine::Vector3& pos) {
  engine::NavMeshAgent* a = Agent();
  // A destination is only given to an agent that is enabled and stands on the mesh; otherwise the
  // request is dropped, not kept for later.
  if (a != nullptr && a->enabled() && a->isOnNavMesh()) a->SetDestination(pos);
}

void ManAI::EnableAgent() {
  if (engine::NavMeshAgent* a = Agent()) a->SetEnabled(true);
}

// One blink: the eyes are flattened to a tenth of their height and opened 0.1 s later. Each call
// books the next, 1 to 4 s ahead, so the chain runs until Die cancels all timed calls.
void ManAI::CloseEyes() {
  if (Eyes.empty()) return;
  for (engine::SpriteRenderer* eye : engine::LiveObjects(Eyes)) eye->transform()->SetLocalScale(engine::Vector3(1, 0.1f, 1));
  Invoke("OpenEyes", 0.1f);
  Invoke("CloseEyes", static_cast<float>(engine::Random::Range(1, 5)));
}

void ManAI::OpenEyes() {
  for (engine::SpriteRenderer* eye : engine::LiveObjects(Eyes)) eye->transform()->SetLocalScale(engine::Vector3::one());
}

void ManAI::MakeAngryEyes() {
  const AIManager* population = AIManager::Instance();
  if (population == nullptr) return;
  for (engine::SpriteRenderer* eye : engine::LiveObjects(Eyes)) eye->sprite = population->angryEyes;
}

void ManAI::GetObjectInView() {
  const GameManager* hub = GameManager::Instance();
  const engine::Vector3 at = transform()->position();
  // The cheap distance test comes first, so people more than 15 units from the player cast no ray.
  if (hub == nullptr || hub->DistanceFromPlayer(at) > 15.0f) return;
  engine::RaycastHit hit;
  // The ray starts 1.5 units above the person's origin and runs straight ahead, so a player
  // standing beside or behind is not greeted.
  if (engine::Physics::Raycast(at + engine::Vector3(0, 1.5f, 0), transform()->forward(), hit, 15.0f) && hit.collider &&
      hit.collider->CompareTag("Player")) {
    Greet();
  }
}

void ManAI::Greet() {
  if (!CanGreet) return;
  const AudioManager* audio = AudioManager::Instance();
  engine::Animator* animator = anim.get();
  engine::AudioSource* voice = aud.get();
  if (Angry) {
    if (animator != nullptr) animator->SetTrigger("Talk");
    if (voice != nullptr && audio != nullptr && audio->pizza) voice->PlayOneShot(audio->pizza);
    // An angry person speaks at most once in 10 s: CanGreet is cleared here and Greetable sets it
    // again. The ordinary greeting below has no such pause.
    CanGreet = false;
    Invoke("Greetable", 10.0f);
    return;
  }
  const engine::NavMeshAgent* a = Agent();
  if (a != nullptr && a->isStopped()) return;
  const int g = engine::Random::Range(0, 6);
  if (animator != nullptr) animator->SetTrigger("Hi_" + std::to_string(g));
  // The gesture is 0 to 5, but the sound list may be shorter or hold gaps; the gesture is then
  // made in silence.
  if (voice != nullptr && audio != nullptr && static_cast<size_t>(g) < audio->gestureSounds.size() &&
      audio->gestureSounds[static_cast<size_t>(g)]) {
    voice->PlayOneShot(audio->gestureSounds[static_cast<size_t>(g)]);
  }
}

void ManAI::Greetable() { CanGreet = true; }

void ManAI::OnAnimatorIK(int) {
  if (!lookAtPlayer) return;
  const GameManager* hub = GameManager::Instance();
  const float d = hub != nullptr ? hub->DistanceFromPlayer(transform()->position()) : engine::Mathf::Infinity;
  // Eases toward 1 within 10 units of the player and toward 0 beyond. From 0 at a 0.02 s frame the
  // weight becomes 0.02, so the head turns gradually. Without a game manager the distance is
  // infinite and the gaze fades.
  lookAtWeight = engine::Mathf::Lerp(lookAtWeight, d < 10.0f ? 1.0f : 0.0f, engine::Time::deltaTime());
  // The pass starts every look-at at weight 0: a person looking at nobody (most of the
  // crowd, far from the player) has nothing to set and no camera to look up.
  if (lookAtWeight == 0.0f) return;
  engine::Animator* animator = anim.get();
  const engine::Camera* view = engine::Camera::main();
  if (animator != nullptr && view != nullptr) {
    animator->SetLookAtPosition(view->transform()->position());
    animator->SetLookAtWeight(lookAtWeight);
  }
}

// Switches the costly parts of a person off and on. Living police are exempt. For the dead only
// the rig is switched, never the animator, which Die turned off so that it does not fight the
// ragdoll; a body that died frozen is left alone.
void ManAI::Optimize(bool activateStuff) {
  engine::GameObject* bones = rig.get();
  if (IsAlive) {
    if (IsPolice) return;
    if (engine::Animator* animator = anim.get()) animator->SetEnabled(activateStuff);
    if (bones != nullptr) bones->SetActive(activateStuff);
  } else if (!IsFrozen && bones != nullptr) {
    bones->SetActive(activateStuff);
  }
}

void ManAI::TakeDamage(int32_t damageTaken, engine::Vector3 hitForce, bool headHit) {
  if (IsAlive && !IsFrozen && engine::Random::Range(0, 100) < 30) SetRandomTarget();
  if (!IsPolice) {
    // Tested before the damage is taken off, so this reaction belongs to the first hit on a person
    // with exactly 100 health. Of the draws 0 to 99, 70 and above fight back and the rest run: 30
    // against 70 percent.
    if (health == 100 && !IsFrozen) {
      if (danceId > 0) {
        if (engine::Animator* animator = anim.get()) animator->applyRootMotion = false;
      }
      if (engine::Random::Range(0, 100) >= 70) {
        GoAfterPlayer();
      } else {
        RunForLife();
      }
    }
    if (engine::NavMeshAgent* a = Agent(); a != nullptr && a->isStopped()) a->SetIsStopped(false);
  }
  Scream();
  CanGreet = false;
  CancelInvoke("GetObjectInView");
  // Remembered because Die clears IsAlive; comparing the two afterwards tells whether this very
  // hit was the fatal one.
  const bool wasAlive = IsAlive;
  health -= damageTaken;
  if (health <= 0) Die(hitForce, true, headHit);
  // A member killed by this hit has already alerted its gang while it was still a member.
  if (!IsPolice && IsGangsta && !(wasAlive && !IsAlive)) AlertGang();
}

void ManAI::GoAfterPlayer() {
  IsChasingPlayer = true;
  if (engine::GameObject* trigger = hitTrigger.get()) trigger->SetActive(true);
  if (engine::Animator* animator = anim.get()) animator->SetTrigger("Fight");
  if (engine::NavMeshAgent* a = Agent()) {
    // A pose may have switched the agent off, so it is enabled before it is given a speed.
    a->SetEnabled(true);
    a->SetSpeed(runSpeed);
    // Minus one sets every bit of the mask, so no area of the mesh is closed to the chase.
    a->SetAreaMask(-1);
  }
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayGlobalAudio(audio->shockSound);
  MakeAngryEyes();
  InvokeRepeating("SetPoliceTarget", 0.0f, 1.0f);
  // Otherwise the wandering call would go on handing the agent random places during the chase.
  CancelInvoke("SetRandomTarget");
}

void ManAI::RunForLife() {
  RunningForLife = true;
  if (engine::Animator* animator = anim.get()) {
    // Dance 12 has its own run, Run3; everyone else draws Run1 or Run2.
    animator->SetTrigger(danceId == 12 ? std::string("Run3") : "Run" + std::to_string(engine::Random::Range(1, 3)));
  }
  // Must come before SetRandomTarget, which ignores an agent that is not active.
  if (engine::NavMeshAgent* a = Agent()) a->SetEnabled(true);
  SetRandomTarget();
  SetAgentSpeed(runSpeed);
}

void ManAI::Scream() {
  if (IsPolice && !IsGangsta) return;
  engine::AudioSource* voice = aud.get();
  const AudioManager* audio = AudioManager::Instance();
  // A source that is already playing is not interrupted, so repeated hits do not restart the
  // scream.
  if (voice == nullptr || audio == nullptr || voice->isPlaying()) return;
  // Gang 999 and gangs 0 to 32 use the zombie screams. Gang 33, for instance, gets an ordinary
  // one.
  const bool zombieVoice = gangID == kZombie || (gangID >= 0 && gangID <= 32);
  PlayOwn(zombieVoice ? audio->GetZombieScream() : audio->GetRandomScream(), false);
}

// Returns true only for someone already at running speed. The call that starts the flight still
// returns false, as do calls on gang members and on people with 10 health or less, who do not run
// at all.
bool ManAI::GetScared() {
  if (IsGangsta || health <= 10) return false;
  if (AgentSpeed() == runSpeed) return true;
  RunForLife();
  Scream();
  return false;
}

void ManAI::Tumble() {
  if (engine::Animator* animator = anim.get()) animator->SetTrigger("Tumble");
  engine::AudioSource* voice = aud.get();
  const AudioManager* audio = AudioManager::Instance();
  if (!IsGangsta && voice != nullptr && audio != nullptr && !voice->isPlaying() && !audio->fearSounds.empty()) {
    if (engine::AudioClipPtr clip = audio->GetRandomFromArray(audio->fearSounds)) voice->PlayOneShot(clip);
  }
  if (danceId == 12) {
    // Follows the Tumble trigger, so that someone with dance 12 has the run queued as well.
    if (engine::Animator* animator = anim.get()) animator->SetTrigger("Run3");
  }
}

void ManAI::Duck() {
  if (engine::Animator* animator = anim.get()) animator->SetTrigger("Duck");
  SetAgentSpeed(0.0f);
}

void ManAI::StopAgentAnim(int stop) {
  if (engine::NavMeshAgent* a = Agent()) {
    // Exactly 1 stops the agent and every other value lets it go on. A stopped agent also keeps
    // Greet silent, until this method or a hit in TakeDamage clears the flag.
    if (stop == 1) {
      a->SetIsStopped(true);
    } else {
      a->SetIsStopped(false);
      engine::Log::Info("start");
    }
  }
  engine::Log::Info(std::to_string(stop));
}

void ManAI::Die(engine::Vector3 hitForce, bool callPolice, bool headHit) {
  // Makes death happen once: a second hit, or a car and a body in the same frame, finds IsAlive
  // cleared and pays, counts and spawns nothing again.
  if (!IsAlive) return;
  IsAlive = false;
  // The animator and agent go off before the bodies are freed, since both would keep moving what
  // physics should now move.
  if (engine::Animator* animator = anim.get()) animator->SetEnabled(false);
  if (engine::NavMeshAgent* a = Agent()) a->SetEnabled(false);
  if (engine::CapsuleCollider* body = coll.get()) body->SetEnabled(false);
  if (engine::GameObject* trigger = hitTrigger.get()) trigger->SetActive(false);
  SetBodies(true);
  // Optimize may have hidden the rig of a distant person, and a ragdoll needs its bones active.
  if (engine::GameObject* bones = rig.get()) bones->SetActive(true);
  if (!bodies.empty()) {
    if (engine::Rigidbody* pelvis = bodies.front().get()) pelvis->AddForce(hitForce, engine::ForceMode::Impulse);
  }
  // Drops all pending calls, such as blinking, wandering and unfreezing. It must stand before the
  // next line, or the clean-up booked there would be dropped too.
  CancelInvoke();
  Invoke("EnableDestroy", 10.0f);
  Scream();

  AIManager* population = AIManager::Instance();
  GameManager* hub = GameManager::Instance();
  if (IsPolice) {
    if (PoliceTrigger* trigger = popoTrigger.get()) trigger->gameObject()->SetActive(false);
    if (engine::GameObject* flash = muzzle.get()) flash->SetActive(false);
    if (!IsGangsta && population != nullptr) {
      population->SubtractPolice();
      // A fallen officer is replaced by one of the same sort: the second argument is 2 for a
      // shooter and 1 otherwise.
      population->SpawnPoPos(1, IsShooter ? 2 : 1);
    }
    if (engine::Transform* icon = policeLocator.get()) engine::Destroy(icon->gameObject());
    if (population != nullptr) {
      engine::Transform* self = transform();
      std::erase_if(population->alivePolice, [self](const engine::Ref<engine::Transform>& r) { return !r || r.get() == self; });
    }
    if (callPolice && !IsGangsta && hub != nullptr) hub->WantedLevelUp(1);
  } else if (!IsGangsta && callPolice && !IsChasingPlayer && hub != nullptr) {
    hub->WantedLevelUp(1);
  }
  // Seven of the ten draws, 0 to 6, leave cash: 70 percent. Cheat objects and zombies leave none.
  if (!IsCheatObject && gangID != kZombie && engine::Random::Range(0, 10) <= 6 && hub != nullptr) {
    hub->SpawnCash(transform()->position() + engine::Vector3(0, 1, 0));
  }
  if (FxManager* fx = FxManager::Instance()) {
    const engine::Rigidbody* pelvis = !bodies.empty() ? bodies.front().get() : nullptr;
    fx->PlayBloodPs(pelvis != nullptr ? pelvis->transform()->position() : transform()->position());
  }
  if (callPolice) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowActionMessage(headHit);
    const ProgressManager* progress = ProgressManager::Instance();
    FxManager* fx = FxManager::Instance();
    if (progress != nullptr && progress->SMKs && fx != nullptr) fx->SloMoShort(0.2f, 0.3f);
  }
  RemoveFromAiList();
  // The gang hears of the death while the dead one still counts as a member: leaving the
  // gang may renumber or replace it.
  if (IsGangsta && !IsPolice) AlertGang();
  if (InStreetGang(gangID) && population != nullptr) population->UpdateGang(this);
  if (IsGangsta) {
    if (IsPolice && gangID == kStoryGang) {
      MissionControl* story = MissionControl::Control();
      const Mission* giver = story != nullptr && !story->missions.empty() ? story->missions.front().get() : nullptr;
      const engine::GameObject* area = giver != nullptr ? giver->gangMission1.get() : nullptr;
      const engine::BoxCollider* box = area != nullptr ? area->GetComponent<engine::BoxCollider>() : nullptr;
      // AlertGang switches this box off when the story gang turns hostile, so a kill counts for
      // the mission only after that, or when there is no box at all.
      if (story != nullptr && (box == nullptr || !box->enabled())) story->GangstaKilled();
    }
    if (gangID == kZombie) {
      // A zombie pays 3 to 9 straight to the bank, in place of the cash it is barred from dropping
      // above.
      if (Bank* bank = Bank::Instance()) bank->CollectMoney(engine::Random::Range(3, 10));
      if (hub != nullptr) --hub->aliveZombies;
    }
  }
  if (engine::AudioSource* voice = aud.get(); voice != nullptr && voice->clip) voice->Stop();
}

void ManAI::RemoveFromAiList() {
  AIManager* population = AIManager::Instance();
  if (population == nullptr) return;
  // The flags must still say what they said when the person was listed, since they alone choose
  // which list is searched.
  auto& list = IsIdle ? population->idlePeople : (IsShopkeeper ? population->shopPeople : population->alivePeople);
  engine::Transform* self = transform();
  std::erase_if(list, [self](const engine::Ref<engine::Transform>& r) { return !r || r.get() == self; });
}

void ManAI::EnableDestroy() {
  // Die books this 10 s ahead and the first check waits 3 s more, so a body lies at least 13 s
  // before the culler looks at it, then every 3 s.
  if (Culler* culler = GetComponentInChildren<Culler>(true)) culler->InvokeRepeating("CheckNDestroy", 3.0f, 3.0f);
}

void ManAI::AlertGang() {
  engine::Log::Info("alertred");
  SetAgentSpeed(0.0f);
  if (gangID == kStoryGang) {
    MissionControl* story = MissionControl::Control();
    const Mission* giver = story != nullptr && !story->missions.empty() ? story->missions.front().get() : nullptr;
    engine::GameObject* area = giver != nullptr ? giver->gangMission1.get() : nullptr;
    if (area == nullptr) return;
    // The whole story gang turns together, inactive members included. Switching the box off
    // afterwards is what lets Die count their deaths.
    for (ManAI* member : area->GetComponentsInChildren<ManAI>(true)) member->BecomePolice();
    if (auto* box = area->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    if (AudioManager* audio = AudioManager::Instance()) {
      if (engine::AudioSource* music = audio->gangMusic.get()) {
        music->loop = true;
        music->Play();
      }
      audio->PlayGlobalAudio(audio->shockSound);
    }
    return;
  }
  AIManager* population = AIManager::Instance();
  if (population == nullptr) return;
  // The member's own gang: a stale id (the gangs were renumbered) is looked up by membership.
  int32_t own = gangID;
  auto holds = [this](const Gang& gang) {
    return std::any_of(gang.members.begin(), gang.members.end(), [this](const engine::Ref<ManAI>& m) { return m.get() == this; });
  };
  // Trusts gangID only if that gang really holds this member. With gangID 3 but membership in gang
  // 1, own becomes 1. An id of 420 or more that no gang holds, such as 999, is passed on
  // unchanged.
  if (own < 0 || static_cast<size_t>(own) >= population->Gangs.size() || !holds(population->Gangs[static_cast<size_t>(own)])) {
    const auto it = std::find_if(population->Gangs.begin(), population->Gangs.end(), holds);
    // A street-gang id of someone no gang holds (a body that left it) alerts nobody.
    if (it != population->Gangs.end()) {
      own = static_cast<int32_t>(it - population->Gangs.begin());
    } else if (InStreetGang(own)) {
      own = -1;
    }
  }
  population->AlertGang(own);
}

// Decides by speed and health what a car does. Below kParkedSpeed nothing happens, and police also
// shrug off anything below kHarmlessSpeed. A part without a rigid body has no speed to judge and
// skips both tests, so it kills anyone of 200 health or less.
void ManAI::HitByCar(engine::Collider& part) {
  engine::Rigidbody* body = part.attachedRigidbody();
  const float carSpeed = body != nullptr ? body->velocity().magnitude() : 0.0f;
  // Walking into a parked car is no accident.
  if (body != nullptr && carSpeed < kParkedSpeed) return;
  if (static_cast<float>(health) <= kToughHealth) {
    if (IsPolice && body != nullptr && carSpeed < kHarmlessSpeed) return;
    bool byPlayer = false;
    if (const FollowAI* driver = part.GetComponentInParent<FollowAI>(true)) {
      // A driver component that is switched off means the player has the wheel. Cars without one
      // are compared with the car the player is driving. The answer becomes callPolice in Die, so
      // only the player's own accidents raise the wanted level.
      byPlayer = !driver->enabled();
    } else if (const GameManager* hub = GameManager::Instance()) {
      const MobileInputGet* driven = hub->carToDrive.get();
      byPlayer = driven != nullptr && part.GetComponentInParent<MobileInputGet>(true) == driven;
    }
    Die(engine::Vector3::zero(), byPlayer, false);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayRandomCarAHit();
    return;
  }
  if (body != nullptr) {
    // The car's velocity is replaced, not added to: it leaves at 20 units per second, directly
    // away from the person, however fast it came.
    body->SetVelocity((part.transform()->position() - transform()->position()).normalized() * 20.0f);
  }
}

void ManAI::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Car")) {
    HitByCar(other);
  } else if (other.CompareTag("Phzx")) {
    const engine::Vector3 offset = other.transform()->position() - transform()->position();
    // Switched off first, so one object hurts one person once.
    other.gameObject()->SetActive(false);
    Tumble();
    // From 100 health, six hits leave 4 and the seventh kills. The push has no vertical part and
    // is only used by Die.
    TakeDamage(16, engine::Vector3(offset.x, 0, offset.z) * 350.0f, false);
  } else if (other.CompareTag("NPC")) {
    // Only a body still in motion kills; a resting one is just in the way.
    const engine::Rigidbody* body = other.attachedRigidbody();
    if (body == nullptr || body->velocity().magnitude() < kHarmlessSpeed) return;
    // A hit more than 1 unit above the person's origin counts as a head hit.
    const bool head = other.transform()->position().y - transform()->position().y > 1.0f;
    Die(body->velocity(), false, head);
  }
}

void ManAI::StartDancing() {
  if (engine::Animator* animator = anim.get()) animator->SetTrigger("Dance" + std::to_string(engine::Random::Range(1, 3)));
  // Taken from the flags rather than from the agent, so a second dance begun while the speed is 0
  // still stores a real speed.
  currentSpeed = (IsChasingPlayer || RunningForLife) ? runSpeed : walkSpeed;
  SetAgentSpeed(0.0f);
  if (CanGreet) CancelInvoke("GetObjectInView");
  Invoke("DanceToNormal", 10.0f);
  // Only a trigger that was active is switched off and booked to return; one that was already off
  // stays off after the dance.
  if (PoliceTrigger* trigger = popoTrigger.get(); trigger != nullptr && trigger->gameObject()->activeSelf()) {
    trigger->gameObject()->SetActive(false);
    Invoke("EnablePopoTrigger", 10.0f);
  }
}

// Ends the dance by what the person was doing before. Flight is tested before the chase, and an
// officer, who chases from the start, goes back to fighting. The others take their pose again.
void ManAI::DanceToNormal() {
  SetAgentSpeed(currentSpeed);
  if (RunningForLife) {
    RunForLife();
  } else if (IsChasingPlayer) {
    if (engine::GameObject* trigger = hitTrigger.get()) trigger->SetActive(true);
    if (engine::Animator* animator = anim.get()) animator->SetTrigger("Fight");
  } else if (!IsPolice) {
    TakePose(false);
  }
  if (CanGreet) InvokeRepeating("GetObjectInView", 1.0f, 0.1f);
}

void ManAI::EnablePopoTrigger() {
  if (PoliceTrigger* trigger = popoTrigger.get()) trigger->gameObject()->SetActive(true);
}

void ManAI::Freeze() {
  // A second freeze must not get further: it would store the frozen speed 0 as lastSpeed, and the
  // person would never move again. It does not lengthen the 5 s either.
  if (IsFrozen) return;
  IsFrozen = true;
  CanGreet = false;
  if (engine::Animator* animator = anim.get()) animator->SetSpeed(0.0f);
  lastSpeed = AgentSpeed();
  SetAgentSpeed(0.0f);
  Invoke("UnFreeze", 5.0f);
}

void ManAI::UnFreeze() {
  // Without a freeze in force lastSpeed is out of date, so a stray call must not write it to the
  // agent.
  if (!IsFrozen) return;
  IsFrozen = false;
  CanGreet = true;
  if (engine::Animator* animator = anim.get()) animator->SetSpeed(1.0f);
  SetAgentSpeed(lastSpeed);
}

// Built on the first call and shared by all people. Each method that this class books or cancels
// by name is listed here, so renaming one means changing its entry and the strings given to
// Invoke, InvokeRepeating and CancelInvoke together.
const engine::MethodTable& ManAI::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<ManAI>(
      "ManAI", {{"SetPoliceTarget", &ManAI::SetPoliceTarget},
                {"SetRandomTarget", &ManAI::SetRandomTarget},
                {"RandomWalk", &ManAI::RandomWalk},
                {"EnableAgent", &ManAI::EnableAgent},
                {"RandomiseAppearance", &ManAI::RandomiseAppearance},
                {"MakeAngryEyes", &ManAI::MakeAngryEyes},
                {"CloseEyes", &ManAI::CloseEyes},
                {"OpenEyes", &ManAI::OpenEyes},
                {"DeadEyes", &ManAI::DeadEyes},
                {"GetObjectInView", &ManAI::GetObjectInView},
                {"Greet", &ManAI::Greet},
                {"Greetable", &ManAI::Greetable},
                {"RunForLife", &ManAI::RunForLife},
                {"GoAfterPlayer", &ManAI::GoAfterPlayer},
                {"Scream", &ManAI::Scream},
                {"Tumble", &ManAI::Tumble},
                {"Duck", &ManAI::Duck},
                {"StopAgentAnim", &ManAI::StopAgentAnim},
                {"DanceToNormal", &ManAI::DanceToNormal},
                {"EnablePopoTrigger", &ManAI::EnablePopoTrigger},
                {"RemoveFromAiList", &ManAI::RemoveFromAiList},
                {"EnableDestroy", &ManAI::EnableDestroy},
                {"StartDancing", &ManAI::StartDancing},
                {"UnFreeze", &ManAI::UnFreeze},
                {"AlertGang", &ManAI::AlertGang},
                {"BecomePolice", &ManAI::BecomePolice},
                {"BecomePoliceNow", &ManAI::BecomePoliceNow},
                {"ChasePlayer", &ManAI::ChasePlayer},
                {"ShootCar", &ManAI::ShootCar},
                {"StartHitting", &ManAI::StartHitting},
                {"StopHitting", &ManAI::StopHitting},
                {"Shoot", &ManAI::Shoot},
                {"ThrowGrenade", &ManAI::ThrowGrenade},
                {"ApplyDamage", &ManAI::ApplyDamage},
                {"HitPlayer", &ManAI::HitPlayer},
                {"DeMuzzle", &ManAI::DeMuzzle},
                {"DeActivatePoliceDirectionIndicator", &ManAI::DeActivatePoliceDirectionIndicator},
                {"DisableWalking", &ManAI::DisableWalking},
                {"BecomeIdle", &ManAI::BecomeIdle}});
  return table;
}

}  // namespace game
