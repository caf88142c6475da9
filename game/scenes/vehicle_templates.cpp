// The vehicle templates. Each vehicle is a root with its body, a box body with a cabin,
// suspensions turned so that their wheels roll along their local x axis (the right side
// yawed +90 degrees, the left side -90), a cylinder rim as each wheel's first child with
// the tyre as the rim's, an engine and a gearbox on children of their own, and the door
// trigger the character walks into.

#include "game/scenes/vehicle_templates.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/animation_curve.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/anim/animator.h"
#include "engine/audio/engine_sound.h"
#include "game/scenes/scene_kit.h"
#include "game/vehicles/bike_stands.h"
#include "game/vehicles/car_hand_ik.h"
#include "game/vehicles/detachable_part.h"
#include "game/vehicles/engine_sound_link.h"
#include "game/vehicles/mesh_randomizer.h"
#include "game/vehicles/drive_force.h"
#include "game/vehicles/flip_control.h"
#include "game/vehicles/gas_motor.h"
#include "game/vehicles/gearbox_transmission.h"
#include "game/vehicles/mobile_input_get.h"
#include "game/vehicles/shatter_part.h"
#include "game/vehicles/steering_control.h"
#include "game/vehicles/stunt_detect.h"
#include "game/vehicles/suspension.h"
#include "game/vehicles/tire_mark_create.h"
#include "game/vehicles/tire_screech.h"
#include "game/vehicles/vehicle_assist.h"
#include "game/vehicles/vehicle_balance.h"
#include "game/vehicles/vehicle_damage.h"
#include "game/vehicles/vehicle_parent.h"
#include "game/vehicles/wheel.h"
#include "game/weapons/rocket.h"

