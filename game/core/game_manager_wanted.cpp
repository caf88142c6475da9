// The wanted level and its strikes, the arrest, sleep and the game-over entry point.

#include <array>
#include <cmath>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/city/ai_manager.h"
#include "game/city/mission_control.h"
#include "game/core/game_manager.h"
#include "game/core/my_scene_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/save/bank.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

// Strikes the current level needs for the next star.
constexpr std::array<int32_t, 5> kStrikeThresholds{1, 3, 6, 9, 15};
// Also the length of the threshold table, so a level must be below this before it may index
// kStrikeThresholds.
constexpr int32_t kMaxWantedLevel = 5;

// The military base's check point and its radius.
const engine::Vector3 kBaseCheckPoint{77.9f, -6.0f, -2512.5f};
constexpr float kBaseRadius = 70.0f;
constexpr float kMaxWantedStep = 0.5f;
// Seconds without a new crime before the police may check for an escape again.
constexpr float kEscapeCheckPause = 10.0f;

// The arrest.
constexpr float kBustedSlowMo = 0.3f;
constexpr float kBustedCarWait = 3.0f;
constexpr float kBustedFootWait = 10.5f;
constexpr float kBustedPropDrop = 0.9f;
constexpr float kJailWait = 14.0f;
constexpr float kReleaseWait = 1.0f;
constexpr double kFineShare = 0.03;

// Sleep: the near bed, and the prop's two poses.
const engine::Vector3 kNearBed{227.1f, 2.0f, 170.4f};
constexpr float kNearBedRadius = 10.0f;
const engine::Vector3 kNearBedPose{227.1f, 0.739f, 170.4f};
constexpr float kNearBedYaw = 180.0f;
const engine::Vector3 kFarBedPose{-242.67f, 0.85f, -521.22f};
constexpr float kFarBedYaw = 86.5f;
constexpr float kFallAsleepWait = 6.0f;
constexpr float kSleepHours = 6.0f;
constexpr float kWakeWait = 9.5f;

constexpr const char* kSearchingStatus = "Police are searching the area";

// Does nothing for a reference that holds no object, so the props and canvases shown here are
// optional.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

// The fine is 3 percent of the money held, cut toward zero: 250 gives 7.5 and so 7, and a sum
// below 34 costs nothing. The product is taken in double because a float cannot hold every int32
// amount exactly.
int32_t GameManager::BustedFine(int32_t money) {
  if (money <= 0) return 0;  // an arrest never pays the player
  return static_cast<int32_t>(std::trunc(static_cast<double>(money) * kFineShare));
}

// Adds strikes toward the next star and gives at most one star per call. At level 1 the threshold
// is 3, so 2 strikes held plus 2 new ones make 4, which raises the level to 2.
void GameManager::WantedLevelUp(int32_t strikeCount) {
  engine::Log::Info("GameManager: a crime of " + std::to_string(strikeCount) + " strikes at wanted level " +
                    std::to_string(wantedLevel));
  // Comes before the maximum check so that a crime at five stars still restarts the escape pause.
  CancelEscape();
  if (wantedLevel >= kMaxWantedLevel) return;
  if (wantedLevel < 0) wantedLevel = 0;
  strikes += strikeCount;
  if (strikes < kStrikeThresholds[static_cast<size_t>(wantedLevel)]) return;
  // The count starts afresh at each star; strikes beyond the threshold are not carried over.
  strikes = 0;
  const int32_t from = wantedLevel++;
  if (AIManager* police = AIManager::Instance()) {
    // Chosen by the level just left, so case 0 is the response to the first star and the default
    // is the one to the fifth.
    switch (from) {
      case 0: police->SpawnPoPos(2, 1); break;
      case 1: police->SpawnPoPos(2, 2); break;
      case 2:
        police->SpawnPoPos(2, 2);
        police->SpawnPoliceCars(2);
        break;
      case 3:
        police->SpawnPoPos(1, 2);
        police->SpawnPoliceCars(1);
        police->SpawnPoPoHeli(1);
        break;
      default:
        police->SpawnPoPos(1, 2);
        police->SpawnPoliceCars_Big(3);
        police->SpawnPoPoHeli(1);
        break;
    }
  }
  // True only on the step from 4 to 5, so further crimes at the maximum do not start the music
  // again.
  if (from == kMaxWantedLevel - 1) {
    if (AudioManager* audio = AudioManager::Instance()) {
      if (engine::AudioSource* music = audio->gangMusic.get()) {
        music->loop = true;
        music->Play();
      }
    }
  }
  // Repeated because the first call passed on the old level; the escape timer and the wanted text
  // now get the new one.
  CancelEscape();
}

