// The character's gun controller on the booted city: the fire loop's timing, the
// shotgun's damage by distance, what each kind of hit does, the launcher and its
// lock-on, and weapon cycling.

#include "game/weapons/shooter.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture2d.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event_data.h"
#include "game/city/follow_ai.h"
#include "game/city/man_ai.h"
#include "game/city/police_helicopter.h"
#include "game/fx/fx_manager.h"
#include "game/fx/interactable.h"
#include "game/fx/particle_end_sound.h"
#include "game/save/bank.h"
#include "game/ui/touch_controls.h"
#include "game/vehicles/shatter_part.h"
#include "game/vehicles/vehicle_parent.h"
#include "game/vehicles/wheel.h"
#include "game/scenes/scene_kit.h"
#include "game/weapons/rocket.h"
#include "tests/game/weapons/city_view.h"

namespace game {
namespace {

using testing::kGrenade;
using testing::kHands;
using testing::kLauncher;
using testing::kMoneyGrenade;
using testing::kPistol;
using testing::kShotgun;
using testing::kViewFrame;

// Adds a fire button of its own to the booted city and hands it to the shooter, so tests can fire
// in two ways: through Press and Release, which run the timed fire loop, or by calling Shoot()
// directly for one shot now. Targets are put in front of Eye(), the point from which the view
// looks along world +z.
struct ShooterOnCity : ::testing::Test, testing::CityView {
  TouchControls* fire = nullptr;

  void SetUp() override {
    ASSERT_TRUE(Ready());
    fire = engine::GameObject::Create("TestFire")->AddComponent<TouchControls>();
    shooter->Firetouch = fire;
  }

  // The button stays down until Release, so one Press can lead to several shots as the frames go
  // by.
  void Press() {
    engine::PointerEventData data;
    fire->OnPointerDown(data);
  }
  void Release() {
    engine::PointerEventData data;
    fire->OnPointerUp(data);
  }

  /// Holds gun `id`, aiming exactly where the view looks.
  Weapon& Hold(int id) {
    shooter->SwitchWeaponDirectly(id);
    Wait(kViewFrame);  // a weapon held for the first time starts on the next frame
    Weapon* gun = shooter->CurrentGun.get();
    EXPECT_NE(gun, nullptr);
    // Without spread the shot follows the centre of the view, so it meets a box 0.6 m wide where
    // the test put it and not by luck.
    gun->spread = 0.0f;
    return *gun;
  }

  /// A box straight ahead of the view at `distance` metres (along world +z).
  engine::GameObject* Ahead(const std::string& name, const std::string& tag, float distance,
                            engine::Transform* parent = nullptr) {
    engine::GameObject* box = engine::GameObject::Create(name, parent);
    box->tag = tag;
    // Set in world space after the parent is attached, so the box lands in front of the view
    // wherever the parent stands.
    box->transform()->SetPosition(Eye() + engine::Vector3(0, 0, distance));
    box->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(0.6f, 0.6f, 0.6f));
    return box;
  }

  /// The damage of the last logged hit on a person, if any.
  /// The health a person lost, none when there is no such person.
  std::optional<int> TakenDamage(const std::string& person) const {
    // Worked out from the health left, so it is the sum of the hits this person has taken and not
    // just the last one. It counts down from 100.
    const engine::GameObject* object = engine::GameObject::Find(person);
    const ManAI* brain = object != nullptr ? object->GetComponent<ManAI>() : nullptr;
    if (brain == nullptr) return std::nullopt;
    return 100 - brain->health;
  }
  /// The display's kill message names a head shot.
  bool ShowedHeadShot() const { return ui->actionText && ui->actionText->text() == "HeadShot"; }
  bool LoggedLine(const std::string& text) const { return h.Logged(text); }

