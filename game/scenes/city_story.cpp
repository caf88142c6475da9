// The story: the mission giver by the spawn, the intro trigger, the three cut scenes, the
// errands' objects (the delivery car and its parking pad, the packages, the battery, the
// story gang), the jail with its number and alarm lights, and the second hero's house.

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/city/cut_scene_actions.h"
#include "game/city/man_ai.h"
#include "game/city/mission.h"
#include "game/city/mission_control.h"
#include "game/scenes/anim_kit.h"
#include "game/scenes/city_people.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/vehicle_templates.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using scene_kit::Box;
using scene_kit::Paint;
using scene_kit::Shape;

// Given to each member on the lot in BuildErrands, so that they belong to one gang.
constexpr int32_t kStoryGang = 420;

const Vector3 kGiverAt(8.0f, 0.0f, 6.0f);
const Vector3 kIntroTriggerAt(2.5f, 1.0f, 3.5f);
const Vector3 kJailAt(-16.0f, 0.0f, 32.0f);
const Vector3 kHouseAt(-242.0f, 0.0f, -366.0f);
const Vector3 kDeliveryCarAt(3.5f, 0.78f, -9.0f);
const Vector3 kParkingAt(22.0f, 0.5f, -12.0f);
const Vector3 kGangAt(38.0f, 0.0f, -48.0f);
// At most three: they fill the giver's devices 0 to 2, and the battery takes slot 3. A fourth
// package would have its slot overwritten.
const Vector3 kPackages[] = {{-12.0f, 1.0f, -6.0f}, {14.0f, 1.0f, 22.0f}, {-8.0f, 1.0f, 46.0f}};
const Vector3 kBatteryAt(26.0f, 1.0f, 4.0f);

// Handed over whole and told apart by position, so a line put in the middle shifts the meaning of
// those after it.
const std::vector<std::string> kGoals = {"Talk to the boss",
                                         "Drive the delivery car to the parking lot",
                                         "Win the race",
                                         "Collect the three packages",
                                         "Pay the boss",
                                         "Find the battery",
                                         "Take out the gang",
                                         "Photograph the jail number",
                                         "Drive three taxi fares in a row",
                                         "Watch the jail break",
                                         "Escape the police",
                                         "Go to Richie's house",
                                         "The city is yours"};

// Conversation i leads to goal i + 1: the first, 0, sends the player off with the delivery car,
// which is goal 1. Keep the two lists in step when adding an errand. The goals after the jail
// break have no conversation.
const std::vector<std::vector<std::string>> kConversations = {
    {"Hey, you! New in town?", "I have a car that needs to be somewhere else.",
     "Drive it to the parking lot east of here. Don't scratch it."},
    {"Not bad for a first job.", "Now show me you can really drive.", "Beat the clock on my race track."},
    {"You can drive, I give you that.", "Three of my packages are lying around the block.",
     "Bring them all back, quietly."},
    {"Good work with the packages.", "Now, about my fee...", "3000 and we are friends. Talk to me when you have it."},
    {"Money received. A pleasure.", "My machine needs a battery.", "There is one lying east of here. Fetch it."},
    {"The battery works. Now a harder job.", "A gang has taken over my lot down south.", "Clear them out."},
    {"They won't come back.", "My brother Mike sits in the jail across the road.",
     "Take a photo of the number on the jail wall with your phone."},
    {"Got it. Now we need a fast driver.", "Drive a taxi and make three fares in a row.",
     "Lose one and you start over."},
    {"Everything is ready.", "Tonight Mike walks out of that jail.", "Watch."}};

