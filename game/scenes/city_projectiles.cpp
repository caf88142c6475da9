// The hub's throwables and projectiles as templates: grenades, dance grenades, money
// balls, snowballs, aircraft bullets and rockets and dropped cash, each a small painted
// shape with a rigid body; and the hub's blast numbers.

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_manager.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/city_weapons.h"
#include "game/scenes/scene_kit.h"
#include "game/weapons/explode_on_collision.h"

namespace game {

namespace {

using engine::Vector3;

struct Projectile {
  const char* name;  // the template's name; copies are named after it with "(Clone)"
  const char* tag;
  engine::PrimitiveType shape;
  Vector3 size;
  engine::Color color;
  float mass;
  bool gravity;
  // Aircraft rounds blow up on what they hit: 1 as a bullet, 2 as a missile.
  int blast = 0;
};

// Sizes of the thrown ones are the hand model's: a throw gives the copy the world scale
// of the model in the hand. The dance grenade's name begins with "B": that is how its
// blast is told apart.
constexpr Projectile kGrenade{"Grenade", "Untagged", engine::PrimitiveType::Sphere, {0.062f, 0.078f, 0.062f},
                              {0.3f, 0.36f, 0.18f}, 0.4f, true};
constexpr Projectile kBoogieBomb{"BoogieBomb", "Untagged", engine::PrimitiveType::Sphere, {0.075f, 0.075f, 0.075f},
                                 {0.95f, 0.3f, 0.75f}, 0.4f, true};
// Money balls can be picked up again by the hand that threw them: the grabber knows them by name.
constexpr Projectile kMoneyBall{"CMO", "Phzx", engine::PrimitiveType::Sphere, {0.07f, 0.06f, 0.07f},
                                {0.35f, 0.7f, 0.3f}, 0.2f, true};
constexpr Projectile kSnowBall{"SnowBall", "Untagged", engine::PrimitiveType::Sphere, {0.075f, 0.07f, 0.075f},
                               {0.95f, 0.97f, 1.0f}, 0.2f, true};
// The aircraft rounds are heavy for their size so that their in-flight wobble stays small.
constexpr Projectile kPlaneBullet{"PlaneBullet", "Untagged", engine::PrimitiveType::Cube, {0.06f, 0.06f, 0.5f},
                                  {1.0f, 0.85f, 0.3f}, 2.0f, false, 1};
constexpr Projectile kPlaneRocket{"PlaneRocket", "Untagged", engine::PrimitiveType::Cube, {0.15f, 0.15f, 0.9f},
                                  {0.75f, 0.75f, 0.7f}, 8.0f, false, 2};
constexpr Projectile kHeliRocket{"HeliRocket", "Untagged", engine::PrimitiveType::Cube, {0.15f, 0.15f, 0.9f},
                                 {0.3f, 0.3f, 0.32f}, 8.0f, false, 2};
constexpr Projectile kCash{"Cash", "Money", engine::PrimitiveType::Cube, {0.3f, 0.04f, 0.16f},
                           {0.3f, 0.75f, 0.3f}, 0.1f, true};

// An unscaled root with the collider and body, the drawn shape under it.
void Register(const Projectile& p) {
  const engine::MaterialPtr paint = scene_kit::Paint(p.name, p.color);
  const engine::MeshPtr mesh = engine::Mesh::CreatePrimitive(p.shape);
  engine::Engine::Current().RegisterTemplate(p.name, [p, paint, mesh] {
    engine::GameObject* object = engine::GameObject::Create(p.name);
    object->tag = p.tag;
    engine::GameObject* look = engine::GameObject::Create("Shape", object->transform());
    look->transform()->SetLocalScale(p.size);
    look->AddComponent<engine::MeshFilter>(mesh);
    look->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
    if (p.shape == engine::PrimitiveType::Sphere) {
      object->AddComponent<engine::SphereCollider>()->SetRadius(p.size.x * 0.5f);
    } else {
      object->AddComponent<engine::BoxCollider>()->SetSize(p.size);
    }
    auto* body = object->AddComponent<engine::Rigidbody>();
    body->SetMass(p.mass);
    body->SetUseGravity(p.gravity);
    if (p.blast > 0) object->AddComponent<ExplodeOnCollision>()->missile = p.blast == 2;
    return object;
  });
}

}  // namespace

void RegisterCityProjectiles() {
  for (const Projectile* p : {&kGrenade, &kBoogieBomb, &kMoneyBall, &kSnowBall, &kPlaneBullet, &kPlaneRocket,
                              &kHeliRocket, &kCash}) {
    Register(*p);
  }
  GameManager* hub = BuildingHub();
  if (hub == nullptr) return;
  hub->grenade = kGrenade.name;
  hub->boogieBomb = kBoogieBomb.name;
  hub->moneyBall = kMoneyBall.name;
  hub->snowBall = kSnowBall.name;
  hub->planeBullet = kPlaneBullet.name;
  hub->planeRocket = kPlaneRocket.name;
  hub->heliRocket = kHeliRocket.name;
  hub->cash = kCash.name;
  hub->grenadeForce = 500;
  hub->grenadeRadius = 10;
  hub->totalBulletMarks = 10;
  hub->totalMoneyBalls = 50;
  hub->totalSnowBalls = 50;
  // People are scared through every layer.
  hub->scareMask = engine::Physics::AllLayers;
}

}  // namespace game
