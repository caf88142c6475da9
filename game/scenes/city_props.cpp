// The city's world props near the start: the shop entrance with its sliding door, the
// radio and the light switch, the barrier at the garages, the Ferris wheel, culled lamp
// posts and benches downtown, a turning sign, two billboards and the clone machine with
// its crates; and, with the developer tools asked for, the free camera and the console.

#include <cmath>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/build_console.h"
#include "game/core/free_cam.h"
#include "game/fx/billboard_manager.h"
#include "game/fx/clone_machine.h"
#include "game/fx/ferris_wheel.h"
#include "game/fx/interactable.h"
#include "game/fx/object_culler.h"
#include "game/fx/object_rotater.h"
#include "game/fx/sliding_door.h"
#include "game/fx/tail_gate.h"
#include "game/scenes/city_props.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/ui_kit.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using scene_kit::Box;
using scene_kit::Paint;
using scene_kit::Shape;

// Both the template's key and the object's own name, so registering and instantiating must go
// through this one constant.
constexpr const char* kPropCrate = "PropCrate";

// West of the crossing, north of the garages: the shop front faces the road.
constexpr Vector3 kShopAt{-19.0f, 0.0f, 6.0f};
// Across the garage row's entrance, facing the way a car comes in.
constexpr Vector3 kBarrierAt{-24.0f, 0.0f, -9.0f};
constexpr Vector3 kWheelAt{-30.0f, 0.0f, 58.0f};
// Distance from the hub to a seat's pin. The hub sits 2 m above this, at 10, so the lowest pin
// passes at height 2; its car, centred 1 m lower and 1.2 m tall, spans 0.4 to 1.6 and clears the
// ground.
constexpr float kWheelRadius = 8.0f;
// Keep this a multiple of four. The spokes are upright boxes before they are turned, so they land
// on the pins only when a quarter turn is a whole number of seat steps. Six seats would give
// spokes at 90, 150 and 210 degrees, between the pins.
constexpr int kWheelSeats = 8;
constexpr Vector3 kMachineAt{12.0f, 0.0f, 40.0f};
// Width and depth also place the posts, roof and plate. The height sets the trigger alone: the
// posts stay 3.2 m tall, so a taller volume would stick out through the roof.
constexpr Vector3 kMachineVolume{3.0f, 3.0f, 3.0f};
// In front of the booth, well outside its volume.
constexpr Vector3 kClonePointFromMachine{0.0f, 0.8f, -4.5f};

// Has to run before the first Instantiate by this name, which is why BuildCloneMachine calls it
// first.
void RegisterCrate() {
  engine::Engine::Current().RegisterTemplate(kPropCrate, [] {
    GameObject* crate = Box(kPropCrate, nullptr, Vector3::zero(), Vector3(1.0f, 1.0f, 1.0f),
                            Paint("PropCrateWood", {0.7f, 0.5f, 0.25f}));
    crate->tag = "Phzx";
    crate->AddComponent<engine::Rigidbody>()->SetMass(15.0f);
    return crate;
  });
}