namespace game::vehicle_templates {

namespace {

using engine::AnimationCurve;
using engine::Color;
using engine::GameObject;
using engine::Vector3;
using scene_kit::Paint;

constexpr int kIgnoreRaycastLayer = 2;

/// One axle: both wheels at `z` and `halfTrack` to each side (0: one wheel in the middle).
struct Axle {
  float z;
  float halfTrack;
  bool steered;
  bool driven;
  bool handbrake;
};

struct Layout {
  const char* name;
  float mass;
  Color paint;
  Vector3 bodySize, bodyCentre;
  Vector3 cabinSize, cabinCentre;
  std::vector<Axle> axles;
  float suspensionHeight;
  float travel;
  float springForce;
  float damping;
  float tireRadius, rimRadius, tireWidth;
  float steerDegrees;
  /// Wheels probe in this many staggered groups.
  int checkGroups;
  std::vector<float> gearRatios;
  float topRPM;
  bool rocket = false;
  bool kickstand = false;
  /// Two wheels in line: balanced while ridden.
  bool balance = false;
  /// The car camera's distance, height and pitch for this vehicle.
  float cameraDistance = 6.0f, cameraHeight = 2.2f, cameraPitch = 8.0f;
};

struct Kit {
  engine::MaterialPtr rubber = Paint("Tyre", {0.06f, 0.06f, 0.07f});
  engine::MaterialPtr steel = Paint("Rim", {0.7f, 0.72f, 0.75f});
  // See-through, so the driver shows inside.
  engine::MaterialPtr glass = Paint("CarGlass", {0.35f, 0.5f, 0.65f, 0.45f});
  engine::MaterialPtr skin = Paint("DriverSkin", {0.85f, 0.66f, 0.5f});
  engine::MaterialPtr jacket = Paint("DriverJacket", {0.15f, 0.2f, 0.35f});
  // The engine sound's tones: idle, low and high revs with the pedal on and off, reverse.
  engine::AudioClipPtr idleTone = engine::AudioClip::Generate("engine idle", 1.0f, 45.0f);
  engine::AudioClipPtr lowOnTone = engine::AudioClip::Generate("engine low on", 1.0f, 70.0f);
  engine::AudioClipPtr lowOffTone = engine::AudioClip::Generate("engine low off", 1.0f, 65.0f);
  engine::AudioClipPtr highOnTone = engine::AudioClip::Generate("engine high on", 1.0f, 120.0f);
  engine::AudioClipPtr highOffTone = engine::AudioClip::Generate("engine high off", 1.0f, 110.0f);
  engine::AudioClipPtr reverseTone = engine::AudioClip::Generate("engine reverse", 1.0f, 300.0f);
  engine::MaterialPtr brokenGlass = Paint("BrokenGlass", {0.2f, 0.22f, 0.25f});
  engine::MaterialPtr chrome = Paint("Bumper", {0.55f, 0.55f, 0.58f});
  engine::MaterialPtr roadMark = Paint("RoadMark", {0.05f, 0.05f, 0.05f});
  engine::MaterialPtr grassMark = Paint("GrassMark", {0.25f, 0.2f, 0.1f});
  engine::MaterialPtr rimMark = Paint("RimMark", {0.4f, 0.4f, 0.42f});
  std::vector<engine::AudioClipPtr> crashes{engine::AudioClip::Generate("crash 0", 0.5f, 90.0f),
                                            engine::AudioClip::Generate("crash 1", 0.6f, 70.0f)};
  engine::AudioClipPtr engineHum = engine::AudioClip::Generate("engine", 1.0f, 60.0f);
  engine::AudioClipPtr tireHit = engine::AudioClip::Generate("tyre hit", 0.2f, 120.0f);
  engine::AudioClipPtr rimHit = engine::AudioClip::Generate("rim hit", 0.2f, 400.0f);
  engine::AudioClipPtr air = engine::AudioClip::Generate("tyre air", 1.5f, 0.0f);
  engine::AudioClipPtr pop = engine::AudioClip::Generate("tyre pop", 0.3f, 0.0f);
  engine::AudioClipPtr boostLoop = engine::AudioClip::Generate("boost loop", 1.0f, 200.0f);
  engine::AudioClipPtr boostStart = engine::AudioClip::Generate("boost start", 0.4f, 300.0f);
  engine::AudioClipPtr boostEnd = engine::AudioClip::Generate("boost end", 0.4f, 150.0f);
};

const Kit& TheKit() {
  static const Kit kit;
  return kit;
}

GameObject* Cylinder(const std::string& name, engine::Transform* parent, const engine::MaterialPtr& material) {
  GameObject* object = GameObject::Create(name, parent);
  object->AddComponent<engine::MeshFilter>(engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cylinder));
  object->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  return object;
}

engine::AudioSource* Source(GameObject& owner, const std::string& name) {
  GameObject* object = GameObject::Create(name, owner.transform());
  auto* source = object->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  source->spatialBlend = 1.0f;
  source->minDistance = 5.0f;
  source->maxDistance = 150.0f;
  return source;
}

/// A suspension with its wheel, rim and tyre.
Suspension* AddWheel(const Layout& layout, GameObject& root, const Axle& axle, float side, int index) {
  const Kit& kit = TheKit();
  const std::string id = std::to_string(index);
  GameObject* mount = GameObject::Create("Suspension" + id, root.transform());
  mount->transform()->SetLocalPosition(Vector3(side * axle.halfTrack, layout.suspensionHeight, axle.z));
  // Right side: local z out to the right, x backwards; left side mirrored.
  mount->transform()->SetLocalEulerAngles(Vector3(0.0f, side >= 0.0f ? 90.0f : -90.0f, 0.0f));
  auto* suspension = mount->AddComponent<Suspension>();
  suspension->targetDrive = mount->AddComponent<DriveForce>();
  suspension->suspensionDistance = layout.travel;
  suspension->springForce = layout.springForce;
  suspension->springDampening = layout.damping;
  suspension->generateHardCollider = true;
  suspension->brakeForce = 1.0f;
  suspension->ebrakeForce = axle.handbrake ? 1.0f : 0.0f;
  suspension->ebrakeEnabled = axle.handbrake;
  suspension->driveEnabled = axle.driven;
  suspension->steerEnabled = axle.steered;
  suspension->steerRangeMin = axle.steered ? -layout.steerDegrees : 0.0f;
  suspension->steerRangeMax = axle.steered ? layout.steerDegrees : 0.0f;
  suspension->ackermannFactor = axle.steered ? 0.1f : 0.0f;

  GameObject* wheelObject = GameObject::Create("Wheel" + id, mount->transform());
  wheelObject->transform()->SetLocalPosition(Vector3(0.0f, -layout.travel, 0.0f));
  auto* wheel = wheelObject->AddComponent<Wheel>();
  wheel->tireRadius = layout.tireRadius;
  wheel->rimRadius = layout.rimRadius;
  wheel->tireWidth = layout.tireWidth;
  wheel->rimWidth = layout.tireWidth * 1.08f;
  // Grip that builds over half a metre per second of slide, both ways on their own; a
  // hard forward slide leaves half the sideways grip.
  wheel->forwardFriction = 3.5f;
  wheel->sidewaysFriction = 3.5f;
  wheel->forwardFrictionCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  wheel->sidewaysFrictionCurve = AnimationCurve::Linear(0.0f, 0.0f, 0.05f, 1.0f);
  wheel->slipDependence = Wheel::SlipDependenceMode::independent;
  wheel->sidewaysSlipDependence = 1.5f;
  wheel->axleFriction = 0.05f;
  // The drivetrain feels the wheel's ground speed, so the engine pulls until the wheels
  // roll as fast as the gear asks and the gearbox shifts by road speed.
  wheel->feedbackRpmBias = 1.0f;
  wheel->deformAmount = 1.0f;
  wheel->tireHitClips = {kit.tireHit};
  wheel->rimHitClip = kit.rimHit;
  wheel->tireAirClip = kit.air;
  wheel->tirePopClip = kit.pop;

  // The rim is the wheel's first child and the tyre the rim's. The cylinder stands along
  // y; the rim lies along the axle (the wheel's z).
  GameObject* rim = Cylinder("Rim", wheelObject->transform(), kit.steel);
  rim->transform()->SetLocalEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
  rim->transform()->SetLocalScale(Vector3(2.0f * layout.rimRadius, wheel->rimWidth * 0.5f, 2.0f * layout.rimRadius));
  GameObject* tyre = Cylinder("Tyre", rim->transform(), kit.rubber);
  const float grow = layout.tireRadius / layout.rimRadius;
  tyre->transform()->SetLocalScale(Vector3(grow, layout.tireWidth / wheel->rimWidth, grow));
  wheel->impactSnd = Source(*wheelObject, "TyreSound");

  auto* marks = wheelObject->AddComponent<TireMarkCreate>();
  marks->tireMarkMaterials = {kit.roadMark, kit.grassMark};
  marks->rimMarkMaterials = {kit.rimMark};
  return suspension;
}

void AddDrivetrain(const Layout& layout, GameObject& root, VehicleParent& vp, const std::vector<Suspension*>& driven) {
  const Kit& kit = TheKit();
  GameObject* engineObject = GameObject::Create("engine", root.transform());
  engineObject->transform()->SetLocalPosition(Vector3(0.0f, 0.0f, layout.bodySize.z * 0.35f));
  auto* motor = engineObject->AddComponent<GasMotor>();
  motor->targetDrive = engineObject->AddComponent<DriveForce>();
  const float top = layout.topRPM;
  motor->torqueCurve = AnimationCurve({{0.0f, 0.6f}, {top * 0.3f, 1.0f}, {top * 0.8f, 1.0f}, {top, 0.5f}});
  motor->inertia = 0.3f;
  motor->driveDividePower = 0.0f;
  motor->boostBurnRate = 0.5f;
  motor->boostPowerCurve = AnimationCurve::Linear(0.0f, 0.6f, 40.0f, 0.3f);
  motor->damagePitchWiggle = 1.0f;
  // Crashes wear the engine and, less, the gearbox.
  motor->strength = 0.2f;
  // The engine's own hum, on the engine object: a car with an engine-sound link replaces it.
  auto* hum = engineObject->AddComponent<engine::AudioSource>();
  hum->playOnAwake = false;
  hum->spatialBlend = 1.0f;
  hum->minDistance = 5.0f;
  hum->maxDistance = 150.0f;
  hum->clip = kit.engineHum;
  hum->loop = true;
  motor->snd = hum;
  engine::AudioSource* boost = Source(*engineObject, "BoostSound");
  boost->clip = kit.boostLoop;
  boost->loop = true;
  motor->boostLoopSnd = boost;
  motor->boostStart = kit.boostStart;
  motor->boostEnd = kit.boostEnd;
  GameObject* smoke = GameObject::Create("EngineSmoke", engineObject->transform());
  auto* smokePs = smoke->AddComponent<engine::ParticleSystem>();
  smokePs->emissionRate = 20.0f;
  smokePs->startSpeed = 1.0f;
  smokePs->startColor = Color(0.3f, 0.3f, 0.3f);
  motor->smoke = smokePs;
  vp.engine = motor;

  GameObject* boxObject = GameObject::Create("Transmission", root.transform());
  auto* gearbox = boxObject->AddComponent<GearboxTransmission>();
  gearbox->targetDrive = boxObject->AddComponent<DriveForce>();
  for (float ratio : layout.gearRatios) gearbox->gears.push_back({ratio, 0.0f, 0.0f});
  gearbox->startGear = 1;
  gearbox->skipNeutral = true;
  gearbox->shiftDelay = 20.0f;
  gearbox->shiftThreshold = 0.8f;
  gearbox->driveDividePower = 0.0f;
  gearbox->strength = 0.6f;
  for (Suspension* s : driven) gearbox->outputDrives.emplace_back(s->targetDrive);
  motor->outputDrives = {gearbox->targetDrive};
  motor->transmission = gearbox;
}

/// A looping source of `clip` under the engine sound.
engine::Ref<engine::AudioSource> Tone(GameObject& owner, const std::string& name, const engine::AudioClipPtr& clip) {
  engine::AudioSource* source = Source(owner, name);
  source->clip = clip;
  source->loop = true;
  return source;
}

/// The engine sound with its generated tones and the link that feeds it.
void AddEngineSound(GameObject& root) {
  const Kit& kit = TheKit();
  GameObject* object = GameObject::Create("EngineSound", root.transform());
  auto* sound = object->AddComponent<engine::EngineSound>();
  sound->idleSource = Tone(*object, "Idle", kit.idleTone);
  sound->lowOnSource = Tone(*object, "LowOn", kit.lowOnTone);
  sound->lowOffSource = Tone(*object, "LowOff", kit.lowOffTone);
  sound->highOnSource = Tone(*object, "HighOn", kit.highOnTone);
  sound->highOffSource = Tone(*object, "HighOff", kit.highOffTone);
  sound->reverseSource = Tone(*object, "Reverse", kit.reverseTone);
  sound->masterVolume = 0.6f;
  object->AddComponent<EngineSoundLink>();
}

/// The driver the player becomes while driving: a capsule body with a head and a right hand
/// on the wheel, animated by the drive bridge. Hidden until the player gets in.
GameObject* AddDriver(const Layout& layout, GameObject& root, engine::Transform& seat) {
  const Kit& kit = TheKit();
  GameObject* man = GameObject::Create("Driver", root.transform());
  man->transform()->SetLocalPosition(seat.localPosition() + Vector3(0.0f, -0.1f, 0.0f));
  auto make = [&](const char* name, engine::PrimitiveType shape, Vector3 at, Vector3 size, const engine::MaterialPtr& paint) {
    GameObject* part = GameObject::Create(name, man->transform());
    part->transform()->SetLocalPosition(at);
    part->transform()->SetLocalScale(size);
    part->AddComponent<engine::MeshFilter>(engine::Mesh::CreatePrimitive(shape));
    part->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
    return part;
  };
  const float scale = layout.cabinSize.y / 0.55f;
  make("Torso", engine::PrimitiveType::Capsule, Vector3(0.0f, 0.2f * scale, 0.0f), Vector3(0.34f, 0.22f, 0.26f) * scale,
       kit.jacket);
  make("Head", engine::PrimitiveType::Sphere, Vector3(0.0f, 0.5f * scale, 0.02f), Vector3(0.2f, 0.22f, 0.2f) * scale,
       kit.skin);
  GameObject* hand = make("RightHand", engine::PrimitiveType::Sphere, Vector3(0.15f, 0.25f, 0.35f),
                          Vector3(0.08f, 0.08f, 0.08f), kit.skin);

  auto controller = std::make_shared<engine::AnimatorController>("Driver");
  controller->AddFloat("speed").AddFloat("steer").AddBool("Boost");
  controller->AddLayer("Base Layer").AddState("Drive");
  auto* animator = man->AddComponent<engine::Animator>(controller);

  // The wheel's grips, in front of the seat.
  GameObject* wheel = GameObject::Create("SteeringWheel", root.transform());
  wheel->transform()->SetLocalPosition(man->transform()->localPosition() + Vector3(0.0f, 0.3f, 0.4f));
  GameObject* right = GameObject::Create("RightGrip", wheel->transform());
  right->transform()->SetLocalPosition(Vector3(0.15f, 0.0f, 0.0f));
  GameObject* left = GameObject::Create("LeftGrip", wheel->transform());
  left->transform()->SetLocalPosition(Vector3(-0.15f, 0.0f, 0.0f));
  auto* hands = man->AddComponent<CarHandIK>();
  hands->manAnim = animator;
  hands->rHandPos = right->transform();
  hands->lHandPos = left->transform();
  hands->rHand = hand->transform();
  man->SetActive(false);
  return man;
}

/// The player's place in the vehicle: the drive bridge's driver model and first-person
/// point, the exit to the left, the camera values, the engine sound and a body variant.
void AddPlayerSeat(const Layout& layout, GameObject& root, VehicleParent& vp) {
  auto* bridge = root.GetComponent<MobileInputGet>();
  engine::Transform* seat = vp.driverPos.get();
  if (bridge == nullptr || seat == nullptr) return;
  // Tilt steering stays off until the stunt button's first press, as after any exit.
  bridge->useAccelerometer = false;
  bridge->vp = &vp;
  // The hub switches the bridge on for the vehicle the player drives.
  bridge->SetEnabled(false);
  bridge->man = AddDriver(layout, root, *seat);
  GameObject* eye = GameObject::Create("FirstPersonView", root.transform());
  eye->transform()->SetLocalPosition(seat->localPosition() + Vector3(0.0f, 0.45f * layout.cabinSize.y / 0.55f, 0.1f));
  bridge->firstPresonViewTarget = eye->transform();
  vp.exitDist = layout.bodySize.x * 0.5f + 1.0f;
  vp.cameraDistanceChange = layout.cameraDistance;
  vp.cameraHeightChange = layout.cameraHeight;
  vp.cameraXRotation = layout.cameraPitch;
  AddEngineSound(root);

  // A boot-lid part in one of two shapes, the same variant number as the body's.
  const Kit& kit = TheKit();
  GameObject* spoiler = scene_kit::Shape(
      "Spoiler", root.transform(),
      layout.bodyCentre + Vector3(0.0f, layout.bodySize.y * 0.5f + 0.08f, -layout.bodySize.z * 0.45f),
      Vector3(layout.bodySize.x * 0.8f, 0.08f, 0.2f), kit.chrome);
  auto* variants = spoiler->AddComponent<MeshRandomizer>();
  variants->meshes = {engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cube),
                      engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cylinder)};
  variants->OnValidate();
}

