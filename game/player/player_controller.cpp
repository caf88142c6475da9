/*
 * Keeps the character's health and walking state and reacts to the volumes it enters. Damage goes
 * through TakeDamage, which calls Die at zero; death and hard landings both lead to SpawnRagdoll,
 * and the active ragdoll in turn makes TakeDamage ignore further hits. OnTriggerEnter sorts
 * colliders by tag, then by name, and passes the longer reactions to small handlers. Timed endings
 * are scheduled by name and depend on the table in Methods. The managers are looked up when needed
 * and checked for null, so a missing one skips its own step and not the rest.
 */
#include "game/player/player_controller.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "game/city/ai_manager.h"
#include "game/city/jump_scare.h"
#include "game/city/man_ai.h"
#include "game/city/mission_control.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/player/look.h"
#include "game/player/player_ragdoll.h"
#include "game/player/ragdoll_fall.h"
#include "game/save/inventory.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/heli_controller.h"
#include "game/vehicles/mobile_input_get.h"
#include "game/weapons/shooter.h"

namespace game {

namespace {

constexpr float kHealFirstDelay = 10.0f;
constexpr float kHealPeriod = 3.0f;
constexpr int32_t kHealStep = 2;
/// Healing stops above this health, so it tops out at 98 or 99.
constexpr int32_t kHealCeiling = 97;
constexpr float kWalkDamping = 0.2f;
constexpr float kInvulnerableSeconds = 60.0f;
constexpr float kScaredSeconds = 3.0f;
constexpr float kZapSeconds = 8.0f;
constexpr float kStandUpDelay = 2.0f;
constexpr float kAimSensitivityFactor = 0.5f;
constexpr float kFieldOfView = 60.0f;

// Big messages; none of them may contain "Comp" or "Fail", which the display celebrates
// or mourns as a mission's end.
constexpr const char* kSavedMessage = "Game Saved";
constexpr const char* kNotSavedMessage = "Could not save the game";
constexpr const char* kArrivedMessage = "You have arrived";

void SetActive(engine::GameObject* object, bool active) {
  if (object != nullptr) object->SetActive(active);
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) { SetActive(object.get(), active); }

void ShowDriveButton(bool show) {
  if (UIManager* ui = UIManager::Instance()) ui->ShowDriveButton(show);
}

// The electric-shock effect: the fourth child of the ragdoll's watched body.
engine::GameObject* ShockEffect(const engine::Transform* ragdoll) {
  // GetChild(1) needs two children and GetChild(3) below needs four, so a ragdoll built
  // differently gives null, which SetActive above accepts.
  if (ragdoll == nullptr || ragdoll->childCount() < 2) return nullptr;
  const engine::Transform* body = ragdoll->GetChild(1);
  if (body == nullptr || body->childCount() < 4) return nullptr;
  engine::Transform* effect = body->GetChild(3);
  return effect != nullptr ? effect->gameObject() : nullptr;
}

// Inside PlayerController the name PlayerRagdoll means the member reference; out here it means the
// component type.
PlayerRagdoll* RagdollOf(const engine::Transform* ragdoll) {
  return ragdoll != nullptr ? ragdoll->gameObject()->GetComponent<PlayerRagdoll>() : nullptr;
}

}  // namespace

void PlayerController::Awake() {
  anim = GetComponent<engine::Animator>();
  look_ = GetComponentInChildren<Look>(true);
  // Camera, grabber and shooter sit on the same object as the look. Without a look they stay
  // empty, which is why later uses check them.
  if (Look* view = look_.get()) {
    fpsCam = view->GetComponent<engine::Camera>();
    gb = view->GetComponent<Grabber>();
    myShooter = view->GetComponent<Shooter>();
  }
  controller = GetComponent<engine::FirstPersonController>();
  charCtrl = GetComponent<engine::CharacterController>();
}

void PlayerController::Start() { InvokeRepeating("Heal", kHealFirstDelay, kHealPeriod); }

void PlayerController::Update() {
  engine::Animator* animator = anim.get();
  if (animator == nullptr) return;
  // The absolute value lets backward or leftward input drive the walk animation too: Vertical at
  // -1 alone gives 1.
  const float walk = std::fabs(engine::Input::GetAxis("Horizontal") + engine::Input::GetAxis("Vertical"));
  animator->SetFloat("walkSpeed", walk, kWalkDamping, kWalkDamping);
}

void PlayerController::FixedUpdate() {
  // Exact on purpose: the low-gravity cheat's -2 turns fall damage off, clock and all.
  if (engine::Physics::gravity().y != kFallGravity) return;
  const engine::CharacterController* walker = charCtrl.get();
  if (walker == nullptr) return;
  if (!walker->isGrounded()) {
    airTime += engine::Time::fixedDeltaTime() * engine::Time::timeScale();
    return;
  }
  if (airTime > kSafeAirTime && !hmmm) {
    // The whole time in the air counts, not just the part above the safe second: 1.5 s costs 12
    // health. The damage has to come before the ragdoll, because TakeDamage ignores a character
    // that is already ragdolled.
    TakeDamage(engine::Mathf::TruncToInt(airTime * kFallDamagePerSecond));
    SpawnRagdoll(engine::Vector3::zero(), false);
  }
  // Cleared on every grounded step, so harmless hops do not add up and a landing while
  // invulnerable is forgotten.
  airTime = 0.0f;
}

void PlayerController::Heal() {
  if (health > kHealCeiling) return;
  health += kHealStep;
  if (UIManager* ui = UIManager::Instance()) ui->UpdateHealthBar(health, 0);
}

bool PlayerController::Ragdolled() const {
  // Read from the ragdoll object itself, so there is no separate flag to keep in step with it. A
  // missing ragdoll counts as walking.
  const engine::Transform* ragdoll = PlayerRagdoll.get();
  return ragdoll != nullptr && ragdoll->gameObject()->activeSelf();
}

void PlayerController::TakeDamage(int damage_) {
  const GameManager* hub = GameManager::Instance();
  if (hmmm || !IsAlive || Ragdolled() || (hub != nullptr && hub->IsSwitching)) return;
  // Saturating, so a huge hit stops at the lowest integer instead of wrapping round to a positive
  // health.
  health = engine::Mathf::SaturatingSub(health, damage_);
  // Death waits during an arrest; a character left alive at 0 would never stand up
  // from its next fall.
  if (hub != nullptr && hub->busted && health <= 0) health = 1;
  // Drawn after the arrest rule, so the bar shows the 1 that is kept. The second argument is the
  // full hit, even when less health was left.
  if (UIManager* ui = UIManager::Instance()) ui->UpdateHealthBar(health, damage_);
  if (health <= 0) Die();
}

void PlayerController::TakeFallDamage(int dmg) { TakeDamage(dmg); }

void PlayerController::Die() {
  GameManager* hub = GameManager::Instance();
  // Checked here as well, because Die is public and a direct call bypasses the hold in TakeDamage.
  if (hub != nullptr && hub->busted) return;
  // Set before the effects and the game over, so any TakeDamage call they cause returns at once.
  IsAlive = false;
  if (hub != nullptr && hub->InTheCar) {
    if (engine::Camera* camera = engine::Camera::main()) camera->gameObject()->SetActive(false);
    if (FxManager* fx = FxManager::Instance()) fx->PlayExplposionPs(transform()->position());
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayGrenadeSound();
  }
  // A character that is already down keeps its ragdoll and its motion.
  if (!Ragdolled()) SpawnRagdoll(engine::Vector3::zero(), false);
  if (hub != nullptr) hub->GameOver();
  // Otherwise the repeating Heal would go on raising a dead character's health and redrawing the
  // bar.
  CancelInvoke("Heal");
}

void PlayerController::SpawnRagdoll(engine::Vector3 force, bool jumpFromCar) {
  GameManager* hub = GameManager::Instance();
  if (hub != nullptr && hub->IsSwitching) return;
  engine::Transform* body = transform();
  // The character moves out first, because the swap below is handed this same body. Without a hub
  // the exit distance is 0.
  if (jumpFromCar) RagdollFall::StepOutOfVehicle(*body, hub != nullptr ? hub->carExitDist : 0.0f);
  // When the swap does not happen, nothing else may: no launch, no hidden crosshairs and no
  // stand-up timer.
  if (!RagdollFall::SwapIn(*body, nullptr, PlayerRagdoll.get())) return;
  // The vector is set directly as a velocity, so mass plays no part: (0, 1, 0) means one unit per
  // second upwards.
  if (engine::Rigidbody* root = PlayerRoot.get()) root->SetVelocity(force);
  ShowDriveButton(false);
  if (UIManager* ui = UIManager::Instance(); ui != nullptr && ui->ch_dot) {
    // Hiding the dot's parent hides everything grouped with the dot, and leaves the dot's own
    // active flag for Aim and ResetFov.
    if (engine::Transform* crosshairs = ui->ch_dot->transform()->parent()) crosshairs->gameObject()->SetActive(false);
  }
  // Only a character with health left is scheduled to get up, and screams. After a fatal hit the
  // ragdoll stays down.
  if (health > 0) {
    if (hub != nullptr) hub->Invoke("TryStandUp", kStandUpDelay);
    if (AudioManager* audio = AudioManager::Instance(); audio != nullptr && !audio->manScream.empty()) {
      audio->PlayGlobalAudio(audio->manScream.front());
    }
  }
}

void PlayerController::Hmm() {
  hmmm = true;
  // The population keeps its own copy of the flag, so NotHmm has to clear both.
  if (AIManager* population = AIManager::Instance()) population->hmm = true;
  Invoke("NotHmm", kInvulnerableSeconds);
}

void PlayerController::NotHmm() {
  hmmm = false;
  if (AIManager* population = AIManager::Instance()) population->hmm = false;
}

void PlayerController::BeBrave() { scared = false; }

void PlayerController::OnTriggerEnter(engine::Collider& other) {
  const std::string& name = other.gameObject()->name;
  // The first match wins: a collider with one of these tags is not tested by name, even if it
  // bears a name listed further down.
  if (other.CompareTag("CDoor")) {
    EnterVehicleDoor(other);
  } else if (other.CompareTag("Save")) {
    SaveAtSavePoint();
  } else if (other.CompareTag("Inter")) {
    if (AIManager* population = AIManager::Instance()) population->MinimizeDist();
  } else if (other.CompareTag("Finish")) {
    ArriveAtDestination();
  } else if (other.CompareTag("Spooky")) {
    EnterSpookyZone(other);
  } else if (name == "CLT") {
    if (MissionControl* story = MissionControl::Control()) story->PickUP();
    // Deactivated so that the same pick-up cannot be collected twice.
    other.gameObject()->SetActive(false);
  } else if (name == "GANG") {
    EnterGangZone(other);
  } else if (name == "CutS") {
    if (MissionControl* story = MissionControl::Control()) story->StartCutScene();
  } else if (name == "Electricity" && !hmmm) {
    TouchElectricFence();
  }
}

void PlayerController::EnterVehicleDoor(engine::Collider& door) {
  GameManager* hub = GameManager::Instance();
  UIManager* ui = UIManager::Instance();
  // The trigger is the door, and the vehicle is its parent. Cars and helicopters are recognised by
  // their component, a plane by the door's name alone, so the hub receives a plain transform for
  // it.
  engine::Transform* vehicle = door.transform()->parent();
  if (vehicle != nullptr && hub != nullptr) {
    if (auto* car = vehicle->gameObject()->GetComponent<MobileInputGet>()) {
      hub->carToDrive = car;
      if (ui != nullptr) ui->vType = VehicleType::Car;
    } else if (auto* heli = vehicle->gameObject()->GetComponent<HeliController>()) {
      hub->heliToDrive = heli;
      if (ui != nullptr) ui->vType = VehicleType::Helicopter;
    } else if (door.gameObject()->name == "PDoor") {
      hub->planeToDrive = vehicle;
      if (ui != nullptr) ui->vType = VehicleType::Plane;
    }
  }
  ShowDriveButton(true);
}

void PlayerController::SaveAtSavePoint() {
  Inventory* inventory = Inventory::Instance();
  // A missing inventory counts as a failed save, so the player is not told that the game was
  // saved.
  const bool saved = inventory != nullptr && inventory->SaveGameAll();
  if (UIManager* ui = UIManager::Instance()) ui->ShowMessage(saved ? kSavedMessage : kNotSavedMessage);
}

void PlayerController::ArriveAtDestination() {
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) return;
  ui->RemoveMarker();
  ui->ShowMessage(kArrivedMessage);
}

