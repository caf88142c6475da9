// The city's cheats and car orders: the cheat code list, the spawn cheats, the order
// templates (body-colour variants of the built vehicles), the coin shop's formula car and
// chair, the zombie points round the square by the start and the zombie lever.

#include "game/scenes/city_cheats.h"

#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_manager.h"
#include "game/fx/interactable.h"
#include "game/scenes/city_people.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/vehicle_templates.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace city_cheats {

// The work is done in the lambda, on each instantiation and not at registration. It captures its
// values by copy because they must outlive this call, and looks for `base` only then, so a variant
// may be registered before its base. If the base is missing or fails to build, the result is null.
void RegisterVariant(const std::string& name, const std::string& base, engine::Color paint, int garageId) {
  engine::Engine::Current().RegisterTemplate(name, [name, base, paint, garageId]() -> engine::GameObject* {
    if (!engine::Engine::Current().HasTemplate(base)) {
      engine::Log::Warning("Vehicle variant " + name + ": no template '" + base + "'");
      return nullptr;
    }
    engine::GameObject* car = engine::Instantiate(base, nullptr);
    if (car == nullptr) return nullptr;
    if (VehicleParent* vp = car->GetComponent<VehicleParent>()) {
      // Garage index 0 is a real index, so a negative number is the mark for keeping the base's
      // own id; the car orders pass -1.
      if (garageId >= 0) vp->id = garageId;
      // The body keeps this colour: it is the only one it may pick.
      engine::MaterialPtr body = scene_kit::Paint(name.c_str(), paint);
      vp->materials = {body};
      // The list above only limits later picks; the renderer has to be painted as well for the
      // colour to show on the body now.
      if (engine::MeshRenderer* shell = vp->myRenderer.get()) shell->SetSharedMaterial(body);
    }
    return car;
  });
}

}  // namespace city_cheats

