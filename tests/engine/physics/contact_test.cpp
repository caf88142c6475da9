// Contact and trigger calls: who hears them, when, and what they carry.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/testing/harness.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

// Checks which components hear collision and trigger calls, at which step, and with what data.
// Most tests build a small scene, put ContactLog components on its objects, advance a Harness by
// fixed steps and count lines such as "Ball CollisionEnter Floor" (hearer, call, other side) in
// one shared vector. The listeners hold a bare pointer to that vector, so it is declared before
// the Harness and outlives it. Objects are moved, destroyed or switched off between steps, and the
// effect is looked for after a later step.
constexpr double kStep = 0.02;

TEST(Contacts, LandingGivesEnterStayThenExitWhenLifted) {
  std::vector<std::string> log;
  Harness h;
  // Centre -0.5 and height 1 put the floor's top at y = 0, the height the contact point is checked
  // against below.
  GameObject* floor = StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
  floor->AddComponent<ContactLog>(&log);
  Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 0.9f, 0));
  auto* ballLog = ball->gameObject()->AddComponent<ContactLog>(&log);
  // The 20 steps cover 0.4 s, so at 3 m/s or more the ball would travel at least 1.2 m if nothing
  // stopped it, further than the 0.9 m between its centre and the floor.
  ball->SetVelocity(Vector3(0, -3, 0));
  h.Step(20, kStep);
  EXPECT_EQ(CountOf(log, "Ball CollisionEnter Floor"), 1);
  EXPECT_EQ(CountOf(log, "Floor CollisionEnter Ball"), 1);
  EXPECT_GT(CountOf(log, "Ball CollisionStay Floor"), 3);
  // Seen from the ball: the floor comes up at it, the contact normal points up at it.
  const Collision& c = ballLog->lastEnter;
  // Relative velocity is the other side's minus the hearer's: 0 - (-3) = +3, and gravity on the
  // way down only adds to it.
  EXPECT_GT(c.relativeVelocity.y, 2.9f);
  EXPECT_GT(c.impulse.y, 0.0f);
  ASSERT_GT(c.contactCount(), 0);
  EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.05f);
  EXPECT_EQ(c.GetContact(0).otherCollider.get(), floor->GetComponent<Collider>());
  EXPECT_FALSE(c.rigidbody);

  // Setting the position lifts the ball clear without any push, and a single step must then tell
  // both sides that the contact is over.
  ball->transform()->SetPosition(Vector3(0, 5, 0));
  h.Step(1, kStep);
  EXPECT_EQ(CountOf(log, "Ball CollisionExit Floor"), 1);
  EXPECT_EQ(CountOf(log, "Floor CollisionExit Ball"), 1);
}

// The car has a Rigidbody but no collider of its own, so its one contact with the floor comes
// through the wheel. The wheel's centre is at 1 - 0.5 = 0.5 and its radius is 0.4, which leaves a
// gap of 0.1 that closes early in the 15 steps. One touch must give one enter on the collider's
// object and one on the body's.
TEST(Contacts, ChildColliderReportsToItsOwnObjectAndToTheBody) {
  std::vector<std::string> log;
  Harness h;
  StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
  GameObject* car = GameObject::Create("Car");
  car->transform()->SetPosition(Vector3(0, 1, 0));
  auto* rb = car->AddComponent<Rigidbody>();
  car->AddComponent<ContactLog>(&log);
  GameObject* wheel = GameObject::Create("Wheel", car->transform());
  wheel->transform()->SetLocalPosition(Vector3(0, -0.5f, 0));
  wheel->AddComponent<SphereCollider>()->SetRadius(0.4f);
  auto* wheelLog = wheel->AddComponent<ContactLog>(&log);
  wheelLog->SetEnabled(false);  // disabled components hear contacts too
  rb->SetVelocity(Vector3(0, -2, 0));
  h.Step(15, kStep);
  EXPECT_EQ(CountOf(log, "Car CollisionEnter Floor"), 1);
  EXPECT_EQ(CountOf(log, "Wheel CollisionEnter Floor"), 1);
}

// Only classes that override a contact call are handed contacts; any class that does,
// itself or through its base, hears every call of its kind, even one added to the other
// side while the first side hears of the contact.
class HearsExitOnly : public Component {
 public:
  explicit HearsExitOnly(std::vector<std::string>* out) : out_(out) {}
  // Writes "Exit", not ContactLog's "CollisionExit", so a line shows which kind of listener heard
  // the call.
  void OnCollisionExit(const Collision& c) override { out_->push_back(gameObject()->name + " Exit " + c.gameObject->name); }

