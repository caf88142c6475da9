/*
 * Drives the city's on-screen display. Start binds saved state and scene parts, Update refreshes
 * the clock, minimap, stunt caption and character buttons and reads the shortcut keys, and the
 * Show and Update methods let other game code report changes. Much of the work is handed to
 * CityOps, which receives this object and acts on it. Slower or delayed steps, such as the ride
 * countdown, run on timers that call methods by the names listed in Methods. The object registers
 * itself as the single instance in Awake and withdraws in OnDestroy, so Instance is meant for use
 * between the two.
 */
#include "game/ui/ui_manager.h"
#include "game/ui/city_display.h"
#include "game/ui/frame_rate_text.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics.h"
#include "engine/platform/remote_config.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "game/city/mission_control.h"
#include "game/city/taxi_fx.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/save/bank.h"
#include "game/save/inventory.h"
#include "game/save/player_prefs_keys.h"
#include "game/services/remote_config.h"
#include "game/vehicles/gearbox_transmission.h"
#include "game/vehicles/stunt_detect.h"
#include "game/vehicles/vehicle_parent.h"
#include "game/weapons/grabber.h"

namespace game {

namespace {

constexpr const char* kCharacterNames[] = {"Jack", "Mike"};
// Converts metres per second to miles per hour: 20 m/s is about 44.7, which the speedometer shows
// as 45.
constexpr float kMilesPerHourPerMetre = 2.23694f;
constexpr float kStuntCaptionSeconds = 2.0f;
/// The two beds where the character can sleep, and how near it must stand.
const engine::Vector3 kBeds[] = {{224.0f, 2.0f, 169.4f}, {-241.25f, 2.0f, -524.5f}};
constexpr float kBedReach = 3.0f;
constexpr float kMiniGameReach = 15.0f;

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.get()) t->SetText(text);
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.get()) o->SetActive(active);
}

bool ActiveInHierarchy(const engine::Ref<engine::GameObject>& object) {
  const engine::GameObject* o = object.get();
  return o != nullptr && o->activeInHierarchy();
}

/// The current character's name.
std::string CharacterName() {
  const ProgressManager* progress = ProgressManager::Instance();
  // Reduces the choice to two names: 0 or a missing settings holder gives Jack, another value
  // gives Mike, so the index cannot leave the array.
  return kCharacterNames[progress != nullptr && progress->selectedCharacter != 0 ? 1 : 0];
}

/// The first mission's giver animator, or null.
engine::Animator* Talker() {
  // No story, an empty mission list or an empty first slot gives null, and the dialogue methods
  // then skip the gesture.
  const MissionControl* story = MissionControl::Control();
  if (story == nullptr || story->missions.empty()) return nullptr;
  const Mission* giver = story->missions.front().get();
  return giver != nullptr ? giver->TalkerAnim.get() : nullptr;
}

}  // namespace

UIManager* UIManager::Instance() { return engine::Singleton<UIManager>::Get(); }

void UIManager::Awake() {
  engine::Singleton<UIManager>::Set(this);
  if (engine::Camera* main = engine::Camera::main()) grabber = main->GetComponent<Grabber>();
  anim = GetComponent<engine::Animator>();
}

void UIManager::OnDestroy() { engine::Singleton<UIManager>::ClearIf(this); }

