// A fight on the match rig with three games: a hit to a kill end to end (the confirmation,
// the feed on every client, the one ammunition drop), and the forged damage,
// confirmations, feeds, drops and pick-up requests of a third client ignored.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/net/network_view.h"
#include "engine/net/room.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "match_helpers.h"
#include "match_rig.h"

namespace game::testing {
namespace {

using engine::RpcTarget;
using engine::Vector3;

bool IntoPlay(MatchRig& rig, size_t games, int mode) {
  if (!IntoMatch(rig, games, mode, static_cast<int>(games))) return false;
  return rig.PumpUntil([&] {
    for (size_t i = 0; i < games; ++i) {
      if (!Playing(rig, i)) return false;
    }
    return true;
  }, 10 * kRoundsPerSecond);
}

int Kills(MatchRig& rig, size_t i, size_t of) {
  int32_t kills = 0;
  rig.With(i, [&] {
    const engine::Room* room = rig[i].client().currentRoom();
    for (const engine::RoomPlayer* p : room->players()) {
      if (p->actorNumber() == Own(rig, of).OwnerActor()) {
        kills = MatchProtocol::ReadInt(p->customProperties(), MatchProtocol::kKillsKey).value_or(0);
      }
    }
  });
  return kills;
}

/// Lines in game i's kill feed.
size_t Feed(MatchRig& rig, size_t i) {
  size_t n = 0;
  rig.With(i, [&] { n = MPUIManager::Instance()->killFeed.size(); });
  return n;
}

const std::string kAmmo = std::string(MatchProtocol::kAmmoPickUp) + "(Clone)";
const std::string kCar = std::string(MatchProtocol::kCar) + "(Clone)";

TEST(MatchFight, AKillEndToEndWithAThirdClientsForgeriesIgnored) {
  MatchRig rig(3);
  ASSERT_TRUE(IntoPlay(rig, 3, 1));
  rig.Pump(5 * kRoundsPerSecond);  // past the spawn's invincibility
  const int32_t shooterView = Own(rig, 0).view()->viewId();
  const int32_t thirdView = Own(rig, 2).view()->viewId();

  // The third client damages the second player in the first one's name, heals it, kills
  // it in one call and shoots with a gun that does not exist.
  rig.With(2, [&] {
    engine::NetworkView* victim = CopyOf(rig, 2, 1)->view();
    victim->RPC("TakeDmgMP", RpcTarget::All, int32_t{50}, shooterView, Vector3(), int32_t{1}, false);
    victim->RPC("TakeDmgMP", RpcTarget::All, int32_t{-500}, thirdView, Vector3(), int32_t{1}, false);
    victim->RPC("TakeDmgMP", RpcTarget::All, int32_t{1000}, thirdView, Vector3(), int32_t{1}, false);
    victim->RPC("TakeDmgMP", RpcTarget::All, int32_t{20}, thirdView, Vector3(), int32_t{99}, false);
  });
  // Nothing below 1 is sent (a hit past the range, a blast past its radius).
  rig.With(0, [&] { Own(rig, 0).SendDamageToEnemy(*CopyOf(rig, 0, 1)->view(), 0, Vector3(), 1, false); });
  rig.Pump(20);
  EXPECT_FLOAT_EQ(Own(rig, 1).health, 100.0f);
  EXPECT_TRUE(Own(rig, 1).regenHealth);
  EXPECT_TRUE(Own(rig, 1).IsAlive);

  // Two real hits of the first player kill the second.
  for (int hit = 0; hit < 2; ++hit) {
    rig.With(0, [&] { Own(rig, 0).SendDamageToEnemy(*CopyOf(rig, 0, 1)->view(), 60, Vector3(), 1, false); });
    rig.Pump(10);
  }
  ASSERT_TRUE(rig.PumpUntil([&] { return !Own(rig, 1).IsAlive && Kills(rig, 2, 0) == 1; }, kRoundsPerSecond));
  EXPECT_EQ(Own(rig, 0).l_ks, 1);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Feed(rig, i), 1u) << "game " << i;
  EXPECT_EQ(rig[0].CountNamed(kAmmo), 1);

