// Map 0's scene data on the match rig: the helicopter and the plane at their doors and
// through the hand-off, the gang zone's people, the spooky corner's creature, the portal
// rings, and the body's dance and reload clips seen by the other game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/city/jump_scare.h"
#include "game/city/man_ai.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/vehicles/aviro_controls.h"
#include "game/vehicles/camera_controller_planes.h"
#include "game/vehicles/camera_smooth_follow.h"
#include "game/vehicles/heli_controller.h"
#include "game/vehicles/mobile_input_get.h"
#include "match_helpers.h"
#include "match_rig.h"

namespace game::testing {
namespace {

using engine::Vector3;

// Stops at the first stage that fails, and otherwise gives both games up to ten seconds to be in
// play. The tests assert the result because they go on to use avatars and scene objects unchecked.
bool IntoPlay(MatchRig& rig) {
  if (!IntoMatch(rig, 2, 1, 2)) return false;
  return rig.PumpUntil([&] { return Playing(rig, 0) && Playing(rig, 1); }, 10 * kRoundsPerSecond);
}

// Both games have objects of the same names, so the search has to run inside With to find game i's
// own. Null when nothing has that name.
engine::GameObject* Named(MatchRig& rig, size_t i, const std::string& name) {
  engine::GameObject* found = nullptr;
  rig.With(i, [&] { found = engine::GameObject::Find(name); });
  return found;
}

// A missing vehicle, a missing door and a door without a collider all give null, so a single
// assertion on the result covers the three.
engine::Collider* Door(engine::GameObject* vehicle, const char* door) {
  engine::Transform* t = vehicle != nullptr ? vehicle->transform()->Find(door) : nullptr;
  return t != nullptr ? t->gameObject()->GetComponent<engine::Collider>() : nullptr;
}

MPUIManager* Ui(MatchRig& rig, size_t i) {
  MPUIManager* ui = nullptr;
  rig.With(i, [&] { ui = MPUIManager::Instance(); });
  return ui;
}

// The trigger calls are made directly in place of walking the avatars to the doors, so each step
// is checked on its own, with no physics step between.
TEST(MapProps, TheAircraftDoorsOfferTheirVehicleToTheLocalAvatarOnly) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoPlay(rig));
  MPGameManager& match = Match(rig, 0);
  MPPlayerController& me = Own(rig, 0);
  MPPlayerController* other = CopyOf(rig, 0, 1);
  ASSERT_NE(other, nullptr);
  MPUIManager* ui = Ui(rig, 0);
  engine::GameObject* heli = Named(rig, 0, "MatchHelicopter");
  engine::GameObject* plane = Named(rig, 0, "MatchPlane");
  ASSERT_NE(heli, nullptr);
  ASSERT_NE(plane, nullptr);

  struct Case {
    engine::GameObject* vehicle;
    const char* door;
    VehicleType type;
  };
  for (const Case& c : {Case{heli, "CDoor", VehicleType::Helicopter}, Case{plane, "PDoor", VehicleType::Plane}}) {
    SCOPED_TRACE(c.door);
    engine::Collider* door = Door(c.vehicle, c.door);
    ASSERT_NE(door, nullptr);
    // The plane's door is named PDoor but carries the same tag as the helicopter's, so the tag
    // alone cannot tell which vehicle is being offered.
    EXPECT_TRUE(door->CompareTag("CDoor"));
    // The two kinds are offered through different fields: the helicopter as its controller, the
    // plane as its transform.
    auto atHand = [&] {
      return c.type == VehicleType::Helicopter ? match.heliToDrive.get() == c.vehicle->GetComponent<HeliController>()
                                               : match.planeToDrive.get() == c.vehicle->transform();
    };
    // The copy of the other player goes first, while nothing is offered yet. Done after the local
    // avatar, a wrong offer could not be told from the right one.
    rig.With(0, [&] { other->OnTriggerEnter(*door); });
    EXPECT_FALSE(atHand()) << "another player's copy at the door";
    rig.With(0, [&] { me.OnTriggerEnter(*door); });
    EXPECT_TRUE(atHand());
    EXPECT_EQ(ui->vType, c.type);
    EXPECT_TRUE(ui->driveButton->activeSelf());
    rig.With(0, [&] { me.OnTriggerExit(*door); });
    // Leaving must clear both fields and the button, whichever door it was, or the next press of
    // the drive key would still act on a vehicle out of reach.
    EXPECT_FALSE(match.heliToDrive);
    EXPECT_FALSE(match.planeToDrive);
    EXPECT_FALSE(ui->driveButton->activeSelf());
  }

