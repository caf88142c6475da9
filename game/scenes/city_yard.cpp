// A yard south-west of the start to try the character out: a 12 m tower with stairs to
// fall from, crates and barrels to carry and throw, a stack of crates by a wooden fence
// and two trees to blow up, a save point, a destination and an electric fence; and, a short walk ahead and left of the start, a shooting range: a
// brick wall facing the start to take bullet marks, crates to shoot about and a parked
// car for the launcher to lock on to.

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider_shape.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture2d.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scene_kit.h"

namespace game {

namespace {

using engine::Vector3;
using scene_kit::Box;
using scene_kit::Paint;
using scene_kit::Shape;

constexpr int kIgnoreRaycastLayer = 2;
constexpr float kTowerHeight = 12.0f;
constexpr int kSteps = 48;  // 0.25 m each: within the character's step height
constexpr float kStepRun = 0.5f;

// A pad the character walks into: a flat coloured marker and a trigger volume above it,
// found by the volume's tag or name.
engine::GameObject* Pad(engine::Transform* yard, const std::string& name, const std::string& volumeName, const char* tag,
                        Vector3 at, engine::Color color) {
  engine::GameObject* pad = engine::GameObject::Create(name, yard);
  pad->transform()->SetLocalPosition(at);
  Shape("Marker", pad->transform(), Vector3(0, 0.05f, 0), Vector3(2.5f, 0.1f, 2.5f), Paint(name.c_str(), color));
  engine::GameObject* volume = engine::GameObject::Create(volumeName, pad->transform());
  volume->transform()->SetLocalPosition(Vector3(0, 1, 0));
  volume->transform()->SetLocalScale(Vector3(2.5f, 2, 2.5f));
  if (tag != nullptr) volume->tag = tag;
  volume->SetLayer(kIgnoreRaycastLayer);  // the view ray looks through it
  volume->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
  return pad;
}

engine::GameObject* Prop(engine::Transform* yard, const std::string& name, engine::PrimitiveType shape, Vector3 at,
                         Vector3 size, const engine::MaterialPtr& paint, float mass) {
  engine::GameObject* prop = engine::GameObject::Create(name, yard);
  prop->tag = "Phzx";
  prop->transform()->SetLocalPosition(at);
  prop->transform()->SetLocalScale(size);
  prop->AddComponent<engine::MeshFilter>(engine::Mesh::CreatePrimitive(shape));
  prop->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
  if (shape == engine::PrimitiveType::Cylinder) {
    prop->AddComponent<engine::CapsuleCollider>();
  } else {
    prop->AddComponent<engine::BoxCollider>();
  }
  prop->AddComponent<engine::Rigidbody>()->SetMass(mass);
  return prop;
}

// The range stands on the grass left of the road, turned to face the start.
constexpr Vector3 kRangeAt{-8.0f, 0.0f, 24.0f};
constexpr float kRangeYaw = -18.0f;
constexpr Vector3 kWallSize{8.0f, 4.0f, 0.4f};

// Bricks of 16 x 8 pixels, every other row shifted by half a brick, in mortar lines; the
// pixels stay readable so a hit can take the colour it strikes.
engine::Texture2DPtr BrickTexture() {
  constexpr int kWidth = 128, kHeight = 64, kBrickW = 16, kBrickH = 8;
  auto texture = std::make_shared<engine::Texture2D>(kWidth, kHeight);
  texture->name = "Bricks";
  const engine::Color mortar(0.78f, 0.76f, 0.7f);
  for (int y = 0; y < kHeight; ++y) {
    const int row = y / kBrickH;
    const int shift = row % 2 == 0 ? 0 : kBrickW / 2;
    for (int x = 0; x < kWidth; ++x) {
      const int column = (x + shift) / kBrickW;
      const bool joint = y % kBrickH == 0 || (x + shift) % kBrickW == 0;
      // A fixed spread of shades between bricks.
      const float shade = 0.06f * static_cast<float>((row * 7 + column * 3) % 4);
      texture->SetPixel(x, y, joint ? mortar : engine::Color(0.62f + shade, 0.26f + shade * 0.5f, 0.18f));
    }
  }
  texture->Apply();
  return texture;
}

// A wall whose collider is its own drawn mesh, so hits on it report where on the texture
// they land.
void TargetWall(engine::Transform* range) {
  engine::GameObject* wall = engine::GameObject::Create("TargetWall", range);
  wall->transform()->SetLocalPosition(Vector3(0, kWallSize.y / 2, 4));
  wall->transform()->SetLocalScale(kWallSize);
  const engine::MeshPtr mesh = engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cube);
  wall->AddComponent<engine::MeshFilter>(mesh);
  const engine::MaterialPtr bricks = Paint("Bricks", engine::Color::white());
  bricks->SetMainTexture(BrickTexture());
  wall->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(bricks);
  auto shape = std::make_shared<engine::CollisionMesh>();
  shape->vertices = mesh->vertices;
  shape->triangles = mesh->triangles;
  shape->uv = mesh->uv;
  wall->AddComponent<engine::MeshCollider>()->SetSharedMesh(std::move(shape));
}

// A parked car-sized body the launcher locks on to until the traffic comes.
void TargetCar(engine::Transform* range) {
  engine::GameObject* car = engine::GameObject::Create("TargetCar", range);
  car->tag = "Car";
  car->transform()->SetLocalPosition(Vector3(-7, 0, -2));
  car->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 60, 0));
  auto* box = car->AddComponent<engine::BoxCollider>();
  box->SetCenter(Vector3(0, 0.75f, 0));
  box->SetSize(Vector3(1.9f, 1.5f, 4.3f));
  Shape("Body", car->transform(), Vector3(0, 0.6f, 0), Vector3(1.9f, 0.7f, 4.3f),
        Paint("CarPaint", {0.15f, 0.35f, 0.75f}));
  Shape("Cabin", car->transform(), Vector3(0, 1.2f, -0.2f), Vector3(1.7f, 0.55f, 2.2f),
        Paint("CarGlass", {0.2f, 0.25f, 0.3f}));
  const engine::MaterialPtr tyre = Paint("Tyre", {0.08f, 0.08f, 0.08f});
  for (int i = 0; i < 4; ++i) {
    const float side = i % 2 == 0 ? -0.95f : 0.95f;
    const float end = i < 2 ? 1.35f : -1.35f;
    Shape("Wheel" + std::to_string(i), car->transform(), Vector3(side, 0.35f, end), Vector3(0.3f, 0.7f, 0.7f), tyre);
  }
}

