#pragma once
// The city's aircraft templates, which the match maps park as well: the helicopter (its
// door trigger "CDoor" on the pilot's side) and the planes (their boarding trigger "PDoor",
// tagged "CDoor").

namespace engine {
class Engine;
class Camera;
class GameObject;
}

namespace game {

class CameraControllerPlanes;

/// What BuildPlaneCameraRig made.
struct PlaneCameraRig {
  CameraControllerPlanes* controller = nullptr;
  engine::Camera* camera = nullptr;
};

inline constexpr const char* kHelicopterTemplate = "Helicopter";
inline constexpr const char* kPlaneTemplate = "Plane";
inline constexpr const char* kUnarmedPlaneTemplate = "PlaneUnarmed";

/// Registers the helicopter template `kHelicopterTemplate`.
void RegisterHelicopterTemplate(engine::Engine& engine);
/// Registers the armed `kPlaneTemplate` and the unarmed `kUnarmedPlaneTemplate`.
void RegisterPlaneTemplates(engine::Engine& engine);
/// The plane camera under `control`: the controller, the rig that follows and the camera
/// looking along the nose, with the turn speeds the planes fly with.
PlaneCameraRig BuildPlaneCameraRig(engine::GameObject& control);

}  // namespace game