void PlayerController::EnterSpookyZone(engine::Collider& zone) {
  // For 3 s after a scare, entering a zone just writes the log line. The spell runs from the
  // moment of entry, not from the delayed scare, and starts even if the zone has no JumpScare.
  if (!scared) {
    if (JumpScare* scare = zone.gameObject()->GetComponent<JumpScare>()) {
      scare->Invoke("Scare", static_cast<float>(engine::Random::Range(0, 3)));
    }
    scared = true;
    Invoke("BeBrave", kScaredSeconds);
    engine::Log::Info("scared");
  }
  engine::Log::Info("triggerred spooked");
}

void PlayerController::EnterGangZone(engine::Collider& zone) {
  if (ManAI* member = zone.gameObject()->GetComponentInChildren<ManAI>()) member->AlertGang();
  AudioManager::Play(&AudioManager::shockSound);
  // A gang zone fires once.
  if (auto* box = zone.gameObject()->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
}

void PlayerController::TouchElectricFence() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayZap();
  // The effect belongs to the ragdoll, so it is switched on before the swap and shows as soon as
  // the ragdoll does. StopZapping turns it off 8 s later.
  SetActive(ShockEffect(PlayerRagdoll.get()), true);
  SpawnRagdoll(engine::Vector3(0, 1, 0), false);
  Invoke("StopZapping", kZapSeconds);
  if (auto* ragdoll = RagdollOf(PlayerRagdoll.get())) ragdoll->GetShocks();
}

