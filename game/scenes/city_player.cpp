// The character: the walking body, the look camera with its gun controller and probe,
// and one weapon model per gun id under the camera.

#include <string>

#include "engine/addons/first_person_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/character_controller.h"
#include "engine/render/camera.h"
#include "game/core/game_manager.h"
#include "game/player/look.h"
#include "game/player/player_controller.h"
#include "game/scenes/city_scene.h"
#include "game/weapons/grabber.h"
#include "game/weapons/shooter.h"
#include "game/weapons/weapon.h"

namespace game {

namespace {

struct WeaponSetup {
  const char* name;
  WeaponType type;
  int magSize;
  int ammo;
  int shopAmmo;
  float explosionDelay;
  int throwPow;
};

// Gun ids in order; gun 0 is the bare hands.
constexpr WeaponSetup kWeapons[] = {
    {"Slap_Rig", WeaponType::Hand, 1, 0, 0, 2.0f, 10},
    {"Pistol_Rig", WeaponType::Pistol, 6, 60, 30, 2.0f, 10},
    {"Shotgun_Rig", WeaponType::ShotGun, 2, 20, 10, 2.0f, 10},
    {"Rifle_Rig", WeaponType::Rifle, 30, 120, 60, 2.0f, 10},
    {"Grenade_Rig", WeaponType::Grenade, 1, 6, 3, 2.5f, 10},
    {"Boogie Bomb_Rig", WeaponType::Grenade, 1, 6, 2, 1.5f, 10},
    {"Rocket Launcher_Rig", WeaponType::launcher, 1, 6, 3, 2.0f, 10},
    {"Money_Rig", WeaponType::Grenade, 1, 0, 0, 2.0f, 12},
};

}  // namespace

void BuildCityPlayer() {
  engine::GameObject* body = engine::GameObject::Create("Player");
  body->tag = "Player";
  body->transform()->SetPosition(engine::Vector3(0, 0.05f, 0));
  auto* capsule = body->AddComponent<engine::CharacterController>();
  capsule->SetHeight(2.0f);
  capsule->SetCenter(engine::Vector3(0, 1, 0));
  body->AddComponent<engine::AudioSource>()->playOnAwake = false;
  body->AddComponent<engine::FirstPersonController>();
  auto* player = body->AddComponent<PlayerController>();

  engine::GameObject* pivot = engine::GameObject::Create("CameraPivot", body->transform());
  pivot->transform()->SetLocalPosition(engine::Vector3(0, 1.8f, 0));
  engine::GameObject* eye = engine::GameObject::Create("FirstPersonCharacter_Cam", pivot->transform());
  eye->tag = "MainCamera";
  eye->AddComponent<engine::Camera>();
  eye->AddComponent<Look>();
  eye->AddComponent<Grabber>();
  auto* shooter = eye->AddComponent<Shooter>();

  for (const WeaponSetup& setup : kWeapons) {
    engine::GameObject* model = engine::GameObject::Create(setup.name, eye->transform());
    auto* weapon = model->AddComponent<Weapon>();
    weapon->type = setup.type;
    weapon->magSize = setup.magSize;
    weapon->ammo = setup.ammo;
    weapon->shopAmmo = setup.shopAmmo;
    weapon->explosionDelay = setup.explosionDelay;
    weapon->throwPow = setup.throwPow;
    if (setup.type == WeaponType::Grenade) {
      weapon->fakeGrenade = engine::GameObject::Create("HandGrenade", model->transform())->transform();
    }
    if (setup.type == WeaponType::launcher) {
      weapon->fakeRocket = engine::GameObject::Create("FakeRocket", model->transform())->transform();
    }
    model->SetActive(shooter->Guns.empty());  // the bare hands are held at the start
    shooter->Guns.emplace_back(weapon);
  }
  shooter->CurrentGun = shooter->Guns.front();

  if (engine::GameObject* hubObject = engine::GameObject::Find("GameManager")) {
    if (auto* hub = hubObject->GetComponent<GameManager>()) {
      hub->player = player;
      hub->shooter = shooter;
    }
  }
}

}  // namespace game
