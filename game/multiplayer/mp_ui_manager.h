#pragma once
// The match's display singleton: the standing (scoreboard, team points, clock, health,
// death screen, respawn countdown, result table), the controls with their layout editor,
// the maps and sensitivities, the fight's readouts (kill feed, badges, crosshairs,
// inventory bar, damage numbers, hit arrows), the chat and the notifications.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_sprite.h"
#include "game/multiplayer/kill_feed_info.h"
#include "game/multiplayer/loadout_class.h"
#include "game/multiplayer/player_score.h"
#include "game/ui/vehicle_type.h"

namespace game {

class StuntDetect;
class TouchControls;
class UI_DamageIndicator;
class UI_EnemyDirection;

class MPUIManager : public engine::Component {
 public:
  static MPUIManager* Instance();

  /// The big message in the middle ("Victory!", "Time Extended!").
  engine::Ref<engine::Text> taskCompleteTxt;
  /// The notification line (joins, leaves, the power-up).
  engine::Ref<engine::Text> notifText;

  /// Creation: the six live feed blocks, the inventory bar's parts, the ping label, the
  /// switch button. Done on the first frame when the scene wires the fields after Awake.
  void Awake() override;
  /// First frame: name, layout, minimap, sensitivities.
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// Leaves the service and loads the main menu behind the loading screen.
  void GoToMainMenu();
  /// The loading screen loads the multiplayer menu, then the room is left.
  void GoToMenu();
  /// The status line's text (waiting, countdown).
  void SetStatus(const std::string& text);
  /// By the match's phase: the waiting or countdown status with the seconds left in the
  /// minute, or during play the clock.
  void DisplayRoundTime(double timeLeft);
  /// The clock: minutes, ":" and two-digit seconds, never below 0:00.
  static std::string ClockText(float secondsLeft);
  /// The clock red (the last minute) or white.
  void SetTimeRed(bool turnRed);
  void ShowMessage(const std::string& text);
  void ShowNotification(const std::string& text);

  // --- Standing: scoreboard, team points, health, death and respawn, result ---

  /// The waiting and countdown status, and the match clock.
  engine::Ref<engine::Text> matchStatusTxt, timerTxt;

  /// Team colours of the kill feed, the name tags and the result rows.
  engine::Color blue = engine::Color(0.3f, 0.3f, 1.0f, 1.0f);
  engine::Color red = engine::Color(1.0f, 0.3f, 0.3f, 1.0f);
  /// The local player's name on the scoreboard, and the rows' backgrounds of team-mates
  /// (the own row in Free for All) and of the others.
  engine::Color myNameColor = engine::Color(1.0f, 0.85f, 0.2f, 1.0f);
  engine::Color myTeamColor = engine::Color(0.15f, 0.35f, 0.8f, 0.6f);
  engine::Color enemyTeamColor = engine::Color(0.6f, 0.12f, 0.12f, 0.6f);
  /// The local player's health bar (filled image).
  engine::Ref<engine::Image> healthBarImg;
  /// The standing panel; its fourth child is the panel of team points.
  engine::Ref<engine::GameObject> stats;
  /// The team switch button of private Team DeathMatch rooms.
  engine::Ref<engine::GameObject> switchBtn;
  /// The private match controls (start, make public, code).
  engine::Ref<engine::GameObject> privateMatchSettings;
  /// The private room's code label and the ping label.
  engine::Ref<engine::Text> roomName, pingtxt;
  /// Team points: both in one line, and own and other apart.
  engine::Ref<engine::Text> tdmScoreTxt, localTeamScoreTxt, enemyTeamScoreTxt;
  /// The local player's rank and kills.
  engine::Ref<engine::Text> rankTxt, scoreTxt;
  /// The scoreboard frame and the rows' parent; the row template.
  engine::Ref<engine::RectTransform> scoreboard;
  engine::Ref<engine::Transform> scoreBoardContainer;
  engine::Ref<engine::GameObject> playerScoreBlock;
  /// The rows in display order.
  std::vector<engine::Ref<engine::Transform>> scoreBlocks;
  /// The hint that a tap shows every row.
  engine::Ref<engine::GameObject> tapToShow;
  bool showFullScores = false;
  int32_t scoresToShow = 8;
  /// Actor number -> team-mate (true) or enemy.
  std::map<int32_t, bool> playerColors;
  /// The result rows' parent (its parent the result frame) and the row template.
  engine::Ref<engine::Transform> matchResultContainer;
  engine::Ref<engine::GameObject> resultScoreBlock;
  /// Where the name tags of the other avatars are drawn.
  engine::Ref<engine::Transform> tagLayer;
  /// The respawn panel (child 0 the button, whose child 1 is the number), its caption,
  /// the "Spectating" line, the death screen's killer name and gun logo.
  engine::Ref<engine::GameObject> respawnMenu;
  engine::Ref<engine::Text> respawnText, spectatingTxt, killerText;
  engine::Ref<engine::Image> killerGun;
  /// Respawn countdown in seconds.
  int32_t respawnTimer = 3;

