// A fight on the match rig: a hit to a kill end to end (the confirmation, the feed on
// every client, the one ammunition drop), the forged damage, confirmations, feeds, drops
// and pick-up requests of a third client ignored, team points, streaks and badges, the
// respawn times, shots through the lag gate, explosions, grenades, the rocket seen by the
// others, the ammunition pick-up and the power-up.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/net/network_view.h"
#include "engine/net/room.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event_data.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_fx_manager.h"
#include "game/multiplayer/mp_shooter.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/multiplayer/mp_weapon.h"
#include "game/ui/touch_controls.h"
#include "game/weapons/rocket.h"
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
const std::string kPowerUp = std::string(MatchProtocol::kPowerUp) + "(Clone)";
const std::string kRocketCopy = std::string(MatchProtocol::kRocket) + "(Clone)";
const std::string kGrenadeCopy = std::string(MatchProtocol::kGrenade) + "(Clone)";
const std::string kDanceCopy = std::string(MatchProtocol::kBoogieBomb) + "(Clone)";

MPShooter& Guns(MatchRig& rig, size_t i) { return *Own(rig, i).myShooter; }

/// The middle of map 0's arena.
const Vector3 kArenaCentre(1000.0f, 0.0f, 0.0f);

Vector3 Where(MatchRig& rig, size_t i) {
  Vector3 at;
  rig.With(i, [&] { at = Own(rig, i).transform()->position(); });
  return at;
}

/// The victim's owner puts it `offset` from the shooter; true once the shooter's game has
/// its copy there.
bool StandBeside(MatchRig& rig, size_t shooter, size_t victim, const Vector3& offset) {
  const Vector3 at = Where(rig, shooter) + offset;
  rig.With(victim, [&] { Own(rig, victim).transform()->SetPosition(at); });
  return rig.PumpUntil([&] {
    Vector3 copy;
    rig.With(shooter, [&] { copy = CopyOf(rig, shooter, victim)->transform()->position(); });
    return Vector3::Distance(copy, Where(rig, victim)) < 0.05f;
  }, 3 * kRoundsPerSecond);
}

/// The victim at full health with no regeneration pending, so what follows is what it lost.
void Heal(MatchRig& rig, size_t i) {
  rig.With(i, [&] {
    Own(rig, i).health = 100.0f;
    Own(rig, i).regenHealth = false;
    Own(rig, i).CancelInvoke("EnableHealthRegen");
  });
}

/// Game i turns its look camera onto `point` and runs `fire` with physics up to date.
void AimAndFire(MatchRig& rig, size_t i, const Vector3& point, const std::function<void(MPShooter&)>& fire) {
  rig.With(i, [&] {
    MPShooter& s = Guns(rig, i);
    s.transform()->LookAt(point);
    engine::Physics::SyncTransforms();
    fire(s);
  });
}

/// One trigger pull of game i's current weapon at `point`.
void Pull(MatchRig& rig, size_t i, const Vector3& point) {
  AimAndFire(rig, i, point, [](MPShooter& s) {
    engine::PointerEventData press;
    s.Firetouch->OnPointerDown(press);
    s.FireLoop(0.02f);
    s.Firetouch->OnPointerUp(press);
  });
}

/// The killer's hit of `damage` on the victim, until the victim's game has it dead.
bool Kill(MatchRig& rig, size_t killer, size_t victim, bool head, int32_t damage = 120) {
  rig.With(killer, [&] {
    Own(rig, killer).SendDamageToEnemy(*CopyOf(rig, killer, victim)->view(), damage, Vector3(), 1, head);
  });
  return rig.PumpUntil([&] { return !Own(rig, victim).IsAlive; }, kRoundsPerSecond);
}

/// The victim respawns and the others' invincible spell passes.
void ComeBack(MatchRig& rig, size_t victim) {
  rig.With(victim, [&] { Own(rig, victim).Respawn(); });
  rig.Pump(5 * kRoundsPerSecond);
}

