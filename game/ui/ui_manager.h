#pragma once
// The city's heads-up display and in-game menus: the labels, buttons, panels and
// sliders the scene wires, filled and switched here, and the display animator.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_sprite.h"
#include "game/ui/vehicle_type.h"

namespace game {

class Grabber;
class GearboxTransmission;
class StuntDetect;
class VehicleParent;

class UIManager : public engine::Component {
 public:
  /// Animator layer of the notification's timer state "NTimer".
  static constexpr int kNotificationLayer = 12;
  /// Minimap units per metre of the world.
  static constexpr float kMiniMapScale = 1.285f;

  static UIManager* Instance();

  // Labels.
  engine::Ref<engine::Text> moneyText, bulletCountText, actionText, taskCompleteTxt, stuntTxt, stuntScoreText,
      moneyAddedText, dateTxt, gameOverTxt, newsText, speedTxt, gearBoxTxt, dlgText, missionText, timerTxt,
      carOfferTxt, riderTimerTxt, zombieTimerTxt, policeStatusTxt;
  // Context and vehicle buttons; the first child of weaponBuyButton is its price tag.
  engine::Ref<engine::GameObject> moneyButton, weaponBuyButton, ammoButton, driveButton, nosButton, carShootBtn,
      grabBtn, doorBtn, garageBtn, interactBtn;
  /// Caption shown while a power button is highlighted.
  engine::Ref<engine::GameObject> slowMoTxt;
  engine::Ref<engine::GameObject> backViewCamBtn;
  engine::Ref<engine::GameObject> carJumpBtn, jumpOutCarBtn, driftBtn;
  /// Starts the mini-game in reach.
  engine::Ref<engine::GameObject> PlayMG_Btn;
  engine::Ref<engine::GameObject> sleepBtn;
  /// Crosshairs: dot, zoom, spread, rocket lock.
  engine::Ref<engine::GameObject> ch_dot, ch_zoom, ch_spread, ch_rocket;
  /// Note shown near a mini-game while wanted.
  engine::Ref<engine::GameObject> wanted_msg;
  /// Templates of the police map icons.
  engine::Ref<engine::GameObject> policeLocater, popoCarLocator;
  /// The two power buttons (slow motion, freeze).
  engine::Ref<engine::Image> SlowMoBTN, freezeBtn;
  engine::Ref<engine::Image> healthBarImg;
  /// The power bar's fill.
  engine::Ref<engine::Image> slowMoSlider;
  engine::Ref<engine::Image> stuntImg;
  /// The second character's switch button.
  engine::Ref<engine::Image> RichieBtn;
  /// Control panels on foot, in a car, a helicopter and a plane.
  engine::Ref<engine::GameObject> FPSControls, CarControls, HeliControls, planeControls;
  engine::Ref<engine::GameObject> Tutorial;
  /// The full-screen map.
  engine::Ref<engine::GameObject> Map;
  engine::Ref<engine::GameObject> selfieUi, logo;
  /// The main display group.
  engine::Ref<engine::GameObject> Hud;
  engine::Ref<engine::GameObject> stuntHelp;
  engine::Ref<engine::GameObject> heightSlider;
  engine::Ref<engine::GameObject> carResetBtn;
  std::vector<engine::Ref<engine::GameObject>> tutPages;
  /// The power button of each character.
  std::vector<engine::Ref<engine::GameObject>> powBtns;
  /// The character buttons by character id.
  std::vector<engine::Ref<engine::Transform>> charButtons;
  /// The two character buttons other than the current one.
  std::vector<engine::Ref<engine::Transform>> otherChars;
  /// Praise lines, game-over lines and the lines of the current dialogue.
  std::vector<std::string> actionMsgs, gameOverMsgs, dialogues;
  engine::UiSprite stuntOn, stuntOff;
  /// Hold flags of the helicopter rocket and gun buttons.
  bool shootRockets = false, shootBulletsH = false;
  engine::Ref<engine::Slider> mapZSlider, camSLider, hoverSlider, nosSlider;
  /// Plane throttle, steering and health.
  engine::Ref<engine::Slider> planeSpeed, planeTurn, planeHealth;
  engine::Ref<engine::RectTransform> mapImage, mapPlayerPos, miniMap, miniMapRotAnchor, marker;
  engine::Ref<engine::RectTransform> speedNeedle;
  /// The phone's cheat entry.
  engine::Ref<engine::InputField> cheatInput;
  /// Stunt detector of the driven car while stunt mode is on.
  engine::Ref<StuntDetect> stunter;
  /// Frame-counter refreshes per second.
  float fpsUpdateFrequency = 2.0f;
  /// The frame counter.
  engine::Ref<engine::Text> fps;
  /// The vehicle the drive button enters.
  VehicleType vType = VehicleType::Car;
  /// The mini-game roots.
  std::vector<engine::Ref<engine::GameObject>> MiniGames;
  engine::Ref<engine::GameObject> spawnedIslandMap;
  /// Police markers on the open map.
  std::vector<engine::Ref<engine::Transform>> mapPoliceLocations;
  /// The plane steering slider is held.
  bool planeSteered = false;
  /// Wanted stars; [0] the unlit and [1] the lit sprite; the escape timer's fill.
  std::vector<engine::Ref<engine::Image>> stars;
  std::vector<engine::UiSprite> starSprites;
  engine::Ref<engine::Image> starFill;
  /// Arrest progress display.
  engine::Ref<engine::Image> bustedFill, bustedTimer;
  /// Taxi ride seconds left.
  int32_t riderTimer = 0;
  /// Thumb icons of the big message.
  std::vector<engine::Ref<engine::RectTransform>> thumbs;
  /// Built on the first frame: [0] dot, [1] spread, [2] zoom.
  std::vector<engine::Ref<engine::Image>> crosshairs;
  /// Stance buttons.
  engine::Ref<engine::Transform> crouchBtn, proneBtn;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// Shows the bank's balance ("1250$") and, with `showCLT`, the amount earned or spent.
  void UpdateMoneyText(int amount, bool showCLT);
  /// "+ 200" for a gain, "-50" or "0" otherwise; cleared a second later.
  void ShowEarnedText(int moneyEarned);
  /// The big message; "Comp" celebrates a mission, "Fail" mourns one.
  void ShowMessage(const std::string& msg);
  /// The short action message, in a random bright colour.
  void ShowOtherMessage(const std::string& s);
  /// "HeadShot", or a random praise line.
  void ShowActionMessage(bool headShot);
  void Flash();
  /// Starts the notification, or jumps its timer to the end.
  void ShowNotification(bool show);
  /// Opens the dialogue panel on the current line, or closes it.
  void ShowDialogue(bool show);
  /// The next dialogue line; after the last one the dialogue ends.
  void NextDialouge();
  void ShowMissionStatus(bool show);
  void UpdateMissionCounter(const std::string& s);
  /// Lights `wantedLvl` of the five stars; the escape fill is `escapeTimer` (0..1).
  void UpdateWantedText(int wantedLvl, float escapeTimer);
  /// The health bar at `h` / 100; damage above 0 plays the hurt effect.
  void UpdateHealthBar(int h, int dmg);
  /// The ammunition counter; the caller formats it.
  void UpdateBulletCounterText(const std::string& s);
  /// The power bar's fill is `t` / 100.
  void UpdatePowerBar(float t);
  /// A highlighted power button is yellow, else white; the caption shows while highlighted.
  void HighlightPowBtn(engine::Image* btn, bool hl);
  void UpdateNos(float n);
  /// The stunt score line, and the money it earns.
  void UpdateScore(const std::string& score, float currScore);
  /// Needle, speed in miles per hour and gear of the driven car.
  void UpdateSpeedometer(const VehicleParent* vp, const GearboxTransmission* gearBox);
  /// Starts the taxi ride countdown of `time` seconds on the text of `txt`.
  void SetRiderTimerTxt(engine::GameObject* txt, int time);
  /// The crosshairs flash `c` for a moment.
  void BlinkCrossHair(engine::Color c);
  /// Colours the rocket lock-on indicator.
  void ColorCH(engine::Color c);
  void ShowFpsUI(bool show);
  /// The whole display's alpha; it takes no presses at 0.
  void HideUI(float alpha_);
  void GameOver(bool show);
  /// The current character's name in the police status line.
  void ShowGonkName();