  // The first crosshair part speaks for the others; the tests whiten the whole list before a shot.
  engine::Color Crosshair() const { return ui->crosshairs.front()->color; }
  engine::Color RocketCrosshair() const { return ui->ch_rocket->GetComponent<engine::Image>()->color; }
};

// Times are counted from the first shot. The second press comes within the gap of 0.5 s, must
// still be waiting at 0.48 s, and has fired once by 0.6 s; a third shot is not due before about 1
// s.
TEST_F(ShooterOnCity, ARestedGunFiresAtOnceAndAQuickRepressWaitsForTheGap) {
  Weapon& gun = Hold(kPistol);
  gun.timeGap = 0.5f;
  gun.extraLoadTime = 0.0f;
  gun.shopAmmo = 10;
  gun.magSize = 20;
  gun.ammo = 100;
  gun.LoadMagazine();
  // Read back instead of assuming magSize, so the checks hold whatever LoadMagazine put in.
  const int full = gun.loadedBullets;

  Press();
  Wait(kViewFrame);
  EXPECT_EQ(gun.loadedBullets, full - 1) << "the first frame of the press fires";
  Release();
  Wait(0.1);
  Press();
  Wait(0.36);  // 0.48 s after the shot
  EXPECT_EQ(gun.loadedBullets, full - 1) << "no second shot within the gap";
  Wait(0.12);
  EXPECT_EQ(gun.loadedBullets, full - 2);

  // The fire button switched off with its panel lets go.
  fire->gameObject()->SetActive(false);
  // The second press was never released, so a button that still counted as held would fire about
  // four more times in these 2 s.
  Wait(2.0);
  EXPECT_EQ(gun.loadedBullets, full - 2);
}

TEST_F(ShooterOnCity, AnEmptyMagazineReloadsInsteadOfFiring) {
  Weapon& gun = Hold(kPistol);
  gun.shopAmmo = 10;
  gun.ammo = 0;
  gun.loadedBullets = 0;
  // With no ammunition left this loads nothing, so the magazine is still empty when the 12 rounds
  // arrive and the press finds rounds to reload but none to fire.
  gun.LoadMagazine();
  gun.ammo = 12;
  Press();
  Wait(kViewFrame);
  EXPECT_FALSE(gun.CanShoot) << "reloading";
  EXPECT_EQ(gun.loadedBullets, 0);
  // The test makes this call itself to end the reload; the button is still down, so firing goes on
  // without a new press.
  gun.LoadMagazine();  // the reload animation's end
  Wait(1.0);
  EXPECT_LT(gun.loadedBullets, gun.magSize) << "fires again once loaded";
}

TEST_F(ShooterOnCity, AShotgunLosesDamageWithDistanceUnlessItReachesFifty) {
  struct Case {
    int range;
    float distance;
    bool head;
    int want;
  };
  // At range 40 the wanted numbers fit full damage up to 5 m and then 4 points off for each metre
  // of the whole distance: 50 - 24 = 26 at 6 m, 50 - 40 = 10 at 10 m, and 50 - 60 stops at 0 at 15
  // m. Range 50 takes nothing off at 10 m. A head shot doubles 50 to 100.
  const Case cases[] = {
      {40, 5.0f, false, 50},  {40, 6.0f, false, 26}, {40, 10.0f, false, 10},
      {40, 15.0f, false, 0},  // far pellets do nothing rather than heal
      {50, 10.0f, false, 50}, {40, 5.0f, true, 100},
  };
  Weapon& shotgun = Hold(kShotgun);
  ASSERT_EQ(shotgun.type, WeaponType::ShotGun);
  shotgun.gunDamage = 50;
  shotgun.damageForce = 100;
  int n = 0;
  for (const Case& c : cases) {
    if (c.head) {
      // Raised so that the shot lands above head height.
      player->transform()->SetPosition(player->transform()->position() + engine::Vector3(0, 1, 0));
    }
    shotgun.range = c.range;
    // A new name each time lets TakenDamage find this person and not one from an earlier case.
    const std::string name = "Person" + std::to_string(n++);
    Ahead(name, "PPL", c.distance)->AddComponent<ManAI>();
    engine::Physics::SyncTransforms();
    shooter->Shoot();
    EXPECT_EQ(TakenDamage(name), c.want) << "range " << c.range << " at " << c.distance;
    EXPECT_EQ(ShowedHeadShot(), c.head) << "range " << c.range << " at " << c.distance;
    // Takes the person out of the line of fire, or the next shot along the same line could stop at
    // it.
    engine::GameObject::Find(name)->SetActive(false);
  }
}

// Each case builds one target at 3 m, fires one shot and compares the crosshair's colour, the hit
// particle, the bullet mark and what the target itself shows. State shared between cases is reset
// before each shot, so a result cannot be left over from the case before.
TEST_F(ShooterOnCity, EachKindOfHitHasItsEffectBlinkAndParticle) {
  const engine::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, orange{1, 0.686f, 0, 1};
  struct Case {
    const char* what;
    // Builds what the shot meets at 3 m and returns it.
    std::function<engine::GameObject*(ShooterOnCity&)> build;
    // Checked when not empty; effects that log nothing are judged by `done` instead.
    const char* logged;  // a line the effect logs, or empty
    // No value means that the crosshair must stay white, not that it goes unchecked.
    std::optional<engine::Color> blink;
    bool particle;
    bool mark;
    // What the effect left on what was hit, if it can be seen there.
    std::function<bool(engine::GameObject&)> done = nullptr;
  };
  // Builds a root, an optional object between and a leaf, and returns the root with the leaf. The
  // collider is on the leaf and the caller puts the vehicle's component on the root, so a shot has
  // to find its way up from what it hit. Without `mid` the leaf hangs directly below the root.
  auto nested = [](ShooterOnCity& t, const char* root, const char* mid, const char* leaf) {
    engine::GameObject* top = engine::GameObject::Create(root);
    engine::GameObject* middle = mid != nullptr ? engine::GameObject::Create(mid, top->transform()) : top;
    return std::make_pair(top, t.Ahead(leaf, "Untagged", 3.0f, middle->transform()));
  };
  const Case cases[] = {
      {"person",
       [](ShooterOnCity& t) {
         engine::GameObject* o = t.Ahead("Walker", "PPL", 3.0f);
         o->AddComponent<ManAI>();
         return o;
       },
       "", red, false, false,
       [](engine::GameObject& walker) { return walker.GetComponent<ManAI>()->health == 80; }},
      {"tyre",
       [](ShooterOnCity& t) {
         engine::GameObject* o = t.Ahead("Tyre", "Wheel", 3.0f);
         o->AddComponent<Wheel>();
         return o;
       },
       "", red, true, false,
       [](engine::GameObject& tyre) { return tyre.GetComponent<Wheel>()->airLeakTime == 0.0f; }},
      {"prop", [](ShooterOnCity& t) { return t.Ahead("Crate", "Phzx", 3.0f); }, "Crate", std::nullopt, true, false},
      {"switch",
       [](ShooterOnCity& t) {
         engine::GameObject* o = t.Ahead("Radio", "Act", 3.0f);
         o->AddComponent<Interactable>();
         return o;
       },
       "Interactable: Radio has no voices to play", green, false, false},
      {"car",
       [&](ShooterOnCity& t) {
         auto [car, door] = nested(t, "Sedan", nullptr, "Door");
         car->AddComponent<VehicleParent>();
         // Replaces the tag that `nested` gave the leaf; the door without a car below carries the
         // same tag but has nothing above it to damage.
         door->tag = "CDoor";
         return door;
       },
       "VehicleParent: Sedan takes 20", orange, true, false},
      {"helicopter",
       [&](ShooterOnCity& t) {
         auto [heli, body] = nested(t, "Chopper", nullptr, "HeliBody");
         heli->AddComponent<PoliceHelicopter>();
         return body;
       },
       "", orange, true, false,
       [](engine::GameObject& body) { return body.transform()->parent()->gameObject()->GetComponent<PoliceHelicopter>()->health == 280; }},
      {"pilot",
       [&](ShooterOnCity& t) {
         // One level deeper than the body above. The body takes the shot's 20 points, leaving 280,
         // while a hit on the pilot brings the whole helicopter's health to 0.
         auto [heli, pilot] = nested(t, "Chopper2", "Cabin", "Pilot");
         heli->AddComponent<PoliceHelicopter>();
         return pilot;
       },
       "", red, true, false,
       [](engine::GameObject& pilot) {
         return pilot.transform()->parent()->parent()->gameObject()->GetComponent<PoliceHelicopter>()->health == 0;
       }},
      {"police driver",
       [&](ShooterOnCity& t) {
         // The driver has no health of his own here: the 20 points come off the FollowAI on the
         // car two levels up, leaving 80.
         auto [car, driver] = nested(t, "Cruiser", "Seat", "PDriver");
         car->AddComponent<FollowAI>();
         return driver;
       },
       "", red, true, false,
       [](engine::GameObject& seat) { return seat.transform()->parent()->parent()->gameObject()->GetComponent<FollowAI>()->health == 80; }},
      {"window",
       [](ShooterOnCity& t) {
         // The tag says nothing about this target, unlike the person, the tyre or the door, yet
         // the glass must break and must not get a bullet mark as the wall does.
         engine::GameObject* o = t.Ahead("Shatter", "Untagged", 3.0f);
         o->AddComponent<ShatterPart>();
         return o;
       },
       "", std::nullopt, true, false,
       [](engine::GameObject& window) { return window.GetComponent<ShatterPart>()->shattered; }},
      {"wall", [](ShooterOnCity& t) { return t.Ahead("Wall", "Untagged", 3.0f); }, "", std::nullopt, true, true},
      // What a hit leads to is missing: only the blink and the particle.
      {"person without a brain", [](ShooterOnCity& t) { return t.Ahead("Dummy", "PPL", 3.0f); }, "", red, false,
       false},
      {"door without a car", [](ShooterOnCity& t) { return t.Ahead("Door", "CDoor", 3.0f); }, "", orange, true, false},
      {"pilot without a helicopter", [](ShooterOnCity& t) { return t.Ahead("Pilot", "Untagged", 3.0f); }, "", red,
       true, false},
      {"fireworks without a show", [](ShooterOnCity& t) { return t.Ahead("Fireworks", "Untagged", 3.0f); }, "",
       std::nullopt, true, false},
  };

  engine::testing::Harness& harness = h;
  // The hub names its mark by template, so a simple one is registered under the name it is given
  // on the next line.
  harness.engine().RegisterTemplate("TestMark", [] { return engine::GameObject::Create("Mark"); });
  hub->bulletMark = "TestMark";
  Weapon& pistol = Hold(kPistol);
  // The expected values above build on this number: 100 - 20 = 80 for the walker and the driver,
  // and 20 in the car's logged line.
  pistol.gunDamage = 20;
  pistol.damageForce = 100;
  engine::ParticleSystem* hit = FxManager::Instance()->hitPs.get();
  ASSERT_NE(hit, nullptr);
  // The hit particle is one shared object that gets moved to the hit. Parking it far below before
  // each shot turns the question whether it was used into whether it has moved.
  const engine::Vector3 away(0, -500, 0);
  for (const Case& c : cases) {
    engine::GameObject* target = c.build(*this);
    engine::Physics::SyncTransforms();
    for (const auto& hair : ui->crosshairs) hair->color = engine::Color::white();
    hit->transform()->SetPosition(away);
    const size_t marks = hub->bulletDecals.size();
    // Otherwise a line logged while building this target, or by an earlier case, could pass for
    // the effect of the shot.
    h.ClearLog();

    shooter->Shoot();

    if (*c.logged != '\0') {
      EXPECT_TRUE(LoggedLine(c.logged)) << c.what;
    }
    EXPECT_EQ(Crosshair(), c.blink.value_or(engine::Color::white())) << c.what;
    EXPECT_EQ(hit->transform()->position() != away, c.particle) << c.what;
    EXPECT_EQ(hub->bulletDecals.size() > marks, c.mark) << c.what;
    if (c.done) {
      EXPECT_TRUE(c.done(*target)) << c.what;
    }
    if (c.mark) {
      EXPECT_EQ(hub->bulletDecals.back()->transform()->parent(), target->transform()) << "the mark stays on the wall";
    }
    // Switches off the whole tree, as a parent left active would still carry its parts; the next
    // target stands in the same spot.
    target->transform()->root()->gameObject()->SetActive(false);
  }
}

// A mark keeps the size the shot gave it on whatever it lands: on an evenly scaled box it
// rides along, on a stretched one (the ground) it stays where it was shot.
TEST_F(ShooterOnCity, ABulletMarkKeepsItsWorldSizeOnAScaledBox) {
  engine::testing::Harness& harness = h;
  harness.engine().RegisterTemplate("TestMark", [] { return engine::GameObject::Create("Mark"); });
  hub->bulletMark = "TestMark";
  Weapon& pistol = Hold(kPistol);
  pistol.gunDamage = 25;
  // One plus damage over fifty: 25 points give 1.5.
  const float size = 1.0f + 25.0f / 50.0f;
  struct Case {
    const char* what;
    engine::Vector3 scale;
    bool rides;
  };
  for (const Case& c : {Case{"stretched, its thin side toward the shot", {4.0f, 0.2f, 4.0f}, false},
                        Case{"evenly scaled", {3.0f, 3.0f, 3.0f}, true}}) {
    engine::GameObject* box = Ahead("Slab", "Untagged", 4.0f);
    // Turned this way, the box shows the shot the side scaled by 0.2, so a mark attached to it
    // would be squeezed unevenly.
    box->transform()->SetRotation(engine::Quaternion::Euler(-90.0f, 0.0f, 0.0f));  // its up faces the shot
    box->transform()->SetLocalScale(c.scale);
    engine::Physics::SyncTransforms();
    const size_t marks = hub->bulletDecals.size();
    shooter->Shoot();
    ASSERT_GT(hub->bulletDecals.size(), marks) << c.what;
    const engine::Transform* mark = hub->bulletDecals.back()->transform();
    for (const engine::Vector3& axis : {engine::Vector3::right(), engine::Vector3::up(), engine::Vector3::forward()}) {
      // TransformVector includes the scale of the parents. A mark that took over the box's scale
      // would measure three times too large on the even box and differ from axis to axis on the
      // stretched one.
      EXPECT_NEAR(mark->TransformVector(axis).magnitude(), size, 1e-3f) << c.what;
    }
    EXPECT_EQ(mark->parent() == box->transform(), c.rides) << c.what;
    box->SetActive(false);
  }
}

TEST_F(ShooterOnCity, ShotsPushBodiesAndProps) {
  Weapon& pistol = Hold(kPistol);
  pistol.damageForce = 100;
  engine::GameObject* limb = Ahead("Arm", "NPC", 3.0f);
  auto* body = limb->AddComponent<engine::Rigidbody>();
  body->SetUseGravity(false);
  engine::Physics::SyncTransforms();
  shooter->Shoot();
  // The ragdoll part is read after a frame has passed, so that physics can move it; the prop below
  // already has its speed when Shoot returns.
  Wait(kViewFrame);
  EXPECT_GT(body->velocity().z, 0.0f) << "a ragdoll part is pushed away";
  limb->SetActive(false);

  engine::GameObject* crate = Ahead("Crate", "Phzx", 3.0f);
  engine::Physics::SyncTransforms();
  shooter->Shoot();
  auto* added = crate->GetComponent<engine::Rigidbody>();
  ASSERT_NE(added, nullptr) << "a prop without a body gets one";
  // 100 / 5 = 20 m/s, straight along the shot.
  EXPECT_NEAR(added->velocity().z, 20.0f, 0.01f) << "a fifth of the push";

  // Fireworks toggle their show on the first child.
  crate->SetActive(false);
  engine::GameObject* fireworks = Ahead("Fireworks Tower", "Untagged", 3.0f);
  engine::GameObject* show = engine::GameObject::Create("Show", fireworks->transform());
  auto* sparks = show->AddComponent<engine::ParticleSystem>();
  show->AddComponent<ParticleEndSound>();
  // A rate above zero stands for a running show, and 99 is far from either value the shots are
  // expected to leave.
  sparks->emissionRate = 99.0f;
  engine::Physics::SyncTransforms();
  shooter->Shoot();
  EXPECT_EQ(sparks->emissionRate, 0.0f) << "the running show stops";
  shooter->Shoot();
  EXPECT_GE(sparks->emissionRate, 4.0f) << "and starts again";
}

// The same spot is shot under three tilings, so the coordinate is scaled, wrapped and looked up in
// the texture. Expected colours keep the pixel's red, green and blue with an alpha of 0.75.
TEST_F(ShooterOnCity, TheHitParticleTakesTheColourOfTheTextureWhereTheShotLands) {
  // A 2 x 2 texture on a wall of two triangles facing the view; the shot lands at
  // texture coordinate (0.6, 0.6). Clamped sampling would read the last pixel where
  // the tiled coordinate runs past the edge.
  auto texture = std::make_shared<engine::Texture2D>(2, 2);
  const engine::Color pixels[2][2] = {{{1, 0, 0, 1}, {0, 1, 0, 1}}, {{0, 0, 1, 1}, {1, 1, 1, 1}}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) texture->SetPixel(x, y, pixels[y][x]);
  }
  texture->Apply();
  texture->wrapMode = engine::TextureWrapMode::Clamp;
  const engine::MaterialPtr paint = scene_kit::Paint("Tiles", engine::Color::white());
  paint->SetMainTexture(texture);

