// The shooting range a short walk from the start: a wall in view that reports where on its
// bricks a shot lands, crates the shots push about and a car the launcher can lock on to.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture2d.h"
#include "tests/game/weapons/city_view.h"

namespace game {
namespace {

// Holds the booted city against what a player at the start should find: a wall that can be seen
// and shot, and crates and a car beside it. Each test looks its objects up by path or tag and
// measures them from Eye(), so moving or renaming a scene object can fail a test without any code
// changing. The fatal assertion in SetUp keeps a test body from running when Ready() returns
// false.
struct Range : ::testing::Test, testing::CityView {
  void SetUp() override { ASSERT_TRUE(Ready()); }
  static engine::GameObject* Find(const char* path) { return engine::GameObject::Find(path); }
};

TEST_F(Range, TheWallShowsFromTheStartAndReportsWhereOnItsBricksAShotLands) {
  engine::GameObject* wall = Find("Yard/ShootingRange/TargetWall");
  ASSERT_NE(wall, nullptr);
  ASSERT_NE(wall->GetComponent<engine::MeshCollider>(), nullptr);
  const engine::Camera* camera = grabber->GetComponent<engine::Camera>();
  const engine::Vector3 seen = camera->WorldToViewportPoint(wall->transform()->position());
  EXPECT_GT(seen.z, 0.0f);
  EXPECT_GT(seen.x, 0.15f) << "in view from the start";
  EXPECT_LT(seen.x, 0.5f) << "left of the crosshair";
  EXPECT_LT((wall->transform()->position() - Eye()).magnitude(), 40.0f) << "a short walk";

  engine::RaycastHit hit;
  // The target is off the wall's pivot in its own space, so TransformPoint carries the wall's
  // placement into the aim. Subtracting Eye() leaves a direction, normalized so that only its
  // heading counts.
  const engine::Vector3 aim = wall->transform()->TransformPoint(engine::Vector3(0.2f, 0.1f, 0.0f)) - Eye();
  ASSERT_TRUE(engine::Physics::Raycast(Eye(), aim.normalized(), hit, 100.0f, shooter->layers));
  ASSERT_TRUE(hit.collider);
  EXPECT_EQ(hit.collider->gameObject(), wall);
  EXPECT_GE(hit.triangleIndex, 0);
  // Strict bounds turn down a coordinate left at zero, so a hit without a texture position fails
  // here.
  EXPECT_GT(hit.textureCoord.x, 0.0f);
  EXPECT_LT(hit.textureCoord.x, 1.0f);
  EXPECT_GT(hit.textureCoord.y, 0.0f);
  EXPECT_LT(hit.textureCoord.y, 1.0f);
  const auto* renderer = wall->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  auto texture = std::dynamic_pointer_cast<engine::Texture2D>(renderer->sharedMaterial()->mainTexture());
  ASSERT_NE(texture, nullptr);
  ASSERT_TRUE(texture->isReadable()) << "a hit takes the colour it strikes";
  const engine::Color brick = texture->GetPixelBilinear(hit.textureCoord.x, hit.textureCoord.y);
  // Any grey, white or black has equal red and blue, so the strict comparison fails on an untinted
  // texture.
  EXPECT_GT(brick.r, brick.b) << "brick red or mortar, not a blank";
}

TEST_F(Range, CratesAndACarStandByTheWall) {
  engine::GameObject* range = Find("Yard/ShootingRange");
  ASSERT_NE(range, nullptr);
  int crates = 0;
  int cars = 0;
  for (engine::Transform* child : range->transform()->children()) {
    const engine::GameObject* thing = child->gameObject();
    if (thing->tag == "Phzx") {
      ++crates;
      EXPECT_NE(thing->GetComponent<engine::Rigidbody>(), nullptr) << thing->name;
      EXPECT_NE(thing->GetComponent<engine::Collider>(), nullptr) << thing->name;
    }
    if (thing->tag == "Car") {
      ++cars;
      const auto* box = thing->GetComponent<engine::BoxCollider>();
      // A fatal assertion returns from the whole test, so a car without a box also ends the count.
      ASSERT_NE(box, nullptr);
      EXPECT_GT(box->size().z, 3.5f) << "car-sized";
    }
  }
  EXPECT_GE(crates, 3);
  EXPECT_EQ(cars, 1);
  engine::GameObject* car = engine::GameObject::FindWithTag("Car");
  ASSERT_NE(car, nullptr);
  EXPECT_LT((car->transform()->position() - Eye()).magnitude(), 40.0f);
}

}  // namespace
}  // namespace game