/// A standing figure of boxes: legs, body and a head named "Head".
GameObject* Figure(const std::string& name, Transform* parent, const Vector3& at, float yaw, engine::Color shirt) {
  // The root is at the feet: legs from 0 to 0.9, body to about 1.5, head to 1.86. The position and
  // yaw are local to the parent.
  GameObject* root = GameObject::Create(name, parent);
  root->transform()->SetLocalPosition(at);
  root->transform()->SetLocalRotation(engine::Quaternion::Euler(0, yaw, 0));
  Shape("Legs", root->transform(), {0, 0.45f, 0}, {0.4f, 0.9f, 0.3f}, Paint("StoryTrousers", {0.15f, 0.15f, 0.25f}));
  Shape("Body", root->transform(), {0, 1.2f, 0}, {0.55f, 0.65f, 0.35f}, Paint(name.c_str(), shirt));
  // The talking clips find this part by the name "Head" and use its height of 1.7, so change
  // neither without TalkerController.
  Shape("Head", root->transform(), {0, 1.7f, 0}, {0.32f, 0.32f, 0.32f}, Paint("StorySkin", {0.85f, 0.65f, 0.5f}));
  return root;
}

/// The giver's talking: "Talk1" to "Talk4" nod the head from "Idle", "Idle" stops.
engine::AnimatorControllerPtr TalkerController() {
  auto controller = std::make_shared<engine::AnimatorController>("Talker");
  engine::AnimatorLayer& layer = controller->AddLayer("Base Layer");
  // The head's rest pose, equal to its place in Figure; if the two differed, the head would jump
  // when the animator takes over.
  const anim_kit::Pose head{{0, 1.7f, 0}, {0, 0, 0}};
  auto idle = anim_kit::Clip("Idle", 2.0f, true);
  anim_kit::AddPoseCurves(*idle, "Head", head, {{0, {}, {}}, {2.0f, {}, {}}});
  layer.AddState("Idle", idle);
  controller->AddTrigger("Idle");
  for (int i = 1; i <= 4; ++i) {
    const std::string name = "Talk" + std::to_string(i);
    controller->AddTrigger(name);
    auto talk = anim_kit::Clip(name, 1.5f + 0.25f * static_cast<float>(i), true);
    // The first and last keys are both the rest pose, so the loop closes without a jerk. The
    // shortest clip is 1.75 s, so the keys at 0.4 and 0.8 stay in order before the end.
    anim_kit::AddPoseCurves(*talk, "Head", head,
                            {{0, {}, {}}, {0.4f, {}, {12.0f, 0, 0}}, {0.8f, {}, {-4.0f, 8.0f, 0}}, {talk->length, {}, {}}});
    layer.AddState(name, talk);
    // Talks are entered from "Idle" and left for it, with no direct way from one talk to another:
    // the "Idle" trigger must be fired in between.
    layer.AddTransition("Idle", name).When(name);
    layer.AddTransition(name, "Idle").When("Idle");
  }
  return controller;
}

/// The extras' walking: a "fwd" speed and a "ShootR" trigger.
engine::AnimatorControllerPtr ExtraController() {
  auto controller = std::make_shared<engine::AnimatorController>("CutSceneExtra");
  controller->AddFloat("fwd").AddTrigger("ShootR");
  // The clip has no curves and moves nothing; an extra's progress comes from the speed handed to
  // CutSceneActions.
  controller->AddLayer("Base Layer").AddState("Walk", anim_kit::Clip("Walk", 1.0f, true));
  return controller;
}

/// A trigger box that draws as a faint column.
GameObject* TriggerVolume(const std::string& name, Transform* parent, const Vector3& at, const Vector3& size,
                          engine::Color color) {
  // The position is in world space even with a parent given, unlike Figure's. Collider and glow
  // share one size and centre, so what the player sees is exactly what triggers.
  GameObject* volume = GameObject::Create(name, parent);
  volume->transform()->SetPosition(at);
  auto* box = volume->AddComponent<engine::BoxCollider>();
  box->SetSize(size);
  box->SetIsTrigger(true);
  Shape("Glow", volume->transform(), {}, size, Paint(("Glow " + name).c_str(), color));
  return volume;
}

// The position is relative to the set, and the yaw turns the figure about the upright axis: 90
// faces +x, -90 faces -x.
struct Extra {
  const char* name;
  Vector3 at;
  float yaw;
  float speed;
  engine::Color shirt;
};