void PlayerController::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag("CDoor")) {
    if (GameManager* hub = GameManager::Instance()) {
      hub->carToDrive = nullptr;
      if (other.gameObject()->name == "PDoor") hub->planeToDrive = nullptr;
    }
    ShowDriveButton(false);
  } else if (other.CompareTag("Inter")) {
    // Undoes the MinimizeDist call made on entering the interior.
    if (AIManager* population = AIManager::Instance()) population->ResetDist();
  }
}

void PlayerController::Aim() {
  IsAiming = !IsAiming;
  if (engine::Animator* animator = anim.get()) animator->SetBool("Aim", IsAiming);
  if (Look* view = look_.get()) {
    if (IsAiming) {
      // Halves the current value, so 10 becomes 5 while aiming. Leaving aim restores the initial
      // value instead of doubling, so no rounding or later change builds up.
      view->sensitivity *= kAimSensitivityFactor;
      // From the initial value: a stored gyro setting must survive aiming.
      view->gyroSensitivity = view->inigyroSensitivity * kAimGyroFactor;
    } else {
      view->ResetSensitivity();
    }
  }
  const Shooter* shooter = myShooter.get();
  const Weapon* gun = shooter != nullptr ? shooter->CurrentGun.get() : nullptr;
  // Only a gun with a spread of exactly 0 swaps the dot for the zoom sight; with any other gun, or
  // none, the dot stays as it is.
  if (gun == nullptr || gun->spread != 0.0f) return;
  if (UIManager* ui = UIManager::Instance()) {
    SetActive(ui->ch_dot, !IsAiming);
    SetActive(ui->ch_zoom, IsAiming);
  }
}

