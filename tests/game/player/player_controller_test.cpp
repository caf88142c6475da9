// The character on the booted city: fall damage, damage and death, healing, the ragdoll,
// the trigger volumes it walks into, aiming and selfie mode.

#include "game/player/player_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/addons/first_person_controller.h"
#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/harness.h"
#include "game/city/ai_manager.h"
#include "game/city/jump_scare.h"
#include "game/city/man_ai.h"
#include "game/city/mission_control.h"
#include "game/core/game_manager.h"
#include "game/services/ad_manager.h"
#include "game/services/reward_gift.h"
#include "game/core/progress_manager.h"
#include "game/fx/fx_manager.h"
#include "game/player/player_ragdoll.h"
#include "game/save/player_prefs_keys.h"
#include "game/save/save_records.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/heli_controller.h"
#include "game/vehicles/mobile_input_get.h"
#include "tests/game/city/people_off.h"
#include "tests/game/city/traffic_off.h"

namespace game {
namespace {

// A binary-exact step: n steps in the air are exactly n / 64 seconds.
constexpr double kStep = 1.0 / 64.0;
// Pairs with kStep: seconds times 64 gives whole steps for the test values, such as 1.5 s = 96
// steps, so the cast to int in the fall test loses nothing. Change both together.
constexpr int kStepsPerSecond = 64;

// The booted city with the character standing on the ground.
struct City {
  engine::testing::Harness h;
  GameManager* hub = nullptr;
  PlayerController* player = nullptr;
  UIManager* ui = nullptr;
  engine::CharacterController* walker = nullptr;
  engine::FirstPersonController* legs = nullptr;
  engine::Vector3 home;

  /// `before` runs just before the city loads.
  void Boot(const std::function<void()>& before = {}) {
    // The scenes are registered before one is loaded by index, and `before` runs in between, so
    // preferences and persistent objects it creates are there when the city's own scripts start.
    RegisterBuild(h.engine());
    if (before) before();
    h.engine().LoadSceneNow(kCitySceneIndex);
    h.Step(1, kStep);
    // After the first frame: the city's clock sets its own step then.
    engine::Time::SetFixedDeltaTime(static_cast<float>(kStep));
    // The character's tests want no pedestrian walking into it.
    game::testing::SwitchPeopleOff();
    game::testing::SwitchTrafficOff();
    hub = GameManager::Instance();
    player = hub->player.get();
    ui = UIManager::Instance();
    walker = player->GetComponent<engine::CharacterController>();
    legs = player->controller.get();
    // Waits at most 60 frames, a little under a second, for the character to settle. ASSERT leaves
    // only this helper: called from SetUp, a failure also skips the test body, but tests that call
    // Boot themselves carry on.
    for (int i = 0; i < 60 && !walker->isGrounded(); ++i) h.Step(1, kStep);
    ASSERT_TRUE(walker->isGrounded());
    // One more step lets the landing be processed, so every test begins with an air time of
    // exactly zero.
    Steps(1);
    ASSERT_EQ(player->airTime, 0.0f);
    // Read last, once the character has settled. Volume and Leave place things relative to this
    // point, so it must be the resting position and not the spawn position.
    home = player->transform()->position();
  }

  // Counts frames, not physics steps. The two agree at time scale 1; at 0.5, 64 frames hold 32
  // physics steps.
  void Steps(int n) { h.Step(n, kStep); }
  /// Game seconds in frames of `frame` (the physics step stays 1/64 s).
  void Seconds(double s, double frame = kStep) { h.StepSeconds(s, frame); }

  /// Lifts the character off the ground and holds it there (the walker stands still).
  void TakeOff() {
    // Nothing in TakeOff or TouchDown switches the legs on again. A test that needs the character
    // to move by itself after a fall must enable them, as the stand-up test does.
    legs->SetEnabled(false);
    walker->Move(engine::Vector3(0, 0.5f, 0));
    ASSERT_FALSE(walker->isGrounded());
  }
  /// Puts it back on the ground; the next physics step sees the landing.
  void TouchDown() {
    // The move down is four times the lift of 0.5, so the character is sure to reach the ground,
    // which stops it.
    walker->Move(engine::Vector3(0, -2.0f, 0));
    ASSERT_TRUE(walker->isGrounded());
    Steps(1);
  }
  /// Exactly `steps` physics steps in the air, then the landing.
  void Fall(int steps) {
    // Neither TakeOff nor the move in TouchDown advances time before the landing, so the air time
    // at touchdown is steps / 64 seconds: 96 steps make 1.5 s.
    TakeOff();
    Steps(steps);
    TouchDown();
  }

  bool Ragdolled() const { return player->PlayerRagdoll->gameObject()->activeSelf(); }
  // Found by position in the hierarchy: the fourth child of the ragdoll's second child. Reordering
  // the ragdoll breaks this lookup, and it no longer finds the effect once a test has taken it off
  // its parent.
  engine::GameObject* ShockFx() const { return player->PlayerRagdoll->GetChild(1)->GetChild(3)->gameObject(); }
  PlayerRagdoll* Ragdoll() const { return player->PlayerRagdoll->gameObject()->GetComponent<PlayerRagdoll>(); }
  float HealthBar() const { return ui->healthBarImg->fillAmount(); }
  // The scale of the first thumb tells whether the mission result was animated. Tests read it
  // before and after a message and expect no change.
  float Thumb() const { return ui->thumbs.front()->transform()->localScale().x; }