/// A cut scene: a camera on the set and extras that walk once its animation lets them act.
/// `endsAt` above 0 ends the cut scene from its animation.
GameObject* CutScene(const std::string& name, const Vector3& at, const Vector3& cameraAt, const Vector3& cameraAngles,
                     const std::vector<Extra>& extras, float actAt, float endsAt) {
  // Everything hangs under the set and the set ends up inactive, so switching on this one object
  // brings in the camera, the extras and the animation together.
  GameObject* set = GameObject::Create(name);
  set->transform()->SetPosition(at);
  GameObject* lens = GameObject::Create("CutSceneCam", set->transform());
  // There is one such camera in each set. As the sets start inactive, they do not compete with the
  // player's camera until a scene is shown.
  lens->tag = "MainCamera";
  lens->transform()->SetLocalPosition(cameraAt);
  lens->transform()->SetLocalRotation(engine::Quaternion::Euler(cameraAngles));
  lens->AddComponent<engine::Camera>()->farClipPlane = 600.0f;
  auto* actions = set->AddComponent<CutSceneActions>();
  const engine::AnimatorControllerPtr walk = ExtraController();
  for (const Extra& e : extras) {
    GameObject* figure = Figure(e.name, set->transform(), e.at, e.yaw, e.shirt);
    figure->AddComponent<engine::Animator>(walk);
    actions->cSGonks.push_back({figure->transform(), e.speed});
  }
  // The clip must outlast its last event, so the end event gets a second's margin: ending at 20
  // makes it 21 s long. With no end event it is 40 s.
  auto clip = anim_kit::Clip(name, endsAt > 0.0f ? endsAt + 1.0f : 40.0f);
  // Events are matched by name as strings, so a renamed handler would not be caught when
  // compiling. The Animator goes on the set, the same object that carries CutSceneActions.
  clip->AddEvent(actAt, "StartActing");
  if (endsAt > 0.0f) clip->AddEvent(endsAt, "EndCutScene");
  auto controller = std::make_shared<engine::AnimatorController>(name);
  controller->AddLayer("Base Layer").AddState("Play", clip);
  set->AddComponent<engine::Animator>(controller);
  // Last, once the set is complete: nothing in it should run before the story switches it on.
  set->SetActive(false);
  return set;
}

/// A pick-up named "CLT" with a bobbing device inside it.
Transform* PickUp(Transform* parent, const Vector3& at, engine::Color color) {
  GameObject* pick = GameObject::Create("CLT", parent);
  // A world position. Centred 1 m up, the 2 m tall trigger reaches down to the ground, so walking
  // through is enough.
  pick->transform()->SetPosition(at);
  auto* box = pick->AddComponent<engine::BoxCollider>();
  box->SetSize({1.2f, 2.0f, 1.2f});
  box->SetIsTrigger(true);
  // The caller gets the inner device and not the pick-up: moving that leaves the trigger where it
  // is. Go to its parent for the pick-up itself.
  return Shape("Device", pick->transform(), {}, {0.5f, 0.5f, 0.5f}, Paint("StoryDevice", color))->transform();
}

