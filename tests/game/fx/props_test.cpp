// The city's world props on the harness: the barrier, the culled props, the clone machine,
// the shop door, the Ferris wheel and the switches.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/input/scripted_input.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/city/ai_manager.h"
#include "game/city/man_ai.h"
#include "game/core/progress_manager.h"
#include "game/fx/billboard_manager.h"
#include "game/fx/clone_machine.h"
#include "game/fx/ferris_wheel.h"
#include "game/fx/fx_manager.h"
#include "game/fx/interactable.h"
#include "game/fx/object_culler.h"
#include "game/fx/sliding_door.h"
#include "game/fx/tail_gate.h"
#include "game/scenes/city_people.h"
#include "game/vehicles/vehicle_parent.h"
#include "tests/game/weapons/city_view.h"

namespace game::testing {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Gives each test a freshly loaded city view with a player it can place. Tests move the player or
// a prop, let time pass and read the result. A failed assertion in SetUp keeps the test body from
// running on a city that is not ready.
struct Props : ::testing::Test {
  CityView city;

  void SetUp() override { ASSERT_TRUE(city.Ready()); }

  /// Stands the player at `at` looking down +z.
  void Stand(Vector3 at) { city.player->transform()->SetPositionAndRotation(at, Quaternion::identity()); }

  // Gives null both when no object has the name and when the object lacks the component, so
  // callers assert on the result before using it.
  template <class T>
  static T* Find(const char* name) {
    GameObject* object = GameObject::Find(name);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
  }

