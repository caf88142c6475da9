#include "game/multiplayer/mp_shooter.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/multiplayer/mp_player_controller.h"

namespace game {

MPWeapon* MPShooter::Gun(int32_t id) const {
  if (id < 0 || static_cast<size_t>(id) >= Guns.size()) return nullptr;
  return Guns[static_cast<size_t>(id)].get();
}

void MPShooter::SwitchWeaponDirectly(int32_t id) {
  MPWeapon* next = Gun(id);
  if (next == nullptr) {
    engine::Log::Warning("No match weapon of id " + std::to_string(id));
    return;
  }
  for (const engine::Ref<MPWeapon>& gun : Guns) {
    if (gun) gun->gameObject()->SetActive(gun.get() == next);
  }
  CurrentGun = engine::Ref<MPWeapon>(next);
  currGunId = id;
  if (MPPlayerController* avatar = GetComponentInParent<MPPlayerController>(true)) {
    avatar->SwitchWeaponOverNetwork(id);
    avatar->ApplyWeaponSpeed(next->walkSpeedX);
  }
}

}  // namespace game
