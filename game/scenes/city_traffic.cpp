// The city's traffic: looped waypoint lanes on the two roads near the spawn (slower before
// the turning circles at their ends, which stand on paved pads), spawners with weighted
// sedan variants on them, the parked cars of a "30" spawner, a navigation-agent car on
// the suburbs' route with its "CarNav" triggers, and a culled spare car. They stand in the
// city scene itself; the roads come with the first chunk.

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/city/ai_manager.h"
#include "game/city/car_ai.h"
#include "game/city/car_culler.h"
#include "game/city/car_spawner.h"
#include "game/city/vehicle_waypoint.h"
#include "game/core/game_manager.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/vehicle_templates.h"
#include "game/vehicles/ground_surface_instance.h"
#include "game/vehicles/ground_wait.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector3;
using scene_kit::Paint;
using scene_kit::Shape;

// The traffic sedans: a roof colour each, drawn by weight.
struct Variant {
  const char* name;
  engine::Color roof;
  int32_t weight;
};
constexpr Variant kVariants[] = {
    {"TrafficSedanWhite", {0.9f, 0.9f, 0.9f}, 50},
    {"TrafficSedanRed", {0.8f, 0.15f, 0.1f}, 30},
    {"TrafficSedanYellow", {0.95f, 0.8f, 0.1f}, 20},
};
constexpr const char* kParkedSedan = "30ParkedSedan";

// A lane point: where, the speed factor of the stretch leading to it and how near a car
// must come to have reached it.
struct LanePoint {
  float x, z, speed;
  float radius = 6.0f;
};

// Round the turning circles the points stand closer, so a car passes each one.
constexpr float kTurnRadius = 3.0f;

// Along the east-west road east of the spawn's crossing (right-hand traffic: eastbound at
// z -3, westbound at z 3). The road is too narrow for a car to turn round in, so each end
// has a turning circle of 8 m on a paved pad; the stretches slow down before it (each
// slower one brakes the car) and pick up after it.
const std::vector<LanePoint> kLaneEastWest = {
    {60, -3, 0.4f},  {130, -3, 0.6f}, {200, -3, 0.6f}, {270, -3, 0.6f}, {320, -3, 0.35f}, {345, -3, 0.25f},
    {360, -8, 0.2f, kTurnRadius},     {366.9f, -4, 0.2f, kTurnRadius},  {366.9f, 4, 0.2f, kTurnRadius},
    {360, 8, 0.2f, kTurnRadius},      {345, 3, 0.25f}, {320, 3, 0.4f},  {270, 3, 0.6f},   {200, 3, 0.6f},
    {130, 3, 0.6f},  {85, 3, 0.35f},  {60, 3, 0.25f},  {40, 8, 0.2f, kTurnRadius},       {33.1f, 4, 0.2f, kTurnRadius},
    {33.1f, -4, 0.2f, kTurnRadius},   {40, -8, 0.2f, kTurnRadius},
};
// Along the north-south road south of the spawn (northbound at x 3), with a turning
// circle short of the crossing and one at the south end.
const std::vector<LanePoint> kLaneNorthSouth = {
    {3, -170, 0.4f},  {3, -130, 0.6f}, {3, -95, 0.35f}, {3, -78, 0.25f},
    {8, -62, 0.2f, kTurnRadius},       {4, -55.1f, 0.2f, kTurnRadius},   {-4, -55.1f, 0.2f, kTurnRadius},
    {-8, -62, 0.2f, kTurnRadius},      {-3, -78, 0.25f}, {-3, -95, 0.4f}, {-3, -130, 0.6f}, {-3, -160, 0.35f},
    {-3, -175, 0.25f},                 {-8, -190, 0.2f, kTurnRadius},    {-4, -196.9f, 0.2f, kTurnRadius},
    {4, -196.9f, 0.2f, kTurnRadius},   {8, -190, 0.2f, kTurnRadius},
};
constexpr float kLaneHeight = 0.1f;

// The paved pads of the turning circles: centre (x, z) and size along x and z (longer
// along the road, where a car leaving the circle swings back into its lane).
struct Pad {
  float x, z, sizeX, sizeZ;
};
constexpr Pad kTurningPads[] = {{360, 0, 34, 26}, {40, 0, 34, 26}, {0, -62, 26, 34}, {0, -190, 26, 34}};

