// The character's weapons as the city builds them: the list by gun id and the values
// other code relies on, the models' effects and moving parts, the animations that call
// the weapons' methods at their moments, and the launcher's rocket.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/ui/touch_controls.h"
#include "game/weapons/rocket.h"
#include "game/weapons/weapon.h"
#include "tests/game/weapons/city_view.h"

namespace game {
namespace {

using testing::kViewFrame;

// SetUp demands exactly this many entries in the shooter's list, and the loops below index up to
// it without a further check. Adding or removing a city weapon means changing it too.
constexpr size_t kGunCount = 18;
constexpr int kHands = 0;
constexpr int kShotgun = 4;
constexpr int kGrenade = 6;
constexpr int kLauncher = 8;
constexpr int kMoney = 9;

// Googletest builds a new fixture for each test, so CityView's constructor loads the city again
// and a weapon switched or emptied in one test doesn't reach the next. The leading colons of
// ::testing::Test matter: inside namespace game, plain testing means game::testing, where CityView
// lives.
struct Weapons : ::testing::Test, testing::CityView {
  // A fatal failure here makes googletest skip the test body, so the tests can use the hub, the
  // shooter and the guns without null checks. Ready() has to come first because the next line
  // already reads through shooter, and the size is settled before the loop indexes the list.
  void SetUp() override {
    ASSERT_TRUE(Ready());
    ASSERT_EQ(shooter->Guns.size(), kGunCount);
    for (size_t id = 0; id < kGunCount; ++id) ASSERT_NE(shooter->Guns[id].get(), nullptr) << "gun " << id;
  }
  // There is no range check: the id has to lie between 0 and 17. SetUp has already shown that
  // those entries aren't null.
  Weapon& Gun(int id) const { return *shooter->Guns[static_cast<size_t>(id)]; }
  static std::string Name(const Weapon& w) { return w.gameObject()->name; }
  // True for pistols, rifles, shotguns and the launcher. The tests also take it as the sign of a
  // barrel, so a new weapon type that is neither Hand nor Grenade is expected to have a reload
  // sound, a muzzle, a shell and smoke.
  static bool Reloads(const Weapon& w) { return w.type != WeaponType::Hand && w.type != WeaponType::Grenade; }
  /// The model's moving pivot below the weapon's object.
  static engine::Transform* Pivot(const Weapon& w) { return w.transform()->Find("Pivot"); }
  /// The clip of state `state` in the weapon's animator, or null.
  static const engine::AnimationClip* Clip(const Weapon& w, const char* state) {
    // Each link may be missing: the animator, its controller, the layers, the state. A gap gives
    // null, which callers turn into a failed assertion instead of a crash.
    const auto* animator = w.GetComponent<engine::Animator>();
    if (animator == nullptr || !animator->runtimeAnimatorController()) return nullptr;
    const auto& layers = animator->runtimeAnimatorController()->layers;
    if (layers.empty()) return nullptr;
    // Just the first layer is searched. A negative index means it has no state of that name.
    const int index = layers[0].FindState(state);
    return index >= 0 ? layers[0].states[static_cast<size_t>(index)].clip.get() : nullptr;
  }
  /// The time of the event `name` in `clip`, or nothing.
  static std::optional<float> EventTime(const engine::AnimationClip* clip, const char* name) {
    if (clip == nullptr) return std::nullopt;
    // The first event of that name wins. Its time counts from the start of the clip in the same
    // unit as the clip's length, so the two can be divided or compared.
    for (const engine::AnimationEvent& e : clip->events) {
      if (e.functionName == name) return e.time;
    }
    return std::nullopt;
  }
  // The wait is about five frames of 0.02 s, so a test reads a weapon that has been active for a
  // moment, not one caught in the frame of the switch.
  void Hold(int id) {
    shooter->SwitchWeaponDirectly(id);
    Wait(0.1);
  }
};

// Pins the ids that stand for a particular weapon. The ids missing from the table (10, 11 and 13
// to 17) may change name or type without failing here, though they still have to be inactive and
// sit under the camera.
TEST_F(Weapons, ListRunsInGunIdOrderWithTheBareHandsHeld) {
  struct Fixed {
    int id;
    const char* name;
    WeaponType type;
  };
  // Names other code matches, and the kinds the shop and the characters expect.
  const Fixed fixed[] = {{0, "Slap_Rig", WeaponType::Hand},
                         {1, "Revolver_Rig", WeaponType::Pistol},
                         {2, "SMG_Rig", WeaponType::Rifle},
                         {3, nullptr, WeaponType::Pistol},
                         {4, nullptr, WeaponType::ShotGun},
                         {5, nullptr, WeaponType::Rifle},
                         {6, "Grenade_Rig", WeaponType::Grenade},
                         {7, "Boogie Bomb_Rig", WeaponType::Grenade},
                         {8, "Rocket Launcher_Rig", WeaponType::launcher},
                         {9, "Money_Rig", WeaponType::Grenade},
                         {12, nullptr, WeaponType::Grenade}};
  for (const Fixed& f : fixed) {
    SCOPED_TRACE(f.id);
    // A null name leaves the model free to be renamed and pins just its type.
    if (f.name != nullptr) {
      EXPECT_EQ(Name(Gun(f.id)), f.name);
    }
    EXPECT_EQ(Gun(f.id).type, f.type);
  }
  for (size_t id = 0; id < kGunCount; ++id) {
    EXPECT_EQ(shooter->Guns[id]->gameObject()->activeSelf(), id == kHands) << "only the hands are held: gun " << id;
    EXPECT_EQ(shooter->Guns[id]->transform()->parent(), grabber->transform()) << "under the look camera: gun " << id;
  }
  // The held weapon is recorded twice, as a reference and as an id, and the two have to agree.
  EXPECT_EQ(shooter->CurrentGun.get(), &Gun(kHands));
  EXPECT_EQ(shooter->currGunId, kHands);
  EXPECT_EQ(Gun(kShotgun).range, 40);
  EXPECT_GE(Gun(kShotgun).magSize, 2);
  EXPECT_LE(Gun(kShotgun).magSize, 6);
  EXPECT_FLOAT_EQ(Gun(kGrenade).explosionDelay, 2.5f);
  EXPECT_FALSE(Gun(kGrenade).isDanceGrenade());
  EXPECT_TRUE(Gun(7).isDanceGrenade());
  EXPECT_TRUE(Gun(kMoney).isMoneyGrenade());
}

// Checks ranges instead of exact numbers, so the weapons can be tuned freely within them. The
// trace carries the weapon's name, since a bare failure inside the loop wouldn't tell which one
// broke.
TEST_F(Weapons, EveryWeaponHasValuesThatWork) {
  int scoped = 0;
  for (size_t id = 0; id < kGunCount; ++id) {
    const Weapon& w = *shooter->Guns[id];
    SCOPED_TRACE(Name(w));
    EXPECT_GT(w.timeGap, 0.0f);
    EXPECT_GE(w.magSize, 1);
    EXPECT_GT(w.range, 0);
    EXPECT_GE(w.gunDamage, 0);
    EXPECT_GE(w.damageForce, 0);
    EXPECT_GE(w.recoil, 0.0f);
    EXPECT_TRUE(w.bang != nullptr);
    EXPECT_EQ(w.reload != nullptr, Reloads(w)) << "a reload sound for the guns that reload";
    // A spread of exactly zero marks the scoped gun. The others need 0.005 to 0.08, so a gun set
    // to 0 by accident raises the count and fails the check for one scoped gun after the loop.
    if (w.spread == 0.0f) {
      ++scoped;
      EXPECT_TRUE(Reloads(w)) << "only a gun can be scoped";
    } else {
      EXPECT_GE(w.spread, 0.005f);
      EXPECT_LE(w.spread, 0.08f);
    }
    // Hands and throwables with a throwPow above 10 don't use up rounds, so the shop has none to
    // sell for them. Any other weapon needs at least one round per purchase.
    const bool neverRunsOut = w.type == WeaponType::Hand || w.throwPow > 10;
    if (neverRunsOut) {
      EXPECT_EQ(w.shopAmmo, 0);
    } else {
      EXPECT_GE(w.shopAmmo, 1) << "its rounds are used up";
    }
    if (w.type == WeaponType::Hand) {
      EXPECT_GT(w.ammo, 0) << "empty hands never swing";
      EXPECT_LE(w.range, 5);
    }
    if (w.isThrowable()) {
      EXPECT_EQ(w.magSize, 1) << "one in the hand";
    }
    // Only the shop's guns and the characters' own are locked, and by their owners.
    EXPECT_FALSE(w.IsLocked && id != 1 && id != 2 && id != 3 && id != 4 && id != 5 && id != 8);
  }
  EXPECT_EQ(scoped, 1) << "one scoped gun";

  // The rotary gun is recognised by its extra load time, not by an id, so it may move within the
  // list. The assertion on end() has to come before the iterator is dereferenced.
  const auto rotary = std::find_if(shooter->Guns.begin(), shooter->Guns.end(), [](const auto& w) {
    return w->extraLoadTime > Weapon::kRotaryExtraLoadTime;
  });
  ASSERT_NE(rotary, shooter->Guns.end()) << "a rotary gun";
  ASSERT_TRUE((*rotary)->rotator);
  EXPECT_TRUE((*rotary)->rotator->IsChildOf((*rotary)->transform()));
  // A gap below 0.1 s means more than ten shots a second.
  EXPECT_LT((*rotary)->timeGap, 0.1f);

  // Found by the text "Snow" in its object's name, so renaming the model breaks this lookup.
  const auto snow = std::find_if(shooter->Guns.begin(), shooter->Guns.end(), [](const auto& w) {
    return w->isThrowable() && w->gameObject()->name.find("Snow") != std::string::npos;
  });
  ASSERT_NE(snow, shooter->Guns.end()) << "a snowball";
  EXPECT_GE((*snow)->throwPow, Weapon::kUnlimitedThrowPow);

  const Weapon& heavy = Gun(Shooter::kHeavyGun);
  EXPECT_EQ(heavy.type, WeaponType::Rifle) << "gun 17 is a heavy machine gun";
  EXPECT_GE(heavy.magSize, 50);
}

// The order of the children under the holder is part of the contract: the throwable is child 0,
// and for the money grenade the bundle is child 1. Inserting another object before either one
// fails the test.
TEST_F(Weapons, ThrowablesHoldTheirThrowableAndTheMoneyItsBundle) {
  for (size_t id = 0; id < kGunCount; ++id) {
    const Weapon& w = *shooter->Guns[id];
    if (!w.isThrowable()) continue;
    SCOPED_TRACE(Name(w));
    ASSERT_TRUE(w.fakeGrenade);
    const engine::Transform* holder = w.fakeGrenade->parent();
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->IsChildOf(w.transform()));
    EXPECT_EQ(holder->GetChild(0), w.fakeGrenade.get()) << "the throwable comes first";
    EXPECT_EQ(holder->childCount() > 1, w.isMoneyGrenade()) << "only the money has a second child";
    EXPECT_FALSE(w.muzzle);
  }
  const engine::Transform* holder = Gun(kMoney).fakeGrenade->parent();
  ASSERT_GT(holder->childCount(), 1);
  const engine::Transform* bundle = holder->GetChild(1);
  // The money grenade isn't held here, so its object is inactive. The true argument makes the
  // search include inactive objects.
  EXPECT_NE(bundle->gameObject()->GetComponentInChildren<engine::MeshRenderer>(true), nullptr) << "a bundle you see";
}

// Ties the effects to the weapon type: a muzzle has to be there exactly when Reloads() says so,
// and shell and smoke are then required as well.
TEST_F(Weapons, GunsWithABarrelHaveTheirFlashShellsAndSmoke) {
  const engine::Vector3 ahead = Ahead();
  int barrels = 0;
  for (size_t id = 0; id < kGunCount; ++id) {
    Weapon& w = *shooter->Guns[id];
    SCOPED_TRACE(Name(w));
    EXPECT_EQ(static_cast<bool>(w.muzzle), Reloads(w)) << "every gun has a barrel, hands and throwables none";
    if (!w.muzzle) continue;
    ++barrels;
    EXPECT_TRUE(w.muzzle->IsChildOf(w.transform()));
    EXPECT_FALSE(w.muzzle->gameObject()->activeSelf()) << "hidden until a shot";
    EXPECT_GT(w.muzzle->childCount(), 2) << "a flash of a few shapes";
    // Both effects have to stay silent until a shot asks for them. With playOnAwake set, merely
    // switching to the gun would set them off.
    for (const auto* ps : {w.shell.get(), w.smoke.get()}) {
      ASSERT_NE(ps, nullptr);
      EXPECT_FALSE(ps->playOnAwake);
      EXPECT_FALSE(ps->isPlaying());
      EXPECT_TRUE(ps->transform()->IsChildOf(w.transform()));
    }
    // The flash turns about its own x after each shot: that axis runs along the barrel,
    // so every turn still points it ahead.
    for (int shot = 0; shot < 3; ++shot) {
      // A dot product above 0.9 allows about 25 degrees between the flash's x axis and the view.
      // The loop checks the pose as built, then after one and after two resets.
      EXPECT_GT(engine::Vector3::Dot(w.muzzle->right(), ahead), 0.9f) << "shot " << shot;
      w.ResetMuzzle();
    }
    // Nothing of the model stops a ray or a body.
    EXPECT_TRUE(w.gameObject()->GetComponentsInChildren<engine::Collider>(true).empty());
  }
  // Twelve of the eighteen weapons have a barrel, which leaves six of type Hand or Grenade. A new
  // weapon changes this count or that remainder.
  EXPECT_EQ(barrels, 12);
}

// Switches through the whole list, because the renderer search below runs without the flag for
// inactive objects and would find nothing on a weapon that isn't held.
TEST_F(Weapons, ModelsSitInTheLowerRightOfTheView) {
  const engine::Camera* camera = grabber->GetComponent<engine::Camera>();
  ASSERT_NE(camera, nullptr);
  for (size_t id = 0; id < kGunCount; ++id) {
    Weapon& w = *shooter->Guns[id];
    SCOPED_TRACE(Name(w));
    shooter->SwitchWeaponDirectly(static_cast<int>(id));
    h.Step(1, kViewFrame);
    int drawn = 0;
    for (const engine::MeshRenderer* part : w.gameObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
      ++drawn;
      // Viewport x and y run from 0 to 1 with 0.5, 0.5 in the middle, and z is the distance in
      // front of the camera. A part fails when its centre lies in both bands, x from 0.455 to
      // 0.545 and y from 0.44 to 0.56. Its extent isn't measured, so a long part may still reach
      // in.
      const engine::Vector3 at = camera->WorldToViewportPoint(part->bounds().center);
      EXPECT_GT(at.z, camera->nearClipPlane) << part->gameObject()->name << " in front of the lens";
      // The middle of the view, twice the crosshair's reach, stays clear.
      EXPECT_FALSE(std::fabs(at.x - 0.5f) < 0.045f && std::fabs(at.y - 0.5f) < 0.06f)
          << part->gameObject()->name << " at " << at.x << ", " << at.y;
    }
    EXPECT_GT(drawn, 2) << "a model of a few shapes";
    const engine::Transform* pivot = Pivot(w);
    ASSERT_NE(pivot, nullptr);
    // The pivot stands for the grip: right of the middle and in the lower two fifths of the view.
    const engine::Vector3 grip = camera->WorldToViewportPoint(pivot->position());
    EXPECT_GT(grip.x, 0.55f);
    EXPECT_LT(grip.y, 0.4f);
  }
}

// The clips drive the weapon's logic through events that name its methods as text. Moving an event
// or renaming a method compiles without complaint, so this test is what ties the two together.
TEST_F(Weapons, AnimationsCallTheWeaponsMethodsAtTheirMoments) {
  for (size_t id = 0; id < kGunCount; ++id) {
    const Weapon& w = *shooter->Guns[id];
    SCOPED_TRACE(Name(w));
    // On the weapon's own object, where the weapon takes it when it wakes.
    const auto* animator = w.GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->HasParameter("Shoot"));
    EXPECT_TRUE(animator->HasParameter("Reload"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).loop) << "rests in a looping idle";
    const engine::AnimationClip* shoot = Clip(w, "Shoot");
    const engine::AnimationClip* reload = Clip(w, "Reload");
    ASSERT_NE(shoot, nullptr);
    ASSERT_NE(reload, nullptr);
    // Were the clip longer than timeGap, the next attack would be due while the last was still
    // playing.
    EXPECT_LE(shoot->length, w.timeGap) << "a held trigger plays every attack";
    EXPECT_FALSE(shoot->curves.empty());
    EXPECT_FALSE(reload->curves.empty());
    // Every event names a method of the weapon.
    for (const engine::AnimationClip* clip : {shoot, reload}) {
      for (const engine::AnimationEvent& e : clip->events) {
        // Looks the name up in the weapon's method table, so a method renamed in code but not in
        // the clip shows up here.
        EXPECT_NE(w.Methods().Find(e.functionName), nullptr) << e.functionName;
        EXPECT_GE(e.time, 0.0f);
        // The comparison is strict: an event at the clip's very end doesn't pass.
        EXPECT_LT(e.time, clip->length) << e.functionName << " is passed before the clip ends";
      }
    }
    if (w.type == WeaponType::Hand) {
      const auto landing = EventTime(shoot, "PlayShot");
      ASSERT_TRUE(landing.has_value());
      // Compares a share of the clip, not seconds: in a clip of 0.5 s the landing may come between
      // 0.15 s and 0.25 s.
      EXPECT_NEAR(*landing / shoot->length, 0.4f, 0.1f) << "the swing lands";
    }
    if (w.isThrowable()) {
      const auto release = EventTime(shoot, "SpawnGrenade");
      const auto next = EventTime(shoot, "ShowHandGrenade");
      ASSERT_TRUE(release.has_value());
      ASSERT_TRUE(next.has_value());
      // These windows, 0.2 to 0.4 s for the release and 0.6 to 0.8 s for the next one, fit the
      // moments at which the throw test looks at the hand: 0.4 s and 0.9 s after the trigger.
      EXPECT_NEAR(*release, 0.3f, 0.1f);
      EXPECT_GE(*next, 0.6f);
      EXPECT_LE(*next, 0.8f);
    }
    if (w.type == WeaponType::ShotGun) {
      EXPECT_TRUE(EventTime(shoot, "DropShell").has_value()) << "after the pump";
    }
    if (Reloads(w)) {
      const auto start = EventTime(reload, "PlayReload");
      const auto end = EventTime(reload, "LoadMagazine");
      ASSERT_TRUE(start.has_value());
      ASSERT_TRUE(end.has_value());
      // For a reload of 2 s, the sound has to start by 0.2 s and the magazine may not be loaded
      // before 1.8 s.
      EXPECT_LE(*start, 0.1f * reload->length);
      EXPECT_GE(*end, 0.9f * reload->length);
    }
  }
}

