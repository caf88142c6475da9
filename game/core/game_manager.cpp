/*
 * Holds the player's shared state in the city and drives the character switch, cut scenes,
 * destination marker, ragdoll recovery and game over. SwitchGonk saves the leaving character's
 * place, weapon and health, restores those of the next and starts StartSwitchCam. That coroutine
 * advances `currCamPoint` through three stops while Update moves the rig, and `IsSwitching` blocks
 * another switch until the rig arrives. The fly-over and the cut scenes share `switchCam`, so only
 * one of them moves it in a frame. The UI, story and progress objects are looked up when needed
 * and may be absent.
 */
#include "game/core/game_manager.h"

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/cursor.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "engine/storage/player_prefs.h"
#include "game/city/ai_manager.h"
#include "game/city/mission_control.h"
#include "game/core/hub_steps.h"
#include "game/core/my_scene_manager.h"
#include "game/core/progress_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/player/look.h"
#include "game/save/player_prefs_keys.h"
#include "game/services/ad_manager.h"
#include "game/services/selfie.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

/// The fly-over's roll on the way up and across.
constexpr float kSwitchLodBias = 10.0f;
// In decibels: -80 is an amplitude factor of 0.0001, while 0 leaves the level unchanged.
constexpr float kMutedVolume = -80.0f;

// Accepts null so that callers can pass an unset reference straight in.
void SetActive(engine::GameObject* object, bool active) {
  if (object != nullptr) object->SetActive(active);
}

void SetActive(engine::Transform* transform, bool active) {
  if (transform != nullptr) transform->gameObject()->SetActive(active);
}

void ShowOnFootControls(bool show) {
  if (UIManager* ui = UIManager::Instance()) SetActive(ui->FPSControls.get(), show);
}

}  // namespace

GameManager* GameManager::Instance() { return engine::Singleton<GameManager>::Get(); }

void GameManager::Awake() {
  engine::Singleton<GameManager>::Set(this);
  if (AdManager* ads = AdManager::Instance()) ads->CacheInterstitial();
}

void GameManager::OnDestroy() { engine::Singleton<GameManager>::ClearIf(this); }

void GameManager::Start() {
  // Indexed by character id. The live values sit on the shooter and the controller; SwitchGonk
  // stores them here for the character being left.
  gonkGunIds = {0, 0, 0};
  gonkHealths = {100, 100, 0};
  if (engine::Transform* rig = switchCamAnchor.get(); rig != nullptr && rig->childCount() > 0) {
    // The camera is a child of the rig, so it travels with it, and a zero local pose puts it back
    // at the rig's centre.
    switchCam = rig->GetChild(0);
  }
  if (PlayerController* character = player.get()) policeTarget = character->transform();

  heroes = engine::PlayerPrefs::GetInt(MyPlayerPrefs::Heros, 0);
  ProgressManager* progress = ProgressManager::Instance();
  int id = 0;
  // Only a stored value of 1 honours the selected character; otherwise the choice is reset to 0 in
  // both places.
  if (heroes == 1) {
    id = progress != nullptr ? progress->selectedCharacter : 0;
  } else {
    if (progress != nullptr) progress->selectedCharacter = 0;
    selectedGonk = 0;
  }
  SpawnPlayer(id);

  if (progress != nullptr) {
    progress->InitScene();
    engine::Gyroscope& gyro = engine::Input::gyro();
    if (gyro.isSupported() && progress->enableGyro) gyro.SetEnabled(true);
  }
}

engine::Transform* GameManager::StandingPoint(int id) const {
  // The sign is checked before the cast to size_t. The entry itself may also be unset, so null
  // covers both a bad id and a missing point.
  if (id < 0 || static_cast<size_t>(id) >= gonkPositions.size() || id >= kCharacterCount) return nullptr;
  return gonkPositions[static_cast<size_t>(id)].get();
}

