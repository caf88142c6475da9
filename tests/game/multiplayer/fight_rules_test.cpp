// The fight's arithmetic on the harness: magazines, damage over distance, blast damage by
// distance and cover, weapon cycling, the spread of a gun without a gap, and a grenade
// explosion with no grenade left.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/testing/harness.h"
#include "engine/ui/pointer_event_data.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/scenes/match_scene_parts.h"
#include "game/multiplayer/mp_shooter.h"
#include "game/multiplayer/mp_weapon.h"
#include "game/ui/touch_controls.h"

namespace game::testing {
namespace {

class FightRules : public ::testing::Test {
 protected:
  engine::testing::Harness harness;
  MPWeapon* Weapon(WeaponType type, int32_t magSize, int32_t loaded, int32_t ammo) {
    engine::GameObject* o = engine::GameObject::Create("Gun");
    auto* w = o->AddComponent<MPWeapon>();
    w->type = type;
    w->magSize = magSize;
    w->loadedBullets = loaded;
    w->ammo = ammo;
    return w;
  }
};

TEST_F(FightRules, MagazinesLoadFromTheReserve) {
  struct Case {
    WeaponType type;
    int32_t mag, loaded, ammo, wantLoaded, wantAmmo;
  };
  const Case cases[] = {
      {WeaponType::Rifle, 30, 10, 15, 25, 0},  // the pool is short of a magazine
      {WeaponType::Rifle, 30, 10, 40, 30, 20},
      {WeaponType::Grenade, 1, 0, 0, 0, 0},  // a throwable keeps its numbers
      {WeaponType::Pistol, 12, 12, 0, 12, 0},
  };
  for (const Case& c : cases) {
    MPWeapon* w = Weapon(c.type, c.mag, c.loaded, c.ammo);
    w->LoadMagazine();
    EXPECT_EQ(w->loadedBullets, c.wantLoaded);
    EXPECT_EQ(w->ammo, c.wantAmmo);
    EXPECT_TRUE(w->CanShoot);
  }
  MPWeapon* primary = Weapon(WeaponType::Rifle, 6, 2, 3);
  EXPECT_EQ(primary->BulletCounterText(), "2/3");
  primary->loadoutClass = LoadoutClass::grenade;
  EXPECT_EQ(primary->BulletCounterText(), "5");
  // A respawn refills from the start reserve; bare hands never run out.
  primary->loadoutClass = LoadoutClass::primary;
  primary->ammo_at_start = 40;
  primary->ResetAmmo();
  EXPECT_EQ(primary->loadedBullets, 6);
  EXPECT_EQ(primary->ammo, 34);
  MPWeapon* hands = Weapon(WeaponType::Hand, 1, 0, 0);
  hands->ResetAmmo();
  EXPECT_GT(hands->loadedBullets, 0);
  EXPECT_TRUE(hands->CanShoot);
}

TEST_F(FightRules, DamageFallsOffPastTheFullRangeAndOnPastTheEnd) {
  MPWeapon* w = Weapon(WeaponType::Rifle, 30, 0, 0);
  w->range = 100;
  w->fullDamageRangePercentage = 0.3f;
  w->gunDamage = 40;
  w->minDamage = 10;
  EXPECT_EQ(w->DamageAt(30.0f), 40);
  EXPECT_EQ(w->DamageAt(65.0f), 25);
  EXPECT_EQ(w->DamageAt(100.0f), 10);
  EXPECT_LT(w->DamageAt(230.0f), 1);  // which is never sent
  EXPECT_EQ(w->DamageAt(NAN), 40);
  // A range with no fall-off span does not divide by it.
  w->range = 0;
  EXPECT_EQ(w->DamageAt(5.0f), 10);
}

TEST_F(FightRules, BlastDamageByDistanceAndCover) {
  struct Case {
    float d, radius, centre;
    bool covered;
    int32_t want;
  };
  const Case cases[] = {
      {5.0f, 10.0f, 110.0f, false, 60}, {5.0f, 10.0f, 110.0f, true, 30},  // another player
      {5.0f, 10.0f, 130.0f, false, 70}, {5.0f, 10.0f, 130.0f, true, 35},  // the local player
      {2.5f, 5.0f, 110.0f, false, 60},                                    // a rocket
      {0.0f, 10.0f, 130.0f, false, 130},
      {10.0f, 10.0f, 110.0f, false, 10},
      {0.0f, 0.0f, 130.0f, false, 0},  // the victory scene's show blasts hurt nobody
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MPGameManager::BlastDamage(c.d, c.radius, c.centre, c.covered), c.want) << c.d << " of " << c.radius;
  }
  EXPECT_LT(MPGameManager::BlastDamage(11.0f, 10.0f, 110.0f, false), 10);  // bounds reaching in from outside
}

class Cycling : public ::testing::Test {
 protected:
  engine::testing::Harness harness;
  MPShooter* shooter = nullptr;
  void SetUp() override {
    engine::GameObject* cam = engine::GameObject::Create("Cam");
    shooter = cam->AddComponent<MPShooter>();
    for (int i = 0; i < 4; ++i) {
      engine::GameObject* g = engine::GameObject::Create("Gun" + std::to_string(i), cam->transform());
      auto* w = g->AddComponent<MPWeapon>();
      w->magSize = 10;
      w->LoadMagazine();  // made empty, it started a reload
      shooter->Guns.emplace_back(w);
    }
    shooter->SwitchWeaponDirectly(3);
  }
};

TEST_F(Cycling, WrapsAndStopsAfterOneLapWhenEverythingElseIsLocked) {
  shooter->SwitchWeapon(true);
  EXPECT_EQ(shooter->currGunId, 0);  // from the last back to gun 0
  shooter->SwitchWeapon(false);
  EXPECT_EQ(shooter->currGunId, 3);
  shooter->Guns[1]->IsLocked = true;
  shooter->SwitchWeapon(true);
  shooter->SwitchWeapon(true);
  EXPECT_EQ(shooter->currGunId, 2);  // 1 is skipped
  for (int i : {0, 1, 3}) shooter->Guns[static_cast<size_t>(i)]->IsLocked = true;
  shooter->SwitchWeapon(true);  // returns, on the current weapon
  EXPECT_EQ(shooter->currGunId, 2);
  shooter->Guns[2]->IsLocked = true;
  shooter->SwitchWeapon(false);  // all of them locked: still returns
  EXPECT_EQ(shooter->currGunId, 2);
}

TEST_F(Cycling, EveryWaySwitchesTheCrosshairOfPellets) {
  auto* ui = engine::GameObject::Create("Display")->AddComponent<MPUIManager>();
  ui->ch_dot = engine::Ref<engine::GameObject>(engine::GameObject::Create("Dot"));
  ui->ch_spread = engine::Ref<engine::GameObject>(engine::GameObject::Create("Spread"));
  shooter->Guns[1]->raysPerBullet = 12;
  shooter->SwitchWeaponDirectly(1);  // an inventory slot
  EXPECT_TRUE(ui->ch_spread->activeSelf());
  EXPECT_FALSE(ui->ch_dot->activeSelf());
  shooter->SwitchWeapon(true);  // the weapon buttons
  EXPECT_FALSE(ui->ch_spread->activeSelf());
  EXPECT_TRUE(ui->ch_dot->activeSelf());
  shooter->SwitchWeaponDirectly(1);
  shooter->SwitchWeaponDirectly(0);
  EXPECT_FALSE(ui->ch_spread->activeSelf());
  EXPECT_TRUE(ui->ch_dot->activeSelf());
}

// A pistol held down fires once; pressed again it fires once the gap since the release
// has passed, even if pressed before that.
TEST_F(Cycling, APistolHeldDownFiresOnce) {
  auto* button = engine::GameObject::Create("Fire")->AddComponent<TouchControls>();
  engine::PointerEventData press;
  shooter->Firetouch = engine::Ref<TouchControls>(button);
  MPWeapon* pistol = shooter->CurrentGun.get();
  pistol->type = WeaponType::Pistol;
  pistol->timeGap = 0.25f;
  pistol->shopAmmo = 1;
  pistol->ammo = 50;
  pistol->LoadMagazine();
  ASSERT_EQ(pistol->loadedBullets, 10);
  button->OnPointerDown(press);
  harness.StepSeconds(1.0, 0.02);
  EXPECT_EQ(pistol->loadedBullets, 9);
  button->OnPointerUp(press);
  harness.StepSeconds(0.1, 0.02);
  button->OnPointerDown(press);
  harness.StepSeconds(0.1, 0.02);
  EXPECT_EQ(pistol->loadedBullets, 9);  // 0.2 s after the release
  harness.StepSeconds(0.1, 0.02);
  EXPECT_EQ(pistol->loadedBullets, 8);
  harness.StepSeconds(1.0, 0.02);
  EXPECT_EQ(pistol->loadedBullets, 8);
}

TEST_F(Cycling, MorePelletsThanShellsEmptyTheMagazineAndNoFurther) {
  auto* button = engine::GameObject::Create("Fire")->AddComponent<TouchControls>();
  engine::PointerEventData press;
  button->OnPointerDown(press);
  shooter->Firetouch = engine::Ref<TouchControls>(button);
  MPWeapon* gun = shooter->CurrentGun.get();
  gun->type = WeaponType::ShotGun;
  gun->raysPerBullet = 8;
  gun->magSize = 6;
  gun->shopAmmo = 1;
  gun->loadedBullets = 0;
  gun->ammo = 18;
  gun->LoadMagazine();
  ASSERT_TRUE(shooter->FireLoop(0.02f));
  EXPECT_EQ(gun->loadedBullets, 0);
  EXPECT_EQ(gun->BulletCounterText(), "0/12");
}

TEST_F(Cycling, AGunWithoutAGapOrAMagazineKeepsTheSpreadFinite) {
  auto* button = engine::GameObject::Create("Fire")->AddComponent<TouchControls>();
  engine::PointerEventData press;
  button->OnPointerDown(press);
  shooter->Firetouch = engine::Ref<TouchControls>(button);
  MPWeapon* gun = shooter->CurrentGun.get();
  gun->timeGap = 0.0f;
  gun->magSize = 0;
  gun->CanShoot = true;
  for (int i = 0; i < 10; ++i) shooter->FireLoop(0.02f);
  EXPECT_TRUE(std::isfinite(shooter->spreadTimer));
  gun->timeGap = 0.1f;
  gun->magSize = 10;
  shooter->FireLoop(0.5f);
  EXPECT_NEAR(shooter->spreadTimer, 0.5f, 1e-4f);  // half a magazine's worth of time held
}

TEST_F(FightRules, ADrawnWeaponPutsItsModelBackToRest) {
  // As the scene builds it: the parts to reset are named after the weapon woke.
  engine::GameObject* gun = engine::GameObject::Create("Gun");
  engine::GameObject* model = engine::GameObject::Create("Model", gun->transform());
  model->transform()->SetLocalPosition({0.1f, 0.2f, 0.3f});
  auto* w = gun->AddComponent<MPWeapon>();
  w->objectsToReset.emplace_back(model->transform());
  gun->SetActive(false);
  gun->SetActive(true);
  // Put away mid-reload, the model dipped and turned.
  model->transform()->SetLocalPosition({0.0f, -0.25f, 0.0f});
  model->transform()->SetLocalEulerAngles({40.0f, 0.0f, 0.0f});
  gun->SetActive(false);
  gun->SetActive(true);
  EXPECT_NEAR(engine::Vector3::Distance(model->transform()->localPosition(), {0.1f, 0.2f, 0.3f}), 0.0f, 1e-5f);
  EXPECT_NEAR(engine::Quaternion::Angle(model->transform()->localRotation(), engine::Quaternion::identity()), 0.0f, 1e-3f);
}

TEST_F(FightRules, AGrenadeTimerWithNoGrenadeLeftDoesNothing) {
  auto* match = engine::GameObject::Create("Match")->AddComponent<MPGameManager>();
  match->ExplodeOldestGrenade();
  engine::GameObject* gone = engine::GameObject::Create("0_MP Grenade");
  match->activeGrenades.emplace_back(gone->transform());
  engine::Destroy(gone);
  harness.Step(1);
  match->ExplodeOldestGrenade();
  EXPECT_TRUE(match->activeGrenades.empty());
  EXPECT_EQ(harness.LogCount("explosion"), 0);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// Two enemies side by side; the view swings from one straight onto the other.
TEST(EnemyNames, OnlyTheEnemyInTheCrosshairShowsItsTag) {
  engine::testing::Harness harness;
  auto* ui = engine::GameObject::Create("Display")->AddComponent<MPUIManager>();
  ui->tagLayer = engine::Ref<engine::Transform>(engine::GameObject::Create("Tags")->transform());
  MPPlayerController* enemies[2] = {};
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* root = engine::GameObject::Create("MP_Player_Controller");
    BuildAvatar(*root->transform());  // no room: copies someone else owns
    root->transform()->SetPosition({i == 0 ? -1.5f : 1.5f, 0.0f, 8.0f});
    enemies[i] = root->GetComponent<MPPlayerController>();
  }
  engine::GameObject* cam = engine::GameObject::Create("Cam");
  cam->transform()->SetPosition({0.0f, 1.2f, 0.0f});
  auto* shooter = cam->AddComponent<MPShooter>();
  shooter->enemyLM = engine::Physics::DefaultRaycastLayers;
  harness.Step(2);
  auto aimAt = [&](const MPPlayerController& a) {
    cam->transform()->LookAt(a.transform()->position() + engine::Vector3(0.0f, 1.2f, 0.0f));
    engine::Physics::SyncTransforms();
    shooter->FindEnemyName();
  };
  aimAt(*enemies[0]);
  EXPECT_TRUE(enemies[0]->nameTagBG->enabled());
  aimAt(*enemies[1]);
  EXPECT_TRUE(enemies[1]->nameTagBG->enabled());
  EXPECT_FALSE(enemies[0]->nameTagBG->enabled());
}

}  // namespace
}  // namespace game::testing
