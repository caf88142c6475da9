// The city's jobs and oddities: the story's checkpoint race (route, gate, countdown, race
// car), the taxi job (the taxi, its riders and their spawn points), the night's jump scares,
// and the two hidden cassettes with their hiding place.

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/animation_curve.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/ui/text.h"
#include "game/city/crazy_taxi.h"
#include "game/city/jump_scare.h"
#include "game/city/mission.h"
#include "game/city/mission_control.h"
#include "game/city/race_manager.h"
#include "game/city/rider_randomiser.h"
#include "game/city/secret.h"
#include "game/city/taxi_fx.h"
#include "game/core/game_manager.h"
#include "game/fx/fx_manager.h"
#include "game/scenes/anim_kit.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/ui_kit.h"
#include "game/scenes/vehicle_templates.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/mobile_input_get.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using scene_kit::Box;
using scene_kit::Paint;
using scene_kit::Shape;
namespace templates = vehicle_templates;

// These names are the keys the templates are registered under in BuildCityJobs, and the same
// strings go into the garage list and the taxi job's rider field. Changing a literal here changes
// all of those uses together.
constexpr const char* kTaxi = "Taxi";
constexpr const char* kRaceCar = "RaceCar";
constexpr const char* kRider = "Rider";
// Positions in the hub's garageCars list. Both entries name the same taxi template.
constexpr int kTaxiEntry = 28;
constexpr int kSecondTaxiEntry = 62;
const Vector3 kTaxiStand(3.5f, 0.78f, -20.0f);

// ---------------------------------------------------------------------------------------
// Riders

/// The optional pieces of a rider's look, all hidden until one of each kind is chosen.
void AddPieces(GameObject& head, RiderRandomiser& look) {
  // The last field is a pointer to a member, which says which of the look's lists the piece joins.
  // A new piece therefore needs only a row in the table, not another branch.
  struct Piece {
    const char* name;
    Vector3 at, size;
    engine::Color color;
    RiderRandomiser::Pieces RiderRandomiser::*kind;
  };
  static const Piece kPieces[] = {
      {"TopHat", {0, 0.22f, 0}, {0.2f, 0.22f, 0.2f}, {0.08f, 0.08f, 0.1f}, &RiderRandomiser::Headwear},
      {"Cap", {0, 0.14f, 0.04f}, {0.24f, 0.07f, 0.28f}, {0.8f, 0.15f, 0.15f}, &RiderRandomiser::Headwear},
      {"Bowler", {0, 0.15f, 0}, {0.26f, 0.1f, 0.26f}, {0.35f, 0.22f, 0.1f}, &RiderRandomiser::Headwear},
      {"Glasses", {0, 0.02f, 0.12f}, {0.2f, 0.05f, 0.03f}, {0.9f, 0.9f, 0.95f}, &RiderRandomiser::Eyewear},
      {"Shades", {0, 0.02f, 0.12f}, {0.22f, 0.06f, 0.03f}, {0.05f, 0.05f, 0.05f}, &RiderRandomiser::Eyewear},
      {"Pencil", {0, -0.05f, 0.12f}, {0.1f, 0.02f, 0.02f}, {0.15f, 0.1f, 0.05f}, &RiderRandomiser::Moustaches},
      {"Walrus", {0, -0.05f, 0.12f}, {0.16f, 0.05f, 0.03f}, {0.25f, 0.15f, 0.08f}, &RiderRandomiser::Moustaches},
      {"Stubble", {0, -0.1f, 0.09f}, {0.18f, 0.08f, 0.05f}, {0.2f, 0.15f, 0.1f}, &RiderRandomiser::Beards},
      {"LongBeard", {0, -0.16f, 0.09f}, {0.16f, 0.2f, 0.06f}, {0.55f, 0.55f, 0.55f}, &RiderRandomiser::Beards},
  };
  // The row's name serves for both the object and its paint. Each piece is switched off before it
  // joins its list, so a figure starts bare until the look shows some of them.
  for (const Piece& p : kPieces) {
    GameObject* piece = Shape(p.name, head.transform(), p.at, p.size, Paint(p.name, p.color));
    piece->SetActive(false);
    (look.*p.kind).emplace_back(piece);
  }
}