// Samples several kinds of weapon rather than the whole list: hands, a pistol, the shotgun, a
// grenade, the launcher and gun 16.
TEST_F(Weapons, AShotMovesTheModelAndItComesBackToRest) {
  for (int id : {kHands, 1, kShotgun, kGrenade, kLauncher, 16}) {
    Weapon& w = Gun(id);
    SCOPED_TRACE(Name(w));
    Hold(id);
    const engine::Transform* pivot = Pivot(w);
    ASSERT_NE(pivot, nullptr);
    // The rest pose is taken after Hold, with the weapon active and idle, and before the trigger
    // is set. Later readings are differences from it.
    const engine::Vector3 rest = pivot->localPosition();
    const engine::Quaternion restTurn = pivot->localRotation();
    // Sets the animator's trigger directly instead of firing through the shooter, so just the
    // clip's movement is measured.
    w.anim->SetTrigger("Shoot");
    Wait(0.08);
    const float moved = (pivot->localPosition() - rest).magnitude();
    const float turned = engine::Quaternion::Angle(pivot->localRotation(), restTurn);
    // Either sign is enough, 1 cm of travel or 3 degrees of turn, because a model may recoil
    // mainly by sliding or mainly by turning.
    EXPECT_TRUE(moved > 0.01f || turned > 3.0f) << "moved " << moved << " turned " << turned;
    Wait(1.0);
    EXPECT_LT((pivot->localPosition() - rest).magnitude(), 0.01f) << "back at rest";
  }
}