namespace {

using engine::Color;
using engine::Vector3;
namespace templates = vehicle_templates;

// Both the crate's registration and the "crate" spawn cheat go by this name, so they can't drift
// apart.
constexpr const char* kCrate = "CheatCrate";

// Rows 0..16 of the numbered cheats, in order.
const char* const kCheatCodes[] = {"moonwalk",  "tinygonk",  "biggonk",    "roadrunner", "superslap", "giantpeople",
                                   "tinypeople", "freecar",  "mostwanted", "nitro",      "daytime",   "evening",
                                   "nighttime",  "freshstart", "boomtown",  "chibitown",  "godmode"};

// One car order. `field` is a pointer to a GameManager string member, which lets a table row say
// which member receives the template name.
struct Order {
  std::string GameManager::*field;
  const char* name;
  const char* base;
  Color paint;
};

// FillCheats turns each row into a template and a filled member, so a new order needs just its
// row. The O_Kart row, for example, registers "O_Kart" as a red kBike and stores that name in
// hub.O_Kart. Rows with the same base differ in nothing but name and colour.
const Order kOrders[] = {
    {&GameManager::O_MicroVan, "O_MicroVan", templates::kTruck, {0.95f, 0.95f, 0.9f}},
    {&GameManager::O_BuggyChiron, "O_BuggyChiron", templates::kRocketCar, {0.1f, 0.2f, 0.6f}},
    {&GameManager::O_ClassicVroom, "O_ClassicVroom", templates::kSedan, {0.55f, 0.1f, 0.1f}},
    {&GameManager::O_GonkMustang, "O_GonkMustang", templates::kSedan, {0.95f, 0.55f, 0.05f}},
    {&GameManager::O_SheepbotghiniGT2, "O_SheepbotghiniGT2", templates::kRocketCar, {0.5f, 0.9f, 0.1f}},
    {&GameManager::O_Lambo, "O_Lambo", templates::kRocketCar, {1.0f, 0.8f, 0.0f}},
    {&GameManager::O_Rampy, "O_Rampy", templates::kTruck, {0.4f, 0.4f, 0.45f}},
    {&GameManager::O_Buggati, "O_Buggati", templates::kRocketCar, {0.05f, 0.3f, 0.9f}},
    {&GameManager::O_Kart, "O_Kart", templates::kBike, {0.9f, 0.1f, 0.1f}},
    {&GameManager::O_Quad, "O_Quad", templates::kBike, {0.3f, 0.5f, 0.2f}},
    {&GameManager::O_Skate, "O_Skate", templates::kBike, {0.8f, 0.3f, 0.8f}},
    {&GameManager::O_MuscleCar, "O_MuscleCar", templates::kSedan, {0.1f, 0.1f, 0.1f}},
    {&GameManager::O_Delorean, "O_Delorean", templates::kSedan, {0.75f, 0.77f, 0.8f}},
    {&GameManager::O_Sanchez, "O_Sanchez", templates::kBike, {0.95f, 0.6f, 0.1f}},
    {&GameManager::O_Cycle, "O_Cycle", templates::kBike, {0.2f, 0.6f, 0.9f}},
    {&GameManager::O_Thanos, "O_Thanos", templates::kTruck, {0.45f, 0.2f, 0.6f}},
    {&GameManager::O_Santa, "O_Santa", templates::kTruck, {0.85f, 0.05f, 0.05f}},
    {&GameManager::O_Daig, "O_Daig", templates::kSedan, {0.2f, 0.7f, 0.6f}},
    {&GameManager::O_Segway, "O_Segway", templates::kBike, {0.15f, 0.15f, 0.15f}},
    {&GameManager::O_TuKTuK, "O_TuKTuK", templates::kSedan, {0.1f, 0.65f, 0.2f}},
    {&GameManager::O_Formula, "O_Formula", templates::kRocketCar, {0.9f, 0.0f, 0.1f}},
    {&GameManager::O_Chair, "O_Chair", templates::kBike, {0.35f, 0.35f, 0.4f}},
};

// The crate is assembled from scratch on each instantiation, with no base template behind it. The
// rigidbody makes it a loose object of mass 20 and not a fixed box.
void RegisterCrate() {
  engine::Engine::Current().RegisterTemplate(kCrate, [] {
    engine::GameObject* crate =
        scene_kit::Box(kCrate, nullptr, Vector3::zero(), Vector3(1.2f, 1.2f, 1.2f),
                       scene_kit::Paint("CrateWood", {0.6f, 0.42f, 0.2f}));
    crate->AddComponent<engine::Rigidbody>()->SetMass(20.0f);
    return crate;
  });
}

// The code list and the spawn cheats are replaced as a whole, so anything the hub held there
// before is lost. Orders and cheats store template names, not objects; nothing is spawned here.
void FillCheats(GameManager& hub) {
  hub.cheatCodes.assign(std::begin(kCheatCodes), std::end(kCheatCodes));
  for (const Order& order : kOrders) {
    city_cheats::RegisterVariant(order.name, order.base, order.paint, -1);
    hub.*order.field = order.name;
  }
  RegisterCrate();
  auto cheat = [](const char* name, std::string what, bool face) {
    SpawnCheat c;
    c.cheatName = name;
    c.objectToSpawn = std::move(what);
    c.facePlayer = face;
    return c;
  };
  hub.spawnCheats = {cheat("buddy", kManTemplate, true), cheat("braaains", kZombieTemplate, true),
                     cheat("crate", kCrate, false), cheat("gimmecar", templates::kSedan, true)};
}

/// Six points round the square south-west of the start, and the lever on its corner post.
void BuildZombieSquare(GameManager& hub) {
  constexpr Vector3 kSquare{-20.0f, 0.1f, -20.0f};
  constexpr float kHalf = 12.0f;
  // Four corners and the middles of the two sides along x, in order round the square. They are
  // local to the square's object, so the first lands at (-32, 0.1, -32) in the world.
  const Vector3 corners[] = {{-kHalf, 0, -kHalf}, {0, 0, -kHalf}, {kHalf, 0, -kHalf},
                             {kHalf, 0, kHalf},   {0, 0, kHalf},  {-kHalf, 0, kHalf}};
  engine::GameObject* square = engine::GameObject::Create("ZombieSquare");
  square->transform()->SetPosition(kSquare);
  for (size_t i = 0; i < std::size(corners); ++i) {
    engine::GameObject* point = engine::GameObject::Create("ZombiePoint" + std::to_string(i), square->transform());
    point->transform()->SetLocalPosition(corners[i]);
    // Points are appended, so any the hub already holds stay in front of these six.
    hub.zombiePoints.emplace_back(point->transform());
  }
  // The lever box on its post, a little south-west of the start, in reach of the interact button.
  scene_kit::Box("ZombieLeverPost", nullptr, Vector3(-6.0f, 0.75f, -4.0f), Vector3(0.3f, 1.5f, 0.3f),
                 scene_kit::Paint("LeverPost", {0.3f, 0.3f, 0.32f}));
  // A unit box, so the handle's local position is in metres.
  engine::GameObject* box = scene_kit::Box("ZombieLever", nullptr, Vector3(-6.0f, 2.0f, -4.0f), Vector3(1.0f, 1.0f, 1.0f),
                                           scene_kit::Paint("LeverBox", {0.45f, 0.6f, 0.2f}));
  // The box, not the post, carries the tag and the Interactable. Its underside at 2.0 - 0.5 = 1.5
  // meets the post's top at 0.75 + 0.75 = 1.5, so a change to one height needs the other changed
  // too.
  box->tag = "Act";
  // The handle is longer than the box is deep: centred at -0.184 with length 1.4, it runs from
  // -0.884 to 0.516 in z and so sticks out mainly on the -z side.
  engine::GameObject* handle = scene_kit::Shape("Handle", box->transform(), Vector3(0.286f, -0.09f, -0.184f),
                                                Vector3(0.1f, 0.1f, 1.4f), scene_kit::Paint("LeverHandle", {0.8f, 0.1f, 0.1f}));
  auto* lever = box->AddComponent<Interactable>();
  lever->Music = false;
  lever->zombieSwitch = true;
  lever->thingToSwitch = handle;
}

}  // namespace

// Needs the hub to exist already: without one it returns before registering anything, so the order
// templates and the crate are missing as well as the zombie square.
void BuildCityCheats() {
  GameManager* hub = BuildingHub();
  if (hub == nullptr) return;
  FillCheats(*hub);
  BuildZombieSquare(*hub);
}

}  // namespace game