// A wooden fence of panels a blast or a car knocks down; each panel comes back a minute later.
void WoodenFence(engine::Transform* yard, Vector3 from, int panels) {
  const engine::MaterialPtr planks = Paint("FencePlanks", {0.55f, 0.38f, 0.2f});
  for (int i = 0; i < panels; ++i) {
    engine::GameObject* panel = Box("FencePanel" + std::to_string(i), yard,
                                    from + Vector3(2.0f * static_cast<float>(i) + 1.0f, 0.6f, 0), Vector3(1.9f, 1.2f, 0.1f), planks);
    panel->tag = "Fence";
  }
}

// A tree: the trunk's collider is what a blast finds, its parent the tree that falls.
void Tree(engine::Transform* yard, const std::string& name, Vector3 at) {
  engine::GameObject* tree = engine::GameObject::Create(name, yard);
  tree->tag = "Tree";
  tree->transform()->SetLocalPosition(at);
  Box("Trunk", tree->transform(), Vector3(0, 1.5f, 0), Vector3(0.4f, 3.0f, 0.4f), Paint("Bark", {0.4f, 0.27f, 0.15f}));
  Shape("Crown", tree->transform(), Vector3(0, 3.8f, 0), Vector3(2.4f, 2.2f, 2.4f), Paint("Leaves", {0.2f, 0.55f, 0.2f}));
}

}  // namespace

