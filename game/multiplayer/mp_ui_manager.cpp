#include "game/multiplayer/mp_ui_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "game/core/loader.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/photon_manager.h"

namespace game {

namespace {
constexpr int kMainMenuIndex = 1;
constexpr float kRowHeight = 34.0f;
const engine::Color kOwnRowColor(1.0f, 0.85f, 0.2f);
}  // namespace

MPUIManager* MPUIManager::Instance() { return engine::Singleton<MPUIManager>::Get(); }

void MPUIManager::Awake() { engine::Singleton<MPUIManager>::Set(this); }

void MPUIManager::OnDestroy() { engine::Singleton<MPUIManager>::ClearIf(this); }

void MPUIManager::GoToMainMenu() {
  if (PhotonManager* network = PhotonManager::Instance()) network->DisconnectFromPhoton();
  if (Loader* loader = Loader::Instance()) loader->StartLoading(kMainMenuIndex, 0);
}

void MPUIManager::SetStatus(const std::string& text) {
  if (timeTxt) timeTxt->SetText(text);
}

std::string MPUIManager::ClockText(float secondsLeft) {
  // After the time-out the clock rests at 0:00 rather than counting into negatives.
  const float clamped = std::isfinite(secondsLeft) ? std::clamp(secondsLeft, 0.0f, 359999.0f) : 0.0f;
  const int whole = static_cast<int>(clamped);
  const int seconds = whole % 60;
  return std::to_string(whole / 60) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

void MPUIManager::DisplayRoundTime(float secondsLeft) { SetStatus(ClockText(secondsLeft)); }

void MPUIManager::SetTimeRed(bool turnRed) {
  if (timeTxt) timeTxt->color = turnRed ? engine::Color::red() : engine::Color::white();
}

void MPUIManager::ShowMessage(const std::string& text) {
  if (messageTxt) messageTxt->SetText(text);
  engine::Log::Info("Message: " + text);
}

void MPUIManager::ShowNotification(const std::string& text) {
  if (notificationTxt) notificationTxt->SetText(text);
  engine::Log::Info(text);
}

void MPUIManager::UpdateHealthBar(float health, float) {
  if (healthBar && std::isfinite(health)) healthBar->SetFillAmount(health / 100.0f);
}

MPUIManager::Row* MPUIManager::FindRow(int32_t actor) {
  for (Row& row : rows_) {
    if (row.actor == actor) return &row;
  }
  return nullptr;
}

const MPUIManager::Row* MPUIManager::FindRow(int32_t actor) const {
  for (const Row& row : rows_) {
    if (row.actor == actor) return &row;
  }
  return nullptr;
}

void MPUIManager::AddPlayerRow(const std::string& nickName, int32_t kills, int32_t actor) {
  if (FindRow(actor) != nullptr) return;
  Row row;
  row.actor = actor;
  row.nickName = MatchProtocol::PeerName(nickName, actor);
  if (engine::GameObject* panel = stats.get()) {
    engine::GameObject* line = engine::GameObject::Create("Row " + std::to_string(actor), panel->transform());
    engine::RectTransform* rect = engine::RectTransform::Of(line);
    rect->SetAnchorMin({0.0f, 1.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetPivot({0.5f, 1.0f});
    rect->SetSizeDelta({-16.0f, kRowHeight});
    auto* text = line->AddComponent<engine::Text>();
    text->fontSize = 20;
    text->alignment = engine::TextAnchor::MiddleLeft;
    text->color = engine::Color::white();
    row.text = engine::Ref<engine::Text>(text);
  }
  rows_.push_back(std::move(row));
  UpdateScoreboard(nickName, kills, static_cast<int32_t>(rows_.size()) - 1, actor, 0);
}

void MPUIManager::RemovePlayerRow(int32_t actor) {
  for (auto it = rows_.begin(); it != rows_.end(); ++it) {
    if (it->actor != actor) continue;
    if (it->text) engine::Destroy(it->text->gameObject());
    rows_.erase(it);
    return;
  }
}

void MPUIManager::UpdateScoreboard(const std::string& nickName, int32_t kills, int32_t position, int32_t actor,
                                   int32_t killStreak) {
  Row* row = FindRow(actor);
  if (row == nullptr) return;
  row->nickName = MatchProtocol::PeerName(nickName, actor);
  std::string line = std::to_string(position + 1) + ". " + row->nickName + "   " + std::to_string(kills);
  if (killStreak > 0) line += "   x" + std::to_string(killStreak);
  if (engine::Text* text = row->text.get()) {
    text->SetText(line);
    const float y = -8.0f - kRowHeight * static_cast<float>(std::clamp(position, 0, 63));
    engine::RectTransform::Of(text->gameObject())->SetAnchoredPosition({0.0f, y});
  }
}

void MPUIManager::MarkOwnRow(int32_t actor) {
  if (Row* row = FindRow(actor)) {
    row->own = true;
    if (row->text) row->text->color = kOwnRowColor;
  }
}

void MPUIManager::SetBlockColor(int32_t actor, bool mate) {
  Row* row = FindRow(actor);
  if (row == nullptr || row->own || !row->text) return;
  row->text->color = mate ? blue : red;
}

std::string MPUIManager::RowText(int32_t actor) const {
  const Row* row = FindRow(actor);
  return row != nullptr && row->text ? row->text->text() : std::string();
}

void MPUIManager::UpdateTDMScore() {
  const MPGameManager* match = MPGameManager::Instance();
  if (match == nullptr || !tdmScoreTxt) return;
  const std::array<int32_t, 2> score = match->GetTeamsScore();
  tdmScoreTxt->SetText(std::to_string(score[0]) + " : " + std::to_string(score[1]));
}

void MPUIManager::ShowMatchResult(const std::vector<PlayerScore>& scores) {
  std::string table;
  for (const PlayerScore& s : scores) {
    table += std::to_string(s.position) + ". " + MatchProtocol::PeerName(s.nickName, s.actorNumber) + "   " + std::to_string(s.kills) +
             " / " + std::to_string(s.deaths) + "\n";
  }
  if (resultTxt) {
    resultTxt->SetText(table);
    resultTxt->gameObject()->SetActive(true);
  }
}

void MPUIManager::SelectWeapon(int32_t slot) {
  if (slot < 0 || slot > 3) return;
  selectedSlot = slot;
  const MPGameManager* match = MPGameManager::Instance();
  if (match != nullptr && match->playerAvatar) match->playerAvatar->SwitchWeapon(slot);
}

void MPUIManager::UpdateSitProneButtons(bool crouching, bool prone) {
  if (crouchBtnTxt) crouchBtnTxt->SetText(crouching ? "Stand" : "Crouch");
  if (proneBtnTxt) proneBtnTxt->SetText(prone ? "Stand" : "Prone");
}

}  // namespace game
