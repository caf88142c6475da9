// Rockets and pooled aircraft rounds on the booted city: the unguided rocket's dip, cruise
// and fall, homing, the proximity blast, the launcher's copy, the pooled rounds going off
// on what they hit, and the helicopter's hit-scan gun and delayed rockets.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/city/man_ai.h"
#include "game/vehicles/heli_controller.h"
#include "game/weapons/explode_on_collision.h"
#include "game/weapons/heli_weapons.h"
#include "game/weapons/rocket.h"
#include "tests/game/weapons/city_view.h"

namespace game {
namespace {

using engine::Vector3;
using testing::kViewFrame;

// High over downtown, clear of every tower, flying north.
constexpr Vector3 kSky{0.0f, 150.0f, 0.0f};

// Starting point for the tests below and, through inheritance, for the helicopter ones. The booted
// city supplies the player, the shooter and the hub, while the helpers place their objects around
// kSky, so nothing on the ground gets in the way. A failed Ready() is a fatal failure in SetUp, so
// gtest skips the test body instead of running it on half a city.
struct Rockets : ::testing::Test, testing::CityView {
  void SetUp() override { ASSERT_TRUE(Ready()); }

  /// A wall across the way north, `distance` metres ahead of the sky point.
  engine::GameObject* Wall(float distance, const std::string& name = "Wall") {
    engine::GameObject* wall = engine::GameObject::Create(name);
    wall->transform()->SetPosition(kSky + Vector3(0, 0, distance));
    // The box is 1 m thick and centred on the given distance, so its near face stands half a metre
    // closer: a wall at 100 m is met at 99.5 m.
    wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(40, 40, 1));
    // Brings the physics world up to date with the moved transform at once, so that a query made
    // before the next step already meets the wall.
    engine::Physics::SyncTransforms();
    return wall;
  }

  /// A rocket like the launcher's, waiting at a spawn point in the sky.
  Rocket* MakeRocket() {
    engine::GameObject* spawn = engine::GameObject::Create("RocketSpawn");
    spawn->transform()->SetPosition(kSky);
    engine::GameObject* object = engine::GameObject::Create("TestRocket");
    object->SetLayer(2);  // shot rays look through it, as through the launcher's
    auto* body = object->AddComponent<engine::Rigidbody>();
    // Gravity is off from the start, so a later downward speed comes from the rocket's own
    // behaviour and not from the way it was built here.
    body->SetUseGravity(false);
    body->SetMass(0.5f);
    auto* trigger = object->AddComponent<engine::SphereCollider>();
    trigger->SetRadius(0.15f);
    trigger->SetIsTrigger(true);
    auto* rocket = object->AddComponent<Rocket>();
    rocket->rocketSpawn = spawn->transform();
    return rocket;
  }

  // Dereferences the rocket's rig, which must therefore be set by then; the tests call this after
  // Fire.
  engine::Rigidbody& Body(Rocket& rocket) { return *rocket.rig; }
};

// Follows one launch through its phases by reading the velocity at chosen times: 0.2 s for the
// dip, 0.5 s for the cruise, then either the impact or the late fall. The same checks open both
// cases, so the wall cannot change the early flight unnoticed.
TEST_F(Rockets, AnUnguidedRocketDipsThenCruisesAt40AndFallsOnlyAfter5s) {
  struct Case {
    bool wallStays;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.wallStays ? "wall" : "open sky");
    engine::GameObject* wall = Wall(100.0f);
    Rocket* rocket = MakeRocket();
    rocket->Fire(1.0f);
    // The wall is still standing when Fire runs in both cases, so both launches begin in the same
    // scene; the open sky case removes it only afterwards.
    if (!c.wallStays) engine::Destroy(wall);
    Wait(0.2);
    EXPECT_LT(Body(*rocket).velocity().y, -0.5f) << "dips first";
    EXPECT_NEAR(Body(*rocket).velocity().z, 15.0f, 0.5f);
    Wait(0.3);
    EXPECT_NEAR(Body(*rocket).velocity().z, 40.0f, 0.01f);
    EXPECT_NEAR(Body(*rocket).velocity().y, 0.0f, 0.01f) << "flies straight";
    if (c.wallStays) {
      // At 40 m/s these 2.5 s cover 100 m on top of what the first half second flew, so the wall
      // at 100 m has been reached by now.
      Wait(2.5);
      EXPECT_FALSE(rocket->gameObject()->activeSelf()) << "blown up at the wall";
      EXPECT_NEAR(rocket->transform()->position().z, kSky.z + 100.0f, 2.0f);
      engine::Destroy(wall);
    } else {
      Wait(4.3);  // 4.8 s after launch
      EXPECT_NEAR(Body(*rocket).velocity().y, 0.0f, 0.01f);
      // This brings the flight from 4.8 s to 5.2 s. About 0.2 s of ordinary gravity gives nearly 2
      // m/s downward, clear of the 1 m/s the check asks for.
      Wait(0.4);
      EXPECT_LT(Body(*rocket).velocity().y, -1.0f) << "falls once it has flown 5 s";
    }
    engine::Destroy(rocket->gameObject());
    // Gives the destroyed objects a frame to go before the next case builds its own at the same
    // place.
    Wait(kViewFrame);
  }
}

