// Hostile people on foot on the harness: whom they chase, how fast, when they stand to
// attack, their shots, blows and grenades, turning hostile and the arrest's idle.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "game/city/man_ai.h"
#include "game/city/mission_control.h"
#include "game/city/police_trigger.h"
#include "game/player/player_controller.h"
#include "tests/game/city/people_city.h"
#include "tests/game/city/people_off.h"
#include "tests/game/city/traffic_off.h"

namespace game::testing {
namespace {

using engine::Vector3;

// An open lot of the downtown chunk, away from the roads and their traffic.
const Vector3 kLot{40.0f, 0.05f, 40.0f};

// Puts ManAI people on an open lot around the player and calls their hunting methods directly,
// then reads the result from the agent, the animator, the player's health and the log. SetUp
// readies the city and moves the player to kLot; Hunter() builds a chaser whose scheduled
// SetPoliceTarget is cancelled, so the test itself decides when it picks a target. The hub's
// fields are shared by the hunters of a test, so what one case writes there stays until it is
// overwritten.
struct Hunt : ::testing::Test {
  PeopleCity city;
  GameManager* hub = nullptr;
  AIManager* police = nullptr;
  PlayerController* player = nullptr;

  void SetUp() override {
    // A fatal failure here makes the framework skip the test body, so no test runs with the
    // pointers below still null.
    ASSERT_TRUE(city.Ready());
    SwitchPeopleOff();
    SwitchTrafficOff();
    hub = city.hub;
    police = city.population;
    player = hub->player.get();
    city.MovePlayer(kLot);
    city.Wait(0.5);
  }
  // A hunter `away` metres east of the player, past its first frame and its agent's wake-up.
  ManAI* Hunter(float away, const char* templ, int32_t gang, bool police_, bool gangsta) {
    // kLot is itself 0.05 up, so the person starts at height 0.1: with away = 8, at (48, 0.1, 40).
    ManAI* m = city.Person(kLot + Vector3(away, 0.05f, 0.0f), templ);
    if (m == nullptr) return nullptr;
    m->gangID = gang;
    m->IsGangsta = gangsta;
    m->IsPolice = police_;
    m->IsChasingPlayer = true;
    // Cancelled before the wait. Left scheduled, it could run during a later city.Wait and change
    // the destination or the stop that a test has just set up.
    m->CancelInvoke("SetPoliceTarget");
    city.Wait(0.3);
    return m;
  }
  // Looks at the agent only. The standing pose is the animator's separate "Stand" flag, and the
  // two can disagree.
  bool Stands(const ManAI& m) const { return m.agent->isStopped(); }
};

TEST_F(Hunt, TheDecoyDrawsOnlyOfficersDuringAChase) {
  engine::Transform* decoy = police->popoTarTr.get();
  ASSERT_NE(decoy, nullptr);
  // The decoy is 30 m from the player in x and 20 m in z, so the 1 m tolerance below cannot take
  // one goal for the other.
  decoy->SetPosition(kLot + Vector3(-30.0f, 0.0f, 20.0f));
  hub->policeTarget = decoy;
  struct Case {
    const char* what;
    int32_t gang;
    bool police_, gangsta;
    int32_t wanted;
    bool forPlayer;
  };
  // IsPolice is set for gangs as well as officers, so gang and gangsta tell them apart. Gangs 999
  // and 420 go for the player even at wanted level 3, gang 1 goes for the decoy at 3 but the
  // player at 0, and the officer goes for the decoy at both.
  const Case cases[] = {
      {"zombie during a chase", 999, true, true, 3, true},
      {"story gang during a chase", 420, true, true, 3, true},
      {"officer during a chase", -1, true, false, 3, false},
      {"street gang during a chase", 1, true, true, 3, false},
      // After an escape the police target may stay on the decoy.
      {"street gang with no chase", 1, true, true, 0, true},
      {"civilian fighting back with no chase", -1, false, false, 0, true},
      {"officer with no chase", -1, true, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ManAI* m = Hunter(8.0f, kZombieTemplate, c.gang, c.police_, c.gangsta);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->agent && m->agent->isOnNavMesh());
    hub->wantedLevel = c.wanted;
    m->SetPoliceTarget();
    const Vector3 goal = c.forPlayer ? player->transform()->position() : decoy->position();
    const Vector3 got = m->agent->destination();
    EXPECT_NEAR(got.x, goal.x, 1.0f);
    EXPECT_NEAR(got.z, goal.z, 1.0f);
    // Switched off because the next case puts its own hunter on the same spot.
    m->gameObject()->SetActive(false);
  }
}

TEST_F(Hunt, FarHuntersRunAtTwelveAndMeleeHuntersNeverStandOnFoot) {
  hub->wantedLevel = 2;
  hub->policeTarget = player->transform();
  ManAI* far = Hunter(60.0f, kZombieTemplate, 999, true, true);
  // A value well away from 12 tells the two speeds apart: at 60 m the agent gets 12 despite it, at
  // 2 m it gets this 4.
  far->runSpeed = 4.0f;
  far->SetPoliceTarget();
  EXPECT_EQ(far->agent->speed(), 12.0f);
  ManAI* near = Hunter(2.0f, kZombieTemplate, 0, true, true);
  near->runSpeed = 4.0f;
  // Makes this a melee hunter whatever the template armed it with.
  near->IsShooter = false;
  near->SetPoliceTarget();
  EXPECT_EQ(near->agent->speed(), 4.0f);
  EXPECT_FALSE(Stands(*near)) << "on foot it keeps running at him";
  EXPECT_FALSE(near->anim->GetBool("Stand"));
}

TEST_F(Hunt, AgainstACarGangsAndZombiesCloseInOfficersShootFromAfar) {
  hub->wantedLevel = 2;
  hub->policeTarget = player->transform();
  // The flag alone stands for being in a car; no vehicle is spawned and the player stays at kLot.
  hub->InTheCar = true;
  struct Case {
    const char* what;
    int32_t gang;
    bool gangsta;
    float away;
    bool stands;
  };
  // Each pair brackets a stopping distance: between 5 and 8 m for gangs and zombies, between 15
  // and 25 m for officers.
  const Case cases[] = {
      {"gang at 8 m", 3, true, 8.0f, false},   {"gang at 5 m", 3, true, 5.0f, true},
      {"zombie at 8 m", 999, true, 8.0f, false}, {"zombie at 5 m", 999, true, 5.0f, true},
      {"officer at 25 m", -1, false, 25.0f, false}, {"officer at 15 m", -1, false, 15.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ManAI* m = Hunter(c.away, kZombieTemplate, c.gang, true, c.gangsta);
    m->IsShooter = false;  // the zombie kit arms about a third; the close-in rule is for the unarmed
    m->SetPoliceTarget();
    EXPECT_EQ(Stands(*m), c.stands);
    m->gameObject()->SetActive(false);
  }
  hub->InTheCar = false;
}

TEST_F(Hunt, AnOfficerWhoStoodToShootRunsUpright) {
  ManAI* officer = Hunter(10.0f, "popo", -1, true, false);
  officer->ShootCar();
  ASSERT_TRUE(officer->anim->GetBool("Stand"));
  EXPECT_TRUE(Stands(*officer));
  // Has to undo both things ShootCar did. Releasing the agent alone would send him gliding along
  // in the shooting pose.
  officer->ChasePlayer();
  EXPECT_FALSE(officer->anim->GetBool("Stand")) << "no running in the standing pose";
  EXPECT_FALSE(Stands(*officer));
}

TEST_F(Hunt, AStandingShooterTurnsToThePlayer) {
  ManAI* officer = Hunter(10.0f, "popo", -1, true, false);
  officer->transform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));  // facing away
  officer->ShootCar();
  city.Wait(1.0);
  const Vector3 toPlayer = player->transform()->position() - officer->transform()->position();
  // Height is dropped from the direction to the player, so only the turn counts: from facing +x to
  // facing -x, half a circle within the second.
  EXPECT_LT(Vector3::Angle(officer->transform()->forward(), Vector3(toPlayer.x, 0, toPlayer.z)), 5.0f);
}

TEST_F(Hunt, ShotsHitTheFirstThingOnTheLine) {
  hub->wantedLevel = 1;
  ManAI* officer = Hunter(10.0f, "popo", -1, true, false);
  // With no name given, this drops whatever is pending, so no scheduled shot adds to the three
  // fired by hand below.
  officer->CancelInvoke();
  ASSERT_TRUE(officer->muzzle);
  engine::GameObject* flash = officer->muzzle.get();
  // Straight east of the player at the same z, so the dummy and later the bystander, 5 m out,
  // stand halfway along the line of fire.
  flash->transform()->SetPosition(kLot + Vector3(10.0f, 1.0f, 0.0f));

  // On foot: 2 to 5 damage, and the display's arrow points at the shooter for 2 s.
  engine::Physics::SyncTransforms();
  const int32_t before = player->health;
  officer->Shoot();
  EXPECT_GE(before - player->health, 2);
  EXPECT_LE(before - player->health, 5);
  EXPECT_EQ(police->policeLooking.get(), officer->transform());
  EXPECT_TRUE(flash->activeSelf());
  city.Wait(2.1);
  EXPECT_EQ(police->policeLooking.get(), nullptr);
  EXPECT_FALSE(flash->activeSelf());

  // A body without a brain on the line only stops the shot.
  engine::GameObject* dummy = engine::GameObject::Create("Dummy");
  dummy->tag = "PPL";
  dummy->transform()->SetPosition(kLot + Vector3(5.0f, 0.8f, 0.0f));
  // Centred at height 0.85 and 2 m tall, the box spans -0.15 to 1.85 and so covers the muzzle's
  // height of 1.05.
  dummy->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 2.0f, 1.0f});
  // Brings the physics scene up to date with the transforms just set; otherwise the shot could be
  // tested against the dummy's earlier place.
  engine::Physics::SyncTransforms();
  const int32_t unhurt = player->health;
  officer->Shoot();
  EXPECT_EQ(player->health, unhurt);
  engine::Destroy(dummy);
  // Gives the destroyed dummy time to go before the bystander is put in the same place.
  city.Wait(0.1);

  // A bystander on the line takes the shot and the player the strike.
  ManAI* bystander = city.Person(kLot + Vector3(5.0f, 0.05f, 0.0f));
  ASSERT_NE(bystander, nullptr);
  bystander->CancelInvoke();
  // Hurt once already: a first hit turns a third of the people on the player, and one who
  // fights him back is no crime of his.
  bystander->health = 99;
  city.Wait(0.3);
  engine::Physics::SyncTransforms();
  city.h.ClearLog();
  officer->Shoot();
  // One shot kills from 99 health, so a bystander takes far more than the 2 to 5 the player loses.
  EXPECT_FALSE(bystander->IsAlive);
  EXPECT_EQ(city.Lines(kStrike), 1);
  EXPECT_EQ(player->health, unhurt);
}