void UIManager::Start() {
  // The distance checks run once a second, starting after three seconds, instead of in each frame.
  InvokeRepeating("CheckNearMiniGame", 3.0f, 1.0f);
  if (engine::Slider* zoom = mapZSlider.get()) zoom->onValueChanged.AddListener([this](float v) { OnMapZoomed(v); });
  if (engine::PlayerPrefs::GetInt(MyPlayerPrefs::Heros, 0) == 1 && charButtons.size() > 1) {
    // The face is the first child of the second character's button. Enabling its button and
    // whitening its image takes away the locked look.
    if (const engine::Transform* second = charButtons[1].get(); second != nullptr && second->childCount() > 0) {
      const engine::Transform* face = second->GetChild(0);
      if (auto* button = face->gameObject()->GetComponent<engine::Button>()) button->SetEnabled(true);
      if (auto* image = face->gameObject()->GetComponent<engine::Image>()) image->color = engine::Color::white();
    }
  }
  // Ends with three entries in the order dot, spread, zoom. A missing crosshair still gets an
  // empty entry, so the loops over this list test for null.
  crosshairs.clear();
  for (const engine::Ref<engine::GameObject>* hair : {&ch_dot, &ch_spread, &ch_zoom}) {
    crosshairs.emplace_back(hair->get() != nullptr ? (*hair)->GetComponent<engine::Image>() : nullptr);
  }
  const ProgressManager* progress = ProgressManager::Instance();
  if (progress != nullptr && progress->ShowFps) {
    // The rate is a divisor below, so zero, negative and non-finite values are refused. A rate of
    // 2 refreshes the counter every 0.5 seconds.
    if (std::isfinite(fpsUpdateFrequency) && fpsUpdateFrequency > 0.0f) {
      // Marks where the first counting span begins, in time that the time scale does not affect.
      fpsRefreshTime = engine::Time::unscaledTime();
      InvokeRepeating("UpdateFPS", 1.0f / fpsUpdateFrequency, 1.0f / fpsUpdateFrequency);
    } else {
      engine::Log::Warning("UIManager: the frame counter needs a refresh rate above 0");
    }
    if (engine::Text* counter = fps.get()) counter->gameObject()->SetActive(true);
  }
  cam = engine::Camera::main();
  // The character's camera may wake after the display.
  if (!grabber && cam) grabber = cam->GetComponent<Grabber>();
  // The saved money is loaded before the balance is read, so the first text does not show a
  // balance from before the load.
  if (Inventory* inventory = Inventory::Instance()) inventory->LoadMoney();
  if (const Bank* bank = Bank::Instance()) UpdateMoneyText(bank->MyMoney, false);
  // The count from before this start decides: 0 means the first session, which opens the tutorial.
  // The saturating add stops at the largest int instead of overflowing.
  const int visits = engine::PlayerPrefs::GetInt(MyPlayerPrefs::SessionCount, 0);
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::SessionCount, engine::Mathf::SaturatingAdd(visits, 1));
  if (visits == 0) SetActive(Tutorial, true);
  GetNews();
}

void UIManager::Update() {
  const float dt = engine::Time::deltaTime();
  UpdateClock();
  UpdateMiniMap();
  ++frames;
  ShortcutKeys();
  if (stunter) UpdateStuntCaption(dt);
  FanCharacterButtons(dt);
  // While the plane's controls are up and nobody steers, the slider eases back to 0, closing dt *
  // 3 of the remaining gap per frame.
  if (engine::Slider* turn = planeTurn.get(); turn != nullptr && ActiveInHierarchy(planeControls) && !planeSteered) {
    turn->SetValue(engine::Mathf::Lerp(turn->value(), 0.0f, dt * 3.0f));
  }
}

void UIManager::UpdateClock() {
  const FxManager* fx = FxManager::Instance();
  if (fx == nullptr || !dateTxt) return;
  // The time of day is in hours with a fraction: 13.5 gives 13 hours and 0.5 * 60 = 30 minutes,
  // shown as 13:30. Minutes are cut off, not rounded, so 59.9 does not turn into 60.
  const float t = fx->MyTime;
  const int hours = engine::Mathf::TruncToInt(t);
  const int minutes = engine::Mathf::TruncToInt((t - std::trunc(t)) * 60.0f);
  // Room for two ints of any size, the colon and the end mark, so the text is not cut short.
  char clock[32];
  std::snprintf(clock, sizeof clock, "%02d:%02d", hours, minutes);
  dateTxt->SetText(clock);
}