TEST_F(Rockets, ARelaunchIsNotDroppedByTheLastLaunchsLateCalls) {
  Rocket* rocket = MakeRocket();
  rocket->Fire(1.0f);
  Wait(3.0);
  // Has to be a rocket in flight: had it already gone off, the second Fire would not be a relaunch
  // over calls still waiting from the first.
  ASSERT_TRUE(rocket->gameObject()->activeSelf()) << "still flying";
  // Launched again 3 s after its first launch: that launch's fall at 5 s must not reach this one.
  rocket->Fire(1.0f);
  // Now 5.5 s after the first launch but 2.5 s after the second. A fall left over from the first
  // would have come half a second ago, while the second launch's own is not due yet.
  Wait(2.5);
  EXPECT_FALSE(Body(*rocket).useGravity());
  EXPECT_NEAR(Body(*rocket).velocity().y, 0.0f, 0.01f);
}

TEST_F(Rockets, AHomingRocketKeepsItsLastCourseWhenItsTargetIsGoneAndBlowsUpWithin5m) {
  struct Case {
    bool destroyTarget;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.destroyTarget ? "target gone" : "target reached");
    engine::GameObject* target = engine::GameObject::Create("Target");
    // Off to the side and above the line of flight, so flying straight on would not pass the check
    // on direction. The way there is about 122 m.
    target->transform()->SetPosition(kSky + Vector3(20, 10, 120));
    Rocket* rocket = MakeRocket();
    rocket->target = target->transform();
    rocket->Fire(1.0f);
    Wait(0.3);
    EXPECT_FALSE(Body(*rocket).useGravity());
    const Vector3 to = (target->transform()->position() - rocket->transform()->position()).normalized();
    // A dot product of two unit vectors above 0.95 means that the nose points within about 18
    // degrees of the target.
    EXPECT_GT(Vector3::Dot(rocket->transform()->forward(), to), 0.95f) << "turned onto the target";
    if (c.destroyTarget) {
      engine::Destroy(target);
      Wait(kViewFrame);
      const Vector3 last = Body(*rocket).velocity();
      EXPECT_NEAR(last.magnitude(), rocket->speed, 1.0f);
      Wait(0.3);
      // With the target gone the rocket neither steers nor brakes: both the direction and the size
      // of the velocity must hold for 0.3 s.
      EXPECT_LT((Body(*rocket).velocity() - last).magnitude(), 0.01f);
      EXPECT_TRUE(rocket->gameObject()->activeSelf());
    } else {
      Wait(1.5);
      // The target has no collider: only nearness set it off, within 5 m (2 m a step at 100 m/s).
      EXPECT_FALSE(rocket->gameObject()->activeSelf());
      const float gap = Vector3::Distance(rocket->transform()->position(), target->transform()->position());
      EXPECT_LE(gap, 5.0f);
      // With steps of 2 m, the first step that ends inside 5 m still ends more than 3 m away. A
      // smaller gap would mean that the blast came later than the first chance, so 2.5 m leaves
      // some slack.
      EXPECT_GT(gap, 2.5f);
      engine::Destroy(target);
    }
    engine::Destroy(rocket->gameObject());
    Wait(kViewFrame);
  }
}

