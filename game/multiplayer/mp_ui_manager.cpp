#include "game/multiplayer/mp_ui_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/core/loader.h"
#include "game/multiplayer/photon_manager.h"

namespace game {

namespace {
constexpr int kMainMenuIndex = 1;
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

void MPUIManager::SetTimeRed(bool red) {
  if (timeTxt) timeTxt->color = red ? engine::Color::red() : engine::Color::white();
}

void MPUIManager::ShowMessage(const std::string& text) {
  if (messageTxt) messageTxt->SetText(text);
  engine::Log::Info("Message: " + text);
}

void MPUIManager::ShowNotification(const std::string& text) {
  if (notificationTxt) notificationTxt->SetText(text);
  engine::Log::Info(text);
}

}  // namespace game