// Fills the Mission made by BuildCityStory with its body, trigger, camera point and texts; the
// goals go to the control instead.
void BuildGiver(MissionControl& control, Mission& giver) {
  GameObject* object = giver.gameObject();
  object->transform()->SetPosition(kGiverAt);
  object->transform()->SetRotation(engine::Quaternion::Euler(0, -90.0f, 0));
  GameObject* body = Figure("Boss", object->transform(), {}, 0.0f, {0.55f, 0.1f, 0.15f});
  // The animator is on the figure and not on the giver's object, because "Head" is a direct child
  // of the figure.
  giver.TalkerAnim = body->AddComponent<engine::Animator>(TalkerController());
  // His stall behind him: the player comes from the road side, so the step back after a
  // cut scene takes him out of the trigger again.
  Box("Stall", nullptr, kGiverAt + Vector3(1.3f, 1.0f, 0), {0.6f, 2.0f, 3.2f}, Paint("Stall", {0.35f, 0.25f, 0.15f}));
  // The zone reaches 1 m each way, so its back edge touches the front of the stall, which starts 1
  // m behind him.
  auto* zone = object->AddComponent<engine::BoxCollider>();
  zone->SetSize({2.0f, 3.0f, 2.0f});
  zone->SetCenter({0, 1.5f, 0});
  zone->SetIsTrigger(true);
  // Without a parent, this view point stays active and in place while the giver's object is off.
  // It is 2.4 m in front of him at eye height, looking back at him.
  GameObject* view = GameObject::Create("camtarget");
  view->transform()->SetPosition(kGiverAt + Vector3(-2.4f, 1.75f, 0.6f));
  view->transform()->SetRotation(engine::Quaternion::Euler(6.0f, 100.0f, 0));
  giver.camtarget = view->transform();
  for (const auto& lines : kConversations) giver.AllDialogues.push_back(Dialogue{lines});
  control.missionGoals = kGoals;
  object->SetActive(false);
}

// Each errand is gathered under one root that is switched off and handed to the giver, so a single
// switch starts or ends it.
void BuildErrands(MissionControl& control, Mission& giver) {
  // The delivery: the parking pad first (the delivery switches it off), then the car.
  GameObject* delivery = GameObject::Create("CarMission");
  GameObject* pad = TriggerVolume("ParkingSpot", delivery->transform(), kParkingAt, {5.0f, 1.0f, 7.0f},
                                  {0.2f, 0.8f, 0.3f, 0.45f});
  pad->tag = "Park";
  // If no sedan can be made, the errand is still built, with the pad alone.
  if (GameObject* car = engine::Instantiate(vehicle_templates::kSedan, kDeliveryCarAt, engine::Quaternion::identity(),
                                            delivery->transform())) {
    // Marks this copy only, so that other sedans in the city are not taken for the delivery.
    if (auto* vehicle = car->GetComponent<VehicleParent>()) vehicle->carToDeliver = true;
  }
  // A separate object outside the errand: it keeps the car's starting place even while the errand
  // is off or after the car has been driven away.
  GameObject* spot = GameObject::Create("KirilCarLocation");
  spot->transform()->SetPosition(kDeliveryCarAt);
  control.kirilCarLocation = spot->transform();
  delivery->SetActive(false);
  giver.carMission = delivery;

  GameObject* packages = GameObject::Create("ObjectCollectMission");
  for (size_t i = 0; i < std::size(kPackages); ++i) {
    giver.devices[i] = PickUp(packages->transform(), kPackages[i], {0.9f, 0.6f, 0.1f});
  }
  packages->SetActive(false);
  giver.objectCollectMission = packages;
  GameObject* battery = GameObject::Create("BatteryCollectMission");
  // The slot right after the three packages.
  giver.devices[3] = PickUp(battery->transform(), kBatteryAt, {0.2f, 0.6f, 1.0f});
  battery->SetActive(false);
  giver.batteryCollectMission = battery;

  // The story gang waits on its lot; walking into the box alerts all of them.
  GameObject* gang = GameObject::Create("GANG");
  gang->transform()->SetPosition(kGangAt);
  auto* area = gang->AddComponent<engine::BoxCollider>();
  area->SetSize({18.0f, 4.0f, 18.0f});
  // Raised by half its height so that it starts at the ground. It reaches 9 m from the middle
  // while the members stand within about 4, so they are alerted before the player is among them.
  area->SetCenter({0, 2.0f, 0});
  area->SetIsTrigger(true);
  const Vector3 posts[] = {{-3, 0.05f, -2}, {2, 0.05f, -3}, {3, 0.05f, 2}, {-2, 0.05f, 3}};
  for (const Vector3& post : posts) {
    // Made from the zombie template, placed in world space although parented, and turned to face
    // -z. The gang id set below is what ties them together.
    GameObject* member = engine::Instantiate(kZombieTemplate, kGangAt + post, engine::Quaternion::Euler(0, 180, 0),
                                             gang->transform());
    if (ManAI* brain = member != nullptr ? member->GetComponent<ManAI>() : nullptr) brain->gangID = kStoryGang;
  }
  gang->SetActive(false);
  giver.gangMission1 = gang;
}