  auto quad = std::make_shared<engine::CollisionMesh>();
  // The quad lies flat and its texture coordinates run from 0 to 1 over 2 m, so a point at local
  // (x, z) has the coordinate ((x + 1) / 2, (z + 1) / 2).
  quad->vertices = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
  quad->triangles = {0, 1, 2, 0, 2, 3};
  quad->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  engine::GameObject* wall = engine::GameObject::Create("Tiled wall");
  // The shift of -0.2 m puts the view's centre at local (0.2, 0.2), which is (1 + 0.2) / 2 = 0.6
  // on both axes. The turn makes the quad's upper side face the shooter.
  wall->transform()->SetPositionAndRotation(Eye() + engine::Vector3(-0.2f, -0.2f, 3.0f),
                                            engine::Quaternion::Euler(-90, 0, 0));
  wall->AddComponent<engine::MeshCollider>()->SetSharedMesh(quad);
  wall->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
  engine::Physics::SyncTransforms();

  Weapon& pistol = Hold(kPistol);
  pistol.gunDamage = 50;
  engine::ParticleSystem* hit = FxManager::Instance()->hitPs.get();
  struct Case {
    engine::Vector2 tiling;
    engine::Color want;
  };
  // Untiled, 0.6 falls into the second pixel on both axes, which is white. Doubled it is 1.2 and
  // wraps to 0.2, the first pixel: red when both axes are doubled, and blue when only x is, as y
  // then stays in the second row.
  const Case cases[] = {{{1, 1}, {1, 1, 1, 0.75f}}, {{2, 2}, {1, 0, 0, 0.75f}}, {{2, 1}, {0, 0, 1, 0.75f}}};
  for (const Case& c : cases) {
    paint->SetMainTextureScale(c.tiling);
    shooter->Shoot();
    EXPECT_EQ(hit->startColor, c.want) << c.tiling.x << " x " << c.tiling.y;
  }
  EXPECT_EQ(hit->transform()->localScale(), engine::Vector3(3, 3, 3)) << "2 + damage / 50";