void UIManager::UpdateMiniMap() {
  const GameManager* hub = GameManager::Instance();
  const PlayerController* character = hub != nullptr ? hub->player.get() : nullptr;
  if (character == nullptr) return;
  const engine::Transform* followed = character->transform();
  // While the ragdoll camera is active it replaces the character as the followed point, for the
  // position as well as the heading.
  if (const engine::Transform* ragdollCam = character->ragdollCam.get();
      ragdollCam != nullptr && ragdollCam->gameObject()->activeInHierarchy()) {
    followed = ragdollCam;
  }
  const engine::Vector3 at = followed->position();
  if (engine::RectTransform* map = miniMap.get()) {
    // The map slides opposite to the followed point, which keeps that point at the same spot of
    // the display. World x and z become map x and y: 10 units along x shift the map by -10 *
    // kMiniMapScale.
    map->SetAnchoredPosition(engine::Vector2(at.x, at.z) * -kMiniMapScale);
  }
  if (engine::RectTransform* anchor = miniMapRotAnchor.get()) {
    const float dt = engine::Time::deltaTime();
    engine::Transform* t = anchor->transform();
    // The turn about the world's upright y axis becomes a turn about z, the axis that points out
    // of the flat map.
    const engine::Quaternion heading = engine::Quaternion::Euler(0.0f, 0.0f, followed->eulerAngles().y);
    t->SetLocalRotation(engine::Quaternion::Lerp(t->localRotation(), heading, dt * 10.0f));
    // Driving halves the map's scale, so more of the city fits around the car. Shrinking eases at
    // rate 2, growing back on foot at rate 3.
    const bool driving = hub->InTheCar;
    const engine::Vector3 scale = engine::Vector3::one() * (driving ? 0.5f : 1.0f);
    t->SetLocalScale(engine::Vector3::Lerp(t->localScale(), scale, dt * (driving ? 2.0f : 3.0f)));
  }
}

void UIManager::ShortcutKeys() {
  using engine::Input;
  using engine::KeyCode;
  // One chain of tests, so a frame handles a single shortcut, with F ahead of Escape, C and M.
  if (Input::GetKeyDown(KeyCode::F)) {
    CityOps::RunFirstContextButton(*this);
  } else if (Input::GetKeyDown(KeyCode::Escape)) {
    const GameManager* hub = GameManager::Instance();
    if (hub == nullptr || !hub->CanPauseGame) return;
    // Escape goes one step at a time: it pauses a running game, closes an open map while time
    // stands still, and otherwise resumes. One press therefore does not both close the map and
    // leave the pause.
    if (engine::Time::timeScale() != 0.0f) {
      PauseGame();
    } else if (const engine::GameObject* map = Map.get(); map != nullptr && map->activeSelf()) {
      OpenMap(false);
    } else {
      ResumeGame();
    }
  } else if (Input::GetKeyDown(KeyCode::C)) {
    ChangeCamAngle();
  } else if (Input::GetKeyDown(KeyCode::M)) {
    // The map opens over the running game and closes again; never over the pause menu.
    if (const engine::GameObject* map = Map.get(); map != nullptr && map->activeSelf()) {
      OpenMap(false);
    } else if (engine::Time::timeScale() != 0.0f) {
      OpenMap(true);
    }
  }
}

void UIManager::UpdateStuntCaption(float dt) {
  const StuntDetect* detector = stunter.get();
  if (detector == nullptr) return;
  // Each frame with a text restarts the 2 seconds, so the wait begins when the detector's string
  // becomes empty and the last caption stays readable until it ends.
  if (!detector->stuntString.empty()) {
    stuntEndTime = kStuntCaptionSeconds;
    SetText(stuntTxt, detector->stuntString);
    return;
  }
  // Stopping at exactly 0 is what makes the equality test below work.
  stuntEndTime = std::max(0.0f, stuntEndTime - dt);
  if (stuntEndTime == 0.0f) SetText(stuntTxt, "");
}

void UIManager::FanCharacterButtons(float dt) {
  // A button at rest is not written again, so the display's layout stays unchanged.
  auto moveToward = [dt](const engine::Ref<engine::Transform>& button, engine::Vector3 target) {
    engine::Transform* t = button.get();
    if (t == nullptr) return;
    // Closes dt * 15 of the gap, a quarter per frame at 60 frames a second: from 50 toward 150
    // that gives 75, then 93.75.
    const engine::Vector3 next = engine::Vector3::Lerp(t->localPosition(), target, dt * 15.0f);
    if (next != t->localPosition()) t->SetLocalPosition(next);
  };
  // Open, the two other characters move apart to their own spots; closed, the whole set gathers at
  // one. otherChars is filled by ChangeGonkUI and can still be empty here, hence the size checks.
  if (showingChars) {
    if (!otherChars.empty()) moveToward(otherChars[0], engine::Vector3(150, 0, 0));
    if (otherChars.size() > 1) moveToward(otherChars[1], engine::Vector3(100, -75, 0));
  } else {
    for (const auto& button : charButtons) moveToward(button, engine::Vector3(50, 0, 0));
  }
}

