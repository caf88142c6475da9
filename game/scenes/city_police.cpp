// The city's police: officer, police car and helicopter templates, the three districts
// with their spawn points, the arrest props and jail, the in-vehicle arrest overlay, the
// sleeping prop and the lot under the far bed.

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/text.h"
#include "game/city/ai_manager.h"
#include "game/city/follow_ai.h"
#include "game/city/police_helicopter.h"
#include "game/city/police_locator_ui.h"
#include "game/city/siren_lights.h"
#include "game/core/game_manager.h"
#include "game/scenes/city_arrest_views.h"
#include "game/scenes/city_people.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/ui_kit.h"
#include "game/scenes/vehicle_templates.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector3;
using scene_kit::Box;
using scene_kit::Paint;
using scene_kit::Shape;

// These strings tie three places together: the templates are registered under them, AIManager is
// handed them as its popo and heli fields, and the built cars and helicopter carry them as object
// names.
constexpr const char* kPopo = "popo";
constexpr const char* kPopoHeavy = "popoHeavy";
constexpr const char* kPopoCar = "popoCar";
constexpr const char* kPoliceCarBig = "policeCarBig";
constexpr const char* kPoliceHeli = "policeHeli";

// A district's centre and its spawn points (downtown, docks, suburbs).
struct District {
  // World position, like the spawns below, not an offset: Point() sets world coordinates even
  // under a parent.
  Vector3 centre;
  // Two spawns at opposite corners around the centre. The fill loop in BuildCityPolice counts to
  // two on its own, so change both together.
  Vector3 spawns[2];
};
// The order matters: entry 0 fills areaOneTargets, entry 1 areaTwoTargets and entry 2
// areaThreeTargets.
constexpr District kDistricts[3] = {
    {{0.0f, 0.5f, 0.0f}, {{-60.0f, 0.5f, 60.0f}, {60.0f, 0.5f, -60.0f}}},
    {{400.0f, 0.5f, 0.0f}, {{340.0f, 0.5f, 80.0f}, {460.0f, 0.5f, -80.0f}}},
    {{0.0f, 0.5f, -400.0f}, {{-80.0f, 0.5f, -340.0f}, {80.0f, 0.5f, -460.0f}}},
};
const Vector3 kIdleTarget{400.0f, 0.5f, 150.0f};
// The jail and the release point in the small town.
const Vector3 kJail{-400.0f, 0.0f, -760.0f};
// 30 m from the jail along negative z, so the character is let go outside the cell rather than in
// it.
const Vector3 kRelease{-400.0f, 0.6f, -790.0f};

// Gives each sound a child object of its own, so one car can carry a siren and a radio with
// separate settings. Parenting without keeping the world position leaves the source at the owner's
// origin, and it moves with the owner.
engine::AudioSource* Source(GameObject& owner, const std::string& name, bool loop) {
  GameObject* holder = GameObject::Create(name);
  holder->transform()->SetParent(owner.transform(), false);
  auto* source = holder->AddComponent<engine::AudioSource>();
  source->loop = loop;
  source->spatialBlend = 1.0f;
  return source;
}

// Layers that hide a police car's target: the city's houses, blocks and towers.
constexpr int kViewBlockMask = (1 << 15) | (1 << 16) | (1 << 17);
constexpr float kPoliceFollowDistance = 8.0f;
// One name shared by the template, the built body and the pilotRagdoll fields of both the cars and
// the helicopter, which refer to the body by this string.
constexpr const char* kOfficerRagdoll = "OfficerRagdoll";

// A shot-out officer falling out of the car: a loose body that goes after a while.
GameObject* BuildOfficerRagdoll() {
  GameObject* body = Box(kOfficerRagdoll, nullptr, Vector3::zero(), {0.45f, 1.7f, 0.35f}, Paint("OfficerDown", {0.15f, 0.25f, 0.6f}));
  body->tag = "Ragdoll";
  auto* rb = body->AddComponent<engine::Rigidbody>();
  rb->SetMass(70.0f);
  // The removal is scheduled while the body is built, so whoever spawns one does not have to keep
  // track of it.
  engine::Destroy(body, 20.0f);
  return body;
}

