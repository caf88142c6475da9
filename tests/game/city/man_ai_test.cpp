// A person's brain in the booted city: the first hit, strikes and pay at death, cars,
// props and bodies touching it, greeting, removal of the body, and a person with no
// city around it.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/city/follow_ai.h"
#include "game/fx/audio_manager.h"
#include "game/save/bank.h"
#include "game/vehicles/mobile_input_get.h"
#include "tests/game/city/people_city.h"
#include "tests/game/city/traffic_off.h"

namespace game::testing {
namespace {

using engine::Vector3;

// A stand-in car: a body on its root, a part tagged "Car" below it.
struct FakeCar {
  // The root carries the position, the body and the driver component, while the "Car" tag and the
  // collider sit on its child. The tests hand in the child, so a person has to climb from the
  // touched part to learn the speed and the driver.
  engine::GameObject* root = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::BoxCollider* part = nullptr;
};

// Who sits at the wheel, told by what is on the root: Traffic is an enabled FollowAI, Player the
// same component switched off, PlayersOwn a MobileInputGet known to the hub as carToDrive, and
// None has neither component.
enum class Driver { Traffic, Player, PlayersOwn, None };

// Builds the car but causes no contact; the caller passes the part to OnTriggerEnter itself. The
// speed runs along world x, wherever the car stands relative to the person.
FakeCar MakeCar(Vector3 at, Driver driver, float speed) {
  FakeCar car;
  car.root = engine::GameObject::Create("FakeCar");
  car.root->transform()->SetPosition(at);
  car.body = car.root->AddComponent<engine::Rigidbody>();
  car.body->SetUseGravity(false);
  car.body->SetVelocity({speed, 0, 0});
  if (driver == Driver::Traffic || driver == Driver::Player) {
    car.root->AddComponent<FollowAI>()->SetEnabled(driver == Driver::Traffic);
  }
  if (driver == Driver::PlayersOwn) {
    auto* input = car.root->AddComponent<MobileInputGet>();
    // Without a GameManager the component is still added, but no hub knows the car as the
    // player's.
    if (GameManager* hub = GameManager::Instance()) hub->carToDrive = input;
  }
  engine::GameObject* piece = engine::GameObject::Create("CarBody", car.root->transform());
  piece->tag = "Car";
  car.part = piece->AddComponent<engine::BoxCollider>();
  return car;
}

TEST(People, OnlyAFirstHitAtFullHealthMakesAPersonFleeOrFight) {
  PeopleCity city;
  ASSERT_TRUE(city.Ready());
  // 100 is full health. The values on both sides show that the choice asks for exactly 100, not
  // for 100 or more.
  for (int health : {100, 101, 90}) {
    SCOPED_TRACE(health);
    // Fleeing and fighting are both accepted, so a fresh person is hit in each of four rounds to
    // try the choice repeatedly.
    for (int round = 0; round < 4; ++round) {
      ManAI* m = city.Person({-30, 0.1f, -30});
      m->health = health;
      m->TakeDamage(10, Vector3::zero(), false);
      EXPECT_EQ(m->RunningForLife || m->IsChasingPlayer, health == 100);
      // Both flags are cleared by hand, because one left from the first hit would make the second
      // hit look like a new choice.
      m->RunningForLife = m->IsChasingPlayer = false;
      m->TakeDamage(10, Vector3::zero(), false);
      EXPECT_FALSE(m->RunningForLife || m->IsChasingPlayer) << "a second hit never chooses";
    }
  }
}

TEST(People, StrikesAndPayFollowWhoDiedAndWhatKilledThem) {
  PeopleCity city;
  ASSERT_TRUE(city.Ready());
  struct Case {
    const char* what;
    // The number of kStrike log lines the death must add. Only a fleeing person or a car driven by
    // the player costs a strike.
    int strikes;
  };
  auto deathBy = [&](const char* what, ManAI& m) {
    const std::string w = what;
    m.health = 99;  // past the first-hit choice, which could turn a fleeing one into a fighter
    if (w == "fighter") {
      m.IsChasingPlayer = true;
      m.TakeDamage(500, Vector3::zero(), false);
    } else if (w == "fleeing") {
      m.RunningForLife = true;
      m.TakeDamage(500, Vector3::zero(), false);
    } else {
      const Driver d = w == "traffic car" ? Driver::Traffic : w == "player's car" ? Driver::Player : Driver::PlayersOwn;
      // 8 m/s is far above the speeds that kill in the slow-car test, so the driver is the one
      // thing that differs between the three car cases.
      FakeCar car = MakeCar(m.transform()->position() + Vector3(1, 0, 0), d, 8.0f);
      // Calling the trigger directly needs no physics step and no real overlap, so the result does
      // not depend on collision timing.
      m.OnTriggerEnter(*car.part);
    }
  };
  float x = 0.0f;
  for (const Case c : {Case{"fighter", 0}, Case{"fleeing", 1}, Case{"traffic car", 0}, Case{"player's car", 1},
                       Case{"player's own car", 1}}) {
    SCOPED_TRACE(c.what);
    // x grows before it is used, giving 4, 8, 12, 16 and 20. The people stand 4 m apart and a car
    // placed 1 m beside one stays clear of the next.
    ManAI* m = city.Person({x += 4.0f, 0.1f, -30});
    // Cleared after the spawn and right before the death, so the count below belongs to this one
    // person.
    city.h.ClearLog();
    deathBy(c.what, *m);
    EXPECT_FALSE(m->IsAlive);
    EXPECT_EQ(city.Lines(kStrike), c.strikes);
  }
}

TEST(People, ZombiesPayWithoutCashAndCheatPeopleDropNone) {
  PeopleCity city;
  ASSERT_TRUE(city.Ready());
  Bank* bank = Bank::Instance();
  ASSERT_NE(bank, nullptr);
  int cashFromPeople = 0;
  for (int i = 0; i < 12; ++i) {
    // Apart from each other and from the bodies before them.
    const float x = 30.0f + 3.0f * static_cast<float>(i);
    ManAI* zombie = city.Person({x, 0.1f, -30}, kZombieTemplate);
    zombie->gangID = 999;
    ManAI* cheat = city.Person({x, 0.1f, -35});
    cheat->IsCheatObject = true;
    ManAI* plain = city.Person({x, 0.1f, -40});
    // Someone already dead would not die from the blows below, and the pay and cash counts would
    // then be wrong for a reason unrelated to the rule.
    ASSERT_TRUE(zombie->IsAlive && cheat->IsAlive && plain->IsAlive);
    city.h.ClearLog();
    // The balance is read directly before the blow, so the difference is this zombie's pay alone,
    // from 3 to 9 inclusive.
    const int32_t money = bank->MyMoney;
    zombie->TakeDamage(500, Vector3::zero(), false);
    const int32_t paid = bank->MyMoney - money;
    EXPECT_GE(paid, 3);
    EXPECT_LE(paid, 9);
    // Taken after the zombie's death, so whatever lay there before is left out. The cheat person
    // must add nothing, which lets the same baseline serve for the plain person after it.
    const int notes = city.CashNotes();
    cheat->TakeDamage(500, Vector3::zero(), false);
    EXPECT_EQ(city.CashNotes(), notes);
    plain->TakeDamage(500, Vector3::zero(), false);
    cashFromPeople += city.CashNotes() - notes;
  }
  // At seven in ten, twelve people drop about 8.4 notes on average. Asking for at least 4 leaves
  // room for an unlucky run and still fails if drops become rare.
  EXPECT_GT(cashFromPeople, 3) << "seven in ten plain people drop cash";
}

TEST(People, OfficersIgnoreSlowCarsAndToughPeoplePushCarsAway) {
  PeopleCity city;
  ASSERT_TRUE(city.Ready());
  struct Case {
    const char* what;
    bool police;
    int health;
    float speed;
    bool dies;
  };
  float x = 0.0f;
  // The pairs bracket the limits: an officer survives 1.5 and dies at 3.0, while a civilian
  // already dies at 0.8 and survives only the car at rest. The person with 300 health survives
  // even 6.0.
  for (const Case c : {Case{"officer, slow car", true, 100, 1.5f, false}, Case{"officer, fast car", true, 100, 3.0f, true},
                       Case{"civilian, slow car", false, 100, 0.8f, true}, Case{"civilian, parked car", false, 100, 0.0f, false},
                       Case{"tough person", false, 300, 6.0f, false}}) {
    SCOPED_TRACE(c.what);
    ManAI* m = city.Person({x += 4.0f, 0.1f, -30});
    m->IsPolice = c.police;
    m->health = c.health;
    // The car stands 3 m off along z but drives along x, so a push away from the person can be
    // told apart from the speed it already had.
    FakeCar car = MakeCar(m->transform()->position() + Vector3(0, 0, 3), Driver::Traffic, c.speed);
    m->OnTriggerEnter(*car.part);
    EXPECT_EQ(m->IsAlive, !c.dies);
    if (c.health > 200) {
      const Vector3 v = car.body->velocity();
      // The push sets the speed instead of adding to it: 20 m/s on top of the old 6 m/s along x
      // would come to about 20.9.
      EXPECT_NEAR(v.magnitude(), 20.0f, 0.01f);
      EXPECT_GT(v.z, 19.0f) << "away from the person";
    }
  }
}

TEST(People, ACarPartWithoutParentOrBodyIsReadThroughItsOwnChain) {
  PeopleCity city;
  ASSERT_TRUE(city.Ready());
  // A broken-off rotor: a body of its own and no parent.
  engine::GameObject* rotor = engine::GameObject::Create("Rotor");
  rotor->tag = "Car";
  auto* rotorCollider = rotor->AddComponent<engine::BoxCollider>();
  // With no parent to ask, the speed must come from the rotor's own body, which is at rest and so
  // counts as a slow car to an officer.
  auto* rotorBody = rotor->AddComponent<engine::Rigidbody>();
  rotorBody->SetUseGravity(false);
  ManAI* officer = city.Person({-34, 0.1f, -30});
  officer->IsPolice = true;
  officer->OnTriggerEnter(*rotorCollider);
  EXPECT_TRUE(officer->IsAlive) << "its own body is at rest";
  // A loose part with no body at all: a civilian dies, a tough one pushes nothing.
  engine::GameObject* hull = engine::GameObject::Create("Hull");
  hull->tag = "Car";
  auto* hullCollider = hull->AddComponent<engine::BoxCollider>();
  ManAI* tough = city.Person({-38, 0.1f, -30});
  // Health this high takes the branch that pushes the car away, and here there is no body to push.
  // The call has to get through that without one.
  tough->health = 500;
  tough->OnTriggerEnter(*hullCollider);
  EXPECT_TRUE(tough->IsAlive);
  ManAI* civilian = city.Person({-42, 0.1f, -30});
  // A missing body is not read as speed 0: the parked car in the test above spares a civilian, but
  // this hull kills one.
  civilian->OnTriggerEnter(*hullCollider);
  EXPECT_FALSE(civilian->IsAlive);
}

TEST(People, OnlyAMovingBodyPartKillsAndAThrownPropTrips) {
  PeopleCity city;
  ASSERT_TRUE(city.Ready());
  struct Case {
    float speed;
    bool dies;
  };
  // The limit lies between 1.5 and 2.5 m/s, so a body part lying still or barely rolling does no
  // harm.
  for (const Case c : {Case{0.0f, false}, Case{1.5f, false}, Case{2.5f, true}}) {
    SCOPED_TRACE(c.speed);
    engine::GameObject* limb = engine::GameObject::Create("Limb");
    // The tag picks the rule: "NPC" is treated as a body part and judged by speed, while "Phzx"
    // further down is a thrown prop.
    limb->tag = "NPC";
    auto* collider = limb->AddComponent<engine::BoxCollider>();
    auto* body = limb->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    // The speed also spreads the people out: 0, 1.5 and 2.5 give x of -30, -36 and -40, so no limb
    // lies near the next person.
    ManAI* m = city.Person({-30.0f - 4.0f * c.speed, 0.1f, -36});
    limb->transform()->SetPosition(m->transform()->position() + Vector3(0, 1.5f, 0));
    body->SetVelocity({c.speed, 0, 0});
    m->OnTriggerEnter(*collider);
    EXPECT_EQ(m->IsAlive, !c.dies);
  }
  engine::GameObject* ball = engine::GameObject::Create("Ball");
  ball->tag = "Phzx";
  auto* ballCollider = ball->AddComponent<engine::BoxCollider>();
  ManAI* m = city.Person({-46, 0.1f, -30});
  m->OnTriggerEnter(*ballCollider);
  // The prop is switched off by the contact, and the person is left at 84, which is 16 below full
  // health.
  EXPECT_FALSE(ball->activeSelf());
  EXPECT_EQ(m->health, 84);
}

TEST(People, ADyingPersonIsSilent) {
  PeopleCity city;
  ASSERT_TRUE(city.Ready());
  ManAI* m = city.Person({-50, 0.1f, -30});
  m->TakeDamage(500, Vector3::zero(), false);
  // Read with no frame stepped since the blow, so the sound has to be stopped within TakeDamage
  // itself.
  EXPECT_FALSE(m->aud->isPlaying());
}

TEST(People, AWalkerInViewGreetsAtEveryCheck) {
  PeopleCity city;
  ASSERT_TRUE(city.Ready());
  ManAI* m = city.Person({0, 0.1f, 6});
  // A new target or the agent coming back would move or turn the walker, and a check could then
  // find it facing elsewhere and skip the greeting.
  m->CancelInvoke("SetRandomTarget");
  m->CancelInvoke("EnableAgent");
  m->agent->SetEnabled(false);
  m->transform()->SetRotation(engine::Quaternion::Euler(0, 180, 0));
  int greetings = 0;
  const AudioManager* audio = AudioManager::Instance();
  // The checks at 5.0, 5.5 and so on up to 7.5 s make six; the one due at 8.0 s is not reached.
  for (int frame = 0; frame < 400; ++frame) {
    city.h.Step(1, kPeopleFrame);
    for (const engine::AudioSource::Voice& v : m->aud->voices()) {
      const bool gesture = std::find(audio->gestureSounds.begin(), audio->gestureSounds.end(), v.clip) != audio->gestureSounds.end();
      // A voice counts only while its play time is within one frame, so a clip that sounds for
      // many frames is counted once. The small margin absorbs rounding.
      greetings += gesture && v.time <= kPeopleFrame + 1e-4 ? 1 : 0;
    }
  }
  // Checks every 0.5 s from 5 s: 8 s of frames see 6 of them.
  EXPECT_EQ(greetings, 6);
}

TEST(People, ABodyStaysUntilThePlayerIsFarAtACheckAndAFrozenOneUntilItThaws) {
  PeopleCity city;
  ASSERT_TRUE(city.Ready());
  SwitchTrafficOff();  // no car may run anyone over while the bodies are counted
  AIManager& pop = *city.population;
  // Spawned through the population, since the test also follows the alivePeople count.
  ManAI* near = pop.SpawnAIMan({5, 0.1f, 5});
  ManAI* frozen = pop.SpawnAIMan({-5, 0.1f, 5});
  city.h.Step(1, kPeopleFrame);
  // The refs turn false once the person is destroyed, while the plain pointers must not be used
  // after that.
  engine::Ref<ManAI> nearRef(near), frozenRef(frozen);
  const size_t pool = pop.alivePeople.size();
  near->TakeDamage(500, Vector3::zero(), false);
  frozen->TakeDamage(500, Vector3::zero(), false);
  // The dead leave the list at once, long before their bodies go.
  EXPECT_EQ(pop.alivePeople.size(), pool - 2);
  city.Wait(12.5);
  // The freeze lasts 5 s, from 12.5 to 17.5 s, and so covers the check that removes the other body
  // by 16.1 s.
  frozen->Freeze();
  city.Wait(1.0);  // 13.5 s: one check passed with the player near
  EXPECT_TRUE(nearRef);
  city.MovePlayer({0, 0.1f, 120});
  city.Wait(1.0);  // 14.5 s: no check since
  EXPECT_TRUE(nearRef);
  city.Wait(1.6);  // 16.1 s: the check found the player far
  EXPECT_FALSE(nearRef);
  EXPECT_TRUE(frozenRef) << "frozen until 17.5 s";
  city.Wait(3.0);  // 19.1 s: thawed and checked
  EXPECT_FALSE(frozenRef);
  EXPECT_EQ(pop.alivePeople.size(), pool) << "each dead civilian was replaced";
}

TEST(People, APersonWithNoCityAroundItReachesNothingThatIsGone) {
  engine::testing::Harness h;
  // Only the templates are registered and no scene is loaded, so the person has no city managers
  // to call.
  RegisterPeopleTemplates(h.engine());
  engine::GameObject* object = engine::Instantiate(kZombieTemplate, Vector3::zero(), engine::Quaternion::identity());
  ASSERT_NE(object, nullptr);
  h.Step(3, kPeopleFrame);
  ManAI* m = object->GetComponent<ManAI>();
  m->gangID = 3;
  FakeCar car = MakeCar({1, 0, 0}, Driver::None, 8.0f);
  m->TakeDamage(10, Vector3::zero(), false);
  m->StartDancing();
  m->Freeze();
  m->OnTriggerEnter(*car.part);
  EXPECT_FALSE(m->IsAlive);
  // Gives delayed calls left by the hit, dance, freeze and death time to run with no city, before
  // the object is destroyed.
  h.StepSeconds(12.0, 0.05);
  engine::Destroy(object);
  h.Step(1, kPeopleFrame);
}

TEST(People, LeavingTheCityTearsItsPeopleDownCleanly) {
  PeopleCity city;
  ASSERT_TRUE(city.Ready());
  city.Wait(0.5);
  ManAI* m = city.Person({-54, 0.1f, -30});
  m->TakeDamage(500, Vector3::zero(), false);
  // The dead person's body is still waiting for removal here, so the scene goes down with that
  // wait unfinished.
  city.h.engine().LoadScene(kCitySceneIndex);
  city.h.Step(2, kPeopleFrame);
  EXPECT_NE(AIManager::Instance(), nullptr) << "the city again";
  EXPECT_EQ(AIManager::Instance()->alivePeople.size(), 25u);
}

TEST(People, APersonNearThePlayerLooksAtTheCameraAndTurnsAwayOnlySlowly) {
  PeopleCity city;
  ASSERT_TRUE(city.Ready());
  const Vector3 player = city.PlayerAt();
  ManAI* nearby = city.Person(player + Vector3(4, 0.1f, 0));
  ManAI* far = city.Person(player + Vector3(40, 0.1f, 0));
  ASSERT_TRUE(nearby != nullptr && far != nullptr && nearby->anim && far->anim);
  for (ManAI* m : {nearby, far}) {
    m->CancelInvoke("SetRandomTarget");
    m->CancelInvoke("EnableAgent");
    m->agent->SetEnabled(false);
    // The weights are read from the animator, so it must run on both people; a switched-off one on
    // the far person would make its 0 meaningless.
    m->anim->SetEnabled(true);
  }
  city.Wait(1.0);
  const engine::Camera* view = engine::Camera::main();
  ASSERT_NE(view, nullptr);
  EXPECT_GT(nearby->anim->lookAtWeight(), 0.0f);
  EXPECT_FLOAT_EQ(nearby->anim->lookAtWeight(), nearby->lookAtWeight);
  EXPECT_EQ(nearby->anim->lookAtPosition(), view->transform()->position());
  EXPECT_EQ(far->anim->lookAtWeight(), 0.0f);
  EXPECT_EQ(far->lookAtWeight, 0.0f);
  // Walked away from, the look fades over frames and keeps following the camera.
  const float before = nearby->anim->lookAtWeight();
  // From 4 m to 30 m in one jump. The weight must then be lower after 0.2 s but not yet 0, which
  // shows a fade and not a cut.
  nearby->transform()->SetPosition(player + Vector3(30, 0.1f, 0));
  city.Wait(0.2);
  EXPECT_GT(nearby->anim->lookAtWeight(), 0.0f);
  EXPECT_LT(nearby->anim->lookAtWeight(), before);
  EXPECT_EQ(nearby->anim->lookAtPosition(), view->transform()->position());
}

}  // namespace
}  // namespace game::testing