/// A standing figure: a suit (skinned, so the look can dress it), a head and the pieces.
/// The returned body carries the look.
GameObject* BuildFigure(GameObject& parent, bool pickup) {
  // The body is the part that poses move, so suit and head both hang below it. With a capsule two
  // units high, the scale of 0.75 gives a suit 1.5 tall; centred at 0.75 it stands on the ground,
  // just below the head at 1.68.
  GameObject* body = GameObject::Create("Body", parent.transform());
  GameObject* suit = GameObject::Create("Suit", body->transform());
  suit->transform()->SetLocalPosition(Vector3(0, 0.75f, 0));
  suit->transform()->SetLocalScale(Vector3(0.45f, 0.75f, 0.3f));
  auto* mesh = suit->AddComponent<engine::SkinnedMeshRenderer>();
  mesh->sharedMesh = engine::Mesh::CreatePrimitive(engine::PrimitiveType::Capsule);
  mesh->SetSharedMaterial(Paint("RiderSuit", {0.3f, 0.3f, 0.35f}));
  // The pieces hang off an unscaled head so that their sizes stay their own.
  GameObject* head = GameObject::Create("Head", body->transform());
  head->transform()->SetLocalPosition(Vector3(0, 1.68f, 0));
  Shape("Face", head->transform(), Vector3::zero(), Vector3(0.24f, 0.26f, 0.24f), Paint("RiderSkin", {0.9f, 0.72f, 0.58f}));
  auto* look = body->AddComponent<RiderRandomiser>();
  // True for a rider waiting at the kerb, false for the passenger already in the taxi.
  look->Pickup = pickup;
  AddPieces(*head, *look);
  return body;
}

/// A waiting rider: the root stays on its point, the figure turns to the taxi, and the
/// look sits on the figure's first child.
GameObject* BuildRider() {
  // The chain is root, Figure, Body. BuildFigure must run before the raised hand is added, because
  // that makes Body the first child of Figure, where the look is expected.
  GameObject* root = GameObject::Create(kRider);
  GameObject* figure = GameObject::Create("Figure", root->transform());
  BuildFigure(*figure, true);
  // A raised hand: this one wants a ride.
  Shape("Hail", figure->transform(), Vector3(0.32f, 1.75f, 0.05f), Vector3(0.1f, 0.45f, 0.1f),
        Paint("RiderSkin", {0.9f, 0.72f, 0.58f}));
  return root;
}

// The kerbs the riders wait at: downtown and the suburbs by the spawn, and farther out at
// the docks and the south end of the suburbs (beyond 400 m of the spawn).
const Vector3 kRiderPoints[] = {
    {7.5f, 0.1f, -60.0f},   {-7.5f, 0.1f, -95.0f},   {7.5f, 0.1f, 60.0f},     {-7.5f, 0.1f, 115.0f},
    {60.0f, 0.1f, 7.5f},    {125.0f, 0.1f, -7.5f},   {-60.0f, 0.1f, 7.5f},    {-135.0f, 0.1f, -7.5f},
    {7.5f, 0.1f, -250.0f},  {-7.5f, 0.1f, -330.0f},  {60.0f, 0.1f, -392.5f},  {-110.0f, 0.1f, -407.5f},
    {300.0f, 0.1f, 7.5f},   {420.0f, 0.1f, -7.5f},   {407.5f, 0.1f, 120.0f},  {392.5f, 0.1f, -150.0f},
    {7.5f, 0.1f, -470.0f},  {-150.0f, 0.1f, -392.5f},
};

// ---------------------------------------------------------------------------------------
// Vehicles

/// A sedan repainted as `name`, with its own paint as the only body variant.
GameObject* SedanVariant(const char* name, engine::Color color, int garageId) {
  // Returns null when the sedan template gives no car, and the plain sedan when it has no
  // VehicleParent. Callers have to check for both cases before they add fittings.
  GameObject* car = engine::Instantiate(templates::kSedan);
  if (car == nullptr) return nullptr;
  auto* vp = car->GetComponent<VehicleParent>();
  if (vp == nullptr) return car;
  vp->carName = name;
  vp->id = garageId;  // a saved garage brings this car back by its entry
  const engine::MaterialPtr paint = Paint(name, color);
  // The list and the renderer get the same material. If only the renderer were repainted, choosing
  // a paint from the car's list would bring back a sedan colour.
  vp->materials = {paint};
  if (engine::MeshRenderer* body = vp->myRenderer.get()) body->SetSharedMaterial(paint);
  return car;
}