  // Walked away from the helicopter, the drive key at the car's door takes the car.
  engine::GameObject* car = Named(rig, 0, "MP_Car_01(Clone)");
  ASSERT_NE(car, nullptr);
  rig.With(0, [&] {
    me.OnTriggerEnter(*Door(heli, "CDoor"));
    me.OnTriggerExit(*Door(heli, "CDoor"));
    me.OnTriggerEnter(*Door(car, "Door"));
    match.EnterOrExitCar();
  });
  EXPECT_TRUE(match.InTheCar);
  // The car now being driven is the one whose door was entered last, and the helicopter's controls
  // stay off, so nothing of the earlier offer was left behind.
  EXPECT_EQ(match.carToDrive.get(), car->GetComponent<MobileInputGet>());
  EXPECT_FALSE(heli->GetComponent<HeliController>()->EnableControls);
}

TEST(MapProps, TheAircraftAreBoardedFlownByTheirKeysAndLeftThroughTheHandOff) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoPlay(rig));
  MPGameManager& match = Match(rig, 0);
  MPPlayerController& me = Own(rig, 0);
  engine::GameObject* heli = Named(rig, 0, "MatchHelicopter");
  engine::GameObject* plane = Named(rig, 0, "MatchPlane");
  ASSERT_NE(heli, nullptr);
  ASSERT_NE(plane, nullptr);
  ASSERT_TRUE(match.heliCam);
  ASSERT_TRUE(match.planeCam);
  // An axis keeps its value until it is set again, so every hold below is paired with one that
  // sets it back to 0; otherwise the key would stay down during the hand-off.
  auto hold = [&](const char* axis, float value) { rig.With(0, [&] { engine::VirtualInput::Current().SetAxis(axis, value); }); };

  // The helicopter: in, up on the collective, carried, and out beside it.
  HeliController* rotor = heli->GetComponent<HeliController>();
  // The door comes first because it sets the vehicle that EnterExitHeli acts on. The same call
  // boards and leaves, depending on whether the player is already in.
  rig.With(0, [&] {
    me.OnTriggerEnter(*Door(heli, "CDoor"));
    match.EnterExitHeli();
  });
  EXPECT_TRUE(match.InTheCar);
  EXPECT_TRUE(rotor->EnableControls);
  EXPECT_FALSE(me.gameObject()->activeSelf());
  EXPECT_TRUE(match.heliCam->gameObject()->activeSelf());
  // Taken after boarding and before the key is held, so the climb is measured from where the
  // helicopter really rests.
  const float ground = heli->transform()->position().y;
  hold("Vertical2", 1.0f);
  rig.Pump(4 * kRoundsPerSecond);
  hold("Vertical2", 0.0f);
  EXPECT_GT(heli->transform()->position().y, ground + 1.0f) << "the collective key lifts it";
  // Carried each physics step, a step behind the flying helicopter at most.
  EXPECT_LT(Vector3::Distance(me.transform()->position(), heli->transform()->position()), 0.5f) << "carried along";
  // Called in the air, so the player has to be put out beside the helicopter's present place and
  // not at the spot where it was boarded.
  rig.With(0, [&] { match.EnterExitHeli(); });
  EXPECT_FALSE(match.InTheCar);
  EXPECT_FALSE(rotor->EnableControls);
  EXPECT_TRUE(me.gameObject()->activeSelf());
  EXPECT_FALSE(match.heliCam->gameObject()->activeSelf());
  EXPECT_FALSE(match.heliToDrive);
  // 2 with a tolerance of 1.6 accepts 0.4 to 3.6: clear of the helicopter's own position but still
  // next to it.
  EXPECT_NEAR(Vector3::Distance(me.transform()->position(), heli->transform()->position()), 2.0f, 1.6f) << "out beside it";

  // The plane: in, its throttle key opened, carried, and out.
  AviroControls* flight = plane->GetComponent<AviroControls>();
  rig.With(0, [&] {
    me.OnTriggerEnter(*Door(plane, "PDoor"));
    match.EnterExitPlane();
  });
  EXPECT_TRUE(match.InTheCar);
  EXPECT_TRUE(flight->active);
  EXPECT_FALSE(me.gameObject()->activeSelf());
  // Checked through the hierarchy, so the camera counts as on only if its parents are on too.
  EXPECT_TRUE(match.planeCam->gameObject()->activeInHierarchy());
  hold("Throttle", 1.0f);
  rig.Pump(kRoundsPerSecond);
  hold("Throttle", 0.0f);
  EXPECT_GT(flight->throttle, 0.2f) << "the throttle key opens it";
  // The body is switched off but must still follow the plane, since leaving puts the player out
  // from there.
  EXPECT_LT(Vector3::Distance(me.transform()->position(), plane->transform()->position()), 0.5f) << "carried along";
  rig.With(0, [&] { match.EnterExitPlane(); });
  EXPECT_FALSE(match.InTheCar);
  EXPECT_FALSE(flight->active);
  EXPECT_TRUE(me.gameObject()->activeSelf());
  EXPECT_FALSE(match.planeCam->gameObject()->activeInHierarchy());
  EXPECT_FALSE(match.planeToDrive);
}

