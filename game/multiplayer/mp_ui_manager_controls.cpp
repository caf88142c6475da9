// The match display's controls: stance, aim, reload, weapon, speech, dance and team
// switch; the pause menu and keyboard; the minimap and full map with the police; the
// control-layout editor and the look sensitivities.

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/math/quaternion.h"
#include "engine/net/room.h"
#include "engine/net/room_client.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "game/city/ai_manager.h"
#include "game/core/extension_methods.h"
#include "game/core/progress_manager.h"
#include "game/multiplayer/match_display.h"
#include "game/multiplayer/move_rect.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/multiplayer/mp_ui_parts.h"
#include "game/multiplayer/photon_player_manager.h"
#include "game/services/ad_manager.h"
#include "game/ui/controls_layout.h"
#include "game/ui/map_markers.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

using mp_ui::Show;

// Positions in movableControls. The scales returned by ControlsLayout::Load are read with the same
// numbers, so reordering that list means changing these as well.
constexpr int kJoystickControl = 2, kCrouchControl = 3, kProneControl = 4;
// The stance tints on the 0..1 scale: components above 1 saturate.
const engine::Color kStanceOn(0.0f, 1.0f, 0.0f, 1.0f);
// White as a tint leaves an image's own colours as they are drawn.
const engine::Color kStanceOff(1.0f, 1.0f, 1.0f, 1.0f);

// Gives null when there is no match or when the match has no local avatar, for instance before one
// has been assigned. Callers have to test the result each time and not keep it.
MPPlayerController* Me() {
  MPGameManager* match = MPGameManager::Instance();
  return match != nullptr ? match->playerAvatar.get() : nullptr;
}

engine::GameObject* EditorPanel(const engine::Ref<engine::GameObject>& controls) {
  // Walks to the first child of the second child of the controls and checks the child count at
  // each level, so a differently built hierarchy gives null and not a bad index. Moving those
  // children in the scene changes which object the editor shows.
  engine::Transform* t = controls ? controls->transform() : nullptr;
  engine::Transform* second = t != nullptr && t->childCount() > 1 ? t->GetChild(1) : nullptr;
  engine::Transform* first = second != nullptr && second->childCount() > 0 ? second->GetChild(0) : nullptr;
  return first != nullptr ? first->gameObject() : nullptr;
}


}  // namespace

// --- Controls ---

void MPUIManager::Crouch() {
  // settingIsOpen is true while the layout editor is open. The same buttons are then being dragged
  // and selected, and a touch on one must not also make the avatar act.
  if (MPPlayerController* me = Me(); me != nullptr && !settingIsOpen) me->Crouch();
}

void MPUIManager::GoProne() {
  if (MPPlayerController* me = Me(); me != nullptr && !settingIsOpen) me->Prone();
}

void MPUIManager::Aim() {
  if (MPPlayerController* me = Me(); me != nullptr && !settingIsOpen) me->Aim();
}

void MPUIManager::ReloadGun() {
  const MPGameManager* match = MPGameManager::Instance();
  // Reloading goes through the match's shooter and not through the avatar, so that reference is
  // the one to test.
  if (match != nullptr && match->shooter && !settingIsOpen) match->shooter->ReloadCurrentGun();
}

void MPUIManager::ChangeWeapon(bool next) {
  const MPGameManager* match = MPGameManager::Instance();
  if (match != nullptr && match->shooter) match->shooter->SwitchWeapon(next);
}

void MPUIManager::SpeakMyQuote() {
  if (MPPlayerController* me = Me(); me != nullptr && !settingIsOpen) me->Speak();
}

void MPUIManager::Dance() {
  if (MPPlayerController* me = Me(); me != nullptr && !settingIsOpen) me->Dance(1);
}

// Paints both buttons on each call, so the one no longer active goes back to white and its plain
// size in the same step that marks the other.
void MPUIManager::UpdateSitProneButtons(bool sit, bool prone) {
  auto paint = [this](size_t index, bool on, float scale) {
    engine::RectTransform* control = index < movableControls.size() ? movableControls[index].get() : nullptr;
    if (control == nullptr) return;
    if (engine::Image* image = control->gameObject()->GetComponent<engine::Image>()) image->color = on ? kStanceOn : kStanceOff;
    // The size is worked out from the stored scale, not from the control's present one, so
    // repeated calls don't make it grow. A button saved at 1.2 shows at 1.32 while on and returns
    // to 1.2.
    const float s = on ? scale * 1.1f : scale;
    control->transform()->SetLocalScale(engine::Vector3(s, s, s));
  };
  paint(kCrouchControl, sit, sitScale);
  paint(kProneControl, prone, proneScale);
}