GameObject* BuildRaceCar() {
  // The id is the same constant that FillJobEntries uses as the list position, so a saved race car
  // leads back to the race car's template.
  GameObject* car = SedanVariant(kRaceCar, {0.8f, 0.1f, 0.1f}, RaceManager::kRaceCarEntry);
  if (car == nullptr) return nullptr;
  const engine::MaterialPtr white = Paint("RaceStripe", {0.95f, 0.95f, 0.95f});
  Shape("Stripe", car->transform(), Vector3(0, 0.42f, 0), Vector3(0.4f, 0.02f, 4.22f), white);
  Shape("Spoiler", car->transform(), Vector3(0, 0.75f, -2.0f), Vector3(1.7f, 0.06f, 0.35f), white);
  return car;
}

/// A trigger-driven pose animator on `object`, resting in place.
engine::Animator* PoseAnimator(GameObject& object, const std::string& name, const std::string& path,
                               const std::vector<std::pair<std::string, std::vector<anim_kit::PoseKey>>>& moves,
                               const std::vector<std::string>& bools = {}) {
  // The animator sits on the object while its curves move the child named by the path, so the
  // object itself keeps the place its owner gave it. The path must match the child's name exactly,
  // such as "Body" or "Lens".
  const anim_kit::Pose rest{Vector3::zero(), Vector3::zero()};
  auto idle = anim_kit::Clip(name + "Idle", 1.0f, true);
  anim_kit::AddPoseCurves(*idle, path, rest, {{0.0f, {}, {}}, {1.0f, {}, {}}});
  std::vector<anim_kit::TriggeredState> states;
  for (const auto& [trigger, keys] : moves) {
    // A clip lasts as long as its last key, so keys must be listed in time order; a move without
    // keys gets one second. The first string of each move is both the trigger's name and the end
    // of the clip's name.
    auto clip = anim_kit::Clip(name + trigger, keys.empty() ? 1.0f : keys.back().time);
    anim_kit::AddPoseCurves(*clip, path, rest, keys);
    states.push_back({trigger, clip});
  }
  engine::AnimatorControllerPtr controller = anim_kit::TriggeredController(name, idle, states);
  // The flags are only declared on the controller here; no state or transition is tied to them in
  // this function.
  for (const std::string& flag : bools) controller->AddBool(flag);
  return object.AddComponent<engine::Animator>(controller);
}