// Builds the jail around its own origin with the door on the +z side, and gives the control the
// parts the story changes: door, prisoner, alarm lights, music and sparkle.
void BuildJail(MissionControl& control, Mission& giver) {
  GameObject* jail = GameObject::Create("StoryJail");
  jail->transform()->SetPosition(kJailAt);
  const engine::MaterialPtr wall = Paint("JailWall", {0.55f, 0.55f, 0.6f});
  Box("BackWall", jail->transform(), {0, 2, -3}, {8, 4, 0.4f}, wall);
  Box("LeftWall", jail->transform(), {-4, 2, 0}, {0.4f, 4, 6}, wall);
  Box("RightWall", jail->transform(), {4, 2, 0}, {0.4f, 4, 6}, wall);
  Box("Roof", jail->transform(), {0, 4.2f, 0}, {8.4f, 0.4f, 6.4f}, wall);
  control.jailDoor = Box("JailDoor", jail->transform(), {0, 1.6f, 3}, {3, 3.2f, 0.3f}, Paint("JailDoor", {0.2f, 0.2f, 0.25f}));
  GameObject* plate = Shape("JailNumber", jail->transform(), {2.6f, 3.3f, 3.2f}, {1.6f, 0.6f, 0.05f},
                            Paint("JailNumber", {0.95f, 0.9f, 0.2f}));
  // The giver keeps the number's renderer and not its object, so the shape must carry a
  // MeshRenderer.
  giver.jailNumber = plate->GetComponent<engine::MeshRenderer>();
  // Not the same object as the "Mike" of the second cut scene, who has his own figure there. The
  // shirts have the same colour so that both read as one man; change them together.
  control.prisonMike = Figure("PrisonMike", jail->transform(), {0, 0, -1}, 0.0f, {0.95f, 0.5f, 0.1f});

  // Lamps and lights share this parent, so one switch turns on both sides at once.
  GameObject* alarms = GameObject::Create("PoliceDepLights", jail->transform());
  for (float side : {-3.0f, 3.0f}) {
    GameObject* lamp = Shape("Alarm", alarms->transform(), {side, 4.6f, 3.0f}, {0.4f, 0.4f, 0.4f},
                             Paint("AlarmLamp", {1.0f, 0.1f, 0.1f}));
    auto* light = lamp->AddComponent<engine::Light>();
    light->color = engine::Color(1.0f, 0.1f, 0.1f, 1.0f);
    light->range = 12.0f;
  }
  alarms->SetActive(false);
  control.policeDepLights = alarms;

  GameObject* music = GameObject::Create("SlavMusic", jail->transform());
  auto* source = music->AddComponent<engine::AudioSource>();
  source->clip = engine::AudioClip::Generate("SlavMusic", 8.0f, 330.0f);
  source->loop = true;
  source->volume = 0.3f;
  // Being inactive is what keeps the loop silent until the story wants it.
  music->SetActive(false);
  control.slavMusic = music;

  GameObject* sparkle = GameObject::Create("KirilFx", jail->transform());
  sparkle->transform()->SetLocalPosition({0, 4.8f, 0});
  auto* ps = sparkle->AddComponent<engine::ParticleSystem>();
  // Six a second, each living 1.5 s, keeps about nine particles in the air.
  ps->emissionRate = 6.0f;
  ps->startLifetime = 1.5f;
  ps->startColor = engine::Color(0.3f, 0.8f, 1.0f, 1.0f);
  control.kirilPs = ps;
}