void MPUIManager::Switchteam() {
  MPPlayerController* me = Me();
  if (me == nullptr) return;
  // Team 1 goes to 2, and anything else goes to 1. The avatar switches first, before the others'
  // sides are turned round below.
  me->SwitchTeam(me->myteamId == 1 ? 2 : 1);
  const MPGameManager* match = MPGameManager::Instance();
  if (match == nullptr) return;
  for (const engine::Ref<MPPlayerController>& other : match->avatars) {
    if (!other || other.get() == me) continue;
    // playerColors holds a side relative to the local player, so when that player changes team
    // everyone else's side flips although they stayed where they were. An actor without an entry
    // is given none. The flip precedes UpdateTeamInfo, so whatever reads the map there finds the
    // new side.
    auto side = playerColors.find(other->OwnerActor());
    if (side != playerColors.end()) side->second = !side->second;
    other->UpdateTeamInfo();
  }
  // The ranking is redrawn once, after the whole loop, so it isn't built from a mix of old and new
  // sides.
  if (PhotonPlayerManager* players = match->playerManager.get()) players->DisplayRanking();
}

void MPUIManager::DisableSwitchButton() { Show(switchBtn, false); }

// --- Pause and keyboard ---

void MPUIManager::PauseGame() {
  // A live match never stops: only this display's menu opens.
  paused_ = true;
  // The panel shows with the animator's "Pause".
  if (anim) anim->SetBool("Pause", true);
  // The blur is undone by ResumeGame; any new way of closing the menu has to go through there or
  // the cameras stay blurred.
  if (MPGameManager* match = MPGameManager::Instance()) match->BlurCams(true);
}

void MPUIManager::ResumeGame() {
  // EnableControlCustomisation also calls this, both on opening and on closing the editor, so
  // every step here has to bear being run when no pause menu is open.
  paused_ = false;
  if (anim) anim->SetBool("Pause", false);
  if (MPGameManager* match = MPGameManager::Instance()) match->BlurCams(false);
  if (AdManager* ads = AdManager::Instance()) ads->HideBannerBottom();
}

void MPUIManager::KeyboardFrame() {
  // F runs the first context button on show, as in the city.
  if (engine::Input::GetKeyDown(engine::KeyCode::F)) {
    // The return means that F wins when F and Escape go down in the same frame; the Escape press
    // is then dropped.
    RunFirstContextButton();
    return;
  }
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  const MPGameManager* match = MPGameManager::Instance();
  // The test stands before the choice between pausing and resuming, so while CanPauseGame is false
  // Escape neither opens nor closes the menu.
  if (match == nullptr || !match->CanPauseGame()) return;
  if (paused_) {
    ResumeGame();
  } else {
    PauseGame();
  }
}

// --- Minimap and full map ---

void MPUIManager::MiniMapFrame(float dt) {
  // Without an avatar the minimap keeps its last position and turn.
  const MPPlayerController* me = Me();
  if (me == nullptr) return;
  const engine::Vector3 at = me->transform()->position();
  if (engine::Transform* map = miniMap.get()) {
    // The image moves against the player, so the player's spot stays put: world x and z become
    // image x and y, each multiplied by the negative scale. At x equal to mapOffset and z at 0 the
    // image sits exactly on its anchor.
    engine::RectTransform::Of(map->gameObject())->SetAnchoredPosition(engine::Vector2(at.x - static_cast<float>(mapOffset), at.z) * -UIManager::kMiniMapScale);
  }
  if (engine::RectTransform* anchor = miniMapRotAnchor.get()) {
    // The avatar's heading about the world's y axis becomes a turn about z, the axis that lies
    // across the flat display.
    const engine::Quaternion goal = engine::Quaternion::Euler(0.0f, 0.0f, me->transform()->eulerAngles().y);
    // Turns a share of the remaining way each frame: dt 0.02 gives a fifth of it. The clamp keeps
    // the share at 1 or below, so a frame longer than 0.1 s lands on the heading and not past it.
    anchor->transform()->SetLocalRotation(
        engine::Quaternion::Slerp(anchor->transform()->localRotation(), goal, std::clamp(dt * 10.0f, 0.0f, 1.0f)));
  }
}

