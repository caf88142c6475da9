#pragma once
// Picks one of a car's body variants on its first frame.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/mesh_filter.h"
#include "game/vehicles/car_meshes.h"

namespace game {

class CarRandomizer : public engine::Component {
 public:
  /// The chosen body, low-detail body and doors.
  engine::Ref<engine::MeshFilter> carBody, carLOD, rightdoor, leftDoor;
  CarMeshes meshes;

  void Start() override;
};

}  // namespace game