  /// A trigger box around the character with this tag and name, optionally under `parent`.
  engine::GameObject* Volume(const std::string& tag, const std::string& name, engine::Transform* parent = nullptr) {
    // No step runs in here, so the caller can still add components or children before physics
    // reports the first contact. The box is centred 1 above home and reaches 1.5 to each side, so
    // it spans from 0.5 below home to 2.5 above.
    engine::GameObject* volume = engine::GameObject::Create(name, parent);
    volume->tag = tag;
    volume->transform()->SetPosition(home + engine::Vector3(0, 1, 0));
    auto* box = volume->AddComponent<engine::BoxCollider>();
    box->SetSize(engine::Vector3(3, 3, 3));
    box->SetIsTrigger(true);
    return volume;
  }
  /// Makes the volume and lets the character stand in it.
  engine::GameObject* Enter(const std::string& tag, const std::string& name, engine::Transform* parent = nullptr) {
    engine::GameObject* volume = Volume(tag, name, parent);
    // The physics step has to run before the overlap with the new box is reported to the
    // character.
    Steps(2);
    return volume;
  }
  /// Steps out of `volume` (the exit is heard), which then goes; the character comes back.
  void Leave(engine::GameObject* volume) {
    // The order matters: the exit is reported while the volume still exists, the next step
    // completes the destruction, and only then does the character return, so coming home cannot
    // enter the same volume again. 25 units is far beyond the box's half size of 1.5.
    player->transform()->SetPosition(home + engine::Vector3(0, 0, 25));
    Steps(2);
    engine::Destroy(volume);
    Steps(1);
    player->transform()->SetPosition(home);
    Steps(1);
  }
};

// Boots a new city for each test and, by inheriting City, lets test bodies use its helpers and
// members directly. Tests that need a new city for each table row use plain TEST with a local City
// instead.
class Character : public ::testing::Test, public City {
 protected:
  void SetUp() override { Boot(); }
};

// ---------------------------------------------------------------------------
// Falls

TEST(CharacterFalls, LandingsHurtAfterASecondInTheAir) {
  // Each row gives the time in the air and the state expected right after landing. One second
  // costs nothing, 1.5 s costs 12 health and 12.5 s kills, leaving health at exactly 0 and not
  // below it.
  struct Case {
    double seconds;
    int32_t health;
    bool ragdoll;
    bool alive;
  };
  for (const Case c : {Case{1.0, 100, false, true}, Case{1.5, 88, true, true}, Case{12.5, 0, true, false}}) {
    SCOPED_TRACE(::testing::Message() << c.seconds << " s in the air");
    // A new city for each row, because the damage, the ragdoll and the slow motion of one fall
    // would otherwise carry over into the next.
    City city;
    city.Boot();
    city.Fall(static_cast<int>(c.seconds * kStepsPerSecond));
    PlayerController& player = *city.player;
    EXPECT_EQ(player.health, c.health);
    EXPECT_EQ(city.Ragdolled(), c.ragdoll);
    // The character and its ragdoll take turns: while one object is active the other is hidden.
    EXPECT_EQ(player.gameObject()->activeSelf(), !c.ragdoll);
    EXPECT_EQ(player.IsAlive, c.alive);
    EXPECT_EQ(player.airTime, 0.0f);
    EXPECT_FLOAT_EQ(city.HealthBar(), static_cast<float>(c.health) / 100.0f);
    // A survivor stands up again; the dead do not, and stop healing.
    EXPECT_EQ(city.hub->IsInvoking("TryStandUp"), c.ragdoll && c.alive);
    // Healing stays scheduled for a survivor even though its object is inactive while the ragdoll
    // lies there.
    EXPECT_EQ(player.IsInvoking("Heal"), c.alive);
    EXPECT_EQ(FxManager::Instance()->IsSlowMo, !c.alive) << "the game over slows time";
    EXPECT_EQ(city.ui->GetComponent<engine::Animator>()->GetBool("GameOver"), !c.alive);
  }
}

TEST_F(Character, TheRagdollOfAFallLiesBelowTheCharacterAndStandsUpAgain) {
  const engine::Vector3 at = player->transform()->position();
  // 96 steps are 1.5 s in the air, the fall that costs 12 health and brings up the ragdoll. The
  // reference position above is read before the lift.
  Fall(96);
  EXPECT_LT(engine::Vector3::Distance(player->PlayerRagdoll->position(), at + engine::Vector3(0, -1, 0)), 0.6f);
  EXPECT_FALSE(ui->driveButton->activeSelf());
  EXPECT_FALSE(ui->ch_dot->transform()->parent()->gameObject()->activeSelf()) << "the crosshairs go";
  // Fall left the legs disabled, so they are switched on for the character that stands up.
  legs->SetEnabled(true);
  // Long enough for the stand-up, yet about 9.5 s after the start in all. Healing begins at ten
  // seconds, so health is still 88 and not 90.
  Seconds(8.0);
  EXPECT_TRUE(player->gameObject()->activeSelf());
  EXPECT_FALSE(Ragdolled());
  EXPECT_EQ(player->health, 88);
}

TEST_F(Character, AJumpOnFlatGroundDoesNoHarm) {
  float longest = 0.0f;
  for (int jump = 0; jump < 3; ++jump) {
    // Press and release fall in different frames, so that one frame sees the button held down.
    engine::VirtualInput::Current().SetButtonDown("Jump");
    Steps(1);
    engine::VirtualInput::Current().SetButtonUp("Jump");
    for (int i = 0; i < 2 * kStepsPerSecond; ++i) {
      Steps(1);
      // Sampled after every step because the landing sets the air time back to zero. Without this
      // maximum the test would also pass if the character never left the ground.
      longest = std::max(longest, player->airTime);
    }
  }
  EXPECT_GT(longest, 0.5f) << "it did jump";
  EXPECT_EQ(player->health, 100);
  EXPECT_FALSE(Ragdolled());
}

TEST_F(Character, AnInvulnerableLandingHurtsNothingAndClearsTheAirTime) {
  // Hmm() makes the character invulnerable, raises the matching flag on the AIManager and
  // schedules NotHmm, which later takes both back.
  player->Hmm();
  EXPECT_TRUE(AIManager::Instance()->hmm);
  TakeOff();
  // Three seconds is well past the fall that already hurts at 1.5 s, so unchanged health can only
  // come from the invulnerability.
  Steps(3 * kStepsPerSecond);
  EXPECT_EQ(player->airTime, 3.0f);
  TouchDown();
  EXPECT_EQ(player->airTime, 0.0f);
  EXPECT_EQ(player->health, 100);
  EXPECT_FALSE(Ragdolled());

  EXPECT_TRUE(player->IsInvoking("NotHmm"));
  // Coarse frames of a quarter second keep the long wait cheap. With the 3 s in the air this
  // reaches about 59 s, and the next wait goes to about 60.5 s, so the two checks lie on either
  // side of the 60 s limit.
  Seconds(56.0, 0.25);  // 59 s after the cheat
  EXPECT_TRUE(player->hmmm);
  Seconds(1.5, 0.25);
  EXPECT_FALSE(player->hmmm) << "60 s later";
  EXPECT_FALSE(AIManager::Instance()->hmm);
}

// Under weak gravity the counter is frozen: it starts at 0.5 s from 32 normal steps, and neither
// three more seconds in the air nor a touchdown changes it.
TEST_F(Character, LowGravityNeitherCountsNorClearsTheAirTime) {
  TakeOff();
  Steps(32);
  EXPECT_EQ(player->airTime, 0.5f);
  engine::Physics::SetGravity(engine::Vector3(0, -2, 0));
  Steps(3 * kStepsPerSecond);
  EXPECT_EQ(player->airTime, 0.5f) << "not counted";
  TouchDown();
  EXPECT_EQ(player->airTime, 0.5f) << "not cleared by a landing either";
  EXPECT_EQ(player->health, 100);
  // With normal gravity back, a single step on the ground clears the counter. The 0.5 s still held
  // is too short to hurt.
  engine::Physics::SetGravity(engine::Vector3(0, -9.81f, 0));
  Steps(1);
  EXPECT_EQ(player->airTime, 0.0f);
  EXPECT_EQ(player->health, 100);
}

// The time scale counts twice: it halves the number of physics steps in 64 frames to 32, and
// halves what each one adds. 32 × 1/64 × 0.5 gives 0.25 s.
TEST_F(Character, TimeInTheAirRunsWithTheTimeScale) {
  engine::Time::SetTimeScale(0.5f);
  TakeOff();
  Steps(64);  // 32 physics steps in half a second of game time, each counting half
  EXPECT_EQ(player->airTime, 0.25f);
}

// ---------------------------------------------------------------------------
// Damage and healing

TEST_F(Character, DamageIsIgnoredWhileRagdolledDeadInvulnerableOrSwitching) {
  // Each row switches on one condition that blocks damage and then takes it back, so that the rows
  // are tested one at a time on the same city.
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<void()> undo;
  };
  const Case cases[] = {
      {"ragdolled", [this] { player->PlayerRagdoll->gameObject()->SetActive(true); },
       [this] { player->PlayerRagdoll->gameObject()->SetActive(false); }},
      {"dead", [this] { player->IsAlive = false; }, [this] { player->IsAlive = true; }},
      {"invulnerable", [this] { player->hmmm = true; }, [this] { player->hmmm = false; }},
      {"switching", [this] { hub->IsSwitching = true; }, [this] { hub->IsSwitching = false; }},
  };
  // Health is written directly, which does not move the bar, so the bar is set by hand to match.
  // Starting below 100 lets a wrong change show in both directions.
  player->health = 80;
  ui->UpdateHealthBar(80, 0);
  for (const Case& c : cases) {
    c.set();
    player->TakeDamage(30);
    // A fall damage of 500 would kill if it got through, so the check on Heal below also shows
    // that no death was started.
    player->TakeFallDamage(500);
    EXPECT_EQ(player->health, 80) << c.name;
    EXPECT_FLOAT_EQ(HealthBar(), 0.8f) << c.name;
    EXPECT_TRUE(player->IsInvoking("Heal")) << c.name;
    c.undo();
  }
  // The counterproof: with every condition undone the same hit works, 80 - 30 = 50, and the fall
  // damage then takes 10 more.
  player->TakeDamage(30);
  EXPECT_EQ(player->health, 50);
  EXPECT_FLOAT_EQ(HealthBar(), 0.5f);
  player->TakeFallDamage(10);
  EXPECT_EQ(player->health, 40);
}

TEST(CharacterHealth, HealsTwoEveryThreeSecondsFromTenSecondsUpTo99) {
  struct Case {
    int32_t from;
    int32_t after10;
    int32_t after13;
  };
  // Each heal adds 2 and must not pass 99: 97 becomes 99, 95 goes through 97 to 99, and 98 stays
  // because 100 would be too much.
  for (const Case c : {Case{97, 99, 99}, Case{98, 98, 98}, Case{95, 97, 99}}) {
    SCOPED_TRACE(::testing::Message() << "from " << c.from);
    City city;
    city.Boot();
    city.player->health = c.from;
    // The waits add up to 9.8, 10.2, 13.2 and 23.2 s, which puts the checks just before the first
    // heal, just after it, just after the second at 13 s, and long after both.
    city.Seconds(9.8, 0.05);
    EXPECT_EQ(city.player->health, c.from) << "nothing in the first ten seconds";
    city.Seconds(0.4, 0.05);
    EXPECT_EQ(city.player->health, c.after10);
    city.Seconds(3.0, 0.05);
    EXPECT_EQ(city.player->health, c.after13);
    city.Seconds(10.0, 0.05);
    EXPECT_EQ(city.player->health, c.after13) << "no more";
    // The test wrote health without touching the bar, so the bar is known to match only where a
    // heal has updated it since.
    if (c.after13 != c.from) {
      EXPECT_FLOAT_EQ(city.HealthBar(), static_cast<float>(c.after13) / 100.0f);
    }
  }
}

TEST_F(Character, DeathInAVehicleBlowsUpTheView) {
  hub->InTheCar = true;
  // The camera is fetched before the hit, because death switches this view off and the main camera
  // could then no longer be looked up the same way.
  engine::Camera* view = engine::Camera::main();
  ASSERT_NE(view, nullptr);
  // An ordinary hit is not cut off at zero: 100 - 150 leaves -50, unlike the deadly fall, which
  // ends at 0.
  player->TakeDamage(150);
  EXPECT_FALSE(player->IsAlive);
  EXPECT_EQ(player->health, -50);
  EXPECT_FALSE(view->gameObject()->activeSelf());
  EXPECT_TRUE(Ragdolled());
  EXPECT_FALSE(hub->IsInvoking("TryStandUp"));
  EXPECT_NEAR(engine::Time::timeScale(), 0.33f, 1e-5f);
}

// An arrest must not leave a living character at 0 health: it could never stand up.
TEST_F(Character, DuringAnArrestDamageStopsAtOneAndTheCharacterStillStandsUp) {
  hub->busted = true;
  player->health = 10;
  // 10 - 50 would be -40, but the arrest holds health at 1, and the bar follows with 0.01.
  player->TakeDamage(50);
  EXPECT_EQ(player->health, 1);
  EXPECT_TRUE(player->IsAlive);
  EXPECT_FLOAT_EQ(HealthBar(), 0.01f);
  // Die is called directly to show that it refuses by itself, and not merely because TakeDamage
  // never let health drop to zero.
  player->Die();
  EXPECT_TRUE(player->IsAlive) << "no death during an arrest";
  EXPECT_FALSE(Ragdolled());

  player->SpawnRagdoll(engine::Vector3::zero(), false);
  EXPECT_TRUE(hub->IsInvoking("TryStandUp"));
  // Eight seconds is enough for the stand-up but ends before the first heal, so health is still 1
  // and the hit below gives exactly -4.
  Seconds(8.0);
  EXPECT_FALSE(Ragdolled()) << "the fall ends in a stand-up";
  EXPECT_TRUE(player->gameObject()->activeSelf());

  hub->busted = false;
  // The same kind of hit kills once the flag is down, which shows that the limit of 1 belongs to
  // the arrest alone.
  player->TakeDamage(5);
  EXPECT_EQ(player->health, -4);
  EXPECT_FALSE(player->IsAlive);
}

TEST_F(Character, NoRagdollDuringASwitchAndABailOutStartsBesideTheVehicle) {
  // During a switch the call is dropped entirely, so the flag must be cleared again before the
  // bail-out below can show anything.
  hub->IsSwitching = true;
  player->SpawnRagdoll(engine::Vector3(0, 5, 0), false);
  EXPECT_FALSE(Ragdolled());
  hub->IsSwitching = false;

  engine::Transform* body = player->transform();
  body->SetRotation(engine::Quaternion::Euler(0, 90, 0));  // facing +x, right is -z
  const engine::Vector3 at = body->position();
  // With the true flag the body is first moved 1 forward, 0.5 up and carExitDist to its right.
  // Facing +x with a distance of 2, that makes the offset (1, 0.5, -2) checked below.
  hub->carExitDist = 2.0f;
  player->SpawnRagdoll(engine::Vector3(0, 0, 30), true);
  EXPECT_LT(engine::Vector3::Distance(body->position(), at + engine::Vector3(1, 0.5f, -2)), 0.01f);
  EXPECT_LT(engine::Vector3::Distance(player->PlayerRagdoll->position(), body->position() - engine::Vector3(0, 1, 0)),
            0.01f);
  // The velocity given is handed to the root body unchanged. It can be compared exactly because no
  // physics step has run since.
  EXPECT_EQ(player->PlayerRoot->velocity(), engine::Vector3(0, 0, 30));
}

// ---------------------------------------------------------------------------
// Trigger volumes

TEST_F(Character, VehicleDoorsPickTheVehicleAndAlwaysOfferTheDriveButton) {
  // Four parents: a car and a helicopter with their driving components, a plane that is just a
  // transform, and a crate that is no vehicle at all.
  engine::GameObject* car = engine::GameObject::Create("Car");
  auto* bridge = car->AddComponent<MobileInputGet>();
  engine::GameObject* heli = engine::GameObject::Create("Heli");
  auto* rotor = heli->AddComponent<HeliController>();
  engine::GameObject* plane = engine::GameObject::Create("Plane");
  engine::GameObject* crate = engine::GameObject::Create("Crate");
  struct Case {
    engine::Transform* parent;
    const char* name;
    VehicleType kind;
  };
  // A "Door" is judged by the component on its parent, while "PDoor" under a parent means a plane.
  // The crate and the door without a parent set no vehicle and keep the type Car, but the button
  // is still offered.
  for (const Case c : {Case{car->transform(), "Door", VehicleType::Car},
                       Case{heli->transform(), "Door", VehicleType::Helicopter},
                       Case{plane->transform(), "PDoor", VehicleType::Plane},
                       Case{crate->transform(), "Door", VehicleType::Car}, Case{nullptr, "PDoor", VehicleType::Car}}) {
    SCOPED_TRACE(c.parent != nullptr ? c.parent->gameObject()->name : std::string("no parent"));
    // Everything the door could set is cleared first, so that no row passes on what the row before
    // it left behind.
    hub->carToDrive = nullptr;
    hub->heliToDrive = nullptr;
    hub->planeToDrive = nullptr;
    ui->vType = VehicleType::Car;
    ui->driveButton->SetActive(false);
    engine::GameObject* door = Enter("CDoor", c.name, c.parent);
    EXPECT_TRUE(ui->driveButton->activeSelf());
    EXPECT_EQ(ui->vType, c.kind);
    EXPECT_EQ(hub->carToDrive.get(), c.parent == car->transform() ? bridge : nullptr);
    EXPECT_EQ(hub->heliToDrive.get(), c.parent == heli->transform() ? rotor : nullptr);
    EXPECT_EQ(hub->planeToDrive.get(), c.parent == plane->transform() ? plane->transform() : nullptr);
    // Walks out by hand rather than through Leave, so the effect of the exit can be checked while
    // the door still exists. Leave then removes the door and brings the character home.
    player->transform()->SetPosition(home + engine::Vector3(0, 0, 25));
    Steps(4);
    EXPECT_FALSE(ui->driveButton->activeSelf());
    EXPECT_EQ(hub->carToDrive.get(), nullptr);
    EXPECT_EQ(hub->planeToDrive.get(), nullptr);
    Leave(door);
  }
}

TEST_F(Character, ASavePointSaysWhetherTheGameWasSaved) {
  // The first visit runs with a writable data folder, so both the message and a file on disk can
  // be checked.
  engine::GameObject* point = Enter("Save", "SavePoint");
  EXPECT_EQ(ui->taskCompleteTxt->text(), "Game Saved");
  const std::filesystem::path folder(h.dataFolder());
  EXPECT_TRUE(std::filesystem::exists(folder / (kMoneyFile + 1)));
  Leave(point);

  // A folder where the gun file goes: that file cannot be written.
  std::filesystem::remove(folder / (kGunFile + 1));
  // A directory of the same name makes opening the file for writing fail. The file has to be
  // removed first, as a directory cannot be created over it.
  std::filesystem::create_directory(folder / (kGunFile + 1));
  // Taken before the second save, because the failure message appears in the text that also
  // announces mission results, and the thumb must not move with it.
  const float thumb = Thumb();
  Enter("Save", "SavePoint");
  EXPECT_EQ(ui->taskCompleteTxt->text(), "Could not save the game");
  EXPECT_EQ(Thumb(), thumb) << "not shown as a failed mission";
}

TEST_F(Character, InteriorsShrinkTheActivationDistancesUntilLeft) {
  AIManager* population = AIManager::Instance();
  // The outdoor value is remembered instead of written as a number, so the test follows whatever
  // the city is set up with.
  const int32_t drivables = population->drivablesDist;
  engine::GameObject* shop = Enter("Inter", "Shop");
  EXPECT_EQ(population->drivablesDist, 30);
  EXPECT_EQ(population->aiPeopleDist, 10);
  Leave(shop);
  EXPECT_EQ(population->drivablesDist, drivables);
}

TEST_F(Character, ReachingTheDestinationRemovesTheMarker) {
  hub->ActivateMarker(true);
  // The marker in the interface is switched on by hand, so that its disappearance at the
  // destination can be seen.
  ui->marker->gameObject()->SetActive(true);
  const float thumb = Thumb();
  Enter("Finish", "Destination");
  EXPECT_FALSE(hub->worldArrow->gameObject()->activeSelf());
  EXPECT_FALSE(hub->worldMarker->gameObject()->activeSelf());
  EXPECT_FALSE(ui->marker->gameObject()->activeSelf());
  EXPECT_EQ(ui->taskCompleteTxt->text(), "You have arrived");
  EXPECT_EQ(Thumb(), thumb) << "not a mission's end";
}

TEST_F(Character, TwoScaresWithinThreeSecondsStartOnlyTheFirst) {
  // Each creature waits right where its volume is (and outside any set the night hides).
  FxManager::Instance()->spookyStuff = nullptr;
  auto ghost = [this](const char* name) {
    // Volume runs no step, so the creature is attached and positioned before the character's entry
    // is reported.
    engine::GameObject* volume = Volume("Spooky", name);
    auto* creature = volume->AddComponent<JumpScare>();
    const engine::Vector3 at = volume->transform()->position();
    // The lower and upper bounds are equal on both axes, which leaves a single point for the
    // creature to be.
    creature->boundXZ = engine::Vector4(at.x, at.x, at.z, at.z);
    creature->yPos = at.y;
  };
  // Adds up the leaps logged by all three ghosts, so a leap by the wrong one would also raise the
  // count.
  auto scares = [this] {
    int n = 0;
    for (const char* name : {"Ghost1", "Ghost2", "Ghost3"}) n += h.LogCount(std::string("JumpScare: ") + name + " leaps");
    return n;
  };
  ghost("Ghost1");
  Steps(2);
  EXPECT_TRUE(player->scared);
  Seconds(1.0);
  // About a second after the first scare the character is still scared. The entry is logged as a
  // second trigger, but the line "scared" stays at one.
  ghost("Ghost2");
  Steps(2);
  EXPECT_EQ(h.LogCount("triggerred spooked"), 2);
  EXPECT_EQ(h.LogCount("scared"), 1);
  // This ends about 3.5 s after the first scare and 2.5 s after the second, so the first has worn
  // off and a leap by the second would already have happened.
  Seconds(2.5);
  EXPECT_EQ(scares(), 1) << "the first scare ran within two seconds, the second never";
  EXPECT_FALSE(player->scared) << "brave again 3 s after the first";

  // With the fright over, a new volume works again, which shows that the second one was held back
  // by the flag and not for good.
  ghost("Ghost3");
  Steps(2);
  Seconds(2.5);
  EXPECT_EQ(scares(), 2);
  EXPECT_EQ(h.LogCount("triggerred spooked"), 3);
}

TEST_F(Character, AGangZoneAlertsItsGangOnce) {
  engine::GameObject* zone = Volume("Untagged", "GANG");
  // The gangster is put under the zone before any step runs, so it is already there when the
  // character is noticed.
  engine::GameObject::Create("Gangster", zone->transform())->AddComponent<ManAI>();
  Steps(2);
  const std::string alert = "alertred";
  EXPECT_EQ(h.LogCount(alert), 1);
  // The zone switches off its own collider when it fires. That is what keeps the second entry
  // below silent.
  EXPECT_FALSE(zone->GetComponent<engine::BoxCollider>()->enabled());
  player->transform()->SetPosition(home + engine::Vector3(0, 0, 25));
  Steps(2);
  player->transform()->SetPosition(home);
  Steps(2);
  EXPECT_EQ(h.LogCount(alert), 1) << "walking in again";
}

TEST_F(Character, PickUpsAndCutScenesReachTheStory) {
  MissionControl* story = MissionControl::Control();
  ASSERT_NE(story, nullptr);
  // The story goal is set directly to put the mission at the point where this pick-up counts; goal
  // 0 further down does the same for the intro.
  story->currGoal = 3;
  engine::GameObject* pickUp = Enter("Untagged", "CLT");
  EXPECT_EQ(story->pickedUpCount, 1);
  EXPECT_FALSE(pickUp->activeSelf());
  Leave(pickUp);
  story->currGoal = 0;
  Enter("Untagged", "CutS");
  EXPECT_TRUE(story->CutScene1->activeSelf()) << "the intro plays";
}

TEST_F(Character, AnElectricFenceShocksTheRagdollButSparesTheInvulnerable) {
  // The invulnerable case goes first, since a shock would leave the ragdoll active and spoil the
  // checks that nothing happened.
  player->Hmm();
  engine::GameObject* fence = Enter("Untagged", "Electricity");
  EXPECT_FALSE(Ragdolled());
  EXPECT_FALSE(ShockFx()->activeSelf());
  EXPECT_FALSE(player->IsInvoking("StopZapping"));
  Leave(fence);

  // Called directly instead of waiting for the 60 s timer to end the invulnerability.
  player->NotHmm();
  Enter("Untagged", "Electricity");
  EXPECT_TRUE(Ragdolled());
  EXPECT_TRUE(ShockFx()->activeSelf());
  // One shock starts timers on three objects: the player ends the effect, the ragdoll repeats the
  // jolts and the hub tries the stand-up.
  EXPECT_TRUE(player->IsInvoking("StopZapping"));
  EXPECT_TRUE(Ragdoll()->IsInvoking("GetShocks"));
  EXPECT_TRUE(hub->IsInvoking("TryStandUp"));
  // StopZapping is called by hand to show that it ends both the visible effect and the repeated
  // jolts at once.
  player->StopZapping();
  EXPECT_FALSE(ShockFx()->activeSelf());
  EXPECT_FALSE(Ragdoll()->IsInvoking("GetShocks"));
}

TEST_F(Character, ShocksJoltTheRootBodyUntilTheFirstStandUpAttempt) {
  Enter("Untagged", "Electricity");
  PlayerRagdoll* ragdoll = Ragdoll();
  // The jolts below act on the root body, which must be the first of the two in the list.
  ASSERT_EQ(ragdoll->bodies.size(), 2u);
  engine::Rigidbody* root = player->PlayerRoot.get();
  EXPECT_EQ(ragdoll->bodies.front().get(), root);
  // Checks at 1.5 s and then at 2.1 s, on either side of the first stand-up attempt at 2 s.
  Seconds(1.5);
  EXPECT_TRUE(ragdoll->IsInvoking("GetShocks"));
  EXPECT_TRUE(ShockFx()->activeSelf());
  Seconds(0.6);
  EXPECT_FALSE(ragdoll->IsInvoking("GetShocks")) << "the stand-up attempt at 2 s ends them";
  EXPECT_FALSE(ShockFx()->activeSelf());

  // Each shock is a random jolt of the root body, scaled by the shock force.
  hub->CancelInvoke("TryStandUp");
  // The attempt may already have succeeded, in which case the ragdoll is brought back. That
  // schedules another stand-up, so the timer is cancelled once more afterwards.
  if (!Ragdolled()) player->SpawnRagdoll(engine::Vector3::zero(), false);
  hub->CancelInvoke("TryStandUp");
  // Takes away gravity and all motion, so that any speed measured after a step comes from the
  // shock.
  auto still = [&] {
    for (const auto& body : ragdoll->bodies) {
      body->SetUseGravity(false);
      body->SetVelocity(engine::Vector3::zero());
      body->SetAngularVelocity(engine::Vector3::zero());
    }
  };
  // The earlier random jolts may leave it still pressing into the ground: at rest first.
  for (int i = 0; i < 40; ++i) {
    still();
    Steps(1);
  }
  // Counts how many of ten single shocks leave the root body faster than 0.2. The speed is read
  // after a step, because physics has to run before it reflects the jolt.
  auto jolts = [&](float force) {
    ragdoll->shockForce = force;
    int moved = 0;
    for (int i = 0; i < 10; ++i) {
      still();
      ragdoll->GetShocks();
      // Drops any further shock that is queued, so each round measures just the one call.
      ragdoll->CancelInvoke("GetShocks");
      Steps(1);
      if (root->velocity().magnitude() > 0.2f) ++moved;
    }
    return moved;
  };
  // Zero force is the control and must move nothing. With force 10 the jolts are random and some
  // may be weak, so 8 of 10 are enough.
  EXPECT_EQ(jolts(0.0f), 0);
  EXPECT_GE(jolts(10.0f), 8);
}

TEST_F(Character, TheFirstMatchingVolumeActs) {
  // A save point named like a fence only saves.
  Enter("Save", "Electricity");
  EXPECT_EQ(ui->taskCompleteTxt->text(), "Game Saved");
  EXPECT_FALSE(Ragdolled());
}

// Parts of a volume's object may be missing; the rest of the reaction still happens.
TEST_F(Character, VolumesWithMissingPartsStillReact) {
  // No creature hangs on this volume, yet the fright and both log lines must come as usual.
  engine::GameObject* ghost = Enter("Spooky", "EmptyGhost");
  EXPECT_TRUE(player->scared);
  EXPECT_EQ(h.LogCount("scared"), 1);
  EXPECT_EQ(h.LogCount("triggerred spooked"), 1);
  Leave(ghost);

  // A zone with no gangsters below it still has to switch off its collider.
  engine::GameObject* zone = Enter("Untagged", "GANG");
  EXPECT_FALSE(zone->GetComponent<engine::BoxCollider>()->enabled()) << "still fires only once";
  Leave(zone);

  // Takes the effect off the ragdoll before the shock. ShockFx must not be called after this, as
  // its path no longer leads there.
  ShockFx()->transform()->SetParent(nullptr);
  Enter("Untagged", "Electricity");
  EXPECT_TRUE(Ragdolled());
  EXPECT_TRUE(Ragdoll()->IsInvoking("GetShocks"));
  player->StopZapping();
  EXPECT_FALSE(Ragdoll()->IsInvoking("GetShocks"));
}

// ---------------------------------------------------------------------------
// Aiming, selfie mode, walking

TEST(CharacterAim, AimingKeepsTheStoredGyroSetting) {
  struct Case {
    float stored;  // <= 0: no settings object, the look's own default
    float aimed;
    float rest;
  };
  // Aiming multiplies the gyro setting by 0.8: a stored 1.5 becomes 1.2, and the default 0.8
  // becomes 0.64. On lowering the gun the full value must return.
  for (const Case c : {Case{1.5f, 1.2f, 1.5f}, Case{0.0f, 0.64f, 0.8f}}) {
    SCOPED_TRACE(::testing::Message() << "stored gyro " << c.stored);
    City city;
    // The setting is stored before the ProgressManager is created, and its object is kept across
    // the scene load so that the city finds it.
    city.Boot([&c] {
      if (c.stored <= 0.0f) return;
      engine::PlayerPrefs::SetFloat(MyPlayerPrefs::Gyro_Sensitivity, c.stored);
      engine::GameObject* keep = engine::GameObject::Create("ProgressManager");
      keep->AddComponent<ProgressManager>();
      engine::DontDestroyOnLoad(keep);
    });
    PlayerController& player = *city.player;
    Look& look = *player.look();
    const float touch = look.sensitivity;
    // Two rounds catch a factor that piles up: if the reduced value were taken for the setting,
    // 1.5 would fall to 1.2 and then to 0.96.
    for (int round = 0; round < 2; ++round) {
      player.Aim();
      EXPECT_TRUE(player.IsAiming);
      EXPECT_TRUE(player.animator()->GetBool("Aim"));
      EXPECT_FLOAT_EQ(look.gyroSensitivity, c.aimed) << "round " << round;
      EXPECT_FLOAT_EQ(look.sensitivity, touch * 0.5f);
      player.Aim();
      EXPECT_FALSE(player.IsAiming);
      EXPECT_FALSE(player.animator()->GetBool("Aim"));
      EXPECT_FLOAT_EQ(look.gyroSensitivity, c.rest) << "round " << round;
      EXPECT_FLOAT_EQ(look.sensitivity, touch);
    }
    player.Aim();
    // Resetting the view while aiming also ends the aiming, so the gyro must come back on this
    // path as well as through a second Aim().
    player.ResetFov();
    EXPECT_FALSE(player.IsAiming);
    EXPECT_FLOAT_EQ(look.gyroSensitivity, c.rest) << "the view reset keeps the setting too";
  }
}

TEST_F(Character, AScopedGunZoomsWhileAiming) {
  Shooter* shooter = hub->shooter.get();
  shooter->SwitchWeaponDirectly(0);  // the bare hands have a spread
  Steps(1);
  // Puts the crosshairs into a known state, so that the checks show what aiming changes.
  ui->ch_dot->SetActive(true);
  ui->ch_zoom->SetActive(false);
  player->Aim();
  EXPECT_TRUE(ui->ch_dot->activeSelf());
  EXPECT_FALSE(ui->ch_zoom->activeSelf());
  // Aim() toggles: this second call lowers the gun again before the spread is changed.
  player->Aim();

  // A spread of zero is what marks a gun as scoped. Then the zoom view replaces the dot for as
  // long as the character aims.
  shooter->CurrentGun->spread = 0.0f;
  player->Aim();
  EXPECT_FALSE(ui->ch_dot->activeSelf());
  EXPECT_TRUE(ui->ch_zoom->activeSelf());
  player->Aim();
  EXPECT_TRUE(ui->ch_dot->activeSelf());
  EXPECT_FALSE(ui->ch_zoom->activeSelf());
}

TEST_F(Character, SelfieModeTurnsTheViewAndMirrorsTheJoystick) {
  // Pushes the stick up for half a second and returns the distance along the body's own forward
  // direction; negative means it walked backwards. The axis is released so that the next walk
  // starts from rest.
  auto forwardWalk = [this] {
    const engine::Transform* body = player->transform();
    const engine::Vector3 start = body->position();
    engine::VirtualInput::Current().SetAxis("Vertical", 1.0f);
    Seconds(0.5);
    engine::VirtualInput::Current().SetAxis("Vertical", 0.0f);
    return engine::Vector3::Dot(body->position() - start, body->forward());
  };
  player->EnableSelfieMode(true);
  EXPECT_EQ(legs->inverseDirection, -1.0f);
  EXPECT_EQ(legs->GetSpeed(), 5.0f);
  EXPECT_TRUE(player->selfieGonk->activeSelf());
  EXPECT_TRUE(player->selfieCam->gameObject()->activeSelf());
  EXPECT_FALSE(player->armRig->gameObject()->activeSelf());
  EXPECT_FALSE(player->look()->GetComponent<engine::Camera>()->enabled());
  // At speed 5, half a second covers at most 2.5 units, so -1.5 proves the reversed direction and
  // leaves room for the start. At speed 9 the limit is 4.5, hence the 3.0 below.
  EXPECT_LT(forwardWalk(), -1.5f) << "the stick pushed up walks toward the selfie camera";

  player->EnableSelfieMode(false);
  EXPECT_EQ(legs->inverseDirection, 1.0f);
  EXPECT_EQ(legs->GetSpeed(), 9.0f);
  EXPECT_FALSE(player->selfieGonk->activeSelf());
  EXPECT_FALSE(player->selfieCam->gameObject()->activeSelf());
  EXPECT_TRUE(player->armRig->gameObject()->activeSelf());
  EXPECT_TRUE(player->look()->GetComponent<engine::Camera>()->enabled());
  EXPECT_GT(forwardWalk(), 3.0f);
}

TEST_F(Character, TheWalkAnimationFollowsTheSumOfTheStickAxes) {
  engine::VirtualInput& stick = engine::VirtualInput::Current();
  // The axes are added with their signs and the size of the sum is used: -0.25 - 0.5 gives 0.75,
  // while 1 and -1 cancel out to 0 even though the stick is pushed.
  stick.SetAxis("Horizontal", -0.25f);
  stick.SetAxis("Vertical", -0.5f);
  // The value approaches its target gradually, so it gets three seconds to settle before it is
  // compared.
  Seconds(3.0);
  EXPECT_NEAR(player->animator()->GetFloat("walkSpeed"), 0.75f, 0.01f);
  stick.SetAxis("Horizontal", 1.0f);
  stick.SetAxis("Vertical", -1.0f);
  Steps(1);
  const float oneFrame = player->animator()->GetFloat("walkSpeed");
  EXPECT_GT(oneFrame, 0.1f) << "damped: not at once";
  Seconds(3.0);
  EXPECT_NEAR(player->animator()->GetFloat("walkSpeed"), 0.0f, 0.01f);
}


TEST_F(Character, ARewardedVideoAfterDeathRevivesTheCharacter) {
  auto* ads = engine::GameObject::Create("GameSystems")->AddComponent<game::AdManager>();
  // Gives the new component a frame to start before it is asked for a video.
  Steps(1);
  player->Die();
  ASSERT_FALSE(player->IsAlive);
  ASSERT_TRUE(Ragdolled());
  EXPECT_TRUE(ui->GetComponent<engine::Animator>()->GetBool("GameOver"));
  // The request carries the gift, and TestReward then completes it, so the revival runs without a
  // real video being shown.
  ads->ShowRewardedVideo(game::RewardGift::Revive);
  ads->TestReward();
  // The reward is checked after a frame. Revival restores full health, hides the ragdoll, shows
  // the character and takes back the game over screen.
  Steps(1);
  EXPECT_TRUE(player->IsAlive);
  EXPECT_EQ(player->health, 100);
  EXPECT_FALSE(Ragdolled());
  EXPECT_TRUE(player->gameObject()->activeSelf());
  EXPECT_FALSE(ui->GetComponent<engine::Animator>()->GetBool("GameOver"));
}

}  // namespace
}  // namespace game