void MPUIManager::DestroyMapMarkers() { MapMarkers::Clear(mapPoliceLocations); }

void MPUIManager::OpenMap(bool open) {
  // The map never stops time in a live match: the clock, respawns and the room's start
  // and end go on while it is open.
  if (!open) {
    // Closing takes away the image's second child and the police markers and leaves the first
    // child alone. The count is checked because the map may be closed without anything having been
    // added.
    Show(Map, false);
    if (engine::RectTransform* image = mapImage.get(); image != nullptr && image->transform()->childCount() > 1) {
      engine::Destroy(image->transform()->GetChild(1)->gameObject());
    }
    DestroyMapMarkers();
    return;
  }
  Show(Map, true);
  LocatePlayerOnMap();
  // The returned layer becomes the parent of the police markers below; when it is null the map
  // still opens, but without them.
  engine::Transform* layer = MatchOps::PlaceMapArrow(*this);
  // A snapshot of the police, as on the city's map: one unturned marker for each car and
  // each live officer.
  DestroyMapMarkers();
  const AIManager* population = AIManager::Instance();
  if (layer != nullptr && population != nullptr) {
    // The same enemyLocater is given for both marker arguments, so cars and officers look alike.
    // The markers are collected in mapPoliceLocations, which is what DestroyMapMarkers clears; one
    // left out of that list would outlast the map.
    MapMarkers::PlacePolice(*population, *layer, enemyLocater.get(), false, enemyLocater.get(), mapPoliceLocations);
  }
}

void MPUIManager::LocatePlayerOnMap() { MatchOps::LocatePlayerOnMap(*this); }
void MPUIManager::OnMapZoomed(float value) { MatchOps::OnMapZoomed(*this, value); }
// The world-position overload, with no map scale to pass; the Vector2 one takes a point on the
// canvas.
void MPUIManager::PlaceMarkerOnWorld(engine::Vector3 position) { MatchOps::PlaceMarkerOnWorld(*this, position); }
void MPUIManager::RemoveMarker() { MatchOps::RemoveMarker(*this); }

// --- Layout editor ---

void MPUIManager::EnableControlCustomisation(bool enable) {
  // The former state is kept because settingIsOpen is overwritten next, and the last step has to
  // tell a real closing from a call with false when the editor was never open.
  const bool wasOpen = settingIsOpen;
  settingIsOpen = enable;
  ResumeGame();
  if (engine::GameObject* panel = EditorPanel(FPSControls)) panel->SetActive(enable);
  // The movers are on only while the editor is, so during play a touch on a control presses it and
  // doesn't drag it away.
  for (const engine::Ref<engine::RectTransform>& control : movableControls) {
    if (!control) continue;
    if (MoveRect* mover = control->gameObject()->GetComponent<MoveRect>()) mover->SetEnabled(enable);
  }
  // The stick is switched the opposite way to the movers: while editing, a drag on it should move
  // the control and not work the joystick.
  if (static_cast<size_t>(kJoystickControl) < movableControls.size() && movableControls[kJoystickControl]) {
    if (engine::Joystick* stick = movableControls[kJoystickControl]->gameObject()->GetComponentInChildren<engine::Joystick>(true)) {
      stick->SetEnabled(!enable);
    }
  }
  // Closing while dead brings the respawn panel back, but never a second countdown.
  const MPPlayerController* me = Me();
  // ShowRespawnMenu itself calls this with false when the editor is open, so the two can nest. The
  // nesting ends at once because settingIsOpen is already false by then, and the outer
  // ShowRespawnMenu cancels the inner countdown before starting its own.
  if (wasOpen && !enable && me != nullptr && !me->IsAlive && !IsInvoking("RespawnCountdown")) ShowRespawnMenu();
}

void MPUIManager::SaveControlsLayout() {
  ControlsLayout::Save(movableControls, myControlsPositions);
  // The selected control gets its own colour back.
  if (engine::Transform* selected = buttonToScale.get()) {
    // A control with a MoveRect gets back the colour that component holds in def_clr; one that has
    // just an image goes to white.
    if (MoveRect* mover = selected->gameObject()->GetComponent<MoveRect>()) {
      mover->Tint(mover->def_clr);
    } else if (engine::Image* image = selected->gameObject()->GetComponent<engine::Image>()) {
      image->color = engine::Color::white();
    }
  }
  // With the selection emptied, a later move of the size slider changes its label but resizes no
  // control.
  buttonToScale = {};
}