void GameManager::SpawnPlayer(int id) {
  if (StandingPoint(id) == nullptr) {
    engine::Log::Warning("GameManager: character " + std::to_string(id) + " has no standing point; spawning 0");
    id = 0;
    // Written back so that the stored choice agrees with the character that really spawns.
    if (ProgressManager* progress = ProgressManager::Instance()) progress->selectedCharacter = 0;
  }
  // Set before the calls below, because SwitchCharacter and ShowPowerButton read it rather than
  // take the id.
  selectedGonk = id;
  PlayerController* character = player.get();
  // Point 0 can be missing as well; the character then stays where it is.
  if (const engine::Transform* point = StandingPoint(id); point != nullptr && character != nullptr) {
    character->transform()->SetPositionAndRotation(point->position(), point->rotation());
  }
  SwitchCharacter();
  if (UIManager* ui = UIManager::Instance()) {
    ui->ChangeGonkUI(id);
    ui->DisableOtherChars();
    if (selectedGonk == 1) ui->EnableRichieButton();
  }
  ShowPowerButton();
}

void GameManager::ShowPowerButton() const {
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) return;
  for (size_t i = 0; i < ui->powBtns.size(); ++i) {
    // Leaves at most one button on: for character 1, button 1 is shown and the others are hidden.
    SetActive(ui->powBtns[i].get(), static_cast<int>(i) == selectedGonk);
  }
}

void GameManager::SwitchCharacter() {
  if (PlayerController* character = player.get()) {
    // One controller serves every character and only changes its guise: id 1 becomes Mike, any
    // other id Jack.
    if (selectedGonk == 1) {
      character->BecomeMike();
    } else {
      character->BecomeJack();
    }
    if (engine::GameObject* model = character->selfieGonk.get()) {
      if (Selfie* selfie = model->GetComponent<Selfie>()) selfie->RondomiseLook();
    }
  }
  if (UIManager* ui = UIManager::Instance()) ui->ShowGonkName();
}

void GameManager::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::T)) {
    const bool locked = engine::Cursor::lockState() == engine::CursorLockMode::Locked;
    engine::Cursor::SetLockState(locked ? engine::CursorLockMode::None : engine::CursorLockMode::Locked);
  }
  // The arrow is placed only while it is switched on, so ActivateMarker also starts and stops this
  // work.
  if (const engine::Transform* arrow = worldArrow.get(); arrow != nullptr && arrow->gameObject()->activeSelf()) {
    PositionMarker();
  }
  const float dt = engine::Time::deltaTime();
  // The fly-over wins over a cut scene, since both move the same camera.
  if (IsSwitching) {
    UpdateSwitchRig(dt);
  } else if (PlayingCutScene) {
    HubSteps::MoveCutSceneCam(switchCam.get(), cutSceneTarget.get(), camSpeed, dt);
  }
  // Shift may be held for long, but E counts only on the frame it goes down, so one press gives
  // one jump.
  if (engine::Input::GetKey(engine::KeyCode::LeftShift) && engine::Input::GetKeyDown(engine::KeyCode::E)) {
    JumpFromVehicle();
  }
}

void GameManager::UpdateSwitchRig(float dt) {
  engine::Transform* rig = switchCamAnchor.get();
  // False while the flight goes on, so what follows runs once, on arrival. A true answer must also
  // mean that the rig exists, as it is used below without a test.
  if (!HubSteps::MoveSwitchRig(rig, switchCam.get(), sCamPositions, sCamTarRot, currCamPoint, camSpeed, dt)) return;
  IsSwitching = false;
  rig->gameObject()->SetActive(false);
  ShowOnFootControls(true);
  MissionControl* story = MissionControl::Control();
  // Story goal 9 is met by completing a switch: the goal moves to 10, the first mission's object
  // is hidden and the wanted level routine starts.
  if (story != nullptr && story->currGoal == 9) {
    story->currGoal = 10;
    if (UIManager* ui = UIManager::Instance(); ui != nullptr && ui->missionText) {
      ui->missionText->SetText(story->GoalText(10));
    }
    if (!story->missions.empty()) {
      if (Mission* giver = story->missions.front().get()) giver->gameObject()->SetActive(false);
    }
    StartCoroutine("SetWantedLevel_Max");
    engine::Log::Info("YESSS ");
  }
}