  // An unreadable texture keeps the last colour; any other collider the default one.
  texture->Apply(false, true);
  // A colour that is in neither the texture nor the cases above, so finding it again proves that
  // the shot left it alone.
  hit->startColor = engine::Color(0.1f, 0.2f, 0.3f, 1.0f);
  shooter->Shoot();
  EXPECT_EQ(hit->startColor, engine::Color(0.1f, 0.2f, 0.3f, 1.0f));
  // The tiled wall has to go, since the box is placed at the same distance and the shot must meet
  // a collider that is not a mesh.
  wall->SetActive(false);
  Ahead("Box", "Untagged", 3.0f);
  engine::Physics::SyncTransforms();
  shooter->Shoot();
  EXPECT_EQ(hit->startColor, FxManager::Instance()->defaultHitColor);
}

TEST_F(ShooterOnCity, AParkedCarsGlassBreaksAndItsBodyIsALockOnTarget) {
  engine::GameObject* sedan = engine::GameObject::Find("Sedan");
  ASSERT_NE(sedan, nullptr);
  engine::Transform* glass = sedan->transform()->Find("Shatter");
  engine::Transform* body = sedan->transform()->Find("Body");
  ASSERT_NE(glass, nullptr);
  ASSERT_NE(body, nullptr);
  Hold(kPistol);
  // How far the view sits from the player's own position. Subtracting it from the aim point puts
  // the eye, not the feet, level with the target.
  const engine::Vector3 eyeAbove = Eye() - player->transform()->position();
  // From 6 m behind the car, level with what is aimed at.
  auto standBehind = [&](const engine::Transform& aim) {
    player->transform()->SetPosition(aim.position() - eyeAbove - engine::Vector3(0, 0, 6));
    engine::Physics::SyncTransforms();
  };
  standBehind(*glass);
  shooter->Shoot();
  EXPECT_TRUE(glass->gameObject()->GetComponent<ShatterPart>()->shattered);

  Hold(kLauncher);
  // Needed again because the glass and the body are different points; after the move the view's
  // centre runs through the body's origin.
  standBehind(*body);
  shooter->FindRocketTarget();
  EXPECT_EQ(shooter->targetToLock.get(), body);
}

