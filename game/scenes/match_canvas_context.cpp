// The match display's copies of the city's context buttons and vehicle panels: a grid of
// context buttons above the on-foot controls at the bottom right, the car, helicopter and
// plane panels the hand-off switches, and the readouts the copied operations write. All
// hidden until shown; every button ends in the display operation of its name.

#include <functional>
#include <string>
#include <utility>

#include "engine/input/virtual_input.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/scenes/city_hud_parts.h"
#include "game/scenes/match_canvas_parts.h"
#include "game/scenes/ui_kit.h"
#include "game/vehicles/mobile_input.h"

namespace game {

namespace {

using engine::Vector2;
namespace kit = ui_kit;
using city_hud::Hidden;
using city_hud::OnHold;

constexpr Vector2 kBottomLeft{0.0f, 0.0f};
constexpr Vector2 kBottomRight{1.0f, 0.0f};
constexpr Vector2 kTopRight{1.0f, 1.0f};
constexpr Vector2 kBottom{0.5f, 0.0f};
constexpr Vector2 kButtonSize{150.0f, 90.0f};
constexpr float kStickBase = 300.0f;
constexpr float kStickKnob = 130.0f;
// Context slots from the bottom right corner: above the aim and fire buttons, left of the
// minimap.
constexpr float kColumns[] = {-330.0f, -490.0f};
constexpr float kRows[] = {450.0f, 600.0f};

Vector2 Slot(int column, int row) { return {kColumns[column], kRows[row]}; }

/// A zero-size group at a point of `parent`; what it holds is placed from that point.
engine::GameObject* Edge(engine::GameObject& parent, const char* name, Vector2 anchor) {
  return kit::Group(parent, name, {0.0f, 0.0f}, {0.0f, 0.0f}, anchor);
}

engine::GameObject* ContextButton(engine::GameObject& grid, const std::string& name, const std::string& caption,
                                  Vector2 position, std::function<void()> onClick) {
  return Hidden(kit::TextButton(grid, name, caption, position, kButtonSize, std::move(onClick), kit::kButtonColor, 30)
                    ->gameObject());
}

/// A button of a vehicle panel.
engine::GameObject* Control(engine::GameObject& parent, const std::string& name, const std::string& caption,
                            Vector2 position, Vector2 size, std::function<void()> onClick = nullptr, int fontSize = 30) {
  return kit::TextButton(parent, name, caption, position, size, std::move(onClick), kit::kQuietButtonColor, fontSize)
      ->gameObject();
}

engine::GameObject* VehiclePanel(engine::GameObject& canvas, const char* name) {
  return Hidden(kit::FullGroup(canvas, name));
}

// The buy button: its first child is the price tag, hidden for a gun on trial.
engine::GameObject* WeaponBuyButton(engine::GameObject& grid, MPUIManager& ui, Vector2 position) {
  engine::Image* face = kit::Panel(grid, "WeaponBuyButton", position, kButtonSize, kit::kButtonColor);
  engine::Image* tag = kit::Panel(*face->gameObject(), "PriceTag", {0.0f, 62.0f}, {130.0f, 36.0f}, city_hud::kBackdrop);
  tag->raycastTarget = false;
  kit::Label(*tag->gameObject(), "Text", "PRICE $", {0.0f, 0.0f}, {130.0f, 36.0f}, 24);
  kit::Label(*face->gameObject(), "Text", "BUY", {0.0f, 0.0f}, kButtonSize, 30);
  auto* button = face->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = face;
  button->onClick.AddListener([&ui] { ui.BuyTryWeapon(true); });
  kit::TextButton(
      *face->gameObject(), "TryButton", "TRY", {0.0f, -72.0f}, {130.0f, 48.0f}, [&ui] { ui.BuyTryWeapon(false); },
      kit::kQuietButtonColor, 24);
  return Hidden(face->gameObject());
}

void BuildContextGrid(engine::GameObject& canvas, MPUIManager& ui) {
  engine::GameObject* grid = Edge(canvas, "ContextButtons", kBottomRight);
  ui.driveButton = ContextButton(*grid, "DriveButton", "ENTER", Slot(0, 0), [&ui] { ui.EnterExitCar(); });
  // The grabber offers one of these for the thing in view.
  ui.moneyButton = ContextButton(*grid, "MoneyButton", "TAKE $", Slot(1, 0), [&ui] { ui.CollectMoney(); });
  ui.ammoButton = ContextButton(*grid, "AmmoButton", "AMMO", Slot(1, 0), [&ui] { ui.BuyAmmo(); });
  ui.grabBtn = ContextButton(*grid, "GrabButton", "GRAB", Slot(1, 0), [&ui] { ui.GrabStuff(); });
  ui.doorBtn = ContextButton(*grid, "DoorButton", "DOOR", Slot(1, 0), [&ui] { ui.OpenDoor(); });
  ui.interactBtn = ContextButton(*grid, "InteractButton", "USE", Slot(1, 0), [&ui] { ui.Interact(); });
  ui.weaponBuyButton = WeaponBuyButton(*grid, ui, Slot(0, 1));
  // Entering a vehicle puts the mini-game offer away; bailing out is offered only inside.
  ui.PlayMG_Btn = ContextButton(*grid, "PlayMiniGameButton", "PLAY", Slot(1, 1), [&ui] { ui.StartMiniGame(true); });
  ui.jumpOutCarBtn = ContextButton(*grid, "JumpOutButton", "BAIL", Slot(1, 1), [&ui] { ui.JumpFromCar(); });
}

/// A car control held on the display's pedals.
std::function<void(bool)> Pedal(MPUIManager& ui, void (*press)(MobileInput&, bool)) {
  return [&ui, press](bool on) {
    if (MobileInput* pedals = ui.GetComponent<MobileInput>()) press(*pedals, on);
  };
}

void BuildCar(engine::GameObject& canvas, MPUIManager& ui) {
  engine::GameObject* panel = VehiclePanel(canvas, "CarControls");
  ui.CarControls = panel;
  // The car's pedals and steering: the keys act while this panel shows.
  auto* pedals = ui.gameObject()->AddComponent<MobileInput>();
  pedals->panel = engine::Ref<engine::GameObject>(panel);

  engine::GameObject* left = Edge(*panel, "Steering", kBottomLeft);
  OnHold(*Control(*left, "SteerLeft", "<", {120.0f, 120.0f}, {160.0f, 160.0f}, nullptr, 60),
         Pedal(ui, [](MobileInput& p, bool on) { p.SetSteer(on ? -1.0f : 0.0f); }));
  OnHold(*Control(*left, "SteerRight", ">", {300.0f, 120.0f}, {160.0f, 160.0f}, nullptr, 60),
         Pedal(ui, [](MobileInput& p, bool on) { p.SetSteer(on ? 1.0f : 0.0f); }));
  engine::GameObject* stunt = Control(*left, "StuntButton", "STUNT", {120.0f, 290.0f}, {150.0f, 80.0f},
                                      [&ui] { ui.ActivateStuntMode(); }, 26);
  ui.stuntOff = {"StuntOff", {128.0f, 128.0f}};
  ui.stuntOn = {"StuntOn", {128.0f, 128.0f}};
  ui.stuntImg = stunt->GetComponent<engine::Image>();
  ui.stuntImg->sprite = ui.stuntOff;

  // Below the context buttons, which stay in use (leaving the car).
  engine::GameObject* right = Edge(*panel, "Pedals", kBottomRight);
  OnHold(*Control(*right, "Gas", "GAS", {-110.0f, 130.0f}, {160.0f, 180.0f}),
         Pedal(ui, [](MobileInput& p, bool on) { p.SetAccel(on ? 1.0f : 0.0f); }));
  OnHold(*Control(*right, "Brake", "BRAKE", {-280.0f, 110.0f}, {150.0f, 140.0f}),
         Pedal(ui, [](MobileInput& p, bool on) { p.SetBrake(on ? 1.0f : 0.0f); }));
  ui.driftBtn = Control(*right, "DriftButton", "DRIFT", {-440.0f, 100.0f}, {140.0f, 100.0f});
  OnHold(*ui.driftBtn, Pedal(ui, [](MobileInput& p, bool on) { p.SetEbrake(on ? 1.0f : 0.0f); }));
  ui.nosButton = Hidden(Control(*right, "NosButton", "NOS", {-110.0f, 300.0f}, {150.0f, 100.0f}));
  OnHold(*ui.nosButton, Pedal(ui, [](MobileInput& p, bool on) { p.SetBoost(on); }));
  ui.nosSlider = kit::PlainSlider(*right, "NosSlider", {-280.0f, 205.0f}, {150.0f, 14.0f}, 0.0f, 1.0f);
  ui.nosSlider->SetInteractable(false);
  ui.carShootBtn = Hidden(Control(*right, "CarShootButton", "FIRE", {-280.0f, 290.0f}, {150.0f, 90.0f},
                                  [&ui] { ui.CarShoot(); }));
  ui.carJumpBtn = Hidden(Control(*right, "CarJumpButton", "HOP", {-440.0f, 250.0f}, {140.0f, 90.0f},
                                 [&ui] { ui.MakeCarJump(); }));

  // A row under the map and pause buttons: camera, reset, look back.
  engine::GameObject* top = Edge(*panel, "Camera", kTopRight);
  Control(*top, "CameraButton", "CAM", {-470.0f, -140.0f}, {90.0f, 60.0f}, [&ui] { ui.ChangeCamAngle(); }, 24);
  ui.carResetBtn = Hidden(Control(*top, "CarResetButton", "RESET", {-570.0f, -140.0f}, {90.0f, 60.0f},
                                  [&ui] { ui.ResetCar(); }, 20));
  ui.backViewCamBtn = Control(*top, "LookBackButton", "BACK", {-670.0f, -140.0f}, {90.0f, 60.0f}, nullptr, 22);
  OnHold(*ui.backViewCamBtn, [&ui](bool back) { ui.LookBack(back); });

  engine::GameObject* bottom = Edge(*panel, "Speedometer", kBottom);
  ui.stuntTxt = kit::Label(*bottom, "StuntText", "", {0.0f, 330.0f}, {800.0f, 60.0f}, 44);
  ui.stuntTxt->color = city_hud::kGold;
  ui.stuntScoreText = kit::Label(*bottom, "StuntScore", "", {0.0f, 280.0f}, {800.0f, 40.0f}, 30);
  // Beside the steering, clear of the inventory bar.
  engine::Image* dial = kit::Panel(*bottom, "Dial", {-455.0f, 120.0f}, {200.0f, 200.0f});
  dial->raycastTarget = false;
  // At 0 the needle points left; it turns clockwise a degree per kilometre an hour.
  engine::GameObject* needle = kit::Group(*dial->gameObject(), "Needle", {0.0f, 0.0f}, {0.0f, 0.0f});
  kit::Panel(*needle, "Hand", {-45.0f, 0.0f}, {90.0f, 6.0f}, city_hud::kGold)->raycastTarget = false;
  ui.speedNeedle = engine::RectTransform::Of(needle);
  ui.speedTxt = kit::Label(*dial->gameObject(), "Speed", "0 kmh", {0.0f, -55.0f}, {190.0f, 40.0f}, 28);

  // Shown for a hover car, with the car's own range.
  ui.hoverSlider = kit::PlainSlider(*bottom, "HeightSlider", {-300.0f, 330.0f}, {36.0f, 260.0f}, 0.0f, 1.0f,
                                    engine::Slider::Direction::BottomToTop);
  ui.hoverSlider->onValueChanged.AddListener([&ui](float) { ui.OnHoverChanged(); });
  ui.heightSlider = Hidden(ui.hoverSlider->gameObject());
}

void BuildHelicopter(engine::GameObject& canvas, MPUIManager& ui) {
  engine::GameObject* panel = VehiclePanel(canvas, "HeliControls");
  ui.HeliControls = panel;
  kit::Stick(*Edge(*panel, "TiltCorner", kBottomLeft), "TiltStick", {220.0f, 220.0f}, kStickBase, kStickKnob,
             engine::Joystick::AxisOption::Both, "Horizontal3", "Vertical3");
  engine::GameObject* right = Edge(*panel, "Buttons", kBottomRight);
  kit::Stick(*right, "TurnStick", {-210.0f, 150.0f}, kStickBase, kStickKnob,
             engine::Joystick::AxisOption::OnlyHorizontal, "Horizontal2", "Vertical2");
  // The throttle: held, they push the collective axis that W and S also drive.
  auto collective = [](float value) {
    return [value](bool held) { engine::VirtualInput::Current().SetAxis("Vertical2", held ? value : 0.0f); };
  };
  OnHold(*Control(*right, "Up", "UP", {-450.0f, 280.0f}, {140.0f, 90.0f}), collective(1.0f));
  OnHold(*Control(*right, "Down", "DOWN", {-450.0f, 170.0f}, {140.0f, 90.0f}), collective(-1.0f));
  OnHold(*Control(*right, "Rockets", "ROCKET", {-600.0f, 280.0f}, {140.0f, 90.0f}, nullptr, 26),
         [&ui](bool on) { ui.ShootFromHelicopter(on); });
  OnHold(*Control(*right, "Guns", "GUN", {-600.0f, 170.0f}, {140.0f, 90.0f}), [&ui](bool on) { ui.SetShootBulletsH(on); });
}

void BuildPlane(engine::GameObject& canvas, MPUIManager& ui) {
  engine::GameObject* panel = VehiclePanel(canvas, "PlaneControls");
  ui.planeControls = panel;
  kit::Stick(*Edge(*panel, "StickCorner", kBottomLeft), "Joystick", {220.0f, 220.0f}, kStickBase, kStickKnob);
  engine::GameObject* right = Edge(*panel, "Throttle", kBottomRight);
  kit::Label(*right, "ThrottleCaption", "THROTTLE", {-110.0f, 350.0f}, {200.0f, 34.0f}, 24);
  ui.planeSpeed = kit::PlainSlider(*right, "PlaneSpeed", {-110.0f, 180.0f}, {44.0f, 260.0f}, 0.0f, 1.0f,
                                   engine::Slider::Direction::BottomToTop);
  OnHold(*Control(*right, "PlaneShoot", "FIRE", {-280.0f, 130.0f}, {150.0f, 110.0f}),
         [&ui](bool shoot) { ui.ShootFromPlane(shoot); });
  engine::GameObject* bottom = Edge(*panel, "Rudder", kBottom);
  ui.planeTurn = kit::PlainSlider(*bottom, "PlaneTurn", {0.0f, 90.0f}, {560.0f, 34.0f}, -1.0f, 1.0f);
  ui.planeTurn->SetValue(0.0f);
  // Held, the rudder stays where it is put; let go, it springs back.
  OnHold(*ui.planeTurn->gameObject(), [&ui](bool dragged) { ui.SetPlaneTurnerState(dragged); });
  kit::Label(*bottom, "HealthCaption", "PLANE", {-270.0f, 170.0f}, {130.0f, 36.0f}, 24);
  ui.planeHealth = kit::PlainSlider(*bottom, "PlaneHealth", {0.0f, 170.0f}, {380.0f, 18.0f}, 0.0f, 100.0f);
  ui.planeHealth->SetInteractable(false);
  ui.planeHealth->SetValue(100.0f);
}

// The readouts the copied operations write, in one group the selfie view hides.
void BuildReadouts(engine::GameObject& canvas, MPUIManager& ui) {
  engine::GameObject* hud = kit::FullGroup(canvas, "Hud");
  ui.Hud = hud;
  auto line = [hud](const char* name, Vector2 at, Vector2 size, int fontSize) {
    engine::Text* text = kit::Label(*hud, name, "", at, size, fontSize);
    return engine::Ref<engine::Text>(text);
  };
  ui.moneyAddedText = line("MoneyAdded", {0.0f, 150.0f}, {400.0f, 44.0f}, 34);
  ui.moneyAddedText->color = city_hud::kGold;
  ui.gameOverMsgs = {"You got wasted.", "That did not go well.", "Better luck next time."};
  ui.actionMsgs = {"Nice!", "Awesome!", "Great Shot!", "Sweet!", "Brutal!", "Unstoppable!"};
  ui.carOfferTxt = line("CarOffer", {0.0f, -90.0f}, {900.0f, 56.0f}, 36);
  ui.carOfferTxt->color = city_hud::kGold;
  ui.dlgText = line("DialogueText", {0.0f, -200.0f}, {1000.0f, 60.0f}, 30);
  ui.moneyText = line("MoneyText", {0.0f, 0.0f}, {200.0f, 40.0f}, 30);
  ui.moneyText->gameObject()->SetActive(false);
  ui.dateTxt = line("DateText", {0.0f, 0.0f}, {200.0f, 40.0f}, 30);
  ui.dateTxt->gameObject()->SetActive(false);
  // The power bar and its caption while a power button is highlighted.
  engine::GameObject* corner = Edge(*hud, "Power", {0.0f, 1.0f});
  ui.slowMoSlider = kit::Bar(*corner, "PowerBar", {200.0f, -150.0f}, {260.0f, 12.0f}, {0.4f, 0.7f, 1.0f, 1.0f});
  ui.slowMoSlider->transform()->parent()->gameObject()->SetActive(false);
  ui.slowMoTxt = Hidden(kit::Label(*corner, "PowerCaption", "POWER!", {200.0f, -175.0f}, {260.0f, 30.0f}, 24)->gameObject());

  // The selfie view's controls.
  engine::GameObject* selfie = Hidden(kit::FullGroup(canvas, "SelfieUi"));
  ui.selfieUi = selfie;
  ui.camSLider = kit::PlainSlider(*Edge(*selfie, "Zoom", {1.0f, 0.5f}), "CamSlider", {-80.0f, 0.0f}, {40.0f, 400.0f},
                                  0.0f, 1.0f, engine::Slider::Direction::BottomToTop);
  kit::TextButton(*selfie, "Back", "BACK", {0.0f, -440.0f}, {180.0f, 70.0f}, [&ui] { ui.EnableSelfieUI(false); },
                  kit::kQuietButtonColor, 28);
}

}  // namespace

void BuildMatchContext(engine::GameObject& canvas, MPUIManager& ui) {
  BuildReadouts(canvas, ui);
  BuildCar(canvas, ui);
  BuildHelicopter(canvas, ui);
  BuildPlane(canvas, ui);
  // Last: the context buttons draw and take presses over the panels.
  BuildContextGrid(canvas, ui);
}

}  // namespace game