TEST_F(Weapons, AReloadEndsWithTheMagazineLoadedByItsClip) {
  for (int id : {1, 3, kShotgun, 11, kLauncher}) {
    Weapon& w = Gun(id);
    SCOPED_TRACE(Name(w));
    Hold(id);
    // Emptied first, so that a full magazine at the end can only have come from this reload.
    w.loadedBullets = 0;
    w.Reload();
    ASSERT_FALSE(w.CanShoot);
    // Half the clip lies well before the last tenth, where the LoadMagazine event sits. The second
    // wait brings the total to 1.1 clip lengths plus 0.1 s: for a clip of 2 s the checks fall at 1
    // s and 2.3 s, on either side of the event.
    Wait(0.5 * static_cast<double>(Clip(w, "Reload")->length));
    EXPECT_FALSE(w.CanShoot) << "still reloading";
    EXPECT_EQ(w.loadedBullets, 0);
    Wait(0.6 * static_cast<double>(Clip(w, "Reload")->length) + 0.1);
    EXPECT_TRUE(w.CanShoot) << "the clip's end loads the magazine";
    EXPECT_EQ(w.loadedBullets, w.magSize);
  }
}

TEST_F(Weapons, ASlapLandsPartWayThroughTheSwing) {
  Weapon& hands = Gun(kHands);
  Hold(kHands);
  engine::GameObject* crate = Prop("Crate", "Phzx", 1.5f);
  auto* body = crate->AddComponent<engine::Rigidbody>();
  hands.BulletHitTheMan(true, body);
  hands.ShootGunFx();
  Wait(0.1);
  EXPECT_TRUE(hands.hitThisTime) << "the palm is still on its way";
  Wait(0.2);
  EXPECT_FALSE(hands.hitThisTime) << "landed";
}