void GameManager::PositionMarker() {
  const engine::Camera* camera = engine::Camera::main();
  engine::Transform* arrow = worldArrow.get();
  if (camera == nullptr || arrow == nullptr) return;
  const engine::Transform* view = camera->transform();
  if (InTheCar) {
    arrow->SetPosition(view->position() + engine::Vector3(0, carArrowOffset.y, 0) + view->forward() * carArrowOffset.z);
  } else if (const PlayerController* character = player.get()) {
    float pitch = view->localEulerAngles().x;
    // Euler angles run from 0 to 360, so a view slightly above level reads as 350; this turns it
    // into -10.
    if (pitch > 180.0f) pitch -= 360.0f;
    const engine::Transform* body = character->transform();
    // Looking up raises the arrow and looking down lowers it: pitch 0 gives 1.75, pitch 70 gives
    // -0.75 and pitch -70 gives 4.25.
    const float rise = std::fabs(pitch - 70.0f) / 140.0f * 5.0f - 0.75f;
    arrow->SetPosition(body->position() + engine::Vector3(0, rise, 0) + body->forward() * playerArrowOffset.z);
  }
  // Done after the move, since the direction depends on where the arrow now is.
  if (const engine::Transform* destination = worldMarker.get()) arrow->LookAt(*destination);
}

void GameManager::ActivateMarker(bool active) {
  SetActive(worldArrow.get(), active);
  SetActive(worldMarker.get(), active);
  AudioManager::Play(active ? &AudioManager::blip : &AudioManager::Dun);
}

void GameManager::SwitchGonk(int gonkId) {
  // A second switch in mid-flight would overwrite the camera stops and save the wrong state for
  // the character.
  if (gonkId == selectedGonk || IsSwitching) return;
  engine::Transform* target = StandingPoint(gonkId);
  engine::Transform* from = StandingPoint(selectedGonk);
  if (target == nullptr || from == nullptr) {
    engine::Log::Warning("GameManager: no standing point for a switch to character " + std::to_string(gonkId));
    return;
  }
  PlayerController* character = player.get();
  Shooter* gun = shooter.get();
  engine::Transform* rig = switchCamAnchor.get();
  // Everything the switch needs is checked before the first write, so a refused switch leaves the
  // selection, the saved values and the camera untouched.
  if (character == nullptr || gun == nullptr || rig == nullptr) {
    engine::Log::Warning("GameManager: the switch needs the character, its shooter and the camera rig");
    return;
  }
  if (ProgressManager* progress = ProgressManager::Instance()) progress->selectedCharacter = gonkId;
  engine::Transform* body = character->transform();
  // The standing point moves to where the character is left, so switching back later returns to
  // that spot.
  from->SetPositionAndRotation(body->position(), body->rotation());
  // The first stop lies above the old place and must be taken before the body is moved.
  sCamPositions[0] = body->position() + engine::Vector3(0, kSwitchHeight, 0);
  const size_t old = static_cast<size_t>(selectedGonk);
  // Saved while the shooter and the controller still hold the old character's values; they are
  // overwritten further down.
  if (old < gonkGunIds.size()) gonkGunIds[old] = gun->currGunId;
  if (old < gonkHealths.size()) gonkHealths[old] = character->health;

  const engine::Transform* eye = gun->transform();
  // Copies the eye's pose so that the flight starts from the view the player had.
  rig->SetPositionAndRotation(eye->position(), eye->rotation());
  IsSwitching = true;
  rig->gameObject()->SetActive(true);
  character->gameObject()->SetActive(false);

  selectedGonk = gonkId;
  // Only the yaw is taken from the new point; the pitch starts level.
  if (Look* look = character->look()) look->SetPitchYaw(0.0f, target->eulerAngles().y);
  sCamPositions[1] = target->position() + engine::Vector3(0, kSwitchHeight, 0);
  // The body only turns here. StartSwitchCam moves it three seconds later, when the camera is on
  // its way.
  body->SetRotation(target->rotation());
  gun->transform()->SetLocalRotation(engine::Quaternion::identity());

  const size_t next = static_cast<size_t>(gonkId);
  // An id without a saved slot gets weapon 0 and, below, health 100.
  gun->SwitchWeaponDirectly(next < gonkGunIds.size() ? gonkGunIds[next] : 0);
  character->health = next < gonkHealths.size() ? gonkHealths[next] : 100;
  if (UIManager* ui = UIManager::Instance()) ui->UpdateHealthBar(character->health, 0);

  SwitchCharacter();
  if (AIManager* population = AIManager::Instance()) population->ResetDist();
  // Started last, because it reads the new `selectedGonk` and the stops filled in above.
  StartCoroutine("StartSwitchCam");
}

