/*
 * Carries the story forward: it restores the saved step, plays the cut scenes and closes the
 * errands. The current objective, currGoal, decides which cut scene StartCutScene plays and how
 * EndCutScene finishes it, so it must not change while one is running. Errands report here when
 * they are done, and most of them move the giver's conversation step, currDlg, up by one without
 * passing the last step. The two numbers are separate: currDlg picks the conversation, currGoal
 * the objective.
 */
#include "game/city/mission_control.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/math/quaternion.h"
#include "engine/storage/player_prefs.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/player/player_controller.h"
#include "game/save/player_prefs_keys.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

constexpr float kIntroSeconds = 120.0f;
// The alarms come on 24.3 seconds into a scene of 37, which leaves them 12.7 seconds before the
// timer ends it.
constexpr float kAlarmsAfter = 24.3f;
constexpr float kCutSceneSeconds = 37.0f;
constexpr float kIntroTimeOfDay = 0.54f;
constexpr int32_t kHouseGoal = 11;
constexpr int32_t kEscapeGoal = 10;
constexpr int32_t kTaxiGoal = 8;
constexpr int32_t kFaresInARow = 3;
constexpr int kPackages = 3;
// Where the second hero waits once the jail break is over: by the house on the west lot.
const engine::Vector3 kSecondHeroStand(-242.0449f, 4.867633f, -352.5861f);
constexpr float kSecondHeroYaw = 138.869f;

// Null is accepted here and in the two helpers below, so callers can pass an unset reference
// straight in.
void SetActive(engine::GameObject* object, bool on) {
  if (object != nullptr) object->SetActive(on);
}

void DestroyObject(engine::GameObject* object) {
  if (object != nullptr) engine::Destroy(object);
}

engine::GameObject* ObjectOf(const engine::Component* component) {
  return component != nullptr ? component->gameObject() : nullptr;
}

void Tell(const std::string& message) {
  if (UIManager* ui = UIManager::Instance()) ui->ShowMessage(message);
}

void ShowStatus(bool show) {
  if (UIManager* ui = UIManager::Instance()) ui->ShowMissionStatus(show);
}

// A goal without a text still opens the status panel, with an empty line.
void ShowGoal(const MissionControl& story, int goal) {
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) return;
  if (engine::Text* text = ui->missionText.get()) text->SetText(story.GoalText(goal));
  ui->ShowMissionStatus(true);
}

// The on-foot controls, the crosshairs and the character go away for a cut scene and back after.
void ShowPlayer(bool show) {
  if (UIManager* ui = UIManager::Instance()) {
    ui->ShowFpsUI(show);
    if (const engine::GameObject* dot = ui->ch_dot.get()) {
      // The dot's parent is switched, so everything grouped with the dot goes away together with
      // it.
      if (engine::Transform* parent = dot->transform()->parent()) parent->gameObject()->SetActive(show);
    }
  }
  const GameManager* hub = GameManager::Instance();
  PlayerController* player = hub != nullptr ? hub->player.get() : nullptr;
  if (player == nullptr) return;
  // The step is 2 units along the world's x axis, whichever way the player faces: x 10 becomes 8.
  // Each call that shows the player moves him again, so calls must come in pairs.
  if (show) player->transform()->SetPosition(player->transform()->position() - engine::Vector3(2.0f, 0.0f, 0.0f));
  player->gameObject()->SetActive(show);
}

}  // namespace

MissionControl* MissionControl::Control() { return engine::Singleton<MissionControl>::Get(); }
void MissionControl::Awake() { engine::Singleton<MissionControl>::Set(this); }
void MissionControl::OnDestroy() { engine::Singleton<MissionControl>::ClearIf(this); }

// The first entry is the giver. It can be null, for an empty list or an unset entry, so callers
// check it.
Mission* MissionControl::Giver() const { return missions.empty() ? nullptr : missions.front().get(); }

void MissionControl::Start() {
  Mission* giver = Giver();
  int32_t step = engine::PlayerPrefs::GetInt(MyPlayerPrefs::Story, 0);
  // A stored value outside the steps is pulled to the nearest end: -3 becomes 0, and one above the
  // last step becomes the last step.
  if (step < 0 || step > Mission::kLastStep) {
    engine::Log::Warning("MissionControl: stored story step " + std::to_string(step) + " is out of range");
    step = std::clamp(step, 0, Mission::kLastStep);
  }
  if (giver != nullptr) {
    giver->currDlg = step;
  } else {
    engine::Log::Warning("MissionControl: no mission giver to take the story step");
  }
  // Past step 0 the intro has been seen, so its scene and trigger go and the giver is shown at
  // once. At step 0 it is EndCutScene that brings him out.
  if (step > 0) {
    DestroyObject(CutScene1.get());
    DestroyObject(cutSceneTrigger.get());
    SetActive(ObjectOf(giver), true);
  }
  // UnlockRichie stores this 1. The door's tag is not stored with it, so it is set again on each
  // start.
  if (engine::PlayerPrefs::GetInt(MyPlayerPrefs::Heros, 0) == 1) {
    // The story is over.
    if (engine::GameObject* door = RichieDoor.get()) door->tag = "HDoor";
    for (engine::GameObject* gone : {CutScene1.get(), CutScene2.get(), CutScene3.get(), ObjectOf(giver),
                                     cutSceneTrigger.get(), prisonMike.get(), jailDoor.get()}) {
      DestroyObject(gone);
    }
  }
}