TEST_F(Weapons, AThrowLetsGoAndReadiesTheNextOne) {
  Weapon& grenade = Gun(kGrenade);
  Hold(kGrenade);
  // A loaded grenade and a visible one in the hand are the starting point. Without them, the
  // hidden and shown states below would prove nothing about the throw.
  ASSERT_GT(grenade.loadedBullets, 0);
  ASSERT_TRUE(grenade.fakeGrenade->gameObject()->activeSelf());
  // No shot is fired through the shooter. The clip's own events hide the grenade and bring the
  // next one back.
  grenade.anim->SetTrigger("Shoot");
  Wait(0.4);
  EXPECT_FALSE(grenade.fakeGrenade->gameObject()->activeSelf()) << "thrown";
  Wait(0.5);
  EXPECT_TRUE(grenade.fakeGrenade->gameObject()->activeSelf()) << "the next one in the hand";
}

// The rocket and its spawn point hang from different parents: the rocket from the camera, the
// spawn from the launcher. Putting the rocket under the launcher would tie whether it is active in
// the scene to the weapon being held.
TEST_F(Weapons, TheLaunchersRocketWaitsUnderTheCameraAheadOfTheCharacter) {
  const Weapon& launcher = Gun(kLauncher);
  ASSERT_TRUE(launcher.fakeRocket);
  EXPECT_TRUE(launcher.fakeRocket->IsChildOf(launcher.transform()));
  Rocket* rocket = shooter->rocket.get();
  ASSERT_NE(rocket, nullptr);
  EXPECT_EQ(rocket->transform()->parent(), grabber->transform()) << "under the camera, not the launcher";
  EXPECT_FALSE(rocket->gameObject()->activeSelf());
  ASSERT_TRUE(rocket->rocketSpawn);
  EXPECT_TRUE(rocket->rocketSpawn->IsChildOf(launcher.transform())) << "leaves from the launcher's muzzle";
  // Converted into the camera's own space, z is the distance ahead of the camera whatever way the
  // character faces.
  const engine::Vector3 spawn = grabber->transform()->InverseTransformPoint(rocket->rocketSpawn->position());
  EXPECT_GT(spawn.z, 1.0f) << "clear of the character's capsule";
  // Allows about 11 degrees between the launch direction and the view.
  EXPECT_GT(engine::Vector3::Dot(rocket->rocketSpawn->forward(), Ahead()), 0.98f);
  auto* trigger = rocket->GetComponent<engine::SphereCollider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isTrigger());
  EXPECT_LT(trigger->radius(), 0.3f);
  auto* body = rocket->GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->useGravity());
  EXPECT_LE(body->mass(), 1.0f);
  EXPECT_EQ(rocket->gameObject()->layer(), 2) << "shot rays look through it";
}