// Lane indices that get a spawner (the car heads for the point after it).
const std::vector<size_t> kSpawnsEastWest = {0, 2, 3, 11, 13, 14};
const std::vector<size_t> kSpawnsNorthSouth = {0, 1, 9, 10};
constexpr float kSpawnRise = 0.8f;

// A traffic sedan: the city's sedan with a coloured roof and the low-detail proxy that
// drives on while the car is switched off.
GameObject* BuildTrafficSedan(const Variant& v) {
  GameObject* car = engine::Instantiate(vehicle_templates::kSedan);
  if (car == nullptr) return nullptr;
  car->name = v.name;
  Shape("Roof", car->transform(), {0.0f, 0.95f, -0.2f}, {1.3f, 0.06f, 1.6f}, Paint(v.name, v.roof));
  GameObject* proxy = Shape("Lod", car->transform(), {0.0f, 0.1f, 0.0f}, {1.7f, 0.55f, 4.1f}, Paint("TrafficLod", v.roof));
  if (auto* vp = car->GetComponent<VehicleParent>()) {
    vp->carLod = proxy;
    vp->LOD_ini_pos = proxy->transform()->localPosition();
  }
  // The ground comes with the first chunk.
  car->AddComponent<GroundWait>();
  return car;
}

std::vector<VehicleWaypoint*> BuildLane(const std::string& name, const std::vector<LanePoint>& points) {
  engine::Transform* holder = GameObject::Create(name)->transform();
  std::vector<VehicleWaypoint*> lane;
  for (size_t i = 0; i < points.size(); ++i) {
    GameObject* point = GameObject::Create(name + "_" + std::to_string(i), holder);
    point->transform()->SetPosition({points[i].x, kLaneHeight, points[i].z});
    auto* w = point->AddComponent<VehicleWaypoint>();
    w->radius = points[i].radius;
    w->speed = points[i].speed;
    lane.push_back(w);
  }
  for (size_t i = 0; i < lane.size(); ++i) lane[i]->nextPoint = lane[(i + 1) % lane.size()];
  return lane;
}

// A spawner on a lane point, facing and heading for the next one.
void PlaceSpawner(const std::vector<VehicleWaypoint*>& lane, size_t i) {
  if (i >= lane.size()) return;
  VehicleWaypoint* next = lane[i]->nextPoint.get();
  if (next == nullptr) return;
  const Vector3 at = lane[i]->transform()->position() + Vector3(0.0f, kSpawnRise, 0.0f);
  const Vector3 along = next->transform()->position() - lane[i]->transform()->position();
  GameObject* spot = GameObject::Create("CarSpawner");
  spot->SetActive(false);  // filled in before it wakes and spawns
  spot->transform()->SetPositionAndRotation(at, engine::Quaternion::LookRotation(Vector3(along.x, 0.0f, along.z)));
  auto* spawner = spot->AddComponent<CarSpawner>();
  for (const Variant& v : kVariants) {
    spawner->cars.emplace_back(v.name);
    spawner->spawnChances.push_back(v.weight);
  }
  spawner->spawnChance = 100;  // the roads near the spawn are busy
  spawner->aiTarget = next->transform();
  spot->SetActive(true);
}

// The pads the turning circles are driven on, paved like the roads.
void BuildTurningPads() {
  engine::Transform* holder = GameObject::Create("TurningPads")->transform();
  const engine::MaterialPtr paint = Paint("Road", {0.2f, 0.2f, 0.22f});
  for (const Pad& p : kTurningPads) {
    GameObject* pad = scene_kit::Box("TurningPad", holder, {p.x, 0.05f, p.z}, {p.sizeX, 0.1f, p.sizeZ}, paint);
    auto* surface = pad->AddComponent<GroundSurfaceInstance>();
    surface->surfaceType = 0;
    surface->friction = 1.0f;
    pad->AddComponent<engine::NavMeshSurface>();
  }
}