// This and the similar one-line methods keep a single class for callers to talk to, while CityOps
// carries out the change on the object it is given.
void UIManager::UpdateMoneyText(int amount, bool showCLT) { CityOps::UpdateMoneyText(*this, amount, showCLT); }

void UIManager::ShowEarnedText(int moneyEarned) { CityOps::ShowEarnedText(*this, moneyEarned); }

void UIManager::ResetRewardText() { CityOps::ResetRewardText(*this); }

void UIManager::ShowMessage(const std::string& msg) { CityOps::ShowMessage(*this, msg); }

void UIManager::ShowOtherMessage(const std::string& s) { CityOps::ShowOtherMessage(*this, s); }

void UIManager::ShowActionMessage(bool headShot) { CityOps::ShowActionMessage(*this, headShot); }

void UIManager::Flash() { CityOps::Flash(*this); }

void UIManager::ShowNotification(bool show) { CityOps::ShowNotification(*this, show); }

void UIManager::ShowDialogue(bool show) {
  if (engine::Animator* animator = anim.get()) animator->SetBool("ShowDLG", show);
  ShowMissionStatus(false);
  dialogueOpen_ = show;
  if (show) {
    // An index outside the list, which includes an empty list, shows a blank line instead of
    // reading past the end.
    if (currDlg >= 0 && static_cast<size_t>(currDlg) < dialogues.size()) {
      SetText(dlgText, dialogues[static_cast<size_t>(currDlg)]);
    } else {
      engine::Log::Warning("UIManager: the dialogue has no line " + std::to_string(currDlg));
      SetText(dlgText, "");
    }
    if (engine::Animator* talker = Talker()) talker->SetTrigger("Talk1");
  } else {
    currDlg = 0;
  }
  if (ActiveInHierarchy(driveButton)) driveButton->SetActive(false);
}

void UIManager::NextDialouge() {
  // A tap while the panel closes must not end the conversation a second time.
  if (!dialogueOpen_) return;
  // With three lines, taps move the index to 1 and then 2; the next tap makes it 3, equal to the
  // size, and the conversation ends.
  ++currDlg;
  if (static_cast<size_t>(currDlg) < dialogues.size()) {
    SetText(dlgText, dialogues[static_cast<size_t>(currDlg)]);
    engine::Animator* talker = Talker();
    // A new gesture starts from the idle state alone, so quick taps do not cut off one that is
    // still playing.
    if (talker != nullptr && talker->GetCurrentAnimatorStateInfo(0).IsName("Idle")) {
      talker->SetTrigger("Talk" + std::to_string(engine::Random::Range(2, 5)));
    }
    return;
  }
  // Has to come before ShowMissionStatus(true) below, because closing the panel hides the mission
  // status.
  ShowDialogue(false);
  if (GameManager* hub = GameManager::Instance()) hub->StartCutSceneCam(false, nullptr, {});
  MissionControl* story = MissionControl::Control();
  if (story == nullptr) return;
  SetText(missionText, story->GoalText(story->currGoal));
  ShowMissionStatus(true);
  if (engine::Animator* talker = Talker()) talker->SetTrigger("Idle");
  // Two goals continue by themselves once the talk is over: goal 9 starts a cut scene and hides
  // the status again, and goal 2 starts the first mission's race.
  if (story->currGoal == 9) {
    story->StartCutScene();
    ShowMissionStatus(false);
  } else if (story->currGoal == 2 && !story->missions.empty()) {
    if (Mission* giver = story->missions.front().get()) giver->StartRace(0);
  }
}