// The parts are offsets from one root, with local +x as the road side: front at x = 3, back at -3,
// width 8 along z. Moving kShopAt moves the whole shop, radio and switch included.
void BuildShopEntrance() {
  GameObject* shop = GameObject::Create("ShopEntrance");
  shop->transform()->SetPosition(kShopAt);
  const engine::MaterialPtr wall = Paint("ShopWall", {0.85f, 0.8f, 0.7f});
  // Two wall pieces either side of the 3 m doorway, on the front at x + 3.
  Box("WallLeft", shop->transform(), Vector3(3.0f, 1.75f, -2.75f), Vector3(0.3f, 3.5f, 2.5f), wall);
  // Each piece is 2.5 m wide and centred 2.75 m off the middle, so it runs from the doorway's edge
  // at 1.5 to the corner at 4.
  Box("WallRight", shop->transform(), Vector3(3.0f, 1.75f, 2.75f), Vector3(0.3f, 3.5f, 2.5f), wall);
  // Spans heights 3.0 to 3.5: its underside meets the 3 m door leaves and its top is level with
  // the walls.
  Box("Lintel", shop->transform(), Vector3(3.0f, 3.25f, 0.0f), Vector3(0.3f, 0.5f, 3.0f), wall);
  Shape("Floor", shop->transform(), Vector3(0.0f, 0.03f, 0.0f), Vector3(6.0f, 0.06f, 8.0f), Paint("ShopFloor", {0.5f, 0.5f, 0.55f}));
  Box("Back", shop->transform(), Vector3(-3.0f, 1.75f, 0.0f), Vector3(0.3f, 3.5f, 8.0f), wall);
  Box("Roof", shop->transform(), Vector3(0.0f, 3.6f, 0.0f), Vector3(6.3f, 0.2f, 8.0f), Paint("ShopRoof", {0.35f, 0.2f, 0.15f}));

  GameObject* door = GameObject::Create("SlidingDoor", shop->transform());
  door->transform()->SetLocalPosition(Vector3(3.1f, 0.0f, 0.0f));
  const engine::MaterialPtr glass = Paint("DoorGlass", {0.55f, 0.8f, 0.9f});
  // Two 1.5 m leaves centred 0.75 m either side of the middle meet there and fill the 3 m doorway
  // exactly.
  GameObject* left = Box("Leaf1", door->transform(), Vector3(0.0f, 1.5f, -0.75f), Vector3(0.1f, 3.0f, 1.5f), glass);
  GameObject* right = Box("Leaf2", door->transform(), Vector3(0.0f, 1.5f, 0.75f), Vector3(0.1f, 3.0f, 1.5f), glass);
  auto* sliding = door->AddComponent<SlidingDoor>();
  sliding->door1 = left->transform();
  sliding->door2 = right->transform();
  // In the door's local space, like the leaves' starting places: x and y must match those, or a
  // leaf would leave its track. Only z differs, 0.75 against 2.2, a slide of 1.45 m, so 5 cm of
  // each leaf stays in view at the doorway's edge.
  sliding->door1P = Vector3(0.0f, 1.5f, -2.2f);
  sliding->door2P = Vector3(0.0f, 1.5f, 2.2f);

  // The radio on a crate by the door, and the light switch with the lamp over it.
  GameObject* radio = Box("Radio", shop->transform(), Vector3(3.8f, 0.9f, 3.2f), Vector3(0.6f, 0.4f, 0.3f),
                          Paint("Radio", {0.15f, 0.15f, 0.2f}));
  // The stand's top is at 0.7, which is where the radio's underside is (0.9 less half of 0.4).
  Box("RadioStand", shop->transform(), Vector3(3.8f, 0.35f, 3.2f), Vector3(0.6f, 0.7f, 0.6f), Paint("Stand", {0.45f, 0.3f, 0.15f}));
  radio->tag = "Act";
  auto* music = radio->AddComponent<Interactable>();
  for (int i = 0; i < 3; ++i) {
    // The last argument steps through 330, 440 and 550, so the three voices can be told apart.
    music->voices.push_back(engine::AudioClip::Generate("Radio voice " + std::to_string(i), 2.0f, 330.0f + 110.0f * static_cast<float>(i)));
  }

  GameObject* lamp = Shape("ShopLamp", shop->transform(), Vector3(3.4f, 3.0f, 0.0f), Vector3(0.4f, 0.2f, 1.2f),
                           Paint("LampGlow", {1.0f, 0.95f, 0.6f}));
  // The light sits on the same object as the glowing shape, so the switch below has one thing to
  // turn off for both.
  auto* light = lamp->AddComponent<engine::Light>();
  light->color = Color(1.0f, 0.9f, 0.6f);
  light->range = 8.0f;
  GameObject* toggle = Box("LightSwitch", shop->transform(), Vector3(3.2f, 1.4f, -4.2f), Vector3(0.2f, 0.3f, 0.3f),
                           Paint("Switch", {0.9f, 0.9f, 0.9f}));
  toggle->tag = "Act";
  auto* lightSwitch = toggle->AddComponent<Interactable>();
  // Radio and switch share one component type; this flag is cleared here because the radio relies
  // on its default.
  lightSwitch->Music = false;
  lightSwitch->switchLight = true;
  lightSwitch->thingToSwitch = lamp;
  lightSwitch->voices.push_back(engine::AudioClip::Generate("Switch click", 0.1f, 1800.0f));
}