  /// A culled box `at`, optionally with a one-box low-detail model, past its first frame.
  ObjectCuller* CulledProp(const std::string& name, Vector3 at, bool withLod = false) {
    GameObject* prop = GameObject::Create(name);
    prop->transform()->SetPosition(at);
    auto* culler = prop->AddComponent<ObjectCuller>();
    // The model starts as a switched-off child and is assigned before the step, so the culler
    // already has it on its first frame.
    if (withLod) {
      GameObject* lod = GameObject::Create(name + "Lod", prop->transform());
      lod->SetActive(false);
      culler->lodObject = lod;
    }
    // The culler takes its distance from the quality settings on its first frame. Stepping here
    // lets callers set cullDistance afterwards without having it overwritten.
    city.h.Step(1, kViewFrame);
    return culler;
  }
};

// ---------------------------------------------------------------------------
// The parking barrier

TEST_F(Props, BarrierBeepsThreeTimesBeforeItLiftsAndDropsOnTheSecondCheckAfter) {
  TailGate* gate = Find<TailGate>("ParkingBarrier");
  ASSERT_NE(gate, nullptr);
  // The placed reach is checked first, because the cases below overwrite it.
  EXPECT_EQ(gate->d, 6.0f);
  const Vector3 at = gate->transform()->position();
  struct Case {
    const char* what;
    float d;
    Vector3 offset;  // the player from the barrier
    int beepsBefore;
    bool opens;
    int beepsAfter;
  };
  const Case cases[] = {
      {"a reach of 0", 0.0f, {0.0f, 0.05f, 2.0f}, 0, false, 0},
      // Behind the arm: more than 104 degrees off its forward side.
      {"beside it", 6.0f, {1.0f, 0.05f, -3.0f}, 2, false, 0},
      {"in front", 6.0f, {0.0f, 0.05f, 2.0f}, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One gate serves all the cases, so its state, scale and reach are put back before each.
    gate->tailGateOpen = false;
    gate->transform()->SetLocalScale(Vector3::one());
    gate->d = c.d;
    Stand(at + c.offset);
    // Starting at two beeps makes the failed check visible: one more beep would open the gate,
    // while a player out of place sets the count back to 0.
    gate->beeps = c.beepsBefore;
    // Checks come once a second; the extra 0.02 s puts this and the later waits just after a check
    // instead of on its edge.
    city.Wait(1.02);  // one check
    if (!c.opens) {
      EXPECT_EQ(gate->beeps, c.beepsAfter);
      // Four further checks, more than the three beeps an opening takes, so a gate that was merely
      // slow would show up here.
      city.Wait(4.0);
      EXPECT_FALSE(gate->tailGateOpen);
      EXPECT_EQ(gate->beeps, c.beepsAfter);
      EXPECT_EQ(city.Sounding(gate->opensound), 0);
      continue;
    }
    // From here the count goes 1, 2, 3 at one second apart. The third beep opens the gate and
    // clears the count, which is why beepsAfter is 0 for the case that opens too.
    EXPECT_EQ(gate->beeps, 1);
    EXPECT_FALSE(gate->tailGateOpen);
    city.Wait(1.0);
    EXPECT_FALSE(gate->tailGateOpen);
    city.Wait(1.0);
    EXPECT_TRUE(gate->tailGateOpen) << "on the third beep";
    EXPECT_EQ(gate->beeps, c.beepsAfter);
    city.Wait(2.0);
    // The lift is done by shrinking the arm's y scale from 1 to 0.1, so the scale tells how far it
    // has gone.
    EXPECT_NEAR(gate->transform()->localScale().y, 0.1f, 0.02f) << "lifted";
    // The player leaves: the first check counts, the second drops it.
    Stand(Vector3(0.0f, 0.05f, 0.0f));
    city.Wait(1.0);
    EXPECT_TRUE(gate->tailGateOpen);
    city.Wait(1.0);
    EXPECT_FALSE(gate->tailGateOpen);
    EXPECT_EQ(gate->beeps, 0);
    // Closing takes time as well: the flag drops at once, and the scale needs these seconds to
    // grow back to 1.
    city.Wait(3.0);
    EXPECT_NEAR(gate->transform()->localScale().y, 1.0f, 0.02f);
  }
}

// ---------------------------------------------------------------------------
// Culled props

TEST_F(Props, CulledPropSwapsWithItsLowDetailModelWalkingAwayAndBack) {
  Stand(Vector3(0.0f, 0.05f, 0.0f));
  ObjectCuller* culler = CulledProp("Lamp", Vector3(0.0f, 0.0f, 30.0f), true);
  // With the prop at z = 30, the three places the player stands give 30 m, 50 m and 20 m, so a
  // limit of 40 shows, hides and shows it again.
  culler->cullDistance = 40;
  GameObject* prop = culler->gameObject();
  GameObject* lod = culler->lodObject.get();
  city.Wait(0.1);
  EXPECT_TRUE(prop->activeSelf());
  EXPECT_FALSE(lod->activeSelf());

  Stand(Vector3(0.0f, 0.05f, -20.0f));  // 50 m, still looking at it
  city.Wait(0.1);
  EXPECT_FALSE(prop->activeSelf());
  EXPECT_TRUE(lod->activeInHierarchy()) << "the low-detail model stands in its place";
  // The model has to leave its parent while the prop is off, since a child of an inactive object
  // is inactive in the hierarchy and would not be seen.
  EXPECT_EQ(lod->transform()->parent(), nullptr);

  Stand(Vector3(0.0f, 0.05f, 10.0f));
  city.Wait(0.1);
  EXPECT_TRUE(prop->activeSelf()) << "the checks ran on while it was off";
  EXPECT_FALSE(lod->activeSelf());
  // Once the prop is back the model is its child again, so it moves with the prop and is ready for
  // the next swap.
  EXPECT_EQ(lod->transform()->parent(), prop->transform());
}

TEST_F(Props, PropsBehindThePlayerGoOnlyWhenNotCloseAndPeopleShowAtAnyAngle) {
  struct Case {
    const char* what;
    float yaw;  // degrees off the player's forward
    float distance;
    bool isNpc;
    bool shown;
  };
  // The 70 and 80 degree cases lie on either side of the 75 degree limit, one with a negative yaw
  // to show that the side does not matter. At 10 m behind, closeness outweighs the angle, and for
  // a person the angle is ignored.
  const Case cases[] = {{"10 m behind", 180.0f, 10.0f, false, true},
                        {"20 m behind", 180.0f, 20.0f, false, false},
                        {"70 degrees off at 30 m", 70.0f, 30.0f, false, true},
                        {"80 degrees off at 30 m", -80.0f, 30.0f, false, false},
                        {"a person 30 m behind", 180.0f, 30.0f, true, true}};
  Stand(Vector3(0.0f, 0.05f, 0.0f));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Turns +z by the yaw and scales it: 70 degrees at 30 m gives about (28.2, 0, 10.3). The
    // player looks down +z, so the yaw is also the angle off his view.
    const Vector3 at = Quaternion::Euler(0.0f, c.yaw, 0.0f) * Vector3(0.0f, 0.0f, c.distance);
    ObjectCuller* culler = CulledProp(c.what, at + Vector3(0.0f, 0.05f, 0.0f));
    // Set after the first frame, so the wait that follows must be long enough for another check to
    // use it.
    culler->IsNPC = c.isNpc;
    city.Wait(0.1);
    EXPECT_EQ(culler->gameObject()->activeSelf(), c.shown);
    engine::Destroy(culler->gameObject());
  }

  // Switched off by hand while in view: the next check brings it back.
  ObjectCuller* culler = CulledProp("InView", Vector3(0.0f, 0.0f, 12.0f));
  culler->gameObject()->SetActive(false);
  city.Wait(0.1);
  EXPECT_TRUE(culler->gameObject()->activeSelf());

  // Paused, it stays as it is; resumed, it checks again.
  culler->PauseCulling();
  culler->gameObject()->SetActive(false);
  // Twice the wait that brought the prop back above, so a check still running would have shown
  // itself.
  city.Wait(0.2);
  EXPECT_FALSE(culler->gameObject()->activeSelf());
  culler->ResumeCulling();
  city.Wait(0.1);
  EXPECT_TRUE(culler->gameObject()->activeSelf());
}

TEST_F(Props, ADebugCullerLogsEachCheckAndEachSwitch) {
  Stand(Vector3(0.0f, 0.05f, 0.0f));
  ObjectCuller* culler = CulledProp("Sign", Vector3(0.0f, 0.0f, -20.0f));
  culler->debug = true;
  // Collects the angle lines by their prefix, because the measured angle in the middle of the text
  // is not fixed.
  const auto angleLines = [this] {
    std::vector<std::string> found;
    for (const engine::LogLine& line : city.h.logLines()) {
      if (line.text.rfind("Angle: ", 0) == 0) found.push_back(line.text);
    }
    return found;
  };
  // to_string writes a float with six decimals, so the expected text holds "75.000000" and not
  // "75".
  const std::string limit = std::to_string(75.0f) + " dist: ";
  city.h.ClearLog();
  // Long enough for one check and too short for two; the size assertions below depend on that.
  city.Wait(0.06);  // one check
  EXPECT_TRUE(city.h.Logged("Disable: Sign"));
  std::vector<std::string> lines = angleLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" is greater than " + limit), std::string::npos) << lines[0];

  // The prop goes from straight behind the player to straight ahead at the same 20 m, so the angle
  // alone changes the outcome. It is switched off at this point, and its checks still see the
  // move.
  culler->transform()->SetPosition(Vector3(0.0f, 0.0f, 20.0f));
  city.h.ClearLog();
  city.Wait(0.06);
  EXPECT_TRUE(city.h.Logged("Enable: Sign"));
  lines = angleLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" is less than " + limit), std::string::npos) << lines[0];
}