void BuildCityYard() {
  engine::GameObject* yard = engine::GameObject::Create("Yard");
  yard->transform()->SetPosition(Vector3(-45, 0, -45));
  engine::Transform* root = yard->transform();

  const engine::MaterialPtr concrete = Paint("Concrete", {0.62f, 0.62f, 0.58f});
  Box("Tower", root, Vector3(0, kTowerHeight / 2, 0), Vector3(6, kTowerHeight, 6), concrete);
  Box("Roof", root, Vector3(0, kTowerHeight + 0.05f, 0), Vector3(6.4f, 0.1f, 6.4f), Paint("Roof", {0.8f, 0.35f, 0.2f}));
  // Stairs up the tower's east side, each step a solid block from the ground.
  engine::Transform* stairs = engine::GameObject::Create("Stairs", root)->transform();
  for (int i = 0; i < kSteps; ++i) {
    const float top = kTowerHeight - 0.25f * static_cast<float>(i);
    Box("Step" + std::to_string(i), stairs, Vector3(3.0f + kStepRun * (static_cast<float>(i) + 0.5f), top / 2, 2),
        Vector3(kStepRun, top, 2), concrete);
  }

  const engine::MaterialPtr wood = Paint("Crate", {0.65f, 0.45f, 0.2f});
  const engine::MaterialPtr steel = Paint("Barrel", {0.75f, 0.15f, 0.1f});
  for (int i = 0; i < 3; ++i) {
    Prop(root, "Crate" + std::to_string(i), engine::PrimitiveType::Cube, Vector3(12.0f + 1.5f * i, 0.4f, 12), Vector3(0.8f, 0.8f, 0.8f),
         wood, 5.0f);
  }
  for (int i = 0; i < 2; ++i) {
    Prop(root, "Barrel" + std::to_string(i), engine::PrimitiveType::Cylinder, Vector3(12.0f + 1.5f * i, 0.5f, 15),
         Vector3(0.6f, 0.5f, 0.6f), steel, 8.0f);
  }

  // A stack of crates by a wooden fence and two trees: what a grenade is for. The crates
  // stand on their own, not under the yard: a blast throws only bodies without a parent.
  for (int i = 0; i < 6; ++i) {
    const float row = static_cast<float>(i % 3), layer = static_cast<float>(i / 3);
    Prop(nullptr, "StackCrate" + std::to_string(i), engine::PrimitiveType::Cube,
         root->position() + Vector3(13.0f + 0.9f * row + 0.45f * layer, 0.4f + 0.82f * layer, 18.5f),
         Vector3(0.8f, 0.8f, 0.8f), wood, 5.0f);
  }
  WoodenFence(root, Vector3(10, 0, 20.5f), 5);
  Tree(root, "Tree0", Vector3(21, 0, 17));
  Tree(root, "Tree1", Vector3(21, 0, 22));

  Pad(root, "SavePoint", "SaveVolume", "Save", Vector3(15, 0, -8), {0.2f, 0.8f, 0.3f});
  Pad(root, "Destination", "FinishVolume", "Finish", Vector3(-10, 0, 20), {0.1f, 0.9f, 1.0f});
  engine::GameObject* fence = Pad(root, "ElectricFence", "Electricity", nullptr, Vector3(-10, 0, 0), {0.95f, 0.95f, 0.2f});
  const engine::MaterialPtr wire = Paint("Wire", {0.3f, 0.3f, 0.35f});
  for (int post = -1; post <= 1; ++post) {
    Shape("Post" + std::to_string(post + 1), fence->transform(), Vector3(0, 1, 1.25f * static_cast<float>(post)),
          Vector3(0.15f, 2, 0.15f), wire);
  }
  Shape("Wires", fence->transform(), Vector3(0, 1.4f, 0), Vector3(0.05f, 0.05f, 2.5f), wire);

  engine::Transform* range = engine::GameObject::Create("ShootingRange", root)->transform();
  range->SetPositionAndRotation(kRangeAt, engine::Quaternion::Euler(0, kRangeYaw, 0));
  TargetWall(range);
  const float crates[][2] = {{-1.5f, 0.0f}, {-0.4f, 0.3f}, {0.8f, -0.2f}, {2.0f, 0.2f}};
  for (size_t i = 0; i < std::size(crates); ++i) {
    Prop(range, "RangeCrate" + std::to_string(i), engine::PrimitiveType::Cube,
         Vector3(crates[i][0], 0.4f, crates[i][1]), Vector3(0.8f, 0.8f, 0.8f), wood, 5.0f);
  }
  TargetCar(range);
}

}  // namespace game