// The post has no parent, so it stays put when the gate is lifted. Its near face is at x + 5.4,
// which is also where the 10.8 m arm ends.
void BuildBarrier() {
  Box("BarrierPost", nullptr, kBarrierAt + Vector3(5.6f, 0.6f, 0.0f), Vector3(0.4f, 1.2f, 0.4f),
      Paint("BarrierPost", {0.3f, 0.3f, 0.3f}));
  GameObject* gate = GameObject::Create("ParkingBarrier");
  gate->transform()->SetPosition(kBarrierAt);
  // Red and white, from the ground up, so the lifted (flattened) gate lies at the kerb.
  Box("Arm", gate->transform(), Vector3(0.0f, 0.6f, 0.0f), Vector3(10.8f, 1.2f, 0.25f), Paint("BarrierArm", {0.9f, 0.15f, 0.1f}));
  // The arm's face is at z 0.125 and the stripe starts at 0.13: the small gap keeps the two
  // surfaces from flickering into each other.
  Shape("Stripe", gate->transform(), Vector3(0.0f, 0.6f, 0.14f), Vector3(2.0f, 1.0f, 0.02f), Paint("BarrierStripe", {1.0f, 1.0f, 1.0f}));
  auto* barrier = gate->AddComponent<TailGate>();
  barrier->d = 6.0f;
  barrier->opensound = engine::AudioClip::Generate("Barrier beep", 0.25f, 1200.0f);
}