/// The taxi's fittings: the passenger on the back seat, the driver's wave, the cut-in
/// camera beside the rear door and the door itself.
void FitTaxi(GameObject& car, VehicleParent& vp) {
  auto* fx = car.AddComponent<TaxiFx>();

  GameObject* seat = GameObject::Create("Passenger", car.transform());
  seat->transform()->SetLocalPosition(Vector3(0.4f, 0.1f, -0.75f));
  // The figure is about 1.81 high to the top of its face, so at 0.55 it takes up roughly one unit
  // and fits the cabin.
  seat->transform()->SetLocalScale(Vector3(0.55f, 0.55f, 0.55f));
  BuildFigure(*seat, false);
  // The Exit move is in the seat's scaled space: 3.0 to the side becomes 1.65 in the car's, which
  // from the seat at 0.4 ends at 2.05, well outside the door at 0.92.
  fx->passenger = PoseAnimator(*seat, "TaxiPassenger", "Body",
                               {{"Exit", {{0.0f, {}, {}}, {1.5f, {1.2f, 0, 0}, {0, 90, 0}}, {3.0f, {3.0f, 0, 0}, {0, 90, 0}}}},
                                {"Cheer", {{0.0f, {}, {}}, {0.3f, {0, 0.3f, 0}, {}}, {0.6f, {}, {}}}}},
                               {"Dance"});
  // The seat is empty until a rider gets in. The vehicle and the TaxiFx animator both refer to
  // this one object, so switching it on shows the passenger for both.
  seat->SetActive(false);
  vp.passenger = seat;

  // The wave needs the visible driver. Without the bridge or its man, fx->driver is left as it was
  // and the rest of the taxi is still fitted.
  if (auto* bridge = car.GetComponent<MobileInputGet>()) {
    if (GameObject* man = bridge->man.get()) {
      GameObject* arm = GameObject::Create("WaveArm", man->transform());
      Shape("Palm", arm->transform(), Vector3(-0.2f, 0.45f, 0.1f), Vector3(0.08f, 0.08f, 0.08f),
            Paint("RiderSkin", {0.9f, 0.72f, 0.58f}));
      fx->driver = PoseAnimator(*arm, "TaxiDriver", "Palm",
                                {{"wave", {{0.0f, {}, {}}, {0.3f, {0, 0.15f, 0}, {}}, {0.6f, {}, {}}, {0.9f, {0, 0.15f, 0}, {}}, {1.2f, {}, {}}}},
                                 {"bye", {{0.0f, {}, {}}, {0.4f, {0, 0.15f, 0}, {}}, {0.8f, {}, {}}}}});
    }
  }

  GameObject* rig = GameObject::Create("CutInCam", car.transform());
  rig->transform()->SetLocalPosition(Vector3(4.0f, 1.6f, -3.5f));
  // From (4, 1.6, -3.5) this direction leads to (0, 0.6, -0.7), the middle of the car level with
  // the back seat. Moving the rig means working out the direction again.
  rig->transform()->SetLocalRotation(Quaternion::LookRotation(Vector3(-4.0f, -1.0f, 2.8f)));
  // The camera sits on a child, so the Exit clip moves it in the rig's turned space: a negative z
  // draws it straight back from the car over six seconds, twice as long as the passenger's own
  // Exit.
  GameObject* lens = GameObject::Create("Lens", rig->transform());
  auto* camera = lens->AddComponent<engine::Camera>();
  camera->depth = 10.0f;
  camera->farClipPlane = 1000.0f;
  fx->cam = PoseAnimator(*rig, "TaxiCutIn", "Lens",
                         {{"Exit", {{0.0f, {}, {}}, {3.0f, {0, 0.5f, -1.5f}, {0, -10, 0}}, {6.0f, {0, 1.0f, -3.0f}, {5, -20, 0}}}}});
  rig->SetActive(false);

  GameObject* hinge = GameObject::Create("RearDoor", car.transform());
  // The hinge is at the door's front edge: the panel is 0.9 long and set back by half of that, so
  // turning the hinge by -60 degrees swings the rear edge about 0.78 outwards.
  hinge->transform()->SetLocalPosition(Vector3(0.92f, 0.55f, -0.2f));
  Shape("Panel", hinge->transform(), Vector3(0, 0, -0.45f), Vector3(0.04f, 0.45f, 0.9f), Paint("Taxi", {0.98f, 0.8f, 0.05f}));
  auto* animation = car.AddComponent<engine::Animation>();
  // Keeps the door shut when the taxi appears; the clip has to be played by name or as the
  // default, and it is set up for both.
  animation->playAutomatically = false;
  // The clip moves the door, which the animation reaches by its path.
  auto doorClip = anim_kit::Clip("DoorOpen", 2.0f);
  // The rest pose takes the hinge's own position, so keys without an offset leave the door where
  // it hangs. It opens in 0.6 seconds, stays open until 1.4 and is shut at 2.0.
  anim_kit::AddPoseCurves(*doorClip, "RearDoor", {hinge->transform()->localPosition(), Vector3::zero()},
                          {{0.0f, {}, {}}, {0.6f, {}, {0, -60, 0}}, {1.4f, {}, {0, -60, 0}}, {2.0f, {}, {}}});
  animation->clip = doorClip;
  animation->AddClip(doorClip, "DoorOpen");
  fx->doorAnim = animation;

  // A taxi can be made while the city is still being built, before a UIManager instance is
  // available, so the display under construction is the fallback. With neither, fx->riderTimer
  // isn't set.
  if (UIManager* ui = UIManager::Instance() != nullptr ? UIManager::Instance() : BuildingDisplay()) {
    if (engine::Text* text = ui->riderTimerTxt.get()) fx->riderTimer = text->gameObject();
  }
}

GameObject* BuildTaxi() {
  GameObject* car = SedanVariant(kTaxi, {0.98f, 0.8f, 0.05f}, kTaxiEntry);
  if (car == nullptr) return nullptr;
  auto* vp = car->GetComponent<VehicleParent>();
  if (vp == nullptr) return car;
  vp->crazyTaxi = true;
  Shape("RoofSign", car->transform(), Vector3(0, 1.05f, -0.2f), Vector3(0.7f, 0.22f, 0.3f), Paint("TaxiSign", {0.1f, 0.1f, 0.1f}));
  Shape("Checks", car->transform(), Vector3(0, 0.2f, 0), Vector3(1.82f, 0.12f, 3.0f), Paint("TaxiChecks", {0.08f, 0.08f, 0.08f}));
  FitTaxi(*car, *vp);
  return car;
}

