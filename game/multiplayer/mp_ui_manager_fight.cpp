// The match display's fight readouts: crosshair blinks and spread, damage numbers, hit
// arrows, the kill feed and banner, the badges, the death and respawn screens and the
// inventory counters.

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_audio_manager.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_ui_manager.h"

namespace game {

namespace {
constexpr float kBlinkSeconds = 0.09f;
constexpr float kBadgeSeconds = 1.5f;
constexpr size_t kFeedLines = 5;
constexpr int32_t kButtonFrom = 3;
constexpr int32_t kAutoRespawn = 8;

void Show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}
}  // namespace

void MPUIManager::BlinkCrossHair(const engine::Color& c) {
  for (const engine::Ref<engine::GameObject>* hair : {&ch_dot, &ch_spread, &ch_zoom}) {
    if (*hair) {
      if (auto* image = (*hair)->GetComponent<engine::Image>()) image->color = c;
    }
  }
  for (const engine::Ref<engine::Image>& bar : crosshairBars) {
    if (bar) bar->color = c;
  }
  CancelInvoke("ResetCrosshairColor");
  Invoke("ResetCrosshairColor", kBlinkSeconds);
}

void MPUIManager::ResetCrosshairColor() {
  for (const engine::Ref<engine::GameObject>* hair : {&ch_dot, &ch_spread, &ch_zoom}) {
    if (*hair) {
      if (auto* image = (*hair)->GetComponent<engine::Image>()) image->color = engine::Color::white();
    }
  }
  for (const engine::Ref<engine::Image>& bar : crosshairBars) {
    if (bar) bar->color = engine::Color::white();
  }
}

void MPUIManager::ShowDealtDamageInUI(int32_t amount, const engine::Vector3& hitPos) {
  engine::Text* label = damageUI.get();
  if (label == nullptr) return;
  label->SetText(std::string("-").append(std::to_string(amount)));
  if (const engine::Camera* cam = engine::Camera::main()) {
    const engine::Vector3 p = cam->WorldToScreenPoint(hitPos);
    if (std::isfinite(p.x) && std::isfinite(p.y) && p.z > 0.0f) label->transform()->SetPosition({p.x, p.y, 0.0f});
  }
  label->gameObject()->SetActive(true);
}

void MPUIManager::ShowEnemyDirection(engine::Transform* target) {
  for (EnemyDirMarker& m : enemyDirMarkers) {
    if (!m.marker || m.marker->activeSelf()) continue;
    m.target = engine::Ref<engine::Transform>(target);
    m.marker->SetActive(true);
    return;
  }
}

void MPUIManager::ShowKillFeed(const std::string& killer, const std::string& target, int32_t gunId, bool mate,
                               bool headshot) {
  std::string line = MatchProtocol::SafePeerText(killer) + " [" + std::to_string(gunId) + (headshot ? " head" : "") +
                     "] " + MatchProtocol::SafePeerText(target);
  engine::Log::Info("Kill feed: " + line);
  const engine::Color c = mate ? blue : red;
  killFeed.push_back(line);
  if (killFeed.size() > kFeedLines) killFeed.erase(killFeed.begin());
  if (engine::Text* feed = killFeedTxt.get()) {
    std::string all;
    for (const std::string& l : killFeed) all += (all.empty() ? "" : "\n") + l;
    feed->SetText(all);
    feed->color = c;
  }
}

void MPUIManager::ShowKillUI(const std::string& enemyName) {
  if (eliminatedTxt) {
    eliminatedTxt->SetText("Eliminated " + MatchProtocol::SafePeerText(enemyName));
    eliminatedTxt->gameObject()->SetActive(true);
  }
}

void MPUIManager::ShowKillBadge() {
  if (IsInvoking("ShowKillBadge") || badgesToShow.empty()) return;
  currbadgeId = badgesToShow.front();
  badgesToShow.pop_front();
  badgesShown.push_back(currbadgeId);
  static const char* const kNames[] = {"First Blood", "Headshot", "Revenge", "Double Kill",
                                       "Triple Kill", "Rampage",  "Unstoppable", "Streak"};
  std::string name = currbadgeId >= 0 && currbadgeId < 8 ? kNames[currbadgeId] : "Badge";
  if (currbadgeId == 7) name.append(" ").append(std::to_string(currentStreak));
  if (badgeTxt) {
    badgeTxt->SetText(name);
    badgeTxt->gameObject()->SetActive(true);
  }
  engine::Log::Info("Badge " + std::to_string(currbadgeId) + ": " + name);
  if (MPAudioManager* audio = MPAudioManager::Instance()) audio->PlayGlobalAudio(audio->badgeSound);
  if (!badgesToShow.empty()) Invoke("ShowKillBadge", kBadgeSeconds);
}

