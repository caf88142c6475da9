// The character's weapons by gun id: the setup values of each, its first-person model in
// the lower right of the view, its muzzle flash, shells, smoke and sounds, and an
// animator whose clips kick, swing, throw and reload the model and call the weapon's
// methods at the moments they happen. Then the launcher's rocket, the icons beside the
// display's ammunition counter, the fire button and the hub's bullet marks.

#include "game/scenes/city_weapons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "game/core/game_manager.h"
#include "game/scenes/anim_kit.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/city_weapon_models.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/ui_kit.h"
#include "game/scenes/weapon_model_builder.h"
#include "game/ui/touch_controls.h"
#include "game/ui/ui_manager.h"
#include "game/weapons/rocket.h"
#include "game/weapons/shooter.h"
#include "game/weapons/weapon.h"

namespace game {

namespace {

using anim_kit::PoseKey;
using anim_kit::SlideKey;
using engine::Vector3;
namespace models = city_weapons;

/// How a weapon's shoot clip moves its model.
enum class Motion {
  /// The open hand swings across and lands.
  Slap,
  /// The bat swings from the shoulder.
  Swing,
  /// The arm winds back and throws.
  Throw,
  /// The gun kicks back and up.
  Kick,
  /// A kick, then the pump slides back (a shell drops) and forward.
  Pump,
};

struct WeaponSetup {
  const char* name;
  WeaponType type;
  int32_t magSize, ammo, shopAmmo;
  float timeGap, extraLoadTime, recoil, spread;
  int32_t gunDamage, damageForce, range;
  float explosionDelay;
  int32_t throwPow;
  models::ModelFn model;
  Motion motion;
  /// Metres the shot throws the model back.
  float kick;
  /// Seconds of the reload clip.
  float reloadTime;
  /// Pitch of the shot's sound.
  float bangHz;
};

using T = WeaponType;
using M = Motion;

// Recoil is small: the view climbs by the pending recoil every frame until it has
// decayed (2 degrees a second), so a shot of r degrees lifts it by about 15 r² at 60 fps.
// By gun id: 0 the bare hands, 1 and 2 the two characters' own guns, 3, 4, 5 and 8 the
// shop's pistol, shotgun, rifle and launcher; the names of 0, 1, 2, 6, 7, 8 and 9 are
// matched by other code. Gun 17 walks slower.
constexpr WeaponSetup kWeapons[] = {
    {"Slap_Rig", T::Hand, 1, 100, 0, 0.6f, 0.0f, 0.0f, 0.01f, 20, 100, 3, 2.0f, 10, models::HandsModel, M::Slap, 0.0f,
     0.6f, 180.0f},
    {"Revolver_Rig", T::Pistol, 6, 36, 18, 0.45f, 0.0f, 0.5f, 0.012f, 35, 150, 70, 2.0f, 10, models::RevolverModel,
     M::Kick, 0.045f, 1.3f, 140.0f},
    {"SMG_Rig", T::Rifle, 25, 100, 50, 0.09f, 0.0f, 0.12f, 0.035f, 15, 60, 60, 2.0f, 10, models::SmgModel, M::Kick,
     0.015f, 1.3f, 210.0f},
    {"Pistol_Rig", T::Pistol, 12, 60, 36, 0.3f, 0.0f, 0.4f, 0.015f, 25, 80, 60, 2.0f, 10, models::PistolModel, M::Kick,
     0.03f, 1.1f, 250.0f},
    {"Shotgun_Rig", T::ShotGun, 5, 25, 10, 0.9f, 0.0f, 0.7f, 0.06f, 50, 300, 40, 2.0f, 10, models::PumpShotgunModel,
     M::Pump, 0.07f, 1.5f, 95.0f},
    {"Rifle_Rig", T::Rifle, 30, 120, 60, 0.12f, 0.0f, 0.15f, 0.02f, 25, 100, 120, 2.0f, 10, models::AssaultRifleModel,
     M::Kick, 0.02f, 1.5f, 170.0f},
    {"Grenade_Rig", T::Grenade, 1, 6, 3, 1.0f, 0.0f, 0.0f, 0.01f, 100, 500, 10, 2.5f, 10, models::GrenadeModel,
     M::Throw, 0.0f, 0.6f, 300.0f},
    {"Boogie Bomb_Rig", T::Grenade, 1, 6, 2, 1.0f, 0.0f, 0.0f, 0.01f, 0, 300, 10, 1.5f, 10, models::BoogieBombModel,
     M::Throw, 0.0f, 0.6f, 330.0f},
    {"Rocket Launcher_Rig", T::launcher, 1, 6, 3, 1.5f, 0.0f, 0.7f, 0.01f, 100, 500, 200, 2.0f, 10,
     models::LauncherModel, M::Kick, 0.06f, 1.3f, 70.0f},
    {"Money_Rig", T::Grenade, 1, 9999, 0, 0.9f, 0.0f, 0.0f, 0.01f, 0, 100, 10, 2.0f, 12, models::MoneyModel, M::Throw,
     0.0f, 0.6f, 360.0f},
    {"Sniper_Rig", T::Rifle, 5, 30, 10, 1.4f, 0.0f, 0.8f, 0.0f, 100, 400, 300, 2.0f, 10, models::SniperModel, M::Kick,
     0.08f, 1.8f, 120.0f},
    {"Minigun_Rig", T::Rifle, 200, 600, 200, 0.06f, 16.0f, 0.08f, 0.05f, 12, 80, 90, 2.0f, 10, models::MinigunModel,
     M::Kick, 0.008f, 2.4f, 230.0f},
    {"Snowball_Rig", T::Grenade, 1, 9999, 0, 0.9f, 0.0f, 0.0f, 0.01f, 5, 0, 10, 2.0f, 16, models::SnowballModel,
     M::Throw, 0.0f, 0.6f, 390.0f},
    {"Magnum_Rig", T::Pistol, 6, 30, 12, 0.6f, 0.0f, 0.65f, 0.01f, 60, 250, 80, 2.0f, 10, models::MagnumModel, M::Kick,
     0.06f, 1.4f, 110.0f},
    {"Uzi_Rig", T::Rifle, 32, 128, 64, 0.07f, 0.0f, 0.1f, 0.05f, 12, 50, 50, 2.0f, 10, models::UziModel, M::Kick,
     0.012f, 1.2f, 260.0f},
    {"Combat Shotgun_Rig", T::ShotGun, 6, 30, 12, 0.55f, 0.0f, 0.6f, 0.05f, 40, 250, 50, 2.0f, 10,
     models::CombatShotgunModel, M::Pump, 0.06f, 1.6f, 105.0f},
    {"Bat_Rig", T::Hand, 1, 100, 0, 0.75f, 0.0f, 0.0f, 0.01f, 35, 250, 3, 2.0f, 10, models::BatModel, M::Swing, 0.0f,
     0.6f, 150.0f},
    {"Heavy MG_Rig", T::Rifle, 100, 300, 100, 0.11f, 0.2f, 0.18f, 0.04f, 30, 120, 120, 2.0f, 10,
     models::HeavyMachineGunModel, M::Kick, 0.02f, 2.2f, 85.0f},
};
static_assert(std::size(kWeapons) == 18, "one row per gun id");

/// The models are drawn a little larger than life so that they read at the hand's distance.
constexpr float kViewScale = 1.8f;
/// The launcher's rocket leaves this far beyond its muzzle, aimed at the view's centre there.
constexpr float kRocketLead = 0.1f;
constexpr float kRocketAimDistance = 30.0f;
constexpr int kIgnoreRaycastLayer = 2;
constexpr const char* kPivot = "Pivot";
/// An event this far before a clip's end still fires in the frame the clip ends.
constexpr float kBeforeEnd = 0.05f;
constexpr engine::Vector2 kIconSize{150.0f, 56.0f};

// ---------------------------------------------------------------------------------------
// Effects and sounds

/// A particle system that emits a short burst each time it is played.
engine::ParticleSystem* Burst(engine::Transform& parent, const char* name, Vector3 at, Vector3 angles,
                              engine::Color color, float size, float speed, float lifetime, int count) {
  engine::GameObject* object = engine::GameObject::Create(name, &parent);
  object->transform()->SetLocalPosition(at);
  object->transform()->SetLocalEulerAngles(angles);
  auto* ps = object->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  ps->loop = false;
  ps->duration = 0.05f;
  // Half a particle over: the whole count leaves in the burst's short cycle.
  ps->emissionRate = (static_cast<float>(count) + 0.5f) / ps->duration;
  ps->startColor = color;
  ps->startSize = size;
  ps->startSpeed = speed;
  ps->startLifetime = lifetime;
  ps->shapeRadius = 0.0f;
  ps->shapeAngle = 15.0f;
  ps->simulationSpace = engine::ParticleSystemSimulationSpace::World;
  return ps;
}

void BuildMuzzle(WeaponModelBuilder& b, const models::ModelPoints& points, Weapon& weapon) {
  // The weapon turns the flash about its own x after every shot, so the mount points
  // that x along the barrel and the spikes stand around it.
  engine::Transform* mount = b.Group("MuzzleMount", points.muzzle, nullptr, {0.0f, -90.0f, 0.0f});
  engine::Transform* flash = b.Group("Muzzle", {}, mount);
  const float f = points.flash;
  b.Part("Core", PartForm::Box, {0.02f * f, 0, 0}, {0.05f * f, 0.03f * f, 0.03f * f}, Tone::Spark, {}, flash);
  b.Part("Tip", PartForm::Box, {0.06f * f, 0, 0}, {0.05f * f, 0.016f * f, 0.016f * f}, Tone::Flame, {}, flash);
  for (int k = 0; k < 4; ++k) {
    b.Part("Spike" + std::to_string(k), PartForm::Box, {0.015f * f, 0, 0}, {0.012f * f, 0.11f * f, 0.014f * f},
           k % 2 == 0 ? Tone::Spark : Tone::Flame, {45.0f * static_cast<float>(k), 0, 0}, flash);
  }
  flash->gameObject()->SetActive(false);
  weapon.muzzle = flash;

  engine::Transform& pivot = b.pivot();
  if (weapon.type == WeaponType::launcher) {
    // The launcher's "shells" are its back blast.
    weapon.shell = Burst(pivot, "Shell", points.ejection, points.ejectionAngles, {0.7f, 0.7f, 0.68f, 0.7f}, 0.15f,
                         2.5f, 0.6f, 10);
    weapon.shell->shapeAngle = 30.0f;
    weapon.shell->gravityModifier = -0.05f;
  } else {
    const bool hull = weapon.type == WeaponType::ShotGun;
    weapon.shell = Burst(pivot, "Shell", points.ejection, points.ejectionAngles,
                         hull ? engine::Color(0.8f, 0.15f, 0.1f) : engine::Color(0.9f, 0.7f, 0.25f),
                         hull ? 0.03f : 0.015f, 1.8f, 0.8f, 1);
    weapon.shell->gravityModifier = 1.0f;
  }
  engine::ParticleSystem* smoke =
      Burst(pivot, "Smoke", points.muzzle, {}, {0.8f, 0.8f, 0.8f, 0.5f}, 0.04f * f, 0.35f, 0.5f, 5);
  smoke->shapeAngle = 20.0f;
  smoke->gravityModifier = -0.03f;
  weapon.smoke = smoke;
}

void Configure(Weapon& weapon, const WeaponSetup& setup, const models::ModelPoints& points) {
  weapon.type = setup.type;
  weapon.magSize = setup.magSize;
  weapon.ammo = setup.ammo;
  weapon.shopAmmo = setup.shopAmmo;
  weapon.timeGap = setup.timeGap;
  weapon.extraLoadTime = setup.extraLoadTime;
  weapon.iniExtraLoadTime = setup.extraLoadTime;
  weapon.recoil = setup.recoil;
  weapon.spread = setup.spread;
  weapon.gunDamage = setup.gunDamage;
  weapon.damageForce = setup.damageForce;
  weapon.range = setup.range;
  weapon.explosionDelay = setup.explosionDelay;
  weapon.throwPow = setup.throwPow;
  weapon.fakeGrenade = points.fakeGrenade;
  weapon.fakeRocket = points.fakeRocket;
  weapon.rotator = points.rotator;
}

void GiveSounds(Weapon& weapon, const WeaponSetup& setup, int id, bool reloads) {
  const float bangSeconds = setup.type == WeaponType::launcher  ? 0.5f
                            : setup.type == WeaponType::ShotGun ? 0.3f
                            : setup.type == WeaponType::Hand    ? 0.1f
                                                                : 0.18f;
  weapon.bang = engine::AudioClip::Generate(std::string(setup.name) + " bang", bangSeconds, setup.bangHz);
  if (reloads) {
    weapon.reload = engine::AudioClip::Generate(std::string(setup.name) + " reload", 0.25f,
                                                520.0f + 23.0f * static_cast<float>(id));
  }
}

// ---------------------------------------------------------------------------------------
// Animation

/// The shoot clip: what the motion does, and the events at its moments.
engine::AnimationClipPtr ShootClip(const WeaponSetup& setup, const models::ModelPoints& points) {
  const anim_kit::Pose& rest = points.rest;
  const float k = setup.kick;
  switch (setup.motion) {
    case Motion::Slap: {
      constexpr float kLength = 0.5f;
      auto clip = anim_kit::Clip("Shoot", kLength);
      anim_kit::AddPoseCurves(*clip, kPivot, rest,
                              {{0.0f, {}, {}},
                               {0.12f, {0.06f, 0.02f, -0.04f}, {0, 25, -10}},
                               {0.2f, {-0.22f, 0.02f, 0.12f}, {0, -45, 10}},
                               {0.32f, {-0.28f, -0.03f, 0.1f}, {0, -55, 15}},
                               {kLength, {}, {}}});
      clip->AddEvent(0.4f * kLength, "PlayShot");  // the palm lands
      return clip;
    }
    case Motion::Swing: {
      constexpr float kLength = 0.6f;
      auto clip = anim_kit::Clip("Shoot", kLength);
      anim_kit::AddPoseCurves(*clip, kPivot, rest,
                              {{0.0f, {}, {}},
                               {0.12f, {0.04f, 0.03f, -0.05f}, {-25, 10, -10}},
                               {0.24f, {-0.25f, 0.0f, 0.15f}, {45, -60, 25}},
                               {0.38f, {-0.3f, -0.1f, 0.05f}, {55, -75, 30}},
                               {kLength, {}, {}}});
      clip->AddEvent(0.4f * kLength, "PlayShot");  // the bat connects
      return clip;
    }
    case Motion::Throw: {
      constexpr float kLength = 0.8f;
      auto clip = anim_kit::Clip("Shoot", kLength);
      anim_kit::AddPoseCurves(*clip, kPivot, rest,
                              {{0.0f, {}, {}},
                               {0.15f, {0.03f, 0.1f, -0.12f}, {-40, 0, 0}},
                               {0.3f, {-0.06f, 0.06f, 0.22f}, {35, -10, 0}},
                               {0.45f, {-0.02f, -0.28f, 0.05f}, {50, 0, 0}},
                               {0.65f, {0.0f, -0.2f, 0.0f}, {20, 0, 0}},
                               {kLength, {}, {}}});
      clip->AddEvent(0.3f, "SpawnGrenade");     // the arm is forward: it leaves the hand
      clip->AddEvent(0.7f, "ShowHandGrenade");  // the next one, as the hand comes back up
      return clip;
    }
    case Motion::Kick: {
      // Shorter than the gap between shots, so a held trigger kicks every shot.
      const float length = setup.type == WeaponType::launcher ? 0.6f : std::min(0.25f, 0.9f * setup.timeGap);
      auto clip = anim_kit::Clip("Shoot", length);
      anim_kit::AddPoseCurves(*clip, kPivot, rest,
                              {{0.0f, {}, {}},
                               {0.2f * length, {0.0f, 0.3f * k, -k}, {-120.0f * k, 0, 0}},
                               {length, {}, {}}});
      return clip;
    }
    case Motion::Pump: {
      const float length = std::min(0.8f, 0.9f * setup.timeGap);
      auto clip = anim_kit::Clip("Shoot", length);
      anim_kit::AddPoseCurves(*clip, kPivot, rest,
                              {{0.0f, {}, {}},
                               {0.1f * length, {0.0f, 0.3f * k, -k}, {-120.0f * k, 0, 0}},
                               {0.3f * length, {0.0f, -0.02f, 0.0f}, {0, 0, 12}},
                               {0.75f * length, {0.0f, -0.02f, 0.0f}, {0, 0, 12}},
                               {length, {}, {}}});
      if (engine::Transform* pump = points.pump) {
        const float restZ = pump->localPosition().z;
        anim_kit::AddSlideCurve(*clip, std::string(kPivot) + "/" + pump->gameObject()->name, 2, restZ,
                                {{0.0f, 0.0f},
                                 {0.35f * length, 0.0f},
                                 {0.55f * length, -0.07f},
                                 {0.75f * length, 0.0f},
                                 {length, 0.0f}});
      }
      clip->AddEvent(0.58f * length, "DropShell");  // the pump is back: the spent shell falls
      return clip;
    }
  }
  return anim_kit::Clip("Shoot", 0.2f);
}

engine::AnimationClipPtr ReloadClip(const WeaponSetup& setup, const models::ModelPoints& points, bool withSound) {
  const float length = std::max(0.3f, setup.reloadTime);
  auto clip = anim_kit::Clip("Reload", length);
  // Down and tilted for the new magazine, then back up.
  anim_kit::AddPoseCurves(*clip, kPivot, points.rest,
                          {{0.0f, {}, {}},
                           {0.2f * length, {-0.02f, -0.12f, -0.03f}, {25, 0, -20}},
                           {0.5f * length, {-0.02f, -0.14f, -0.03f}, {28, 0, -24}},
                           {0.8f * length, {-0.02f, -0.12f, -0.03f}, {25, 0, -20}},
                           {length, {}, {}}});
  if (withSound) clip->AddEvent(0.0f, "PlayReload");
  // The reload is over only when the magazine is in.
  clip->AddEvent(length - kBeforeEnd, "LoadMagazine");
  return clip;
}

engine::AnimatorControllerPtr WeaponController(const WeaponSetup& setup, const models::ModelPoints& points,
                                               bool reloads) {
  auto idle = anim_kit::Clip("Idle", 2.0f, true);
  anim_kit::AddPoseCurves(*idle, kPivot, points.rest,
                          {{0.0f, {}, {}}, {1.0f, {0.0f, -0.004f, 0.0f}, {0.6f, 0, 0}}, {2.0f, {}, {}}});
  const bool fast = setup.motion == Motion::Kick;
  return anim_kit::TriggeredController(setup.name, idle,
                                       {{"Shoot", ShootClip(setup, points), fast},
                                        {"Reload", ReloadClip(setup, points, reloads), false}});
}

// ---------------------------------------------------------------------------------------
// The display

/// The weapon's icon: its model seen from the right, fitted into the icon's box.
engine::GameObject* BuildIcon(engine::GameObject& icons, const std::string& name, const WeaponModelBuilder& b,
                              float turn) {
  engine::GameObject* icon = ui_kit::Group(icons, name + "Icon", {0.0f, 0.0f}, kIconSize);
  std::vector<WeaponModelBuilder::IconPart> parts = b.icon();
  if (parts.empty()) return icon;
  const float c = std::cos(turn * engine::Mathf::Deg2Rad), s = std::sin(turn * engine::Mathf::Deg2Rad);
  for (WeaponModelBuilder::IconPart& part : parts) {
    part.centre = {c * part.centre.x - s * part.centre.y, s * part.centre.x + c * part.centre.y};
    part.pitch -= turn;
  }
  engine::Vector2 low = parts.front().centre, high = parts.front().centre;
  for (const WeaponModelBuilder::IconPart& part : parts) {
    const engine::Vector2 half = part.size * 0.5f;
    low = engine::Vector2::Min(low, part.centre - half);
    high = engine::Vector2::Max(high, part.centre + half);
  }
  const engine::Vector2 extent = high - low;
  const float fit = 0.9f * std::min(kIconSize.x / std::max(extent.x, 0.01f), kIconSize.y / std::max(extent.y, 0.01f));
  const engine::Vector2 middle = (low + high) * 0.5f;
  int n = 0;
  for (const WeaponModelBuilder::IconPart& part : parts) {
    // Light shades of the model's paints read over the city.
    const engine::Color color = engine::Color::Lerp(b.ColorOf(part.tone), engine::Color::white(), 0.35f);
    const engine::Vector2 size(std::max(2.0f, part.size.x * fit), std::max(2.0f, part.size.y * fit));
    engine::Image* shape =
        ui_kit::Panel(*icon, "Part" + std::to_string(n++), (part.centre - middle) * fit, size, color);
    shape->raycastTarget = false;
    if (part.round) shape->sprite = ui_kit::DiscSprite();
    shape->transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, -part.pitch));
  }
  return icon;
}