std::vector<int32_t> Badges(MatchRig& rig, size_t i) {
  std::vector<int32_t> all;
  rig.With(i, [&] {
    const MPUIManager* ui = MPUIManager::Instance();
    all = ui->badgesShown;
    all.insert(all.end(), ui->badgesToShow.begin(), ui->badgesToShow.end());
  });
  return all;
}

/// Whether the respawn panel's button (its first child) takes a press.
bool RespawnReady(MatchRig& rig, size_t i) {
  bool ready = false;
  rig.With(i, [&] {
    const engine::GameObject* menu = MPUIManager::Instance()->respawnMenu.get();
    const engine::Transform* button = menu != nullptr && menu->transform()->childCount() > 0 ? menu->transform()->GetChild(0) : nullptr;
    const engine::Button* b = button != nullptr ? button->gameObject()->GetComponent<engine::Button>() : nullptr;
    ready = b != nullptr && b->interactable() && button->gameObject()->activeInHierarchy();
  });
  return ready;
}

bool Shown(MatchRig& rig, size_t i, const engine::Ref<engine::GameObject> MPUIManager::*part) {
  bool on = false;
  rig.With(i, [&] {
    const engine::GameObject* o = (MPUIManager::Instance()->*part).get();
    on = o != nullptr && o->activeInHierarchy();
  });
  return on;
}

engine::GameObject* Named(MatchRig& rig, size_t i, const std::string& name) {
  engine::GameObject* found = nullptr;
  rig.With(i, [&] { found = engine::GameObject::Find(name); });
  return found;
}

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

  // Two real hits of the first player kill the second, away from the first so that the
  // crate it drops stays where it fell (the spawn points are picked at random).
  // Towards the middle of map 0's floor (x 1000), so that the victim does not stand off its edge.
  const float side = Where(rig, 0).x > 1000.0f ? -8.0f : 8.0f;
  ASSERT_TRUE(StandBeside(rig, 0, 1, Vector3(side, 0.0f, 0.0f)));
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
  for (size_t i = 0; i < 2; ++i) rig.With(i, [&] { PhotonManager::Instance()->mapInfos.at(0).scoreLimit = 2; });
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
  // Back, and killed by the other team: one point for the killer's team everywhere, even
  // when both players go by the same name.
  for (size_t i = 0; i < 2; ++i) rig.With(i, [&] { rig[i].client().SetNickName("Twin"); });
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
  // The map's score limit (2 here) ends the match.
  EXPECT_FALSE(Match(rig, 0).gameEnded);
  ComeBack(rig, 1);
  ASSERT_TRUE(Kill(rig, 0, 1, false));
  ASSERT_TRUE(rig.PumpUntil([&] { return Match(rig, 0).gameEnded && Match(rig, 1).gameEnded; }, 2 * kRoundsPerSecond));
  EXPECT_EQ(team == 1 ? Match(rig, 0).score_team_1 : Match(rig, 0).score_team_2, 2);
}

