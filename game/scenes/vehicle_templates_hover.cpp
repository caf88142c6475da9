// The hover car: a flat box on four hover points, each shown as a glowing disc under a
// corner. The points float the body at the height the display's slider sets, drive it
// along its own forward axis and the front pair steers. It is entered by the door on its
// left like any car and taken over by the same drive bridge.

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/animation_curve.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/vehicle_templates.h"
#include "game/vehicles/flip_control.h"
#include "game/vehicles/hover_motor.h"
#include "game/vehicles/hover_steer.h"
#include "game/vehicles/hover_wheel.h"
#include "game/vehicles/mobile_input_get.h"
#include "game/vehicles/stunt_detect.h"
#include "game/vehicles/vehicle_parent.h"

namespace game::vehicle_templates {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using scene_kit::Paint;

constexpr int kIgnoreRaycastLayer = 2;
constexpr float kMass = 600.0f;
const Vector3 kBodySize{2.0f, 0.35f, 4.2f};
/// The hover points' corners, a little below the body.
constexpr float kPointX = 0.85f, kPointY = -0.2f, kPointZ = 1.6f;
/// The height the car holds until the slider says otherwise.
constexpr float kStartHeight = 2.0f;

engine::MaterialPtr Glow() {
  auto glow = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Color"));
  glow->name = "HoverGlow";
  glow->SetColor(Color(0.35f, 0.95f, 1.0f));
  return glow;
}

/// A drawn cylinder without a collider.
GameObject* Disc(const std::string& name, engine::Transform* parent, Vector3 at, Vector3 size,
                 const engine::MaterialPtr& material) {
  GameObject* disc = GameObject::Create(name, parent);
  disc->transform()->SetLocalPosition(at);
  disc->transform()->SetLocalScale(size);
  disc->AddComponent<engine::MeshFilter>(engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cylinder));
  disc->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  return disc;
}

/// One hover point: its local x is the car's forward and its z the car's left, as the
/// drive and the steering push along them.
HoverWheel* AddPoint(GameObject& root, int index, Vector3 at, bool front, const engine::MaterialPtr& glow) {
  GameObject* object = GameObject::Create("HoverPoint" + std::to_string(index), root.transform());
  object->transform()->SetLocalPosition(at);
  object->transform()->SetLocalEulerAngles(Vector3(0.0f, -90.0f, 0.0f));
  auto* point = object->AddComponent<HoverWheel>();
  point->hoverDistance = kStartHeight;
  point->bufferDistance = 0.4f;
  point->bufferFloatForce = 4.0f;
  // Four points of 8 m/s² at full push hold the car at about 70 % of their height.
  point->floatForce = 8.0f;
  point->floatDampening = 0.6f;
  point->brakeForce = 0.6f;
  point->ebrakeForce = 1.2f;
  point->steerFactor = front ? 1.0f : 0.0f;
  // The rear slides less than the nose, so the car turns about its tail.
  point->sideFriction = front ? 1.0f : 2.5f;
  GameObject* disc = Disc("Glow", object->transform(), Vector3(0.0f, -0.06f, 0.0f), Vector3(0.7f, 0.03f, 0.7f), glow);
  point->visualWheel = disc->transform();
  return point;
}

/// The driver the player becomes, hidden until he gets in, and his first-person point.
void AddSeat(GameObject& root, VehicleParent& vp, MobileInputGet& bridge) {
  GameObject* seat = GameObject::Create("Driver Position", root.transform());
  seat->transform()->SetLocalPosition(Vector3(-0.4f, 0.35f, -0.2f));
  vp.driverPos = seat->transform();
  GameObject* man = GameObject::Create("Driver", root.transform());
  man->transform()->SetLocalPosition(seat->transform()->localPosition());
  scene_kit::Shape("Torso", man->transform(), Vector3(0.0f, 0.25f, 0.0f), Vector3(0.4f, 0.5f, 0.3f),
                   Paint("DriverJacket", {0.15f, 0.2f, 0.35f}));
  scene_kit::Shape("Head", man->transform(), Vector3(0.0f, 0.65f, 0.02f), Vector3(0.24f, 0.26f, 0.24f),
                   Paint("DriverSkin", {0.85f, 0.66f, 0.5f}));
  man->SetActive(false);
  bridge.man = man;
  GameObject* eye = GameObject::Create("FirstPersonView", root.transform());
  eye->transform()->SetLocalPosition(seat->transform()->localPosition() + Vector3(0.0f, 0.75f, 0.1f));
  bridge.firstPresonViewTarget = eye->transform();
}