 private:
  // Not owned; the vector must live as long as this component may be called.
  std::vector<std::string>* out_;
};

// Overrides nothing itself, so it hears contacts only if the overrides in ContactLog count for a
// derived class too.
class InheritsTheLog : public ContactLog {
 public:
  using ContactLog::ContactLog;
};

// Adds a log to the other side's object on its first enter.
class AddsALogToTheOther : public Component {
 public:
  explicit AddsALogToTheOther(std::vector<std::string>* out) : out_(out) {}
  void OnCollisionEnter(const Collision& c) override {
    // Seen from the floor, c.gameObject is the ball, so the new log joins the ball while this same
    // contact is still being reported.
    if (!added_) c.gameObject->AddComponent<ContactLog>(out_);
    added_ = true;
  }

 private:
  std::vector<std::string>* out_;
  // Keeps a later enter from adding a second log to the other side.
  bool added_ = false;
};

TEST(Contacts, EveryClassThatOverridesACallHearsIt) {
  // One way of listening: `listen` attaches the components before the ball moves, and `heard`
  // names the lines that must turn up. Other lines in the log are not held against the case.
  struct Case {
    const char* what;
    std::function<void(GameObject& ball, GameObject& floor, std::vector<std::string>*)> listen;
    std::vector<std::string> heard;  // each at least once
  };
  const Case cases[] = {
      {"one call of three", [](GameObject& ball, GameObject&, auto* log) { ball.AddComponent<HearsExitOnly>(log); },
       {"Ball Exit Floor"}},
      {"through its base", [](GameObject& ball, GameObject&, auto* log) { ball.AddComponent<InheritsTheLog>(log); },
       {"Ball CollisionEnter Floor", "Ball CollisionStay Floor", "Ball CollisionExit Floor"}},
      {"added during the other side's call", [](GameObject&, GameObject& floor, auto* log) {
         floor.AddComponent<AddsALogToTheOther>(log);  // the floor, made first, hears first
       }, {"Ball CollisionEnter Floor", "Ball CollisionStay Floor", "Ball CollisionExit Floor"}},
      {"on the body of a child collider", [](GameObject& ball, GameObject&, auto* log) {
         GameObject* shell = GameObject::Create("Shell", ball.transform());
         shell->AddComponent<SphereCollider>()->SetRadius(0.5f);
         // With the ball's own collider off, the floor can be touched only through Shell, so the
         // exit has to travel from the child's collider up to the listener on the body.
         ball.GetComponent<Collider>()->SetEnabled(false);
         ball.AddComponent<HearsExitOnly>(log);
       }, {"Ball Exit Floor"}},
  };
  for (const Case& c : cases) {
    // A new log and Harness for each case, so lines from one cannot satisfy the next.
    std::vector<std::string> log;
    Harness h;
    // The floor must be made before the ball: the case that adds a log during a call counts on the
    // floor hearing first.
    GameObject* floor = StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 0.9f, 0));
    c.listen(*ball->gameObject(), *floor, &log);
    ball->SetVelocity(Vector3(0, -3, 0));
    h.Step(20, kStep);
    // Landing gives the enter and the stays; lifting the ball and stepping once more gives the
    // exit that each case expects.
    ball->transform()->SetPosition(Vector3(0, 5, 0));
    h.Step(1, kStep);
    for (const std::string& line : c.heard) EXPECT_GE(CountOf(log, line), 1) << c.what << ": " << line;
  }
}

// Contacts with a character are one-sided. Both objects carry a ContactLog, so the zero counts for
// Person show that the calls are not made, not that nobody was listening. Unhindered, the cart
// would cover 8 * 0.6 = 4.8 m in the 30 steps, enough to reach the character 3 m away.
TEST(Contacts, BodyRunningIntoACharacterHearsItAndTheCharacterDoesNot) {
  std::vector<std::string> log;
  Harness h;
  GameObject* person = GameObject::Create("Person");
  person->AddComponent<CharacterController>()->SetCenter(Vector3(0, 1, 0));
  person->AddComponent<ContactLog>(&log);
  // Floating, so nothing but the character slows it.
  Rigidbody* cart = DynamicBox("Cart", Vector3(-3, 1, 0));
  cart->SetUseGravity(false);
  auto* cartLog = cart->gameObject()->AddComponent<ContactLog>(&log);
  cart->SetVelocity(Vector3(8, 0, 0));
  h.Step(30, kStep);
  EXPECT_EQ(CountOf(log, "Cart CollisionEnter Person"), 1);
  EXPECT_EQ(CountOf(log, "Person CollisionEnter Cart"), 0);
  EXPECT_EQ(CountOf(log, "Person CollisionStay Cart"), 0);
  // The character stood still: the cart ran into it at its own speed.
  EXPECT_NEAR(cartLog->lastEnter.relativeVelocity.x, -8.0f, 0.5f);
  ASSERT_GT(cartLog->lastEnter.contactCount(), 0);
  // The normal points from the character back at the hearer, and the cart came from -x.
  EXPECT_LT(cartLog->lastEnter.GetContact(0).normal.x, -0.5f);

  cart->transform()->SetPosition(Vector3(-10, 1, 10));
  h.Step(2, kStep);
  EXPECT_EQ(CountOf(log, "Cart CollisionExit Person"), 1);
  EXPECT_EQ(CountOf(log, "Person CollisionExit Cart"), 0);
}