// Timeline of the flight: stop 0 above the old place at once, stop 1 above the new place after 3
// s, and stop 2 at the eye after 6.5 s. UpdateSwitchRig ends the switch, not this coroutine.
engine::Routine GameManager::StartSwitchCam() {
  auto listener = [this](bool on) {
    if (engine::Transform* camera = switchCam.get()) {
      if (auto* ears = camera->gameObject()->GetComponent<engine::AudioListener>()) ears->SetEnabled(on);
    }
  };
  auto volume = [this](float dB) {
    if (TimeMaster* master = vehicleTimeMaster.get(); master != nullptr && master->masterMixer) {
      master->masterMixer->SetFloat("Vol", dB);
    }
  };

  currCamPoint = 0;
  sCamTarRot = engine::Vector3(90, 0, 0);  // straight down
  AudioManager::Play(&AudioManager::wind);
  AudioManager::Play(&AudioManager::wooshLong);
  volume(kMutedVolume);
  if (UIManager* ui = UIManager::Instance()) ui->Flash();
  ShowOnFootControls(false);
  listener(true);
  if (MySceneManager* streamer = sceneManager.get()) {
    // Asked for before the first wait, which gives the streaming about 3 s before the body is put
    // there.
    if (const engine::Transform* point = StandingPoint(selectedGonk)) streamer->LoadClosestScene(point->position());
  }
  // Remembered before the override below, as a fallback for the end of the flight.
  const float lodBefore = engine::QualitySettings::lodBias();
  engine::QualitySettings::SetLodBias(kSwitchLodBias);
  co_await engine::WaitForSeconds(3.0f);

  if (PlayerController* character = player.get()) {
    if (const engine::Transform* point = StandingPoint(selectedGonk)) {
      character->transform()->SetPosition(point->position());
    }
  }
  // Read after the body has moved, so that the last stop is the eye at the new place.
  if (const Shooter* gun = shooter.get()) sCamPositions[2] = gun->transform()->position();
  currCamPoint = 1;
  ShowPowerButton();
  co_await engine::WaitForSeconds(3.5f);

  currCamPoint = 2;
  // Until now the camera looked straight down; from here it turns towards the character's own
  // view.
  if (const Shooter* gun = shooter.get()) sCamTarRot = gun->transform()->eulerAngles();
  AudioManager::Play(&AudioManager::wooshLong);
  volume(0.0f);
  if (PlayerController* character = player.get()) {
    character->ResetFov();
    character->gameObject()->SetActive(true);
  }
  listener(false);
  // Settings that were never applied hold no usable bias; the one from before is kept then.
  const ProgressManager* progress = ProgressManager::Instance();
  // Zero, negative, infinite and NaN values all fail this test: a stored 1.5 is applied, a stored
  // 0 leaves the earlier bias.
  const bool stored = progress != nullptr && std::isfinite(progress->lodBias) && progress->lodBias > 0.0f;
  engine::QualitySettings::SetLodBias(stored ? progress->lodBias : lodBefore);
}