TEST_F(Weapons, ARocketLaunchedFromTheSpawnLeavesTheCharacterUnharmed) {
  Hold(kLauncher);
  Rocket* rocket = shooter->rocket.get();
  ASSERT_NE(rocket, nullptr);
  // The rocket waits inactive, so it is switched on before it is fired.
  rocket->gameObject()->SetActive(true);
  rocket->Fire(1.0f);
  h.StepSeconds(0.2, kViewFrame);
  EXPECT_TRUE(rocket->gameObject()->activeSelf()) << "it did not explode on the character";
  // The log is a second witness beside the active flag: a line that mentions an explosion fails
  // the test even if the rocket is still there.
  for (const auto& line : h.logLines()) EXPECT_EQ(line.text.find("explosion"), std::string::npos) << line.text;
}

TEST_F(Weapons, ShooterGetsItsFlameRaysAndFireButton) {
  EXPECT_EQ(shooter->layers, engine::Physics::DefaultRaycastLayers);
  EXPECT_EQ(shooter->rocketLayers, engine::Physics::DefaultRaycastLayers);
  // The flame belongs to the hands' model and starts switched off, while the fire button belongs
  // to the on-screen controls.
  ASSERT_TRUE(shooter->slapFire);
  EXPECT_TRUE(shooter->slapFire->transform()->IsChildOf(Gun(kHands).transform()));
  EXPECT_FALSE(shooter->slapFire->activeSelf());
  ASSERT_TRUE(shooter->Firetouch);
  EXPECT_TRUE(shooter->Firetouch->transform()->IsChildOf(ui->FPSControls->transform()));
}

