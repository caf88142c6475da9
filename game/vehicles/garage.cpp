#include "game/vehicles/garage.h"

#include "engine/storage/player_prefs.h"
#include "game/save/player_prefs_keys.h"

namespace game {

void Garage::SaveParkedCar() const { engine::PlayerPrefs::SetInt(MyPlayerPrefs::GarageKey(garageId), parkedCar); }

}  // namespace game