  /// Fill and colour of the own health bar; damage shows a hurt flash.
  void UpdateHealthBar(float h, float dmg);
  /// A scoreboard row for that player (kept when it exists).
  void AddPlayerRow(const std::string& nickName, int32_t kills, int32_t actor);
  void RemovePlayerRow(int32_t actor);
  /// The row at `index` (rank index + 1) for that player.
  void UpdateScoreboard(const std::string& nickName, int32_t kills, int32_t index, int32_t actor, int32_t killStreak);
  /// The own row stands out from the rest.
  void MarkOwnRow(int32_t actor);
  /// A row in the mates' or the enemies' colour; the side is kept for rows made later.
  void SetBlockColor(int32_t actor, bool mate);
  /// All rows for 3 s.
  void ShowAllScoreBoard();
  void ResetSB();
  /// The team scores from the local team's side.
  void UpdateTDMScore();
  void ShowDeadUI(const std::string& killer, int32_t gunId);
  /// The respawn panel: "Respawn in 3, 2, 1", then the button for five seconds, then a
  /// respawn by itself.
  void ShowRespawnMenu();
  void RespawnCountdown();
  void HideRespawnMenu();
  /// The respawn button and the countdown's end; nobody respawns once the match ended.
  void RespawnNow();
  void ShowMatchResult(const std::vector<PlayerScore>& scores);
  void ShowFinalScoreBoard();
  /// Kills per death with two decimals, halves away from zero.
  static std::string KillsPerDeath(int32_t kills, int32_t deaths);

  // --- Controls, layout editor, maps, sensitivities, pause ---

  /// The on-screen controls group; its second child's first child is the editor panel.
  engine::Ref<engine::GameObject> FPSControls;
  /// The fire button the shooter reads; the layout editor being open stops fire.
  engine::Ref<TouchControls> fireButton;
  /// Controls the editor moves (2 the joystick, 3 crouch, 4 prone), their defaults and
  /// where they are now.
  std::vector<engine::Ref<engine::RectTransform>> movableControls;
  std::vector<engine::Vector2> controlsDefaultPositions;
  std::array<engine::Vector2, 6> myControlsPositions{};
  bool settingIsOpen = false;
  /// The control selected in the editor and its size slider.
  engine::Ref<engine::Transform> buttonToScale;
  engine::Ref<engine::Slider> buttonScaler;
  float sitScale = 1.0f, proneScale = 1.0f;
  /// Look sensitivities and their labels.
  engine::Ref<engine::Slider> touchS, gyroS;
  engine::Ref<engine::Text> touchSText, GyroSText;
  /// The minimap: the moving image (the avatars' markers' parent) and its rotating
  /// anchor; the three maps' images.
  engine::Ref<engine::Transform> miniMap;
  engine::Ref<engine::RectTransform> miniMapRotAnchor;
  engine::Ref<engine::GameObject> noobTownMap, JackStreetMap, ppGroundMap;
  int32_t mapOffset = 0;
  /// The full map: panel, image, player arrow, zoom, waypoint and the police marker.
  engine::Ref<engine::GameObject> Map;
  engine::Ref<engine::RectTransform> mapImage, mapPlayerPos, marker;
  engine::Ref<engine::Slider> mapZSlider;
  engine::Ref<engine::GameObject> enemyLocater;
  std::vector<engine::Ref<engine::Transform>> mapPoliceLocations;
  /// The pause panel (the animator shows it while "Pause" holds).
  engine::Ref<engine::GameObject> pausePanel;
  /// The frame counter: its label, refreshes a second, frames since the last refresh.
  engine::Ref<engine::Text> fps;
  float fpsUpdateFrequency = 2.0f;
  int32_t frames = 0;
  /// The frame counter's refresh (scheduled by name while it is on).
  void UpdateFPS();
  /// Shows or hides the frame counter.
  void ShowFpsUI(bool show);
  /// The display animator and the chat panel's.
  engine::Ref<engine::Animator> anim, chatBoxAnim;