TEST_F(Weapons, IconsSitByTheCounterAndOnlyTheHandsShow) {
  const engine::Transform* counter = ui->bulletCountText->transform();
  for (size_t id = 0; id < kGunCount; ++id) {
    const Weapon& w = *shooter->Guns[id];
    SCOPED_TRACE(Name(w));
    ASSERT_TRUE(w.icon);
    EXPECT_EQ(w.icon->activeSelf(), id == kHands);
    EXPECT_TRUE(w.icon->transform()->IsChildOf(ui->FPSControls->transform()));
    // Compares the icon's grandparent with the counter's parent, so the icons need exactly one
    // holder object between them and the panel that carries the counter.
    EXPECT_EQ(w.icon->transform()->parent()->parent(), counter->parent()) << "beside the counter";
    EXPECT_GT(w.icon->transform()->childCount(), 0) << "drawn of shapes";
  }
}

TEST_F(Weapons, TheHubsBulletMarkIsASmallFlatDecal) {
  // The hub refers to the mark by template name, so the text and the registered template have to
  // change together.
  EXPECT_EQ(hub->bulletMark, "BulletMark");
  ASSERT_TRUE(h.engine().HasTemplate(hub->bulletMark));
  engine::GameObject* mark = hub->GetBulletDecal();
  ASSERT_NE(mark, nullptr);
  // A mark with a collider would get in the way of later rays aimed at the same spot.
  EXPECT_TRUE(mark->GetComponentsInChildren<engine::Collider>(true).empty());
  const auto* decal = mark->GetComponentInChildren<engine::MeshRenderer>();
  ASSERT_NE(decal, nullptr);
  // Bounds are measured along the world's axes, so these limits suit a mark that hasn't been
  // turned yet: 0.06 to 0.10 wide and high, and under 0.01 deep.
  const engine::Vector3 size = decal->bounds().size();
  EXPECT_NEAR(size.x, 0.08f, 0.02f);
  EXPECT_NEAR(size.y, 0.08f, 0.02f);
  EXPECT_LT(size.z, 0.01f) << "thin along its z";
}

}  // namespace
}  // namespace game