TEST_F(ShooterOnCity, TheLockOnNeedsFourSamplesOnOneCar) {
  Hold(kLauncher);
  engine::GameObject* first = Ahead("CarA", "Car", 20.0f);
  engine::GameObject* second = Ahead("CarB", "Car", 20.0f);
  const engine::Vector3 inView = first->transform()->position();
  const engine::Vector3 aside = inView + engine::Vector3(50, 0, 0);
  // Puts the given car in view and the other one 50 m aside. With null neither car matches, so
  // both leave the view.
  auto show = [&](engine::GameObject* car) {
    first->transform()->SetPosition(car == first ? inView : aside);
    second->transform()->SetPosition(car == second ? inView : aside);
    engine::Physics::SyncTransforms();
  };

  // Moving between two cars a sample apart never locks.
  for (int i = 0; i < 8; ++i) {
    // Even samples see the first car and odd ones the second, so each car is sampled four times in
    // total but never twice in a row. A count that ignored the change of car would lock by the
    // fourth sample.
    show(i % 2 == 0 ? first : second);
    shooter->FindRocketTarget();
    EXPECT_FALSE(shooter->rocketTarget) << "sample " << i;
  }
  show(first);
  const engine::Color locking{1.0f, 0.788f, 0.25f, 1.0f};
  for (int sample = 1; sample <= 5; ++sample) {
    shooter->FindRocketTarget();
    // Three samples show the locking colour; the fourth sets the target and turns the crosshair
    // red, and the fifth must keep it.
    const bool locked = sample >= 4;
    EXPECT_EQ(shooter->rocketTarget.get() == first->transform(), locked) << "sample " << sample;
    EXPECT_EQ(RocketCrosshair(), locked ? engine::Color(1, 0, 0, 1) : locking) << "sample " << sample;
  }
  show(nullptr);
  shooter->FindRocketTarget();
  EXPECT_FALSE(shooter->rocketTarget);
  // One sample without a car undoes the whole lock, so the next one has to start again from the
  // first sample.
  EXPECT_EQ(shooter->tarLockCounter, 0);
  EXPECT_EQ(RocketCrosshair(), engine::Color::white());
}

