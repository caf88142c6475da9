// The hub's short-lived things on the booted city: the pools, throws, grenades and their
// explosions, broken fences and trees, and the freeze power.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/harness.h"
#include "game/city/follow_ai.h"
#include "game/city/man_ai.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/fx/audio_manager.h"
#include "game/save/bank.h"
#include "game/save/player_prefs_keys.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/mobile_input_get.h"

namespace game {
namespace {

// Drives the hub's pools, throws, explosions, fences and freeze directly on a loaded city and
// checks the objects they leave behind. The fixture loads the scene, and its helpers build bare
// bodies, people and cars with just the tags, colliders and components a test needs. Most of the
// action is set far from the city's own objects, or high above the character where the power has
// to be centred on him. A test places its objects, syncs physics so that overlap queries can find
// them, calls the hub, and then steps the clock in small fixed frames. Timers and deferred
// destruction take effect during those steps, so the order of calls and waits matters.
constexpr double kStep = 0.02;
// Far from the start and the yard: nothing of the city's own is in reach here.
const engine::Vector3 kField{600, 50, 600};

class Blasts : public ::testing::Test {
 protected:
  engine::testing::Harness h;
  GameManager* hub = nullptr;
  PlayerController* player = nullptr;

  void SetUp() override {
    RegisterBuild(h.engine());
    // Created before the city loads and kept across the scene change, so it already exists when
    // the city's objects start up.
    engine::GameObject* keep = engine::GameObject::Create("ProgressManager");
    keep->AddComponent<ProgressManager>();
    engine::DontDestroyOnLoad(keep);
    engine::PlayerPrefs::SetInt(MyPlayerPrefs::Heros, 1);
    h.engine().LoadSceneNow(kCitySceneIndex);
    // One frame runs before the hub and its player are looked up.
    h.Step(1, kStep);
    hub = GameManager::Instance();
    player = hub->player.get();
  }