  /// ▲ controls: nothing while the layout editor is open.
  void Crouch();
  void GoProne();
  void Aim();
  void ReloadGun();
  void SpeakMyQuote();
  void Dance();
  void ChangeWeapon(bool next);
  /// Stance buttons green and 1.1 times their size while that stance holds.
  void UpdateSitProneButtons(bool sit, bool prone);
  void Switchteam();
  void DisableSwitchButton();
  /// Pause: time keeps running, the cameras blur.
  void PauseGame();
  void ResumeGame();
  bool paused() const { return paused_; }
  void OpenMap(bool open);
  void LocatePlayerOnMap();
  void OnMapZoomed(float value);
  void PlaceMarkerOnWorld(engine::Vector3 position);
  void RemoveMarker();
  /// The game-over screen (the display animator's "GameOver" bool).
  void GameOver(bool show);
  void EnableControlCustomisation(bool enable);
  void SaveControlsLayout();
  void LoadMyLayout();
  void LoadDefaultLayout();
  void ResetControls();
  /// The size slider's value on the selected control.
  void ScaleButton();
  /// Captures the controls' positions as their defaults.
  void SetPos();
  void UpdateSensitivityValues();
  void ApplySensitivity();

  // --- The fight: crosshairs, inventory bar, damage numbers, hit arrows, kill feed, badges ---

  /// Crosshairs: the dot, the zoom overlay, the pellet spread and the rocket lock ring;
  /// the hit dot of a blink.
  engine::Ref<engine::GameObject> ch_dot, ch_zoom, ch_spread, ch_rocket;
  engine::Ref<engine::Image> redDOtCross;
  /// The four bars of the spread crosshair: up, down, right, left.
  std::vector<engine::Ref<engine::Image>> crosshairBars;
  /// The power-up indicator.
  engine::Ref<engine::GameObject> powUI;
  /// The inventory slot selected last (0 melee, 1 primary, 2 secondary, 3 grenade).
  int32_t selectedSlot = 1;
  /// The inventory bar: slots 0-3, each with a mark (child 0), logo (1) and label (2).
  engine::Ref<engine::Transform> InventoryBar;
  engine::Ref<engine::Image> pGun, sGun, gGun, mGun;
  engine::Ref<engine::Text> pGunAmmo, sGunAmmo, gGunAmmo;
  /// One logo per gun id.
  std::vector<engine::UiSprite> gunLogos;
  engine::Ref<UI_DamageIndicator> damageUI;
  std::vector<engine::Ref<UI_EnemyDirection>> enemyDirMarkers;
  /// The live feed: its parent, block template and the six blocks (showing order: the
  /// shown ones first, oldest first).
  engine::Ref<engine::Transform> killFeedContainer;
  engine::Ref<engine::GameObject> killFeedBlock;
  std::vector<engine::Ref<engine::Transform>> killFeedBlocks;
  int32_t kfActiveBlocks = 0;
  /// The live feed's lines, oldest first (as shown).
  std::vector<std::string> killFeed;
  /// Every kill of the match, for the final feed; its root.
  std::vector<KillFeedInfo> killFeedInfos;
  engine::Ref<engine::Transform> fullKillFeedRoot;
  /// The banner of the player just eliminated; one badge object per badge id.
  engine::Ref<engine::Text> eliminatedTxt;
  engine::Ref<engine::Transform> KillBadges;
  std::deque<int32_t> badgesToShow;
  int32_t currentStreak = 0;
  int32_t currbadgeId = -1;
  /// Badges shown so far this match, in order.
  std::vector<int32_t> badgesShown;

