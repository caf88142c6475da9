#pragma once
// A simple test flyer (no users in the game): the stick turns the plane, a slider sets its
// speed, and a camera trails it.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/slider.h"

namespace game {

class PlaneController : public engine::Component {
 public:
  engine::Ref<engine::Transform> cam;
  float camDist = 20.0f;
  engine::Ref<engine::Slider> speedSlider;
  float speed = 20.0f;
  /// Turn per unit of stick (degrees per step).
  float up = 100.0f;
  engine::Ref<engine::Rigidbody> rb;

  void FixedUpdate() override;
};

}  // namespace game
