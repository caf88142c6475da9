// The match avatar: where it spawns, how a remote body turns its head and then itself,
// what its stream accepts from a peer, stance speeds and the body's shape, the loadout
// it falls back to, and the weapon each newcomer learns.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/net/net_stream.h"
#include "engine/testing/harness.h"
#include "game/core/progress_manager.h"
#include "game/multiplayer/mp_shooter.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/multiplayer/spawn_manager.h"
#include "game/scenes/match_scene_parts.h"
#include "match_helpers.h"
#include "match_rig.h"

namespace game::testing {
namespace {

using engine::Vector3;

// --- Spawn points ---

struct SpawnCase {
  const char* what;
  // 2 is the team game, 1 free for all and 0 the sandbox, which has no spawn points to choose
  // from.
  int32_t mode;
  // Zero means that no team has been given yet.
  uint8_t team;
  // Where the opponents stand; a spawn point closer than the spawn distance to one of them counts
  // as taken.
  std::vector<Vector3> opponents;
  /// Names any of which is right.
  std::vector<std::string> expected;
};

class SpawnRules : public ::testing::Test {
 protected:
  engine::testing::Harness harness;
  SpawnManager* spawner = nullptr;

  engine::Transform* Point(const std::string& name, Vector3 at) {
    engine::GameObject* p = engine::GameObject::Create(name);
    p->transform()->SetPosition(at);
    return p->transform();
  }
  void SetUp() override {
    // The two bases lie at x = -30 and x = 30, and the points of each base are 10 apart. One
    // opponent midway between a pair is therefore 5 from both and takes the whole base, while the
    // random points in the middle stay free.
    spawner = engine::GameObject::Create("Spawner")->AddComponent<SpawnManager>();
    MapSpawnPoints map;
    map.randomPoints = {engine::Ref<engine::Transform>(Point("R0", {0, 0, 0})), engine::Ref<engine::Transform>(Point("R1", {0, 0, 40}))};
    map.teamOnePoints = {engine::Ref<engine::Transform>(Point("A0", {-30, 0, 0})), engine::Ref<engine::Transform>(Point("A1", {-30, 0, 10}))};
    map.teamTwoPoints = {engine::Ref<engine::Transform>(Point("B0", {30, 0, 0})), engine::Ref<engine::Transform>(Point("B1", {30, 0, 10}))};
    spawner->mapPoints = {map};
    spawner->waitSpawnPoints = {engine::Ref<engine::Transform>(Point("W0", {0, 40, 0}))};
    // Called after the lists are filled, so that the spawner works from the points set above.
    spawner->UpdateSpawnPoints();
  }
};

TEST_F(SpawnRules, ByModeTeamAndOpponents) {
  const std::vector<std::string> anyOfMap = {"R0", "R1", "A0", "A1", "B0", "B1"};
  // The same six positions as the map's points, so that each point has an opponent standing on it.
  const std::vector<Vector3> everywhere = {{0, 0, 0}, {0, 0, 40}, {-30, 0, 0}, {-30, 0, 10}, {30, 0, 0}, {30, 0, 10}};
  // With a distance of 10, an opponent at z = -5 is 5 from A0 and 15 from A1, so only A1 is free.
  // Team searches go in list order, which is why R0 alone is right when both bases are full
  // although R1 is free too. In the free for all row, B1 is exactly 10 from the opponent on B0,
  // and that still counts as free.
  const SpawnCase cases[] = {
      {"team 1, base free", 2, 1, {}, {"A0"}},
      {"team 2, base free", 2, 2, {}, {"B0"}},
      {"team 1, first base point taken", 2, 1, {{-30, 0, -5}}, {"A1"}},
      {"team 1, own base full: the enemy base first", 2, 1, {{-30, 0, 5}}, {"B0"}},
      {"team 2, own and other base full: a random point", 2, 2, {{-30, 0, 5}, {30, 0, 5}}, {"R0"}},
      {"team 1, all taken: a point of the own base", 2, 1, everywhere, {"A0", "A1"}},
      {"an opponent exactly at the distance leaves it free", 2, 1, {{-30, 0, -10}}, {"A0"}},
      {"no team yet: the waiting area", 2, 0, {}, {"W0"}},
      {"free for all: the one free point", 1, 0, {{0, 0, 0}, {0, 0, 40}, {-30, 0, 5}, {30, 0, 0}}, {"B1"}},
      {"free for all, all taken: any point of the map", 1, 0, everywhere, anyOfMap},
  };
  for (const SpawnCase& c : cases) {
    SpawnManager::Situation s;
    s.mode = c.mode;
    s.team = c.team;
    s.opponents = c.opponents;
    s.spawnDistance = 10.0f;
    for (int k = 0; k < 8; ++k) {  // the random start must not change the answer
      const engine::Transform* p = spawner->Choose(s);
      ASSERT_NE(p, nullptr) << c.what;
      EXPECT_NE(std::find(c.expected.begin(), c.expected.end(), p->gameObject()->name), c.expected.end())
          << c.what << ": " << p->gameObject()->name;
    }
  }
  SpawnManager::Situation sandbox;
  sandbox.mode = 0;
  EXPECT_EQ(spawner->Choose(sandbox), nullptr);
  // Only one map is set up, so map 7 has no points and even a player with a team falls back to the
  // waiting area.
  SpawnManager::Situation unknownMap;
  unknownMap.mode = 2;
  unknownMap.team = 1;
  unknownMap.mapId = 7;
  EXPECT_EQ(spawner->Choose(unknownMap)->gameObject()->name, "W0");
}

// --- A remote body on the harness ---

class RemoteBody : public ::testing::Test {
 protected:
  engine::testing::Harness harness;
  MPPlayerController* avatar = nullptr;
  void SetUp() override {
    engine::GameObject* root = engine::GameObject::Create("MP_Player_Controller");
    BuildAvatar(*root->transform());  // no room: a copy someone else owns
    avatar = root->GetComponent<MPPlayerController>();
    harness.Step(1);
  }
  // Yaw of the visible body, which turns separately from the view yaw in yRot.
  float BodyYaw() const { return avatar->avatar->eulerAngles().y; }
};

TEST_F(RemoteBody, TheHeadTurnsUpTo60DegreesThenTheBodyFollowsAt300PerSecond) {
  // One degree under the limit: the neck takes the whole turn however long it lasts, and x carries
  // it as a share of 1.75, here 59 / 60 * 1.75, about 1.72.
  avatar->yRot = 59.0f;
  for (int i = 0; i < 30; ++i) avatar->TurnBody(0.02f);
  EXPECT_NEAR(BodyYaw(), 0.0f, 1e-3f);
  EXPECT_TRUE(avatar->rotate_neck);
  EXPECT_NEAR(std::fabs(avatar->x), 59.0f / 60.0f * 1.75f, 1e-3f);

  avatar->yRot = 61.0f;
  // This call only hands the turn over to the body and does not move it. The next one turns 300 *
  // 0.1 = 30 degrees; had this call turned as well, the yaw would be 36.
  avatar->TurnBody(0.02f);  // the head gives up
  EXPECT_FALSE(avatar->rotate_neck);
  avatar->TurnBody(0.1f);
  EXPECT_NEAR(BodyYaw(), 30.0f, 0.01f);
  // Each call turns 6 degrees, so the remaining 31 take about six calls; the cap of 20 ends the
  // loop if the neck never takes over again.
  for (int i = 0; i < 20 && !avatar->rotate_neck; ++i) avatar->TurnBody(0.02f);
  EXPECT_TRUE(avatar->rotate_neck);
  EXPECT_NEAR(BodyYaw(), 61.0f, 1.0f);
}

TEST_F(RemoteBody, TheStreamIgnoresNonNumbersAndClampsTheAxes) {
  using engine::WireValue;
  // Plays a peer's update into the avatar through a stream opened for reading.
  auto read = [&](std::vector<WireValue> values) {
    engine::NetStream stream(false, std::move(values));
    avatar->OnSerializeView(stream);
  };
  // The values come in a fixed order: forward, strafe, camera pitch, health, yaw. This first
  // update is valid and sets the values that the bad one must leave alone.
  read({WireValue::OfFloat(0.5f), WireValue::OfFloat(-0.25f), WireValue::OfFloat(10.0f), WireValue::OfFloat(80.0f),
        WireValue::OfFloat(90.0f)});
  EXPECT_FLOAT_EQ(avatar->fwd, 0.5f);
  EXPECT_FLOAT_EQ(avatar->health, 80.0f);
  // Each field is judged on its own. The non-numbers and the integer sent in place of a float keep
  // the earlier values, while the strafe of 7 in the same update is accepted and clamped to 1.
  read({WireValue::OfFloat(NAN), WireValue::OfFloat(7.0f), WireValue::OfFloat(INFINITY), WireValue::OfFloat(NAN),
        WireValue::OfInt(3)});
  EXPECT_FLOAT_EQ(avatar->fwd, 0.5f);
  EXPECT_FLOAT_EQ(avatar->strafe, 1.0f);
  EXPECT_FLOAT_EQ(avatar->camX, 10.0f);
  EXPECT_FLOAT_EQ(avatar->health, 80.0f);
  EXPECT_FLOAT_EQ(avatar->yRot, 90.0f);
  // An update may end early: the one value present is still taken, and -3 is clamped to -1.
  read({WireValue::OfFloat(-3.0f)});
  EXPECT_FLOAT_EQ(avatar->fwd, -1.0f);
}

// --- On the booted games ---

TEST(MatchAvatar, StanceSpeedsAndTheBodyShapeOthersSee) {
  MatchRig rig(2);
  // Game 0 connects ahead of the others so that its loadout can be changed before its avatar is
  // made from it.
  ASSERT_TRUE(rig.Connect(0));
  rig.With(0, [] { ProgressManager::Instance()->primaryWeapon = 99; });  // no such gun
  ASSERT_TRUE(IntoMatch(rig, 2, 1));
  rig.Pump(5);
  MPPlayerController& a = Own(rig, 0);
  EXPECT_EQ(a.myPrimaryWeapon, 1);  // the slot's default
  MPWeapon* gun = a.GetShooter()->CurrentGun.get();
  ASSERT_NE(gun, nullptr);
  // A gun factor other than 1 makes it visible in which stances the gun's weight counts.
  gun->walkSpeedX = 0.8f;
  struct Step {
    const char* what;
    void (MPPlayerController::*act)();
    float speed;
  };
  // The rows run in order on one avatar, and each call toggles, so a row depends on those before
  // it. The base speed is 7.5, with factors of 0.6 for crouching, 0.6 for aiming, 0.2 for prone
  // and 0.8 for the gun. The order of presses matters: crouching and then aiming gives 2.16, but
  // aiming and then crouching gives 2.7, because crouching drops the gun factor.
  const Step steps[] = {
      {"crouch", &MPPlayerController::Crouch, 7.5f * 0.6f},
      {"aim while crouching", &MPPlayerController::Aim, 7.5f * 0.8f * 0.6f * 0.6f},
      {"stand while aiming", &MPPlayerController::Crouch, 7.5f * 0.8f * 0.6f},
      {"crouch while aiming: no gun factor", &MPPlayerController::Crouch, 7.5f * 0.6f * 0.6f},
      {"prone", &MPPlayerController::Prone, 7.5f * 0.2f},
      {"stand", &MPPlayerController::Prone, 7.5f * 0.8f * 0.6f},
      {"stop aiming", &MPPlayerController::Aim, 7.5f * 0.8f},
  };
  for (const Step& s : steps) {
    rig.With(0, [&] { (a.*s.act)(); });
    EXPECT_NEAR(a.currentSpeed, s.speed, 1e-4f) << s.what;
    // The controller that moves the avatar must have been given the new speed too.
    EXPECT_NEAR(a.controller->GetSpeed(), s.speed, 1e-4f) << s.what;
  }
  // The table ends standing and not aiming, so this toggle crouches.
  rig.With(0, [&] { a.Crouch(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return CopyOf(rig, 1, 0)->IsCrouching; }));
  // The reference is kept through both stances, since the same capsule is reshaped.
  const engine::CapsuleCollider& capsule = *CopyOf(rig, 1, 0)->bodyCapsule;
  EXPECT_EQ(capsule.direction(), engine::CapsuleDirection::Y);
  EXPECT_FLOAT_EQ(capsule.height(), 1.4f);
  // Half the height of 1.4, which keeps the bottom of the capsule at the feet.
  EXPECT_FLOAT_EQ(capsule.center().y, 0.7f);
  rig.With(0, [&] { a.Prone(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return CopyOf(rig, 1, 0)->IsProne; }));
  // A prone body lies along Z, so the height now measures its length.
  EXPECT_EQ(capsule.direction(), engine::CapsuleDirection::Z);
  EXPECT_FLOAT_EQ(capsule.height(), 1.93f);
  EXPECT_FLOAT_EQ(capsule.center().z, -0.3f);
}

TEST(MatchAvatar, EveryNewcomerLearnsTheWeaponInHand) {
  MatchRig rig(3);
  ASSERT_TRUE(IntoMatch(rig, 3, 1));
  rig.Pump(2 * kRoundsPerSecond);
  // Game 0 holds the shotgun without having told anyone, then two newcomers arrive.
  MPShooter& shooter = *Own(rig, 0).GetShooter();
  // Set directly, past the usual weapon switch, so the copies can learn of it only through the
  // calls below.
  shooter.currGunId = 7;
  rig.With(0, [&] {
    for (engine::RoomPlayer* p : rig[0].client().currentRoom()->players()) {
      if (!p->isLocal()) Own(rig, 0).InitializeGunToPlayer(*p);
    }
  });
  rig.Pump(kRoundsPerSecond);
  EXPECT_NE(CopyOf(rig, 1, 0)->shownGunId(), 7);  // not before 2 s
  // This brings the wait to just over the two seconds after which the weapon is sent.
  rig.Pump(kRoundsPerSecond + 10);
  EXPECT_EQ(CopyOf(rig, 1, 0)->shownGunId(), 7);
  EXPECT_EQ(CopyOf(rig, 2, 0)->shownGunId(), 7);
}

TEST(MatchAvatar, TheOtherAvatarShowsItsNameTagOverTheBody) {
  MatchRig rig(2);
  ASSERT_TRUE(rig.Connect(1));
  // Named before joining, with markup in the name to show that neither the tag nor the score row
  // interprets it.
  rig.With(1, [&] { rig[1].client().SetNickName("<b>Bo</b>"); });
  ASSERT_TRUE(IntoMatch(rig, 2, 1));
  rig.Pump(kRoundsPerSecond);
  MPPlayerController* other = CopyOf(rig, 0, 1);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->avatar->gameObject()->activeSelf());
  EXPECT_FALSE(Own(rig, 0).avatar->gameObject()->activeSelf());  // never the own body
  EXPECT_EQ(other->NameTagText->displayedText(), "<b>Bo</b>");  // shown as typed, never as markup
  rig.With(0, [&] {
    // The row is itself rich text, so the name has to be wrapped to appear literally.
    const std::string row = MPUIManager::Instance()->RowText(other->OwnerActor());
    EXPECT_NE(row.find("<noparse><b>Bo</b></noparse>"), std::string::npos) << row;
  });
  EXPECT_EQ(Match(rig, 0).otherPlayers.size(), 1u);  // everyone in Free for All
}

}  // namespace
}  // namespace game::testing