// Nobody boards it, so three seconds of physics alone must neither move the plane noticeably nor
// be taken for a crash. The 0.3 leaves room for settling on the ground.
TEST(MapProps, TheParkedPlaneStaysWholeWhereItStands) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoPlay(rig));
  engine::GameObject* plane = Named(rig, 0, "MatchPlane");
  ASSERT_NE(plane, nullptr);
  const Vector3 at = plane->transform()->position();
  rig.Pump(3 * kRoundsPerSecond);
  EXPECT_LT(Vector3::Distance(plane->transform()->position(), at), 0.3f);
  EXPECT_FALSE(plane->GetComponent<AviroControls>()->crashed);
}

// An absent zone gives an empty list, which the size check at the start of the gang test turns
// into a failure.
std::vector<ManAI*> Gang(MatchRig& rig, size_t i) {
  std::vector<ManAI*> people;
  if (engine::GameObject* zone = Named(rig, i, "GANG")) people = zone->GetComponentsInChildren<ManAI>();
  return people;
}

TEST(MapProps, TheGangStandsIdleUntilAnyAvatarWalksIntoItsZone) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoPlay(rig));
  for (size_t i = 0; i < 2; ++i) ASSERT_GE(Gang(rig, i).size(), 3u) << "game " << i;
  std::vector<Vector3> spots;
  // Spot k is later compared with person k of a second Gang call, which relies on both calls
  // listing the people in the same order.
  for (const ManAI* person : Gang(rig, 0)) spots.push_back(person->transform()->position());
  rig.Pump(2 * kRoundsPerSecond);
  const std::vector<ManAI*> people = Gang(rig, 0);
  for (size_t k = 0; k < people.size(); ++k) {
    EXPECT_LT(Vector3::Distance(people[k]->transform()->position(), spots[k]), 0.05f) << people[k]->gameObject()->name;
    EXPECT_FALSE(people[k]->IsPolice);
    EXPECT_NEAR(spots[k].y, 0.0f, 0.05f) << "on the floor";
  }
  // The map has no navigation mesh, so people who tried to create agents on it would log this
  // message.
  EXPECT_FALSE(rig[0].Logged("Failed to create agent because there is no valid NavMesh"));
  // A shot from outside the zone at one of them reaches him, not the zone's volume.
  const Vector3 target = spots.front() + Vector3(0.0f, 1.0f, 0.0f);
  // Ten units back along z and one unit up, at body height; a ray of 20 reaches well past him. If
  // the zone's volume stopped shots, the ray would end there first.
  const Vector3 from = target + Vector3(0.0f, 0.0f, -10.0f);
  engine::RaycastHit hit;
  bool struck = false;
  rig.With(0, [&] { struck = engine::Physics::Raycast(from, Vector3(0.0f, 0.0f, 1.0f), hit, 20.0f); });
  ASSERT_TRUE(struck);
  // The ray may hit a collider on a part of his body, so the hit is accepted anywhere under his
  // transform.
  EXPECT_TRUE(hit.transform->IsChildOf(people.front()->transform())) << hit.transform->gameObject()->name;

  // The local avatar in game 0, another player's copy in game 1: both turn the gang.
  struct Case {
    size_t game;
    MPPlayerController* avatar;
  };
  // Unlike the aircraft doors, the zone reacts to a copy as well, so that the gang turns in every
  // game and not just in the game of the player who walked in.
  for (const Case& c : {Case{0, &Own(rig, 0)}, Case{1, CopyOf(rig, 1, 0)}}) {
    SCOPED_TRACE(c.game);
    ASSERT_NE(c.avatar, nullptr);
    engine::Collider* zone = Named(rig, c.game, "GANG")->GetComponent<engine::Collider>();
    rig.With(c.game, [&] { c.avatar->OnTriggerEnter(*zone); });
    for (const ManAI* person : Gang(rig, c.game)) EXPECT_TRUE(person->IsPolice) << person->gameObject()->name;
    // The zone switches its collider off once the gang has turned, so later visitors do not set it
    // off again.
    EXPECT_FALSE(zone->enabled());
  }
  // Turned, they still stand where they were on a map with no city around them.
  rig.Pump(4 * kRoundsPerSecond);
  // These are game 0's people, compared with the spots taken before anyone walked in, so both the
  // idle time and the four seconds after turning are covered.
  for (size_t k = 0; k < people.size(); ++k) EXPECT_LT(Vector3::Distance(people[k]->transform()->position(), spots[k]), 0.05f);
}