/// Stunt detection and air control, off until the stunt button turns them on, and the
/// balance a bike rides on (the hand-off switches it on with the ride).
void AddStuntParts(const Layout& layout, GameObject& root, VehicleParent& vp) {
  auto* stunts = root.AddComponent<StuntDetect>();
  stunts->engine = vp.engine;
  stunts->SetEnabled(false);
  auto* flip = root.AddComponent<FlipControl>();
  // The tilt keys pitch and yaw the car a good turn in a second of air time.
  flip->flipPower = Vector3(12.0f, 8.0f, 0.0f);
  flip->rotationCorrection = flip->rotCorrectionIni = Vector3(2.0f, 1.0f, 2.0f);
  flip->diveFactor = 1.0f;
  flip->SetEnabled(false);
  if (!layout.balance) return;
  auto* balance = root.AddComponent<VehicleBalance>();
  // Up to about 25 degrees of lean into a turn, some pitch from the tilt keys, no stoppie
  // once rolling.
  balance->leanFactor = Vector3(0.5f, 0.0f, 0.45f);
  balance->leanSmoothness = 0.5f;
  balance->endoSpeedThreshold = 3.0f;
  balance->pitchExponent = 1.0f;
  balance->slideLeanFactor = 0.5f;
  balance->SetEnabled(false);
}