TEST_F(Props, CullDistanceComesFromTheQualityOnlyWhenThereIsAnEntryForIt) {
  GameObject* keep = GameObject::Create("ProgressManager");
  ProgressManager* settings = keep->AddComponent<ProgressManager>();
  AIManager* population = AIManager::Instance();
  ASSERT_NE(population, nullptr);
  struct Case {
    const char* what;
    int quality;
    std::vector<int32_t> distances;
    int32_t expected;
  };
  // Entries are counted from quality 1: quality 2 reads the second value, 70. Quality 3 would need
  // a third value and quality 0 has none, so both keep the default of 100.
  const Case cases[] = {{"quality 0 has no entry", 0, {60, 70, 80, 90}, 100},
                        {"a short list", 3, {60, 70}, 100},
                        {"an entry", 2, {60, 70}, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings->qualityLevel = c.quality;
    population->carDistances = c.distances;
    // A new prop for each case, since the distance is read on the prop's first frame, inside
    // CulledProp.
    EXPECT_EQ(CulledProp(c.what, Vector3(0, 0, 5))->cullDistance, c.expected);
  }
  engine::Destroy(population->gameObject());
  // The destruction takes effect during this step. Quality 2 had an entry a moment ago, so the 100
  // that follows comes from the missing population.
  city.h.Step(1, kViewFrame);
  settings->qualityLevel = 2;
  EXPECT_EQ(CulledProp("no population", Vector3(0, 0, 5))->cullDistance, 100);
}

TEST_F(Props, APropDestroyedWhileCulledTakesItsLowDetailModelWithIt) {
  Stand(Vector3(0.0f, 0.05f, 0.0f));
  ObjectCuller* culler = CulledProp("Bench", Vector3(0.0f, 0.0f, 30.0f), true);
  culler->cullDistance = 20;
  city.Wait(0.1);
  ASSERT_FALSE(culler->gameObject()->activeSelf());
  // A separate reference is kept because the culler goes away with its prop. It turns false once
  // the object is destroyed, which the last line relies on.
  engine::Ref<GameObject> lod = culler->lodObject;
  ASSERT_TRUE(lod && lod->activeSelf());
  // While culled, the model is no longer a child of the prop, so destroying the prop does not take
  // it along by hierarchy; the culler has to see to it.
  engine::Destroy(culler->gameObject());
  city.h.Step(2, kViewFrame);
  EXPECT_FALSE(lod) << "no stray low-detail model left in the world";
}

// ---------------------------------------------------------------------------
// The clone machine

struct Machine : Props {
  // The city's own machine, looked up by name for each test. The fixture waits until its trigger
  // has seen the crate placed inside, so tests start with a filled list.
  CloneMachine* machine = nullptr;
  Vector3 inside;

  void SetUp() override {
    Props::SetUp();
    machine = Find<CloneMachine>("CloneMachine");
    ASSERT_NE(machine, nullptr);
    inside = machine->transform()->position() + Vector3(0.0f, 0.6f, 0.0f);
    city.Wait(0.2);  // the crate waiting in it is listed
  }

  // Looks at the root objects of the loaded scenes and compares the whole name, so a copy parented
  // under something else would not be found.
  static std::vector<GameObject*> Named(const std::string& name) {
    std::vector<GameObject*> found;
    for (engine::Scene* scene : engine::Engine::Current().loadedScenes()) {
      for (GameObject* root : scene->GetRootGameObjects()) {
        if (root->name == name) found.push_back(root);
      }
    }
    return found;
  }
};

TEST_F(Machine, KCopiesTheCrateInItOutsideTheVolumeAndTheCopyDoesNotListItself) {
  ASSERT_EQ(machine->objectsToClone.size(), 1u);
  const GameObject* crate = machine->objectsToClone.front().get();
  ASSERT_NE(crate, nullptr);
  EXPECT_TRUE(city.h.Logged(crate->name + " entered = tag: Phzx"));
  const std::string copyName = crate->name + "(Clone)";
  // Makes sure the copy found later comes from the key press and was not there before.
  ASSERT_TRUE(Named(copyName).empty());

  engine::ScriptedInput& keys = engine::ScriptedInput::Install();
  keys.TapKey(engine::KeyCode::K);
  city.h.Step(2, kViewFrame);
  const std::vector<GameObject*> copies = Named(copyName);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_LT(Vector3::Distance(copies.front()->transform()->position(), machine->clonePos->position()), 0.5f);
  // Gives the copy time to fall and settle. Had it touched the volume, the trigger would have
  // listed it and the size would be 2, so each further press would copy more.
  city.Wait(1.0);
  EXPECT_EQ(machine->objectsToClone.size(), 1u) << "the copy landed outside the volume";
}

TEST_F(Machine, EmptyListDoesNothingAndADestroyedEntryIsSkippedAndDropped) {
  std::vector<engine::Ref<GameObject>> listed = machine->objectsToClone;
  machine->objectsToClone.clear();
  // With nothing listed, an unchanged object count across the call and a frame shows that nothing
  // was created.
  const size_t before = engine::Engine::Current().activeScene()->objectCount();
  machine->MakeClone();
  city.h.Step(1, kViewFrame);
  EXPECT_EQ(engine::Engine::Current().activeScene()->objectCount(), before);

  // Both crates are created well away from the machine, so its trigger does not add them to the
  // list by itself.
  GameObject* gone = engine::Instantiate("PropCrate", Vector3(60, 0.5f, 60), Quaternion::identity());
  GameObject* kept = engine::Instantiate("PropCrate", Vector3(62, 0.5f, 60), Quaternion::identity());
  gone->name = "Gone";
  kept->name = "Kept";
  machine->objectsToClone = {engine::Ref<GameObject>(gone), engine::Ref<GameObject>(kept)};
  engine::Destroy(gone);
  // The step carries out the destruction, so MakeClone meets an entry whose object is already
  // gone. It must copy the second entry all the same and shorten the list from 2 to 1.
  city.h.Step(1, kViewFrame);
  machine->MakeClone();
  EXPECT_TRUE(Named("Gone(Clone)").empty());
  EXPECT_EQ(Named("Kept(Clone)").size(), 1u);
  EXPECT_EQ(machine->objectsToClone.size(), 1u);
}

TEST_F(Machine, TakesThePersonTheVehicleOrTheLoosePropNeverTheGroupOrThePlayer) {
  // A shared parent for the person, the car, the crate and the wall. A search that simply climbed
  // to the root would return this group for each of them.
  GameObject* district = GameObject::Create("District");
  GameObject* person = engine::Instantiate(kManTemplate, Vector3(70, 0, 70), Quaternion::identity(), district->transform());
  ASSERT_NE(person, nullptr);
  GameObject* car = GameObject::Create("Car", district->transform());
  car->AddComponent<VehicleParent>();
  car->AddComponent<engine::Rigidbody>();
  // The door carries a collider but no vehicle component, so the search has to climb to the car to
  // find its subject.
  GameObject* door = GameObject::Create("Door", car->transform());
  auto* doorCollider = door->AddComponent<engine::BoxCollider>();
  GameObject* crate = GameObject::Create("LooseCrate", district->transform());
  crate->tag = "Phzx";
  auto* crateCollider = crate->AddComponent<engine::BoxCollider>();
  GameObject* wall = GameObject::Create("Wall", district->transform());
  auto* wallCollider = wall->AddComponent<engine::BoxCollider>();
  city.h.Step(1, kViewFrame);

  engine::Collider* personCollider = person->GetComponentInChildren<engine::Collider>(true);
  ASSERT_NE(personCollider, nullptr);
  engine::Collider* playerCollider = city.player->gameObject()->GetComponentInChildren<engine::Collider>(true);
  ASSERT_NE(playerCollider, nullptr);
  struct Case {
    const char* what;
    engine::Collider* collider;
    GameObject* expected;
  };
  const Case cases[] = {{"a person", personCollider, person},
                        {"a car's door", doorCollider, car},
                        {"a loose prop", crateCollider, crate},
                        {"a plain wall", wallCollider, wall},
                        {"the player", playerCollider, nullptr}};
  machine->objectsToClone.clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CloneMachine::Subject(*c.collider), c.expected);
    machine->OnTriggerEnter(*c.collider);
    // Five colliders are entered twice each. The player gives no subject and repeats are dropped,
    // so 4 entries remain instead of 10.
    machine->OnTriggerEnter(*c.collider);  // listed once
  }
  ASSERT_EQ(machine->objectsToClone.size(), 4u);
  EXPECT_FALSE(city.h.Logged("District entered = tag: Untagged"));
  // The door stands for the car on the way out too: leaving resolves to the same subject as
  // entering, and the list goes from 4 to 3.
  machine->OnTriggerExit(*doorCollider);
  EXPECT_TRUE(city.h.Logged("Car exited"));
  EXPECT_EQ(machine->objectsToClone.size(), 3u);

  // The player walking into the machine is never listed.
  machine->objectsToClone.clear();
  // The direct call above covered the player's collider; here physics raises the trigger with the
  // player standing in the volume.
  Stand(inside);
  city.Wait(0.3);
  for (const auto& entry : machine->objectsToClone) EXPECT_NE(entry.get(), city.player->gameObject());
}