engine::AudioSource* Hum(GameObject& owner) {
  auto* hum = owner.AddComponent<engine::AudioSource>();
  hum->playOnAwake = false;
  hum->spatialBlend = 1.0f;
  hum->minDistance = 5.0f;
  hum->maxDistance = 150.0f;
  hum->clip = engine::AudioClip::Generate("hover hum", 1.0f, 90.0f);
  hum->loop = true;
  return hum;
}

GameObject* BuildHoverCar() {
  GameObject* root = GameObject::Create(kHoverCar);
  auto* body = root->AddComponent<engine::Rigidbody>();
  body->SetMass(kMass);
  // Nothing rolls on the ground: the air and a gentle drag bring it to rest.
  body->SetDrag(0.15f);
  body->SetAngularDrag(2.0f);
  auto* vp = root->AddComponent<VehicleParent>();
  vp->carName = "Hover Car";
  vp->hover = true;
  vp->brakeIsReverse = true;
  // A parked hover car holds still on its own; a held handbrake would only nudge it.
  vp->holdEbrakePark = false;
  vp->centerOfMassOffset = Vector3(0.0f, -0.1f, 0.0f);
  vp->exitDist = kBodySize.x * 0.5f + 1.0f;
  vp->cameraDistanceChange = 6.5f;
  vp->cameraHeightChange = 2.4f;
  vp->cameraXRotation = 8.0f;

  const engine::MaterialPtr paint = Paint("HoverPaint", {0.85f, 0.88f, 0.92f});
  GameObject* shell = scene_kit::Box("Body", root->transform(), Vector3::zero(), kBodySize, paint);
  // What the launcher locks on to and a blast pushes.
  shell->tag = "Car";
  vp->myRenderer = shell->GetComponent<engine::MeshRenderer>();
  scene_kit::Shape("Canopy", root->transform(), Vector3(0.0f, 0.35f, -0.2f), Vector3(1.5f, 0.35f, 1.8f),
                   Paint("CarGlass", {0.35f, 0.5f, 0.65f, 0.45f}));
  const engine::MaterialPtr glow = Glow();
  scene_kit::Shape("Stripe", root->transform(), Vector3(0.0f, kBodySize.y * 0.5f + 0.01f, 1.3f),
                   Vector3(0.3f, 0.02f, 1.4f), glow);

  // The character walks into this on the driver's (left) side.
  GameObject* door = GameObject::Create("Door", root->transform());
  door->tag = "CDoor";
  door->SetLayer(kIgnoreRaycastLayer);
  door->transform()->SetLocalPosition(Vector3(-(kBodySize.x * 0.5f + 0.5f), 0.0f, 0.0f));
  door->transform()->SetLocalScale(Vector3(1.0f, 2.5f, kBodySize.z * 0.4f));
  door->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);

  auto* bridge = root->AddComponent<MobileInputGet>();
  bridge->useAccelerometer = false;
  bridge->vp = vp;
  bridge->SetEnabled(false);
  AddSeat(*root, *vp, *bridge);

  GameObject* engineObject = GameObject::Create("engine", root->transform());
  auto* motor = engineObject->AddComponent<HoverMotor>();
  motor->minHeight = 1;
  motor->maxHeight = 4;
  motor->power = 5.0f;
  motor->boostBurnRate = 0.5f;
  motor->boostPowerCurve = engine::AnimationCurve::Linear(0.0f, 0.6f, 40.0f, 0.3f);
  motor->snd = Hum(*engineObject);
  vp->engine = motor;

  auto* steer = root->AddComponent<HoverSteer>();
  steer->steerRate = 6.0f;
  int index = 0;
  for (float z : {kPointZ, -kPointZ}) {
    for (float x : {-kPointX, kPointX}) {
      HoverWheel* point = AddPoint(*root, index++, Vector3(x, kPointY, z), z > 0.0f, glow);
      vp->hoverWheels.emplace_back(point);
      motor->wheels.emplace_back(point);
      if (z > 0.0f) steer->steeredWheels.emplace_back(point);
    }
  }

  // Stunts and air control as on the other cars, off until the stunt button.
  auto* stunts = root->AddComponent<StuntDetect>();
  stunts->engine = motor;
  stunts->SetEnabled(false);
  auto* flip = root->AddComponent<FlipControl>();
  flip->flipPower = Vector3(10.0f, 8.0f, 0.0f);
  flip->rotationCorrection = flip->rotCorrectionIni = Vector3(2.0f, 1.0f, 2.0f);
  flip->SetEnabled(false);
  return root;
}

}  // namespace

void RegisterHover(engine::Engine& engine) {
  engine.RegisterTemplate(kHoverCar, [] { return BuildHoverCar(); });
}

}  // namespace game::vehicle_templates