TEST_F(ShooterOnCity, TheLauncherReloadsOneRocketAndASecondShotFliesAsACopy) {
  Rocket* rocket = shooter->rocket.get();
  ASSERT_NE(rocket, nullptr);
  engine::GameObject* own = rocket->gameObject();
  ASSERT_FALSE(own->activeSelf()) << "idle until launched";

  Weapon& launcher = Hold(kLauncher);
  launcher.magSize = 3;
  launcher.ammo = 9;
  launcher.loadedBullets = 0;
  launcher.timeGap = 0.5f;
  // Takes 3 of the 9 rockets, which leaves 6 in reserve and 9 in all.
  launcher.LoadMagazine();
  ASSERT_EQ(launcher.loadedBullets, 3);

  shooter->Shoot();
  EXPECT_TRUE(own->activeSelf());
  EXPECT_EQ(launcher.loadedBullets, 2);
  // Just past the time gap of 0.5 s. By then the magazine has gone from 2 back to 3 and the
  // reserve from 6 to 5, which makes the 8 checked next.
  Wait(0.6);
  EXPECT_EQ(launcher.loadedBullets + launcher.ammo, 8) << "one rocket used, not a magazine";
  EXPECT_EQ(launcher.loadedBullets, 3);

  ASSERT_TRUE(own->activeSelf()) << "still in flight";
  shooter->Shoot();
  engine::GameObject* copy = engine::GameObject::Find(own->name + "(Clone)");
  ASSERT_NE(copy, nullptr);
  // The flag decides how a rocket ends. It must be set on the copy and stay off on the original,
  // or the launcher would lose the rocket it launches again.
  EXPECT_TRUE(copy->GetComponent<Rocket>()->DestroyOnCollision);
  EXPECT_FALSE(rocket->DestroyOnCollision) << "the launcher's own rocket stays reusable";
  EXPECT_GT(copy->GetComponent<engine::Rigidbody>()->velocity().magnitude(), 1.0f);
}