TEST_F(Machine, ACopiedPersonKeepsItsLook) {
  GameObject* walker = engine::Instantiate(kManTemplate, Vector3(70, 0, 72), Quaternion::identity());
  ASSERT_NE(walker, nullptr);
  city.h.Step(1, kViewFrame);
  ManAI* original = walker->GetComponent<ManAI>();
  ASSERT_NE(original, nullptr);
  // Replaces the list, so the waiting crate is not copied and the person is the sole subject.
  machine->objectsToClone = {engine::Ref<GameObject>(original->gameObject())};
  machine->MakeClone();
  std::vector<GameObject*> copies = Named(original->gameObject()->name + "(Clone)");
  ASSERT_EQ(copies.size(), 1u);
  ManAI* copy = copies.front()->GetComponent<ManAI>();
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->Randomise) << "set before its first frame";
  auto* capsule = copies.front()->GetComponent<engine::CapsuleCollider>();
  ASSERT_NE(capsule, nullptr);
  EXPECT_TRUE(capsule->enabled());
  // The copy's own first frame must have run before the looks are compared, because that is where
  // a new look would be drawn.
  city.h.Step(3, kViewFrame);
  // Pointers to members let one loop compare the same list on the original and on the copy.
  const std::vector<engine::Ref<GameObject>> ManAI::*lists[] = {&ManAI::Headwear, &ManAI::Eyewear, &ManAI::Moustaches,
                                                                &ManAI::Beards, &ManAI::Costumes};
  for (const auto ManAI::*list : lists) {
    const auto& a = original->*list;
    const auto& b = copy->*list;
    // The sizes are asserted first, since the loop below indexes both lists by the length of one.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      ASSERT_TRUE(a[i] && b[i]);
      EXPECT_EQ(a[i]->activeSelf(), b[i]->activeSelf());
    }
  }
}