  void BlinkCrossHair(const engine::Color& c);
  void ResetCrosshairColor();
  void ShowDealtDamageInUI(int32_t amount, const engine::Vector3& hitPos);
  /// A free hit arrow, or null when all are shown.
  UI_EnemyDirection* GetEnemyDirectionMarker();
  /// Points the first free hit arrow at `attacker`.
  void ShowEnemyDirection(engine::Transform* attacker);
  void ShowKillFeed(const std::string& killer, const std::string& target, int32_t gunId, bool mate, bool headshot);
  /// Frees the oldest live block.
  void HideKillFeedBlock();
  /// A live block's showing ended.
  void FeedBlockDone(engine::Transform& block);
  void CreateFullKillFeed();
  void ShowKillUI(const std::string& enemyName);
  /// Shows the queued badges one after another, 1.5 s apart.
  void ShowKillBadge();
  void HideKillBadge();
  void InitMyInventory(int32_t pGunId, int32_t mag1, int32_t ammo1, int32_t sGunId, int32_t mag2, int32_t ammo2,
                       int32_t gGunId, int32_t nadeAmmo, int32_t mGunId);
  /// Selects an inventory slot and tells the local avatar.
  void SelectWeapon(int32_t slot);
  void UpdateBulletCounterText(LoadoutClass weaponId, const std::string& s);
  void UpdateSpreadCrosshair(float spread);
  /// The logo of a gun id; none for an id out of range.
  engine::UiSprite GunLogo(int32_t gunId) const;

  // --- Chat ---

  engine::Ref<engine::Transform> chatContainer;
  engine::Ref<engine::GameObject> msgBlock, unreadMsg, chatPanel;
  engine::Ref<engine::InputField> chatInput;
  /// The chat keeps this many lines.
  static constexpr size_t kMaxChatLines = 100;
  /// Bytes of one line shown.
  static constexpr size_t kMaxChatText = 200;
  /// The local player's nickname, taken on the first frame.
  std::string myname;

  /// Sends the typed line: filtered, shown here, sent to the others.
  void SendChatMessage();
  void AddChatMessage(const std::string& sender, const std::string& msg, bool mine);
  /// Opens or closes the chat panel.
  void ShowChat();
  void WobbleChat();
  /// The chat lines' texts, oldest first.
  std::vector<std::string> ChatLines() const;

  const engine::MethodTable& Methods() const override;

  /// The text of a row (its name and kills); empty for an unknown actor.
  std::string RowText(int32_t actor) const;
  size_t rowCount() const { return scoreBlocks.size(); }
  /// The row named by that actor, or null.
  engine::Transform* FindRow(int32_t actor) const;
  /// Lays out the shown children of `container` one under another in sibling order,
  /// `step` apart from `top` down; `fromBottom` puts the last one at the bottom instead.
  static void Stack(engine::Transform* container, float step, float top = 0.0f, bool fromBottom = false);
  /// A copy of a template object under `parent`, at its origin with scale 1, hidden; null
  /// without either.
  static engine::GameObject* CopyUnder(const engine::GameObject* original, engine::Transform* parent);

  // --- The city display's operations ---
  // The city display's context, vehicle, shop and readout operations, run by the same
  // code on these fields with the match's manager, sounds and the local avatar's grabber.
  engine::Ref<engine::Text> moneyText, actionText, stuntTxt, stuntScoreText, moneyAddedText, dateTxt, gameOverTxt,
      speedTxt, dlgText, missionText, carOfferTxt;
  /// Context and vehicle buttons; the first child of weaponBuyButton is its price tag.
  engine::Ref<engine::GameObject> moneyButton, weaponBuyButton, ammoButton, nosButton, carShootBtn, grabBtn, doorBtn,
      interactBtn, slowMoTxt, backViewCamBtn, carJumpBtn, driftBtn, PlayMG_Btn;
  engine::Ref<engine::Image> slowMoSlider, stuntImg;
  engine::Ref<engine::GameObject> selfieUi, Hud, heightSlider, carResetBtn;
  std::vector<std::string> actionMsgs, gameOverMsgs;
  engine::UiSprite stuntOn, stuntOff;
  /// Hold flags of the helicopter rocket and gun buttons.
  bool shootRockets = false, shootBulletsH = false;
  engine::Ref<engine::Slider> camSLider, hoverSlider, nosSlider, planeSpeed, planeTurn, planeHealth;
  engine::Ref<engine::RectTransform> speedNeedle;
  engine::Ref<StuntDetect> stunter;
  float stuntEndTime = -1.0f, lastScore = 0.0f;
  std::vector<engine::Ref<engine::GameObject>> MiniGames;
  engine::Ref<engine::GameObject> currentMiniGame, spawnedIslandMap;
  /// The plane steering slider is held (it springs back to 0 when let go).
  bool planeSteered = false;

