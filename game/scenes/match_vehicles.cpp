// The aircraft of map 0: the city's helicopter parked in the north-west quarter and the
// city's unarmed plane in the north-east one, each with its door trigger, and the two
// cameras the match's hand-off switches to when they are boarded.

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/scenes/city_aircraft.h"
#include "game/scenes/match_scene_parts.h"
#include "game/vehicles/aviro_controls.h"
#include "game/vehicles/camera_controller_planes.h"
#include "game/vehicles/camera_smooth_follow.h"
#include "game/vehicles/plane_keys.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Clear of the cover, the fences, the trees, the portals and the spawn points: the
// rotor sweeps x -18.5..-9.5, z 15.5..24.5; the wings span x 8.5..19.5 and the fuselage
// z 11.4..20.6.
constexpr Vector3 kHeliAt{-14.0f, 0.02f, 20.0f};
/// The planes' pivot stands this high above the wheels' bottoms.
constexpr Vector3 kPlaneAt{14.0f, 1.45f, 16.0f};
/// The nose (the plane's back) looks south, along the open middle of the arena.
constexpr float kPlaneYaw = 0.0f;

/// The helicopter camera: a rig that trails the camera point, its camera as first child.
void BuildHeliCamera(MPGameManager& match) {
  GameObject* rig = GameObject::Create("MatchHeliCamera");
  GameObject* eye = GameObject::Create("Camera", rig->transform());
  eye->tag = "MainCamera";
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->nearClipPlane = 0.3f;
  camera->depth = 1.0f;
  eye->AddComponent<engine::AudioListener>();
  match.heliCam = engine::Ref<CameraSmoothFollow>(rig->AddComponent<CameraSmoothFollow>());
  rig->SetActive(false);
}

/// The plane camera: the controller the hand-off shows, the rig that follows and the
/// camera looking along the nose. (The city's has a parent its hub's planes show; the
/// match's plane does not know the match's camera, so it has none.)
void BuildPlaneCamera(MPGameManager& match, AviroControls* plane) {
  GameObject* control = GameObject::Create("MatchPlaneCamera");
  const PlaneCameraRig made = BuildPlaneCameraRig(*control);
  made.camera->depth = 1.0f;
  // The map's one plane: the camera follows it from the first boarding on.
  made.controller->player = engine::Ref<AviroControls>(plane);
  match.planeCam = engine::Ref<CameraControllerPlanes>(made.controller);
  control->SetActive(false);
}

}  // namespace

void BuildMatchVehicles(MPGameManager& match, const Vector3& floorCentre) {
  engine::Engine& engine = engine::Engine::Current();
  RegisterHelicopterTemplate(engine);
  RegisterPlaneTemplates(engine);
  // The throttle, rudder and brake keys the plane reads.
  PlaneKeys::SetUpAxes();
  BuildHeliCamera(match);
  if (GameObject* heli = engine::Instantiate(kHelicopterTemplate, floorCentre + kHeliAt, Quaternion::identity())) {
    heli->name = "MatchHelicopter";
  }
  AviroControls* flight = nullptr;
  if (GameObject* plane = engine::Instantiate(kUnarmedPlaneTemplate, floorCentre + kPlaneAt, Quaternion::Euler(0.0f, kPlaneYaw, 0.0f))) {
    plane->name = "MatchPlane";
    flight = plane->GetComponent<AviroControls>();
  }
  BuildPlaneCamera(match, flight);
}

}  // namespace game