void MPUIManager::ShowRespawnMenu() {
  respawnSecond_ = 0;
  Show(respawnMenu, true);
  Show(respawnButton, false);
  if (respawnText) respawnText->SetText("Respawn in " + std::to_string(kButtonFrom));
  CancelInvoke("RespawnTick");
  InvokeRepeating("RespawnTick", 1.0f, 1.0f);
}

void MPUIManager::RespawnTick() {
  if (respawnSecond_ < 0) {
    CancelInvoke("RespawnTick");
    return;
  }
  ++respawnSecond_;
  if (respawnSecond_ < kButtonFrom) {
    if (respawnText) respawnText->SetText("Respawn in " + std::to_string(kButtonFrom - respawnSecond_));
  } else if (respawnSecond_ < kAutoRespawn) {
    Show(respawnButton, true);
    if (respawnText) respawnText->SetText("Respawn " + std::to_string(kAutoRespawn - respawnSecond_));
  } else {
    RespawnNow();
  }
}

void MPUIManager::RespawnNow() {
  // Only from the panel, and never once the match is over.
  const MPGameManager* match = MPGameManager::Instance();
  if (respawnSecond_ < kButtonFrom || match == nullptr || match->gameEnded) return;
  HideRespawnMenu();
  if (match->playerAvatar) match->playerAvatar->Respawn();
}

void MPUIManager::HideRespawnMenu() {
  respawnSecond_ = -1;
  CancelInvoke("RespawnTick");
  Show(respawnMenu, false);
  if (killerText) killerText->SetText("");
}

void MPUIManager::ShowDeadUI(const std::string& killer, int32_t gunId) {
  if (killerText) killerText->SetText("Killed by " + MatchProtocol::SafePeerText(killer) + " [" + std::to_string(gunId) + "]");
}

void MPUIManager::InitMyInventory(int32_t, int32_t mag1, int32_t ammo1, int32_t, int32_t mag2, int32_t ammo2, int32_t,
                                  int32_t nadeAmmo, int32_t) {
  if (pGunAmmo) pGunAmmo->SetText(std::to_string(mag1) + "/" + std::to_string(ammo1));
  if (sGunAmmo) sGunAmmo->SetText(std::to_string(mag2) + "/" + std::to_string(ammo2));
  if (gGunAmmo) gGunAmmo->SetText(std::to_string(nadeAmmo));
}

void MPUIManager::UpdateBulletCounterText(LoadoutClass weaponId, const std::string& s) {
  switch (weaponId) {
    case LoadoutClass::grenade: if (gGunAmmo) gGunAmmo->SetText(s); break;
    case LoadoutClass::secondary: if (sGunAmmo) sGunAmmo->SetText(s); break;
    case LoadoutClass::primary: if (pGunAmmo) pGunAmmo->SetText(s); break;
    case LoadoutClass::melee: break;
  }
}

void MPUIManager::UpdateSpreadCrosshair(float spread) {
  if (crosshairBars.size() < 4 || !std::isfinite(spread)) return;
  const float d = 22.5f + 45.0f * spread;
  const engine::Vector2 goals[] = {{0.0f, d}, {0.0f, -d}, {d, 0.0f}, {-d, 0.0f}};
  const float dt = engine::Time::deltaTime();
  for (size_t i = 0; i < 4; ++i) {
    engine::Image* bar = crosshairBars[i].get();
    if (bar == nullptr) continue;
    engine::RectTransform* rect = engine::RectTransform::Of(bar->gameObject());
    const engine::Vector2 now = rect->anchoredPosition();
    const engine::Vector2 next = engine::Vector2::Lerp(now, goals[i], dt * (i == 1 ? 9.0f : 8.0f));
    // Settled bars stay put, so the display is not laid out again for nothing.
    if ((next - now).sqrMagnitude() > 1e-4f) rect->SetAnchoredPosition(next);
  }
}

const engine::MethodTable& MPUIManager::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<MPUIManager>(
      "MPUIManager", {{"ResetCrosshairColor", &MPUIManager::ResetCrosshairColor},
                      {"ShowKillBadge", &MPUIManager::ShowKillBadge},
                      {"RespawnTick", &MPUIManager::RespawnTick}});
  return table;
}

}  // namespace game