TEST_F(Hunt, BlowsLandOnlyWithinReachUnlessThePlayerIsInACar) {
  struct Case {
    const char* what;
    float away;
    bool canHit, inCar;
    bool lands;
  };
  // On foot a blow needs both CanHit and the distance: it lands at 2 m and misses at 4 m. Against
  // a car neither matters, as the hit from 15 m with CanHit false shows.
  const Case cases[] = {
      {"within reach", 2.0f, true, false, true},
      {"within reach, out of the volume", 2.0f, false, false, false},
      {"beyond reach", 4.0f, true, false, false},
      {"at a car", 15.0f, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ManAI* m = Hunter(c.away, kZombieTemplate, 0, true, true);
    m->damage = 10;
    m->CanHit = c.canHit;
    hub->InTheCar = c.inCar;
    const int32_t before = player->health;
    m->ApplyDamage(1);
    EXPECT_EQ(before - player->health, c.lands ? 10 : 0);
    player->health = 100;
    m->gameObject()->SetActive(false);
  }
  hub->InTheCar = false;
}

TEST_F(Hunt, TheMeleeVolumeStartsAndStopsTheHitting) {
  ManAI* zombie = Hunter(1.5f, kZombieTemplate, 999, true, true);
  PoliceTrigger* volume = zombie->GetComponentInChildren<PoliceTrigger>(true);
  ASSERT_NE(volume, nullptr);
  engine::Collider* body = player->GetComponentInChildren<engine::Collider>();
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(body->CompareTag("Player"));
  // Called directly rather than by moving the bodies together, so the test does not depend on when
  // physics reports the contact.
  volume->OnTriggerEnter(*body);
  EXPECT_TRUE(zombie->CanHit);
  EXPECT_TRUE(zombie->anim->GetBool("Hit_2"));
  EXPECT_TRUE(Stands(*zombie));
  // Leaving must reverse the three effects of entering, or the zombie would stay rooted, striking
  // at nobody.
  volume->OnTriggerExit(*body);
  EXPECT_FALSE(zombie->CanHit);
  EXPECT_FALSE(zombie->anim->GetBool("Hit_2"));
  EXPECT_FALSE(Stands(*zombie));
}

TEST_F(Hunt, AGrenadeAtCloseRangeStillFlies) {
  ManAI* thrower = Hunter(3.0f, "popo", -1, true, false);
  thrower->IsShooter = true;
  thrower->transform()->SetRotation(engine::Quaternion::Euler(0, -90, 0));  // facing the player
  const size_t before = hub->activeGrenades.size();
  thrower->ThrowGrenade();
  // Must hold before back() is read, so that the grenade examined is the one just thrown.
  ASSERT_EQ(hub->activeGrenades.size(), before + 1);
  const engine::Rigidbody* nade = hub->activeGrenades.back()->gameObject()->GetComponent<engine::Rigidbody>();
  ASSERT_NE(nade, nullptr);
  const Vector3 v = nade->velocity();
  // The speed over the ground must be 8 even with the target just 3 m off; the upward part is left
  // open.
  EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), 8.0f, 0.01f);
}