GameObject* BuildVehicle(const Layout& layout, GameObject* onto = nullptr) {
  const Kit& kit = TheKit();
  GameObject* root = onto != nullptr ? onto : GameObject::Create(layout.name);
  auto* body = root->AddComponent<engine::Rigidbody>();
  body->SetMass(layout.mass);
  body->SetAngularDrag(0.5f);
  auto* vp = root->AddComponent<VehicleParent>();
  vp->carName = layout.name;
  vp->brakeIsReverse = true;
  vp->holdEbrakePark = true;
  vp->centerOfMassOffset = Vector3(0.0f, -0.15f, 0.0f);
  vp->suspensionCenterOfMass = false;
  root->AddComponent<MobileInputGet>();

  const engine::MaterialPtr paint = Paint(layout.name, layout.paint);
  GameObject* shell = scene_kit::Box("Body", root->transform(), layout.bodyCentre, layout.bodySize, paint);
  // What the launcher locks on to and a blast pushes.
  shell->tag = "Car";
  vp->myRenderer = shell->GetComponent<engine::MeshRenderer>();
  vp->materials = {paint, Paint("Red", {0.75f, 0.12f, 0.1f}), Paint("Blue", {0.15f, 0.3f, 0.7f}),
                   Paint("White", {0.9f, 0.9f, 0.88f}), Paint("Black", {0.12f, 0.12f, 0.14f})};
  // The glass a shot breaks goes by this name.
  GameObject* cabin = scene_kit::Box("Shatter", root->transform(), layout.cabinCentre, layout.cabinSize, kit.glass);
  auto* window = cabin->AddComponent<ShatterPart>();
  window->brokenMaterial = kit.brokenGlass;
  window->breakForce = 6.0f;
  GameObject* bumper = scene_kit::Box(
      "Bumper", root->transform(),
      layout.bodyCentre + Vector3(0.0f, -layout.bodySize.y * 0.25f, layout.bodySize.z * 0.5f + 0.08f),
      Vector3(layout.bodySize.x, layout.bodySize.y * 0.4f, 0.14f), kit.chrome);
  auto* part = bumper->AddComponent<DetachablePart>();
  part->looseForce = 5.0f;
  part->breakForce = 12.0f;
  part->mass = layout.mass * 0.01f;

  vp->crashSnd = Source(*root, "CrashSound");
  vp->crashClips = kit.crashes;
  GameObject* sparks = GameObject::Create("Sparks", root->transform());
  sparks->AddComponent<engine::ParticleSystem>()->playOnAwake = false;
  vp->sparks = sparks->GetComponent<engine::ParticleSystem>();

  // The character walks into this on the driver's (left) side.
  GameObject* door = GameObject::Create("Door", root->transform());
  door->tag = "CDoor";
  door->SetLayer(kIgnoreRaycastLayer);
  door->transform()->SetLocalPosition(Vector3(-(layout.bodySize.x * 0.5f + 0.5f), layout.bodyCentre.y, 0.0f));
  door->transform()->SetLocalScale(Vector3(1.0f, 1.5f, layout.bodySize.z * 0.4f));
  door->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);

  GameObject* seat = GameObject::Create("Driver Position", root->transform());
  seat->transform()->SetLocalPosition(Vector3(-0.4f, layout.cabinCentre.y - 0.2f, layout.cabinCentre.z));
  vp->driverPos = seat->transform();
  AddPlayerSeat(layout, *root, *vp);

  std::vector<Suspension*> all, steered, driven;
  int index = 0;
  for (const Axle& axle : layout.axles) {
    const std::vector<float> sides = axle.halfTrack > 0.0f ? std::vector<float>{-1.0f, 1.0f} : std::vector<float>{0.0f};
    for (float side : sides) {
      Suspension* s = AddWheel(layout, *root, axle, side, index++);
      all.push_back(s);
      if (axle.steered) steered.push_back(s);
      if (axle.driven) driven.push_back(s);
    }
  }
  const int groups = layout.checkGroups > 0 ? layout.checkGroups : 1;
  vp->wheelGroups.resize(static_cast<size_t>(groups));
  for (size_t i = 0; i < all.size(); ++i) {
    engine::Ref<Wheel> wheel = all[i]->transform()->GetChild(0)->gameObject()->GetComponent<Wheel>();
    vp->wheels.push_back(wheel);
    // Alternate wheels take turns, so each group has wheels on both sides and both ends.
    const size_t axle = i / 2;
    const size_t group = (i + axle) % static_cast<size_t>(groups);
    vp->wheelGroups[group].wheels.push_back(wheel);
  }

  auto* steering = root->AddComponent<SteeringControl>();
  for (Suspension* s : steered) steering->steeredWheels.emplace_back(s);
  AddDrivetrain(layout, *root, *vp, driven);

  auto* assist = root->AddComponent<VehicleAssist>();
  assist->driftSpinAssist = 0.5f;
  assist->driftSpinSpeed = 1.0f;
  assist->driftPush = 0.1f;
  assist->straightenAssist = true;
  assist->autoRollOver = true;
  assist->rollSpeedThreshold = 3.0f;
  assist->rollOverForce = 3.0f;
  assist->rollCheckDistance = layout.bodySize.x;
  assist->angularDragOnJump = true;
  assist->downforce = 1.0f;

  auto* damage = root->AddComponent<VehicleDamage>();
  damage->damageFactor = 0.5f;
  damage->maxCollisionMagnitude = 100.0f;
  damage->collisionIgnoreHeight = layout.bodyCentre.y - layout.bodySize.y * 0.5f;
  damage->deformMeshes = {shell->GetComponent<engine::MeshFilter>(), cabin->GetComponent<engine::MeshFilter>()};
  damage->damageParts = {vp->engine->transform(), root->transform()->Find("Transmission")};
  damage->displaceParts = {bumper->transform()};

  AddStuntParts(layout, *root, *vp);

  engine::AudioSource* screech = Source(*root, "ScreechSound");
  screech->loop = true;
  root->AddComponent<TireScreech>()->snd = screech;

  if (layout.rocket) {
    vp->rocket = kCarRocket;
    GameObject* muzzle = GameObject::Create("RocketSpawn", root->transform());
    // Ahead of the bumper and the door, so the rocket's trigger starts clear of the car.
    muzzle->transform()->SetLocalPosition(
        Vector3(0.0f, layout.cabinCentre.y, layout.bodySize.z * 0.5f + 1.5f));
    vp->rocketSpawnPos = muzzle->transform();
    scene_kit::Shape("Launcher", root->transform(),
                     Vector3(0.0f, layout.cabinCentre.y + layout.cabinSize.y * 0.5f + 0.15f, layout.cabinCentre.z),
                     Vector3(0.3f, 0.3f, 1.2f), kit.chrome);
  }
  if (layout.kickstand) {
    // Until it is ridden a bike stands between two small side stands, a little off the
    // ground, so it rocks on its springs without falling over; they fold away while it
    // balances itself.
    auto* folding = root->AddComponent<BikeStands>();
    folding->balance = root->GetComponent<VehicleBalance>();
    for (float side : {-1.0f, 1.0f}) {
      GameObject* stand = GameObject::Create(side < 0.0f ? "StandLeft" : "StandRight", root->transform());
      stand->tag = "Underside";
      stand->SetLayer(kIgnoreWheelCastLayer);
      stand->transform()->SetLocalPosition(Vector3(side * 0.45f, -0.4f, -0.2f));
      stand->AddComponent<engine::SphereCollider>()->SetRadius(0.06f);
      folding->stands.emplace_back(stand);
    }
  }
  return root;
}