void UIManager::ShowMissionStatus(bool show) { CityOps::ShowMissionStatus(*this, show); }

void UIManager::UpdateMissionCounter(const std::string& s) { CityOps::UpdateMissionCounter(*this, s); }

// The timer value is used directly as the fill amount. With a wanted level of 3, stars 0 to 2 take
// sprite 1 and the rest sprite 0. No more than five stars are touched, and with fewer than two
// sprites the stars keep their pictures.
void UIManager::UpdateWantedText(int wantedLvl, float escapeTimer) {
  if (engine::Image* fill = starFill.get()) fill->SetFillAmount(escapeTimer);
  if (starSprites.size() < 2) return;
  for (size_t i = 0; i < std::min<size_t>(stars.size(), 5); ++i) {
    if (engine::Image* star = stars[i].get()) star->sprite = starSprites[static_cast<int>(i) < wantedLvl ? 1 : 0];
  }
}

// Health is measured against 100, so 75 fills 0.75 of the bar. The hurt effect needs damage above
// 0, so healing or a plain refresh moves the bar without it.
void UIManager::UpdateHealthBar(int h, int dmg) {
  if (engine::Image* bar = healthBarImg.get()) bar->SetFillAmount(static_cast<float>(h) / 100.0f);
  if (dmg > 0) {
    if (engine::Animator* animator = anim.get()) animator->SetTrigger("Hurt");
  }
}

void UIManager::UpdateBulletCounterText(const std::string& s) { SetText(bulletCountText, s); }

void UIManager::UpdatePowerBar(float t) { CityOps::UpdatePowerBar(*this, t); }

void UIManager::HighlightPowBtn(engine::Image* btn, bool hl) { CityOps::HighlightPowBtn(*this, btn, hl); }

void UIManager::UpdateNos(float n) { CityOps::UpdateNos(*this, n); }

void UIManager::UpdateScore(const std::string& score, float currScore) { CityOps::UpdateScore(*this, score, currScore); }

void UIManager::UpdateSpeedometer(const VehicleParent* vp, const GearboxTransmission* gearBox) {
  const float mph = vp != nullptr ? vp->velMag * kMilesPerHourPerMetre : 0.0f;
  if (engine::RectTransform* needle = speedNeedle.get()) {
    // One degree of needle per mile per hour, turned toward negative z. Without a vehicle the
    // speed is 0 and the needle returns to its zero mark.
    needle->transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, -mph));
  }
  SetText(speedTxt, std::to_string(engine::Mathf::RoundToInt(mph)) + " MPH");
  std::string gear;
  if (gearBox != nullptr) {
    const int g = gearBox->currentGear;
    // Gear 0 is reverse and 1 is neutral, so forward gears read one lower than their index: 2 is
    // shown as 1. Without a gearbox the label is blank.
    gear = g == 0 ? "R" : g == 1 ? "N" : std::to_string(g - 1);
  }
  SetText(gearBoxTxt, gear);
}

void UIManager::SetRiderTimerTxt(engine::GameObject* txt, int time) {
  // A new ride replaces the running countdown instead of ticking beside it.
  CancelInvoke("UpdateRiderTimer");
  riderTimerTxt = txt != nullptr ? txt->GetComponent<engine::Text>() : nullptr;
  riderTimer = time;
  SetText(riderTimerTxt, std::to_string(riderTimer) + "s");
  // The starting value is already on display and the first tick comes a second later, so a ride of
  // 30 reaches 0 after 30 seconds.
  InvokeRepeating("UpdateRiderTimer", 1.0f, 1.0f);
}

void UIManager::UpdateRiderTimer() {
  riderTimer = engine::Mathf::SaturatingSub(riderTimer, 1);
  SetText(riderTimerTxt, std::to_string(riderTimer) + "s");
  // Past this point the time is up: a passenger still in the driven taxi gets out and the marker
  // goes off. The countdown then cancels itself, as this ending would otherwise repeat with each
  // tick.
  if (riderTimer > 0) return;
  if (TaxiFx* taxi = CityOps::DrivenTaxi(); taxi != nullptr && taxi->passenger) taxi->PlayGettingOutAnimation(false);
  if (GameManager* hub = GameManager::Instance()) hub->ActivateMarker(false);
  CancelInvoke("UpdateRiderTimer");
}