TEST_F(Rockets, ASecondLaunchFliesACopyThatIsGoneAfterItsBlastWhileTheLaunchersRocketIsReused) {
  Rocket* own = shooter->rocket.get();
  ASSERT_NE(own, nullptr);
  shooter->SwitchWeaponDirectly(testing::kLauncher);
  Wait(kViewFrame);
  Weapon* launcher = shooter->CurrentGun.get();
  ASSERT_NE(launcher, nullptr);
  launcher->magSize = 3;
  launcher->ammo = 9;
  // Three loaded rockets cover the three shots of this test.
  launcher->loadedBullets = 3;
  Prop("Wall", "Untagged", 40.0f, Vector3(30, 30, 1));
  engine::Physics::SyncTransforms();
  shooter->Shoot();
  // The second shot has to come while the first rocket is still on its way to the wall, since a
  // copy is expected when the launcher's own rocket is busy.
  Wait(0.6);
  ASSERT_TRUE(own->gameObject()->activeSelf());
  shooter->Shoot();
  engine::GameObject* copy = engine::GameObject::Find(own->gameObject()->name + "(Clone)");
  ASSERT_NE(copy, nullptr);
  // A Ref turns false once its object is destroyed, which the raw pointer cannot show; reading
  // through the raw pointer after the wait would touch a dead object.
  const engine::Ref<engine::GameObject> copyRef(copy);
  Wait(2.0);
  EXPECT_FALSE(copyRef) << "the copy is destroyed after its blast";
  ASSERT_TRUE(shooter->rocket) << "the launcher's own rocket is only hidden";
  EXPECT_FALSE(own->gameObject()->activeSelf());
  Wait(0.6);
  shooter->Shoot();
  EXPECT_TRUE(own->gameObject()->activeSelf()) << "reused for the next launch";
  // No copy may appear this time: the own rocket was idle, so the launch had to take it.
  EXPECT_EQ(engine::GameObject::Find(own->gameObject()->name + "(Clone)"), nullptr);
}

// Runs the same flight for both kinds of pooled round. At 40 m/s the round is 4 m out after 0.1 s
// with its collider off, 8 m out after 0.2 s with it on, and meets the wall's near face at 11.5 m
// after about 0.29 s, well before the last check at 0.5 s.
TEST_F(Rockets, APooledRoundArmsAfterLeavingAndBlowsUpOnItsFirstHitBackToItsPool) {
  struct Case {
    const char* pool;
    bool missile;
  };
  for (const Case& c : {Case{"heli rocket", true}, Case{"plane bullet", false}}) {
    SCOPED_TRACE(c.pool);
    engine::GameObject* round = c.missile ? hub->GetHeliRocket() : hub->GetPlaneBullet();
    ASSERT_NE(round, nullptr);
    auto* blast = round->GetComponent<ExplodeOnCollision>();
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->missile, c.missile);
    EXPECT_FALSE(round->activeSelf());
    engine::GameObject* wall = Wall(12.0f);
    // A loose crate beside the impact takes the blast.
    engine::GameObject* crate = engine::GameObject::Create("Crate");
    // Two metres beside the line of flight, so the round passes it and hits the wall; a push on
    // the crate can then come from the blast alone.
    crate->transform()->SetPosition(kSky + Vector3(2, 0, 11));
    crate->AddComponent<engine::BoxCollider>();
    auto* crateBody = crate->AddComponent<engine::Rigidbody>();
    crateBody->SetUseGravity(false);
    round->transform()->SetPositionAndRotation(kSky, engine::Quaternion::identity());
    round->SetActive(true);
    round->GetComponent<engine::Rigidbody>()->SetVelocity(Vector3(0, 0, 40));
    Wait(0.1);
    EXPECT_FALSE(blast->collider->enabled()) << "harmless as it leaves";
    Wait(0.1);
    EXPECT_TRUE(blast->collider->enabled());
    Wait(0.3);
    EXPECT_FALSE(round->activeSelf()) << "back in its pool";
    // Switched off again with its return, so the next round taken from the pool also leaves
    // harmless.
    EXPECT_FALSE(blast->collider->enabled());
    EXPECT_GT(crateBody->velocity().magnitude(), 0.1f) << "the blast pushed the crate";
    engine::Destroy(wall);
    engine::Destroy(crate);
    Wait(kViewFrame);
  }
}

// The helicopter's second weapon set on a bare helicopter flown by the player.
struct HeliGuns : Rockets {
  HeliController* heli = nullptr;
  HeliWeapons* arms = nullptr;