/// The race car and the taxis of the garage list are the jobs' own cars.
void FillJobEntries(GameManager& hub) {
  // A list that is too short is grown first, with sedans in the gap so that each new entry names a
  // template. With 10 entries and index 28 it grows to 29: 10 to 27 become sedans and 28 the taxi.
  // The reference stays valid because claim is used only inside this function.
  const auto claim = [&hub](size_t index, const char* name) {
    if (hub.garageCars.size() <= index) hub.garageCars.resize(index + 1, templates::kSedan);
    hub.garageCars[index] = name;
  };
  claim(RaceManager::kRaceCarEntry, kRaceCar);
  claim(kTaxiEntry, kTaxi);
  claim(kSecondTaxiEntry, kTaxi);
}

void BuildTaxiJob(GameManager& hub) {
  GameObject* root = GameObject::Create("CrazyTaxi");
  auto* job = root->AddComponent<CrazyTaxi>();
  job->rider = kRider;
  // The points are set in world space although they hang under the job's object, so they match the
  // table as written.
  for (size_t i = 0; i < std::size(kRiderPoints); ++i) {
    GameObject* point = GameObject::Create("RiderPoint" + std::to_string(i), root->transform());
    point->transform()->SetPosition(kRiderPoints[i]);
    job->RiderSpawnPoints.emplace_back(point->transform());
  }
  // Switched on by the hub while the taxi is driven.
  job->SetEnabled(false);
  hub.crazyTaxi = job;

  // The destination marker takes the taxi's arrival.
  if (engine::Transform* marker = hub.worldMarker.get()) {
    // A child of the marker, so it follows wherever the marker is put and no other code has to
    // move it.
    GameObject* finish = GameObject::Create("Finish", marker);
    finish->tag = "Finish";
    finish->transform()->SetLocalPosition(Vector3(0, 1.5f, 0));
    auto* box = finish->AddComponent<engine::BoxCollider>();
    // Three high and centred 1.5 up, the box reaches from the marker's own level to 3 above it. As
    // a trigger it reports the taxi without stopping it.
    box->SetSize(Vector3(10, 3, 10));
    box->SetIsTrigger(true);
  }

  // The taxi waits at the taxi stand behind the spawn, facing it.
  if (kTaxiEntry < static_cast<int>(hub.garageCars.size())) {
    // The template name is read back from the garage list, so FillJobEntries has to run first. If
    // the engine returns no car, the stand just stays empty.
    if (GameObject* taxi = engine::Instantiate(hub.garageCars[kTaxiEntry], kTaxiStand, Quaternion::identity())) {
      taxi->name = kTaxi;
    }
  }
}

// ---------------------------------------------------------------------------------------
// The race

// Down the main road to the suburbs, east along their cross road, back and home.
struct Checkpoint {
  // The yaw is in degrees about the vertical axis: 0 faces positive z, 90 positive x and 180
  // negative z.
  Vector3 at;
  float yaw;
};
// The order of the rows is the order of the route, and each yaw is the direction of travel there,
// so the gate turned to it stands across the road.
const Checkpoint kCheckpoints[] = {
    {{3.0f, 0.1f, -150.0f}, 180.0f}, {{3.0f, 0.1f, -320.0f}, 180.0f}, {{80.0f, 0.1f, -397.0f}, 90.0f},
    {{180.0f, 0.1f, -397.0f}, 90.0f}, {{40.0f, 0.1f, -403.0f}, -90.0f}, {{-3.0f, 0.1f, -220.0f}, 0.0f},
};
const Checkpoint kRaceStart{{3.5f, 0.8f, -45.0f}, 180.0f};

