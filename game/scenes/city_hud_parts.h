#pragma once
// The parts of the city's display, each built by its own file, and the names of the
// objects the display animator drives (paths below the display's root object).

#include <functional>
#include <utility>

#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/ui/event_trigger.h"

namespace game {

class IGonk;
class UIManager;

namespace city_hud {

// Objects the display animator shows, hides and moves.
inline constexpr const char* kActionTextPath = "Hud/Centre/ActionText";
inline constexpr const char* kMessagePath = "Hud/Centre/Message";
inline constexpr const char* kCrosshairPath = "Hud/Centre/Crosshair";
inline constexpr const char* kMissionStatusPath = "Hud/Top/MissionStatus";
inline constexpr const char* kNotificationPath = "Hud/Top/Notification";
inline constexpr const char* kNotificationTimerPath = "Hud/Top/Notification/Timer/Fill";
inline constexpr const char* kDialoguePath = "Hud/Bottom/Dialogue";
inline constexpr const char* kFpsGroupPath = "Hud/Top/FpsGroup";
inline constexpr const char* kPlayerArrowPath = "Maps/Minimap/PlayerArrow";
inline constexpr const char* kFlashPath = "Flash";
inline constexpr const char* kHurtPath = "Hurt";
inline constexpr const char* kPhonePath = "Phone";
inline constexpr const char* kGameOverPath = "GameOver";
inline constexpr const char* kPausePath = "Pause";

// Colours the display shares.
inline const engine::Color kBackdrop{0.0f, 0.0f, 0.0f, 0.45f};
/// Faces that code tints (white shows them as they are).
inline const engine::Color kFace = engine::Color::white();
inline const engine::Color kDarkText{0.08f, 0.09f, 0.12f, 1.0f};
/// Highlights and warnings.
inline const engine::Color kGold{1.0f, 0.82f, 0.25f, 1.0f};
inline const engine::Color kAlert{1.0f, 0.35f, 0.3f, 1.0f};

/// Hides an object the code shows when it is needed.
inline engine::GameObject* Hidden(engine::GameObject* object) {
  object->SetActive(false);
  return object;
}

/// Calls `held(true)` when a press starts on the object and `held(false)` when it ends.
inline void OnHold(engine::GameObject& object, std::function<void(bool)> held) {
  auto* trigger = object.AddComponent<engine::EventTrigger>();
  trigger->On(engine::EventTriggerType::PointerDown).AddListener([held](engine::PointerEventData&) { held(true); });
  trigger->On(engine::EventTriggerType::PointerUp).AddListener([held = std::move(held)](engine::PointerEventData&) {
    held(false);
  });
}

/// The beds the display offers sleep at, as plain shapes in the city.
void BuildBeds();

/// Money, clock, bars, stars, crosshairs, the character and power buttons, the messages,
/// mission status, notification, dialogue and the other read-outs of the main group.
void BuildReadouts(engine::GameObject& hud, UIManager& ui);
/// The context buttons the grabber, the vehicles and the mini-games show and hide.
void BuildContextButtons(engine::GameObject& hud, UIManager& ui);
/// The control panels on foot, in a car, a helicopter and a plane.
void BuildControls(engine::GameObject& controls, UIManager& ui);
/// The clipped minimap and the full-screen map, both drawn from the chunks' ground plan.
void BuildMaps(engine::GameObject& maps, UIManager& ui);
/// The screen-wide panels: flashes, phone, tutorial, stunt help, selfie, game over, pause.
void BuildPanels(engine::GameObject& root, UIManager& ui);
/// The phone button and the phone with its apps (city_hud_phone.cpp).
IGonk* BuildPhone(engine::GameObject& root, UIManager& ui);
/// The camera app's controls on the selfie view, the photo preview and the zombie timer.
void BuildCameraApp(engine::GameObject& root, UIManager& ui, IGonk& phone);
/// The display animator: one layer per effect, the notification's timer on layer 12.
engine::AnimatorControllerPtr DisplayController();

}  // namespace city_hud
}  // namespace game
