#include "game/vehicles/car_randomizer.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace game {

namespace {
/// The entry at `index`, or none when the list is shorter.
engine::Ref<engine::MeshFilter> At(const std::vector<engine::Ref<engine::MeshFilter>>& list, size_t index) {
  return index < list.size() ? list[index] : engine::Ref<engine::MeshFilter>();
}
}  // namespace

void CarRandomizer::Start() {
  if (meshes.bodies.empty()) return;
  const size_t index = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(meshes.bodies.size())));
  engine::Log::Info(std::to_string(index));
  carBody = At(meshes.bodies, index);
  rightdoor = At(meshes.rightDoors, index);
  leftDoor = At(meshes.leftDoors, index);
}

}  // namespace game