// A sedan turned police car: driver, siren and radio, roof lights, an officer at the wheel
// (shootable through the "PDriver" volume, his neck turning to the camera).
GameObject* BuildPoliceCar(const char* name, float scale, bool big) {
  // Depends on the sedan template being available when a police car is built. If it is not, the
  // null goes back to whoever asked for the car.
  GameObject* car = engine::Instantiate(vehicle_templates::kSedan);
  if (car == nullptr) return nullptr;
  car->name = name;
  // Everything attached below uses local positions and scales with the car: at 1.3 the roof lights
  // at height 1.05 end up 1.365 above the car's origin.
  car->transform()->SetLocalScale(Vector3::one() * scale);
  if (auto* vp = car->GetComponent<VehicleParent>()) vp->popoCar = true;
  auto* driver = car->AddComponent<FollowAI>();
  driver->sirenAud = Source(*car, "Siren", true);
  // True for the big car only, while popoCar on VehicleParent is set for both kinds, so one flag
  // cannot stand in for the other.
  driver->IsPoliceCar = big;
  driver->PopoAud = Source(*car, "Radio", true);
  driver->viewBlockMask = kViewBlockMask;
  driver->followDistance = kPoliceFollowDistance;
  driver->pilotRagdoll = kOfficerRagdoll;
  // Both lamps hang from one object, so FollowAI gets the bar as a whole through flashyLights
  // while SirenLights gets red and blue separately.
  GameObject* lightBar = GameObject::Create("FlashyLights", car->transform());
  auto* lights = car->AddComponent<SirenLights>();
  lights->red = Shape("RoofRed", lightBar->transform(), {-0.35f, 1.05f, 0.0f}, {0.5f, 0.15f, 0.25f},
                      Paint("SirenRed", {1.0f, 0.1f, 0.1f}));
  lights->blue = Shape("RoofBlue", lightBar->transform(), {0.35f, 1.05f, 0.0f}, {0.5f, 0.15f, 0.25f},
                       Paint("SirenBlue", {0.1f, 0.3f, 1.0f}));
  driver->flashyLights = lightBar;
  // An unscaled holder for both the officer's shape and his hit volume. Under the officer the
  // volume would shrink by his scale, from 0.5 x 0.8 x 0.5 to 0.2 x 0.4 x 0.15.
  GameObject* seat = GameObject::Create("Seat", car->transform());
  seat->transform()->SetLocalPosition({-0.4f, 0.6f, 0.1f});
  GameObject* officer = Shape("Officer", seat->transform(), Vector3::zero(), {0.4f, 0.5f, 0.3f},
                              Paint("OfficerSeat", {0.1f, 0.15f, 0.45f}));
  // The officer's scale applies here: 0.3 up becomes 0.3 * 0.5 = 0.15 above his centre, and the
  // cap's 0.1 adds another 0.05. Resizing the officer moves and resizes the cap too.
  GameObject* neck = GameObject::Create("Neck", officer->transform());
  neck->transform()->SetLocalPosition({0.0f, 0.3f, 0.0f});
  Shape("Cap", neck->transform(), {0.0f, 0.1f, 0.0f}, {0.3f, 0.12f, 0.3f}, Paint("OfficerCap", {0.05f, 0.05f, 0.2f}));
  driver->popoNeck = neck->transform();
  // Built for both kinds of car; what sets them apart is popoAnim, assigned at the end.
  GameObject* hitBox = GameObject::Create("PDriver", seat->transform());
  auto* volume = hitBox->AddComponent<engine::BoxCollider>();
  // A trigger, so the volume can be detected without pushing against anything in or around the
  // car.
  volume->SetIsTrigger(true);
  volume->SetSize({0.5f, 0.8f, 0.5f});
  // The big car's officer is part of the body; only the small car's can be shot out.
  if (!big) driver->popoAnim = officer->transform();
  return car;
}