// Sedans parked by the east-west road: one of the spots gets the car.
void PlaceParkedSpawner() {
  GameObject* spot = GameObject::Create("ParkedCarSpawner");
  spot->SetActive(false);
  spot->transform()->SetPositionAndRotation({-30.0f, kSpawnRise, 8.5f}, engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
  for (float x : {-45.0f, -60.0f}) {
    GameObject* other = GameObject::Create("ParkedSpot", spot->transform());
    other->transform()->SetPositionAndRotation({x, kSpawnRise, 8.5f}, engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
  }
  spot->AddComponent<CarSpawner>()->cars = {kParkedSedan};
  spot->SetActive(true);
}

// A box car on a navigation agent driving round a square in the suburbs.
void BuildAgentCar(AIManager& population) {
  const Vector3 route[] = {{-30, 0.1f, -250}, {30, 0.1f, -250}, {30, 0.1f, -320}, {-30, 0.1f, -320}, {-30, 0.1f, -250}};
  engine::Transform* holder = GameObject::Create("CarTargets")->transform();
  population.carTargets.clear();
  for (size_t i = 0; i < std::size(route); ++i) {
    GameObject* mark = GameObject::Create("CarTarget" + std::to_string(i), holder);
    mark->transform()->SetPosition(route[i]);
    mark->tag = "CarNav";
    auto* volume = mark->AddComponent<engine::BoxCollider>();
    volume->SetIsTrigger(true);
    volume->SetSize({8.0f, 4.0f, 8.0f});
    population.carTargets.emplace_back(mark->transform());
  }
  GameObject* car = GameObject::Create("AgentCar");
  car->SetActive(false);
  car->transform()->SetPosition({-30.0f, 0.1f, -285.0f});
  const engine::MaterialPtr paint = Paint("AgentCar", {0.2f, 0.6f, 0.3f});
  Shape("Body", car->transform(), {0.0f, 0.7f, 0.0f}, {1.8f, 0.8f, 4.0f}, paint);
  Shape("Cabin", car->transform(), {0.0f, 1.35f, -0.3f}, {1.5f, 0.5f, 2.0f}, paint);
  auto* brain = car->AddComponent<Car_AI>();
  for (float x : {-0.9f, 0.9f}) {
    for (float z : {-1.3f, 1.3f}) {
      brain->wheels.emplace_back(
          Shape("Wheel", car->transform(), {x, 0.35f, z}, {0.25f, 0.7f, 0.7f}, Paint("AgentWheel", {0.1f, 0.1f, 0.1f}))
              ->transform());
    }
  }
  auto* box = car->AddComponent<engine::BoxCollider>();
  box->SetCenter({0.0f, 0.9f, 0.0f});
  box->SetSize({1.8f, 1.4f, 4.0f});
  auto* body = car->AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  auto* agent = car->AddComponent<engine::NavMeshAgent>();
  agent->SetRadius(1.2f);
  agent->SetSpeed(8.0f);
  agent->SetAngularSpeed(120.0f);
  car->SetActive(true);
}

// A spare sedan in the docks kept switched off by its culler.
void PlaceCulledCar() {
  GameObject* car = engine::Instantiate(kVariants[0].name, {420.0f, 0.78f, 9.0f}, engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
  if (car == nullptr) return;
  GameObject* culler = GameObject::Create("CarCuller");
  culler->AddComponent<CarCuller>()->car = car->transform();
}

}  // namespace

void BuildCityTraffic() {
  engine::Engine& engine = engine::Engine::Current();
  for (const Variant& v : kVariants) {
    engine.RegisterTemplate(v.name, [&v] { return BuildTrafficSedan(v); });
  }
  engine.RegisterTemplate(kParkedSedan, [] { return BuildTrafficSedan({kParkedSedan, {0.3f, 0.3f, 0.35f}, 1}); });

  if (GameManager* hub = BuildingHub()) {
    hub->aiCars.clear();
    for (const Variant& v : kVariants) hub->aiCars.emplace_back(v.name);
  }
  BuildTurningPads();
  const std::vector<VehicleWaypoint*> eastWest = BuildLane("LaneEastWest", kLaneEastWest);
  const std::vector<VehicleWaypoint*> northSouth = BuildLane("LaneNorthSouth", kLaneNorthSouth);
  for (size_t i : kSpawnsEastWest) PlaceSpawner(eastWest, i);
  for (size_t i : kSpawnsNorthSouth) PlaceSpawner(northSouth, i);
  PlaceParkedSpawner();
  PlaceCulledCar();
  GameObject* holder = GameObject::Find("AIManager");
  if (AIManager* population = holder != nullptr ? holder->GetComponent<AIManager>() : nullptr) BuildAgentCar(*population);
}

}  // namespace game
