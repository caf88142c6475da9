// The match display's standing: the clock and the status line, the big message, the
// notification line, the scoreboard with its rows and team points, the own health bar,
// the minimap, the private-match panel with the room code and its share buttons, and
// the result table; the other parts come from their own files.

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/services/share_image.h"
#include "game/scenes/match_canvas_parts.h"
#include "game/scenes/match_scene_parts.h"
#include "game/scenes/mp_menu_scene.h"
#include "game/scenes/ui_kit.h"

namespace game {

namespace {

using engine::Vector2;

// Anchors are fractions of the parent with y pointing up, so the top-left corner is {0, 1}.
// Offsets from it go right with positive x and down with negative y: {20, -20} lies 20 units in
// from both edges.
constexpr Vector2 kTopLeft{0.0f, 1.0f};
constexpr Vector2 kTopRight{1.0f, 1.0f};

// Both anchors meet at one point, so the rect keeps its own size instead of stretching with the
// parent. The pivot goes to the same point, so the position already set is then measured from that
// point of the parent to the same point of the object. Panel and TextButton results are pinned
// after creation for this reason.
void Pin(engine::GameObject& o, Vector2 anchor) {
  engine::RectTransform* rect = engine::RectTransform::Of(&o);
  rect->SetAnchorMin(anchor);
  rect->SetAnchorMax(anchor);
  rect->SetPivot(anchor);
}

// Anchored to the middle of the row's left edge, so at.x counts from the left and at.y from the
// row's centre line. The text starts empty and the height is fixed at 20, the height of a
// scoreboard row.
engine::Text* Cell(engine::GameObject& row, const std::string& name, Vector2 at, float width, int size,
                   engine::TextAnchor align = engine::TextAnchor::MiddleLeft) {
  return ui_kit::Label(row, name, "", at, {width, 20.0f}, size, align, {0.0f, 0.5f});
}

// A scoreboard row: 0 background (its child the fire mark), 1 name, 2 spacer, 3 kills,
// 4 streak mark (its child the number), 5 spacer, 6 rank.
void ScoreRow(engine::GameObject& row) {
  engine::RectTransform* rect = engine::RectTransform::Of(&row);
  rect->SetSizeDelta({183.0f, 20.0f});
  // Hanging from the top centre lets a row be placed by a y offset alone, counted down from the
  // container's top edge.
  Pin(row, {0.5f, 1.0f});
  engine::Image* bg = ui_kit::Panel(row, "Background", {0.0f, 0.0f}, {181.0f, 18.0f}, {0.6f, 0.12f, 0.12f, 0.6f});
  // The row only shows information, so its background lets touches through to whatever lies
  // beneath.
  bg->raycastTarget = false;
  engine::Image* fire = ui_kit::Panel(*bg->gameObject(), "Fire", {34.0f, 0.0f}, {12.0f, 12.0f}, {1.0f, 0.5f, 0.1f, 1.0f});
  fire->sprite = ui_kit::DiscSprite();
  fire->gameObject()->SetActive(false);
  // The order of creation sets the child indices and differs from the order on screen. From left
  // to right the cells are rank from 6 to 28, name from 28 to 118 and kills from 152 to 178,
  // inside the row's 183 units.
  Cell(row, "Name", {28.0f, 0.0f}, 90.0f, 13);
  // Draws nothing; it holds child index 2 so that the kills stay at 3 and the streak mark at 4.
  // The second spacer does the same for index 5, before the rank at 6. Removing either one shifts
  // every later index.
  ui_kit::Group(row, "Spacer", {0.0f, 0.0f}, {1.0f, 1.0f});
  Cell(row, "Kills", {152.0f, 0.0f}, 26.0f, 13, engine::TextAnchor::MiddleRight);
  engine::Image* streak = ui_kit::Panel(row, "Streak", {52.0f, 0.0f}, {18.0f, 14.0f}, {1.0f, 0.75f, 0.1f, 0.9f});
  // As a child of the mark, the number appears and disappears with it.
  ui_kit::Label(*streak->gameObject(), "Count", "", {0.0f, 0.0f}, {18.0f, 14.0f}, 10)->color = engine::Color::black();
  streak->gameObject()->SetActive(false);
  ui_kit::Group(row, "Spacer", {0.0f, 0.0f}, {1.0f, 1.0f});
  Cell(row, "Rank", {6.0f, 0.0f}, 22.0f, 13);
}

// The standing panel: 0 the scoreboard frame, 1 rank and kills, 2 the tap hint, 3 the
// team points.
void BuildStats(engine::GameObject& canvas, MPUIManager& ui) {
  engine::GameObject* stats = ui_kit::Group(canvas, "Stats", {20.0f, -20.0f}, {190.0f, 260.0f}, kTopLeft);
  // Everything inside is laid out in unscaled units: the 190 by 260 group takes up 323 by 442 on
  // the canvas. Child offsets grow by the same factor, so {190, 0} lands 323 units to the right.
  stats->transform()->SetLocalScale({1.7f, 1.7f, 1.0f});
  engine::Image* frame = ui_kit::Panel(*stats, "Scoreboard", {0.0f, 0.0f}, {183.0f, 40.0f}, {0.0f, 0.0f, 0.0f, 0.45f});
  Pin(*frame->gameObject(), kTopLeft);
  frame->raycastTarget = false;
  // Clips the rows to the frame. At 40 units high it has room for the heading, which ends 20 below
  // the top, and one row of 20; further rows stay cut off until the frame is made taller.
  frame->gameObject()->AddComponent<engine::RectMask2D>();
  engine::Text* head = ui_kit::Label(*frame->gameObject(), "Heading", "#    Player              Kills", {6.0f, -2.0f},
                                     {177.0f, 18.0f}, 11, engine::TextAnchor::MiddleLeft, kTopLeft);
  head->color = engine::Color(1.0f, 1.0f, 1.0f, 0.6f);
  // The container has no height of its own; only its top edge matters, because the rows hang down
  // from it.
  engine::GameObject* rows = ui_kit::Group(*frame->gameObject(), "Rows", {0.0f, 0.0f}, {183.0f, 0.0f}, {0.5f, 1.0f});
  ui.scoreBoardContainer = engine::Ref<engine::Transform>(rows->transform());
  // The original row sits beside the frame and not in Rows, so the container's children do not
  // include it.
  ui.playerScoreBlock = engine::Ref<engine::GameObject>(UiTemplate(*stats, "PlayerScoreBlock", ScoreRow));

  engine::GameObject* mine = ui_kit::Group(*stats, "Mine", {190.0f, 0.0f}, {80.0f, 40.0f}, kTopLeft);
  ui.rankTxt = engine::Ref<engine::Text>(ui_kit::Label(*mine, "Rank", "#1", {0.0f, 0.0f}, {80.0f, 20.0f}, 16,
                                                       engine::TextAnchor::MiddleLeft, kTopLeft));
  ui.scoreTxt = engine::Ref<engine::Text>(ui_kit::Label(*mine, "Kills", "0", {0.0f, -20.0f}, {80.0f, 20.0f}, 14,
                                                        engine::TextAnchor::MiddleLeft, kTopLeft));
  engine::Button* tap = ui_kit::TextButton(*stats, "TapToShow", "Tap to show all", {0.0f, -250.0f}, {140.0f, 18.0f}, [] {
    // The manager is looked up at the moment of the tap, so the callback holds no reference to ui
    // and does nothing when there is no instance.
    if (MPUIManager* u = MPUIManager::Instance()) u->ShowAllScoreBoard();
  }, ui_kit::kQuietButtonColor, 11);
  Pin(*tap->gameObject(), kTopLeft);
  tap->gameObject()->SetActive(false);
  ui.tapToShow = engine::Ref<engine::GameObject>(tap->gameObject());

  engine::GameObject* points = ui_kit::Group(*stats, "TeamPoints", {190.0f, -44.0f}, {90.0f, 24.0f}, kTopLeft);
  // The two boxes sit either side of the group's middle: 42 wide and centred on -22 and 22, they
  // cover -43 to -1 and 1 to 43, which leaves a gap of 2.
  engine::Image* own = ui_kit::Panel(*points, "Own", {-22.0f, 0.0f}, {42.0f, 22.0f}, {0.3f, 0.3f, 1.0f, 0.8f});
  engine::Image* other = ui_kit::Panel(*points, "Other", {22.0f, 0.0f}, {42.0f, 22.0f}, {1.0f, 0.3f, 0.3f, 0.8f});
  ui.localTeamScoreTxt = engine::Ref<engine::Text>(ui_kit::Label(*own->gameObject(), "Score", "0", {0.0f, 0.0f}, {42.0f, 22.0f}, 15));
  ui.enemyTeamScoreTxt = engine::Ref<engine::Text>(ui_kit::Label(*other->gameObject(), "Score", "0", {0.0f, 0.0f}, {42.0f, 22.0f}, 15));
  ui.stats = engine::Ref<engine::GameObject>(stats);
  stats->SetActive(false);  // shown once play starts
}

// The minimap: a masked window, the anchor that turns with the avatar, and the moving
// image of the three maps (the avatars' markers are placed on it).
void BuildMiniMap(engine::GameObject& canvas, MPUIManager& ui) {
  engine::Image* window = ui_kit::Panel(canvas, "MiniMap", {-20.0f, -460.0f}, {230.0f, 230.0f}, {0.05f, 0.1f, 0.05f, 0.7f});
  Pin(*window->gameObject(), kTopRight);
  window->raycastTarget = false;
  window->gameObject()->AddComponent<engine::RectMask2D>();
  // Turning and moving are split over two nested objects. The anchor stays at the window's centre
  // and takes the rotation, while the image under it takes the shift. With both on one object, the
  // map would turn about its own centre and not about the middle of the window.
  engine::GameObject* anchor = ui_kit::Group(*window->gameObject(), "RotAnchor", {0.0f, 0.0f}, {1.0f, 1.0f});
  ui.miniMapRotAnchor = engine::Ref<engine::RectTransform>(engine::RectTransform::Of(anchor));
  engine::GameObject* image = ui_kit::Group(*anchor, "MapImage", {0.0f, 0.0f}, {1.0f, 1.0f});
  ui.miniMap = engine::Ref<engine::Transform>(image->transform());
  // Each map: ground with a grid of streets, drawn where its arena lies.
  const struct {
    const char* name;
    Vector2 centre;
    engine::Color ground;
  } maps[] = {{"NoobTown", {0.0f, 0.0f}, {0.32f, 0.42f, 0.3f, 1.0f}},
              {"JackStreet", {0.0f, 0.0f}, {0.38f, 0.36f, 0.33f, 1.0f}},
              {"PPGround", {0.0f, 0.0f}, {0.3f, 0.36f, 0.44f, 1.0f}}};
  // The entries follow the order of maps above, and the loop pairs the two by index. A new map
  // needs an entry in both arrays and a higher loop bound.
  engine::Ref<engine::GameObject>* slots[] = {&ui.noobTownMap, &ui.JackStreetMap, &ui.ppGroundMap};
  for (int m = 0; m < 3; ++m) {
    engine::Image* ground = ui_kit::Panel(*image, maps[m].name, maps[m].centre, {260.0f, 260.0f}, maps[m].ground);
    ground->raycastTarget = false;
    for (int k = -2; k <= 2; ++k) {
      // Gives -104, -52, 0, 52 and 104, so each map gets five streets in each direction. The
      // ground reaches 130 from its centre, which leaves 26 units beyond the outermost street
      // lines.
      const float at = 52.0f * static_cast<float>(k);
      ui_kit::Panel(*ground->gameObject(), "Street", {at, 0.0f}, {6.0f, 260.0f}, {0.75f, 0.75f, 0.7f, 0.8f})->raycastTarget = false;
      ui_kit::Panel(*ground->gameObject(), "Street", {0.0f, at}, {260.0f, 6.0f}, {0.75f, 0.75f, 0.7f, 0.8f})->raycastTarget = false;
    }
    // All three maps share one centre and would cover each other, so they start hidden until one
    // is chosen.
    ground->gameObject()->SetActive(false);
    *slots[m] = engine::Ref<engine::GameObject>(ground->gameObject());
  }
  // The own arrow sits still in the middle; the map turns and moves under it.
  engine::Image* me = ui_kit::Panel(*window->gameObject(), "Me", {0.0f, 0.0f}, {14.0f, 14.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
  me->sprite = ui_kit::DiscSprite();
  me->raycastTarget = false;
}

// The ping read-out in the bottom-left corner, under the stick: its icon first (the
// connection manager colours it), then the text.
void BuildPing(engine::GameObject& canvas, MPUIManager& ui) {
  engine::GameObject* ping = ui_kit::Group(canvas, "PingDisplay", {20.0f, 10.0f}, {230.0f, 36.0f}, {0.0f, 0.0f});
  // Both parts are placed from the middle of the 230-wide group. The icon covers -109 to -91 and
  // the text box starts at 14 - 95 = -81, so 10 units separate them.
  engine::Image* icon = ui_kit::Panel(*ping, "PingIcon", {-100.0f, 0.0f}, {18.0f, 18.0f}, engine::Color::green());
  icon->sprite = ui_kit::DiscSprite();
  icon->raycastTarget = false;
  ui.pingtxt = engine::Ref<engine::Text>(
      ui_kit::Label(*ping, "PingText", "", {14.0f, 0.0f}, {190.0f, 36.0f}, 22, engine::TextAnchor::MiddleLeft));
}

// The result frame: 0 a stripe, 1 titles (title, own score, other score), 2 the rows
// (a column heading first), and the final feed beside it.
void BuildResult(engine::GameObject& canvas, MPUIManager& ui) {
  engine::Image* frame = ui_kit::Panel(canvas, "MatchResult", {-260.0f, -150.0f}, {700.0f, 110.0f}, {0.05f, 0.06f, 0.1f, 0.9f});
  Pin(*frame->gameObject(), {0.5f, 1.0f});
  engine::Image* stripe = ui_kit::Panel(*frame->gameObject(), "Stripe", {0.0f, 0.0f}, {700.0f, 6.0f}, {1.0f, 0.62f, 0.1f, 1.0f});
  Pin(*stripe->gameObject(), {0.5f, 1.0f});
  engine::GameObject* titles = ui_kit::Group(*frame->gameObject(), "Titles", {0.0f, 0.0f}, {700.0f, 70.0f}, {0.5f, 1.0f});
  ui_kit::Label(*titles, "Title", "", {0.0f, -6.0f}, {520.0f, 44.0f}, 30, engine::TextAnchor::MiddleCenter, {0.5f, 1.0f});
  engine::Text* own = ui_kit::Label(*titles, "OwnScore", "", {20.0f, -6.0f}, {80.0f, 44.0f}, 34, engine::TextAnchor::MiddleLeft, kTopLeft);
  // The colours are read from ui while the frame is being built, so they must be set on the
  // manager before this runs.
  own->color = ui.blue;
  engine::Text* other = ui_kit::Label(*titles, "OtherScore", "", {-20.0f, -6.0f}, {80.0f, 44.0f}, 34, engine::TextAnchor::MiddleRight, kTopRight);
  other->color = ui.red;
  engine::GameObject* rows = ui_kit::Group(*frame->gameObject(), "Rows", {0.0f, -56.0f}, {680.0f, 0.0f}, {0.5f, 1.0f});
  // Columns of a row: position, name, kills, deaths, kills per death.
  auto columns = [](engine::GameObject& row, const char* const texts[5]) {
    // Left edges and widths, index by index: the name runs from 70 to 370 and the last column ends
    // at 660, inside the 680-wide row. The heading and the row template both go through this
    // lambda, so a change here keeps them aligned.
    const float x[] = {16.0f, 70.0f, 380.0f, 470.0f, 560.0f};
    const float w[] = {50.0f, 300.0f, 80.0f, 80.0f, 100.0f};
    for (int c = 0; c < 5; ++c) {
      ui_kit::Label(row, "Col" + std::to_string(c), texts[c], {x[c], 0.0f}, {w[c], 30.0f}, 22, engine::TextAnchor::MiddleLeft, {0.0f, 0.5f});
    }
  };
  // The heading is itself a child of Rows, so result rows added to the container start at child
  // index 1.
  engine::GameObject* heading = ui_kit::Group(*rows, "Heading", {0.0f, 0.0f}, {680.0f, 30.0f}, {0.5f, 1.0f});
  const char* const names[5] = {"#", "Player", "Kills", "Deaths", "K/D"};
  columns(*heading, names);
  // The lambda captures columns by value because the engine keeps the builder after this function
  // has returned. The template is created after the stripe, titles and rows, so their indices 0 to
  // 2 do not move.
  engine::GameObject* row = UiTemplate(*frame->gameObject(), "ResultRow", [columns](engine::GameObject& r) {
    engine::RectTransform::Of(&r)->SetSizeDelta({680.0f, 30.0f});
    Pin(r, {0.5f, 1.0f});
    auto* bg = r.AddComponent<engine::Image>();
    bg->color = engine::Color(1.0f, 1.0f, 1.0f, 0.08f);
    bg->raycastTarget = false;
    const char* const empty[5] = {"", "", "", "", ""};
    columns(r, empty);
  });
  ui.matchResultContainer = engine::Ref<engine::Transform>(rows->transform());
  ui.resultScoreBlock = engine::Ref<engine::GameObject>(row);
  frame->gameObject()->SetActive(false);

  // Sits to the right of the result frame. Measured from the canvas centre, the frame covers -610
  // to 90 and the feed 150 to 850, with 60 units between them.
  engine::Image* feed = ui_kit::Panel(canvas, "FinalFeed", {500.0f, -150.0f}, {700.0f, 20.0f}, {0.05f, 0.06f, 0.1f, 0.85f});
  Pin(*feed->gameObject(), {0.5f, 1.0f});
  // Placed 30 above the panel's top edge and 30 high, so it rests directly on top of the feed. It
  // is still a child of the feed root, so code that walks or clears that root's children meets it
  // too.
  ui_kit::Label(*feed->gameObject(), "Heading", "Kills of the match", {0.0f, 30.0f}, {700.0f, 30.0f}, 22,
                engine::TextAnchor::MiddleCenter, {0.5f, 1.0f});
  ui.fullKillFeedRoot = engine::Ref<engine::Transform>(feed->transform());
  feed->gameObject()->SetActive(false);
}

}  // namespace

// Registers a builder under the name, then makes one copy through the engine and parents it. The
// copy comes back inactive, to serve as the original for later copies. The name is the registry
// key as well as the object's name, so different templates need different names. Returns null if
// the engine cannot make the copy.
engine::GameObject* UiTemplate(engine::GameObject& parent, const std::string& name,
                               std::function<void(engine::GameObject&)> build) {
  engine::Engine& engine = engine::Engine::Current();
  // Captures name and build by value: the engine holds on to this lambda, while both parameters
  // end with the call. Each run creates a fresh root object.
  engine.RegisterTemplate(name, [name, build] {
    engine::GameObject* root = engine::GameObject::Create(name);
    build(*root);
    return root;
  });
  engine::GameObject* original = engine.Instantiate(name, parent.transform());
  if (original == nullptr) return nullptr;
  // Gives the copy the plain template name, whatever name Instantiate left on it.
  original->name = name;
  original->SetActive(false);
  return original;
}

// Builds the whole display under one canvas and stores in ui the parts that change during play.
// Siblings draw in the order they are created, so the order of the calls here is also the
// layering. Lookups by path and the animator come last because they depend on the finished tree.
void BuildMatchCanvas(MPUIManager& ui, MPGameManager& match) {
  engine::GameObject* canvas = ui_kit::ScreenCanvas("MatchCanvas");
  // Name tags first, so every other part of the display draws over them.
  ui.tagLayer = engine::Ref<engine::Transform>(ui_kit::FullGroup(*canvas, "NameTags")->transform());
  // The match clock on top, the waiting and countdown status under it.
  engine::Text* clock = ui_kit::Label(*canvas, "TimerText", "", {0.0f, -8.0f}, {220.0f, 56.0f}, 40,
                                      engine::TextAnchor::MiddleCenter, {0.5f, 1.0f});
  ui.timerTxt = engine::Ref<engine::Text>(clock);
  ui.tdmScoreTxt = engine::Ref<engine::Text>(ui_kit::Label(*canvas, "TeamScore", "0 : 0", {0.0f, -62.0f}, {300.0f, 36.0f},
                                                           26, engine::TextAnchor::MiddleCenter, {0.5f, 1.0f}));
  // The top texts are stacked by hand: the clock ends 64 below the edge, the team score runs from
  // 62 to 98, the status from 100 to 180, and the private-match panel starts at 190. Changing one
  // height means shifting those below it.
  ui.matchStatusTxt = engine::Ref<engine::Text>(ui_kit::Label(*canvas, "MatchStatusText", "", {0.0f, -100.0f}, {520.0f, 80.0f},
                                                              30, engine::TextAnchor::MiddleCenter, {0.5f, 1.0f}));
  engine::Text* message = ui_kit::Label(*canvas, "MessageText", "", {0.0f, 80.0f}, {700.0f, 90.0f}, 56);
  message->gameObject()->SetActive(false);
  ui.taskCompleteTxt = engine::Ref<engine::Text>(message);
  // The shared path constant doubles as the object's name, so a lookup by that path from the
  // canvas finds it only while it remains a direct child.
  engine::Text* notice = ui_kit::Label(*canvas, match_canvas::kNoticePath, "", {20.0f, 330.0f}, {520.0f, 40.0f}, 22,
                                       engine::TextAnchor::MiddleLeft, {0.0f, 0.0f});
  // The group exists for its alpha; without this setting the line could take touches meant for the
  // controls under it.
  notice->gameObject()->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  notice->gameObject()->SetActive(false);
  ui.notifText = engine::Ref<engine::Text>(notice);
  BuildPing(*canvas, ui);
  BuildStats(*canvas, ui);
  // The setting shows the counter; the animator fades its group.
  engine::GameObject* fpsGroup = ui_kit::Group(*canvas, match_canvas::kFpsGroupPath, {-20.0f, -700.0f}, {160.0f, 30.0f}, kTopRight);
  fpsGroup->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  engine::Text* fps = ui_kit::Label(*fpsGroup, "Fps", "", {0.0f, 0.0f}, {160.0f, 30.0f}, 22,
                                    engine::TextAnchor::MiddleRight, kTopRight);
  fps->color = engine::Color(0.6f, 1.0f, 0.6f, 1.0f);
  // Visibility has two independent switches: the text's active state here and the alpha of the
  // group around it. The counter is seen only when both allow it.
  fps->gameObject()->SetActive(false);
  ui.fps = engine::Ref<engine::Text>(fps);

  ui.healthBarImg = engine::Ref<engine::Image>(ui_kit::Bar(*canvas, "HealthBar", {0.0f, 40.0f}, {360.0f, 22.0f},
                                                        {0.3f, 0.9f, 0.35f}));
  // The bar is its track with the fill inside: the track is what sits at the bottom.
  engine::Transform* track = ui.healthBarImg->transform()->parent();
  // Bar returns the fill, so the track is reached through the fill's parent; if there is none, the
  // fill itself is anchored. Unlike Pin, this leaves the pivot alone.
  engine::RectTransform* barRect = engine::RectTransform::Of(track != nullptr ? track->gameObject() : ui.healthBarImg->gameObject());
  barRect->SetAnchorMin({0.5f, 0.0f});
  barRect->SetAnchorMax({0.5f, 0.0f});
  ui.healthBarImg->color = engine::Color::green();
  BuildMiniMap(*canvas, ui);

  // The private match: start it, open it, switch team, its code and the ways to share it.
  engine::GameObject* priv = ui_kit::Group(*canvas, "PrivateMatch", {0.0f, -190.0f}, {700.0f, 80.0f}, {0.5f, 1.0f});
  // The button callbacks outlive this function, so they hold a Ref and test it before each use; a
  // press after the match manager is gone does nothing.
  engine::Ref<MPGameManager> m(&match);
  // Three buttons of 220 at -230, 0 and 230 leave gaps of 10 and span -340 to 340 within the
  // 700-wide panel.
  ui_kit::TextButton(*priv, "StartButton", "Start Match", {-230.0f, 0.0f}, {220.0f, 64.0f}, [m] {
    if (m) m->StartPrivateMatch();
  }, ui_kit::kButtonColor, 26);
  ui_kit::TextButton(*priv, "PublicButton", "Make Public", {0.0f, 0.0f}, {220.0f, 64.0f}, [m] {
    if (m) m->MakeRoomPublic();
  }, ui_kit::kQuietButtonColor, 26);
  engine::Button* switchBtn = ui_kit::TextButton(*priv, "SwitchButton", "Switch Team", {230.0f, 0.0f}, {220.0f, 64.0f}, [] {
    if (MPUIManager* u = MPUIManager::Instance()) u->Switchteam();
  }, ui_kit::kQuietButtonColor, 26);
  // Kept apart from the panel so that team switching can be shown or hidden without touching the
  // other buttons.
  ui.switchBtn = engine::Ref<engine::GameObject>(switchBtn->gameObject());
  ui.roomName = engine::Ref<engine::Text>(ui_kit::Label(*priv, "RoomName", "", {0.0f, -60.0f}, {400.0f, 36.0f}, 24));
  // One component on the panel serves both share buttons, the code as text and the picture of the
  // screen.
  auto* share = priv->AddComponent<ShareImage>();
  engine::Ref<ShareImage> sharer(share);
  ui_kit::TextButton(*priv, "ShareCode", "Share Code", {-110.0f, -110.0f}, {200.0f, 50.0f}, [sharer] {
    if (sharer) sharer->ShareString();
  }, ui_kit::kQuietButtonColor, 22);
  ui_kit::TextButton(*priv, "ShareShot", "Share Screen", {110.0f, -110.0f}, {200.0f, 50.0f}, [sharer] {
    if (sharer) sharer->onClickShareSSBtn();
  }, ui_kit::kQuietButtonColor, 22);
  ui.privateMatchSettings = engine::Ref<engine::GameObject>(priv);

  BuildMatchControls(*canvas, ui);
  BuildMatchContext(*canvas, ui);
  BuildMatchFightDisplay(*canvas, ui);
  BuildMatchChat(*canvas, ui);
  // Created after the controls, fight display and chat, so the result table draws over them.
  BuildResult(*canvas, ui);
  // Has to run before the lookups below, which only find what has already been built.
  match_canvas::BuildAnimatedPanels(*canvas);
  // The city's operations write the lines the animator shows.
  auto line = [canvas](const std::string& path) {
    // A path that is not found gives an empty Ref with no error, so renaming a panel or its text
    // leaves that line unset.
    engine::Transform* found = canvas->transform()->Find(path);
    return engine::Ref<engine::Text>(found != nullptr ? found->gameObject()->GetComponent<engine::Text>() : nullptr);
  };
  ui.actionText = line(match_canvas::kActionTextPath);
  ui.missionText = line(std::string(match_canvas::kMissionStatusPath) + "/MissionText");
  ui.gameOverTxt = line(std::string(match_canvas::kGameOverPath) + "/GameOverLine");
  // The parts the animator fades carry a canvas group.
  for (const char* path : {match_canvas::kPausePath, match_canvas::kDeathPath, match_canvas::kResultPath,
                           match_canvas::kFinalFeedPath}) {
    engine::Transform* part = canvas->transform()->Find(path);
    // Adds a group only where none exists, so a part that brought its own keeps it with its
    // settings. A path that finds nothing is skipped.
    if (part != nullptr && part->gameObject()->GetComponent<engine::CanvasGroup>() == nullptr) {
      part->gameObject()->AddComponent<engine::CanvasGroup>();
    }
  }
  BuildDevToolsPanel(*canvas);
  // Added once all the parts and their canvas groups are in place, so the tree it drives is
  // complete from the start.
  auto* animator = canvas->AddComponent<engine::Animator>(match_canvas::DisplayController());
  // The share preview stops game time; the display still moves.
  animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  ui.anim = engine::Ref<engine::Animator>(animator);
}

}  // namespace game