TEST_F(Hunt, TurningHostileTakesTwoAndAHalfSecondsAndOnlyTheStoryGangCounts) {
  MissionControl* story = MissionControl::Control();
  ASSERT_NE(story, nullptr);
  for (int32_t gang : {0, 999, 420}) {
    SCOPED_TRACE(gang);
    // The remainder sets z apart: 999 % 7 is 5, while 0 and 420 both give 0 and share a spot, the
    // first being switched off by then.
    ManAI* m = city.Person(kLot + Vector3(6.0f, 0.05f, static_cast<float>(gang % 7)), kZombieTemplate);
    m->gangID = gang;
    m->IsGangsta = true;
    m->gameObject()->name = "Turning";
    const int32_t count = story->aliveGangstas;
    city.h.ClearLog();
    m->BecomePolice();
    EXPECT_TRUE(m->IsPolice);
    EXPECT_EQ(story->aliveGangstas - count, gang == 420 ? 1 : 0);
    // Must not count him twice, or the story's tally would stand one above the gang members
    // actually turned.
    m->BecomePolice();  // told again while already hostile
    EXPECT_EQ(story->aliveGangstas - count, gang == 420 ? 1 : 0);
    EXPECT_EQ(city.h.LogCount("ManAI: Turning is alerted"), 1) << "only the turn itself is logged";
    // The two waits bracket the delay: nothing yet at 2.4 s, chasing by 2.6 s.
    city.Wait(2.4);
    EXPECT_FALSE(m->IsChasingPlayer);
    city.Wait(0.2);
    EXPECT_TRUE(m->IsChasingPlayer);
    EXPECT_TRUE(m->IsInvoking("SetPoliceTarget"));
    EXPECT_EQ(m->gangID, gang);
    EXPECT_FALSE(m->policeLocator) << "no minimap icon";
    m->gameObject()->SetActive(false);
  }
  // The dead never turn hostile, nor say they do.
  ManAI* body = city.Person(kLot + Vector3(-6.0f, 0.05f, 0.0f), kZombieTemplate);
  body->gameObject()->name = "Body";
  body->gangID = 0;
  body->IsGangsta = true;
  body->IsAlive = false;
  city.h.ClearLog();
  body->BecomePolice();
  EXPECT_FALSE(body->IsPolice);
  EXPECT_EQ(city.h.LogCount("ManAI: Body is alerted"), 0);
}

TEST_F(Hunt, TheArrestLeavesOfficersIdle) {
  ManAI* officer = Hunter(10.0f, "popo", -1, true, false);
  // Switches off both the ManAI and its agent, so he neither picks targets nor walks, which goes
  // further than the stopped agent of a standing shooter.
  officer->DisableWalking();
  EXPECT_FALSE(officer->enabled());
  EXPECT_FALSE(officer->agent->enabled());
}

}  // namespace
}  // namespace game::testing