TEST_F(ShooterOnCity, CyclingSkipsLockedWeaponsAndEndsAfterOneLap) {
  const int count = static_cast<int>(shooter->Guns.size());
  ASSERT_GT(count, 3);
  Hold(kHands);
  // Locking the last weapon forces the step back from the hands to skip at least one, so the count
  // below starts at the one before it.
  shooter->Guns.back()->IsLocked = true;
  int expected = count - 2;
  while (expected > 0 && shooter->Gun(expected)->IsLocked) --expected;
  shooter->SwitchWeapon(false);
  EXPECT_EQ(shooter->currGunId, expected) << "back from the hands to the last unlocked weapon";
  shooter->SwitchWeapon(true);
  EXPECT_EQ(shooter->currGunId, kHands) << "forward past the locked last one wraps to the hands";

  // With every weapon locked, even the hands, the search stops on the one held.
  for (const auto& gun : shooter->Guns) gun->IsLocked = true;
  // No weapon qualifies, so the search has to give up after a full round instead of looping on.
  shooter->SwitchWeapon(true);
  EXPECT_EQ(shooter->currGunId, kHands);
  // The search must not leave the held weapon switched off when it finds no other.
  EXPECT_TRUE(shooter->Gun(kHands)->gameObject()->activeSelf());
}

