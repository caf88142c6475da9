// The context buttons: a grid of slots above the on-foot action buttons at the bottom
// right, every button hidden until the grabber, a vehicle door, a bed or a mini-game
// shows it. Buttons that may show together have slots of their own; the ones the grabber
// offers for the thing in view share one.

#include <functional>
#include <string>
#include <utility>

#include "engine/ui/button.h"
#include "game/scenes/city_hud_parts.h"
#include "game/scenes/ui_kit.h"
#include "game/ui/ui_manager.h"

namespace game::city_hud {

namespace {

using engine::Vector2;
namespace kit = ui_kit;

constexpr Vector2 kButtonSize{150.0f, 96.0f};
// Slots from the bottom right corner: three columns, two rows.
constexpr float kColumns[] = {-110.0f, -280.0f, -450.0f};
constexpr float kRows[] = {430.0f, 540.0f};

Vector2 Slot(int column, int row) { return {kColumns[column], kRows[row]}; }

engine::GameObject* ContextButton(engine::GameObject& grid, const std::string& name, const std::string& caption,
                                  Vector2 position, std::function<void()> onClick = nullptr) {
  return Hidden(kit::TextButton(grid, name, caption, position, kButtonSize, std::move(onClick), kit::kButtonColor, 32)
                    ->gameObject());
}

// The buy button: its first child is the price tag, hidden for a gun on trial.
engine::GameObject* WeaponBuyButton(engine::GameObject& grid, UIManager& ui, Vector2 position) {
  engine::Image* face = kit::Panel(grid, "WeaponBuyButton", position, kButtonSize, kit::kButtonColor);
  engine::Image* tag = kit::Panel(*face->gameObject(), "PriceTag", {0.0f, 66.0f}, {130.0f, 40.0f}, kBackdrop);
  tag->raycastTarget = false;
  kit::Label(*tag->gameObject(), "Text", "PRICE $", {0.0f, 0.0f}, {130.0f, 40.0f}, 26);
  kit::Label(*face->gameObject(), "Text", "BUY", {0.0f, 0.0f}, kButtonSize, 32);
  auto* button = face->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = face;
  button->onClick.AddListener([&ui] { ui.BuyTryWeapon(true); });
  // A free trial after a video, under the price.
  kit::TextButton(
      *face->gameObject(), "TryButton", "TRY", {0.0f, -78.0f}, {130.0f, 52.0f}, [&ui] { ui.BuyTryWeapon(false); },
      kit::kQuietButtonColor, 26);
  return Hidden(face->gameObject());
}

}  // namespace

void BuildContextButtons(engine::GameObject& hud, UIManager& ui) {
  engine::GameObject* grid = kit::Group(hud, "ContextButtons", {0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.0f});
  // The door of a vehicle at hand.
  ui.driveButton = ContextButton(*grid, "DriveButton", "ENTER", Slot(0, 0), [&ui] { ui.EnterExitCar(); });
  // The grabber offers one of these for the thing in view; a gun in the shop offers both
  // its price and its ammunition.
  ui.moneyButton = ContextButton(*grid, "MoneyButton", "TAKE $", Slot(1, 0), [&ui] { ui.CollectMoney(); });
  ui.ammoButton = ContextButton(*grid, "AmmoButton", "AMMO", Slot(1, 0), [&ui] { ui.BuyAmmo(); });
  ui.grabBtn = ContextButton(*grid, "GrabButton", "GRAB", Slot(1, 0), [&ui] { ui.GrabStuff(); });
  ui.doorBtn = ContextButton(*grid, "DoorButton", "DOOR", Slot(1, 0), [&ui] { ui.OpenDoor(); });
  ui.garageBtn = ContextButton(*grid, "GarageButton", "GARAGE", Slot(1, 0), [&ui] { ui.BuyProperty(); });
  ui.interactBtn = ContextButton(*grid, "InteractButton", "USE", Slot(1, 0), [&ui] { ui.Interact(); });
  ui.weaponBuyButton = WeaponBuyButton(*grid, ui, Slot(2, 0));
  // Places: a bed, a mini-game (or the note that the police must be lost first).
  ui.sleepBtn = ContextButton(*grid, "SleepButton", "SLEEP", Slot(0, 1), [&ui] { ui.GoToSleep(); });
  ui.PlayMG_Btn = ContextButton(*grid, "PlayMiniGameButton", "PLAY", Slot(1, 1), [&ui] { ui.StartMiniGame(true); });
  engine::Image* note = kit::Panel(*grid, "WantedNote", Slot(1, 1), kButtonSize, kBackdrop);
  note->raycastTarget = false;
  kit::Label(*note->gameObject(), "Text", "Lose the police first!", {0.0f, 0.0f}, kButtonSize, 26);
  ui.wanted_msg = Hidden(note->gameObject());
  // Bailing out of a moving vehicle.
  ui.jumpOutCarBtn = ContextButton(*grid, "JumpOutButton", "BAIL", Slot(2, 1), [&ui] { ui.JumpFromCar(); });
}

}  // namespace game::city_hud