// Shots of the first player at the second standing 6 m away: body hits wait for a quick
// connection, head hits do not and count double, every pellet is its own hit, and a
// melee blow strikes the collider nearest to the weapon.
TEST(MatchFight, ShotsThroughTheLagGatePelletsAndTheNearerMeleeCollider) {
  MatchRig rig(2);
  rig.With(0, [&] { PhotonManager::Instance()->mapInfos.at(0).gunDistanceX = 1.5f; });
  ASSERT_TRUE(IntoPlay(rig, 2, 1));
  rig.Pump(5 * kRoundsPerSecond);
  EXPECT_EQ(Guns(rig, 0).Gun(1)->range, 180);  // the rifle's 120 m on a map of 1.5
  ASSERT_TRUE(StandBeside(rig, 0, 1, {0.0f, 0.0f, 6.0f}));
  rig.With(0, [&] {
    Guns(rig, 0).layers = Guns(rig, 0).enemyLM;  // past whatever stands between
    Guns(rig, 0).SwitchWeaponDirectly(1);
  });
  MPPlayerController* copy = CopyOf(rig, 0, 1);
  const Vector3 body = copy->transform()->position() + Vector3(0.0f, 1.0f, 0.0f);
  Vector3 head;
  rig.With(0, [&] { head = copy->avik->head->position() + Vector3(0.0f, 0.15f, 0.0f); });
  const int32_t rifle = Guns(rig, 0).Gun(1)->gunDamage;

  struct Case {
    const char* what;
    bool gate, toHead;
    float lost;
  };
  const Case cases[] = {
      {"body, slow connection", true, false, 0.0f},
      {"head, slow connection", true, true, 2.0f * static_cast<float>(rifle)},
      {"body, quick connection", false, false, static_cast<float>(rifle)},
  };
  for (const Case& c : cases) {
    Heal(rig, 1);
    rig.With(0, [&] {
      Guns(rig, 0).use_lag_comp = c.gate;
      Guns(rig, 0).max_ping = -1;  // no connection is that quick
    });
    AimAndFire(rig, 0, c.toHead ? head : body, [](MPShooter& s) { s.Shoot(); });
    rig.Pump(10);
    EXPECT_FLOAT_EQ(Own(rig, 1).health, 100.0f - c.lost) << c.what;
  }

  // Eight pellets of 12 at close range: eight hits.
  Heal(rig, 1);
  rig.With(0, [&] { Guns(rig, 0).SwitchWeaponDirectly(7); });
  rig.Pump(5);  // drawn for the first time, it loads on its first frame
  Pull(rig, 0, body);
  rig.Pump(10);
  EXPECT_FLOAT_EQ(Own(rig, 1).health, 100.0f - 8.0f * 12.0f);

  // The bat beside the legs strikes the body; beside the head, the head at double.
  rig.With(0, [&] { Guns(rig, 0).SwitchWeaponDirectly(3); });
  const int32_t bat = Guns(rig, 0).Gun(3)->gunDamage;
  for (const bool toHead : {false, true}) {
    Heal(rig, 1);
    AimAndFire(rig, 0, body, [&](MPShooter& s) {
      s.CurrentGun->fakeGrenade->SetPosition(toHead ? head : copy->transform()->position() + Vector3(0.0f, 0.2f, 0.0f));
      engine::Physics::SyncTransforms();
      s.DoSphereCastDamage();
    });
    rig.Pump(10);
    EXPECT_FLOAT_EQ(Own(rig, 1).health, 100.0f - static_cast<float>(toHead ? 2 * bat : bat)) << toHead;
  }
}