TEST_F(ShooterOnCity, CyclingShowsTheCrosshairOfTheWeapon) {
  Hold(kHands);
  for (const auto& gun : shooter->Guns) gun->IsLocked = true;
  Weapon* spread = shooter->Gun(kPistol);
  Weapon* launcher = shooter->Gun(kLauncher);
  spread->IsLocked = false;
  // The crosshair follows the spread: above zero it shows the spread sign, at zero the dot. The
  // launcher has its own sign on top of the dot, so both are expected for it.
  spread->spread = 0.02f;
  launcher->IsLocked = false;
  launcher->spread = 0.0f;
  shooter->SwitchWeapon(true);
  EXPECT_EQ(shooter->currGunId, kPistol);
  EXPECT_TRUE(ui->ch_spread->activeSelf());
  EXPECT_FALSE(ui->ch_dot->activeSelf());
  EXPECT_FALSE(ui->ch_rocket->activeSelf());
  shooter->SwitchWeapon(true);
  EXPECT_EQ(shooter->currGunId, kLauncher);
  EXPECT_FALSE(ui->ch_spread->activeSelf());
  EXPECT_TRUE(ui->ch_dot->activeSelf());
  EXPECT_TRUE(ui->ch_rocket->activeSelf());
}

TEST_F(ShooterOnCity, LeavingAThrowableKeepsItsCount) {
  // The money grenade takes the money as its ammunition, whichever way it is left.
  Bank::Instance()->MyMoney = 77;
  Hold(kMoneyGrenade);
  shooter->SwitchWeapon(true);
  EXPECT_EQ(shooter->Gun(kMoneyGrenade)->ammo, 77);
  // A different sum from before, so the 77 kept from the first time cannot pass for a fresh count.
  Bank::Instance()->MyMoney = 55;
  Hold(kMoneyGrenade);
  shooter->SwitchWeaponDirectly(kHands);
  EXPECT_EQ(shooter->Gun(kMoneyGrenade)->ammo, 55);

  // The last grenade thrown: leaving keeps none, not one.
  Weapon& grenade = Hold(kGrenade);
  grenade.ammo = 0;
  // One grenade in the hand and none in reserve, so the throw uses up the last one.
  grenade.loadedBullets = 1;
  grenade.shopAmmo = 1;
  shooter->Shoot();
  EXPECT_EQ(shooter->totalGrenades, 0);
  // Leaving works out the count to keep once more, and must not add the thrown grenade back in.
  shooter->SwitchWeapon(true);
  EXPECT_EQ(shooter->totalGrenades, 0);
}

}  // namespace
}  // namespace game