  void ShowMoneyButton(bool show);
  void ShowDriveButton(bool show);
  void ShowWeaponBuyButton(bool show, bool tmpUnlock);
  void ShowAmmoBuyButton(bool show);
  void ShowGrabButton(bool show);
  void ShowDoorButton(bool show);
  void ShowInteractButton(bool show);
  void ShowNosButton(bool active);
  /// The drive button; afterwards only the mini-game offer goes away.
  void EnterExitCar();
  void CollectMoney();
  void BuyTryWeapon(bool buy);
  void BuyAmmo();
  void BuyProperty();
  void GrabStuff();
  /// Uses what the local avatar's grabber sees.
  void Interact();
  /// No doors open in a match.
  void OpenDoor();
  void SetPlaneTurnerState(bool dragged);
  void MakeCarJump();
  void JumpFromCar();
  void CarShoot();
  void OnHoverChanged();
  void SetSLiderHeight(int min, int max);
  void ShowCarReset();
  void ResetCar();
  void ShootFromPlane(bool shoot);
  void ShootFromHelicopter(bool shoot);
  void SetShootRockets(bool on);
  void SetShootBulletsH(bool on);
  void LookBack(bool back);
  void ChangeCamAngle();
  void EnableSelfieUI(bool on);
  void SaveGame();
  void StartMiniGame(bool start);
  void HideUI(float alpha_);
  void DigitalButtonSound();
  void TryRevive();
  void Restart();
  void HighlightPowBtn(engine::Image* btn, bool hl);
  void UpdatePowerBar(float t);
  void UpdateNos(float n);
  void UpdateScore(const std::string& score, float currScore);
  void ShowEarnedText(int moneyEarned);
  void ResetRewardText();
  void Flash();
  void ShowOtherMessage(const std::string& s);
  void ShowActionMessage(bool headShot);
  void ShowMissionStatus(bool show);
  void UpdateMissionCounter(const std::string& s);
  void ColorCH(engine::Color c);
  /// The phone; no clock in a match.
  void ShowMobile(bool show);
  /// Stunt mode on the driven car: the icon and the score caption only.
  void ActivateStuntMode();
  /// No money label in a match: only the amount, when `showCLT`.
  void UpdateMoneyText(int amount, bool showCLT);
  /// The needle at the speed, "57 kmh"; no gear.
  void UpdateSpeedometer(float v);
  /// Starts the notification, or jumps its timer ("NTimer", layer 11) to the end.
  void ShowNotification(bool show);
  /// A literal is a notification line, not a bool.
  void ShowNotification(const char* text) { ShowNotification(std::string(text != nullptr ? text : "")); }
  /// The island's image on the map, or away.
  void SpawnIslandonMiniMap(bool spawn);
  /// A waypoint where the map was tapped (a screen point).
  void PlaceMarkerOnWorld(engine::Vector2 markerCanvasPos);
  /// Animator layer of the notification's timer.
  static constexpr int kNotificationLayer = 11;

  // --- Vehicle hand-off: the drive button and the panels it switches ---
  /// The kind of vehicle at hand.
  VehicleType vType = VehicleType::Car;
  engine::Ref<engine::GameObject> driveButton, jumpOutCarBtn, CarControls, HeliControls, planeControls;

 private:
  friend struct MatchDisplay;
  template <class>
  friend struct DisplayOps;
  /// The steering slider springs back; part of the frame.
  void CityOpsFrame(float dt);
  /// The city display's message step on this display's label.
  void ShowMessageAsCity(const std::string& text);
  /// The F key: the first context button on show runs.
  void RunFirstContextButton();
  void Create();
  void ScoreboardFrame(float dt);
  void MiniMapFrame(float dt);
  void KeyboardFrame();
  void PaintRow(engine::Transform& row, int32_t actor);
  engine::Transform* NewRow(int32_t actor);
  void FillFeedBlock(engine::Transform& block, const KillFeedInfo& info, const engine::Color& ownSide);
  void DestroyMapMarkers();
  bool created_ = false;
  bool paused_ = false;
  float fpsRefreshTime_ = 0.0f;
  int32_t ownActor_ = 0;
};

}  // namespace game
