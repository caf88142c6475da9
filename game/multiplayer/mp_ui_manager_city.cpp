// The match display's copies of the city display's operations: the same code (DisplayOps)
// on the match display's fields, with the match manager, its sounds and the local avatar's
// grabber; only the few steps the match does otherwise are written here.

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/math/mathf.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/match_display.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {
// Where the island's image sits on the map and its size.
const engine::Vector2 kIslandOnMap(702.8f, -2450.6f);
// Only x and y enlarge the flat image, by the same factor so it keeps its proportions; z stays at
// 1.
const engine::Vector3 kIslandScale(2.99f, 2.99f, 1.0f);
// The text ActivateStuntMode hands to the shared code, so the wording for a score of zero is
// settled here and not in MatchOps.
constexpr const char* kStuntScoreAtZero = "Score: 0";
}  // namespace

// Each of these forwards passes *this where the shared code has to read or change this display's
// fields. A change to the behaviour belongs in MatchOps, since these lines hold no logic of their
// own.
void MPUIManager::ShowMoneyButton(bool show) { MatchOps::ShowMoneyButton(*this, show); }
void MPUIManager::ShowDriveButton(bool show) { MatchOps::ShowDriveButton(*this, show); }
void MPUIManager::ShowWeaponBuyButton(bool show, bool tmpUnlock) { MatchOps::ShowWeaponBuyButton(*this, show, tmpUnlock); }
void MPUIManager::ShowAmmoBuyButton(bool show) { MatchOps::ShowAmmoBuyButton(*this, show); }
void MPUIManager::ShowGrabButton(bool show) { MatchOps::ShowGrabButton(*this, show); }
void MPUIManager::ShowDoorButton(bool show) { MatchOps::ShowDoorButton(*this, show); }
void MPUIManager::ShowInteractButton(bool show) { MatchOps::ShowInteractButton(*this, show); }
void MPUIManager::ShowNosButton(bool active) { MatchOps::ShowNosButton(*this, active); }

void MPUIManager::EnterExitCar() { MatchOps::EnterExitCar(*this); }
void MPUIManager::CollectMoney() { MatchOps::CollectMoney(*this); }
void MPUIManager::BuyTryWeapon(bool buy) { MatchOps::BuyTryWeapon(*this, buy); }
// No display is passed here or in the other calls without *this, so those operations have to reach
// what they need by another way than this object.
void MPUIManager::BuyAmmo() { MatchOps::BuyAmmo(); }
void MPUIManager::BuyProperty() { MatchOps::BuyProperty(); }
void MPUIManager::GrabStuff() { MatchOps::GrabStuff(*this); }
void MPUIManager::Interact() { MatchOps::Interact(); }
void MPUIManager::OpenDoor() {}
void MPUIManager::SetPlaneTurnerState(bool dragged) { MatchOps::SetPlaneTurnerState(*this, dragged); }
void MPUIManager::MakeCarJump() { MatchOps::MakeCarJump(); }
void MPUIManager::JumpFromCar() { MatchOps::JumpFromCar(); }
void MPUIManager::CarShoot() { MatchOps::CarShoot(); }
void MPUIManager::OnHoverChanged() { MatchOps::OnHoverChanged(*this); }
void MPUIManager::SetSLiderHeight(int min, int max) { MatchOps::SetSLiderHeight(*this, min, max); }
void MPUIManager::ShowCarReset() { MatchOps::ShowCarReset(*this); }
void MPUIManager::ResetCar() { MatchOps::ResetCar(*this); }
void MPUIManager::ShootFromPlane(bool shoot) { MatchOps::ShootFromPlane(shoot); }
void MPUIManager::ShootFromHelicopter(bool shoot) { MatchOps::ShootFromHelicopter(shoot); }
void MPUIManager::SetShootRockets(bool on) { MatchOps::SetShootRockets(*this, on); }
void MPUIManager::SetShootBulletsH(bool on) { MatchOps::SetShootBulletsH(*this, on); }
void MPUIManager::LookBack(bool back) { MatchOps::LookBack(back); }
void MPUIManager::ChangeCamAngle() { MatchOps::ChangeCamAngle(); }
void MPUIManager::EnableSelfieUI(bool on) { MatchOps::EnableSelfieUI(*this, on); }
void MPUIManager::SaveGame() { MatchOps::SaveGame(*this); }
void MPUIManager::StartMiniGame(bool start) { MatchOps::StartMiniGame(*this, start); }
void MPUIManager::HideUI(float alpha_) { MatchOps::HideUI(*this, alpha_); }
void MPUIManager::DigitalButtonSound() { MatchOps::DigitalButtonSound(); }
void MPUIManager::TryRevive() { MatchOps::TryRevive(); }
void MPUIManager::Restart() { MatchOps::Restart(); }

