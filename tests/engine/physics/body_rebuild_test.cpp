// A body built from colliders on its children is remade (and loses its contacts) only when
// a child really moved in the body's frame, not when code writes back poses it already has.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/harness.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

GameObject* Part(const char* name, Transform* parent, Vector3 at, Vector3 size) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(at);
  go->AddComponent<BoxCollider>()->SetSize(size);
  return go;
}

// A parked plane far from the origin: a root body, a model under it, wings and a fin under
// the model, the model tilted as when parked. Every step writes the root its own simulated pose and the model the local pose
// it already has (as a tilt easing toward where it already is does).
TEST(BodyRebuild, OnlyAChildMovedInTheBodysFrameRemakesTheBody) {
  struct Case {
    const char* what;
    std::function<void(int step, Transform& model, Transform& wings)> change;  // each step after settling
    uint64_t fewest, most;                                                      // remakes allowed
  };
  const Case cases[] = {
      {"nothing moved", [](int, Transform&, Transform&) {}, 0, 0},
      {"wings moved 1 cm", [](int step, Transform&, Transform& w) {
         if (step == 0) w.SetLocalPosition(w.localPosition() + Vector3(0.01f, 0, 0));
       }, 1, 1},
      {"model turned half a degree", [](int step, Transform& m, Transform&) {
         if (step == 0) m.SetLocalRotation(m.localRotation() * Quaternion::Euler(0, 0.5f, 0));
       }, 1, 1},
      // Each step below the rounding allowance, yet the moves add up to 2 cm and are not lost.
      {"wings creeping 0.1 mm a step", [](int step, Transform&, Transform& w) {
         if (step < 200) w.SetLocalPosition(w.localPosition() + Vector3(0.0001f, 0, 0));
       }, 1, 200},
  };
  for (const Case& c : cases) {
    Harness h;
    StaticBox("Ground", Vector3(347, -0.5f, -421), Vector3(40, 1, 40));
    GameObject* plane = GameObject::Create("Plane");
    plane->transform()->SetPositionAndRotation(Vector3(347.3f, 1.02f, -421.7f), Quaternion::Euler(0, 37.3f, 0));
    auto* body = plane->AddComponent<Rigidbody>();
    body->SetMass(10.0f);
    Transform* model = GameObject::Create("Model", plane->transform())->transform();
    model->SetLocalPosition(Vector3(0, -0.15f, 0));  // tilted, as when parked
    model->SetLocalRotation(Quaternion::Euler(4, 0, 0));
    Transform* wings = Part("Wings", model, Vector3(0, -0.2f, -0.8f), Vector3(11, 0.2f, 1.8f))->transform();
    Part("Fin", model, Vector3(0, 1.0f, 3.6f), Vector3(0.15f, 1.6f, 1.0f));
    PhysicsWorld& world = Physics::world();
    auto step = [&] {
      Transform* t = plane->transform();
      t->SetPositionAndRotation(t->position(), t->rotation());
      model->SetLocalRotation(model->localRotation());
      model->SetLocalPosition(model->localPosition());
      world.Simulate(0.02f);
    };
    for (int i = 0; i < 50; ++i) step();  // settled on the ground
    const uint64_t before = world.bodyRebuilds();
    for (int i = 0; i < 250; ++i) {
      c.change(i, *model, *wings);
      step();
    }
    const uint64_t remakes = world.bodyRebuilds() - before;
    EXPECT_GE(remakes, c.fewest) << c.what;
    EXPECT_LE(remakes, c.most) << c.what;
    // The body is built from where its parts now are: a body made afresh agrees with it.
    const Vector3 kept = body->centerOfMass();
    body->SetMass(10.0f);
    Physics::SyncTransforms();
    EXPECT_LT(Vector3::Distance(body->centerOfMass(), kept), 2e-3f) << c.what;  // a rounding allowance, not a lost move
  }
}

}  // namespace
}  // namespace engine::testing