// ---------------------------------------------------------------------------------------
// The rocket and the bullet marks

/// The launcher's rocket is a template: a second launch while the first still flies
/// copies it.
constexpr const char* kRocketTemplate = "LauncherRocket";

void RegisterRocket(const engine::MaterialPtr& skin) {
  // One set of meshes and paints for every copy.
  auto builder = std::make_shared<WeaponModelBuilder>(skin);
  builder->SetDrawnInIcon(false);
  engine::Engine::Current().RegisterTemplate(kRocketTemplate, [builder] {
    engine::GameObject* object = engine::GameObject::Create("Rocket");
    // Shot rays look through it.
    object->SetLayer(kIgnoreRaycastLayer);
    auto* body = object->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetMass(0.5f);
    auto* trigger = object->AddComponent<engine::SphereCollider>();
    trigger->SetRadius(0.15f);
    trigger->SetIsTrigger(true);
    WeaponModelBuilder& b = *builder;
    engine::Transform* t = object->transform();
    b.Part("Body", PartForm::Tube, {}, {0.07f, 0.07f, 0.45f}, Tone::Olive, {}, t);
    b.Part("Nose", PartForm::Ball, {0, 0, 0.24f}, {0.07f, 0.07f, 0.12f}, Tone::Red, {}, t);
    b.Part("FinsFlat", PartForm::Box, {0, 0, -0.2f}, {0.16f, 0.01f, 0.06f}, Tone::Dark, {}, t);
    b.Part("FinsUpright", PartForm::Box, {0, 0, -0.2f}, {0.01f, 0.16f, 0.06f}, Tone::Dark, {}, t);
    b.Part("Exhaust", PartForm::Ball, {0, 0, -0.25f}, {0.05f, 0.05f, 0.05f}, Tone::Flame, {}, t);
    object->AddComponent<Rocket>();
    return object;
  });
}

