#pragma once
// The match's display singleton: the status line and clock, the big message, the join
// and leave notifications, and the way back to the main menu.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/math/vector3.h"
#include "game/multiplayer/loadout_class.h"
#include "game/multiplayer/player_score.h"
#include "game/ui/vehicle_type.h"

namespace game {

class TouchControls;

class MPUIManager : public engine::Component {
 public:
  static MPUIManager* Instance();

  /// The status line that also shows the clock.
  engine::Ref<engine::Text> timeTxt;
  /// The big message in the middle ("Victory!", "Time Extended!").
  engine::Ref<engine::Text> messageTxt;
  /// The last join or leave line.
  engine::Ref<engine::Text> notificationTxt;

  void Awake() override;
  void OnDestroy() override;

  /// Leaves the service and loads the main menu behind the loading screen.
  void GoToMainMenu();
  /// The status line's text.
  void SetStatus(const std::string& text);
  /// The clock: minutes, ":" and two-digit seconds, never below 0:00.
  void DisplayRoundTime(float secondsLeft);
  static std::string ClockText(float secondsLeft);
  /// The status line red (last minute, countdown) or white.
  void SetTimeRed(bool turnRed);
  void ShowMessage(const std::string& text);
  void ShowNotification(const std::string& text);

  // --- Match panels, health and scoreboard ---

  /// Team colours: mates and enemies.
  engine::Color blue = engine::Color(0.2f, 0.55f, 1.0f);
  engine::Color red = engine::Color(1.0f, 0.2f, 0.2f);
  /// The local player's health bar (filled image).
  engine::Ref<engine::Image> healthBar;
  /// The scoreboard panel shown while playing; rows are made under it.
  engine::Ref<engine::GameObject> stats;
  /// The team switch button of private matches.
  engine::Ref<engine::GameObject> switchBtn;
  /// The private match controls (start, make public, code).
  engine::Ref<engine::GameObject> privateMatchSettings;
  /// The private room's code label.
  engine::Ref<engine::Text> roomName;
  /// Team scores: own and other.
  engine::Ref<engine::Text> tdmScoreTxt;
  /// The result table's text.
  engine::Ref<engine::Text> resultTxt;
  /// The stance buttons' labels.
  engine::Ref<engine::Text> crouchBtnTxt, proneBtnTxt;
  /// Where the name tags of the other avatars are drawn.
  engine::Ref<engine::Transform> tagLayer;
  /// The minimap and the template its markers are made from.
  engine::Ref<engine::Transform> miniMap;
  std::string enemyLocater;
  /// Crosshairs: the dot, the zoom overlay, the pellet spread and the rocket lock ring.
  engine::Ref<engine::GameObject> ch_dot, ch_zoom, ch_spread, ch_rocket;
  /// The inventory slot selected last (0 melee, 1 primary, 2 secondary, 3 grenade).
  int32_t selectedSlot = 1;

  /// Fill of the own health bar: health / 100.
  void UpdateHealthBar(float health, float delay);
  /// A scoreboard row for that player (kept when it exists).
  void AddPlayerRow(const std::string& nickName, int32_t kills, int32_t actor);
  void RemovePlayerRow(int32_t actor);
  /// A row's rank, name, kills and kill streak; rows are ordered by rank.
  void UpdateScoreboard(const std::string& nickName, int32_t kills, int32_t position, int32_t actor, int32_t killStreak);
  /// The own row stands out from the rest.
  void MarkOwnRow(int32_t actor);
  /// A row in the mates' or the enemies' colour.
  void SetBlockColor(int32_t actor, bool mate);
  /// The team scores from the local team's side.
  void UpdateTDMScore();
  void ShowMatchResult(const std::vector<PlayerScore>& scores);
  /// Selects an inventory slot and tells the local avatar.
  void SelectWeapon(int32_t slot);
  void UpdateSitProneButtons(bool crouching, bool prone);
  // --- The fight: crosshair blinks, damage numbers, hit arrows, kill feed, badges,
  // death and respawn screens, inventory counters ---