const Layout& SedanLayout() {
  static const Layout layout{
      .name = kSedan,
      .mass = 700.0f,
      .paint = {0.85f, 0.65f, 0.15f},
      .bodySize = {1.8f, 0.6f, 4.2f},
      .bodyCentre = {0.0f, 0.1f, 0.0f},
      .cabinSize = {1.6f, 0.55f, 2.1f},
      .cabinCentre = {0.0f, 0.65f, -0.2f},
      .axles = {{1.35f, 0.8f, true, false, false}, {-1.3f, 0.8f, false, true, true}},
      .suspensionHeight = -0.1f,
      .travel = 0.3f,
      .springForce = 6.0f,
      .damping = 0.6f,
      .tireRadius = 0.34f,
      .rimRadius = 0.22f,
      .tireWidth = 0.25f,
      .steerDegrees = 32.0f,
      .checkGroups = 2,
      // Reverse, neutral and five forward gears.
      .gearRatios = {-3.5f, 0.0f, 3.8f, 2.4f, 1.7f, 1.3f, 1.0f},
      .topRPM = 7.0f,
  };
  return layout;
}

Layout RocketCarLayout() {
  Layout layout = SedanLayout();
  layout.name = kRocketCar;
  layout.paint = {0.2f, 0.25f, 0.3f};
  layout.rocket = true;
  return layout;
}