  /// A body without gravity at `at`, optionally under `parent` and tagged.
  engine::Rigidbody* Body(const std::string& name, engine::Vector3 at, const std::string& tag = "Untagged",
                          engine::Transform* parent = nullptr) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    object->tag = tag;
    // This is a world position, so a parent does not shift the body.
    object->transform()->SetPosition(at);
    object->AddComponent<engine::BoxCollider>();
    auto* body = object->AddComponent<engine::Rigidbody>();
    // Without gravity a velocity read later is exactly what the test or the hub gave, with no fall
    // mixed in.
    body->SetUseGravity(false);
    return body;
  }
  // A person has a collider for the blast to find but no Rigidbody, so tests read the effect from
  // the health and flags of its ManAI.
  ManAI* Person(const std::string& name, engine::Vector3 at) {
    engine::GameObject* body = engine::GameObject::Create(name);
    body->tag = "PPL";
    body->transform()->SetPosition(at);
    body->AddComponent<engine::CapsuleCollider>();
    return body->AddComponent<ManAI>();
  }
  /// A car root with a body, a driver and `colliders` boxes tagged "Car".
  engine::Rigidbody* Car(const std::string& name, engine::Vector3 at, int colliders, engine::Vector3 velocity) {
    engine::GameObject* root = engine::GameObject::Create(name);
    root->transform()->SetPosition(at);
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    root->AddComponent<FollowAI>();
    // The boxes sit 2 m apart under one root body, so a query can meet the same Rigidbody through
    // several colliders. The tag is on the boxes, while the driver and the body are on the root.
    for (int i = 0; i < colliders; ++i) {
      engine::GameObject* part = engine::GameObject::Create("Body" + std::to_string(i), root->transform());
      part->tag = "Car";
      part->transform()->SetLocalPosition(engine::Vector3(0, 0, 2.0f * i));
      part->AddComponent<engine::BoxCollider>();
    }
    body->SetVelocity(velocity);
    return body;
  }
  static int Sounding(const engine::AudioSource* source, const AudioManager::Clip& clip) {
    int n = 0;
    if (source != nullptr) {
      // Counts the voices playing this clip, so one source can be asked about several sounds at
      // once. A missing source counts as silence.
      for (const auto& voice : source->voices()) n += voice.clip == clip ? 1 : 0;
    }
    return n;
  }
  engine::AudioSource* GlobalSound() const { return AudioManager::Instance()->GetComponent<engine::AudioSource>(); }
};

TEST_F(Blasts, ThePoolsHandOutTheirMembersInTheStateTheirUsersNeed) {
  GameManager* pools = hub;
  struct Case {
    const char* pool;
    std::function<engine::GameObject*()> take;
    int capacity;
    bool active;
  };
  // Balls come out of their pool active, ready to fly; bullets and rockets come out inactive, for
  // their user to switch on.
  const Case cases[] = {{"money balls", [pools] { return pools->GetMoney(); }, 50, true},
                        {"snowballs", [pools] { return pools->GetSnowBall(); }, 50, true},
                        {"plane bullets", [pools] { return pools->GetPlaneBullet(); }, 10, false},
                        {"plane rockets", [pools] { return pools->GetPlaneRocket(); }, 8, false},
                        {"helicopter rockets", [pools] { return pools->GetHeliRocket(); }, 8, false}};
  for (const Case& c : cases) {
    std::vector<engine::GameObject*> taken;
    for (int i = 0; i < c.capacity; ++i) {
      engine::GameObject* member = c.take();
      ASSERT_NE(member, nullptr) << c.pool;
      // Leaving the member in the opposite state proves that the pool resets it on reuse. A money
      // ball is switched off here and must come back active.
      member->SetActive(!c.active);  // as its user left it
      taken.push_back(member);
    }
    // The pool goes round in a ring: after 50 money balls, take 51 returns the first and take 52
    // the second.
    engine::GameObject* again = c.take();
    EXPECT_EQ(again, taken.front()) << c.pool << ": one past the capacity is the first again";
    EXPECT_EQ(again->activeSelf(), c.active) << c.pool;
    EXPECT_EQ(c.take(), taken[1]) << c.pool;
  }
}

TEST_F(Blasts, AThrowByPowerIsAGrenadeAPaidMoneyBallOrAFreeSnowball) {
  engine::GameObject* hand = engine::GameObject::Create("FakeNade");
  hand->transform()->SetPosition(kField);
  hand->transform()->SetLocalScale(engine::Vector3(2, 2, 2));
  Bank* bank = Bank::Instance();
  struct Case {
    int power;
    int money;
    const char* thrown;  // the copy's name, or nothing
    int cost;
  };
  // The powers sit on the edges of the ranges: up to 10 is a grenade, 11 to 15 a money ball, and
  // above that a snowball. The wallet matters just for the middle range, where a single coin is
  // still enough.
  const Case cases[] = {{10, 5, "Grenade(Clone)", 0},
                        {12, 5, "CMO(Clone)", 1},
                        {15, 1, "CMO(Clone)", 1},
                        {12, 0, nullptr, 0},  // an empty wallet throws nothing
                        {16, 0, "SnowBall(Clone)", 0}};
  const engine::Vector3 force(0, 0, 8);
  for (const Case& c : cases) {
    bank->MyMoney = c.money;
    // Emptied so that the grenade from this throw is the sole entry and can be read from the
    // front.
    hub->activeGrenades.clear();
    // Taken before the throw, because an empty wallet must leave the pool's size unchanged.
    const size_t balls = hub->moneyBalls.size();
    hub->SpawnGrenade(hand->transform(), force, 3.0f, c.power);
    EXPECT_EQ(bank->MyMoney, c.money - c.cost) << c.power;
    engine::GameObject* thrown = nullptr;
    if (c.power <= 10) {
      ASSERT_EQ(hub->activeGrenades.size(), 1u);
      thrown = hub->activeGrenades.front()->gameObject();
    } else if (c.power <= 15) {
      EXPECT_EQ(hub->moneyBalls.size(), balls + (c.thrown != nullptr ? 1 : 0)) << c.power;
      // The pool is still below its capacity here, so a new ball is added at the back.
      if (c.thrown != nullptr) thrown = hub->moneyBalls.back().get();
    } else {
      thrown = hub->snowBalls.back().get();
    }
    if (c.thrown == nullptr) continue;
    ASSERT_NE(thrown, nullptr) << c.power;
    EXPECT_EQ(thrown->name, c.thrown);
    EXPECT_LT(engine::Vector3::Distance(thrown->transform()->position(), kField), 0.01f);
    EXPECT_EQ(thrown->transform()->localScale(), engine::Vector3(2, 2, 2)) << "the hand's size";
    // The throw adds 3 upward to the force given: (0, 0, 8) becomes (0, 3, 8). It is read before a
    // step, so gravity has not changed it yet.
    EXPECT_EQ(thrown->GetComponent<engine::Rigidbody>()->velocity(), force + engine::Vector3(0, 3, 0));
  }
  EXPECT_EQ(hub->moneyBalls.back()->tag, "Phzx");

  // A pooled ball whose body the prop clean-up took flies again when its turn comes.
  hub->totalMoneyBalls = 1;
  bank->MyMoney = 5;
  // The cases above made two balls, so a capacity of one forces reuse, and the front ball is next
  // in turn.
  engine::GameObject* ball = hub->moneyBalls.front().get();
  engine::Destroy(ball->GetComponent<engine::Rigidbody>());
  // Destruction is deferred, so the body is really gone only after this frame.
  h.Step(1, kStep);
  hub->SpawnGrenade(hand->transform(), force, 3.0f, 12);
  ASSERT_NE(ball->GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_EQ(ball->GetComponent<engine::Rigidbody>()->velocity(), force + engine::Vector3(0, 3, 0));
}

TEST_F(Blasts, EachExplosionTakesTheOldestLiveGrenade) {
  engine::GameObject* hand = engine::GameObject::Create("FakeNade");
  hand->transform()->SetPosition(kField);
  // Makes the newest grenade kinematic so that it stays where it was thrown and the blast's place
  // is known.
  auto hold = [&] {
    engine::Transform* nade = hub->activeGrenades.back().get();
    nade->gameObject()->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    return nade->gameObject();
  };
  // Timeline: the first grenade is thrown at 0 s with a 3 s fuse, the second at 1 s with 1.5 s.
  // The second's timer therefore runs out first, at 2.5 s, yet it must set off the first grenade;
  // the timer due at 3 s then takes the second.
  hub->SpawnGrenade(hand->transform(), engine::Vector3::zero(), 3.0f, 10);
  engine::GameObject* first = hold();
  h.StepSeconds(1.0, kStep);
  // Thirty metres apart, so the crate beside the first grenade can tell the two blasts apart.
  hand->transform()->SetPosition(kField + engine::Vector3(30, 0, 0));
  hub->SpawnGrenade(hand->transform(), engine::Vector3::zero(), 1.5f, 10);
  engine::GameObject* second = hold();
  EXPECT_EQ(first->name, "Grenade(Clone)");
  EXPECT_EQ(second->name, "BoogieBomb(Clone)") << "a short fuse is the dance grenade";
  // These references turn false once their object is destroyed, where the plain pointers would
  // dangle.
  engine::Ref<engine::GameObject> firstRef(first), secondRef(second);
  // A crate beside the first grenade shows which one went off at 2.5 s.
  engine::Rigidbody* crate = Body("Crate", kField + engine::Vector3(2, 0, 0));
  // Positions set through a transform reach the physics queries only after a sync, and the
  // explosion finds its targets by such a query.
  engine::Physics::SyncTransforms();

  // Stops at 2.4 s, just before the earlier timer; the next wait ends at 2.6 s, just after it.
  h.StepSeconds(1.4, kStep);
  EXPECT_TRUE(firstRef && secondRef);
  h.StepSeconds(0.2, kStep);
  EXPECT_FALSE(firstRef) << "the first explosion takes the first grenade";
  EXPECT_TRUE(secondRef);
  EXPECT_GT(crate->velocity().x, 15.0f) << "an ordinary blast where the first grenade lay";
  // Ends at 3.2 s, past the timer of the first throw, which finds the second grenade at the front
  // of the list.
  h.StepSeconds(0.6, kStep);
  EXPECT_FALSE(secondRef);
  EXPECT_TRUE(hub->activeGrenades.empty());
}

TEST_F(Blasts, AGrenadeGoneBeforeItsTurnIsPassedOverAndAFuseOfNothingGoesOffNextFrame) {
  engine::GameObject* hand = engine::GameObject::Create("FakeNade");
  hand->transform()->SetPosition(kField);
  hub->SpawnGrenade(hand->transform(), engine::Vector3::zero(), 3.0f, 10);
  hub->SpawnGrenade(hand->transform(), engine::Vector3::zero(), 4.0f, 10);
  engine::Ref<engine::GameObject> second(hub->activeGrenades.back()->gameObject());
  engine::Destroy(hub->activeGrenades.front()->gameObject());  // its chunk unloaded
  // The timers are due at 3 s and 4 s. At 3.1 s just the first has run, so the second grenade can
  // be gone only because the dead entry before it was skipped.
  h.StepSeconds(3.1, kStep);
  EXPECT_FALSE(second) << "the first explosion takes the oldest one still there";
  EXPECT_TRUE(hub->activeGrenades.empty());
  h.StepSeconds(1.0, kStep);  // the second explosion finds nothing and does nothing

  for (float fuse : {0.0f, -1.0f}) {
    hub->SpawnGrenade(hand->transform(), engine::Vector3::zero(), fuse, 10);
    // A single entry also shows that the grenade of the previous pass left the list.
    ASSERT_EQ(hub->activeGrenades.size(), 1u);
    engine::Ref<engine::GameObject> nade(hub->activeGrenades.front()->gameObject());
    h.Step(2, kStep);
    EXPECT_FALSE(nade) << fuse;
  }
}

TEST_F(Blasts, APersonIsPushedFromFiveHundredDownToOneHundredAtTheGrenadeRadius) {
  struct Case {
    float distance;
    float multiplier;
    float push;
  };
  // The pushes fit 500 less 50 for each metre, held at 100 or more, then multiplied. At 2 m that
  // is 500 - 100 = 400, doubled to 800 by a multiplier of 2; at 9.9 m the bare sum would be 5 and
  // is raised to 100.
  const Case cases[] = {{2.0f, 1.0f, 400.0f}, {9.9f, 1.0f, 100.0f}, {0.5f, 1.0f, 475.0f}, {2.0f, 2.0f, 800.0f}};
  for (const Case& c : cases) {
    const engine::Vector3 push = hub->BlastPush(kField, kField + engine::Vector3(0, 0, c.distance), c.multiplier);
    EXPECT_NEAR(push.z, c.push, 0.01f) << c.distance;
    EXPECT_NEAR(push.x, 0.0f, 1e-4f);
  }
  // Whatever the blast's radius, and through the blast itself.
  ManAI* walker = Person("Walker", kField + engine::Vector3(2, 0, 0));
  engine::Physics::SyncTransforms();
  hub->MakeExplosion(kField, 3.0f, 1.0f, false);
  EXPECT_EQ(walker->health, 0);
  EXPECT_FALSE(walker->IsAlive);
}

TEST_F(Blasts, TheCharacterNearAGrenadeIsHurtAndThrown) {
  const engine::Vector3 at = player->transform()->position();
  // The blast lies on the +x side, so the character has to be thrown towards -x.
  const engine::Vector3 blast = at + engine::Vector3(5.5f, 0, 0);
  player->health = 100;
  hub->MakeExplosion(blast, 10.0f, 1.0f, false);
  EXPECT_EQ(player->health, 66);
  ASSERT_TRUE(player->PlayerRagdoll->gameObject()->activeSelf());
  // From here on the ragdoll stands in for the character, so the launch is read from its root
  // body, before a step lets gravity act.
  const engine::Vector3 launch = player->PlayerRoot->velocity();
  // The sideways speed is ten times the offset from the blast: -5.5 * 10 = -55. The lift is 50.
  EXPECT_NEAR(launch.x, -55.0f, 0.01f);
  EXPECT_NEAR(launch.y, 50.0f, 0.01f);
  EXPECT_NEAR(launch.z, 0.0f, 0.01f);
}

TEST_F(Blasts, ADanceGrenadeWithNobodyAroundPlaysTheCricketsAndHurtsNothing) {
  engine::Rigidbody* crate = Body("Crate", kField + engine::Vector3(1, 0, 0));
  engine::Physics::SyncTransforms();
  AudioManager* audio = AudioManager::Instance();
  h.ClearLog();
  // The last argument selects the dance grenade. The crate is within the radius and still must not
  // move, since this kind pushes nothing, and a crate does not count as company.
  hub->MakeExplosion(kField, 10.0f, 1.0f, true);
  EXPECT_EQ(Sounding(GlobalSound(), audio->crickets), 1);
  EXPECT_EQ(Sounding(GlobalSound(), audio->grenadeSound), 0);
  EXPECT_FALSE(audio->danceMusic->isPlaying());
  EXPECT_EQ(crate->velocity(), engine::Vector3::zero());

  // With one person 3 m away the same call starts the music. The dance ends through a delayed
  // call, so the pending invoke is the sign that it began.
  ManAI* dancer = Person("Dancer", kField + engine::Vector3(0, 0, 3));
  engine::Physics::SyncTransforms();
  hub->MakeExplosion(kField, 10.0f, 1.0f, true);
  EXPECT_TRUE(dancer->IsInvoking("DanceToNormal"));
  EXPECT_EQ(dancer->health, 100);
  EXPECT_TRUE(audio->danceMusic->isPlaying());
}

TEST_F(Blasts, BrokenFencesComeBackAMinuteAfterEachBreakInBreakOrder) {
  auto fence = [&](const char* name, engine::Vector3 at) {
    engine::Rigidbody* body = Body(name, at, "Fence");
    // Kinematic, so the fence stands still until it is broken.
    body->SetIsKinematic(true);
    return engine::Ref<engine::GameObject>(body->gameObject());
  };
  engine::Ref<engine::GameObject> a = fence("FenceA", kField + engine::Vector3(1, 0, 0));
  engine::Ref<engine::GameObject> b = fence("FenceB", kField + engine::Vector3(60, 0, 0));
  engine::Physics::SyncTransforms();
  hub->MakeExplosion(kField, 5.0f, 1.0f, false);  // the blast breaks the first
  // Minutes pass in long physics steps: only the clock matters here.
  engine::Time::SetFixedDeltaTime(0.25f);
  // Steps are as long as the fixed physics step set above, so a minute takes 240 frames and not
  // 3000.
  auto waitFor = [&](double seconds) { h.StepSeconds(seconds, 0.25); };
  EXPECT_FALSE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf());
  // Timeline from the blast: A breaks at 0 s and B at 20 s, so A is due back at 60 s and B at 80
  // s. The checks come shortly after those times.
  waitFor(20.0);
  hub->BreakFence(b->transform());
  hub->BreakFence(b->transform());  // already down: nothing more
  // A second entry for the same fence would give three here, and would use up a timer meant for
  // another fence.
  EXPECT_EQ(hub->fences.size(), 2u);
  waitFor(40.1);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  waitFor(20.0);
  EXPECT_TRUE(b->activeSelf());

  // A fence taken with its chunk is passed over: the next one comes back in its place.
  hub->BreakFence(a->transform());
  // A has just been broken again and B follows 10 s later, so their timers are due at 60 s and 70
  // s on this new count.
  waitFor(10.0);
  hub->BreakFence(b->transform());
  engine::Destroy(a.get());
  // Ends just after A's timer. With A destroyed, that timer restores B after about 50 s, and B's
  // own timer will find an empty list.
  waitFor(50.1);
  EXPECT_TRUE(b->activeSelf());
  EXPECT_TRUE(hub->fences.empty());
}

TEST_F(Blasts, AFreezeOnFootAndTheUnfreezeGiveEveryoneBackWhatTheyHad) {
  // Forty metres above the character: within reach of a freeze centred on him, but clear of the
  // street.
  const engine::Vector3 near = player->transform()->position() + engine::Vector3(0, 40, 0);
  // A car with two colliders in reach is frozen once and keeps its own speed.
  engine::Rigidbody* twoBoxes = Car("TwoBoxes", near, 2, engine::Vector3(0, 0, 12));
  engine::Rigidbody* oneBox = Car("OneBox", near + engine::Vector3(10, 0, 0), 1, engine::Vector3(3, 0, 0));
  // Already kinematic before the freeze, so it shows whether the old state is remembered or every
  // body is simply released.
  engine::Rigidbody* crane = Body("KinematicCrane", near + engine::Vector3(0, 0, 10), "NPC");
  crane->SetIsKinematic(true);
  engine::Rigidbody* gone = Body("Doomed", near + engine::Vector3(0, 0, -10), "NPC");
  engine::Rigidbody* limb = Body("RagdollArm", near + engine::Vector3(0, 5, 0), "NPC");
  // The moving bodies have different speeds along different axes, so a velocity handed back to the
  // wrong body would show.
  limb->SetVelocity(engine::Vector3(0, 6, 0));
  engine::Rigidbody* crate = Body("Crate", near + engine::Vector3(20, 5, 0), "Phzx");
  ManAI* walker = Person("Walker", near + engine::Vector3(5, 0, 5));
  ManAI* leaver = Person("Leaver", near + engine::Vector3(-5, 0, 5));
  engine::Rigidbody* doomedCar = Car("DoomedCar", near + engine::Vector3(-10, 0, 0), 1, engine::Vector3(1, 0, 0));
  engine::Physics::SyncTransforms();

  hub->FreezeStuffAround();
  EXPECT_TRUE(twoBoxes->isKinematic());
  EXPECT_TRUE(oneBox->isKinematic());
  EXPECT_TRUE(walker->IsFrozen);
  UIManager* ui = UIManager::Instance();
  EXPECT_TRUE(ui->slowMoTxt->activeSelf());
  EXPECT_FALSE(crate->isKinematic()) << "loose props are not the freeze's";
  // At 6 m/s the limb would rise 3 m in the half second that follows, so an unchanged position
  // means it is truly held.
  const engine::Vector3 hanging = limb->transform()->position();
  h.StepSeconds(0.5, kStep);
  EXPECT_EQ(limb->transform()->position(), hanging) << "a flying ragdoll part hangs in the air";
  EXPECT_FALSE(twoBoxes->GetComponent<FollowAI>()->enabled());
  EXPECT_FALSE(oneBox->GetComponent<FollowAI>()->enabled());
  // Counts how often a body was recorded. A second record would be made when the body is already
  // stopped and kinematic, and would restore that state instead of the car's own.
  const auto count = [&](engine::Rigidbody* body) {
    return std::count(hub->frozenRBs.begin(), hub->frozenRBs.end(), body);
  };
  EXPECT_EQ(count(twoBoxes), 1) << "each body once";

  // A blast and an unloaded chunk take some of them while they wait.
  engine::Destroy(gone->gameObject());
  engine::Destroy(leaver->gameObject());
  engine::Destroy(doomedCar->gameObject());
  // The frame completes the destruction, so the freeze lists now hold dead entries for a body, a
  // person and a car.
  h.Step(1, kStep);
  // Cleared so that the line looked for next comes from the unfreeze itself.
  h.ClearLog();
  hub->UnFreezeRBs();
  EXPECT_TRUE(h.Logged("Null"));
  EXPECT_FALSE(ui->slowMoTxt->activeSelf()) << "the power is off";
  EXPECT_FLOAT_EQ(ui->freezeBtn->color.a, 0.3f);
  EXPECT_FALSE(twoBoxes->isKinematic());
  // The dead entries lie among live ones, so each must be skipped together with its saved values,
  // or later bodies would get a neighbour's speed.
  EXPECT_EQ(twoBoxes->velocity(), engine::Vector3(0, 0, 12));
  EXPECT_EQ(oneBox->velocity(), engine::Vector3(3, 0, 0));
  EXPECT_EQ(limb->velocity(), engine::Vector3(0, 6, 0));
  EXPECT_TRUE(crane->isKinematic()) << "a body kinematic before stays so";
  EXPECT_FALSE(walker->IsFrozen);
  EXPECT_TRUE(twoBoxes->GetComponent<FollowAI>()->enabled());
  EXPECT_TRUE(oneBox->GetComponent<FollowAI>()->enabled());
  // The lists have to end empty, or the next unfreeze would give bodies old values again.
  EXPECT_TRUE(hub->frozenRBs.empty() && hub->RBForces.empty() && hub->frozenPeeps.empty() &&
              hub->frozenAiCars.empty());
}

TEST_F(Blasts, TheCarBeingDrivenKeepsMovingAndItsDriverStaysOff) {
  const engine::Vector3 near = player->transform()->position() + engine::Vector3(0, 40, 0);
  engine::Rigidbody* driven = Car("Driven", near, 1, engine::Vector3(0, 0, 20));
  engine::Rigidbody* traffic = Car("Traffic", near + engine::Vector3(10, 0, 0), 1, engine::Vector3(0, 0, 5));
  // The car gets the player's controls beside its traffic driver, and the two hub fields are set
  // by hand in place of getting in. The freeze needs both to know which car to leave moving.
  hub->carToDrive = driven->gameObject()->AddComponent<MobileInputGet>();
  hub->InTheCar = true;
  engine::Physics::SyncTransforms();
  hub->FreezeStuffAround();
  EXPECT_FALSE(driven->isKinematic());
  EXPECT_TRUE(traffic->isKinematic());
  // No frame runs between the freeze and the unfreeze, so the results come from these two calls
  // alone. The traffic car beside it is the control: it is frozen and gets its driver and speed
  // back.
  hub->UnFreezeRBs();
  EXPECT_FALSE(driven->GetComponent<FollowAI>()->enabled()) << "the player drives it";
  EXPECT_TRUE(traffic->GetComponent<FollowAI>()->enabled());
  EXPECT_EQ(traffic->velocity(), engine::Vector3(0, 0, 5));
}

}  // namespace
}  // namespace game