TEST(Contacts, IgnoredLayerPairsPassThrough) {
  Harness h;
  h.engine().SetLayerName(9, "Ghost");
  // The pair has no order: it is set as (0, 9) here and read back as (9, 0) on the next line.
  Physics::IgnoreLayerCollision(0, 9);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 0));
  StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
  Rigidbody* ghost = DynamicSphere("Ghost", Vector3(0, 1, 0));
  ghost->gameObject()->SetLayer(9);
  h.StepSeconds(1.0, kStep);
  // A second of free fall is about 4.9 m, so from y = 1 the ghost ends near -3.9; had the floor
  // held it, it would have stayed above 0.
  EXPECT_LT(ghost->transform()->position().y, -1.0f);
  Physics::IgnoreLayerCollision(0, 9, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 9));
}

TEST(Triggers, ObjectCreatedInsideGetsEnterAtTheNextStepAndStayAfter) {
  std::vector<std::string> log;
  Harness h;
  GameObject* zone = StaticBox("Zone", Vector3::zero(), Vector3(4, 4, 4), true);
  zone->AddComponent<ContactLog>(&log);
  Rigidbody* ball = DynamicSphere("Ball", Vector3::zero());
  ball->SetUseGravity(false);
  ball->gameObject()->AddComponent<ContactLog>(&log);
  // Creating the ball inside the zone reports nothing by itself; the calls come with the step.
  EXPECT_TRUE(log.empty());
  h.Step(1, kStep);
  // Compares the whole log, so it also fixes the order (the zone, made first, hears first) and
  // shows that no stay comes in the step of the enter.
  EXPECT_EQ(log, (std::vector<std::string>{"Zone TriggerEnter Ball", "Ball TriggerEnter Zone"}));
  h.Step(1, kStep);
  EXPECT_EQ(CountOf(log, "Zone TriggerStay Ball"), 1);
}

// Going away is not leaving: neither a destroyed object nor a deactivated one gives the zone an
// exit. Gravity is off so that A and B cannot fall out of the zone and cause a real exit.
TEST(Triggers, DestroyedOrDeactivatedObjectsSendNoExit) {
  std::vector<std::string> log;
  Harness h;
  GameObject* zone = StaticBox("Zone", Vector3::zero(), Vector3(4, 4, 4), true);
  zone->AddComponent<ContactLog>(&log);
  Rigidbody* a = DynamicSphere("A", Vector3(1, 0, 0));
  Rigidbody* b = DynamicSphere("B", Vector3(-1, 0, 0));
  a->SetUseGravity(false);
  b->SetUseGravity(false);
  h.Step(2, kStep);
  ASSERT_EQ(CountOf(log, "Zone TriggerEnter A"), 1);
  Destroy(a->gameObject());
  b->gameObject()->SetActive(false);
  h.Step(3, kStep);
  EXPECT_EQ(CountOf(log, "Zone TriggerExit A"), 0);
  EXPECT_EQ(CountOf(log, "Zone TriggerExit B"), 0);
  // Back again: a fresh enter.
  b->gameObject()->SetActive(true);
  h.Step(1, kStep);
  // The log is never cleared, so 2 is the enter from the start plus the one after reactivation.
  EXPECT_EQ(CountOf(log, "Zone TriggerEnter B"), 2);
}

// Covers both ways of moving a kinematic body: setting its transform, which takes it into the zone
// at z = 9 to 11, and MovePosition, which takes it out to z = 20.
TEST(Triggers, KinematicBodyMovedByCodeEntersAndLeaves) {
  std::vector<std::string> log;
  Harness h;
  GameObject* zone = StaticBox("Zone", Vector3(0, 0, 10), Vector3(2, 2, 2), true);
  zone->AddComponent<ContactLog>(&log);
  Rigidbody* door = DynamicBox("Door", Vector3::zero());
  door->SetIsKinematic(true);
  h.Step(1, kStep);
  door->transform()->SetPosition(Vector3(0, 0, 10));
  h.Step(1, kStep);
  EXPECT_EQ(CountOf(log, "Zone TriggerEnter Door"), 1);
  door->MovePosition(Vector3(0, 0, 20));
  h.Step(2, kStep);
  EXPECT_EQ(CountOf(log, "Zone TriggerExit Door"), 1);
}