std::string MissionControl::GoalText(int goal) const {
  // The sign is checked before the cast, because a negative goal would turn into a huge index.
  if (goal < 0 || static_cast<size_t>(goal) >= missionGoals.size()) {
    engine::Log::Warning("MissionControl: no objective text for goal " + std::to_string(goal));
    return {};
  }
  return missionGoals[static_cast<size_t>(goal)];
}

// Objective 0 or below plays the intro, 11 the house scene, and any other the jail break. Each
// path schedules its own end by timer.
void MissionControl::StartCutScene() {
  SetActive(prisonMike.get(), false);
  ShowPlayer(false);
  // EndCutScene does nothing unless this is set.
  playing_ = true;
  if (currGoal <= 0) {
    engine::Log::Info("MissionControl: the intro plays");
    if (FxManager* fx = FxManager::Instance()) {
      fx->SetTimeOfDay(kIntroTimeOfDay);
      fx->SetTrees_Day();
    }
    SetActive(CutScene1.get(), true);
    SetActive(cutSceneTrigger.get(), false);
    Invoke("EndCutScene", kIntroSeconds);
  } else if (currGoal == kHouseGoal) {
    engine::Log::Info("MissionControl: the house cut scene plays");
    SetActive(CutScene3.get(), true);
    if (engine::Transform* house = richieHouseTrigger.get()) house->gameObject()->SetActive(false);
    ShowStatus(false);
    Invoke("EnablePoliceAlarms", kAlarmsAfter);
    Invoke("EndCutScene", kCutSceneSeconds);
  } else {
    engine::Log::Info("MissionControl: the jail break plays");
    SetActive(CutScene2.get(), true);
    SetActive(jailDoor.get(), false);
    SetActive(slavMusic.get(), false);
    SetActive(ObjectOf(kirilPs.get()), false);
    const Mission* giver = Giver();
    SetActive(ObjectOf(giver != nullptr ? giver->TalkerAnim.get() : nullptr), false);
    Invoke("EnablePoliceAlarms", kAlarmsAfter);
    Invoke("EndCutScene", kCutSceneSeconds);
  }
}

void MissionControl::EndCutScene() {
  // The scene may have ended before its timer ran out. A timer left pending would go off during a
  // following scene and cut it short, and playing_ could not stop that, as it would be true again.
  CancelInvoke("EndCutScene");
  // A late call (the animation's and the timer's) must not move the player a second time.
  if (!playing_) return;
  playing_ = false;
  Mission* giver = Giver();
  if (currGoal <= 0) {
    if (UIManager* ui = UIManager::Instance(); ui != nullptr && giver != nullptr) {
      ui->PlaceMarkerOnWorld(giver->transform()->position());
    }
    for (engine::GameObject* back : {prisonMike.get(), jailDoor.get(), ObjectOf(giver), cutSceneTrigger.get(), slavMusic.get()}) {
      SetActive(back, true);
    }
    SetActive(CutScene1.get(), false);
    // The first objective: go and talk to the giver.
    ShowGoal(*this, 0);
  } else if (currGoal == kHouseGoal) {
    SetActive(CutScene3.get(), false);
    Tell(kMissionComplete);
    // This raises the objective from 11 to 12, so the house scene is not chosen again.
    UnlockRichie();
  } else {
    SetActive(CutScene2.get(), false);
    SetActive(prisonMike.get(), false);
    SetActive(jailDoor.get(), false);
    StartFinalMission();
    SetActive(ObjectOf(kirilPs.get()), true);
    SetActive(ObjectOf(giver), true);
    ShowStatus(true);
  }
  ShowPlayer(true);
}

void MissionControl::EnablePoliceAlarms() { SetActive(policeDepLights.get(), true); }

void MissionControl::StartFinalMission() {
  if (UIManager* ui = UIManager::Instance()) {
    ui->EnableRichieButton();
    ui->ShowGonkSelection();
  }
  const GameManager* hub = GameManager::Instance();
  // The second hero uses index 1, so the list needs at least two entries. The buttons above are
  // enabled even when the point is missing.
  engine::Transform* stand = hub != nullptr && hub->gonkPositions.size() > 1 ? hub->gonkPositions[1].get() : nullptr;
  if (stand == nullptr) {
    engine::Log::Warning("MissionControl: no standing point for the second hero");
    return;
  }
  stand->SetPositionAndRotation(kSecondHeroStand, engine::Quaternion::Euler(0.0f, kSecondHeroYaw, 0.0f));
}