// Legs and axle belong to the ride, while spokes, rim and seats hang under the child "Wheel". Only
// that child is given to the component as the wheel, so the supports are not carried round with
// it.
void BuildFerrisWheel() {
  GameObject* ride = GameObject::Create("FerrisWheel");
  ride->transform()->SetPosition(kWheelAt);
  const engine::MaterialPtr steel = Paint("WheelSteel", {0.8f, 0.82f, 0.85f});
  const float hub = kWheelRadius + 2.0f;
  // The legs reach forward to z -1.0 and the cars back to -0.6, so the seats pass in front of
  // them.
  Box("LegA", ride->transform(), Vector3(-2.5f, hub / 2.0f, -1.2f), Vector3(0.4f, hub, 0.4f), steel);
  Box("LegB", ride->transform(), Vector3(2.5f, hub / 2.0f, -1.2f), Vector3(0.4f, hub, 0.4f), steel);
  Shape("Axle", ride->transform(), Vector3(0.0f, hub, -0.6f), Vector3(0.5f, 0.5f, 1.4f), steel);
  GameObject* wheel = GameObject::Create("Wheel", ride->transform());
  wheel->transform()->SetLocalPosition(Vector3(0.0f, hub, 0.0f));
  auto* ferris = ride->AddComponent<FerrisWheel>();
  ferris->wheel = wheel->transform();
  const engine::MaterialPtr spoke = Paint("WheelSpoke", {0.95f, 0.4f, 0.6f});
  const Color seatColours[] = {{0.9f, 0.2f, 0.2f}, {0.2f, 0.6f, 0.9f}, {0.95f, 0.8f, 0.1f}, {0.3f, 0.8f, 0.3f}};
  for (int i = 0; i < kWheelSeats; ++i) {
    const float angle = 360.0f * static_cast<float>(i) / kWheelSeats;
    // Four spokes through the hub reach all eight pins; a rim piece joins each pin to the next.
    if (i < kWheelSeats / 2) {
      GameObject* arm = Shape("Spoke" + std::to_string(i), wheel->transform(), Vector3::zero(),
                              Vector3(0.15f, kWheelRadius * 2.0f, 0.15f), spoke);
      // A box upright at 0 degrees points at angle + 90 once turned. The four turns 0, 45, 90 and
      // 135 give 90, 135, 180 and 225, and the far ends cover the other four pins.
      arm->transform()->SetLocalEulerAngles(Vector3(0.0f, 0.0f, angle));
    }
    const float half = 180.0f / kWheelSeats;
    const float mid = (angle + half) * engine::Mathf::Deg2Rad;
    // A rim piece is the straight chord between two pins, so its middle lies nearer the hub than
    // the pins do: 8 * cos(22.5) = 7.39 m. Its length is 2 * 8 * sin(22.5) = 6.12 m.
    const float inner = kWheelRadius * std::cos(half * engine::Mathf::Deg2Rad);
    GameObject* rim = Shape("Rim" + std::to_string(i), wheel->transform(), Vector3(inner * std::cos(mid), inner * std::sin(mid), 0.0f),
                            Vector3(0.2f, 2.0f * kWheelRadius * std::sin(half * engine::Mathf::Deg2Rad), 0.2f), spoke);
    rim->transform()->SetLocalEulerAngles(Vector3(0.0f, 0.0f, angle + half));
    const float rad = angle * engine::Mathf::Deg2Rad;
    GameObject* seat = GameObject::Create("Seat" + std::to_string(i), wheel->transform());
    // The seat's origin is the pin itself, so turning the seat about its origin swings the car
    // around the pin.
    seat->transform()->SetLocalPosition(Vector3(kWheelRadius * std::cos(rad), kWheelRadius * std::sin(rad), 0.0f));
    // The car hangs below its pin.
    Shape("Car", seat->transform(), Vector3(0.0f, -1.0f, 0.0f), Vector3(1.6f, 1.2f, 1.2f),
          Paint(("Seat" + std::to_string(i % 4)).c_str(), seatColours[i % 4]));
    ferris->seats.emplace_back(seat->transform());
  }
}

/// Lamp posts along the road north of the start and benches beside them, each switched off
/// out of view; some leave a single box in their place.
void BuildStreetFurniture() {
  const engine::MaterialPtr metal = Paint("StreetLamp", {0.25f, 0.27f, 0.3f});
  const engine::MaterialPtr wood = Paint("Bench", {0.55f, 0.35f, 0.18f});
  const engine::MaterialPtr proxy = Paint("StreetProxy", {0.4f, 0.4f, 0.42f});
  for (int i = 0; i < 6; ++i) {
    const float z = 40.0f + 15.0f * static_cast<float>(i);
    GameObject* lamp = GameObject::Create("StreetLamp" + std::to_string(i));
    lamp->transform()->SetPosition(Vector3(8.0f, 0.0f, z));
    Box("Pole", lamp->transform(), Vector3(0.0f, 2.5f, 0.0f), Vector3(0.2f, 5.0f, 0.2f), metal);
    Shape("Head", lamp->transform(), Vector3(-0.5f, 5.0f, 0.0f), Vector3(1.2f, 0.2f, 0.4f), Paint("LampHead", {1.0f, 0.95f, 0.7f}));
    auto* culler = lamp->AddComponent<ObjectCuller>();
    if (i % 2 == 0) {
      culler->lodObject = Shape("LampLod", lamp->transform(), Vector3(0.0f, 2.5f, 0.0f), Vector3(0.3f, 5.0f, 0.3f), proxy);
      culler->lodObject->SetActive(false);
    }

    GameObject* bench = GameObject::Create("Bench" + std::to_string(i));
    bench->transform()->SetPosition(Vector3(-8.0f, 0.0f, z + 5.0f));
    bench->transform()->SetEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
    Box("Seat", bench->transform(), Vector3(0.0f, 0.45f, 0.0f), Vector3(1.8f, 0.1f, 0.5f), wood);
    Box("Backrest", bench->transform(), Vector3(0.0f, 0.8f, 0.22f), Vector3(1.8f, 0.5f, 0.08f), wood);
    auto* benchCuller = bench->AddComponent<ObjectCuller>();
    // The first bench has a sitter's place: it shows whatever the angle.
    benchCuller->IsNPC = i == 0;
    if (i % 2 == 1) {
      benchCuller->lodObject = Shape("BenchLod", bench->transform(), Vector3(0.0f, 0.5f, 0.0f), Vector3(1.8f, 0.9f, 0.5f), proxy);
      benchCuller->lodObject->SetActive(false);
    }
  }
}