  // The character buttons.
  /// The current character's button on top and the other two as the fan.
  void ChangeGonkUI(int gonkID);
  /// Hides the two other character buttons.
  void DisableOtherChars();
  /// The second character's button can be used.
  void EnableRichieButton();
  /// A character button: refused while wanted, while the character cannot move or when
  /// the story sends the player to the house; the first press fans the buttons out, a
  /// press on a fanned-out button switches to that character.
  void SwitchGonk(int gonkID);
  /// Fans the two other character buttons out.
  void ShowGonkSelection();

  /// The aim button: the character aims or stops aiming.
  void Aim();
  /// The weapon buttons: the next or previous weapon the character may hold.
  void ChangeWeapon(bool next);
  /// The tutorial panel.
  void ShowTutorial(bool show);
  /// Turns the tutorial page by `next` (+1 or -1), staying within the pages.
  void NavTutorial(int next);

  // Actions behind the buttons and keys, callable by name.
  void EnterExitCar();
  void CollectMoney();
  void BuyTryWeapon(bool buy);
  void BuyAmmo();
  void GrabStuff();
  void Interact();
  void PauseGame();
  /// Gives back the display's own pause (if any) and hides the pause menu.
  void ResumeGame();
  void ChangeCamAngle();
  /// Scheduled after entering a car: the car-reset button shows.
  void ShowCarReset();
  /// The stunt button: stunt mode toggled on the driven car, its image following; the
  /// first time on this device its help stops time until HideStuntHelp.
  void ActivateStuntMode();
  /// Opens the full map (time stops, the police are marked where they are) or closes it.
  void OpenMap(bool open);
  /// The map image takes the zoom slider's value as its scale.
  void OnMapZoomed(float value);