// ---------------------------------------------------------------------------
// Door, wheel, switches

TEST_F(Props, DoorOpensWithinSixMetresAndStaysOpen) {
  SlidingDoor* door = Find<SlidingDoor>("SlidingDoor");
  ASSERT_NE(door, nullptr);
  const Vector3 closed = door->door1->localPosition();
  const Vector3 front = door->transform()->position();
  // The two stops, 7 m and then 5 m along x, lie on either side of the 6 m reach.
  Stand(front + Vector3(7.0f, 0.05f, 0.0f));
  city.Wait(2.0);
  EXPECT_EQ(door->door1->localPosition(), closed) << "7 m away";
  Stand(front + Vector3(5.0f, 0.05f, 0.0f));
  city.Wait(3.0);
  // door1P and door2P are the open places in local space, so they are compared with local
  // positions.
  EXPECT_LT(Vector3::Distance(door->door1->localPosition(), door->door1P), 0.01f);
  EXPECT_LT(Vector3::Distance(door->door2->localPosition(), door->door2P), 0.01f);
  Stand(Vector3(0.0f, 0.05f, 0.0f));
  city.Wait(2.0);
  EXPECT_LT(Vector3::Distance(door->door1->localPosition(), door->door1P), 0.01f) << "stays open";
}

TEST_F(Props, WheelTurnsThirtyDegreesASecondWithLevelSeats) {
  FerrisWheel* ride = Find<FerrisWheel>("FerrisWheel");
  ASSERT_NE(ride, nullptr);
  ASSERT_EQ(ride->seats.size(), 8u);
  const Quaternion start = ride->wheel->localRotation();
  // 50 frames make one second, so the angle turned equals the speed in degrees a second.
  city.h.Step(50, kViewFrame);  // 1 s
  EXPECT_NEAR(Quaternion::Angle(start, ride->wheel->localRotation()), 30.0f, 0.1f);
  // A turn about the wheel's own z axis leaves its forward vector where it was; a turn about
  // another axis would tilt it away from the ride's.
  const Vector3 axis = ride->wheel->forward();
  EXPECT_NEAR(Vector3::Angle(axis, ride->transform()->forward()), 0.0f, 0.1f) << "about its own z axis";
  for (const auto& seat : ride->seats) {
    // Seats are checked in world space: they ride on a wheel that has turned 30 degrees, so
    // staying level means the turn has been cancelled out.
    EXPECT_LT(Quaternion::Angle(seat->rotation(), Quaternion::identity()), 0.01f);
  }
}

