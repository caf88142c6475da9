// The match display's fight readouts: crosshair blinks and spread, damage numbers, hit
// arrows, the live and final kill feed, the kill banner and badges, the death screen and
// respawn countdown, and the inventory bar.

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/multiplayer/hide_feed_block.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_audio_manager.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/multiplayer/mp_ui_parts.h"
#include "game/multiplayer/ui_damage_indicator.h"
#include "game/multiplayer/ui_enemy_direction.h"

namespace game {

namespace {

using mp_ui::Show;
using mp_ui::ChildOf;
using mp_ui::At;
constexpr float kBlinkSeconds = 0.09f;
constexpr float kBadgeSeconds = 1.5f;
constexpr int32_t kRespawnSeconds = 8;
constexpr int32_t kLockedSeconds = 5;  // the button waits while the timer is above this
// The badge child that carries a number: ShowKillBadge writes the current streak into this one
// before showing it.
constexpr int kBadgeStreakCounter = 7;
// Row height of the full list after the match; the live feed stacks its blocks by kFeedRow.
constexpr float kFinalFeedRow = 35.0f;
constexpr float kFeedRow = 34.0f;
const engine::Color kOwnName = engine::Color::green();
const engine::Color kLightBlue(0.298f, 0.686f, 1.0f, 1.0f);
const engine::Color kLockedTint(0.65f, 0.65f, 0.65f, 0.784f);
const engine::Color kReadyTint(0.28f, 1.0f, 0.176f, 0.784f);
// Feed block children: killer, logo, victim, head-shot mark.
constexpr int kFeedKiller = 0, kFeedLogo = 1, kFeedVictim = 2, kFeedHead = 3;

// Gives null both for an empty reference and for an object without an image, so callers need a
// single test.
engine::Image* ImageOf(const engine::Ref<engine::GameObject>& o) {
  return o ? o->GetComponent<engine::Image>() : nullptr;
}

}  // namespace

// --- Crosshairs ---

void MPUIManager::BlinkCrossHair(const engine::Color& c) {
  // Colours every crosshair part whether it is on show or not, so a hit during a change of
  // crosshair still shows on the one that appears.
  if (anim) anim->SetTrigger("CrossHit");
  for (const engine::Ref<engine::GameObject>* hair : {&ch_dot, &ch_spread, &ch_zoom}) {
    if (engine::Image* image = ImageOf(*hair)) image->color = c;
  }
  for (const engine::Ref<engine::Image>& bar : crosshairBars) {
    if (bar) bar->color = c;
  }
  if (engine::Image* dot = redDOtCross.get()) {
    dot->color = c;
    // The dot is scaled and switched on only when it was hidden. On a second hit during the blink
    // it just changes colour, and ResetCrosshairColor hides it again.
    if (!dot->gameObject()->activeSelf()) {
      dot->transform()->SetLocalScale(engine::Vector3(1.6f, 1.6f, 1.0f));
      dot->gameObject()->SetActive(true);
    }
  }
  // A new hit restarts the blink. With hits at 0 s and 0.05 s the colour goes back at 0.14 s;
  // without the cancel, the first hit's reset would cut the second short at 0.09 s.
  CancelInvoke("ResetCrosshairColor");
  Invoke("ResetCrosshairColor", kBlinkSeconds);
}

// Called by name from BlinkCrossHair through Invoke, so a rename has to change the strings there
// too; the compiler won't notice a mismatch.
void MPUIManager::ResetCrosshairColor() {
  for (const engine::Ref<engine::GameObject>* hair : {&ch_dot, &ch_spread, &ch_zoom}) {
    if (engine::Image* image = ImageOf(*hair)) image->color = engine::Color::white();
  }
  for (const engine::Ref<engine::Image>& bar : crosshairBars) {
    if (bar) bar->color = engine::Color::white();
  }
  if (redDOtCross) redDOtCross->gameObject()->SetActive(false);
}

void MPUIManager::UpdateSpreadCrosshair(float spread) {
  // The four goals below belong to the bars by index: up, down, right, left. A shorter list is
  // refused, and so is a spread that is not finite, since a NaN would stick in the bars'
  // positions.
  if (crosshairBars.size() < 4 || !std::isfinite(spread)) return;
  // Distance of each bar from the centre: spread 0 gives 22.5, spread 1 gives 67.5.
  const float d = 22.5f + 45.0f * spread;
  const engine::Vector2 goals[] = {{0.0f, d}, {0.0f, -d}, {d, 0.0f}, {-d, 0.0f}};
  const float dt = engine::Time::deltaTime();
  for (size_t i = 0; i < 4; ++i) {
    engine::Image* bar = crosshairBars[i].get();
    if (bar == nullptr) continue;
    engine::RectTransform* rect = engine::RectTransform::Of(bar->gameObject());
    const engine::Vector2 now = rect->anchoredPosition();
    // Eases from where the bar is now, so this has to be called every frame to arrive. The limit
    // below is a step of 0.01 units: at dt 0.02 the share is 0.16, so a bar comes to rest about
    // 0.06 from its goal.
    const engine::Vector2 next = engine::Vector2::Lerp(now, goals[i], dt * (i == 1 ? 9.0f : 8.0f));
    // Settled bars stay put, so the display is not laid out again for nothing.
    if ((next - now).sqrMagnitude() > 1e-4f) rect->SetAnchoredPosition(next);
  }
}

// --- Damage numbers and hit arrows ---

void MPUIManager::ShowDealtDamageInUI(int32_t amount, const engine::Vector3& hitPos) {
  if (UI_DamageIndicator* numbers = damageUI.get()) numbers->ShowDealtDamageInUI(amount, hitPos);
}

UI_EnemyDirection* MPUIManager::GetEnemyDirectionMarker() {
  // An inactive marker counts as free. When all of them are showing the result is null and
  // ShowEnemyDirection drops the new hit, leaving the arrows on display untouched.
  for (const engine::Ref<UI_EnemyDirection>& m : enemyDirMarkers) {
    if (m && !m->gameObject()->activeSelf()) return m.get();
  }
  return nullptr;
}

void MPUIManager::ShowEnemyDirection(engine::Transform* attacker) {
  UI_EnemyDirection* arrow = GetEnemyDirectionMarker();
  if (arrow == nullptr || attacker == nullptr) return;
  // The attacker's position is taken at the moment of the hit, so the arrow doesn't follow later
  // movement. It is set before the arrow is switched on, so the arrow never shows with the
  // previous target.
  arrow->target = attacker->position();
  arrow->gameObject()->SetActive(true);
}

// --- Kill feed ---

engine::UiSprite MPUIManager::GunLogo(int32_t gunId) const {
  // The id comes from a peer's call: out of range shows no logo.
  if (gunId < 0 || static_cast<size_t>(gunId) >= gunLogos.size()) return {};
  return gunLogos[static_cast<size_t>(gunId)];
}

// Fills a row for both the live feed and the final list; the caller passes the colour for the
// player's own side because the two lists use different blues. Each label, logo or mark may be
// missing from the block without stopping the rest.
void MPUIManager::FillFeedBlock(engine::Transform& block, const KillFeedInfo& info, const engine::Color& ownSide) {
  const std::string killer = MatchProtocol::SafePeerText(info.killer);
  const std::string target = MatchProtocol::SafePeerText(info.target);
  engine::Text* killerLabel = At<engine::Text>(&block, kFeedKiller);
  engine::Text* victimLabel = At<engine::Text>(&block, kFeedVictim);
  if (killerLabel != nullptr) killerLabel->SetText(killer);
  if (victimLabel != nullptr) victimLabel->SetText(target);
  if (engine::Image* logo = At<engine::Image>(&block, kFeedLogo)) {
    logo->sprite = GunLogo(info.weaponId);
    // With an unknown gun the sprite is empty, and an enabled image without a sprite would draw a
    // plain box, so the image is switched off. The block is reused, so a valid logo has to switch
    // it on again.
    logo->SetEnabled(!logo->sprite.empty());
  }
  if (engine::Transform* head = ChildOf(&block, kFeedHead)) head->gameObject()->SetActive(info.IsHeadshot);
  const MPGameManager* match = MPGameManager::Instance();
  // Sides are coloured in mode 2 alone. In other modes the killer is white and the victim red,
  // even when one of them is the local player.
  const bool tdm = match != nullptr && match->gameMode == 2;
  engine::Color killerColour = engine::Color::white(), victimColour = red;
  if (tdm) {
    // The player's own name comes before any side colour. The comparison uses the name as it came,
    // not the cleaned text put in the label.
    killerColour = info.killer == myname ? kOwnName : info.IsKillerTM ? ownSide : red;
    if (info.target == myname) {
      victimColour = kOwnName;
    } else if (info.killer == info.target) {
      // Someone who killed themselves is on the killer's side, so both labels get the same colour.
      // Otherwise the victim takes the opposite side: a teammate's kill shows the killer in
      // ownSide and the victim in red.
      victimColour = info.IsKillerTM ? ownSide : red;
    } else {
      victimColour = info.IsKillerTM ? red : ownSide;
    }
  }
  if (killerLabel != nullptr) killerLabel->color = killerColour;
  if (victimLabel != nullptr) victimLabel->color = victimColour;
}

void MPUIManager::ShowKillFeed(const std::string& killer, const std::string& target, int32_t gunId, bool mate,
                               bool headshot) {
  // Blocks destroyed meanwhile are dropped first, because the searches below use each reference
  // without testing it.
  std::erase_if(killFeedBlocks, [](const engine::Ref<engine::Transform>& b) { return !b; });
  // Filled by position, so the order has to follow the fields of KillFeedInfo. The two scores stay
  // 0 when there is no match to ask.
  KillFeedInfo info{killer, gunId, target, headshot, mate, 0, 0};
  if (const MPGameManager* match = MPGameManager::Instance()) {
    // The score is stored with the kill, since by the time CreateFullKillFeed prints it the
    // match's own score has moved on.
    const std::array<int32_t, 2> score = match->GetTeamsScore();
    info.localTeamScore = score[0];
    info.enemyTeamScore = score[1];
  }
  // Every kill is kept here for the final list, while killFeed holds just the lines now on show.
  killFeedInfos.push_back(info);
  const std::string line = MatchProtocol::SafePeerText(killer) + " > " + MatchProtocol::SafePeerText(target);
  engine::Log::Info("Kill feed: " + line);
  if (killFeedBlocks.empty()) {
    // No blocks on this display: the lines alone, as many as the blocks would show.
    killFeed.push_back(line);
    if (killFeed.size() > 6) killFeed.erase(killFeed.begin());
    return;
  }
  // The shown blocks lead the list, oldest first; the first hidden one comes next.
  auto hidden = std::find_if(killFeedBlocks.begin(), killFeedBlocks.end(),
                             [](const engine::Ref<engine::Transform>& b) { return !b->gameObject()->activeSelf(); });
  if (hidden == killFeedBlocks.end()) {
    // All blocks are in use, so the oldest gives way: it is hidden and goes to the back of the
    // list, where the second search finds it.
    HideKillFeedBlock();
    hidden = std::find_if(killFeedBlocks.begin(), killFeedBlocks.end(),
                          [](const engine::Ref<engine::Transform>& b) { return !b->gameObject()->activeSelf(); });
    if (hidden == killFeedBlocks.end()) return;
  }
  engine::Transform* block = hidden->get();
  // Shown blocks keep showing order in the list: this one goes right after them.
  engine::Ref<engine::Transform> taken = *hidden;
  // Erasing makes the iterator invalid, which is why the reference was copied and the place is
  // looked up anew. With A and B shown and C and D hidden, C is taken out and put back before D,
  // so the list reads A, B, C, D with C now among the shown.
  killFeedBlocks.erase(hidden);
  const auto firstHidden = std::find_if(killFeedBlocks.begin(), killFeedBlocks.end(), [](const engine::Ref<engine::Transform>& b) {
    return !b->gameObject()->activeSelf();
  });
  killFeedBlocks.insert(firstHidden, taken);
  block->SetAsLastSibling();
  FillFeedBlock(*block, info, blue);
  // Shown after it has been filled, so the previous kill's names don't flash up, and before Stack
  // lays the rows out.
  block->gameObject()->SetActive(true);
  // Lines are added in the same order as the shown blocks, one for one. HideKillFeedBlock and
  // FeedBlockDone rely on this to find the line that goes with a block.
  killFeed.push_back(line);
  Stack(killFeedContainer.get(), kFeedRow);
  kfActiveBlocks = std::min<int32_t>(kfActiveBlocks + 1, static_cast<int32_t>(killFeedBlocks.size()));
}

void MPUIManager::HideKillFeedBlock() {
  std::erase_if(killFeedBlocks, [](const engine::Ref<engine::Transform>& b) { return !b; });
  if (killFeedBlocks.empty()) return;
  // The front is the oldest shown block, by the order ShowKillFeed keeps. Its move to the back is
  // made in the list and among the siblings alike, so the two orders don't drift apart.
  engine::Ref<engine::Transform> oldest = killFeedBlocks.front();
  killFeedBlocks.erase(killFeedBlocks.begin());
  const bool wasShown = oldest->gameObject()->activeSelf();
  oldest->gameObject()->SetActive(false);
  oldest->SetAsLastSibling();
  killFeedBlocks.push_back(oldest);
  // If the front block was already hidden then nothing was on show, and neither the count nor a
  // line may be taken away for it.
  if (wasShown) {
    kfActiveBlocks -= 1;
    if (!killFeed.empty()) killFeed.erase(killFeed.begin());
  }
  if (kfActiveBlocks < 0) {
    kfActiveBlocks = 0;
    CancelInvoke("HideKillFeedBlock");
  }
  Stack(killFeedContainer.get(), kFeedRow);
}

void MPUIManager::FeedBlockDone(engine::Transform& block) {
  // Whatever order the showings end in, the list keeps the shown blocks first, in the
  // order they were shown, so the first of the list is always the oldest.
  auto it = std::find_if(killFeedBlocks.begin(), killFeedBlocks.end(),
                         [&block](const engine::Ref<engine::Transform>& b) { return b.get() == &block; });
  // A block that is already hidden has been counted out, so a second report for the same showing
  // changes nothing.
  if (!block.gameObject()->activeSelf()) return;
  block.gameObject()->SetActive(false);
  if (it == killFeedBlocks.end()) return;
  const size_t shownBefore = static_cast<size_t>(std::count_if(killFeedBlocks.begin(), it, [](const engine::Ref<engine::Transform>& b) {
    return b && b->gameObject()->activeSelf();
  }));
  engine::Ref<engine::Transform> done = *it;
  killFeedBlocks.erase(it);
  killFeedBlocks.push_back(done);
  // Puts the block behind the other feed blocks by index, and not simply last, so other children
  // after them in the container keep their places. The lower bound guards against a negative
  // index.
  block.SetSiblingIndex(std::max(0, static_cast<int>(killFeedBlocks.size()) - 1));
  if (shownBefore < killFeed.size()) killFeed.erase(killFeed.begin() + static_cast<std::ptrdiff_t>(shownBefore));
  kfActiveBlocks = std::max(0, kfActiveBlocks - 1);
  Stack(killFeedContainer.get(), kFeedRow);
}

void MPUIManager::CreateFullKillFeed() {
  engine::GameObject* original = killFeedBlock.get();
  engine::Transform* root = fullKillFeedRoot.get();
  if (original == nullptr || root == nullptr) return;
  engine::RectTransform* rootRect = engine::RectTransform::Of(root->gameObject());
  // Counts the rows really made, so a copy that fails leaves no gap in the list.
  int k = 0;
  for (const KillFeedInfo& info : killFeedInfos) {
    engine::GameObject* block = CopyUnder(original, root);
    if (block == nullptr) continue;
    ++k;
    // The live block's hider would take the row away again, but rows of the final list have to
    // stay.
    if (HideFeedBlock* hider = block->GetComponent<HideFeedBlock>()) engine::Destroy(hider);
    if (engine::Animator* clip = block->GetComponent<engine::Animator>()) {
      // Off at once: it would fade the row out before it is gone at the frame's end.
      clip->SetEnabled(false);
      engine::Destroy(clip);
    }
    // The original may have been copied partway through a fade, so full opacity is set by hand.
    if (engine::CanvasGroup* fade = block->GetComponent<engine::CanvasGroup>()) fade->alpha = 1.0f;
    FillFeedBlock(*block->transform(), info, kLightBlue);
    engine::RectTransform* rect = engine::RectTransform::Of(block);
    // Anchored and pivoted at the root's top centre, so a negative y goes downwards: the first row
    // sits at -35 and the third at -105.
    rect->SetAnchorMin({0.5f, 1.0f});
    rect->SetAnchorMax({0.5f, 1.0f});
    rect->SetPivot({0.5f, 1.0f});
    rect->SetAnchoredPosition({50.0f, -kFinalFeedRow * static_cast<float>(k)});
    block->transform()->SetLocalScale(engine::Vector3(1.25f, 1.25f, 1.0f));
    // The standing after that kill, beside the row.
    if (const engine::Text* killer = At<engine::Text>(block->transform(), kFeedKiller)) {
      engine::GameObject* score = engine::GameObject::Create("Standing", block->transform());
      engine::RectTransform* standing = engine::RectTransform::Of(score);
      // The standing borrows the killer label's anchors, pivot, height, font size and alignment,
      // so it lines up with the names however the block was designed.
      const engine::RectTransform* like = engine::RectTransform::Of(killer->gameObject());
      standing->SetAnchorMin(like->anchorMin());
      standing->SetAnchorMax(like->anchorMax());
      standing->SetPivot(like->pivot());
      standing->SetSizeDelta({120.0f, like->sizeDelta().y});
      standing->SetAnchoredPosition({-140.0f, 8.7f});
      auto* t = score->AddComponent<engine::Text>();
      t->fontSize = killer->fontSize;
      t->alignment = killer->alignment;
      t->raycastTarget = false;
      t->color = engine::Color::white();
      // The local team's score comes first. Its colour tag is kLightBlue written in hex, the blue
      // this list uses for the player's own side, so the two should be changed together.
      t->SetText("<color=#4CAFFF>" + std::to_string(info.localTeamScore) + "</color> : <color=#ED4444>" +
                 std::to_string(info.enemyTeamScore) + "</color>");
    }
    block->SetActive(true);
    // The root grows with its rows, 35 for each: ten kills add 350 to its height.
    rootRect->SetSizeDelta(rootRect->sizeDelta() + engine::Vector2(0.0f, kFinalFeedRow));
  }
}

// --- Kill banner and badges ---

void MPUIManager::ShowKillUI(const std::string& enemyName) {
  if (eliminatedTxt) eliminatedTxt->SetText(MatchProtocol::SafePeerText(enemyName));
  // The banner shows and goes with the animator's clip.
  if (anim) anim->SetTrigger("Kill");
}

void MPUIManager::ShowKillBadge() {
  // While a next turn is scheduled, a call just leaves the queue to it. Three badges queued at
  // once show at 0, 1.5 and 3 s, and the last is hidden at 4.5 s.
  if (IsInvoking("ShowKillBadge") || badgesToShow.empty()) return;
  engine::Transform* badges = KillBadges.get();
  // The previous badge is switched off first, so two never overlap when the queue moves on.
  if (engine::Transform* last = ChildOf(badges, currbadgeId)) last->gameObject()->SetActive(false);
  currbadgeId = badgesToShow.front();
  badgesToShow.pop_front();
  badgesShown.push_back(currbadgeId);
  if (engine::Transform* badge = ChildOf(badges, currbadgeId)) {
    if (currbadgeId == kBadgeStreakCounter) {
      // The streak is read when the badge is shown and not when it was queued, so it gives the
      // count at that moment.
      if (engine::Text* count = At<engine::Text>(badge, 1)) count->SetText(std::to_string(currentStreak));
    }
    badge->gameObject()->SetActive(true);
  }
  if (anim) anim->SetTrigger("ShowBadge");
  engine::Log::Info("Badge " + std::to_string(currbadgeId));
  if (MPAudioManager* audio = MPAudioManager::Instance()) audio->PlayGlobalAudio(audio->badgeSound);
  // The next turn is booked only if something is waiting, and by name, so the string has to match
  // the method.
  if (!badgesToShow.empty()) Invoke("ShowKillBadge", kBadgeSeconds);
  // The last badge goes after its turn too.
  CancelInvoke("HideKillBadge");
  Invoke("HideKillBadge", kBadgeSeconds);
}

void MPUIManager::HideKillBadge() {
  // Between two badges the hide and the next show fall due at the same time. If the hide runs
  // first it finds the queue filled and leaves the switch to ShowKillBadge.
  if (!badgesToShow.empty()) return;
  if (engine::Transform* last = ChildOf(KillBadges.get(), currbadgeId)) last->gameObject()->SetActive(false);
}

// --- Death screen and respawn ---

void MPUIManager::ShowDeadUI(const std::string& killer, int32_t gunId) {
  if (killerText) killerText->SetText(MatchProtocol::SafePeerText(killer));
  if (engine::Image* logo = killerGun.get()) {
    logo->sprite = GunLogo(gunId);
    logo->SetEnabled(!logo->sprite.empty());
  }
  // The death screen shows and goes with the animator's clip.
  if (anim) anim->SetTrigger("Dead");
}

namespace {

void PaintRespawnButton(engine::GameObject* menu, bool ready, const std::string& number) {
  // The button is the menu's first child and the number its second child. A null menu is passed on
  // as a null parent and ends at the check below.
  engine::Transform* button = ChildOf(menu != nullptr ? menu->transform() : nullptr, 0);
  if (button == nullptr) return;
  // Tint and clickability change together, so the button never looks ready while it is locked.
  if (engine::Button* b = button->gameObject()->GetComponent<engine::Button>()) b->SetInteractable(ready);
  if (engine::Image* image = button->gameObject()->GetComponent<engine::Image>()) image->color = ready ? kReadyTint : kLockedTint;
  if (engine::Text* count = At<engine::Text>(button, 1)) count->SetText(number);
}

}  // namespace

void MPUIManager::ShowRespawnMenu() {
  // Closing the editor while dead opens this menu from in there. That inner run is finished when
  // control comes back, and the cancel below keeps its countdown from running beside this one.
  if (settingIsOpen) EnableControlCustomisation(false);
  // One countdown at a time, however the panel was opened.
  CancelInvoke("RespawnCountdown");
  respawnTimer = kRespawnSeconds;
  // The fight display stays hidden until HideRespawnMenu brings it back.
  ShowFpsUI(false);
  // Once a second on the clock, so that eight steps end 8 s after the death.
  InvokeRepeating("RespawnCountdown", 1.0f, 1.0f);
  Show(respawnMenu, true);
  PaintRespawnButton(respawnMenu.get(), false, "");
  // The text counts down to the unlocking, not to the respawn itself: 8 minus 5 starts it at
  // "Respawn in 3".
  if (respawnText) respawnText->SetText("Respawn in " + std::to_string(respawnTimer - kLockedSeconds));
}

void MPUIManager::RespawnCountdown() {
  respawnTimer -= 1;
  const int32_t t = respawnTimer;
  // After the opening 3, timer values 7 and 6 show "Respawn in 2" and "Respawn in 1". From 5 down
  // to 1 the button is open and carries the seconds left, and at 0 the respawn comes by itself.
  if (t >= kLockedSeconds + 1) {
    if (respawnText) respawnText->SetText("Respawn in " + std::to_string(t - kLockedSeconds));
    PaintRespawnButton(respawnMenu.get(), false, "");
  } else if (t >= 1) {
    if (respawnText) respawnText->SetText("Respawn");
    PaintRespawnButton(respawnMenu.get(), true, std::to_string(t));
  } else {
    // The repeat is stopped before anything else, so it can't run on below zero if RespawnNow
    // returns early.
    CancelInvoke("RespawnCountdown");
    if (t == 0) RespawnNow();
  }
}

void MPUIManager::RespawnNow() {
  const MPGameManager* match = MPGameManager::Instance();
  if (match == nullptr || match->gameEnded) return;
  // Ends the countdown as well, so a respawn before zero isn't followed by a second one when the
  // time runs out.
  CancelInvoke("RespawnCountdown");
  if (match->playerAvatar) match->playerAvatar->Respawn();
}

void MPUIManager::HideRespawnMenu() {
  // Stops the clock with the panel; otherwise the hidden countdown would go on and respawn the
  // avatar at zero.
  CancelInvoke("RespawnCountdown");
  Show(respawnMenu, false);
  ShowFpsUI(true);
}

// --- Inventory bar ---

void MPUIManager::InitMyInventory(int32_t pGunId, int32_t mag1, int32_t ammo1, int32_t sGunId, int32_t mag2,
                                  int32_t ammo2, int32_t gGunId, int32_t nadeAmmo, int32_t mGunId) {
  const std::pair<engine::Image*, int32_t> logos[] = {{pGun.get(), pGunId}, {sGun.get(), sGunId}, {gGun.get(), gGunId}, {mGun.get(), mGunId}};
  for (const auto& [image, id] : logos) {
    // An id out of range gives an empty logo through GunLogo, so a slot without a weapon doesn't
    // keep the former picture.
    if (image != nullptr) image->sprite = GunLogo(id);
  }
  if (pGunAmmo) pGunAmmo->SetText(std::to_string(mag1) + "/" + std::to_string(ammo1));
  if (sGunAmmo) sGunAmmo->SetText(std::to_string(mag2) + "/" + std::to_string(ammo2));
  if (gGunAmmo) gGunAmmo->SetText(std::to_string(nadeAmmo));
}

void MPUIManager::SelectWeapon(int32_t slot) {
  // The bar has four slots, 0 to 3. Any other number is ignored before the present mark is
  // touched.
  if (slot < 0 || slot > 3) return;
  engine::Transform* bar = InventoryBar.get();
  // The old mark goes off while selectedSlot still names the old slot. Choosing the same slot
  // again switches its mark off here and on at the end, so it stays lit.
  if (engine::Transform* mark = ChildOf(ChildOf(bar, selectedSlot), 0)) mark->gameObject()->SetActive(false);
  const MPGameManager* match = MPGameManager::Instance();
  // The bar moves its mark even when there is no avatar to switch.
  if (match != nullptr && match->playerAvatar) match->playerAvatar->SwitchWeapon(slot);
  selectedSlot = slot;
  if (engine::Transform* mark = ChildOf(ChildOf(bar, slot), 0)) mark->gameObject()->SetActive(true);
}

void MPUIManager::UpdateBulletCounterText(LoadoutClass weaponId, const std::string& s) {
  // Melee has no counter to write. The cases are spelled out without a default, so a compiler that
  // warns about switches can point here when a class is added.
  switch (weaponId) {
    case LoadoutClass::grenade: if (gGunAmmo) gGunAmmo->SetText(s); break;
    case LoadoutClass::secondary: if (sGunAmmo) sGunAmmo->SetText(s); break;
    case LoadoutClass::primary: if (pGunAmmo) pGunAmmo->SetText(s); break;
    case LoadoutClass::melee: break;
  }
}

}  // namespace game