void PlayerController::EnableSelfieMode(bool on) {
  SetActive(selfieGonk, on);
  if (engine::Camera* selfie = selfieCam.get()) selfie->gameObject()->SetActive(on);
  if (engine::Transform* rig = armRig.get()) rig->gameObject()->SetActive(!on);
  // The camera component is disabled, not its object, because the look and the shooter sit on that
  // object and would stop with it.
  if (engine::Camera* camera = fpsCam.get()) camera->SetEnabled(!on);
  if (engine::FirstPersonController* walker = controller.get()) walker->SetWalkSpeed(on ? kSelfieSpeed : kRunSpeed);
}

void PlayerController::SetSkin(const std::shared_ptr<engine::Texture>& skin, int unlocked, int locked) {
  if (playerMat) playerMat->SetMainTexture(skin);
  Shooter* shooter = myShooter.get();
  if (shooter == nullptr) return;
  // Each gun is checked separately, so a missing one does not keep the other from changing. The
  // pair is updated together to leave one signature gun usable.
  if (Weapon* gun = shooter->Gun(unlocked)) gun->IsLocked = false;
  if (Weapon* gun = shooter->Gun(locked)) gun->IsLocked = true;
}

void PlayerController::BecomeJack() { SetSkin(jackTex, kJackGun, kMikeGun); }

void PlayerController::BecomeMike() { SetSkin(mikeTex, kMikeGun, kJackGun); }

void PlayerController::ResetFov() {
  if (engine::Transform* rig = armRig.get()) {
    rig->SetLocalPosition(engine::Vector3::zero());
    rig->SetLocalRotation(engine::Quaternion::identity());
  }
  if (engine::Camera* camera = fpsCam.get()) camera->fieldOfView = kFieldOfView;
  // Set directly, because Aim toggles and would start aiming for a character that was not. The
  // lines around it undo the rest of what Aim changes.
  IsAiming = false;
  if (engine::Animator* animator = anim.get()) animator->SetBool("Aim", false);
  // Both initial sensitivities, the stored gyro setting included.
  if (Look* view = look_.get()) view->ResetSensitivity();
  if (UIManager* ui = UIManager::Instance()) {
    SetActive(ui->ch_dot, true);
    SetActive(ui->ch_zoom, false);
  }
}

void PlayerController::BlurCam(bool blur) {
  if (engine::Animator* animator = anim.get()) animator->SetBool("ShowFx", blur);
}

void PlayerController::StopZapping() {
  SetActive(ShockEffect(PlayerRagdoll.get()), false);
  // Cancels the pending GetShocks call on the ragdoll, which is where that timer runs; hiding the
  // effect alone would leave it scheduled.
  if (auto* ragdoll = RagdollOf(PlayerRagdoll.get())) ragdoll->CancelInvoke("GetShocks");
}

const engine::MethodTable& PlayerController::Methods() const {
  // These are the four methods this class schedules on itself by name. A newly scheduled one needs
  // an entry here, spelled exactly as in its Invoke call.
  static const engine::MethodTable table = engine::MethodTable::Of<PlayerController>(
      "PlayerController", {{"StopZapping", &PlayerController::StopZapping},
                           {"Heal", &PlayerController::Heal},
                           {"NotHmm", &PlayerController::NotHmm},
                           {"BeBrave", &PlayerController::BeBrave}});
  return table;
}

}  // namespace game