TEST_F(Props, OnlyTheFirstMatchingModeActs) {
  FxManager* fx = FxManager::Instance();
  ASSERT_NE(fx, nullptr);
  ASSERT_TRUE(fx->musicPs);
  struct Case {
    const char* what;
    bool music, light, zombie;
    bool withVoices, withThing;
    int acted;  // 0 music, 1 light, 2 lever, -1 nothing
  };
  // Modes are tried in the order music, light, lever. The two rows with something missing still
  // have later modes switched on and expect nothing, which shows that a chosen mode that cannot
  // act does not pass on to the next.
  const Case cases[] = {{"all three", true, true, true, true, true, 0},
                        {"light and lever", false, true, true, true, true, 1},
                        {"lever", false, false, true, true, true, 2},
                        {"radio with no voices", true, true, true, false, true, -1},
                        {"switch with nothing to switch", false, true, true, true, false, -1},
                        {"none", false, false, false, true, true, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* thing = GameObject::Create("Thing");
    GameObject* handle = GameObject::Create("Handle", thing->transform());
    auto* use = thing->AddComponent<Interactable>();
    use->Music = c.music;
    use->switchLight = c.light;
    use->zombieSwitch = c.zombie;
    // A clip made for this case alone, so a voice still sounding from an earlier case is not
    // counted.
    const AudioManager::Clip voice = engine::AudioClip::Generate(std::string("voice ") + c.what, 1.0f, 500.0f);
    if (c.withVoices) use->voices = {voice};
    if (c.withThing) use->thingToSwitch = handle;
    // Music and zombie mode live outside the object used, so they are reset before each use or one
    // case would leak into the next.
    fx->musicPs->Stop();
    city.hub->zombieMode = false;
    use->Interact(Vector3(1, 2, 3));
    city.h.Step(1, kViewFrame);
    EXPECT_EQ(fx->musicPs->isPlaying(), c.acted == 0);
    // The light switch plays a voice too, so the voice alone does not tell music from light; the
    // lines around it do.
    EXPECT_EQ(city.Sounding(voice) > 0, c.acted == 0 || c.acted == 1);
    EXPECT_EQ(!handle->activeSelf(), c.acted == 1);
    EXPECT_EQ(handle->transform()->localPosition() == Interactable::kLeverThrown, c.acted == 2);
    EXPECT_EQ(city.hub->zombieMode, c.acted == 2);
    city.hub->zombieMode = false;
    // Throwing the lever starts timed calls on the hub. They are cancelled along with the mode, or
    // they could fire during a later case.
    city.hub->CancelInvoke("SpawnZombie");
    city.hub->CancelInvoke("UpdateZModeTimer");
    engine::Destroy(thing);
  }
}

TEST_F(Props, BillboardsStayAsPlacedUntilAskedThenTurnOnlyTheNearOneByItsYaw) {
  GameObject* boards = GameObject::Find("Billboards");
  ASSERT_NE(boards, nullptr);
  auto* manager = boards->GetComponent<BillboardManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->billboards.size(), 2u);
  GameObject* near = manager->billboards[0].get();
  GameObject* far = manager->billboards[1].get();
  // Beside the first and higher up: the turn still keeps the board upright.
  const Vector3 eye = near->transform()->position() + Vector3(10.0f, 6.0f, -10.0f);
  Stand(eye);
  // The far board is put 80 m from the player, past the 50 m limit, while the near one is about
  // 15.4 m away, the length of (10, 6, -10).
  far->transform()->SetPosition(eye + Vector3(0.0f, 0.0f, 80.0f));
  const Quaternion nearBefore = near->transform()->rotation();
  const Quaternion farBefore = far->transform()->rotation();
  city.Wait(1.0);
  EXPECT_LT(Quaternion::Angle(near->transform()->rotation(), nearBefore), 0.01f) << "nothing schedules the turn";

  Stand(eye);  // back up where the wait let him fall from
  // Calls the method by name, since the wait above showed that it does not run on its own.
  ASSERT_TRUE(manager->CallMethod("UpdateBillBoard"));
  const Vector3 faced = near->transform()->forward();
  EXPECT_NEAR(faced.y, 0.0f, 1e-4f);
  // The player's offset (10, 6, -10) without its height points along (1, 0, -1), so the board's
  // forward ends up towards him, turned by yaw alone.
  EXPECT_NEAR(Vector3::Angle(faced, Vector3(1.0f, 0.0f, -1.0f)), 0.0f, 0.1f);
  EXPECT_LT(Quaternion::Angle(far->transform()->rotation(), farBefore), 0.01f) << "beyond 50 m";
}

}  // namespace
}  // namespace game::testing