  void SetUp() override {
    Rockets::SetUp();
    engine::GameObject* root = engine::GameObject::Create("Heli");
    root->transform()->SetPosition(kSky);
    heli = root->AddComponent<HeliController>();
    heli->EnableControls = true;
    engine::GameObject* weapons = engine::GameObject::Create("Weapons", root->transform());
    arms = weapons->AddComponent<HeliWeapons>();
    // The order matters: index 0 is the gun, 1 the right rocket mount and 2 the left one, and
    // Sound() and the launch order check rely on these numbers.
    const char* names[] = {"Gun", "RightRocket", "LeftRocket"};
    const float xs[] = {0.0f, 1.5f, -1.5f};
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* mount = engine::GameObject::Create(names[i], weapons->transform());
      mount->transform()->SetLocalPosition(Vector3(xs[i], 0, 1));
      // Each mount has its own half-second clip, so isPlaying tells which mount fired in the frame
      // just passed.
      mount->AddComponent<engine::AudioSource>()->clip = engine::AudioClip::Generate(names[i], 0.5f, 200.0f);
      mount->GetComponent<engine::AudioSource>()->playOnAwake = false;
      arms->WeaponsPivot.emplace_back(mount);
    }
    arms->BulletReloadTime = 0.1f;
    arms->RocketReloadTime = 0.5f;
  }
  engine::AudioSource& Sound(size_t mount) { return *arms->WeaponsPivot[mount]->GetComponent<engine::AudioSource>(); }
  /// A person (or a car) standing `distance` m ahead of the gun.
  engine::GameObject* Ahead(const std::string& name, const std::string& tag, float distance) {
    engine::GameObject* thing = engine::GameObject::Create(name);
    thing->tag = tag;
    // The extra metre makes up for the mounts, which sit 1 m ahead of the helicopter, so
    // `distance` counts from the gun.
    thing->transform()->SetPosition(kSky + Vector3(0, 0, 1 + distance));
    thing->AddComponent<engine::BoxCollider>()->SetSize(Vector3(2, 2, 1));
    engine::Physics::SyncTransforms();
    return thing;
  }
};

TEST_F(HeliGuns, AGunWithNoBulletsIsSilentAndOneBulletSoundsOnce) {
  arms->Bullets = 0;
  ui->shootBulletsH = true;
  // Three reload times of 0.1 s pass with the trigger held, so the gun had several chances to
  // sound or to count below zero.
  Wait(0.3);
  EXPECT_FALSE(Sound(0).isPlaying());
  EXPECT_EQ(arms->Bullets, 0);
  arms->Bullets = 1;
  Wait(kViewFrame);
  EXPECT_TRUE(Sound(0).isPlaying());
  EXPECT_EQ(arms->Bullets, 0);
  ui->shootBulletsH = false;
}