/// The gate the race car drives through, with the spinning marker over it; parked out of
/// reach until a race puts it on a checkpoint.
GameObject* BuildGate(MissionControl& story) {
  const engine::MaterialPtr post = Paint("GatePost", {0.95f, 0.95f, 0.95f});
  const engine::MaterialPtr banner = Paint("GateBanner", {0.9f, 0.15f, 0.6f});
  GameObject* gate = GameObject::Create("CheckPointGate");
  // Both the height of 100 and the inactive state keep the gate away from traffic; a race has to
  // move it and switch it on.
  gate->transform()->SetPosition(Vector3(0, 100, 0));
  for (float side : {-1.0f, 1.0f}) {
    // Posts 0.5 thick at 7 to each side leave an opening 13.5 wide. The banner's 14.5 reaches
    // exactly to their outer faces.
    Shape(side < 0 ? "PostLeft" : "PostRight", gate->transform(), Vector3(7.0f * side, 3.0f, 0), Vector3(0.5f, 6.0f, 0.5f), post);
  }
  Shape("Banner", gate->transform(), Vector3(0, 6.2f, 0), Vector3(14.5f, 1.2f, 0.3f), banner);
  // The turning part is a separate parent, so spinning it doesn't overwrite the 45 degree tilt
  // that makes a square look like a diamond.
  GameObject* spinner = GameObject::Create("Spinner", gate->transform());
  spinner->transform()->SetLocalPosition(Vector3(0, 9.5f, 0));
  GameObject* diamond = Shape("Diamond", spinner->transform(), Vector3::zero(), Vector3(2.2f, 2.2f, 0.3f),
                              Paint("Spinner", {1.0f, 0.85f, 0.1f}));
  diamond->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 45));
  gate->SetActive(false);
  story.checkPointGate = gate->transform();
  story.spinner = spinner->transform();
  return gate;
}

/// "GET READY", 3, 2, 1 over the six seconds of the countdown, seen from above the start.
GameObject* BuildCountdown() {
  GameObject* root = GameObject::Create("RaceCountdown");
  GameObject* eye = GameObject::Create("CountdownCam", root->transform());
  // The camera stands at (-6.5, 9.8, -63) and its direction leads to a point one unit above the
  // start, so the waiting race car is in the middle of the picture. Both vectors are relative to
  // kRaceStart and follow it.
  eye->transform()->SetPosition(kRaceStart.at + Vector3(-10.0f, 9.0f, -18.0f));
  eye->transform()->SetRotation(Quaternion::LookRotation(Vector3(10.0f, -8.0f, 18.0f)));
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->depth = 8.0f;
  camera->farClipPlane = 1500.0f;

  GameObject* canvas = ui_kit::ScreenCanvas("CountdownCanvas", 20);
  canvas->transform()->SetParent(root->transform(), false);
  engine::Text* label = ui_kit::Label(*canvas, "Count", "GET READY", {0.0f, 120.0f}, {900.0f, 260.0f}, 150);
  label->color = engine::Color(1.0f, 0.85f, 0.1f, 1.0f);
  auto clip = anim_kit::Clip("Countdown", 6.0f);
  engine::AnimationCurve left;
  // Thirteen keys, one each half second, run from 6 seconds left at time 0 down to 0 at time 6.
  for (int i = 0; i <= 12; ++i) left.AddKey(0.5f * static_cast<float>(i), 6.0f - 0.5f * static_cast<float>(i));
  // The curve drives a caption instead of a number: the setter turns the seconds left into one of
  // four texts of 1.5 seconds each. At 2 seconds into the clip 4 are left, which shows "3". The
  // empty path keeps the target on the label itself.
  clip->SetCurve("", "countdown", std::move(left), [](GameObject& target, float seconds) {
    auto* text = target.GetComponent<engine::Text>();
    if (text == nullptr) return;
    text->SetText(seconds > 4.5f ? "GET READY" : seconds > 3.0f ? "3" : seconds > 1.5f ? "2" : "1");
  });
  auto* animation = label->gameObject()->AddComponent<engine::Animation>();
  animation->clip = clip;
  animation->AddClip(clip, "Countdown");
  root->SetActive(false);
  return root;
}