  // The other buttons' actions (ui_manager_actions.cpp).
  void BuyProperty();
  void OpenDoor();
  void SetPlaneTurnerState(bool dragged);
  void MakeCarJump();
  void JumpFromCar();
  void CarShoot();
  void OnHoverChanged();
  void SetSLiderHeight(int min, int max);
  /// The driven car 2.5 m up, upright on its heading; the button back 3 s later.
  void ResetCar();
  void ShootFromPlane(bool shoot);
  void ShootFromHelicopter(bool shoot);
  void SetShootRockets(bool on);
  void SetShootBulletsH(bool on);
  void LookBack(bool back);
  /// The selfie controls in place of the display, or back.
  void EnableSelfieUI(bool on);
  /// Saves everything and says whether it worked.
  void SaveGame();
  void HideStuntHelp();
  void ShowMobile(bool show);
  void DigitalButtonSound();
  void TryRevive();
  void Restart();
  /// Back to the main menu at normal speed.
  void GoToMenu();
  void GoToSleep();
  /// Starts the mini-game in reach (the player leaves the city for it) or hands back.
  void StartMiniGame(bool start);
  void OpenMoreGameA();
  void OpenMoreGameB();
  void Crouch();
  void Prone();
  /// The held stance's button green and larger, the other white.
  void UpdateSitProneButtons(bool sit, bool prone);

  // The full map and the waypoint (ui_manager_map.cpp).
  /// The map back at the opening zoom, centred on the player.
  void LocatePlayerOnMap();
  /// A waypoint where the map was tapped (a screen point).
  void PlaceMarkerOnWorld(engine::Vector2 markerCanvasPos);
  /// A waypoint at a world position.
  void PlaceMarkerOnWorld(engine::Vector3 position);
  /// The image's anchored position that puts the world point (x, z) under the screen centre.
  static engine::Vector2 MapCentring(float x, float z);
  /// Map units per metre on the unscaled map image, and its scale on opening.
  static constexpr float kMapUnitsPerMetre = 0.428f;
  static constexpr float kMapOpenScale = 8.0f;
  /// Settings naming the two other games' store pages.
  static constexpr const char* kMoreGameASetting = "link_more_game_a";
  static constexpr const char* kMoreGameBSetting = "link_more_game_b";

  const engine::MethodTable& Methods() const override;

  // Context buttons: each shows its button exactly when asked.
  void ShowMoneyButton(bool show);
  void ShowDriveButton(bool show);
  /// The buy button; its price tag shows unless the gun is on trial (`tmpUnlock`).
  void ShowWeaponBuyButton(bool show, bool tmpUnlock);
  void ShowAmmoBuyButton(bool show);
  void ShowGrabButton(bool show);
  void ShowDoorButton(bool show);
  void ShowGarageButton(bool show);
  void ShowInteractButton(bool show);
  void ShowNosButton(bool active);
  /// The waypoint off: the world marker and the map's marker are hidden.
  void RemoveMarker();

 private:
  friend struct CityDisplay;
  template <class>
  friend struct DisplayOps;
  void UpdateFPS();
  void GetNews();
  void ResetRewardText();
  void UpdateMiniMap();
  void UpdateRiderTimer();
  void ResetCrosshairColor();
  void CheckNearMiniGame();
  void UpdateClock();
  void ShortcutKeys();
  void UpdateStuntCaption(float dt);
  void FanCharacterButtons(float dt);
  /// Holds or gives back one of the display's own pauses of game time.
  void HoldTime(bool& mine, bool hold);
  void DestroyMapMarkers();

  int32_t pgid = 0;
  int32_t currDlg = 0;
  engine::Ref<Grabber> grabber;
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::Animator> anim;
  bool showingChars = false;
  engine::Ref<engine::GameObject> currentMiniGame;
  float stuntEndTime = -1.0f;
  float lastScore = 0.0f;
  int32_t frames = 0;
  /// Unscaled time of the last frame-counter refresh.
  float fpsRefreshTime = 0.0f;
  /// The dialogue panel is open (between ShowDialogue(true) and its close).
  bool dialogueOpen_ = false;
  /// The pauses this display holds: the pause menu, the full map, the stunt help.
  bool menuPause_ = false, mapPause_ = false, stuntHelpPause_ = false;
};

}  // namespace game