// Restarts the hunt at the current level: the police aim at the player's present transform, and
// escape checks stay off for the length of the pause.
void GameManager::CancelEscape() {
  AIManager* police = AIManager::Instance();
  if (police != nullptr) police->UpdateEscapeTimer(wantedLevel);
  if (const PlayerController* character = player.get()) policeTarget = character->transform();
  if (police != nullptr) {
    police->CanCheckEscape = false;
    // Drops the call still pending from an earlier crime. Without this, a crime at 0 s and another
    // at 8 s would turn the checks back on at 10 s instead of 18 s.
    police->CancelInvoke("EnableEscapeCheck");
    police->Invoke("EnableEscapeCheck", kEscapeCheckPause);
  }
  if (UIManager* ui = UIManager::Instance()) {
    ui->UpdateWantedText(wantedLevel, 1.0f);
    ui->Flash();
    if (engine::Text* status = ui->policeStatusTxt.get()) status->SetText(kSearchingStatus);
  }
}

// Takes one star away. The early return at zero means the story hears of the police's defeat only
// on the step from 1 to 0, and only while its goal is 10.
void GameManager::WantedLevelDown() {
  if (wantedLevel <= 0) return;
  --wantedLevel;
  if (UIManager* ui = UIManager::Instance()) ui->UpdateWantedText(wantedLevel, 1.0f);
  if (wantedLevel == 0) {
    MissionControl* story = MissionControl::Control();
    if (story != nullptr && story->currGoal == 10) story->PoliceDefeated();
  }
}

void GameManager::CheckMBaseEntry() {
  engine::Log::Info("Checking");
  if (DistanceFromPlayer(kBaseCheckPoint) < kBaseRadius) {
    engine::Log::Info("Setting Max");
    StartCoroutine("SetWantedLevel_Max");
    // Ends the repeating check after the first hit, so that the climb to five stars is not started
    // again every second the player stays inside.
    CancelInvoke("CheckMBaseEntry");
  }
}

// Climbs one star at a time by handing WantedLevelUp the full threshold of the current level. From
// level 2 it passes 6, 9 and 15, half a second apart. The level is read again after each wait, and
// the loop bounds keep it a valid table index.
engine::Routine GameManager::SetWantedLevel_Max() {
  engine::Log::Info("MAX WANTED LVL");
  while (wantedLevel >= 0 && wantedLevel < kMaxWantedLevel) {
    WantedLevelUp(kStrikeThresholds[static_cast<size_t>(wantedLevel)]);
    co_await engine::WaitForSeconds(kMaxWantedStep);
  }
}

