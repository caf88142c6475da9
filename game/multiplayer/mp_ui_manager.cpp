/*
 * Drives the in-match display: clock, status text, health bar, score table, live feed blocks and
 * the final result table. Start runs Create, which builds reusable objects and wires labels by
 * child position, then fits the display to the map, the game mode and the player's settings.
 * Update then eases sizes and runs the per-frame parts, while other code pushes changes in through
 * calls such as UpdateScoreboard and SetBlockColor. Score rows are found by the actor number
 * stored in their object name, so the name, `scoreBlocks` and the sibling order must be kept in
 * step. Delayed work is scheduled by method name, and those names are listed in the table at the
 * end.
 */
#include "game/multiplayer/mp_ui_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/net/room.h"
#include "engine/net/room_client.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "game/core/loader.h"
#include "game/core/progress_manager.h"
#include "game/multiplayer/hide_feed_block.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_ui_parts.h"
#include "game/multiplayer/photon_manager.h"
#include "game/multiplayer/ui_damage_indicator.h"
#include "game/save/player_prefs_keys.h"
#include "game/ui/frame_rate_text.h"

namespace game {

namespace {

using mp_ui::Show;
using mp_ui::ChildOf;
using mp_ui::At;
// These two numbers go straight to Loader::StartLoading, so they must follow the loader's own
// numbering.
constexpr int kMainMenuIndex = 1;
constexpr int kMultiplayerMenuIndex = 7;
constexpr int kFeedBlocks = 6;
// Used both as the step between score rows in Stack and in the frame height in ScoreboardFrame, so
// rows and frame grow together.
constexpr float kRowHeight = 20.0f;
constexpr float kScoreboardWidth = 183.0f;
constexpr float kSwitchButtonSeconds = 50.0f;
constexpr float kFullScoresSeconds = 3.0f;
constexpr float kFinalBoardSeconds = 6.0f;
// Both the step between result rows and the amount the result frame grows for a row.
constexpr float kResultRowHeight = 32.0f;
// Row children: background (child 0 the fire mark), name, kills, streak mark, rank.
constexpr int kRowBackground = 0, kRowName = 1, kRowKills = 3, kRowStreak = 4, kRowRank = 6;

const engine::RoomClient* Client() {
  return engine::Engine::Current().FindModule<engine::RoomClient>();
}

// Null both without a client and outside a room, so callers need one check for the two cases.
const engine::Room* CurrentRoom() {
  const engine::RoomClient* client = Client();
  return client != nullptr ? client->currentRoom() : nullptr;
}

// Zero outside a room, which makes every "more players than scoresToShow" test below fail and
// keeps the tap prompt hidden there.
int RoomPlayers() {
  const engine::Room* room = CurrentRoom();
  return room != nullptr ? room->playerCount() : 0;
}

void SetText(engine::Transform* t, int i, const std::string& s) {
  if (engine::Text* text = At<engine::Text>(t, i)) text->SetText(s);
}

// Compares the object's own active flag first, so per-frame or repeated calls do not switch an
// object that is already in the wanted state.
void Show(engine::Transform* t, bool on) {
  if (t != nullptr && t->gameObject()->activeSelf() != on) t->gameObject()->SetActive(on);
}

}  // namespace

MPUIManager* MPUIManager::Instance() { return engine::Singleton<MPUIManager>::Get(); }

void MPUIManager::Awake() {
  engine::Singleton<MPUIManager>::Set(this);
  // An animator of its own object; otherwise the canvas hands over the one it carries.
  if (engine::Animator* own = gameObject()->GetComponent<engine::Animator>()) anim = engine::Ref<engine::Animator>(own);
}

void MPUIManager::OnDestroy() { engine::Singleton<MPUIManager>::ClearIf(this); }

// Runs its body once; `created_` is set at the top so a second call cannot copy the feed blocks
// again. Start calls it first because the rest of the setup relies on the references found here.
void MPUIManager::Create() {
  if (created_) return;
  created_ = true;
  // The live feed never makes objects during play: six blocks now, reused.
  if (engine::GameObject* original = killFeedBlock.get(); original != nullptr && killFeedContainer) {
    for (int k = 0; k < kFeedBlocks; ++k) {
      // CopyUnder returns the block inactive, so the pool stays hidden until a block is needed. A
      // failed copy ends the loop and leaves a shorter pool rather than null entries in
      // `killFeedBlocks`.
      engine::GameObject* block = CopyUnder(original, killFeedContainer.get());
      if (block == nullptr) break;
      block->name = original->name + " " + std::to_string(k);
      if (block->GetComponent<HideFeedBlock>() == nullptr) block->AddComponent<HideFeedBlock>();
      killFeedBlocks.emplace_back(block->transform());
    }
  }
  if (engine::Transform* bar = InventoryBar.get()) {
    // In a slot of the bar, child 1 carries the picture and child 2 the ammo text. The slot order
    // differs from the field order: slot 0 belongs to mGun, which gets no ammo label. Rearranging
    // the bar's children means changing these numbers too.
    auto logo = [&](int slot) { return engine::Ref<engine::Image>(At<engine::Image>(ChildOf(bar, slot), 1)); };
    auto label = [&](int slot) { return engine::Ref<engine::Text>(At<engine::Text>(ChildOf(bar, slot), 2)); };
    pGun = logo(1), sGun = logo(2), gGun = logo(3), mGun = logo(0);
    pGunAmmo = label(1), sGunAmmo = label(2), gGunAmmo = label(3);
  }
  if (engine::Transform* c = chatContainer.get()) {
    // The panel sits three levels above the chat container. Each parent is tested before the next
    // step up, so a shallower hierarchy gives null and leaves the chat fields as they were.
    engine::Transform* panel = c->parent() != nullptr && c->parent()->parent() != nullptr ? c->parent()->parent()->parent() : nullptr;
    if (panel != nullptr) {
      chatBoxAnim = engine::Ref<engine::Animator>(panel->gameObject()->GetComponent<engine::Animator>());
      if (!chatPanel) chatPanel = engine::Ref<engine::GameObject>(panel->gameObject());
    }
  }
  // The frame that ScoreboardFrame resizes is the container's parent; one assigned beforehand is
  // kept.
  if (engine::Transform* c = scoreBoardContainer.get(); c != nullptr && c->parent() != nullptr && !scoreboard) {
    scoreboard = engine::Ref<engine::RectTransform>(engine::RectTransform::Of(c->parent()->gameObject()));
  }
  // Only a display with a ping label takes the ping over; otherwise the connection
  // manager keeps none (the menu's label is gone with the menu).
  if (PhotonManager* network = PhotonManager::Instance(); network != nullptr && pingtxt) network->SetPingText(pingtxt.get());
  // The team switch: private Team DeathMatch rooms only, for the first 50 s.
  const MPGameManager* match = MPGameManager::Instance();
  const engine::Room* room = CurrentRoom();
  // A room that is not visible counts as private. Without a match manager or a room the result is
  // false and the button is hidden.
  const bool privateTdm = match != nullptr && match->gameMode == 2 && room != nullptr && !room->isVisible();
  Show(switchBtn, privateTdm);
  if (privateTdm) Invoke("DisableSwitchButton", kSwitchButtonSeconds);
}

void MPUIManager::Start() {
  Create();
  const engine::RoomClient* client = Client();
  if (client != nullptr) {
    myname = client->localPlayer().nickName();
    // Rows are compared with this number to pick the own-player colours, so it has to be known
    // before rows are added; MarkOwnRow can set it later and repaint.
    ownActor_ = client->localPlayer().actorNumber();
  }
  LoadMyLayout();
  const PhotonManager* network = PhotonManager::Instance();
  // Without a connection manager the map falls back to 0, which takes the noobTownMap branch
  // below.
  const int mapId = network != nullptr ? network->selectedMapId : 0;
  // Destroys the other maps and clears their references, then shows the kept one. The test
  // compares objects rather than fields, so the kept map survives even if two fields point at it,
  // and `keep`, itself a reference to one of these fields, is not emptied during the loop.
  auto keepOnly = [&](const engine::Ref<engine::GameObject>& keep) {
    for (engine::Ref<engine::GameObject>* m : {&noobTownMap, &JackStreetMap, &ppGroundMap}) {
      if (m->get() == keep.get()) continue;
      if (*m) engine::Destroy(m->get());
      *m = {};
    }
    Show(keep, true);
  };
  if (mapId == 2 || mapId == 0) {
    keepOnly(mapId == 2 ? ppGroundMap : noobTownMap);
    if (mapId == 0) mapOffset = 1000;
    if (miniMapRotAnchor) miniMapRotAnchor->transform()->SetLocalScale(engine::Vector3(2.0f, 2.0f, 1.0f));
  } else if (mapId == 1) {
    keepOnly(JackStreetMap);
    // The prompt is useful only when some rows do not fit the short table; AddPlayerRow repeats
    // this test as players come in.
    if (RoomPlayers() > scoresToShow) Show(tapToShow, true);
  }
  const MPGameManager* match = MPGameManager::Instance();
  // Mode 1 has no team points, so that child of the stats panel is removed for the whole match.
  if (match != nullptr && match->gameMode == 1 && stats) {
    if (engine::Transform* points = ChildOf(stats->transform(), 3)) engine::Destroy(points->gameObject());
  }
  if (engine::Slider* zoom = mapZSlider.get()) {
    zoom->onValueChanged.AddListener([this](float v) { OnMapZoomed(v); });
  }
  const ProgressManager* settings = ProgressManager::Instance();
  if (settings != nullptr && settings->ShowFps) {
    // Guards the division below: zero, negative, NaN or infinite frequencies start no timer. A
    // frequency of 2 gives a refresh every 0.5 s, the first one after 0.5 s.
    if (fpsUpdateFrequency > 0.0f && std::isfinite(fpsUpdateFrequency)) {
      fpsRefreshTime_ = engine::Time::unscaledTime();
      InvokeRepeating("UpdateFPS", 1.0f / fpsUpdateFrequency, 1.0f / fpsUpdateFrequency);
    }
    ShowFpsUI(true);
  }
  // No tutorial follows in a match; the count of openings still goes up.
  engine::PlayerPrefs::SetInt("SC", engine::PlayerPrefs::GetInt("SC", 0) + 1);
  if (const ProgressManager* progress = ProgressManager::Instance()) {
    // Loading the stored value must not count as a change by the player, so the slider's listeners
    // are not notified. The labels are therefore refreshed by hand just after.
    if (engine::Slider* s = touchS.get()) s->SetValueWithoutNotify(progress->sensitivity);
    if (engine::Slider* s = gyroS.get()) s->SetValueWithoutNotify(progress->gyro_sensitivity);
  }
  UpdateSensitivityValues();
  // Create may have shown the switch button a moment ago; a player who joins a running match must
  // not keep it.
  if (match != nullptr && match->gameStarted) Show(switchBtn, false);
  killFeedInfos.clear();
}

void MPUIManager::Update() {
  const float dt = engine::Time::deltaTime();
  ScoreboardFrame(dt);
  MiniMapFrame(dt);
  CityOpsFrame(dt);
  ++frames;
  if (engine::Image* dot = redDOtCross.get(); dot != nullptr && dot->gameObject()->activeSelf()) {
    const float s = dot->transform()->localScale().x;
    // Eases the dot back to scale 1 after something enlarged it. At 60 frames per second the
    // factor is 0.2, so a scale of 2 becomes 1.8 and then 1.64. The clamp keeps a long frame from
    // overshooting.
    const float next = s + (1.0f - s) * std::clamp(dt * 12.0f, 0.0f, 1.0f);
    dot->transform()->SetLocalScale(engine::Vector3(next, next, 1.0f));
  }
  KeyboardFrame();
}

// Eases the frame towards the height for the rows on show; the short table takes the smaller of
// `scoresToShow` and the player count. Five rows give 5 * 20 + 20 = 120 units. Outside a room the
// frame keeps its size.
void MPUIManager::ScoreboardFrame(float dt) {
  engine::RectTransform* frame = scoreboard.get();
  const int players = RoomPlayers();
  if (frame == nullptr || CurrentRoom() == nullptr) return;
  const int rows = showFullScores ? players : std::min(scoresToShow, players);
  const engine::Vector2 goal(kScoreboardWidth, static_cast<float>(rows) * kRowHeight + 20.0f);
  const engine::Vector2 now = frame->sizeDelta();
  const engine::Vector2 next = engine::Vector2::Lerp(now, goal, std::clamp(dt * 10.0f, 0.0f, 1.0f));
  // Steps of 0.01 units or less are dropped, so a frame that has settled is not resized every
  // frame.
  if ((next - now).sqrMagnitude() > 1e-4f) frame->SetSizeDelta(next);
}


// The animator flag follows `show` alone, while the counter object also needs the player's
// setting. Hiding therefore works for everyone, but showing does not force a counter on.
void MPUIManager::ShowFpsUI(bool show) {
  if (anim) anim->SetBool("ShowFps", show);
  // Only a counter that was switched on comes back.
  const ProgressManager* settings = ProgressManager::Instance();
  if (fps) fps->gameObject()->SetActive(show && settings != nullptr && settings->ShowFps);
}

void MPUIManager::GoToMainMenu() {
  if (PhotonManager* network = PhotonManager::Instance()) network->DisconnectFromPhoton();
  if (Loader* loader = Loader::Instance()) loader->StartLoading(kMainMenuIndex, 0);
}

// Leaves the room only, whereas GoToMainMenu drops the whole connection.
void MPUIManager::GoToMenu() {
  if (Loader* loader = Loader::Instance()) loader->StartLoading(kMultiplayerMenuIndex, 0);
  if (engine::RoomClient* client = engine::Engine::Current().FindModule<engine::RoomClient>()) client->LeaveRoom();
}

void MPUIManager::SetStatus(const std::string& text) {
  if (matchStatusTxt) matchStatusTxt->SetText(text);
}

// Fractions are cut, not rounded: 125.9 becomes 125 and reads "2:05". The upper bound keeps the
// conversion to int in range, and NaN or infinity reads "0:00".
std::string MPUIManager::ClockText(float secondsLeft) {
  // After the time-out the clock rests at 0:00 rather than counting into negatives.
  const float clamped = std::isfinite(secondsLeft) ? std::clamp(secondsLeft, 0.0f, 359999.0f) : 0.0f;
  const int whole = static_cast<int>(clamped);
  const int seconds = whole % 60;
  return std::to_string(whole / 60) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

// Picks the label by match state, and the order of the tests matters: waiting comes first, because
// otherwise a match not yet in progress would return without showing anything. The two status
// lines carry the seconds part alone; the running clock shows minutes as well.
void MPUIManager::DisplayRoundTime(double timeLeft) {
  const MPGameManager* match = MPGameManager::Instance();
  if (match == nullptr) return;
  const double clamped = std::isfinite(timeLeft) ? std::clamp(timeLeft, 0.0, 359999.0) : 0.0;
  const std::string seconds = std::to_string(static_cast<int>(clamped) % 60);
  if (match->waitingForPlayers) {
    SetStatus("Waiting for players\n" + seconds);
  } else if (!match->MatchInProgress) {
    return;
  } else if (match->gameStarted) {
    if (timerTxt) timerTxt->SetText(ClockText(static_cast<float>(clamped)));
  } else {
    SetStatus("Starting in\n" + seconds);
  }
}

void MPUIManager::SetTimeRed(bool turnRed) {
  if (timerTxt) timerTxt->color = turnRed ? engine::Color::red() : engine::Color::white();
}

void MPUIManager::ShowMessage(const std::string& text) {
  // The city display's message, on this display's label (mp_ui_manager_city.cpp).
  ShowMessageAsCity(text);
  engine::Log::Info("Message: " + text);
}

void MPUIManager::ShowNotification(const std::string& text) {
  if (notifText) notifText->SetText(text);
  if (anim) anim->SetTrigger("ShowNtf");
  engine::Log::Info(text);
}

// Takes health on a scale of 0 to 100. The limits are strict, so exactly 60 is yellow and exactly
// 35 is red. A `dmg` of zero or less updates the bar without the hurt animation, and a health that
// is not finite changes nothing.
void MPUIManager::UpdateHealthBar(float h, float dmg) {
  engine::Image* bar = healthBarImg.get();
  if (bar == nullptr || !std::isfinite(h)) return;
  bar->SetFillAmount(h / 100.0f);
  bar->color = h > 60.0f ? engine::Color::green() : h > 35.0f ? engine::Color::yellow() : engine::Color::red();
  if (dmg > 0.0f && anim) anim->SetTrigger("Hurt");
}

// Returns null if either argument is missing or the copy fails, and callers test for that. The
// copy comes back inactive with its local position, rotation and scale reset under the new parent;
// the caller fills it and decides when to show it.
engine::GameObject* MPUIManager::CopyUnder(const engine::GameObject* original, engine::Transform* parent) {
  if (original == nullptr || parent == nullptr) return nullptr;
  engine::GameObject* copy = engine::Instantiate(original);
  if (copy == nullptr) return nullptr;
  copy->SetActive(false);
  copy->transform()->SetParent(parent, false);
  copy->transform()->SetLocalPosition(engine::Vector3::zero());
  copy->transform()->SetLocalRotation(engine::Quaternion::identity());
  copy->transform()->SetLocalScale(engine::Vector3::one());
  return copy;
}

// Places the active children one below another in sibling order; hidden ones take no space. With
// step 20 and top 20, three rows land at -20, -40 and -60. From the bottom, `top` is ignored and
// the same rows get 40, 20 and 0, so the last child sits at the base. Call it after any change of
// order or visibility.
void MPUIManager::Stack(engine::Transform* container, float step, float top, bool fromBottom) {
  if (container == nullptr) return;
  std::vector<engine::Transform*> shown;
  for (int k = 0; k < container->childCount(); ++k) {
    engine::Transform* c = container->GetChild(k);
    if (c->gameObject()->activeSelf()) shown.push_back(c);
  }
  for (size_t k = 0; k < shown.size(); ++k) {
    engine::RectTransform* rect = engine::RectTransform::Of(shown[k]->gameObject());
    const float y = fromBottom ? step * static_cast<float>(shown.size() - 1 - k) : -top - step * static_cast<float>(k);
    const engine::Vector2 at(0.0f, y);
    // Rows already in place are left alone, since moving a rect needlessly may cost a layout
    // update.
    if ((rect->anchoredPosition() - at).sqrMagnitude() > 1e-4f) rect->SetAnchoredPosition(at);
  }
}

// --- Scoreboard ---

engine::Transform* MPUIManager::FindRow(int32_t actor) const {
  const std::string name = std::to_string(actor);
  for (const engine::Ref<engine::Transform>& row : scoreBlocks) {
    if (row && row->gameObject()->name == name) return row.get();
  }
  return nullptr;
}

// Appends to `scoreBlocks`, so the new row's index is the old size; UpdateScoreboard depends on
// that. The name must be set here for FindRow to see the row.
engine::Transform* MPUIManager::NewRow(int32_t actor) {
  engine::GameObject* original = playerScoreBlock.get();
  engine::Transform* parent = scoreBoardContainer.get();
  engine::GameObject* row = CopyUnder(original, parent);
  if (row == nullptr) return nullptr;
  row->name = std::to_string(actor);
  row->SetActive(true);
  scoreBlocks.emplace_back(row->transform());
  return row->transform();
}

void MPUIManager::PaintRow(engine::Transform& row, int32_t actor) {
  engine::Image* background = At<engine::Image>(&row, kRowBackground);
  if (background == nullptr) return;
  const MPGameManager* match = MPGameManager::Instance();
  if (match != nullptr && match->gameMode == 2) {
    // In mode 2 a player whose side is not known yet keeps the colour of the copied row until
    // SetBlockColor supplies the side.
    auto side = playerColors.find(actor);
    if (side != playerColors.end()) background->color = side->second ? myTeamColor : enemyTeamColor;
  } else {
    background->color = actor == ownActor_ ? myTeamColor : enemyTeamColor;
  }
}

void MPUIManager::AddPlayerRow(const std::string& nickName, int32_t kills, int32_t actor) {
  // A second call for the same actor is ignored, so repeated join messages cannot double a row.
  if (FindRow(actor) != nullptr) return;
  engine::Transform* row = NewRow(actor);
  if (row == nullptr) return;
  SetText(row, kRowName, MatchProtocol::PeerName(nickName, actor));
  SetText(row, kRowKills, std::to_string(kills));
  // A provisional rank taken from the place in the container; UpdateScoreboard writes the real
  // one.
  SetText(row, kRowRank, std::to_string(row->GetSiblingIndex() + 1));
  if (engine::Text* name = At<engine::Text>(row, kRowName)) name->color = actor == ownActor_ ? myNameColor : engine::Color::white();
  if (RoomPlayers() > scoresToShow) Show(tapToShow, true);
  PaintRow(*row, actor);
  Stack(scoreBoardContainer.get(), kRowHeight, kRowHeight);
}

void MPUIManager::RemovePlayerRow(int32_t actor) {
  engine::Transform* row = FindRow(actor);
  if (row == nullptr) return;
  std::erase_if(scoreBlocks, [row](const engine::Ref<engine::Transform>& r) { return !r || r.get() == row; });
  // Hidden before it is destroyed, so the Stack call below skips it and closes the gap at once,
  // whenever the object itself goes away.
  row->gameObject()->SetActive(false);
  engine::Destroy(row->gameObject());
  Stack(scoreBoardContainer.get(), kRowHeight, kRowHeight);
}

// Writes one place of the ranking, with `index` counted from 0. Rows are places, not players: the
// row at that index is renamed and refilled for whoever holds the rank. If actors 7 and 9 swap,
// updating index 0 leaves two rows named "9" until index 1 follows, so a ranking should be sent as
// a full pass from index 0 upwards.
void MPUIManager::UpdateScoreboard(const std::string& nickName, int32_t kills, int32_t index, int32_t actor,
                                   int32_t killStreak) {
  if (index < 0) return;
  // Dead references go first; otherwise they would count as places and shift the index against the
  // visible rows.
  std::erase_if(scoreBlocks, [](const engine::Ref<engine::Transform>& r) { return !r; });
  // The ranking fills the indices in order: at most the next one is missing.
  if (static_cast<size_t>(index) >= scoreBlocks.size()) {
    // With three rows, index 3 makes a fourth, while index 4 is refused because it would leave a
    // hole at 3.
    if (static_cast<size_t>(index) > scoreBlocks.size()) return;
    if (NewRow(actor) == nullptr) return;
  }
  engine::Transform* row = scoreBlocks[static_cast<size_t>(index)].get();
  row->gameObject()->name = std::to_string(actor);
  row->SetSiblingIndex(index);
  SetText(row, kRowRank, std::to_string(index + 1));
  SetText(row, kRowName, MatchProtocol::PeerName(nickName, actor));
  SetText(row, kRowKills, std::to_string(kills));
  const bool own = actor == ownActor_;
  if (engine::Text* name = At<engine::Text>(row, kRowName)) name->color = own ? myNameColor : engine::Color::white();
  if (own) {
    if (rankTxt) rankTxt->SetText(std::to_string(index + 1));
    if (scoreTxt) scoreTxt->SetText(std::to_string(kills));
  }
  engine::Transform* fire = ChildOf(ChildOf(row, kRowBackground), 0);
  engine::Transform* streak = ChildOf(row, kRowStreak);
  // The streak mark appears from 3 kills in a row and the fire mark from 5. The number is written
  // only while the streak mark shows, as nobody sees it otherwise.
  Show(fire, killStreak > 4);
  Show(streak, killStreak > 2);
  if (killStreak > 2) SetText(streak, 0, std::to_string(killStreak));
  PaintRow(*row, actor);
  Stack(scoreBoardContainer.get(), kRowHeight, kRowHeight);
}

// Repaints a row that was added before the local actor number was known; rows made later pick the
// number up from `ownActor_`.
void MPUIManager::MarkOwnRow(int32_t actor) {
  ownActor_ = actor;
  if (engine::Transform* row = FindRow(actor)) {
    if (engine::Text* name = At<engine::Text>(row, kRowName)) name->color = myNameColor;
    PaintRow(*row, actor);
  }
}

void MPUIManager::SetBlockColor(int32_t actor, bool mate) {
  // The side is kept even before the row exists, for the row made later.
  playerColors[actor] = mate;
  engine::Transform* row = FindRow(actor);
  engine::Image* background = At<engine::Image>(row, kRowBackground);
  if (background != nullptr) background->color = mate ? myTeamColor : enemyTeamColor;
}

// Gives the name and kills joined by a space, or an empty string when the actor has no row.
std::string MPUIManager::RowText(int32_t actor) const {
  engine::Transform* row = FindRow(actor);
  if (row == nullptr) return {};
  const engine::Text* name = At<engine::Text>(row, kRowName);
  const engine::Text* kills = At<engine::Text>(row, kRowKills);
  return (name != nullptr ? name->text() : std::string()) + " " + (kills != nullptr ? kills->text() : std::string());
}

void MPUIManager::ShowAllScoreBoard() {
  if (scoresToShow >= RoomPlayers()) return;
  showFullScores = true;
  // A new tap drops the pending reset, so the full table stays for three seconds from the last tap
  // rather than the first.
  CancelInvoke("ResetSB");
  Invoke("ResetSB", kFullScoresSeconds);
  Show(tapToShow, false);
}

void MPUIManager::ResetSB() {
  showFullScores = false;
  Show(tapToShow, true);
}

void MPUIManager::UpdateTDMScore() {
  const MPGameManager* match = MPGameManager::Instance();
  if (match == nullptr) return;
  const std::array<int32_t, 2> score = match->GetTeamsScore();
  if (localTeamScoreTxt) localTeamScoreTxt->SetText(std::to_string(score[0]));
  if (enemyTeamScoreTxt) enemyTeamScoreTxt->SetText(std::to_string(score[1]));
  if (tdmScoreTxt) tdmScoreTxt->SetText(std::to_string(score[0]) + " : " + std::to_string(score[1]));
}

// --- Result ---

std::string MPUIManager::KillsPerDeath(int32_t kills, int32_t deaths) {
  // Zero deaths count as one, so 5 kills without a death show 5.00 instead of dividing by zero.
  const double ratio = static_cast<double>(kills) / static_cast<double>(std::max(deaths, 1));
  // Hundredths rounded half away from zero (1 and 8 show 0.13), not to the nearest even.
  const double hundredths = std::round(ratio * 100.0 + (ratio >= 0 ? 1e-9 : -1e-9));
  char out[32];
  std::snprintf(out, sizeof out, "%.2f", hundredths / 100.0);
  return out;
}

// Clears the play display, builds the whole result table at once and schedules its appearance.
// Rows are made in the order of `scores`; in mode 2 they are then regrouped under two team headers
// and numbered again within each team.
void MPUIManager::ShowMatchResult(const std::vector<PlayerScore>& scores) {
  Show(stats, false);
  ShowFpsUI(false);
  Show(respawnMenu, false);
  // A respawn countdown still running would go on working on a menu that has just been hidden.
  CancelInvoke("RespawnCountdown");
  const MPGameManager* match = MPGameManager::Instance();
  const PhotonManager* network = PhotonManager::Instance();
  // Without a match manager the table falls back to mode 1, so the team branches below run only
  // when `match` exists.
  const int mode = match != nullptr ? match->gameMode : 1;
  const bool tdm = mode == 2;
  engine::Transform* container = matchResultContainer.get();
  engine::Transform* frame = container != nullptr ? container->parent() : nullptr;
  engine::Transform* titles = ChildOf(frame, 1);
  const std::string mapName = network != nullptr ? network->GetMapName() : std::string();
  SetText(titles, 0, (mode == 1 ? "Free for All - " : "Team DeathMatch - ") + mapName);
  if (match != nullptr) {
    // The local team's score goes first, whichever team number the player has.
    const bool teamOne = match->localTeam_Id == 1;
    SetText(titles, 1, std::to_string(teamOne ? match->score_team_1 : match->score_team_2));
    SetText(titles, 2, std::to_string(teamOne ? match->score_team_2 : match->score_team_1));
  }
  Invoke("ShowFinalScoreBoard", kFinalBoardSeconds);
  engine::GameObject* original = resultScoreBlock.get();
  engine::RectTransform* frameRect = frame != nullptr ? engine::RectTransform::Of(frame->gameObject()) : nullptr;
  // Widens nothing, only adds height: six players in mode 2 add 6 * 32 for their rows and 64 for
  // the two headers, 256 in all.
  auto grow = [frameRect](float by) {
    if (frameRect != nullptr) frameRect->SetSizeDelta(frameRect->sizeDelta() + engine::Vector2(0.0f, by));
  };
  auto makeRow = [&](const std::string& name) -> engine::Transform* {
    engine::GameObject* row = CopyUnder(original, container);
    if (row == nullptr) return nullptr;
    row->name = name;
    row->SetActive(true);
    return row->transform();
  };
  std::vector<engine::Transform*> own, other;
  for (const PlayerScore& s : scores) {
    const std::string nick = MatchProtocol::PeerName(s.nickName, s.actorNumber);
    engine::Transform* row = makeRow(nick);
    if (row == nullptr) continue;
    SetText(row, 0, std::to_string(s.position));
    SetText(row, 1, nick);
    SetText(row, 2, std::to_string(s.kills));
    SetText(row, 3, std::to_string(s.deaths));
    SetText(row, 4, KillsPerDeath(s.kills, s.deaths));
    grow(kResultRowHeight);
    if (!tdm) continue;
    const bool ours = match != nullptr && s.team == match->localTeam_Id;
    if (engine::Image* bg = row->gameObject()->GetComponent<engine::Image>()) bg->color = ours ? blue : red;
    (ours ? own : other).push_back(row);
  }
  if (tdm) {
    grow(2.0f * kResultRowHeight);
    auto header = [&](const std::string& title, int at) {
      engine::Transform* row = makeRow(title);
      if (row == nullptr) return;
      // A header is a copy of a player row, so its columns are emptied first and only the name
      // column is filled.
      for (int c = 0; c < row->childCount(); ++c) SetText(row, c, "");
      SetText(row, 1, title);
      row->SetSiblingIndex(at);
    };
    header("Our Team", 1);
    // Sibling order decides the layout, so rows are moved before Stack runs. Two own rows take
    // places 2 and 3, below their header at 1, and the overall position written earlier is
    // replaced by 1 and 2.
    for (size_t k = 0; k < own.size(); ++k) {
      own[k]->SetSiblingIndex(static_cast<int>(k) + 2);
      SetText(own[k], 0, std::to_string(k + 1));
    }
    header("Opponent Team", static_cast<int>(own.size()) + 3);
    for (size_t k = 0; k < other.size(); ++k) {
      other[k]->SetSiblingIndex(static_cast<int>(own.size() + k) + 4);
      SetText(other[k], 0, std::to_string(k + 1));
    }
  }
  Stack(container, kResultRowHeight);
  // The table shows with the animator's "MatchOver", after the winner's moment.
  if (matchStatusTxt) engine::Destroy(matchStatusTxt->gameObject());
  // With the reference empty, later SetStatus calls, including those from DisplayRoundTime, do
  // nothing.
  matchStatusTxt = {};
  CreateFullKillFeed();
}

void MPUIManager::ShowFinalScoreBoard() {
  if (anim) anim->SetBool("MatchOver", true);
}

// The table is built on the first call and shared by all instances. The strings must match those
// given to Invoke, InvokeRepeating and CancelInvoke, such as "ResetSB" or "UpdateFPS"; the
// compiler does not check that, so rename both sides together.
const engine::MethodTable& MPUIManager::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<MPUIManager>(
      "MPUIManager", {{"ResetCrosshairColor", &MPUIManager::ResetCrosshairColor},
                      {"ShowKillBadge", &MPUIManager::ShowKillBadge},
                      {"HideKillBadge", &MPUIManager::HideKillBadge},
                      {"HideKillFeedBlock", &MPUIManager::HideKillFeedBlock},
                      {"RespawnCountdown", &MPUIManager::RespawnCountdown},
                      {"ResetSB", &MPUIManager::ResetSB},
                      {"ShowFinalScoreBoard", &MPUIManager::ShowFinalScoreBoard},
                      {"DisableSwitchButton", &MPUIManager::DisableSwitchButton},
                      {"UpdateFPS", &MPUIManager::UpdateFPS},
                      // The city display's operations the buttons and schedules call.
                      {"EnterExitCar", &MPUIManager::EnterExitCar},
                      {"CollectMoney", &MPUIManager::CollectMoney},
                      {"BuyAmmo", &MPUIManager::BuyAmmo},
                      {"BuyProperty", &MPUIManager::BuyProperty},
                      {"GrabStuff", &MPUIManager::GrabStuff},
                      {"Interact", &MPUIManager::Interact},
                      {"OpenDoor", &MPUIManager::OpenDoor},
                      {"MakeCarJump", &MPUIManager::MakeCarJump},
                      {"JumpFromCar", &MPUIManager::JumpFromCar},
                      {"CarShoot", &MPUIManager::CarShoot},
                      {"OnHoverChanged", &MPUIManager::OnHoverChanged},
                      {"ShowCarReset", &MPUIManager::ShowCarReset},
                      {"ResetCar", &MPUIManager::ResetCar},
                      {"ChangeCamAngle", &MPUIManager::ChangeCamAngle},
                      {"SaveGame", &MPUIManager::SaveGame},
                      {"DigitalButtonSound", &MPUIManager::DigitalButtonSound},
                      {"TryRevive", &MPUIManager::TryRevive},
                      {"Restart", &MPUIManager::Restart},
                      {"ResetRewardText", &MPUIManager::ResetRewardText},
                      {"ActivateStuntMode", &MPUIManager::ActivateStuntMode}});
  return table;
}

}  // namespace game