// What a pickup means depends on the objective: at 5 one item completes the errand, at 3 it is one
// of three packages. At any other objective only the sound plays.
void MissionControl::PickUP() {
  AudioManager::Play(&AudioManager::golfHit);
  UIManager* ui = UIManager::Instance();
  Mission* giver = Giver();
  if (currGoal == 5) {
    Tell(kMissionComplete);
    if (giver != nullptr) giver->currDlg = std::min(giver->currDlg + 1, Mission::kLastStep);
  } else if (currGoal == 3) {
    ++pickedUpCount;
    if (pickedUpCount >= kPackages) {
      if (giver != nullptr) giver->ObjectsCollected();
      // Reset so that another collection would start from zero. The counter reads 1/3, then 2/3,
      // and is cleared at the third package.
      pickedUpCount = 0;
      if (ui != nullptr) ui->UpdateMissionCounter("");
    } else if (ui != nullptr) {
      ui->UpdateMissionCounter(std::to_string(pickedUpCount) + "/3" + kCollected);
    }
  }
}

void MissionControl::CarMissionComplete() {
  Mission* giver = Giver();
  if (giver == nullptr) {
    engine::Log::Warning("MissionControl: no mission giver for the delivery");
    return;
  }
  // The giver sets its own step to 1 and shows the message, so neither is done here.
  giver->CarDelivered();
}

// The count is built up by ManAI::BecomePolice, one for each story gang member who turns hostile.
// With three alerted, the first two deaths only lower it and the third completes the errand.
void MissionControl::GangstaKilled() {
  if (aliveGangstas <= 0) {
    engine::Log::Warning("MissionControl: a story gangster died with none left alive");
    return;
  }
  --aliveGangstas;
  if (aliveGangstas > 0) return;
  Mission* giver = Giver();
  if (giver != nullptr) giver->currDlg = std::min(giver->currDlg + 1, Mission::kLastStep);
  if (AudioManager* audio = AudioManager::Instance()) {
    // With looping off, the music plays to its end instead of breaking off.
    if (engine::AudioSource* music = audio->gangMusic.get()) music->loop = false;
  }
  Tell(kMissionComplete);
  if (giver != nullptr) SetActive(giver->gangMission1.get(), false);
  engine::Log::Info("All Killed");
}

void MissionControl::PoliceDefeated() {
  if (currGoal != kEscapeGoal) {
    engine::Log::Warning("MissionControl: the police gave up outside the escape (objective " + std::to_string(currGoal) + ")");
    return;
  }
  // Moving to 11 is what makes the next StartCutScene play the house scene. It happens before the
  // house is looked up, so the objective advances even if there is none.
  currGoal = kHouseGoal;
  ShowGoal(*this, kHouseGoal);
  engine::Transform* house = richieHouseTrigger.get();
  if (house == nullptr) {
    engine::Log::Warning("MissionControl: no house to go to");
    return;
  }
  if (UIManager* ui = UIManager::Instance()) ui->PlaceMarkerOnWorld(house->position());
  // The trigger stays on until the house scene starts or UnlockRichie runs; both switch it off.
  house->gameObject()->SetActive(true);
}

void MissionControl::UnlockRichie() {
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::Heros, 1);
  if (engine::Transform* house = richieHouseTrigger.get()) house->gameObject()->SetActive(false);
  if (engine::GameObject* door = RichieDoor.get()) door->tag = "HDoor";
  ++currGoal;
}

bool MissionControl::CheckPhoto() {
  const engine::Renderer* target = photoObj.get();
  if (target == nullptr || !target->isVisible()) return false;
  photoTaken = true;
  if (Mission* giver = Giver()) giver->currDlg = std::min(giver->currDlg + 1, Mission::kLastStep);
  // Dropping the target makes later photos return false, so the step goes up only once for it.
  photoObj = nullptr;
  Tell(kMissionComplete);
  return true;
}

bool MissionControl::CheckTaxiFare(int32_t streak) {
  // The streak must be exactly 3: a fourth fare in a row does not complete the errand again.
  if (currGoal != kTaxiGoal || streak != kFaresInARow) return false;
  // The step is set straight to the last one here, not raised by one.
  if (Mission* giver = Giver()) giver->currDlg = Mission::kLastStep;
  Tell(kMissionComplete);
  return true;
}

const engine::MethodTable& MissionControl::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<MissionControl>(
      "MissionControl", {{"EndCutScene", &MissionControl::EndCutScene},
                         {"EnablePoliceAlarms", &MissionControl::EnablePoliceAlarms},
                         {"StartCutScene", &MissionControl::StartCutScene},
                         {"StartFinalMission", &MissionControl::StartFinalMission},
                         {"UnlockRichie", &MissionControl::UnlockRichie}});
  return table;
}

}  // namespace game