// Blasts of the first player's explosions: by distance and cover on the other player,
// its own share, the rocket's half radius, the dance grenade that hurts nobody; grenades
// go off in throwing order; and the others see the rocket fly and blow up where it did.
TEST(MatchFight, ExplosionsGrenadesAndTheRocketSeenByTheOthers) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoMatch(rig, 2, 1, 2));
  // Before the start: a fence breaks, nobody is hurt.
  if (!Match(rig, 0).gameStarted) {
    engine::GameObject* fence = nullptr;
    rig.With(0, [&] {
      fence = engine::GameObject::Create("Fence");
      fence->tag = "Fence";
      fence->AddComponent<engine::BoxCollider>();
      fence->transform()->SetPosition(Own(rig, 0).transform()->position() + Vector3(2.0f, 0.5f, 0.0f));
      engine::Physics::SyncTransforms();
      Match(rig, 0).MakeExplosion(Own(rig, 0).transform()->position() + Vector3(3.0f, 4.0f, 0.0f), 10.0f, 1.0f, false, 2);
    });
    // Nor does a damage call in good form.
    rig.With(1, [&] {
      CopyOf(rig, 1, 0)->view()->RPC("TakeDmgMP", RpcTarget::All, int32_t{20}, Own(rig, 1).view()->viewId(), Vector3(),
                                     int32_t{1}, false);
    });
    rig.Pump(10);
    EXPECT_FALSE(fence->activeSelf());
    EXPECT_FLOAT_EQ(Own(rig, 0).health, 100.0f);
  } else {
    ADD_FAILURE() << "the match started before a blast could be set off in the waiting area";
  }
  ASSERT_TRUE(rig.PumpUntil([&] { return Playing(rig, 0) && Playing(rig, 1); }, 10 * kRoundsPerSecond));
  rig.Pump(5 * kRoundsPerSecond);
  // An open lane of the arena, whatever spawn points were drawn.
  rig.With(0, [&] { Own(rig, 0).transform()->SetPosition(kArenaCentre + Vector3(14.0f, 0.1f, -20.0f)); });
  rig.Pump(kRoundsPerSecond);  // settled on the ground
  ASSERT_TRUE(StandBeside(rig, 0, 1, {0.0f, 0.0f, 8.0f}));
  rig.Pump(kRoundsPerSecond);
  const Vector3 feet = CopyOf(rig, 0, 1)->transform()->position();
  // 5 m up and beyond the other player's feet (a 3-4-5 triangle), out of the thrower's reach.
  const Vector3 blast = feet + Vector3(0.0f, 4.0f, 3.0f);

  struct Case {
    const char* what;
    bool wall, rocket, dance;
    Vector3 at;
    float lost;
  };
  const Case cases[] = {
      {"in the open", false, false, false, blast, 60.0f},
      {"behind a wall", true, false, false, blast, 30.0f},
      {"a rocket 2.5 m away", false, true, false, feet + Vector3(0.0f, 2.0f, 1.5f), 60.0f},
      {"a dance grenade", false, false, true, blast, 0.0f},
  };
  for (const Case& c : cases) {
    Heal(rig, 1);
    rig.With(0, [&] {
      engine::GameObject* wall = nullptr;
      if (c.wall) {
        wall = engine::GameObject::Create("Wall");
        wall->AddComponent<engine::BoxCollider>();
        wall->transform()->SetPosition(Vector3::Lerp(c.at, feet, 0.5f));
      }
      engine::Physics::SyncTransforms();
      if (c.rocket) {
        Match(rig, 0).NetworkExplosion(c.at, nullptr);
      } else {
        Match(rig, 0).MakeExplosion(c.at, c.dance ? 6.6f : 10.0f, 1.0f, c.dance, 2);
      }
      // A dance grenade that reached someone blinks blue.
      if (c.dance) {
        EXPECT_EQ(MPUIManager::Instance()->ch_dot->GetComponent<engine::Image>()->color, engine::Color::blue());
      }
      if (wall != nullptr) {
        wall->SetActive(false);
        engine::Destroy(wall);
      }
    });
    rig.Pump(10);
    EXPECT_FLOAT_EQ(Own(rig, 1).health, 100.0f - c.lost) << c.what;
  }

  // The thrower's own share: 130 at the centre, 70 at 5 m.
  Heal(rig, 0);
  rig.With(0, [&] {
    engine::Physics::SyncTransforms();
    Match(rig, 0).MakeExplosion(Own(rig, 0).transform()->position() + Vector3(3.0f, 4.0f, 0.0f), 10.0f, 1.0f, false, 2);
  });
  rig.Pump(10);
  EXPECT_FLOAT_EQ(Own(rig, 0).health, 30.0f);
  Heal(rig, 0);

  // A grenade of 2.5 s, then one of 0.9 s a second later: the first blast takes the first.
  engine::GameObject* hand = nullptr;
  rig.With(0, [&] {
    hand = engine::GameObject::Create("Hand");
    hand->transform()->SetPosition(Own(rig, 0).transform()->position() + Vector3(0.0f, 3.0f, -40.0f));
    Match(rig, 0).SpawnGrenade(*hand->transform(), Vector3(0.0f, 0.0f, -6.0f), 2.5f, 10);
  });
  rig.Pump(kRoundsPerSecond);
  // The other client sees it fly as it was thrown.
  const Vector3 thrown = Named(rig, 0, kGrenadeCopy)->transform()->position();
  ASSERT_NE(Named(rig, 1, kGrenadeCopy), nullptr);
  EXPECT_GT(Vector3::Distance(thrown, hand->transform()->position()), 3.0f);
  EXPECT_LT(Vector3::Distance(Named(rig, 1, kGrenadeCopy)->transform()->position(), thrown), 1.5f);
  rig.With(0, [&] { Match(rig, 0).SpawnGrenade(*hand->transform(), Vector3(), 0.9f, 10); });
  int shownBefore = 0;
  rig.With(1, [&] { shownBefore = MPFxManager::Instance()->explosionsShown; });
  rig.Pump(kRoundsPerSecond + 2);  // 1.94 s after the first throw
  EXPECT_EQ(rig[0].CountNamed(kGrenadeCopy), 0);
  EXPECT_EQ(rig[0].CountNamed(kDanceCopy), 1);
  rig.Pump(5);
  rig.With(1, [&] { EXPECT_EQ(MPFxManager::Instance()->explosionsShown, shownBefore + 1); });
  rig.Pump(kRoundsPerSecond / 2);
  EXPECT_EQ(rig[0].CountNamed(kDanceCopy), 0);
  EXPECT_EQ(rig[1].CountNamed(kDanceCopy), 0);

  // The launcher fires away from everyone, into the sky.
  rig.With(0, [&] { Guns(rig, 0).SwitchWeaponDirectly(5); });
  rig.Pump(5);
  AimAndFire(rig, 0, Where(rig, 0) + Vector3(0.0f, 30.0f, -60.0f), [](MPShooter& s) { s.Shoot(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].CountNamed(kRocketCopy) == 1; }, kRoundsPerSecond));
  const Vector3 launched = Named(rig, 0, kRocketCopy)->transform()->position();
  rig.Pump(kRoundsPerSecond / 2);
  engine::GameObject* flying = Named(rig, 0, kRocketCopy);
  engine::GameObject* seen = Named(rig, 1, kRocketCopy);
  ASSERT_NE(flying, nullptr);
  ASSERT_NE(seen, nullptr);
  // The copy follows a tenth of a second behind, at 40 m/s.
  EXPECT_GT(Vector3::Distance(flying->transform()->position(), launched), 10.0f);
  EXPECT_GT(Vector3::Distance(seen->transform()->position(), launched), 5.0f);
  EXPECT_LT(Vector3::Distance(seen->transform()->position(), flying->transform()->position()), 8.0f);
  rig.With(1, [&] { shownBefore = MPFxManager::Instance()->explosionsShown; });
  Vector3 blewUp;
  rig.With(0, [&] {
    blewUp = flying->transform()->position();
    flying->GetComponent<Rocket>()->Explode();
    flying->GetComponent<Rocket>()->Explode();  // a second trigger before its removal
  });
  rig.Pump(10);
  EXPECT_EQ(rig[0].CountNamed(kRocketCopy), 0);
  EXPECT_EQ(rig[1].CountNamed(kRocketCopy), 0);
  rig.With(1, [&] {
    const MPFxManager* fx = MPFxManager::Instance();
    EXPECT_EQ(fx->explosionsShown, shownBefore + 1);
    EXPECT_LT(Vector3::Distance(fx->explosionPs->transform()->position(), blewUp), 0.01f);
  });
}

