// The hover car stands on the north-south road beyond the truck, facing north. The stunt
// ramp rises in the west lane south of the spawn, where the parked sedan already points.
// The display's height slider sets the driven hover car's height (Page Up / Page Down
// move it too) and starts at the car's own height, so getting in changes nothing.

#include "game/scenes/city_hover.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "game/core/game_manager.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/vehicle_templates.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/ground_wait.h"
#include "game/vehicles/hover_height_keys.h"
#include "game/vehicles/hover_motor.h"
#include "game/vehicles/hover_wheel.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

using engine::Vector3;

const Vector3 kHoverAt{3.5f, 1.6f, 29.0f};

/// The ramp: its lane, where it starts (rising toward the south), its size and slope.
constexpr float kRampX = -3.0f;
constexpr float kRampStartZ = -30.0f;
constexpr float kRampWidth = 5.0f, kRampLength = 12.0f, kRampThickness = 0.4f;
constexpr float kRampDegrees = 12.0f;
constexpr float kRoadTop = 0.1f;

void ParkHoverCar() {
  engine::GameObject* car = engine::Instantiate(vehicle_templates::kHoverCar, kHoverAt, engine::Quaternion::identity());
  if (car == nullptr) return;
  car->name = vehicle_templates::kHoverCar;
  car->AddComponent<GroundWait>();
}

/// A plank tilted up toward the south, its low edge flush with the road.
void BuildRamp() {
  const float slope = kRampDegrees * engine::Mathf::Deg2Rad;
  const float half = kRampLength * 0.5f;
  const Vector3 centre(kRampX,
                       kRoadTop - kRampThickness * 0.5f * std::cos(slope) + half * std::sin(slope),
                       kRampStartZ - half * std::cos(slope));
  engine::GameObject* ramp = scene_kit::Box("StuntRamp", nullptr, centre,
                                            Vector3(kRampWidth, kRampThickness, kRampLength),
                                            scene_kit::Paint("Ramp", {0.75f, 0.45f, 0.15f}));
  ramp->transform()->SetRotation(engine::Quaternion::Euler(kRampDegrees, 0.0f, 0.0f));
}

void WireHeightSlider() {
  UIManager* ui = BuildingDisplay();
  engine::Slider* slider = ui != nullptr ? ui->hoverSlider.get() : nullptr;
  if (slider == nullptr) return;
  slider->onValueChanged.AddListener([](float h) {
    if (GameManager* hub = GameManager::Instance()) hub->SetHoverHeight(h);
  });
  // The car's own range and height, so the first ride starts where it stands.
  engine::GameObject* car = engine::GameObject::Find(vehicle_templates::kHoverCar);
  const VehicleParent* vp = car != nullptr ? car->GetComponent<VehicleParent>() : nullptr;
  const auto* motor = vp != nullptr ? dynamic_cast<const HoverMotor*>(vp->engine.get()) : nullptr;
  if (motor != nullptr && !motor->wheels.empty() && motor->wheels.front()) {
    slider->SetMinValue(static_cast<float>(motor->minHeight));
    slider->SetMaxValue(static_cast<float>(motor->maxHeight));
    slider->SetValueWithoutNotify(motor->wheels.front()->hoverDistance);
  }
  ui->gameObject()->AddComponent<HoverHeightKeys>()->slider = slider;
}

}  // namespace

void BuildCityHover() {
  ParkHoverCar();
  BuildRamp();
  WireHeightSlider();
}

}  // namespace game