  // The same death again, from the victim and from the third client.
  rig.With(1, [&] {
    engine::NetworkView* own = Own(rig, 1).view();
    for (const engine::RoomPlayer* p : rig[1].client().currentRoom()->players()) {
      if (p->actorNumber() == Own(rig, 0).OwnerActor()) CopyOf(rig, 1, 0)->view()->RPC("ConfirmKill", *p, false);
    }
    own->RPC("ShowKillFeed", RpcTarget::All, shooterView, std::string("twice"), int32_t{1}, false);
    own->RPC("SpawnAmmo", RpcTarget::MasterClient, Vector3());
  });
  rig.With(2, [&] {
    for (const engine::RoomPlayer* p : rig[2].client().currentRoom()->players()) {
      if (p->actorNumber() == Own(rig, 0).OwnerActor()) CopyOf(rig, 2, 0)->view()->RPC("ConfirmKill", *p, true);
    }
    engine::NetworkView* victim = CopyOf(rig, 2, 1)->view();
    victim->RPC("ShowKillFeed", RpcTarget::All, thirdView, std::string("forged"), int32_t{1}, false);
    victim->RPC("SpawnAmmo", RpcTarget::MasterClient, Vector3());
  });
  rig.Pump(20);
  EXPECT_EQ(Own(rig, 0).l_ks, 1);
  EXPECT_EQ(Kills(rig, 1, 0), 1);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Feed(rig, i), 1u) << "game " << i;
  EXPECT_EQ(rig[0].CountNamed(kAmmo), 1);
  EXPECT_TRUE(rig[0].Logged("Dropped \"ShowKillFeed\" from actor 3: only the view's owner sends it"));
  EXPECT_TRUE(rig[0].Logged("Dropped \"SpawnAmmo\" from actor 3: only the view's owner sends it"));

  // The third client asks the master to remove the room's car; a pick-up goes.
  int32_t carView = 0;
  int32_t pickUpView = 0;
  rig.With(0, [&] {
    if (engine::GameObject* car = engine::GameObject::Find(kCar)) carView = car->GetComponent<engine::NetworkView>()->viewId();
    if (engine::GameObject* drop = engine::GameObject::Find(kAmmo)) {
      pickUpView = drop->GetComponent<engine::NetworkView>()->viewId();
    }
  });
  ASSERT_NE(carView, 0);
  ASSERT_NE(pickUpView, 0);
  rig.With(2, [&] {
    Own(rig, 2).CallOnPickUp(carView);
    Own(rig, 2).CallOnPickUp(pickUpView);
    Own(rig, 2).CallOnPickUp(pickUpView);  // reported twice
  });
  rig.Pump(20);
  EXPECT_EQ(rig[0].CountNamed(kCar), 1);
  EXPECT_EQ(rig[2].CountNamed(kAmmo), 0);

  // The victim comes back; the others see it invincible for a while.
  rig.With(1, [&] { Own(rig, 1).Respawn(); });
  rig.Pump(kRoundsPerSecond);
  EXPECT_TRUE(Own(rig, 1).IsAlive);
  EXPECT_TRUE(CopyOf(rig, 0, 1)->IsInvincible);
  rig.With(0, [&] { Own(rig, 0).SendDamageToEnemy(*CopyOf(rig, 0, 1)->view(), 60, Vector3(), 1, false); });
  rig.Pump(10);
  EXPECT_FLOAT_EQ(Own(rig, 1).health, 100.0f);
}

TEST(MatchFight, TeamPointsOnlyAcrossTeamsAndNotForAnOwnGrenade) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoPlay(rig, 2, 2));
  ASSERT_TRUE(rig.PumpUntil([&] { return Own(rig, 0).myteamId != 0 && Own(rig, 1).myteamId != 0; }, 10 * kRoundsPerSecond));
  rig.Pump(5 * kRoundsPerSecond);
  ASSERT_NE(Own(rig, 0).myteamId, Own(rig, 1).myteamId);
  // The second player blows itself up: a death, no confirmation, no team point.
  rig.With(1, [&] { Own(rig, 1).TakeDamageFromExplosion(130, 2); });
  ASSERT_TRUE(rig.PumpUntil([&] { return !Own(rig, 1).IsAlive; }, kRoundsPerSecond));
  rig.Pump(20);
  EXPECT_EQ(Match(rig, 0).score_team_1 + Match(rig, 0).score_team_2, 0);
  EXPECT_EQ(Own(rig, 1).l_ds, 1);
  EXPECT_EQ(Own(rig, 0).l_ks, 0);
  // Back, and killed by the other team: one point for the killer's team everywhere.
  rig.With(1, [&] { Own(rig, 1).Respawn(); });
  rig.Pump(5 * kRoundsPerSecond);
  rig.With(0, [&] { Own(rig, 0).SendDamageToEnemy(*CopyOf(rig, 0, 1)->view(), 120, Vector3(), 4, true); });
  ASSERT_TRUE(rig.PumpUntil([&] { return !Own(rig, 1).IsAlive; }, kRoundsPerSecond));
  rig.Pump(20);
  const uint8_t team = Own(rig, 0).myteamId;
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(team == 1 ? Match(rig, i).score_team_1 : Match(rig, i).score_team_2, 1) << "game " << i;
    EXPECT_EQ(team == 1 ? Match(rig, i).score_team_2 : Match(rig, i).score_team_1, 0) << "game " << i;
  }
  EXPECT_EQ(Own(rig, 0).l_ks, 1);
}

}  // namespace
}  // namespace game::testing
