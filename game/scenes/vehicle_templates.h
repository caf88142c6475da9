#pragma once
// The city's wheeled vehicles as templates: a sedan, a rocket car, an eight-wheel truck
// and a bike, drawn as boxes on cylinder wheels, a hover car, the traffic drivers' models
// and the car-mounted rocket. Also the physics layers the vehicles use.

namespace engine {
class Engine;
class GameObject;
}

namespace game::vehicle_templates {

inline constexpr const char* kSedan = "Sedan";
inline constexpr const char* kRocketCar = "RocketCar";
inline constexpr const char* kTruck = "Truck";
inline constexpr const char* kBike = "Bike";
inline constexpr const char* kCarRocket = "CarRocket";
inline constexpr const char* kDriver = "Timothy";
inline constexpr const char* kPassenger = "David";
inline constexpr const char* kHoverCar = "HoverCar";

inline constexpr int kWheelLayer = 8;
inline constexpr int kIgnoreWheelCastLayer = 9;
inline constexpr int kDetachablePartLayer = 10;

/// Names the "Wheel", "Ignore Wheel Cast" and "Detachable Part" layers.
void NameLayers(engine::Engine& engine);
/// What the wheels, the roll-over probes and collision damage see: everything but the
/// rays' ignored layer, the wheels' targets, the hard stops and loose parts.
int WheelCastMask();
/// Builds the drivable sedan on a root made elsewhere (a network object's, whose view
/// comes first).
void BuildSedanOn(engine::GameObject& root);
/// Registers every vehicle template (naming the layers first).
void Register(engine::Engine& engine);
/// Registers the hover car (a flat box on four glowing hover points).
void RegisterHover(engine::Engine& engine);

}  // namespace game::vehicle_templates
