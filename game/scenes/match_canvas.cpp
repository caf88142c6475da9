// The match display: the status line and clock, the big message, join and leave lines,
// the team score, the scoreboard, the own health bar, the stance and aim buttons, the
// private-match panel, the result table, the minimap and the layer the other avatars'
// name tags are drawn on.

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/multiplayer/mp_shooter.h"
#include "game/ui/touch_controls.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/scenes/match_scene_parts.h"
#include "game/scenes/mp_menu_scene.h"
#include "game/scenes/ui_kit.h"

namespace game {

namespace {

template <class F>
void WithAvatar(F&& f) {
  MPGameManager* match = MPGameManager::Instance();
  if (match != nullptr && match->playerAvatar) f(*match->playerAvatar);
}

engine::Image* Hair(engine::GameObject& parent, const std::string& name, engine::Vector2 at, engine::Vector2 size) {
  engine::Image* i = ui_kit::Panel(parent, name, at, size, engine::Color::white());
  i->raycastTarget = false;
  return i;
}

// The fight: crosshairs, the fire button and weapon slots with their counters, the kill
// feed, banner and badges, damage numbers, hit arrows, the power-up mark and the death
// screen with its respawn button.
void BuildFightDisplay(engine::GameObject& canvas, MPUIManager& ui) {
  engine::GameObject* hair = ui_kit::Group(canvas, "Crosshair", {0.0f, 0.0f}, {200.0f, 200.0f});
  ui.ch_dot = engine::Ref<engine::GameObject>(Hair(*hair, "Dot", {0.0f, 0.0f}, {8.0f, 8.0f})->gameObject());
  engine::GameObject* spread = ui_kit::Group(*hair, "Spread", {0.0f, 0.0f}, {200.0f, 200.0f});
  const engine::Vector2 bars[] = {{0.0f, 22.5f}, {0.0f, -22.5f}, {22.5f, 0.0f}, {-22.5f, 0.0f}};
  for (int i = 0; i < 4; ++i) {
    const bool upright = i < 2;
    ui.crosshairBars.emplace_back(Hair(*spread, "Bar" + std::to_string(i), bars[i], upright ? engine::Vector2(3.0f, 16.0f) : engine::Vector2(16.0f, 3.0f)));
  }
  ui.ch_spread = engine::Ref<engine::GameObject>(spread);
  spread->SetActive(false);
  engine::Image* zoom = Hair(*hair, "Zoom", {0.0f, 0.0f}, {400.0f, 2.0f});
  Hair(*zoom->gameObject(), "Upright", {0.0f, 0.0f}, {2.0f, 400.0f});
  ui.ch_zoom = engine::Ref<engine::GameObject>(zoom->gameObject());
  zoom->gameObject()->SetActive(false);
  engine::Image* lock = Hair(*hair, "RocketLock", {0.0f, 0.0f}, {110.0f, 110.0f});
  lock->sprite = ui_kit::RingSprite();
  ui.ch_rocket = engine::Ref<engine::GameObject>(lock->gameObject());
  lock->gameObject()->SetActive(false);

  // Fire, reload and the four slots (melee, primary, secondary, grenade) with counters.
  engine::Image* fire = ui_kit::Panel(canvas, "FireButton", {-340.0f, 150.0f}, {150.0f, 150.0f}, {0.85f, 0.2f, 0.2f, 0.8f});
  engine::RectTransform* fireRect = engine::RectTransform::Of(fire->gameObject());
  fireRect->SetAnchorMin({1.0f, 0.0f});
  fireRect->SetAnchorMax({1.0f, 0.0f});
  fire->sprite = ui_kit::DiscSprite();
  ui.fireButton = engine::Ref<TouchControls>(fire->gameObject()->AddComponent<TouchControls>());
  ui_kit::Label(*fire->gameObject(), "Text", "FIRE", {0.0f, 0.0f}, {150.0f, 150.0f}, 34);
  engine::GameObject* bar = ui_kit::Group(canvas, "InventoryBar", {0.0f, 100.0f}, {700.0f, 70.0f}, {0.5f, 0.0f});
  const char* const slots[] = {"Melee", "Primary", "Secondary", "Grenade"};
  engine::Text* labels[4] = {};
  for (int i = 0; i < 4; ++i) {
    engine::Button* b = ui_kit::TextButton(*bar, slots[i], slots[i], {-255.0f + 170.0f * static_cast<float>(i), 10.0f},
                                           {160.0f, 50.0f}, [i] {
                                             if (MPUIManager* u = MPUIManager::Instance()) u->SelectWeapon(i);
                                           }, ui_kit::kQuietButtonColor, 22);
    if (i > 0) labels[i] = ui_kit::Label(*b->gameObject(), "Ammo", "", {0.0f, -38.0f}, {160.0f, 26.0f}, 20);
  }
  ui.pGunAmmo = engine::Ref<engine::Text>(labels[1]);
  ui.sGunAmmo = engine::Ref<engine::Text>(labels[2]);
  ui.gGunAmmo = engine::Ref<engine::Text>(labels[3]);
  ui_kit::TextButton(canvas, "ReloadButton", "Reload", {-540.0f, 120.0f}, {150.0f, 56.0f}, [] {
    const MPGameManager* m = MPGameManager::Instance();
    if (m != nullptr && m->shooter) m->shooter->ReloadCurrentGun();
  }, ui_kit::kQuietButtonColor, 24);
  engine::RectTransform* reloadRect = engine::RectTransform::Of(engine::GameObject::Find("ReloadButton"));
  if (reloadRect != nullptr) {
    reloadRect->SetAnchorMin({1.0f, 0.0f});
    reloadRect->SetAnchorMax({1.0f, 0.0f});
  }

  ui.killFeedTxt = engine::Ref<engine::Text>(ui_kit::Label(canvas, "KillFeed", "", {-20.0f, -230.0f}, {520.0f, 170.0f}, 22,
                                                           engine::TextAnchor::UpperRight, {1.0f, 1.0f}));
  ui.eliminatedTxt = engine::Ref<engine::Text>(ui_kit::Label(canvas, "Eliminated", "", {0.0f, 150.0f}, {600.0f, 44.0f}, 30));
  ui.eliminatedTxt->color = engine::Color(1.0f, 0.3f, 0.3f);
  ui.badgeTxt = engine::Ref<engine::Text>(ui_kit::Label(canvas, "Badge", "", {0.0f, 200.0f}, {500.0f, 50.0f}, 36));
  ui.badgeTxt->color = engine::Color(1.0f, 0.85f, 0.2f);
  ui.damageUI = engine::Ref<engine::Text>(ui_kit::Label(canvas, "DamageNumber", "", {0.0f, 40.0f}, {120.0f, 30.0f}, 24));
  ui.damageUI->color = engine::Color(1.0f, 0.9f, 0.3f);
  ui.damageUI->gameObject()->SetActive(false);
  for (int i = 0; i < 3; ++i) {
    engine::Image* arrow = ui_kit::Panel(canvas, "HitArrow" + std::to_string(i), {0.0f, 120.0f}, {14.0f, 40.0f}, {1.0f, 0.2f, 0.2f, 0.8f});
    arrow->raycastTarget = false;
    arrow->gameObject()->SetActive(false);
    ui.enemyDirMarkers.push_back({engine::Ref<engine::GameObject>(arrow->gameObject()), {}});
  }
  engine::Text* pow = ui_kit::Label(canvas, "PowerUp", "POWER UP!", {0.0f, 260.0f}, {400.0f, 50.0f}, 34);
  pow->color = engine::Color(1.0f, 0.25f, 0.25f);
  ui.powUI = engine::Ref<engine::GameObject>(pow->gameObject());
  pow->gameObject()->SetActive(false);

  engine::Image* menu = ui_kit::Panel(canvas, "RespawnMenu", {0.0f, -120.0f}, {520.0f, 220.0f}, {0.0f, 0.0f, 0.0f, 0.55f});
  engine::GameObject* respawn = ui_kit::TextButton(*menu->gameObject(), "RespawnButton", "Respawn", {0.0f, -50.0f},
                                                   {260.0f, 70.0f}, [] {
                                                     if (MPUIManager* u = MPUIManager::Instance()) u->RespawnNow();
                                                   }, ui_kit::kButtonColor, 30)->gameObject();
  ui.respawnButton = engine::Ref<engine::GameObject>(respawn);
  ui.spectatingTxt = engine::Ref<engine::Text>(ui_kit::Label(*menu->gameObject(), "Spectating", "", {0.0f, 80.0f}, {500.0f, 36.0f}, 24));
  ui.respawnText = engine::Ref<engine::Text>(ui_kit::Label(*menu->gameObject(), "Caption", "", {0.0f, 30.0f}, {500.0f, 40.0f}, 30));
  ui.killerText = engine::Ref<engine::Text>(ui_kit::Label(canvas, "KilledBy", "", {0.0f, 40.0f}, {600.0f, 40.0f}, 28));
  ui.respawnMenu = engine::Ref<engine::GameObject>(menu->gameObject());
  menu->gameObject()->SetActive(false);
}

}  // namespace

void BuildMatchCanvas(MPUIManager& ui, MPGameManager& match) {
  engine::GameObject* canvas = ui_kit::ScreenCanvas("MatchCanvas");
  // Name tags first, so every other part of the display draws over them.
  ui.tagLayer = engine::Ref<engine::Transform>(ui_kit::FullGroup(*canvas, "NameTags")->transform());
  ui.timeTxt = engine::Ref<engine::Text>(
      ui_kit::Label(*canvas, "TimeText", "", {0.0f, -40.0f}, {420.0f, 90.0f}, 34, engine::TextAnchor::MiddleCenter, {0.5f, 1.0f}));
  ui.tdmScoreTxt = engine::Ref<engine::Text>(ui_kit::Label(*canvas, "TeamScore", "0 : 0", {0.0f, -100.0f}, {300.0f, 40.0f},
                                                           28, engine::TextAnchor::MiddleCenter, {0.5f, 1.0f}));
  ui.messageTxt = engine::Ref<engine::Text>(ui_kit::Label(*canvas, "MessageText", "", {0.0f, 80.0f}, {700.0f, 90.0f}, 56));
  ui.notificationTxt = engine::Ref<engine::Text>(ui_kit::Label(*canvas, "NotificationText", "", {20.0f, 140.0f},
                                                                {520.0f, 40.0f}, 22, engine::TextAnchor::MiddleLeft, {0.0f, 0.0f}));

  engine::Image* stats = ui_kit::Panel(*canvas, "Stats", {20.0f, -20.0f}, {320.0f, 230.0f}, {0.0f, 0.0f, 0.0f, 0.4f});
  engine::RectTransform* statsRect = engine::RectTransform::Of(stats->gameObject());
  statsRect->SetAnchorMin({0.0f, 1.0f});
  statsRect->SetAnchorMax({0.0f, 1.0f});
  statsRect->SetPivot({0.0f, 1.0f});
  stats->raycastTarget = false;
  ui.stats = engine::Ref<engine::GameObject>(stats->gameObject());
  stats->gameObject()->SetActive(false);  // shown once play starts

  ui.healthBar = engine::Ref<engine::Image>(ui_kit::Bar(*canvas, "HealthBar", {0.0f, 40.0f}, {360.0f, 22.0f},
                                                        {0.3f, 0.9f, 0.35f}));
  // The bar is its track with the fill inside: the track is what sits at the bottom.
  engine::Transform* track = ui.healthBar->transform()->parent();
  engine::RectTransform* barRect = engine::RectTransform::Of(track != nullptr ? track->gameObject() : ui.healthBar->gameObject());
  barRect->SetAnchorMin({0.5f, 0.0f});
  barRect->SetAnchorMax({0.5f, 0.0f});

  // The minimap: markers are placed around its centre.
  engine::Image* map = ui_kit::Panel(*canvas, "MiniMap", {-20.0f, 20.0f}, {170.0f, 170.0f}, {0.05f, 0.1f, 0.05f, 0.6f});
  engine::RectTransform* mapRect = engine::RectTransform::Of(map->gameObject());
  mapRect->SetAnchorMin({1.0f, 0.0f});
  mapRect->SetAnchorMax({1.0f, 0.0f});
  mapRect->SetPivot({1.0f, 0.0f});
  map->raycastTarget = false;
  engine::GameObject* centre = ui_kit::Group(*map->gameObject(), "Centre", {0.0f, 0.0f}, {1.0f, 1.0f});
  ui.miniMap = engine::Ref<engine::Transform>(centre->transform());

  // Stance and aim (Left Control crouches as well).
  engine::GameObject* controls = ui_kit::Group(*canvas, "Controls", {-110.0f, 260.0f}, {200.0f, 260.0f}, {1.0f, 0.0f});
  ui_kit::TextButton(*controls, "AimButton", "Aim", {0.0f, 90.0f}, {180.0f, 60.0f},
                     [] { WithAvatar([](MPPlayerController& a) { a.Aim(); }); }, ui_kit::kQuietButtonColor, 26);
  engine::Button* crouch = ui_kit::TextButton(*controls, "CrouchButton", "Crouch", {0.0f, 20.0f}, {180.0f, 60.0f},
                                              [] { WithAvatar([](MPPlayerController& a) { a.Crouch(); }); },
                                              ui_kit::kQuietButtonColor, 26);
  engine::Button* prone = ui_kit::TextButton(*controls, "ProneButton", "Prone", {0.0f, -50.0f}, {180.0f, 60.0f},
                                             [] { WithAvatar([](MPPlayerController& a) { a.Prone(); }); },
                                             ui_kit::kQuietButtonColor, 26);
  ui.crouchBtnTxt = engine::Ref<engine::Text>(crouch->gameObject()->GetComponentInChildren<engine::Text>());
  ui.proneBtnTxt = engine::Ref<engine::Text>(prone->gameObject()->GetComponentInChildren<engine::Text>());

  // The private match: start it, open it, switch team, and its code.
  engine::GameObject* priv = ui_kit::Group(*canvas, "PrivateMatch", {0.0f, -190.0f}, {700.0f, 80.0f}, {0.5f, 1.0f});
  engine::Ref<MPGameManager> m(&match);
  ui_kit::TextButton(*priv, "StartButton", "Start Match", {-230.0f, 0.0f}, {220.0f, 64.0f}, [m] {
    if (m) m->StartPrivateMatch();
  }, ui_kit::kButtonColor, 26);
  ui_kit::TextButton(*priv, "PublicButton", "Make Public", {0.0f, 0.0f}, {220.0f, 64.0f}, [m] {
    if (m) m->MakeRoomPublic();
  }, ui_kit::kQuietButtonColor, 26);
  engine::Button* switchBtn = ui_kit::TextButton(*priv, "SwitchButton", "Switch Team", {230.0f, 0.0f}, {220.0f, 64.0f}, [] {
    WithAvatar([](MPPlayerController& a) { a.SwitchTeam(a.myteamId == 1 ? 2 : 1); });
  }, ui_kit::kQuietButtonColor, 26);
  ui.switchBtn = engine::Ref<engine::GameObject>(switchBtn->gameObject());
  ui.roomName = engine::Ref<engine::Text>(ui_kit::Label(*priv, "RoomName", "", {0.0f, -60.0f}, {400.0f, 36.0f}, 24));
  ui.privateMatchSettings = engine::Ref<engine::GameObject>(priv);

  engine::Text* result = ui_kit::Label(*canvas, "ResultTable", "", {0.0f, -60.0f}, {600.0f, 400.0f}, 30);
  result->gameObject()->SetActive(false);
  ui.resultTxt = engine::Ref<engine::Text>(result);
  BuildFightDisplay(*canvas, ui);
  BuildDevToolsPanel(*canvas);
}

}  // namespace game