// The police helicopter: the swaying body with the hull as its first child and the
// rotors, the shootable "HeliBody" and "Pilot", the "Tv" part explosions reach, the
// spotlight and the sniper with his laser.
GameObject* BuildPoliceHeli() {
  GameObject* root = GameObject::Create(kPoliceHeli);
  auto* body = root->AddComponent<engine::Rigidbody>();
  // Kinematic and without gravity: forces and falling do not move the helicopter, its position has
  // to be set by code.
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  const engine::MaterialPtr paint = Paint("HeliBody", {0.15f, 0.2f, 0.5f});
  const engine::MaterialPtr rotorPaint = Paint("HeliRotor", {0.1f, 0.1f, 0.1f});
  GameObject* sway = GameObject::Create("Sway", root->transform());
  // Created before the rotors to stay child 0 of Sway. PoliceHelicopter receives Sway and the
  // rotors below but no reference to the hull, so the order of creation is part of the contract.
  GameObject* hull = GameObject::Create("Hull", sway->transform());
  Shape("Cabin", hull->transform(), Vector3::zero(), {2.5f, 2.0f, 5.0f}, paint);
  Shape("Tail", hull->transform(), {0.0f, 0.3f, -4.0f}, {0.4f, 0.4f, 4.0f}, paint);
  Shape("Skids", hull->transform(), {0.0f, -1.2f, 0.0f}, {2.2f, 0.15f, 3.5f}, rotorPaint);
  GameObject* rotor = Shape("Rotor", sway->transform(), {0.0f, 1.3f, 0.0f}, {9.0f, 0.1f, 0.4f}, rotorPaint);
  GameObject* tailRotor = Shape("TailRotor", sway->transform(), {0.3f, 0.6f, -6.0f}, {0.1f, 1.6f, 0.2f}, rotorPaint);
  // Same size as the cabin but attached to the root, so this solid box does not follow the motion
  // of Sway.
  GameObject* hullBox = GameObject::Create("HeliBody", root->transform());
  hullBox->AddComponent<engine::BoxCollider>()->SetSize({2.5f, 2.0f, 5.0f});
  GameObject* tv = GameObject::Create("Tv", root->transform());
  tv->tag = "Tv";
  auto* tvBox = tv->AddComponent<engine::BoxCollider>();
  tvBox->SetIsTrigger(true);
  // Larger than the solid box by 0.25 on the sides, top and bottom and by 0.5 at nose and tail, so
  // it can be reached from just outside the hull.
  tvBox->SetSize({3.0f, 2.5f, 6.0f});
  GameObject* cockpit = GameObject::Create("Cockpit", root->transform());
  cockpit->transform()->SetLocalPosition({0.0f, 0.2f, 1.6f});
  GameObject* pilot = Shape("Pilot", cockpit->transform(), Vector3::zero(), {0.5f, 0.7f, 0.4f},
                            Paint("HeliPilot", {0.8f, 0.6f, 0.2f}));
  auto* pilotBox = pilot->AddComponent<engine::BoxCollider>();
  pilotBox->SetIsTrigger(true);
  GameObject* lamp = Shape("Searchlight", root->transform(), {0.0f, -1.1f, 2.0f}, {0.5f, 0.3f, 0.5f},
                           Paint("HeliLight", {1.0f, 1.0f, 0.7f}));
  // Tilts the beam 60 degrees below the horizon. From the patrol's starting height of 50 the lamp
  // hangs at 48.9 and meets ground at height 0 after 48.9 / 0.866, about 56, well within the range
  // of 80.
  lamp->transform()->SetLocalEulerAngles({60.0f, 0.0f, 0.0f});
  auto* spot = lamp->AddComponent<engine::Light>();
  spot->type = engine::LightType::Spot;
  spot->range = 80.0f;
  GameObject* sniper = Shape("Sniper", root->transform(), {1.4f, -0.5f, 1.0f}, {0.3f, 0.3f, 0.9f},
                             Paint("HeliSniper", {0.1f, 0.1f, 0.12f}));
  GameObject* beam = GameObject::Create("Laser", sniper->transform());
  // Half a unit along the scaled sniper shape is its front face, 0.5 * 0.9 = 0.45 ahead of its
  // centre, so the beam starts at the tip.
  beam->transform()->SetLocalPosition({0.0f, 0.0f, 0.5f});
  auto* laser = beam->AddComponent<engine::LineRenderer>();
  laser->startWidth = laser->endWidth = 0.08f;
  laser->startColor = laser->endColor = engine::Color(1.0f, 0.05f, 0.05f, 1.0f);
  laser->SetSharedMaterial(Paint("HeliLaser", {1.0f, 0.05f, 0.05f}));
  laser->SetPositionCount(2);
  // Off at first, because neither of the two points has been given a position yet.
  laser->SetEnabled(false);

  auto* heli = root->AddComponent<PoliceHelicopter>();
  // The swaying child, not the root that holds the rigidbody: the colliders, searchlight and
  // sniper on the root stay out of the sway.
  heli->heliRoot = sway->transform();
  heli->wings = rotor->transform();
  heli->tailWing = tailRotor->transform();
  heli->pilot = pilot;
  heli->pilotRagdoll = kOfficerRagdoll;
  heli->spotLight = spot;
  heli->SniperArm = sniper->transform();
  heli->laser = laser;
  heli->close = {25.0f, 8.0f};
  heli->mid = {80.0f, 18.0f};
  heli->sinSpeed = 0.02f;
  heli->xDist = 2.0f;
  heli->zDist = 6.0f;
  // The icon lives on the minimap, not under the helicopter, so it outlasts any one helicopter. A
  // later one finds it by name and reuses it as it is, shown or hidden; only a new icon is hidden
  // here. Without a minimap uiWings stays unset.
  if (UIManager* ui = UIManager::Instance(); ui != nullptr && ui->miniMap) {
    engine::Transform* kept = ui->miniMap->transform()->Find("PoliceHeliIcon");
    GameObject* icon = kept != nullptr ? kept->gameObject() : nullptr;
    if (icon == nullptr) {
      icon = ui_kit::Panel(*ui->miniMap->gameObject(), "PoliceHeliIcon", {0.0f, 0.0f}, {22.0f, 6.0f},
                           {0.2f, 0.4f, 1.0f, 1.0f})->gameObject();
      icon->SetActive(false);
    }
    heli->uiWings = icon;
  }
  return root;
}

