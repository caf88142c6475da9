// The control panels, one per way of moving, each filling the screen with its controls at
// the bottom corners: the stick on the left (the view turns only from touches right of
// the left third), the action buttons on the right. Only the on-foot panel shows at the
// start; entering a vehicle swaps the panels.

#include <functional>
#include <string>
#include <utility>

#include "engine/input/virtual_input.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/scenes/city_hud_parts.h"
#include "game/scenes/ui_kit.h"
#include "game/ui/touch_controls.h"
#include "game/vehicles/mobile_input.h"
#include "game/ui/ui_manager.h"

namespace game::city_hud {

namespace {

using engine::TextAnchor;
using engine::Vector2;
namespace kit = ui_kit;

constexpr Vector2 kBottomLeft{0.0f, 0.0f};
constexpr Vector2 kBottomRight{1.0f, 0.0f};
constexpr Vector2 kTopRight{1.0f, 1.0f};
constexpr Vector2 kBottom{0.5f, 0.0f};
constexpr float kStickBase = 320.0f;
constexpr float kStickKnob = 140.0f;
const engine::Color kFire{0.88f, 0.24f, 0.14f, 0.85f};

/// A zero-size group at a point of the panel; what it holds is placed from that point.
engine::GameObject* Edge(engine::GameObject& panel, const char* name, Vector2 anchor) {
  return kit::Group(panel, name, {0.0f, 0.0f}, {0.0f, 0.0f}, anchor);
}

/// A control panel over the whole screen.
engine::GameObject* ControlPanel(engine::GameObject& controls, const char* name, bool shown) {
  engine::GameObject* panel = kit::FullGroup(controls, name);
  panel->SetActive(shown);
  return panel;
}

/// A button whose action comes with its vehicle or its character (or is given here).
engine::GameObject* Control(engine::GameObject& parent, const std::string& name, const std::string& caption,
                            Vector2 position, Vector2 size, int fontSize = 32, std::function<void()> onClick = nullptr) {
  return kit::TextButton(parent, name, caption, position, size, std::move(onClick), kit::kQuietButtonColor, fontSize)
      ->gameObject();
}

/// A stance button: white, tinted green while its stance is held.
engine::Transform* StanceButton(engine::GameObject& parent, const std::string& name, const std::string& caption,
                                Vector2 position, std::function<void()> onClick) {
  engine::Button* button =
      kit::TextButton(parent, name, caption, position, {96.0f, 96.0f}, std::move(onClick), kFace, 22);
  if (auto* text = button->GetComponentInChildren<engine::Text>()) text->color = kDarkText;
  return button->transform();
}

/// The round fire button, held while a finger is on it.
void FireButton(engine::GameObject& parent, Vector2 position, float size) {
  engine::Image* face = kit::Panel(parent, "FireButton", position, {size, size}, kFire);
  face->sprite = kit::DiscSprite();
  face->gameObject()->AddComponent<TouchControls>();
  kit::Label(*face->gameObject(), "Text", "FIRE", {0.0f, 0.0f}, {size, size}, 40)->fontStyle = engine::FontStyle::Bold;
}

/// A car control held on the display's pedals (added with the car controls' keys).
std::function<void(bool)> Pedal(UIManager& ui, void (*press)(MobileInput&, bool)) {
  return [&ui, press](bool on) {
    if (MobileInput* pedals = ui.GetComponent<MobileInput>()) press(*pedals, on);
  };
}

void BuildOnFoot(engine::GameObject& controls, UIManager& ui) {
  engine::GameObject* panel = ControlPanel(controls, "FPSControls", true);
  ui.FPSControls = panel;
  kit::Stick(*Edge(*panel, "StickCorner", kBottomLeft), "Joystick", {220.0f, 220.0f}, kStickBase, kStickKnob);

  engine::GameObject* right = Edge(*panel, "Buttons", kBottomRight);
  kit::HoldButton(*right, "JumpButton", "JUMP", {-110.0f, 110.0f}, {150.0f, 150.0f}, "Jump");
  FireButton(*right, {-290.0f, 160.0f}, 180.0f);
  Control(*right, "AimButton", "AIM", {-110.0f, 285.0f}, {120.0f, 120.0f})
      ->GetComponent<engine::Button>()
      ->onClick.AddListener([&ui] { ui.Aim(); });
  // The weapon row over the fire button: previous, the held weapon's icon over its
  // counter, next. The weapons put their icons in the group.
  kit::TextButton(
      *right, "PrevWeaponButton", "<", {-480.0f, 320.0f}, {80.0f, 80.0f}, [&ui] { ui.ChangeWeapon(false); },
      kit::kQuietButtonColor, 48);
  kit::TextButton(
      *right, "NextWeaponButton", ">", {-225.0f, 320.0f}, {80.0f, 80.0f}, [&ui] { ui.ChangeWeapon(true); },
      kit::kQuietButtonColor, 48);
  kit::Group(*right, "WeaponIcons", {-352.0f, 338.0f}, {150.0f, 56.0f});
  ui.bulletCountText = kit::Label(*right, "BulletCountText", "", {-352.0f, 286.0f}, {170.0f, 44.0f}, 30);
  ui.crouchBtn = StanceButton(*right, "CrouchButton", "CROUCH", {-440.0f, 70.0f}, [&ui] { ui.Crouch(); });
  ui.proneBtn = StanceButton(*right, "ProneButton", "PRONE", {-550.0f, 70.0f}, [&ui] { ui.Prone(); });
}

void BuildCar(engine::GameObject& controls, UIManager& ui) {
  engine::GameObject* panel = ControlPanel(controls, "CarControls", false);
  ui.CarControls = panel;

  engine::GameObject* left = Edge(*panel, "Steering", kBottomLeft);
  OnHold(*Control(*left, "SteerLeft", "<", {120.0f, 120.0f}, {170.0f, 170.0f}, 64),
         Pedal(ui, [](MobileInput& p, bool on) { p.SetSteer(on ? -1.0f : 0.0f); }));
  OnHold(*Control(*left, "SteerRight", ">", {310.0f, 120.0f}, {170.0f, 170.0f}, 64),
         Pedal(ui, [](MobileInput& p, bool on) { p.SetSteer(on ? 1.0f : 0.0f); }));

  // Kept below the context buttons, which stay in use (leaving the car).
  engine::GameObject* right = Edge(*panel, "Pedals", kBottomRight);
  OnHold(*Control(*right, "Gas", "GAS", {-110.0f, 130.0f}, {170.0f, 190.0f}),
         Pedal(ui, [](MobileInput& p, bool on) { p.SetAccel(on ? 1.0f : 0.0f); }));
  OnHold(*Control(*right, "Brake", "BRAKE", {-290.0f, 110.0f}, {160.0f, 150.0f}),
         Pedal(ui, [](MobileInput& p, bool on) { p.SetBrake(on ? 1.0f : 0.0f); }));
  ui.driftBtn = Control(*right, "DriftButton", "DRIFT", {-460.0f, 110.0f}, {150.0f, 110.0f});
  OnHold(*ui.driftBtn, Pedal(ui, [](MobileInput& p, bool on) { p.SetEbrake(on ? 1.0f : 0.0f); }));
  ui.nosButton = Hidden(Control(*right, "NosButton", "NOS", {-110.0f, 300.0f}, {150.0f, 110.0f}));
  OnHold(*ui.nosButton, Pedal(ui, [](MobileInput& p, bool on) { p.SetBoost(on); }));
  ui.nosSlider = kit::PlainSlider(*right, "NosSlider", {-290.0f, 215.0f}, {150.0f, 14.0f}, 0.0f, 1.0f);
  ui.nosSlider->SetInteractable(false);
  ui.carShootBtn = Hidden(
      Control(*right, "CarShootButton", "FIRE", {-290.0f, 300.0f}, {150.0f, 90.0f}, 32, [&ui] { ui.CarShoot(); }));
  ui.carJumpBtn = Hidden(
      Control(*right, "CarJumpButton", "HOP", {-460.0f, 270.0f}, {150.0f, 100.0f}, 32, [&ui] { ui.MakeCarJump(); }));

  // A row under the wanted stars.
  engine::GameObject* top = Edge(*panel, "Camera", kTopRight);
  kit::TextButton(
      *top, "CameraButton", "CAM", {-69.0f, -270.0f}, {90.0f, 90.0f}, [&ui] { ui.ChangeCamAngle(); },
      kit::kQuietButtonColor, 30);
  ui.carResetBtn = Hidden(
      Control(*top, "CarResetButton", "RESET", {-169.0f, -270.0f}, {90.0f, 90.0f}, 22, [&ui] { ui.ResetCar(); }));
  ui.backViewCamBtn = Control(*top, "LookBackButton", "BACK", {-269.0f, -270.0f}, {90.0f, 90.0f}, 24);
  OnHold(*ui.backViewCamBtn, [&ui](bool back) { ui.LookBack(back); });

  engine::GameObject* stunt =
      Control(*left, "StuntButton", "STUNT", {120.0f, 300.0f}, {150.0f, 90.0f}, 28, [&ui] { ui.ActivateStuntMode(); });
  ui.stuntOff = {"StuntOff", {128.0f, 128.0f}};
  ui.stuntOn = {"StuntOn", {128.0f, 128.0f}};
  ui.stuntImg = stunt->GetComponent<engine::Image>();
  ui.stuntImg->sprite = ui.stuntOff;

  engine::GameObject* bottom = Edge(*panel, "Speedometer", kBottom);
  // Stunts are a driving mode: their caption and score sit over the speedometer.
  ui.stuntTxt = kit::Label(*bottom, "StuntText", "", {0.0f, 340.0f}, {800.0f, 64.0f}, 48);
  ui.stuntTxt->color = kGold;
  ui.stuntTxt->fontStyle = engine::FontStyle::Bold;
  ui.stuntScoreText = kit::Label(*bottom, "StuntScore", "", {0.0f, 290.0f}, {800.0f, 44.0f}, 34);
  engine::Image* dial = kit::Panel(*bottom, "Dial", {0.0f, 140.0f}, {240.0f, 240.0f});
  dial->raycastTarget = false;
  // At 0 the needle points left; it turns clockwise a degree per mile per hour.
  engine::GameObject* needle = kit::Group(*dial->gameObject(), "Needle", {0.0f, 0.0f}, {0.0f, 0.0f});
  kit::Panel(*needle, "Hand", {-50.0f, 0.0f}, {100.0f, 6.0f}, kGold)->raycastTarget = false;
  ui.speedNeedle = engine::RectTransform::Of(needle);
  ui.gearBoxTxt = kit::Label(*dial->gameObject(), "Gear", "", {0.0f, 60.0f}, {120.0f, 56.0f}, 44);
  ui.speedTxt = kit::Label(*dial->gameObject(), "Speed", "", {0.0f, -70.0f}, {220.0f, 44.0f}, 32);

  // Shown for a hover car, with the car's own range.
  ui.hoverSlider = kit::PlainSlider(*bottom, "HeightSlider", {200.0f, 200.0f}, {36.0f, 300.0f}, 0.0f, 1.0f,
                                    engine::Slider::Direction::BottomToTop);
  ui.hoverSlider->onValueChanged.AddListener([&ui](float) { ui.OnHoverChanged(); });
  ui.heightSlider = Hidden(ui.hoverSlider->gameObject());
}

void BuildHelicopter(engine::GameObject& controls, UIManager& ui) {
  engine::GameObject* panel = ControlPanel(controls, "HeliControls", false);
  ui.HeliControls = panel;
  // The tilt stick on the left, the turning stick on the right.
  kit::Stick(*Edge(*panel, "TiltCorner", kBottomLeft), "TiltStick", {220.0f, 220.0f}, kStickBase, kStickKnob,
             engine::Joystick::AxisOption::Both, "Horizontal3", "Vertical3");
  engine::GameObject* right = Edge(*panel, "Buttons", kBottomRight);
  kit::Stick(*right, "TurnStick", {-220.0f, 150.0f}, kStickBase, kStickKnob,
             engine::Joystick::AxisOption::OnlyHorizontal, "Horizontal2", "Vertical2");
  // Beside the stick, below the context buttons.
  // The throttle: held, they push the collective axis that W and S also drive.
  auto collective = [](float value) {
    return [value](bool held) { engine::VirtualInput::Current().SetAxis("Vertical2", held ? value : 0.0f); };
  };
  OnHold(*Control(*right, "Up", "UP", {-470.0f, 290.0f}, {150.0f, 100.0f}), collective(1.0f));
  OnHold(*Control(*right, "Down", "DOWN", {-470.0f, 170.0f}, {150.0f, 100.0f}), collective(-1.0f));
  // The pylon rockets; holding the weapon set's rocket flag as well would fire twice a press.
  OnHold(*Control(*right, "Rockets", "ROCKET", {-630.0f, 290.0f}, {150.0f, 100.0f}, 28),
         [&ui](bool on) { ui.ShootFromHelicopter(on); });
  OnHold(*Control(*right, "Guns", "GUN", {-630.0f, 170.0f}, {150.0f, 100.0f}),
         [&ui](bool on) { ui.SetShootBulletsH(on); });
}

void BuildPlane(engine::GameObject& controls, UIManager& ui) {
  engine::GameObject* panel = ControlPanel(controls, "PlaneControls", false);
  ui.planeControls = panel;
  kit::Stick(*Edge(*panel, "StickCorner", kBottomLeft), "Joystick", {220.0f, 220.0f}, kStickBase, kStickKnob);

  engine::GameObject* right = Edge(*panel, "Throttle", kBottomRight);
  kit::Label(*right, "ThrottleCaption", "THROTTLE", {-110.0f, 360.0f}, {200.0f, 36.0f}, 26);
  ui.planeSpeed = kit::PlainSlider(*right, "PlaneSpeed", {-110.0f, 185.0f}, {44.0f, 280.0f}, 0.0f, 1.0f,
                                   engine::Slider::Direction::BottomToTop);
  OnHold(*Control(*right, "PlaneShoot", "FIRE", {-290.0f, 130.0f}, {150.0f, 120.0f}),
         [&ui](bool shoot) { ui.ShootFromPlane(shoot); });

  engine::GameObject* bottom = Edge(*panel, "Rudder", kBottom);
  ui.planeTurn = kit::PlainSlider(*bottom, "PlaneTurn", {0.0f, 90.0f}, {600.0f, 36.0f}, -1.0f, 1.0f);
  ui.planeTurn->SetValue(0.0f);
  // Held, the rudder stays where it is put; let go, it springs back.
  OnHold(*ui.planeTurn->gameObject(), [&ui](bool dragged) { ui.SetPlaneTurnerState(dragged); });

  kit::Label(*bottom, "HealthCaption", "PLANE", {-290.0f, 180.0f}, {140.0f, 40.0f}, 26);
  // The plane's health points, 100 when whole.
  ui.planeHealth = kit::PlainSlider(*bottom, "PlaneHealth", {0.0f, 180.0f}, {400.0f, 20.0f}, 0.0f, 100.0f);
  ui.planeHealth->SetInteractable(false);
  ui.planeHealth->SetValue(100.0f);
}

}  // namespace

void BuildControls(engine::GameObject& controls, UIManager& ui) {
  BuildOnFoot(controls, ui);
  BuildCar(controls, ui);
  BuildHelicopter(controls, ui);
  BuildPlane(controls, ui);
}

}  // namespace game::city_hud
