// One weapon on the booted city: its magazine, its counter, the throw and the slap that
// its animation times.

#include "game/weapons/weapon.h"

#include <gtest/gtest.h>

#include "game/core/game_manager.h"

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/city/man_ai.h"
#include "game/fx/fx_manager.h"
#include "game/save/bank.h"
#include "tests/game/weapons/city_view.h"

namespace game {
namespace {

using testing::kViewFrame;

// Drives single weapons by hand: a test makes one with Make, sets its fields, calls its methods
// and reads the outcome from those fields, the counter text, the sounding clips or the log. The
// counter and the bank balance are shared by all weapons in a test, so a check on them must come
// straight after the call it is about.
struct WeaponOnCity : ::testing::Test, testing::CityView {
  void SetUp() override { ASSERT_TRUE(Ready()); }

  /// A weapon of its own under the look camera, set up by the test.
  Weapon& Make(const std::string& name, WeaponType type) {
    engine::GameObject* model = engine::GameObject::Create(name, grabber->transform());
    auto* weapon = model->AddComponent<Weapon>();
    weapon->type = type;
    return *weapon;
  }

  // The fallback has no digits, so a missing text fails the exact comparisons without a null
  // dereference, yet counts as showing no number.
  std::string Counter() const { return ui->bulletCountText ? ui->bulletCountText->text() : "<none>"; }
  void SetMoney(int money) const { Bank::Instance()->MyMoney = money; }
};

TEST_F(WeaponOnCity, AMagazineLoadsFromTheReserveAndKeepsWhatIsStillLoaded) {
  struct Case {
    int magSize, ammo, loaded;
    // Loading moves the smaller of the free room and the reserve, so loaded plus ammo stays the
    // same. With size 6, 2 loaded and 10 in reserve, 4 move across, which leaves 6 and 6.
    int wantLoaded, wantAmmo;
  };
  const Case cases[] = {
      {6, 4, 0, 4, 0},    // short reserve: all of it
      {6, 10, 0, 6, 4},   // a full magazine
      {6, 10, 2, 6, 6},   // a part-full magazine loses nothing
      {6, 3, 2, 5, 0},    // what is left fits
      {6, 0, 0, 0, 0},    // nothing to load
  };
  for (const Case& c : cases) {
    Weapon& gun = Make("Gun", WeaponType::Pistol);
    gun.magSize = c.magSize;
    gun.ammo = c.ammo;
    gun.loadedBullets = c.loaded;
    // Cleared first, so that finding it true afterwards shows LoadMagazine set it, even in the row
    // with nothing to load.
    gun.CanShoot = false;
    gun.LoadMagazine();
    EXPECT_EQ(gun.loadedBullets, c.wantLoaded) << c.magSize << " " << c.ammo << " " << c.loaded;
    EXPECT_EQ(gun.ammo, c.wantAmmo) << c.magSize << " " << c.ammo << " " << c.loaded;
    EXPECT_TRUE(gun.CanShoot);
    EXPECT_EQ(Counter(), std::to_string(c.wantLoaded) + "/" + std::to_string(c.wantAmmo));
  }
}

TEST_F(WeaponOnCity, OnlyAGunBoughtWithAmmunitionUsesItsMagazineUp) {
  Weapon& endless = Make("Endless", WeaponType::Rifle);
  endless.shopAmmo = 0;
  endless.LoadMagazine();
  Weapon& spent = Make("Spent", WeaponType::Rifle);
  spent.shopAmmo = 30;
  spent.LoadMagazine();
  // Six shots match the six rounds that a default magazine is expected to hold, so the spent gun
  // ends at exactly zero while the endless one still reads full.
  for (int i = 0; i < 6; ++i) {
    endless.ShootGunFx();
    spent.ShootGunFx();
  }
  EXPECT_EQ(endless.loadedBullets, 6);
  EXPECT_EQ(spent.loadedBullets, 0);
}

TEST_F(WeaponOnCity, TheCounterShowsWhatEachKindHolds) {
  SetMoney(1234);
  struct Case {
    const char* name;
    WeaponType type;
    // Among grenades this value picks the counter text: 12 and 15 show the bank balance, and 16 is
    // the first value here to read as unlimited. The 15 and 16 rows pin that boundary.
    int throwPow;
    std::string want;
  };
  const Case cases[] = {
      {"Pistol", WeaponType::Pistol, 10, "6/94"},
      {"Money", WeaponType::Grenade, 12, "1234"},
      {"Money top", WeaponType::Grenade, 15, "1234"},
      {"Snow", WeaponType::Grenade, 16, "unlimited!"},
  };
  for (const Case& c : cases) {
    Weapon& weapon = Make(c.name, c.type);
    weapon.throwPow = c.throwPow;
    // Every row gets the same 6 and 94, so a grenade showing anything else proves that its counter
    // ignores them.
    weapon.loadedBullets = 6;
    weapon.ammo = 94;
    weapon.UpdateBulletCounter();
    EXPECT_EQ(Counter(), c.want) << c.name;
  }
  Weapon& hands = Make("Hands", WeaponType::Hand);
  hands.loadedBullets = 6;
  hands.ammo = 94;
  hands.UpdateBulletCounter();
  EXPECT_EQ(Counter().find_first_of("0123456789"), std::string::npos) << Counter();
}

TEST_F(WeaponOnCity, SnowballsNeverRunOut) {
  Weapon& snow = Make("Snowball_Rig", WeaponType::Grenade);
  snow.throwPow = 16;
  snow.magSize = 1;
  // A reserve of 2 could not feed five loads of one round, so the loop would run dry if loads were
  // simply taken from it. The reserve must read 9999 after each load, with the loaded round not
  // subtracted.
  snow.ammo = 2;
  snow.shopAmmo = 1;
  for (int i = 0; i < 5; ++i) {
    snow.LoadMagazine();
    EXPECT_EQ(snow.ammo, 9999);
    EXPECT_EQ(snow.loadedBullets, 1);
    snow.ShootGunFx();
  }
}

TEST_F(WeaponOnCity, AMoneyThrowWithNoMoneyOnlyClaps) {
  Weapon& money = Make("Money", WeaponType::Grenade);
  money.throwPow = 12;
  money.fakeGrenade = engine::GameObject::Create("HandBall", money.transform())->transform();
  engine::ParticleSystem* clap = FxManager::Instance()->clapPs.get();
  ASSERT_NE(clap, nullptr);
  // Stopped and cleared so that isPlaying() below can only be true because of this throw.
  clap->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  SetMoney(0);
  money.SpawnGrenade();
  EXPECT_EQ(Sounding(audio->slap), 1);
  EXPECT_EQ(Sounding(audio->woosh), 0);
  EXPECT_TRUE(clap->isPlaying());
  // Bound by reference, so the size check after the second throw sees the hub's current list.
  const std::vector<engine::Ref<engine::GameObject>>& thrown = GameManager::Instance()->moneyBalls;
  EXPECT_TRUE(thrown.empty()) << "nothing reached the hub";

  SetMoney(5);
  money.SpawnGrenade();
  // Still one, left from the empty-handed try: a paid throw adds a woosh and no slap.
  EXPECT_EQ(Sounding(audio->slap), 1);
  EXPECT_EQ(Sounding(audio->woosh), 1);
  EXPECT_EQ(thrown.size(), 1u) << "the hub threw a money ball";
  EXPECT_EQ(Counter(), "4") << "the ball cost 1";
}

TEST_F(WeaponOnCity, TheSlapSoundsOnlyWhenTheSwingHitSomething) {
  Weapon& hands = Make("Hands", WeaponType::Hand);
  // A clip made for this test, so the count cannot take in other sounds of the city.
  hands.bang = engine::AudioClip::Generate("slap test", 0.3f, 500.0f);
  hands.damageForce = 100;
  hands.PlayShot();
  EXPECT_EQ(Sounding(hands.bang), 0) << "a swing at nothing";

  engine::GameObject* crate = Prop("Crate", "NPC", 2.0f);
  auto* body = crate->AddComponent<engine::Rigidbody>();
  // Recording the hit makes no sound by itself; PlayShot then plays the clip, pushes the body and
  // uses the hit up. The order matters, as a swing with no recorded hit stays silent.
  hands.BulletHitTheMan(true, body);
  hands.PlayShot();
  EXPECT_EQ(Sounding(hands.bang), 1);
  Wait(kViewFrame);
  EXPECT_GT(engine::Vector3::Dot(body->velocity(), hands.transform()->forward()), 0.0f) << "pushed along the swing";
  hands.PlayShot();
  EXPECT_EQ(Sounding(hands.bang), 1) << "the hit was used up";

  // A person who is gone by the time the swing lands takes nothing, and nothing breaks.
  engine::GameObject* walker = Prop("Walker", "PPL", 1.5f);
  hands.BulletHitTheMan(true, walker->AddComponent<ManAI>());
  engine::Destroy(walker);
  // Destruction takes effect later than the Destroy call, so a frame must pass before the swing
  // lands on a walker that is really gone. The log is cleared after that wait, which leaves only
  // what PlayShot writes.
  Wait(kViewFrame);
  h.ClearLog();
  hands.PlayShot();
  for (const engine::LogLine& line : h.logLines()) EXPECT_EQ(line.text.find("ManAI"), std::string::npos) << line.text;
}

}  // namespace
}  // namespace game