// Colours the crosshairs for 0.1 seconds to show a hit. Afterwards they turn white, whatever
// colour they had before.
void UIManager::BlinkCrossHair(engine::Color c) {
  if (engine::Animator* animator = anim.get()) animator->SetTrigger("CrossHit");
  for (const auto& hair : crosshairs) {
    if (engine::Image* image = hair.get()) image->color = c;
  }
  Invoke("ResetCrosshairColor", 0.1f);
}

void UIManager::ResetCrosshairColor() {
  for (const auto& hair : crosshairs) {
    if (engine::Image* image = hair.get()) image->color = engine::Color::white();
  }
}

void UIManager::ColorCH(engine::Color c) { CityOps::ColorCH(*this, c); }

void UIManager::ShowFpsUI(bool show) {
  if (engine::Animator* animator = anim.get()) animator->SetBool("ShowFps", show);
}

void UIManager::HideUI(float alpha_) { CityOps::HideUI(*this, alpha_); }

void UIManager::GameOver(bool show) { CityOps::GameOver(*this, show); }

void UIManager::ShowGonkName() {
  if (ProgressManager::Instance() != nullptr) SetText(policeStatusTxt, CharacterName());
}

void UIManager::UpdateFPS() { CityOps::UpdateFPS(*this, fpsRefreshTime); }

void UIManager::GetNews() {
  std::string news = engine::RemoteConfig::Current().GetValue(RemoteConfig::kNews).StringValue();
  // A dollar sign in the remote text stands for a line break, so "A$B" is shown on two lines.
  std::replace(news.begin(), news.end(), '$', '\n');
  SetText(newsText, news);
}

void UIManager::ChangeGonkUI(int gonkID) {
  // The button count is checked together with the id, because the table below refers to all three
  // buttons.
  if (gonkID < 0 || gonkID > 2 || charButtons.size() < 3) {
    engine::Log::Warning("UIManager: no character button " + std::to_string(gonkID));
    return;
  }
  if (engine::Transform* current = charButtons[static_cast<size_t>(gonkID)].get()) current->SetAsLastSibling();
  // The row is the chosen character and the columns are the other two in circular order, so 1
  // gives 2 and 0. The order counts: FanCharacterButtons sends the first to (150, 0) and the
  // second to (100, -75).
  static constexpr int kOthers[3][2] = {{1, 2}, {2, 0}, {0, 1}};
  otherChars = {charButtons[static_cast<size_t>(kOthers[gonkID][0])], charButtons[static_cast<size_t>(kOthers[gonkID][1])]};
  SetText(policeStatusTxt, CharacterName());
}

void UIManager::DisableOtherChars() {
  for (const auto& button : otherChars) {
    if (engine::Transform* t = button.get()) t->gameObject()->SetActive(false);
  }
}

void UIManager::EnableRichieButton() {
  engine::Image* image = RichieBtn.get();
  if (image == nullptr) return;
  if (auto* button = image->GetComponent<engine::Button>()) button->SetEnabled(true);
  image->color = engine::Color::white();
}

void UIManager::CheckNearMiniGame() {
  const GameManager* hub = GameManager::Instance();
  // The checks are for a player on foot; in a car the method returns before it touches a button.
  if (hub == nullptr || hub->InTheCar) return;
  engine::GameObject* inReach = nullptr;
  // The first game in list order within 15 units is taken, even if a later one is nearer. A
  // distance of exactly 15 is out of reach.
  for (const auto& game : MiniGames) {
    engine::GameObject* root = game.get();
    if (root != nullptr && hub->DistanceFromPlayer(root->transform()->position()) < kMiniGameReach) {
      inReach = root;
      break;
    }
  }
  if (inReach != nullptr) {
    currentMiniGame = inReach;
    // A wanted player sees the message in place of the play button, so one of the two is shown but
    // not both.
    const bool wanted = hub->wantedLevel > 0;
    SetActive(wanted_msg, wanted);
    SetActive(PlayMG_Btn, !wanted);
  } else {
    SetActive(wanted_msg, false);
    SetActive(PlayMG_Btn, false);
  }
  // SwitchGonk hides the sleep button. Leaving it alone during a switch keeps this repeated check
  // from bringing it back too early.
  if (!hub->IsSwitching) {
    const bool nearBed = std::any_of(std::begin(kBeds), std::end(kBeds),
                                     [hub](const engine::Vector3& bed) { return hub->DistanceFromPlayer(bed) < kBedReach; });
    SetActive(sleepBtn, nearBed);
  }
}