void MPUIManager::HighlightPowBtn(engine::Image* btn, bool hl) { MatchOps::HighlightPowBtn(*this, btn, hl); }
void MPUIManager::UpdatePowerBar(float t) { MatchOps::UpdatePowerBar(*this, t); }
void MPUIManager::UpdateNos(float n) { MatchOps::UpdateNos(*this, n); }
void MPUIManager::UpdateScore(const std::string& score, float currScore) { MatchOps::UpdateScore(*this, score, currScore); }
void MPUIManager::ShowEarnedText(int moneyEarned) { MatchOps::ShowEarnedText(*this, moneyEarned); }
void MPUIManager::ResetRewardText() { MatchOps::ResetRewardText(*this); }
void MPUIManager::Flash() { MatchOps::Flash(*this); }
void MPUIManager::ShowOtherMessage(const std::string& s) { MatchOps::ShowOtherMessage(*this, s); }
void MPUIManager::ShowActionMessage(bool headShot) { MatchOps::ShowActionMessage(*this, headShot); }
void MPUIManager::ShowMissionStatus(bool show) { MatchOps::ShowMissionStatus(*this, show); }
void MPUIManager::UpdateMissionCounter(const std::string& s) { MatchOps::UpdateMissionCounter(*this, s); }
void MPUIManager::ColorCH(engine::Color c) { MatchOps::ColorCH(*this, c); }
void MPUIManager::ShowMobile(bool show) { MatchOps::ShowMobile(*this, show); }
// The zero text is the one thing added to the caller's request; the rest of the mode's start is
// left to the shared code.
void MPUIManager::ActivateStuntMode() { MatchOps::ActivateStuntMode(*this, kStuntScoreAtZero); }
void MPUIManager::UpdateMoneyText(int amount, bool showCLT) { MatchOps::UpdateMoneyText(*this, amount, showCLT); }
void MPUIManager::ShowNotification(bool show) { MatchOps::ShowNotification(*this, show); }
void MPUIManager::GameOver(bool show) { MatchOps::GameOver(*this, show); }

void MPUIManager::UpdateSpeedometer(float v) {
  // The match hands over the speed itself; a broken reading shows as standing still.
  const float speed = std::isfinite(v) ? v : 0.0f;
  // The needle and the text are handled apart: a display without a needle still gets its number.
  if (engine::RectTransform* needle = speedNeedle.get()) {
    // One unit of speed is one degree about z, negated, so a speed of 60 gives -60 degrees. The
    // needle uses the unrounded speed and moves smoothly between whole numbers.
    needle->transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, -speed));
  }
  // Rounding is for the text alone: 87.4 reads "87 kmh" while the needle stands at -87.4 degrees.
  // The finite check above matters here too, because a NaN or an infinity has no whole number to
  // round to.
  MatchOps::SetText(speedTxt, std::to_string(engine::Mathf::RoundToInt(speed)) + " kmh");
}

void MPUIManager::SpawnIslandonMiniMap(bool spawn) {
  // Nothing is created here, whatever the name says: with true an island object that
  // spawnedIslandMap already holds is put in place, and with none held the call does nothing.
  engine::GameObject* island = spawnedIslandMap.get();
  if (island == nullptr) return;
  if (!spawn) {
    engine::Destroy(island);
    // The reference is emptied together with the destroy, so a later call stops at the null check
    // until a new object has been assigned.
    spawnedIslandMap = {};
    return;
  }
  // Position and scale are set outright and not added to, so calling this again with true gives
  // the same result.
  engine::RectTransform::Of(island)->SetAnchoredPosition(kIslandOnMap);
  island->transform()->SetLocalScale(kIslandScale);
}

void MPUIManager::PlaceMarkerOnWorld(engine::Vector2 markerCanvasPos) {
  // This overload takes a point on the map's canvas; the one taking a Vector3 starts from a world
  // position. The scale comes from UIManager, so both displays convert map units to metres by the
  // same figure.
  MatchOps::PlaceMarkerOnWorld(*this, markerCanvasPos, UIManager::kMapUnitsPerMetre);
}

void MPUIManager::ShowMessageAsCity(const std::string& text) { MatchOps::ShowMessage(*this, text); }
void MPUIManager::RunFirstContextButton() { MatchOps::RunFirstContextButton(*this); }
// The refresh interval is this display's own field, handed over beside the display itself.
void MPUIManager::UpdateFPS() { MatchOps::UpdateFPS(*this, fpsRefreshTime_); }

void MPUIManager::CityOpsFrame(float dt) {
  engine::Slider* turn = planeTurn.get();
  // The slider is left alone while the player is steering, or while the plane controls or a parent
  // of theirs are hidden; without the first check it would pull against the player's finger.
  if (turn == nullptr || planeSteered || !planeControls || !planeControls->activeInHierarchy()) return;
  // Springs the released slider back to the middle by a share of what is left: at dt 0.02 the
  // share is 0.06, so 0.5 becomes 0.47. The steps shrink as the value nears zero.
  turn->SetValue(engine::Mathf::Lerp(turn->value(), 0.0f, dt * 3.0f));
}

}  // namespace game