// Parents first, then sets the world position, so the coordinates hold whatever the parent is. The
// first docks spawn, x 340 and z 80 under a centre at x 400 and z 0, gets the local offset -60 and
// 80.
engine::Transform* Point(const std::string& name, engine::Transform* parent, Vector3 at) {
  engine::Transform* t = GameObject::Create(name)->transform();
  t->SetParent(parent, false);
  t->SetPosition(at);
  return t;
}

// Returns its argument so a prop can be created and hidden in one expression. Parts added to it
// later stay unseen until the root is activated.
GameObject* Hidden(GameObject* object) {
  object->SetActive(false);
  return object;
}

}  // namespace

// The templates are registered first because the patrol helicopter is instantiated further down.
// The minimap should exist by then, as its icon is looked up only while a helicopter is built. A
// missing AIManager skips the districts and the patrol but not the arrest props.
void BuildCityPolice() {
  engine::Engine& engine = engine::Engine::Current();
  RegisterOfficerTemplate(engine, kPopo, {0.15f, 0.25f, 0.6f});
  RegisterOfficerTemplate(engine, kPopoHeavy, {0.12f, 0.12f, 0.14f});
  engine.RegisterTemplate(kPopoCar, [] { return BuildPoliceCar(kPopoCar, 1.0f, false); });
  engine.RegisterTemplate(kPoliceCarBig, [] { return BuildPoliceCar(kPoliceCarBig, 1.3f, true); });
  engine.RegisterTemplate(kPoliceHeli, [] { return BuildPoliceHeli(); });
  engine.RegisterTemplate(kOfficerRagdoll, [] { return BuildOfficerRagdoll(); });

  GameObject* holder = GameObject::Find("AIManager");
  AIManager* police = holder != nullptr ? holder->GetComponent<AIManager>() : nullptr;
  if (police != nullptr) {
    police->popo = kPopo;
    police->popoHeavy = kPopoHeavy;
    police->popoCar = kPopoCar;
    police->policeCarBig = kPoliceCarBig;
    police->policeHeli = kPoliceHeli;
    engine::Transform* areas = GameObject::Create("PoliceAreas")->transform();
    // This list and the three spawn lists are emptied before filling, so they hold just the points
    // made here and the area index matches the district index.
    police->policeAreas.clear();
    std::vector<engine::Ref<engine::Transform>>* lists[3] = {&police->areaOneTargets, &police->areaTwoTargets,
                                                             &police->areaThreeTargets};
    for (int i = 0; i < 3; ++i) {
      const std::string area = "PoliceArea" + std::to_string(i);
      engine::Transform* centre = Point(area, areas, kDistricts[i].centre);
      police->policeAreas.emplace_back(centre);
      lists[i]->clear();
      for (int k = 0; k < 2; ++k) lists[i]->emplace_back(Point(area + "Spawn" + std::to_string(k), centre, kDistricts[i].spawns[k]));
    }
    police->popoCarIdleTarget = Point("PopoCarIdleTarget", nullptr, kIdleTarget);
    // One helicopter patrols the city from the start.
    if (GameObject* patrol = engine::Instantiate(kPoliceHeli, {0.0f, 50.0f, -700.0f}, engine::Quaternion::identity())) {
      if (auto* heli = patrol->GetComponent<PoliceHelicopter>()) heli->IsIdle = true;
    }
  }

  GameManager* hub = BuildingHub();
  // Without a hub nothing below is built, and that includes the lot at the end, which does not
  // itself use the hub.
  if (hub == nullptr) return;
  // The arrest on foot: two officers holding the character.
  GameObject* arrest = Hidden(GameObject::Create("BustedScene1"));
  const engine::MaterialPtr uniform = Paint("ArrestUniform", {0.15f, 0.25f, 0.6f});
  Shape("OfficerL", arrest->transform(), {-0.8f, 0.9f, 0.0f}, {0.5f, 1.8f, 0.4f}, uniform);
  Shape("OfficerR", arrest->transform(), {0.8f, 0.9f, 0.0f}, {0.5f, 1.8f, 0.4f}, uniform);
  Shape("Suspect", arrest->transform(), {0.0f, 0.9f, 0.0f}, {0.5f, 1.8f, 0.4f}, Paint("Suspect", {0.8f, 0.6f, 0.2f}));
  hub->bustedScene1 = arrest;
  // The jail in the small town, with bars in front.
  GameObject* jail = Hidden(GameObject::Create("BustedScene2"));
  jail->transform()->SetPosition(kJail);
  const engine::MaterialPtr wall = Paint("JailWall", {0.5f, 0.5f, 0.52f});
  Shape("Back", jail->transform(), {0.0f, 2.0f, -3.0f}, {8.0f, 4.0f, 0.3f}, wall);
  // Seven bars 1 m apart, local x from -3 to 3, at z 3 opposite the back wall at z -3. The first
  // stands at world x -403, z -757.
  for (int i = 0; i < 7; ++i) {
    Shape("Bar" + std::to_string(i), jail->transform(), {-3.0f + static_cast<float>(i), 2.0f, 3.0f}, {0.1f, 4.0f, 0.1f},
          Paint("JailBar", {0.15f, 0.15f, 0.15f}));
  }
  hub->bustedScene2 = jail;
  // Kept outside the jail's hierarchy, so hiding or moving that prop leaves the release point
  // alone.
  hub->playerBustedPos = Point("PlayerBustedPos", nullptr, kRelease);
  BuildArrestViews(*arrest, *jail);
  // The in-vehicle overlay.
  GameObject* overlay = Hidden(ui_kit::ScreenCanvas("InCarBCanvas", 50));
  // The shade goes in before the label, since later siblings draw on top and the text must not be
  // dimmed.
  ui_kit::FullPanel(*overlay, "Shade", {0.0f, 0.0f, 0.1f, 0.5f});
  ui_kit::Label(*overlay, "Busted", "BUSTED", {0.0f, 0.0f}, {900.0f, 200.0f}, 120);
  hub->InCarBCanvas = overlay;
  // The sleeping prop: a bed with the character in it (placed at a bed when used).
  GameObject* sleep = Hidden(GameObject::Create("SleepScene"));
  Shape("Bed", sleep->transform(), {0.0f, 0.2f, 0.0f}, {1.4f, 0.4f, 2.2f}, Paint("Bed", {0.7f, 0.7f, 0.9f}));
  Shape("Sleeper", sleep->transform(), {0.0f, 0.55f, 0.1f}, {0.5f, 0.3f, 1.6f}, Paint("Sleeper", {0.8f, 0.6f, 0.2f}));
  hub->sleepScene = sleep;
  // No chunk covers the far bed and the second hero's house: a lot west of the suburbs.
  Box("WestLot", nullptr, {-242.0f, -0.05f, -438.5f}, {84.0f, 0.1f, 190.0f}, Paint("WestLot", {0.33f, 0.45f, 0.27f}));
}

}  // namespace game