// Handles a tap on a character button. The refusals are tried in order, so a wanted level is
// reported ahead of the other reasons. With the buttons gathered, the tap spreads them out; a
// further tap then picks a character.
void UIManager::SwitchGonk(int gonkID) {
  GameManager* hub = GameManager::Instance();
  if (hub == nullptr) return;
  const PlayerController* character = hub->player.get();
  const MissionControl* story = MissionControl::Control();
  if (hub->wantedLevel != 0) {
    ShowOtherMessage("Reduce Wanted Level First!");
  } else if (character == nullptr || !character->isActiveAndEnabled()) {
    ShowOtherMessage("Can't Switch Right Now!");
  } else if (story != nullptr && story->currGoal == 11) {
    ShowOtherMessage("Go To Richie's House!");
  } else if (!showingChars || hub->IsSwitching) {
    ShowGonkSelection();
  } else if (!hub->HasStandingPoint(gonkID)) {
    // A button without a playable character changes nothing.
    engine::Log::Warning("UIManager: character " + std::to_string(gonkID) + " cannot be played");
  } else {
    // Runs first so that otherChars no longer holds the chosen button; the timer below would
    // otherwise switch off the character just picked.
    ChangeGonkUI(gonkID);
    showingChars = false;
    SetActive(driveButton, false);
    SetActive(sleepBtn, false);
    hub->SwitchGonk(gonkID);
    // Lets the buttons slide back before they disappear. At the rate of 15 used by
    // FanCharacterButtons, 0.16 seconds covers roughly nine tenths of the way.
    Invoke("DisableOtherChars", 0.16f);
  }
}

// The flag makes FanCharacterButtons move the buttons outward in Update. They are switched on here
// because DisableOtherChars turned them off after the last choice.
void UIManager::ShowGonkSelection() {
  showingChars = true;
  for (const auto& button : otherChars) {
    if (engine::Transform* t = button.get()) t->gameObject()->SetActive(true);
  }
}

void UIManager::Aim() {
  if (GameManager* hub = GameManager::Instance(); hub != nullptr && hub->player) hub->player->Aim();
}

void UIManager::ChangeWeapon(bool next) {
  if (GameManager* hub = GameManager::Instance(); hub != nullptr && hub->shooter) hub->shooter->SwitchWeapon(next);
}

void UIManager::ShowTutorial(bool show) { SetActive(Tutorial, show); }

void UIManager::NavTutorial(int next) {
  if (tutPages.empty()) return;
  const int last = static_cast<int>(tutPages.size()) - 1;
  // The old page goes off before the new one comes on. At either end the two are the same page,
  // and the reverse order would leave it hidden: with 4 pages, index 3 and a step of 1 stay at 3.
  // The saturating add keeps a large step from overflowing before the clamp.
  SetActive(tutPages[static_cast<size_t>(engine::Mathf::Clamp(pgid, 0, last))], false);
  pgid = engine::Mathf::Clamp(engine::Mathf::SaturatingAdd(pgid, next), 0, last);
  SetActive(tutPages[static_cast<size_t>(pgid)], true);
}

void UIManager::ChangeCamAngle() {
  const GameManager* hub = GameManager::Instance();
  // Changing the view applies to driving alone; on foot, or without a car to drive, the key does
  // nothing.
  if (hub == nullptr || !hub->InTheCar || !hub->carToDrive) return;
  if (BasicCameraInput* input = hub->carCamInput.get()) input->ChangeCameraAngle();
}

void UIManager::ShowCarReset() { CityOps::ShowCarReset(*this); }