void BuildRace() {
  // The story object is found by its name and must already be in the scene. Without it no gate,
  // checkpoint or countdown is made, because the gate's transforms are stored in the story.
  GameObject* found = GameObject::Find("MissionControl");
  MissionControl* story = found != nullptr ? found->GetComponent<MissionControl>() : nullptr;
  if (story == nullptr) return;
  BuildGate(*story);

  GameObject* root = GameObject::Create("Race");
  auto* music = root->AddComponent<engine::AudioSource>();
  music->clip = engine::AudioClip::Generate("RaceMusic", 8.0f, 330.0f);
  music->playOnAwake = false;
  music->volume = 0.5f;
  auto* race = root->AddComponent<RaceManager>();
  // RaceManager gets the checkpoints in table order, so their position in its list is their place
  // in the route.
  for (size_t i = 0; i < std::size(kCheckpoints); ++i) {
    GameObject* point = GameObject::Create("Checkpoint" + std::to_string(i), root->transform());
    point->transform()->SetPositionAndRotation(kCheckpoints[i].at, Quaternion::Euler(0, kCheckpoints[i].yaw, 0));
    race->checkPoints.emplace_back(point->transform());
  }
  GameObject* start = GameObject::Create("RaceStart", root->transform());
  start->transform()->SetPositionAndRotation(kRaceStart.at, Quaternion::Euler(0, kRaceStart.yaw, 0));
  race->startCarPos = start->transform();
  // The countdown is a root of its own, not a child of the race, so it has its own active state
  // and must be switched on separately.
  race->CDAnim = BuildCountdown();
  race->gogogo = engine::AudioClip::Generate("gogogo", 0.8f, 660.0f);
  if (UIManager* ui = BuildingDisplay()) race->JumpOutBtn = ui->jumpOutCarBtn;
  // The first mission in the story's list gives the race. The link goes both ways, from the race
  // to its giver and into the giver's list of races; with no missions the race is still built but
  // nothing here refers to it.
  if (!story->missions.empty()) {
    if (Mission* giver = story->missions.front().get()) {
      race->myMission = giver;
      giver->races.emplace_back(race);
    }
  }
  // Woken only by the giver starting the race.
  root->SetActive(false);
}

// ---------------------------------------------------------------------------------------
// Scares and cassettes

struct Creature {
  // The area is two low and high pairs: for the ghoul 20 to 60, then -90 to -40. The height is
  // used twice, as the scare's yPos and to shift its trigger zone.
  const char* name;
  engine::Vector4 area;
  float height;
  engine::Color color;
};
const Creature kCreatures[] = {
    {"Ghoul", {20.0f, 60.0f, -90.0f, -40.0f}, 1.0f, {0.35f, 0.5f, 0.3f}},
    {"Ghost", {-70.0f, -20.0f, 30.0f, 80.0f}, 4.0f, {0.92f, 0.92f, 0.95f}},
    {"Clown", {-90.0f, -50.0f, -90.0f, -50.0f}, 1.0f, {0.9f, 0.3f, 0.5f}},
};

void BuildScares() {
  GameObject* fxObject = GameObject::Find("FxManager");
  const FxManager* fx = fxObject != nullptr ? fxObject->GetComponent<FxManager>() : nullptr;
  // The creatures go under the FxManager's spooky group, so they follow its active state. Without
  // the manager or the group they are created at the top of the scene instead.
  GameObject* spooky = fx != nullptr ? fx->spookyStuff.get() : nullptr;
  const engine::MaterialPtr eyes = Paint("ScareEyes", {1.0f, 0.1f, 0.05f});
  for (const Creature& c : kCreatures) {
    GameObject* creature = GameObject::Create(c.name, spooky != nullptr ? spooky->transform() : nullptr);
    creature->tag = "Spooky";
    GameObject* body = GameObject::Create("Body", creature->transform());
    Shape("Torso", body->transform(), Vector3(0, 0.9f, 0), Vector3(0.9f, 1.8f, 0.6f), Paint(c.name, c.color));
    Shape("Head", body->transform(), Vector3(0, 2.1f, 0), Vector3(0.7f, 0.7f, 0.7f), Paint(c.name, c.color));
    for (float side : {-1.0f, 1.0f}) Shape("Eye", body->transform(), Vector3(0.15f * side, 2.2f, -0.36f), Vector3(0.12f, 0.12f, 0.05f), eyes);
    // It faces the player it lands in front of.
    body->transform()->SetLocalRotation(Quaternion::Euler(0, 180, 0));
    auto* zone = creature->AddComponent<engine::BoxCollider>();
    zone->SetIsTrigger(true);
    // Subtracting the height cancels out the creature's own: the ghost at 4 gets a centre of -2,
    // the others at 1 a centre of 1, and for each the zone ends up centred 2 above the ground.
    zone->SetCenter(Vector3(0, 2.0f - c.height, 0));
    zone->SetSize(Vector3(8.0f, 8.0f, 8.0f));
    auto* scare = creature->AddComponent<JumpScare>();
    scare->boundXZ = c.area;
    scare->yPos = c.height;
    // The body starts one unit low, springs to 0.6 above its place in a quarter of a second while
    // tilting, and settles by 0.8 seconds.
    PoseAnimator(*creature, std::string("Scare") + c.name, "Body",
                 {{"Scare", {{0.0f, {0, -1.0f, 0}, {}}, {0.25f, {0, 0.6f, 0}, {-15, 0, 0}}, {0.8f, {}, {}}}}});
  }
}