void MPUIManager::LoadMyLayout() {
  const std::vector<float> scales = ControlsLayout::Load(movableControls, controlsDefaultPositions, myControlsPositions);
  // Load has already run by this point. Without a custom layout the two stance scales keep the
  // values they have.
  if (!ControlsLayout::HasCustomLayout()) return;
  // UpdateSitProneButtons sizes the stance buttons from these fields, so they have to follow the
  // loaded layout; otherwise the next change of stance would put the old size back.
  if (static_cast<size_t>(kProneControl) < scales.size()) proneScale = scales[kProneControl];
  if (static_cast<size_t>(kCrouchControl) < scales.size()) sitScale = scales[kCrouchControl];
}

// The positions applied are the ones SetPos recorded.
void MPUIManager::LoadDefaultLayout() { ControlsLayout::ApplyDefaults(movableControls, controlsDefaultPositions); }

// Goes back to the player's own layout, not to the defaults; LoadDefaultLayout does the latter.
void MPUIManager::ResetControls() { LoadMyLayout(); }

void MPUIManager::ScaleButton() {
  const engine::Slider* scaler = buttonScaler.get();
  if (scaler == nullptr) return;
  const float v = scaler->value();
  // The same factor goes to all three axes, so the control keeps its shape.
  if (engine::Transform* selected = buttonToScale.get()) selected->SetLocalScale(engine::Vector3(v, v, v));
  engine::Transform* panel = scaler->transform()->parent();
  // The label is looked up as the first child of the slider's parent and is updated even when no
  // control is selected.
  engine::Transform* label = panel != nullptr && panel->childCount() > 0 ? panel->GetChild(0) : nullptr;
  if (engine::Text* text = label != nullptr ? label->gameObject()->GetComponent<engine::Text>() : nullptr) {
    // Turning a float that is not finite or is out of range into an int is undefined in C++, so
    // the value is checked and clamped before the cast. A slider at 1.25 reads "Button Size:
    // 125%".
    const float percent = std::isfinite(v) ? std::clamp(v * 100.0f, -1e6f, 1e6f) : 0.0f;
    text->SetText("Button Size: " + std::to_string(static_cast<int>(percent)) + "%");
  }
}

void MPUIManager::SetPos() {
  // Has to run while the controls still stand at their original places, since whatever is read
  // here counts as the default from then on. An empty control keeps its slot, so indices go on
  // matching movableControls.
  controlsDefaultPositions.resize(movableControls.size());
  for (size_t i = 0; i < movableControls.size(); ++i) {
    if (movableControls[i]) controlsDefaultPositions[i] = movableControls[i]->anchoredPosition();
  }
}

// --- Sensitivity ---

void MPUIManager::UpdateSensitivityValues() {
  auto label = [](float v, float from, float to) {
    // Sliders run over different ranges but both read 1 at the lower end and 100 at the upper.
    // Touch at 600, halfway from 200 to 1000, maps to 50.5 and shows "50", because the cast drops
    // the fraction.
    const float mapped = ExtensionMethods::Remap(v, from, to, 1.0f, 100.0f);
    return std::to_string(std::isfinite(mapped) ? static_cast<int>(std::clamp(mapped, -1e6f, 1e6f)) : 0);
  };
  if (touchS && touchSText) touchSText->SetText(label(touchS->value(), 200.0f, 1000.0f));
  if (gyroS && GyroSText) GyroSText->SetText(label(gyroS->value(), 0.5f, 2.0f));
}

void MPUIManager::ApplySensitivity() {
  ProgressManager* progress = ProgressManager::Instance();
  // The values are stored before the avatar is looked up, so a change made while there is no
  // avatar is still kept.
  if (progress != nullptr) {
    if (touchS) progress->SetTouchSensitivity(touchS->value());
    if (gyroS) progress->SetGyroSensitivity(gyroS->value());
  }
  MPPlayerController* me = Me();
  if (me == nullptr || !me->look) return;
  if (gyroS) me->look->gyroSensitivity = gyroS->value();
  // Runs last, when the stored values and gyroSensitivity are both in place, so it doesn't start
  // from the old settings.
  me->look->InitializeSensitivity();
}

}  // namespace game