// Three kills of the first player, the third a head shot, then the second player's revenge;
// a third game joins after first blood; the respawn button comes at 3 s and the respawn by
// itself at 8 s; health is fractional and dies at 0.9; 70 kills end a Free for All.
TEST(MatchFight, StreaksBadgesRevengeFirstBloodRespawnAndSeventyKills) {
  MatchRig rig(3);
  ASSERT_TRUE(IntoMatch(rig, 2, 1, 3));
  rig.With(0, [&] { Match(rig, 0).StartPrivateMatch(); });  // room for a third, who comes later
  ASSERT_TRUE(rig.PumpUntil([&] { return Playing(rig, 0) && Playing(rig, 1); }, 10 * kRoundsPerSecond));
  rig.Pump(5 * kRoundsPerSecond);

  // Whole damage on fractional health: 1 leaves 0.95 of 1.95 alive, 0.8 of 1.8 dead.
  for (const float left : {1.95f, 1.8f}) {
    rig.With(1, [&] {
      Own(rig, 1).health = left;
      Own(rig, 1).regenHealth = false;
    });
    rig.With(0, [&] { Own(rig, 0).SendDamageToEnemy(*CopyOf(rig, 0, 1)->view(), 1, Vector3(), 1, false); });
    rig.Pump(10);
    EXPECT_NEAR(Own(rig, 1).health, left - 1.0f, 1e-5f);
    EXPECT_EQ(Own(rig, 1).IsAlive, left > 1.9f) << left;
  }
  ASSERT_FALSE(Own(rig, 1).IsAlive);
  EXPECT_FALSE(Match(rig, 0).noKillsYet);
  EXPECT_FALSE(Match(rig, 1).noKillsYet);

  // The respawn menu: no button for 3 s, then the button.
  rig.Pump(3 * kRoundsPerSecond - 15);
  EXPECT_FALSE(RespawnReady(rig, 1));
  EXPECT_TRUE(Shown(rig, 1, &MPUIManager::respawnMenu));
  rig.Pump(20);
  EXPECT_TRUE(RespawnReady(rig, 1));
  EXPECT_FALSE(Own(rig, 1).IsAlive);
  rig.With(1, [&] { MPUIManager::Instance()->RespawnNow(); });
  EXPECT_TRUE(Own(rig, 1).IsAlive);
  EXPECT_FALSE(Shown(rig, 1, &MPUIManager::respawnMenu));
  rig.Pump(5 * kRoundsPerSecond);

  // A late joiner learns that first blood is gone.
  ASSERT_TRUE(rig.Connect(2));
  rig.With(2, [&] { PhotonManager::Instance()->mapInfos.at(0).maxPlayers = 3; });
  rig.QuickMatch(2, 0, 1);
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.InMatch(2, 3) && Ready(rig, 2); }));
  rig.Pump(kRoundsPerSecond);
  EXPECT_FALSE(Match(rig, 2).noKillsYet);

  // The second kill, left alone: back by itself 8 s after the death.
  ASSERT_TRUE(Kill(rig, 0, 1, false));
  rig.Pump(8 * kRoundsPerSecond - 15);
  EXPECT_FALSE(Own(rig, 1).IsAlive);
  rig.Pump(20);
  EXPECT_TRUE(Own(rig, 1).IsAlive);
  rig.Pump(5 * kRoundsPerSecond);
  ASSERT_TRUE(Kill(rig, 0, 1, true));
  rig.Pump(10);
  EXPECT_EQ(Own(rig, 0).killStreak, 3);
  EXPECT_EQ(Badges(rig, 0), (std::vector<int32_t>{0, 3, 4, 1, 7}));
  ComeBack(rig, 1);

  // The second player's first kill is on the one who killed it last: revenge only.
  ASSERT_TRUE(Kill(rig, 1, 0, false));
  rig.Pump(10);
  EXPECT_EQ(Badges(rig, 1), (std::vector<int32_t>{2}));
  EXPECT_EQ(Own(rig, 0).killStreak, 0);
  ComeBack(rig, 0);

  // The 70th kill ends the match everywhere.
  rig.With(0, [&] { Own(rig, 0).l_ks = 69; });
  ASSERT_TRUE(Kill(rig, 0, 2, false));
  ASSERT_TRUE(rig.PumpUntil([&] { return Match(rig, 0).gameEnded && Match(rig, 1).gameEnded && Match(rig, 2).gameEnded; },
                            5 * kRoundsPerSecond));
}