/// Two cassettes to carry (a crate-like box whose "Tv" core lights up at the hiding place)
/// and the hiding place, a shed west of the spawn.
void BuildCassettes() {
  const engine::MaterialPtr shell = Paint("Cassette", {0.12f, 0.12f, 0.14f});
  const engine::MaterialPtr label = Paint("CassetteLabel", {0.95f, 0.85f, 0.3f});
  const engine::MaterialPtr glow = Paint("CassetteGlow", {0.2f, 1.0f, 0.4f});
  const Vector3 spots[] = {{-52.0f, 0.5f, -38.0f}, {36.0f, 0.5f, 44.0f}};
  for (size_t i = 0; i < std::size(spots); ++i) {
    GameObject* cassette = Box("Cassette" + std::to_string(i), nullptr, spots[i], Vector3(0.6f, 0.4f, 0.15f), shell);
    // The cassette and its core carry different tags and separate colliders, so a touch can tell
    // the whole box from the part that lights up.
    cassette->tag = "Phzx";
    cassette->AddComponent<engine::Rigidbody>()->SetMass(2.0f);
    Shape("Label", cassette->transform(), Vector3(0, 0.05f, 0.08f), Vector3(0.4f, 0.2f, 0.01f), label);
    GameObject* core = GameObject::Create("Tv", cassette->transform());
    core->tag = "Tv";
    core->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.4f, 0.25f, 0.1f));
    GameObject* light = Shape("Glow", core->transform(), Vector3(0, 0.45f, 0), Vector3(0.5f, 0.5f, 0.5f), glow);
    // Only the glow is switched off; the core stays active so that its collider keeps working
    // while the cassette is dark.
    light->SetActive(false);
  }
  GameObject* shed = GameObject::Create("HidingPlace");
  shed->transform()->SetPosition(Vector3(-30.0f, 0.0f, -30.0f));
  const engine::MaterialPtr wood = Paint("Shed", {0.45f, 0.3f, 0.18f});
  // Walls stand at the back, left and right only. The side towards positive z is left open, so a
  // cassette can be carried in.
  Box("Back", shed->transform(), Vector3(0, 1.5f, -2.0f), Vector3(4.0f, 3.0f, 0.2f), wood);
  Box("Left", shed->transform(), Vector3(-2.0f, 1.5f, 0), Vector3(0.2f, 3.0f, 4.0f), wood);
  Box("Right", shed->transform(), Vector3(2.0f, 1.5f, 0), Vector3(0.2f, 3.0f, 4.0f), wood);
  Shape("Roof", shed->transform(), Vector3(0, 3.1f, 0), Vector3(4.4f, 0.2f, 4.4f), wood);
  GameObject* spot = GameObject::Create("Secret", shed->transform());
  spot->transform()->SetLocalPosition(Vector3(0, 1.0f, 0));
  auto* volume = spot->AddComponent<engine::BoxCollider>();
  // Centred one unit up, the volume covers the floor to a height of 2 and stays within the side
  // walls, whose inner faces are at 1.9. A cassette held against the outside therefore isn't
  // within it.
  volume->SetSize(Vector3(3.6f, 2.0f, 3.6f));
  volume->SetIsTrigger(true);
  spot->AddComponent<Secret>();
}

}  // namespace

// The order matters: templates are registered first because BuildTaxiJob creates a taxi at once,
// and the garage entries are filled before it looks one up. The hub, story, display and FxManager
// objects should exist by now. Without a hub only the templates are registered, and the race,
// scares and cassettes are left out too.
void BuildCityJobs() {
  engine::Engine& engine = engine::Engine::Current();
  engine.RegisterTemplate(kRider, [] { return BuildRider(); });
  engine.RegisterTemplate(kRaceCar, [] { return BuildRaceCar(); });
  engine.RegisterTemplate(kTaxi, [] { return BuildTaxi(); });
  GameManager* hub = BuildingHub();
  if (hub == nullptr) return;
  FillJobEntries(*hub);
  BuildTaxiJob(*hub);
  BuildRace();
  BuildScares();
  BuildCassettes();
}

}  // namespace game