Layout TruckLayout() {
  Layout layout = SedanLayout();
  layout.name = kTruck;
  layout.mass = 3000.0f;
  layout.paint = {0.2f, 0.45f, 0.3f};
  layout.bodySize = {2.4f, 1.2f, 7.5f};
  layout.bodyCentre = {0.0f, 0.5f, 0.0f};
  layout.cabinSize = {2.2f, 1.0f, 1.6f};
  layout.cabinCentre = {0.0f, 1.55f, 2.7f};
  layout.axles = {{2.9f, 1.0f, true, false, false},
                {1.4f, 1.0f, true, false, false},
                {-1.6f, 1.0f, false, true, true},
                {-2.9f, 1.0f, false, true, true}};
  layout.tireRadius = 0.5f;
  layout.rimRadius = 0.3f;
  layout.tireWidth = 0.35f;
  layout.suspensionHeight = 0.0f;
  // Eight wheels on long levers damp its pitch so hard that at the sedan's 0.6 each step
  // overshoots the last and it rocks nose to tail for ever; past about 0.38 it does. 0.35
  // settles and sleeps; much softer and a drop makes it bounce off its bump stops.
  layout.damping = 0.35f;
  layout.steerDegrees = 25.0f;
  layout.gearRatios = {-5.0f, 0.0f, 5.5f, 3.6f, 2.5f, 1.8f, 1.4f};
  layout.topRPM = 4.5f;
  return layout;
}