void GameManager::SwitchToJack() {
  if (PlayerController* character = player.get()) character->BecomeJack();
}

void GameManager::SwitchToMike() {
  if (PlayerController* character = player.get()) character->BecomeMike();
}

void GameManager::StartCutSceneCam(bool start, engine::Transform* target, const std::vector<std::string>& dlgs) {
  engine::Transform* camera = switchCam.get();
  Shooter* gun = shooter.get();
  UIManager* ui = UIManager::Instance();
  if (start) {
    if (camera != nullptr && gun != nullptr) {
      // The cut scene opens from the player's own view, and the camera then moves on from there in
      // Update.
      camera->SetPosition(gun->transform()->position());
      camera->SetEulerAngles(gun->transform()->eulerAngles());
    }
    PlayingCutScene = true;
    cutSceneTarget = target;
    if (gun != nullptr) gun->gameObject()->SetActive(false);
    SetActive(switchCamAnchor.get(), true);
    ShowOnFootControls(false);
    // Filled in before ShowDialogue at the end.
    if (ui != nullptr) ui->dialogues = dlgs;
  } else {
    if (camera != nullptr) {
      // Undoes the cut scene's movement, so that the next fly-over finds the camera centred on its
      // rig.
      camera->SetLocalPosition(engine::Vector3::zero());
      camera->SetLocalRotation(engine::Quaternion::identity());
    }
    PlayingCutScene = false;
    if (gun != nullptr) gun->gameObject()->SetActive(true);
    SetActive(switchCamAnchor.get(), false);
    ShowOnFootControls(true);
  }
  if (ui != nullptr) ui->ShowDialogue(start);
}

void GameManager::Lookback(bool back) {
  if (BasicCameraInput* input = carCamInput.get()) input->SetLookRotation(back);
}

void GameManager::BlurCams(bool blur) {
  // Driving uses the main camera's animator; on foot the controller handles the blur itself.
  if (InTheCar) {
    if (const engine::Camera* camera = engine::Camera::main()) {
      if (auto* animator = camera->GetComponent<engine::Animator>()) animator->SetBool("ShowFx", blur);
    }
  } else if (PlayerController* character = player.get()) {
    character->BlurCam(blur);
  }
}

void GameManager::RideFerrisWheel(bool ride) {
  PlayerController* character = player.get();
  // The character and its controls are always the opposite of the wheel's camera, so one call with
  // false restores walking.
  if (character != nullptr) character->gameObject()->SetActive(!ride);
  ShowOnFootControls(!ride);
  SetActive(ferrisWheelCam.get(), ride);
  if (character != nullptr) character->ResetFov();
}

void GameManager::GrabIt(bool grab) {
  PlayerController* character = player.get();
  if (character == nullptr) return;
  if (grab) {
    character->Grab();
  } else {
    character->Drop();
  }
}

engine::Transform* GameManager::RagdollBody() const {
  const PlayerController* character = player.get();
  // The same part index that TryStandUp watches, so the character rises where the resting part
  // lies.
  return HubSteps::RagdollPart(character != nullptr ? character->PlayerRagdoll.get() : nullptr, 1);
}

void GameManager::TryStandUp() {
  const PlayerController* character = player.get();
  const HubSteps::Rest rest = HubSteps::RagdollRest(character != nullptr ? character->PlayerRagdoll.get() : nullptr, 1);
  if (rest == HubSteps::Rest::NoRagdoll) return;  // standing already, or no ragdoll to stand up from
  if (rest == HubSteps::Rest::Resting) {
    StandUp();
  } else {
    // Asks again every second until the ragdoll rests or is gone.
    Invoke("TryStandUp", 1.0f);
  }
  if (PlayerController* c = player.get()) c->StopZapping();
}