TEST(MapProps, TheSpookyCreatureLeapsInFrontOfTheLocalAvatarOnceWhileItIsScared) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoPlay(rig));
  MPPlayerController& me = Own(rig, 0);
  engine::GameObject* creature = Named(rig, 0, "Spooky");
  ASSERT_NE(creature, nullptr);
  JumpScare* scare = creature->GetComponent<JumpScare>();
  ASSERT_NE(scare, nullptr);
  engine::Transform* body = creature->transform()->Find("Body");
  ASSERT_NE(body, nullptr);
  EXPECT_LT(body->position().y, -1.0f) << "hidden under the floor";
  engine::Collider* volume = creature->GetComponent<engine::Collider>();

  // Being scared starts with the call itself, while the leap comes later from a delayed "Scare".
  rig.With(0, [&] { me.OnTriggerEnter(*volume); });
  EXPECT_TRUE(me.scared);
  int rounds = 0;
  // The leap is recognised by the creature becoming a child of the avatar. The condition counts
  // its own runs, so the delay can be bounded afterwards.
  ASSERT_TRUE(rig.PumpUntil([&] {
    ++rounds;
    return creature->transform()->parent() == me.transform();
  }, 3 * kRoundsPerSecond));
  // The two extra rounds allow for the condition being tested before the first pump and for the
  // delay ending between two rounds.
  EXPECT_LE(rounds, 2 * kRoundsPerSecond + 2) << "within two seconds";
  // Walking in again while scared schedules nothing more.
  rig.With(0, [&] { me.OnTriggerEnter(*volume); });
  // The first delayed call has already fired, so one still pending here could only come from the
  // second entry.
  EXPECT_FALSE(scare->IsInvoking("Scare"));
  EXPECT_TRUE(creature->GetComponent<engine::AudioSource>()->isPlaying()) << "its scream";
  rig.Pump(kRoundsPerSecond);
  // Converted into the avatar's own space, z is the distance in front of it, whichever way it
  // faces. The second pumped before gives the body time to rise.
  const Vector3 ahead = me.transform()->InverseTransformPoint(body->position());
  EXPECT_NEAR(ahead.z, JumpScare::kAhead, 0.1f);
  EXPECT_GT(body->position().y, me.transform()->position().y) << "up from under the floor";
  // Counted after the second entry and a further second, so a repeated leap would have had time to
  // show in the log.
  EXPECT_EQ(rig[0].harness->LogCount("JumpScare: Spooky leaps"), 1);
  ASSERT_TRUE(rig.PumpUntil([&] { return !me.scared; }, 3 * kRoundsPerSecond)) << "brave again after 3 s";
  EXPECT_EQ(rig[0].harness->LogCount("scared"), 1);
}

TEST(MapProps, ThePortalRingsStandInTheirPortals) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoPlay(rig));
  for (engine::Transform* portal : {Match(rig, 0).portal1.get(), Match(rig, 0).portal2.get()}) {
    ASSERT_NE(portal, nullptr);
    engine::Transform* ring = portal->Find("Ring");
    ASSERT_NE(ring, nullptr);
    // Both positions are in world space, so a ring that had kept an offset from its portal would
    // be seen here.
    EXPECT_LT(Vector3::Distance(ring->position(), portal->position()), 0.01f);
  }
}