// The walls are one solid block with its front at z 4. The door is 0.2 thick and centred at 4.1,
// so it lies on that front and covers no opening.
void BuildHouse(MissionControl& control) {
  GameObject* house = GameObject::Create("RichieHouse");
  house->transform()->SetPosition(kHouseAt);
  const engine::MaterialPtr wall = Paint("RichieWall", {0.85f, 0.8f, 0.7f});
  Box("Walls", house->transform(), {0, 3, 0}, {10, 6, 8}, wall);
  Box("Roof", house->transform(), {0, 6.4f, 0}, {11, 0.8f, 9}, Paint("RichieRoof", {0.6f, 0.2f, 0.15f}));
  control.RichieDoor = Box("RichieDoor", house->transform(), {0, 1.2f, 4.1f}, {1.4f, 2.4f, 0.2f},
                           Paint("RichieDoor", {0.4f, 0.25f, 0.1f}));
  GameObject* trigger = TriggerVolume("CutS", nullptr, kHouseAt + Vector3(0, 1, 7), {3, 2, 3}, {1.0f, 0.85f, 0.1f, 0.4f});
  // Off at first, as otherwise a player who drove out here early could set off the last scene.
  trigger->SetActive(false);
  control.richieHouseTrigger = trigger->transform();
}

// Builds all three sets up front; CutScene leaves each one inactive. The last two numbers of a
// call are when the extras start and when the animation ends the scene: 1 and 20 s for the intro.
// The other two pass 0 and get no end event, so something else has to end them.
void BuildCutScenes(MissionControl& control) {
  // Left active, unlike the trigger at the house, so the intro can start from the first moment.
  // Both are named "CutS", so a search by name cannot tell them apart; use the control's
  // references.
  control.cutSceneTrigger = TriggerVolume("CutS", nullptr, kIntroTriggerAt, {1.6f, 2.0f, 1.6f}, {1.0f, 0.85f, 0.1f, 0.4f});
  // The intro: three people cross the street in front of the spawn; it ends from its
  // animation well before its timer.
  control.CutScene1 = CutScene("CutScene1", {0, 0, 16}, {0, 2.5f, -9}, {8, 0, 0},
                               {{"Passer1", {-6, 0, 0}, 90.0f, 1.4f, {0.2f, 0.4f, 0.8f}},
                                {"Passer2", {-8, 0, 1.5f}, 90.0f, 1.1f, {0.8f, 0.3f, 0.3f}},
                                {"Passer3", {6, 0, -1}, -90.0f, 1.2f, {0.3f, 0.7f, 0.3f}}},
                               1.0f, 20.0f);
  // The jail break: Mike and two friends run out of the jail.
  control.CutScene2 = CutScene("CutScene2", kJailAt + Vector3(0, 0, 1), {0, 2.2f, 10}, {6, 180, 0},
                               {{"Mike", {0, 0, -1}, 0.0f, 2.5f, {0.95f, 0.5f, 0.1f}},
                                {"Friend1", {-1.2f, 0, -1.5f}, 0.0f, 2.2f, {0.1f, 0.1f, 0.1f}},
                                {"Friend2", {1.2f, 0, -1.5f}, 0.0f, 2.3f, {0.1f, 0.1f, 0.1f}}},
                               2.0f, 0.0f);
  // The house: Richie steps out to meet the player.
  control.CutScene3 = CutScene("CutScene3", kHouseAt + Vector3(0, 0, 4.5f), {3, 2.0f, 9}, {8, 200, 0},
                               {{"Richie", {0, 0, 0}, 0.0f, 0.8f, {0.2f, 0.2f, 0.7f}}}, 1.5f, 0.0f);
}

}  // namespace

// Control and giver come first because the builders below store what they make in the fields of
// these two. The car and gang templates must be registered before this runs, or those copies
// cannot be made.
void BuildCityStory() {
  GameObject* story = GameObject::Create("MissionControl");
  auto* control = story->AddComponent<MissionControl>();
  auto* giver = GameObject::Create("MissionGiver")->AddComponent<Mission>();
  // One giver serves the whole story, so the list has a single entry.
  control->missions.emplace_back(giver);
  BuildGiver(*control, *giver);
  BuildErrands(*control, *giver);
  BuildJail(*control, *giver);
  BuildHouse(*control);
  BuildCutScenes(*control);
}

}  // namespace game