void GameManager::StandUp() {
  const engine::Transform* body = RagdollBody();
  PlayerController* character = player.get();
  if (body == nullptr || character == nullptr) return;
  // A retry left over from the fall must not pull the walking character back.
  CancelInvoke("TryStandUp");
  // The position is set while the ragdoll still lies there, before the two objects trade places.
  character->transform()->SetPosition(body->position());
  character->ResetFov();
  character->gameObject()->SetActive(true);
  character->PlayerRagdoll->gameObject()->SetActive(false);
  if (UIManager* ui = UIManager::Instance(); ui != nullptr && ui->ch_dot) {
    SetActive(ui->ch_dot->transform()->parent(), true);
  }
}

float GameManager::DistanceFromPlayer(const engine::Vector3& pos) const {
  const PlayerController* character = player.get();
  // Infinity makes everything count as far away. A caller that removes distant things has to test
  // for the character first, as DestroyAfterTime does.
  if (character == nullptr) return engine::Mathf::Infinity;
  return engine::Vector3::Distance(character->transform()->position(), pos);
}

void GameManager::DestroyLastRigidBody() {
  HubSteps::ReleaseOldestProp(*this, grabRbs, [this](const engine::Vector3& at) { return DistanceFromPlayer(at); });
}

namespace {
constexpr float kGameOverSlowMo = 0.33f;
}  // namespace

void GameManager::GameOver() {
  if (FxManager* fx = FxManager::Instance()) fx->SLowMo(kGameOverSlowMo);
  AudioManager::Play(&AudioManager::wasted);
  if (UIManager* ui = UIManager::Instance()) ui->GameOver(true);
}

const engine::MethodTable& GameManager::Methods() const {
  // StartCoroutine and Invoke find methods by these strings, so a renamed method must be changed
  // here and at each call. The table is built on the first call and shared by all instances.
  static const engine::MethodTable table = engine::MethodTable::Of<GameManager>(
      "GameManager", {{"CheckMBaseEntry", &GameManager::CheckMBaseEntry},
                      {"StartSwitchCam", &GameManager::StartSwitchCam},
                      {"SetWantedLevel_Max", &GameManager::SetWantedLevel_Max},
                      {"GotBusted", &GameManager::GotBusted},
                      {"StartSleepScene", &GameManager::StartSleepScene},
                      {"TryStandUp", &GameManager::TryStandUp},
                      {"StandUp", &GameManager::StandUp},
                      {"SwitchToJack", &GameManager::SwitchToJack},
                      {"SwitchToMike", &GameManager::SwitchToMike},
                      {"JumpFromVehicle", &GameManager::JumpFromVehicle},
                      {"EnterOrExitCar", &GameManager::EnterOrExitCar},
                      {"EnterExitHeli", &GameManager::EnterExitHeli},
                      {"EnterExitPlane", &GameManager::EnterExitPlane},
                      {"ExitCar", &GameManager::ExitCar},
                      {"ExitHeli", &GameManager::ExitHeli},
                      {"ExitPlane", &GameManager::ExitPlane},
                      {"ExplodeOldestGrenade", &GameManager::ExplodeOldestGrenade},
                      {"EnableLastFence", &GameManager::EnableLastFence},
                      {"DestroyLastRigidBody", &GameManager::DestroyLastRigidBody},
                      {"AllowRunMusic", &GameManager::AllowRunMusic},
                      {"SpawnOrderedCar", &GameManager::SpawnOrderedCar},
                      {"SpawnZombie", &GameManager::SpawnZombie},
                      {"UpdateZModeTimer", &GameManager::UpdateZModeTimer},
                      {"StopZombieMode", &GameManager::StopZombieMode}});
  return table;
}

}  // namespace game