/// Whether game i's copy of game `owner`'s body plays `state` on `layer`.
bool BodyIn(MatchRig& rig, size_t i, size_t owner, int layer, const char* state) {
  MPPlayerController* copy = CopyOf(rig, i, owner);
  engine::Animator* anim = copy != nullptr ? copy->avatarAnim.get() : nullptr;
  return anim != nullptr && anim->GetCurrentAnimatorStateInfo(layer).IsName(state);
}

// The path starts at the animator's own transform. Null when the copy, its animator or the part is
// missing, so callers assert before using it.
engine::Transform* BodyPart(MatchRig& rig, size_t i, size_t owner, const char* path) {
  MPPlayerController* copy = CopyOf(rig, i, owner);
  engine::Animator* anim = copy != nullptr ? copy->avatarAnim.get() : nullptr;
  return anim != nullptr ? anim->transform()->Find(path) : nullptr;
}

TEST(MapProps, TheOthersSeeTheBodyDanceEitherDanceAndReload) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoPlay(rig));
  struct Case {
    size_t dancer;
    int id;
    const char* state;
  };
  // Each game dances once and is watched by the other, which covers both directions and both
  // dances: with dancer 0 the watcher is 1 - 0 = 1.
  for (const Case& c : {Case{0, 1, "Dance1"}, Case{1, 2, "Dance2"}}) {
    SCOPED_TRACE(c.state);
    const size_t watcher = 1 - c.dancer;
    engine::Transform* arm = BodyPart(rig, watcher, c.dancer, "Visual/ArmL");
    ASSERT_NE(arm, nullptr);
    // Taken before the dance, because it serves twice: to see the arm leave its place and to see
    // it come back.
    const Vector3 rest = arm->localPosition();
    const Vector3 stands = Own(rig, c.dancer).transform()->position();
    rig.With(c.dancer, [&] { Own(rig, c.dancer).Dance(c.id); });
    ASSERT_TRUE(rig.PumpUntil([&] { return BodyIn(rig, watcher, c.dancer, 0, c.state); }, kRoundsPerSecond));
    bool moved = false;
    // Looks once per round for up to a second and stops at the first clear movement, since a
    // swinging arm could be near its rest position at one fixed moment.
    for (int k = 0; k < kRoundsPerSecond && !moved; ++k) {
      rig.Pump(1);
      moved = Vector3::Distance(arm->localPosition(), rest) > 0.1f;
    }
    EXPECT_TRUE(moved) << "the arm dances";
    // Nothing stops the dance from outside; the body has to return to Idle by itself when the clip
    // ends.
    ASSERT_TRUE(rig.PumpUntil([&] { return BodyIn(rig, watcher, c.dancer, 0, "Idle"); }, 4 * kRoundsPerSecond));
    EXPECT_LT(Vector3::Distance(arm->localPosition(), rest), 1e-3f) << "back at rest";
    EXPECT_LT(Vector3::Distance(Own(rig, c.dancer).transform()->position(), stands), 0.1f) << "the dancer dances on the spot";
  }

  engine::Transform* guns = BodyPart(rig, 1, 0, "Guns");
  ASSERT_NE(guns, nullptr);
  const Vector3 rest = guns->localPosition();
  rig.With(0, [&] { Own(rig, 0).SendReloadRPC(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return BodyIn(rig, 1, 0, 1, "Reload"); }, kRoundsPerSecond));
  // Half a second into the clip the gun should be well away from its place; checked as the state
  // begins, it might hardly have moved.
  rig.Pump(kRoundsPerSecond / 2);
  EXPECT_GT(Vector3::Distance(guns->localPosition(), rest), 0.1f) << "the gun tips down";
  // The reload layer has its own idle state, "Rest", and once back in it the guns must be where
  // they were, or every reload would shift them a little.
  ASSERT_TRUE(rig.PumpUntil([&] { return BodyIn(rig, 1, 0, 1, "Rest"); }, 2 * kRoundsPerSecond));
  EXPECT_LT(Vector3::Distance(guns->localPosition(), rest), 1e-3f);
}

}  // namespace
}  // namespace game::testing