TEST(Triggers, LeavingIsHeardAtOnceWhileTheWorldHoldsManyPairs) {
  std::vector<std::string> log;
  Harness h;
  StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(200, 1, 200));
  // Carts rolling about the floor, each with trigger wheels touching it: many pairs for
  // the broadphase to keep, and fresh ones every step.
  std::vector<Rigidbody*> carts;
  for (int i = 0; i < 40; ++i) {
    Rigidbody* cart = DynamicBox("Cart", Vector3(-60.0f + 6.0f * static_cast<float>(i % 20), 0.6f,
                                                 20.0f + 6.0f * static_cast<float>(i / 20)));
    for (int w = 0; w < 4; ++w) {
      GameObject* wheel = GameObject::Create("Wheel", cart->transform());
      // The two conditions give the four corners: w = 0 is (-0.5, -0.5) in x and z, 1 is (0.5,
      // -0.5), 2 is (-0.5, 0.5) and 3 is (0.5, 0.5).
      wheel->transform()->SetLocalPosition(Vector3(w % 2 == 0 ? -0.5f : 0.5f, -0.5f, w < 2 ? -0.5f : 0.5f));
      auto* sphere = wheel->AddComponent<SphereCollider>();
      sphere->SetRadius(0.3f);
      sphere->SetIsTrigger(true);
    }
    carts.push_back(cart);
  }
  GameObject* person = GameObject::Create("Person");
  person->AddComponent<CharacterController>()->SetCenter(Vector3(0, 1, 0));
  auto roll = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      // The direction flips each step, about 0.04 m either way, so the carts shake in place. They
      // stay in their rows at z = 20 and 26, away from the zone at the origin and from the spot at
      // z = -50.
      for (Rigidbody* cart : carts) cart->SetVelocity(Vector3(i % 2 == 0 ? 2.0f : -2.0f, 0, 0));
      h.Step(1, kStep);
    }
  };
  roll(20);
  // A zone made around the standing character.
  GameObject* zone = StaticBox("Zone", Vector3(0, 1, 0), Vector3(3, 3, 3), true);
  zone->AddComponent<ContactLog>(&log);
  roll(2);
  // Asserted, since a missing exit would mean nothing if the enter had never been heard.
  ASSERT_EQ(CountOf(log, "Zone TriggerEnter Person"), 1);
  person->transform()->SetPosition(Vector3(0, 0, -50));
  roll(2);
  EXPECT_EQ(CountOf(log, "Zone TriggerExit Person"), 1);
}

// The post lies wholly inside the zone, but neither has a Rigidbody, so the overlap goes
// unreported however many steps run.
TEST(Triggers, TwoStaticCollidersNeverTrigger) {
  std::vector<std::string> log;
  Harness h;
  GameObject* zone = StaticBox("Zone", Vector3::zero(), Vector3(4, 4, 4), true);
  zone->AddComponent<ContactLog>(&log);
  StaticBox("Post", Vector3::zero(), Vector3::one());
  h.Step(3, kStep);
  EXPECT_TRUE(log.empty());
}

TEST(Triggers, TriggerRidingOnABodyMovesWithIt) {
  std::vector<std::string> log;
  Harness h;
  GameObject* post = StaticBox("Post", Vector3(0, 0, 5), Vector3::one());
  post->AddComponent<ContactLog>(&log);
  Rigidbody* car = DynamicBox("Car", Vector3::zero());
  car->SetUseGravity(false);
  GameObject* sensor = GameObject::Create("Sensor", car->transform());
  sensor->transform()->SetLocalPosition(Vector3(0, 3, 0));
  auto* box = sensor->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  car->SetVelocity(Vector3(0, 0, 5));
  h.StepSeconds(1.0, kStep);
  // The sensor flies 3 m above the post: the car's box hits it, the sensor does not.
  EXPECT_EQ(CountOf(log, "Post TriggerEnter Sensor"), 0);
  EXPECT_EQ(CountOf(log, "Post CollisionEnter Car"), 1);
  // The sensor has no body of its own; keeping its height of 3 shows that it was carried along by
  // the car.
  EXPECT_NEAR(sensor->transform()->position().y, 3.0f, 0.3f);
}

}  // namespace
}  // namespace engine::testing
