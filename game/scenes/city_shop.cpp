// The gun shop by the spawn point, the property points, the garages and the save owner.

#include <string>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/ui/text.h"
#include "game/city/property_dealer.h"
#include "game/save/inventory.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scene_kit.h"
#include "game/vehicles/garage.h"
#include "game/weapons/gun_id.h"
#include "game/weapons/shooter.h"

namespace game {

namespace {

using scene_kit::Box;
using scene_kit::Paint;

// gunId does double duty: it is stored on the stand and is also the weapon's index in the
// shooter's Guns.
struct ShopItem {
  const char* name;
  int gunId;
  int price;
};

constexpr ShopItem kShop[] = {
    {"Pistol", 3, 100}, {"Shotgun", 4, 500}, {"Rifle", 5, 1200}, {"Rocket Launcher", 8, 3000}};

}  // namespace

// The inventory's guns, gunText and RealGuns are parallel lists: entry i of each belongs to the
// same stand, so every pass of the loop must add to all three.
void BuildCityShop() {
  engine::GameObject* root = engine::GameObject::Create("Inventory");
  auto* inventory = root->AddComponent<Inventory>();
  inventory->soldColor = engine::Color(1.0f, 0.25f, 0.25f, 1.0f);

  // Stays null when the player's camera object or its Shooter does not exist yet. The shop is
  // still built then, but with no real weapon linked, so the player has to be built first.
  Shooter* shooter = nullptr;
  if (engine::GameObject* eye = engine::GameObject::Find("FirstPersonCharacter_Cam")) {
    shooter = eye->GetComponent<Shooter>();
  }
  const engine::MaterialPtr standPaint = Paint("Gun stand", {0.85f, 0.6f, 0.15f});
  const engine::MaterialPtr sign = Paint("Property sign", {0.2f, 0.55f, 0.85f});
  const engine::MaterialPtr fence = Paint("Property lock", {0.6f, 0.15f, 0.15f});
  engine::GameObject* shop = engine::GameObject::Create("GunShop");
  shop->transform()->SetPosition(engine::Vector3(0, 0, 12));
  // Four stands 3 m apart from here stand at -4.5, -1.5, 1.5 and 4.5, centred on the shop. A fifth
  // would need a new start to stay centred.
  float x = -4.5f;
  for (const ShopItem& item : kShop) {
    engine::GameObject* stand = Box(item.name, shop->transform(), engine::Vector3(x, 1, 0), engine::Vector3(1, 1, 1), standPaint);
    stand->tag = "WPN";
    auto* gun = stand->AddComponent<GunId>();
    gun->id = item.gunId;
    gun->price = item.price;
    gun->bought = false;
    engine::GameObject* label = engine::GameObject::Create("Price", stand->transform());
    label->transform()->SetLocalPosition(engine::Vector3(0, 1, 0));
    auto* text = label->AddComponent<engine::Text>();
    text->SetText(std::to_string(item.price) + "$");
    inventory->guns.emplace_back(gun);
    inventory->gunText.emplace_back(text);
    Weapon* weapon = nullptr;
    if (shooter != nullptr && item.gunId < static_cast<int>(shooter->Guns.size())) {
      weapon = shooter->Guns[static_cast<size_t>(item.gunId)].get();
    }
    // Added even when null; skipping it would shift the later weapons onto the wrong stands.
    inventory->RealGuns.emplace_back(weapon);
    x += 3.0f;
  }

  const engine::Vector3 properties[] = {{30, 1.5f, 30}, {-40, 1.5f, 25}, {60, 1.5f, -35}};
  for (size_t i = 0; i < std::size(properties); ++i) {
    engine::GameObject* board =
        Box("Property " + std::to_string(i), nullptr, properties[i], engine::Vector3(1, 2, 0.2f), sign);
    board->tag = "Propt";
    auto* dealer = board->AddComponent<PropertyDealer>();
    // The lock has no parent and takes a world position, so it does not follow its board if that
    // is moved.
    dealer->lockObject =
        Box("Lock", nullptr, properties[i] + engine::Vector3(0, 1, 3), engine::Vector3(4, 2, 0.5f), fence);
    dealer->particlePos = board->transform();
    inventory->Dealers.emplace_back(dealer);
  }

  for (int id = 0; id < 2; ++id) {
    engine::GameObject* bay = engine::GameObject::Create("Garage " + std::to_string(id));
    bay->transform()->SetPosition(engine::Vector3(-20.0f - 8.0f * static_cast<float>(id), 0, -15));
    auto* garage = bay->AddComponent<Garage>();
    // The id equals the garage's index in the inventory's list, so the two must grow together. The
    // bays are at x -20 and -28.
    garage->garageId = id;
    inventory->garages.emplace_back(garage);
  }
}

}  // namespace game