// Plays the arrest in three timed stages: the capture, the jail scene and the release. On foot the
// waits are 10.5, 14 and 1 seconds, in a vehicle 3, 14 and 1. Pausing stays off until the fine is
// taken at the end. Objects are looked up again after a wait, since they may have gone in the
// meantime.
engine::Routine GameManager::GotBusted() {
  CanPauseGame = false;
  busted = true;
  AudioManager::Play(&AudioManager::wasted);
  UIManager* ui = UIManager::Instance();
  if (ui != nullptr) ui->HideUI(0.0f);
  PlayerController* character = player.get();
  // The camera in use while driving; disabled in the jail scene, back on at the release.
  engine::Ref<engine::Camera> drivingCam;
  engine::Ref<engine::AudioListener> drivingEars;
  float wait = kBustedFootWait;
  if (InTheCar) {
    if (FxManager* fx = FxManager::Instance()) fx->SLowMo(kBustedSlowMo);
    if (engine::Camera* cam = engine::Camera::main()) {
      // Kept so that the release switches on the very camera and listener that were switched off,
      // whatever the main camera is by then.
      drivingCam = cam;
      drivingEars = cam->gameObject()->GetComponent<engine::AudioListener>();
    }
    SetShown(InCarBCanvas, true);
    wait = kBustedCarWait;
  } else if (engine::GameObject* prop = bustedScene1.get()) {
    if (character != nullptr) {
      const engine::Transform* at = character->transform();
      // The prop is set below the character's position, so a character at height 1.0 puts it at
      // 0.1. It is placed before it is shown.
      prop->transform()->SetPosition(at->position() - engine::Vector3(0.0f, kBustedPropDrop, 0.0f));
      prop->transform()->SetRotation(at->rotation());
    }
    prop->SetActive(true);
  }
  if (character != nullptr) {
    character->ResetFov();
    character->gameObject()->SetActive(false);
  }
  // Gets the same wait as the capture stage, which differs between car and foot.
  if (MySceneManager* streamer = sceneManager.get()) streamer->LoadSmallTown(wait);
  co_await engine::WaitForSeconds(wait);

  SetShown(InCarBCanvas, false);
  if (AIManager* police = AIManager::Instance()) police->WantedLevelZero(false);
  SetShown(bustedScene1, false);
  SetShown(bustedScene2, true);
  character = player.get();
  const engine::Transform* release = playerBustedPos.get();
  // Moves the character while it is still hidden, so the change of place is not seen.
  if (character != nullptr && release != nullptr) character->transform()->SetPosition(release->position());
  if (FxManager* fx = FxManager::Instance()) fx->NormalMo();
  if (engine::Camera* cam = drivingCam.get()) cam->SetEnabled(false);
  if (engine::AudioListener* ears = drivingEars.get()) ears->SetEnabled(false);
  co_await engine::WaitForSeconds(kJailWait);

  busted = false;
  SetShown(bustedScene2, false);
  character = player.get();
  if (character != nullptr) character->gameObject()->SetActive(true);
  // The character is active again before any exit runs. Helicopter and plane are tested first
  // because InTheCar is also set for them; the car is what remains.
  if (InTheCar) {
    if (heliToDrive) {
      ExitHeli();
    } else if (planeToDrive) {
      ExitPlane();
    } else {
      ExitCar();
    }
  }
  release = playerBustedPos.get();
  if (character != nullptr) {
    // Set a second time so that the release point holds, wherever leaving the vehicle put the
    // character.
    if (release != nullptr) character->transform()->SetPosition(release->position());
    character->ResetFov();
  }
  if (Shooter* gun = shooter.get()) gun->SwitchWeaponDirectly(0);
  if ((ui = UIManager::Instance()) != nullptr) ui->HideUI(1.0f);
  if (engine::Camera* cam = drivingCam.get()) cam->SetEnabled(true);
  if (engine::AudioListener* ears = drivingEars.get()) ears->SetEnabled(true);
  co_await engine::WaitForSeconds(kReleaseWait);

  // The fine is worked out from the balance at this moment, not from the one at the time of the
  // arrest.
  if (Bank* bank = Bank::Instance()) bank->DeductMoney(BustedFine(bank->MyMoney));
  CanPauseGame = true;
}

// Swaps the player for the sleep prop, skips the clock by 6 hours after 6 seconds, and gives the
// player back 9.5 seconds later, 15.5 seconds in all.
engine::Routine GameManager::StartSleepScene() {
  engine::GameObject* prop = sleepScene.get();
  PlayerController* character = player.get();
  if (prop != nullptr) {
    // Two beds share one prop: within 10 units of the near bed it takes that pose, anywhere else
    // the far one. The distance is measured before the player is hidden.
    const bool nearBed = DistanceFromPlayer(kNearBed) < kNearBedRadius;
    prop->transform()->SetPosition(nearBed ? kNearBedPose : kFarBedPose);
    prop->transform()->SetEulerAngles(engine::Vector3(0.0f, nearBed ? kNearBedYaw : kFarBedYaw, 0.0f));
    prop->SetActive(true);
  }
  if (character != nullptr) character->gameObject()->SetActive(false);
  if (UIManager* ui = UIManager::Instance()) ui->HideUI(0.0f);
  co_await engine::WaitForSeconds(kFallAsleepWait);

  if (FxManager* fx = FxManager::Instance()) fx->SkipTime(kSleepHours);
  co_await engine::WaitForSeconds(kWakeWait);

  if ((character = player.get()) != nullptr) character->gameObject()->SetActive(true);
  SetShown(sleepScene, false);
  if (UIManager* ui = UIManager::Instance()) ui->HideUI(1.0f);
}

// Undoes the game over: the character stands up first, then health, the alive flag and the screen
// are reset. Without a player only StandUp runs.
void GameManager::Revive() {
  StandUp();
  PlayerController* character = player.get();
  if (character == nullptr) return;
  character->health = 100;
  character->IsAlive = true;
  if (UIManager* ui = UIManager::Instance()) {
    ui->GameOver(false);
    ui->UpdateHealthBar(100, 0);
  }
}

}  // namespace game
