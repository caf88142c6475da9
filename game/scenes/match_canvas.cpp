// The match display: the status line and clock, the big message, join and leave lines,
// the team score, the scoreboard, the own health bar, the stance and aim buttons, the
// private-match panel, the result table, the minimap and the layer the other avatars'
// name tags are drawn on.

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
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
  engine::RectTransform* barRect = engine::RectTransform::Of(ui.healthBar->gameObject());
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
  BuildDevToolsPanel(*canvas);
}

}  // namespace game