Layout BikeLayout() {
  Layout layout = SedanLayout();
  layout.name = kBike;
  layout.mass = 200.0f;
  layout.paint = {0.7f, 0.1f, 0.1f};
  layout.bodySize = {0.35f, 0.45f, 1.6f};
  layout.bodyCentre = {0.0f, 0.15f, 0.0f};
  layout.cabinSize = {0.3f, 0.3f, 0.5f};
  layout.cabinCentre = {0.0f, 0.55f, -0.2f};
  layout.axles = {{0.75f, 0.0f, true, false, false}, {-0.75f, 0.0f, false, true, true}};
  layout.springForce = 12.0f;
  layout.tireRadius = 0.3f;
  layout.rimRadius = 0.22f;
  layout.tireWidth = 0.12f;
  layout.checkGroups = 1;
  layout.gearRatios = {-3.0f, 0.0f, 3.0f, 2.0f, 1.5f, 1.2f, 1.0f};
  layout.kickstand = true;
  layout.balance = true;
  return layout;
}

/// A person standing in for the computer drivers: a body with a skinned mesh.
GameObject* BuildPerson(const char* name, Color shirt) {
  GameObject* root = GameObject::Create(name);
  GameObject* skin = GameObject::Create("Body", root->transform());
  skin->transform()->SetLocalScale(Vector3(0.4f, 0.45f, 0.3f));
  auto* mesh = skin->AddComponent<engine::SkinnedMeshRenderer>();
  mesh->sharedMesh = engine::Mesh::CreatePrimitive(engine::PrimitiveType::Capsule);
  mesh->SetSharedMaterial(Paint(name, shirt));
  return root;
}