void BuildSignAndBillboards() {
  GameObject* signs = GameObject::Create("TurningSigns");
  Box("SignPole", signs->transform(), Vector3(9.0f, 2.0f, 16.0f), Vector3(0.2f, 4.0f, 0.2f), Paint("SignPole", {0.3f, 0.3f, 0.3f}));
  GameObject* sign = Shape("TurningSign", signs->transform(), Vector3(9.0f, 4.6f, 16.0f), Vector3(2.0f, 1.0f, 0.15f),
                           Paint("SignFace", {0.1f, 0.5f, 0.95f}));
  auto* rotater = signs->AddComponent<ObjectRotater>();
  // The entry names the sign alone and the upright axis; the pole is a sibling and does not turn.
  // The sign's lower edge is at 4.1, just above the 4 m pole.
  rotater->objectsToRotate.push_back({sign->transform(), Vector3(0.0f, 1.0f, 0.0f), 45.0f});

  GameObject* boards = GameObject::Create("Billboards");
  auto* manager = boards->AddComponent<BillboardManager>();
  // Positions and colours pair up by index and the loop counts the positions, so a new spot needs
  // a colour too, or faces is read past its end.
  const Vector3 spots[] = {{-14.0f, 0.0f, 46.0f}, {18.0f, 0.0f, 62.0f}};
  const Color faces[] = {{0.95f, 0.6f, 0.1f}, {0.6f, 0.2f, 0.8f}};
  for (size_t i = 0; i < std::size(spots); ++i) {
    GameObject* board = GameObject::Create("Billboard" + std::to_string(i), boards->transform());
    board->transform()->SetPosition(spots[i]);
    Box("Legs", board->transform(), Vector3(0.0f, 2.0f, 0.0f), Vector3(0.3f, 4.0f, 0.3f), Paint("BillboardLegs", {0.3f, 0.3f, 0.3f}));
    Box("Face", board->transform(), Vector3(0.0f, 5.5f, 0.0f), Vector3(6.0f, 3.0f, 0.2f), Paint(("BillboardFace" + std::to_string(i)).c_str(), faces[i]));
    manager->billboards.emplace_back(board);
  }
}