// The ammunition a death drops, collected with a grenade in hand; damage from a dead
// sender and from one whose avatar is gone; the power-up from its spawn to its successor.
TEST(MatchFight, AmmunitionPowerUpAndSendersThatCannotKill) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoPlay(rig, 2, 1));
  rig.Pump(5 * kRoundsPerSecond);
  ASSERT_TRUE(Kill(rig, 0, 1, false));
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].CountNamed(kAmmo) == 1 && rig[1].CountNamed(kAmmo) == 1; }, kRoundsPerSecond));

  // The dead player shoots back: nothing.
  rig.With(1, [&] { Own(rig, 1).SendDamageToEnemy(*CopyOf(rig, 1, 0)->view(), 50, Vector3(), 1, false); });
  rig.With(1, [&] {
    CopyOf(rig, 1, 0)->view()->RPC("TakeDmgMP", RpcTarget::All, int32_t{50}, Own(rig, 1).view()->viewId(), Vector3(),
                                   int32_t{1}, false);
  });
  rig.Pump(10);
  EXPECT_FLOAT_EQ(Own(rig, 0).health, 100.0f);

  // A grenade in hand: the primary gets a magazine times the map's 2.
  MPWeapon* primary = Guns(rig, 0).Gun(Own(rig, 0).myPrimaryWeapon);
  rig.With(0, [&] { Own(rig, 0).SwitchWeapon(3); });
  ASSERT_EQ(Guns(rig, 0).CurrentGun->type, WeaponType::Grenade);
  const int64_t before = static_cast<int64_t>(primary->loadedBullets) + primary->ammo;
  rig.With(0, [&] {
    engine::GameObject* drop = engine::GameObject::Find(kAmmo);
    Own(rig, 0).OnTriggerEnter(*drop->GetComponent<engine::BoxCollider>());
  });
  EXPECT_EQ(static_cast<int64_t>(primary->loadedBullets) + primary->ammo, before + 2 * primary->magSize);
  EXPECT_EQ(primary->loadedBullets, primary->magSize);
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].CountNamed(kAmmo) == 0 && rig[1].CountNamed(kAmmo) == 0; }, kRoundsPerSecond));
  ComeBack(rig, 1);

  // The power-up: spawned by the master, taken by the second player, ten seconds of buff,
  // the next one a minute after the first went.
  rig.With(0, [&] { Own(rig, 0).SpawnPowerUp(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].CountNamed(kPowerUp) == 1; }, kRoundsPerSecond));
  rig.Pump(5);
  EXPECT_TRUE(rig[1].Logged("A Power up has been spawned!"));
  MPWeapon* buffed = Guns(rig, 1).pGun.get();
  const int32_t damage = buffed->gunDamage;
  rig.With(1, [&] {
    engine::GameObject* pow = engine::GameObject::Find(kPowerUp);
    Own(rig, 1).OnTriggerEnter(*pow->GetComponent<engine::Collider>());
  });
  EXPECT_TRUE(Guns(rig, 1).nani);
  EXPECT_EQ(buffed->gunDamage, 2 * damage);
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].CountNamed(kPowerUp) == 0 && rig[1].CountNamed(kPowerUp) == 0; }, kRoundsPerSecond));
  rig.Pump(10 * kRoundsPerSecond);
  EXPECT_FALSE(Guns(rig, 1).nani);
  EXPECT_EQ(buffed->gunDamage, damage);
  rig.Pump(48 * kRoundsPerSecond);
  EXPECT_EQ(rig[0].CountNamed(kPowerUp), 0);
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].CountNamed(kPowerUp) == 1 && rig[1].CountNamed(kPowerUp) == 1; },
                            3 * kRoundsPerSecond));

  // The first player's avatar is gone from the second game: its damage hurts, never kills.
  rig.With(1, [&] { engine::Destroy(CopyOf(rig, 1, 0)->gameObject()); });
  rig.Pump(2);
  Heal(rig, 1);
  rig.With(0, [&] { Own(rig, 0).SendDamageToEnemy(*CopyOf(rig, 0, 1)->view(), 100, Vector3(), 1, false); });
  rig.Pump(10);
  EXPECT_FLOAT_EQ(Own(rig, 1).health, 0.0f);
  EXPECT_TRUE(Own(rig, 1).IsAlive);
  EXPECT_TRUE(rig[1].Logged("Recieved Damage but SENDER is NULL"));
}

}  // namespace
}  // namespace game::testing