  /// The fire button the shooter reads; the layout editor being open stops fire.
  engine::Ref<TouchControls> fireButton;
  bool settingIsOpen = false;
  /// The power-up indicator.
  engine::Ref<engine::GameObject> powUI;
  /// The four bars of the spread crosshair: up, down, right, left.
  std::vector<engine::Ref<engine::Image>> crosshairBars;
  /// The last damage dealt, shown where it landed.
  engine::Ref<engine::Text> damageUI;
  /// Arrows towards who hit the local player; a free one is hidden.
  struct EnemyDirMarker {
    engine::Ref<engine::GameObject> marker;
    engine::Ref<engine::Transform> target;
  };
  std::vector<EnemyDirMarker> enemyDirMarkers;
  /// The kill feed's lines, newest last.
  engine::Ref<engine::Text> killFeedTxt;
  std::vector<std::string> killFeed;
  /// The banner of the player just eliminated and the badge shown.
  engine::Ref<engine::Text> eliminatedTxt, badgeTxt;
  std::deque<int32_t> badgesToShow;
  int32_t currentStreak = 0;
  int32_t currbadgeId = -1;
  /// Badges shown so far this match, in order.
  std::vector<int32_t> badgesShown;
  /// The respawn panel: its caption, its button and the killer's name on the death screen.
  engine::Ref<engine::GameObject> respawnMenu, respawnButton;
  engine::Ref<engine::Text> respawnText, spectatingTxt, killerText;
  /// Ammunition labels of the primary, secondary and grenade slots.
  engine::Ref<engine::Text> pGunAmmo, sGunAmmo, gGunAmmo;

  void BlinkCrossHair(const engine::Color& c);
  void ResetCrosshairColor();
  void ShowDealtDamageInUI(int32_t amount, const engine::Vector3& hitPos);
  /// Points the first free hit arrow at `target`.
  void ShowEnemyDirection(engine::Transform* target);
  void ShowKillFeed(const std::string& killer, const std::string& target, int32_t gunId, bool mate, bool headshot);
  void ShowKillUI(const std::string& enemyName);
  /// Shows the queued badges one after another, 1.5 s apart.
  void ShowKillBadge();
  /// "Respawn in 3, 2, 1", then the button for five seconds, then a respawn by itself.
  void ShowRespawnMenu();
  void HideRespawnMenu();
  /// The respawn button.
  void RespawnNow();
  void ShowDeadUI(const std::string& killer, int32_t gunId);
  void InitMyInventory(int32_t pGunId, int32_t mag1, int32_t ammo1, int32_t sGunId, int32_t mag2, int32_t ammo2,
                       int32_t gGunId, int32_t nadeAmmo, int32_t mGunId);
  void UpdateBulletCounterText(LoadoutClass weaponId, const std::string& s);
  void UpdateSpreadCrosshair(float spread);
  /// Seconds since the death on the respawn panel (-1 while hidden).
  int32_t respawnSecond() const { return respawnSecond_; }

  const engine::MethodTable& Methods() const override;

  // --- Display: standing, result, controls, layout editor, maps, chat ---

  /// The text of a row; empty for an unknown actor.
  std::string RowText(int32_t actor) const;
  size_t rowCount() const { return rows_.size(); }

  // --- Vehicle hand-off: the drive button and the panels it switches ---
  /// The kind of vehicle at hand.
  VehicleType vType = VehicleType::Car;
  engine::Ref<engine::GameObject> driveBtn, jumpOutCarBtn, CarControls, HeliControls, planeControls, FPSControls;

 private:
  struct Row {
    int32_t actor = 0;
    std::string nickName;
    engine::Ref<engine::Text> text;
    bool own = false;
  };
  Row* FindRow(int32_t actor);
  const Row* FindRow(int32_t actor) const;
  std::vector<Row> rows_;
  // Display state.

  void RespawnTick();
  int32_t respawnSecond_ = -1;
};

}  // namespace game