void BuildCloneMachine() {
  RegisterCrate();
  GameObject* booth = GameObject::Create("CloneMachine");
  booth->transform()->SetPosition(kMachineAt);
  const engine::MaterialPtr frame = Paint("CloneFrame", {0.2f, 0.9f, 0.8f});
  // Half the volume plus 0.15: the posts stand at 1.65 with inner faces at 1.55, just outside the
  // trigger's edge at 1.5.
  const float hx = kMachineVolume.x / 2.0f + 0.15f;
  const float hz = kMachineVolume.z / 2.0f + 0.15f;
  const float corners[][2] = {{-hx, -hz}, {hx, -hz}, {-hx, hz}, {hx, hz}};
  for (size_t i = 0; i < std::size(corners); ++i) {
    Box("Post" + std::to_string(i), booth->transform(), Vector3(corners[i][0], 1.6f, corners[i][1]), Vector3(0.2f, 3.2f, 0.2f), frame);
  }
  Shape("Roof", booth->transform(), Vector3(0.0f, 3.25f, 0.0f), Vector3(2.0f * hx + 0.2f, 0.15f, 2.0f * hz + 0.2f), frame);
  Shape("Plate", booth->transform(), Vector3(0.0f, 0.03f, 0.0f), Vector3(kMachineVolume.x, 0.06f, kMachineVolume.z),
        Paint("ClonePlate", {0.1f, 0.3f, 0.35f}));
  auto* volume = booth->AddComponent<engine::BoxCollider>();
  volume->SetIsTrigger(true);
  // Raised by half its height so the trigger runs from the ground to 3 m and not half below it.
  volume->SetCenter(Vector3(0.0f, kMachineVolume.y / 2.0f, 0.0f));
  volume->SetSize(kMachineVolume);
  GameObject* spot = GameObject::Create("ClonePos", booth->transform());
  spot->transform()->SetLocalPosition(kClonePointFromMachine);
  // The clone point is at height 0.8; taking 0.77 off leaves a mark 4 cm thick centred at 0.03,
  // just clear of the ground.
  Shape("CloneMark", booth->transform(), kClonePointFromMachine - Vector3(0.0f, 0.77f, 0.0f), Vector3(1.6f, 0.04f, 1.6f),
        Paint("CloneMark", {0.9f, 0.9f, 0.2f}));
  auto* machine = booth->AddComponent<CloneMachine>();
  machine->objPos = booth->transform();
  machine->clonePos = spot->transform();

  // One crate waiting in the machine, two beside it.
  const Vector3 crates[] = {{0.0f, 0.55f, 0.0f}, {3.2f, 0.55f, 0.0f}, {3.2f, 0.55f, 1.3f}};
  // Instantiate takes world positions, hence the added kMachineAt. The 1 m crates start 5 cm above
  // the ground, and those at x 3.2 are well outside the volume, so one crate is inside at the
  // start.
  for (const Vector3& at : crates) engine::Instantiate(kPropCrate, kMachineAt + at, engine::Quaternion::identity());
}

// Called on every city build; without the marker object it leaves the scene untouched.
void BuildDevTools() {
  if (GameObject::Find(kDevToolsMarker) == nullptr) return;
  // The free camera draws in an inset over the player's view, clear of the HUD's corners.
  GameObject* eye = GameObject::Create("FreeCam");
  eye->transform()->SetPosition(Vector3(0.0f, 14.0f, -18.0f));
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->depth = 10.0f;
  camera->rect = {0.6f, 0.4f, 0.28f, 0.3f};
  auto* flier = eye->AddComponent<FreeCam>();
  flier->MaximumMovementSpeed = 0.5f;
  flier->AccelerationMod = 0.05f;
  flier->DecelerationMod = 0.02f;

  GameObject* canvas = ui_kit::ScreenCanvas("DevConsole", 50);
  // Under the clock, between the health bars and the money.
  ui_kit::Panel(*canvas, "ConsolePanel", {75.0f, 415.0f}, {620.0f, 90.0f}, Color(0.0f, 0.0f, 0.0f, 0.6f));
  engine::Text* text = ui_kit::Label(*canvas, "ConsoleText", "", {75.0f, 415.0f}, {600.0f, 80.0f}, 22,
                                     engine::TextAnchor::MiddleLeft);
  canvas->AddComponent<BuildConsole>()->errotxt = text;
}

}  // namespace

// Has to be called before the city is built, since the marker is looked up just once per build.
// Further calls change nothing, so there is at most one marker from here.
void EnableDevTools() {
  if (GameObject::Find(kDevToolsMarker) != nullptr) return;
  // Without this the marker would go with the scene it was made in, before the city's build could
  // find it.
  engine::DontDestroyOnLoad(GameObject::Create(kDevToolsMarker));
}

// None of these steps reads what another one built, so their order is free.
void BuildCityProps() {
  BuildShopEntrance();
  BuildBarrier();
  BuildFerrisWheel();
  BuildStreetFurniture();
  BuildSignAndBillboards();
  BuildCloneMachine();
  BuildDevTools();
}

}  // namespace game