GameObject* BuildCarRocket() {
  GameObject* root = GameObject::Create(kCarRocket);
  root->SetActive(false);
  root->transform()->SetLocalScale(Vector3(0.25f, 0.25f, 0.9f));
  root->AddComponent<engine::MeshFilter>(engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cube));
  root->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint("RocketBody", {0.8f, 0.8f, 0.8f}));
  auto* body = root->AddComponent<engine::Rigidbody>();
  body->SetMass(5.0f);
  body->SetUseGravity(false);
  root->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
  root->AddComponent<Rocket>();
  return root;
}

}  // namespace

void NameLayers(engine::Engine& engine) {
  engine.SetLayerName(kWheelLayer, "Wheel");
  engine.SetLayerName(kIgnoreWheelCastLayer, "Ignore Wheel Cast");
  engine.SetLayerName(kDetachablePartLayer, "Detachable Part");
}

int WheelCastMask() {
  return ~((1 << kIgnoreRaycastLayer) | (1 << kWheelLayer) | (1 << kIgnoreWheelCastLayer) |
           (1 << kDetachablePartLayer));
}

void BuildSedanOn(engine::GameObject& root) { BuildVehicle(SedanLayout(), &root); }

void Register(engine::Engine& engine) {
  NameLayers(engine);
  engine.RegisterTemplate(kSedan, [] { return BuildVehicle(SedanLayout()); });
  engine.RegisterTemplate(kRocketCar, [] { return BuildVehicle(RocketCarLayout()); });
  engine.RegisterTemplate(kTruck, [] { return BuildVehicle(TruckLayout()); });
  engine.RegisterTemplate(kBike, [] { return BuildVehicle(BikeLayout()); });
  engine.RegisterTemplate(kCarRocket, [] { return BuildCarRocket(); });
  engine.RegisterTemplate(kDriver, [] { return BuildPerson(kDriver, {0.3f, 0.35f, 0.6f}); });
  engine.RegisterTemplate(kPassenger, [] { return BuildPerson(kPassenger, {0.6f, 0.3f, 0.3f}); });
  RegisterHover(engine);
}

}  // namespace game::vehicle_templates