TEST_F(HeliGuns, ABulletDoesNothingToACarAndLandsOnAPersonAfterItsFlight) {
  struct Case {
    const char* tag;
    float distance;
    double flight;  // seconds
    int healthAfter;
  };
  // Both flights come to 0.012 s a metre: 50 m take 0.6 s and 500 m take 6 s. The health is read
  // 0.1 s before and 0.1 s after the landing.
  const Case cases[] = {{"Car", 50.0f, 0.6, 100}, {"PPL", 500.0f, 6.0, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    engine::GameObject* thing = Ahead("Thing", c.tag, c.distance);
    // The car gets a brain and a body too, so the tag is what sets the two cases apart and an
    // unwanted hit would show in its health.
    auto* brain = thing->AddComponent<ManAI>();
    auto* body = thing->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetIsKinematic(false);
    arms->Bullets = 1;
    ui->shootBulletsH = true;
    Wait(kViewFrame);
    ui->shootBulletsH = false;
    ASSERT_EQ(arms->Bullets, 0);
    Wait(c.flight - 0.1);
    EXPECT_EQ(brain->health, 100) << "still in flight";
    Wait(0.2);
    EXPECT_EQ(brain->health, c.healthAfter);
    EXPECT_EQ(body->velocity().magnitude() > 0.1f, c.healthAfter < 100) << "pushed only when hurt";
    engine::Destroy(thing);
    Wait(kViewFrame);
  }
}

TEST_F(HeliGuns, ABulletOnAPersonGoneBeforeItLandsHurtsNobody) {
  engine::GameObject* person = Ahead("Walker", "PPL", 100.0f);
  person->AddComponent<ManAI>();
  arms->Bullets = 1;
  ui->shootBulletsH = true;
  Wait(kViewFrame);
  ui->shootBulletsH = false;
  engine::Destroy(person);
  // At 0.012 s a metre the bullet lands after 1.2 s, so the wait runs past the moment when it
  // finds its person destroyed.
  Wait(2.0);
  EXPECT_EQ(arms->Bullets, 0);
}

TEST_F(HeliGuns, RocketsLeaveTheRightAndLeftMountsInTurnAndBlowUpWhereAimedEvenIfTheHitIsGone) {
  arms->Rockets = 3;
  engine::GameObject* wall = Ahead("Wall", "Untagged", 100.0f);
  wall->GetComponent<engine::BoxCollider>()->SetSize(Vector3(20, 20, 1));
  engine::Physics::SyncTransforms();
  engine::GameObject* crate = engine::GameObject::Create("Crate");
  // Beside the aiming line and just in front of the wall, whose near face is at 100.5 m, so the
  // rockets aim at the wall and the crate feels the blast.
  crate->transform()->SetPosition(kSky + Vector3(3, 0, 99));
  crate->AddComponent<engine::BoxCollider>();
  auto* crateBody = crate->AddComponent<engine::Rigidbody>();
  crateBody->SetUseGravity(false);
  ui->shootRockets = true;
  std::vector<size_t> order;
  // Ends as soon as the three rockets are gone, and after 60 frames even if none leaves.
  for (int i = 0; i < 60 && arms->Rockets > 0; ++i) {
    const int before = arms->Rockets;
    Wait(kViewFrame);
    // A drop in the count marks a launch, and the mount that sounds tells the side. Both sounds
    // are stopped after each frame, or a half-second clip would still be playing at the next
    // launch, 0.5 s later, and blur the answer.
    if (arms->Rockets < before) order.push_back(Sound(1).isPlaying() && !Sound(2).isPlaying() ? 1 : 2);
    Sound(1).Stop();
    Sound(2).Stop();
  }
  ui->shootRockets = false;
  EXPECT_EQ(order, (std::vector<size_t>{1, 2, 1}));
  // The wall goes before the first rocket lands (100 m take 1.8 s): the blast still comes.
  engine::Destroy(wall);
  // With 0.5 s between rockets the third leaves about 1 s after the first, so this check falls
  // near 1.5 s of the first flight and the next near 2 s, on either side of the 1.8 s landing.
  Wait(0.5);
  EXPECT_LT(crateBody->velocity().magnitude(), 0.01f) << "still in flight";
  Wait(0.5);
  EXPECT_GT(crateBody->velocity().magnitude(), 0.1f);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Away from the city (no hub): blasts, pools and damage to people are skipped, and
// nothing breaks.
TEST(RocketsWithoutTheHub, RoundsRocketsAndTheHelicopterWeaponGoQuiet) {
  // A bare engine without the city, so whatever asks for the hub finds none.
  engine::testing::Harness h;
  engine::GameObject* wall = engine::GameObject::Create("Wall");
  wall->transform()->SetPosition(Vector3(0, 0, 6));
  wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(10, 10, 1));

  engine::GameObject* round = engine::GameObject::Create("Round");
  round->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.2f, 0.2f, 0.5f));
  auto* roundBody = round->AddComponent<engine::Rigidbody>();
  roundBody->SetUseGravity(false);
  roundBody->SetMass(8.0f);
  round->AddComponent<ExplodeOnCollision>();
  // The wall's near face is at 5.5 m and the round's nose 0.25 m ahead of its centre, so at 30 m/s
  // they meet after about 0.18 s.
  roundBody->SetVelocity(Vector3(0, 0, 30));

  engine::GameObject* rocketObject = engine::GameObject::Create("Rocket");
  rocketObject->transform()->SetPosition(Vector3(3, 0, 0));
  rocketObject->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  auto* trigger = rocketObject->AddComponent<engine::SphereCollider>();
  trigger->SetIsTrigger(true);
  auto* rocket = rocketObject->AddComponent<Rocket>();
  rocket->rocketSpawn = rocketObject->transform();
  rocket->Fire(1.0f);

  engine::GameObject* heliObject = engine::GameObject::Create("Heli");
  heliObject->transform()->SetPosition(Vector3(0, 50, 0));
  heliObject->AddComponent<engine::Rigidbody>();
  auto* heli = heliObject->AddComponent<HeliController>();
  heli->EnableControls = true;
  heli->ShootRocket();

  h.StepSeconds(1.0, kViewFrame);
  EXPECT_FALSE(round->activeSelf()) << "off on its first hit, without a blast";
  EXPECT_FALSE(rocketObject->activeSelf());
  // ShootRocket is called once by hand, yet a call is still waiting a second later: it keeps
  // scheduling itself even when there is no hub to give it a round.
  EXPECT_TRUE(heli->IsInvoking("ShootRocket"));
}

}  // namespace
}  // namespace game