void BuildRocket(Shooter& shooter, engine::Transform& eye, engine::Transform& spawn, const engine::MaterialPtr& skin) {
  RegisterRocket(skin);
  engine::GameObject* object = engine::Instantiate(kRocketTemplate, spawn.position(), spawn.rotation(), &eye);
  if (object == nullptr) return;
  auto* rocket = object->GetComponent<Rocket>();
  rocket->rocketSpawn = &spawn;
  object->SetActive(false);
  shooter.rocket = rocket;
}

void RegisterBulletMark() {
  const engine::MaterialPtr soot = scene_kit::Paint("BulletMark", {0.05f, 0.05f, 0.05f});
  engine::Engine::Current().RegisterTemplate("BulletMark", [soot] {
    engine::GameObject* mark = engine::GameObject::Create("BulletMark");
    // Thin along z: placed facing out of the surface it marks.
    scene_kit::Shape("Decal", mark->transform(), Vector3::zero(), Vector3(0.08f, 0.08f, 0.004f), soot);
    return mark;
  });
  if (GameManager* hub = BuildingHub()) hub->bulletMark = "BulletMark";
}

}  // namespace

void BuildCityWeapons(Shooter& shooter, engine::Transform& eye, const engine::MaterialPtr& skin) {
  UIManager* ui = BuildingDisplay();
  engine::GameObject* icons = nullptr;
  if (ui != nullptr && ui->FPSControls) {
    if (engine::Transform* group = ui->FPSControls->transform()->Find("Buttons/WeaponIcons")) {
      icons = group->gameObject();
    }
    shooter.Firetouch = ui->FPSControls->GetComponentInChildren<TouchControls>(true);
  }

  WeaponModelBuilder b(skin);
  shooter.Guns.clear();
  for (const WeaponSetup& setup : kWeapons) {
    const int id = static_cast<int>(shooter.Guns.size());
    engine::GameObject* root = engine::GameObject::Create(setup.name, &eye);
    engine::Transform* pivot = engine::GameObject::Create(kPivot, root->transform())->transform();
    models::ModelPoints points;
    b.Begin(*pivot);
    setup.model(b, points);
    pivot->SetLocalPosition(points.rest.position);
    pivot->SetLocalEulerAngles(points.rest.angles);
    pivot->SetLocalScale(Vector3::one() * kViewScale);

    const bool reloads = setup.type != WeaponType::Hand && setup.type != WeaponType::Grenade;
    // The animator first: the weapon takes it when it wakes.
    root->AddComponent<engine::Animator>(WeaponController(setup, points, reloads));
    auto* weapon = root->AddComponent<Weapon>();
    Configure(*weapon, setup, points);
    GiveSounds(*weapon, setup, id, reloads);

    if (icons != nullptr) {
      engine::GameObject* icon = BuildIcon(*icons, setup.name, b, points.iconTurn);
      icon->SetActive(id == 0);
      weapon->icon = icon;
    }
    b.SetDrawnInIcon(false);
    if (points.barrel) BuildMuzzle(b, points, *weapon);
    if (setup.type == WeaponType::launcher && points.barrel) {
      engine::Transform* spawn = b.Group("RocketSpawn", points.muzzle + Vector3(0.0f, 0.0f, kRocketLead));
      spawn->LookAt(eye.TransformPoint(Vector3(0.0f, 0.0f, kRocketAimDistance)), eye.up());
      BuildRocket(shooter, eye, *spawn, skin);
    }
    if (points.slapFire != nullptr && !shooter.slapFire) shooter.slapFire = points.slapFire->gameObject();

    root->SetActive(id == 0);  // the bare hands are held at the start
    shooter.Guns.emplace_back(weapon);
  }
  shooter.CurrentGun = shooter.Guns.front();
  shooter.currGunId = 0;
  // Trigger volumes sit on the ignore-raycast layer: shots and the lock-on see through them.
  shooter.layers = engine::Physics::DefaultRaycastLayers;
  shooter.rocketLayers = engine::Physics::DefaultRaycastLayers;
  RegisterBulletMark();
  RegisterCityProjectiles();
}

}  // namespace game