void UIManager::ShowMoneyButton(bool show) { CityOps::ShowMoneyButton(*this, show); }
void UIManager::ShowDriveButton(bool show) { CityOps::ShowDriveButton(*this, show); }

void UIManager::ShowWeaponBuyButton(bool show, bool tmpUnlock) { CityOps::ShowWeaponBuyButton(*this, show, tmpUnlock); }

void UIManager::ShowAmmoBuyButton(bool show) { CityOps::ShowAmmoBuyButton(*this, show); }
void UIManager::ShowGrabButton(bool show) { CityOps::ShowGrabButton(*this, show); }
void UIManager::ShowDoorButton(bool show) { CityOps::ShowDoorButton(*this, show); }
void UIManager::ShowGarageButton(bool show) { SetActive(garageBtn, show); }
void UIManager::ShowInteractButton(bool show) { CityOps::ShowInteractButton(*this, show); }
void UIManager::ShowNosButton(bool active) { CityOps::ShowNosButton(*this, active); }

const engine::MethodTable& UIManager::Methods() const {
  // Built at the first call and shared afterwards. The timers in this class find their methods by
  // these strings, so a renamed method needs both its entry and its Invoke calls changed.
  static const engine::MethodTable table = engine::MethodTable::Of<UIManager>(
      "UIManager", {{"ResetRewardText", &UIManager::ResetRewardText},
                    {"UpdateFPS", &UIManager::UpdateFPS},
                    {"UpdateRiderTimer", &UIManager::UpdateRiderTimer},
                    {"ResetCrosshairColor", &UIManager::ResetCrosshairColor},
                    {"CheckNearMiniGame", &UIManager::CheckNearMiniGame},
                    {"ShowGonkName", &UIManager::ShowGonkName},
                    {"DisableOtherChars", &UIManager::DisableOtherChars},
                    {"NavTutorial", &UIManager::NavTutorial},
                    {"Aim", &UIManager::Aim},
                    {"SwitchGonk", &UIManager::SwitchGonk},
                    {"ShowGonkSelection", &UIManager::ShowGonkSelection},
                    {"EnterExitCar", &UIManager::EnterExitCar},
                    {"CollectMoney", &UIManager::CollectMoney},
                    {"BuyAmmo", &UIManager::BuyAmmo},
                    {"GrabStuff", &UIManager::GrabStuff},
                    {"Interact", &UIManager::Interact},
                    {"PauseGame", &UIManager::PauseGame},
                    {"ResumeGame", &UIManager::ResumeGame},
                    {"ChangeCamAngle", &UIManager::ChangeCamAngle},
                    {"ShowCarReset", &UIManager::ShowCarReset},
                    {"ActivateStuntMode", &UIManager::ActivateStuntMode},
                    {"OnMapZoomed", &UIManager::OnMapZoomed},
                    {"BuyProperty", &UIManager::BuyProperty},
                    {"OpenDoor", &UIManager::OpenDoor},
                    {"MakeCarJump", &UIManager::MakeCarJump},
                    {"JumpFromCar", &UIManager::JumpFromCar},
                    {"CarShoot", &UIManager::CarShoot},
                    {"OnHoverChanged", &UIManager::OnHoverChanged},
                    {"ResetCar", &UIManager::ResetCar},
                    {"SaveGame", &UIManager::SaveGame},
                    {"HideStuntHelp", &UIManager::HideStuntHelp},
                    {"DigitalButtonSound", &UIManager::DigitalButtonSound},
                    {"TryRevive", &UIManager::TryRevive},
                    {"Restart", &UIManager::Restart},
                    {"GoToMenu", &UIManager::GoToMenu},
                    {"GoToSleep", &UIManager::GoToSleep},
                    {"OpenMoreGameA", &UIManager::OpenMoreGameA},
                    {"OpenMoreGameB", &UIManager::OpenMoreGameB},
                    {"Crouch", &UIManager::Crouch},
                    {"Prone", &UIManager::Prone},
                    {"LocatePlayerOnMap", &UIManager::LocatePlayerOnMap}});
  return table;
}

}  // namespace game
