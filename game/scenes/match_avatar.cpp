// The match avatar: the first-person rig its owner plays with (camera, look, gun
// controller with the match weapons, arms) and the body every other client sees (a
// capsule with a head, the gun models by id, the point the name tag hangs from), with
// its emoji, dance camera and ragdoll.

#include <algorithm>
#include <iterator>
#include <vector>
#include <string>
#include <string_view>

#include "engine/addons/first_person_controller.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/scenes/anim_kit.h"
#include "game/multiplayer/avatar_ik.h"
#include "game/multiplayer/avatar_weapon_fx.h"
#include "game/multiplayer/dance_cam.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_shooter.h"
#include "game/multiplayer/mp_weapon.h"
#include "game/player/look.h"
#include "game/scenes/match_scene_parts.h"
#include "game/scenes/scene_kit.h"
#include "game/weapons/grabber.h"

namespace game {

namespace {

using scene_kit::Paint;

// Joined with a gun's name to form a template name, such as MatchLooseGun_Rifle.
// RegisterAvatarTemplates registers under it and BuildBody instantiates by it, so both must use
// this constant.
constexpr const char* kLooseGunPrefix = "MatchLooseGun_";
using scene_kit::Shape;

// The match weapons by gun id, with their values: kind, walking factor, zoom, pellets,
// damage at full strength and at the end of the range, range, magazine, reserve, time
// between shots, spread, recoil, spin-up, fuse, throw power and the model's size.
struct GunSpec {
  // More than a label: it names the gun's objects, its animator controller and its loose template,
  // and BuildGuns compares it to find the minigun.
  const char* name;
  WeaponType type;
  float walkSpeedX;
  float scopeX;
  int32_t rays;
  int32_t damage, minDamage, range, magSize, ammo;
  float timeGap, spread, recoil, extraLoad, fuse;
  // Also decides a part of the model: a value above MPWeapon::kMoneyThrowPow gives the gun a
  // bundle of cash in BuildGuns.
  int32_t throwPow;
  // Size of the first-person model in metres, with z along the barrel. The body's gun and the
  // loose gun use it 1.2 times larger.
  engine::Vector3 size;
};
// A row's position is the gun id: Fists is 0, Rifle 1, Minigun 17. The shooter's list, the guns on
// the body, the rental minutes and MatchGunList all follow this order, so inserting or moving a
// row shifts the ids after it. A new row also needs a value at the same place in kUnlockMinutes,
// where a missing last entry would silently become 0.
constexpr GunSpec kGuns[] = {
    {"Fists", WeaponType::Hand, 1.0f, 1.2f, 1, 15, 15, 2, 1, 0, 0.5f, 0.0f, 0.0f, 0.0f, 2.0f, 10, {0.08f, 0.08f, 0.08f}},
    {"Rifle", WeaponType::Rifle, 0.9f, 2.0f, 1, 22, 12, 120, 30, 120, 0.12f, 0.04f, 0.6f, 0.0f, 2.0f, 10, {0.08f, 0.12f, 0.8f}},
    {"Grenade", WeaponType::Grenade, 1.0f, 1.2f, 1, 0, 0, 30, 1, 3, 1.0f, 0.0f, 0.0f, 0.0f, 2.5f, 10, {0.12f, 0.12f, 0.12f}},
    {"Bat", WeaponType::Hand, 1.0f, 1.2f, 1, 35, 35, 2, 1, 0, 0.7f, 0.0f, 0.0f, 0.0f, 2.0f, 10, {0.06f, 0.06f, 0.8f}},
    {"Sniper", WeaponType::Rifle, 0.8f, 4.0f, 1, 80, 60, 300, 5, 20, 1.2f, 0.0f, 3.0f, 0.0f, 2.0f, 10, {0.07f, 0.1f, 1.1f}},
    {"Launcher", WeaponType::launcher, 0.7f, 2.0f, 1, 100, 100, 200, 1, 4, 1.5f, 0.0f, 4.0f, 0.0f, 2.0f, 10, {0.16f, 0.16f, 1.0f}},
    {"Pistol", WeaponType::Pistol, 1.0f, 1.5f, 1, 18, 9, 60, 12, 48, 0.25f, 0.02f, 1.0f, 0.0f, 2.0f, 10, {0.06f, 0.12f, 0.25f}},
    {"Shotgun", WeaponType::ShotGun, 0.9f, 1.5f, 8, 12, 2, 30, 6, 24, 0.9f, 0.08f, 2.5f, 0.0f, 2.0f, 10, {0.09f, 0.1f, 0.9f}},
    {"Smg", WeaponType::Rifle, 1.0f, 1.8f, 1, 14, 7, 70, 35, 140, 0.08f, 0.06f, 0.4f, 0.0f, 2.0f, 10, {0.07f, 0.14f, 0.5f}},
    {"Revolver", WeaponType::Pistol, 1.0f, 1.5f, 1, 35, 15, 70, 6, 30, 0.5f, 0.01f, 2.0f, 0.0f, 2.0f, 10, {0.07f, 0.12f, 0.3f}},
    {"BoogieBomb", WeaponType::Grenade, 1.0f, 1.2f, 1, 0, 0, 30, 1, 2, 1.0f, 0.0f, 0.0f, 0.0f, 0.9f, 10, {0.12f, 0.12f, 0.12f}},
    {"Sniper8x", WeaponType::Rifle, 0.75f, 8.0f, 1, 90, 70, 400, 5, 20, 1.0f, 0.0f, 3.5f, 0.0f, 2.0f, 10, {0.07f, 0.1f, 1.2f}},
    {"Money_Rig", WeaponType::Grenade, 1.0f, 1.2f, 1, 0, 0, 30, 1, 100, 0.5f, 0.0f, 0.0f, 0.0f, 2.0f, 12, {0.14f, 0.06f, 0.08f}},
    {"Marksman", WeaponType::Rifle, 0.8f, 3.0f, 1, 60, 40, 250, 10, 30, 0.6f, 0.0f, 2.0f, 0.0f, 2.0f, 10, {0.07f, 0.11f, 1.0f}},
    {"Knife", WeaponType::Hand, 1.0f, 1.2f, 1, 40, 40, 2, 1, 0, 0.45f, 0.0f, 0.0f, 0.0f, 2.0f, 10, {0.03f, 0.03f, 0.3f}},
    {"Pan", WeaponType::Hand, 1.0f, 1.2f, 1, 45, 45, 2, 1, 0, 0.8f, 0.0f, 0.0f, 0.0f, 2.0f, 10, {0.3f, 0.03f, 0.5f}},
    {"Carbine", WeaponType::Rifle, 0.95f, 2.2f, 1, 20, 10, 110, 25, 100, 0.11f, 0.035f, 0.6f, 0.0f, 2.0f, 10, {0.08f, 0.12f, 0.7f}},
    {"Minigun", WeaponType::Rifle, 0.6f, 1.5f, 1, 12, 6, 90, 100, 300, 0.05f, 0.07f, 0.3f, 0.6f, 2.0f, 10, {0.2f, 0.2f, 0.9f}},
};

// Minutes a rental of each gun lasts, by gun id.
constexpr float kUnlockMinutes[std::size(kGuns)] = {60, 4320, 60, 30, 30, 20, 4320, 30, 30, 30, 20, 20, 15, 30, 30, 30, 30, 15};

// The first-person clips: a draw, a kick or a swing (a throw lets go a quarter in), and
// a reload whose end loads the magazine.
engine::AnimatorControllerPtr WeaponController(const GunSpec& spec) {
  // Matches the model's local position in BuildGuns, which is zero, so the keys below are the
  // poses themselves.
  const anim_kit::Pose rest{engine::Vector3::zero(), engine::Vector3::zero()};
  auto in = anim_kit::Clip("Weapon In", 0.3f);
  anim_kit::AddPoseCurves(*in, "Model", rest, {{0.0f, {0.0f, -0.2f, 0.0f}, {20.0f, 0.0f, 0.0f}}, {0.25f, {}, {}}});
  const bool thrown = spec.type == WeaponType::Grenade;
  const bool swung = spec.type == WeaponType::Hand;
  // A gun's kick lasts at most nine tenths of the time between shots, so it is back at rest before
  // the next one. The Minigun's 0.05 gives 0.045 seconds, while the Pistol's 0.25 would give 0.225
  // and is capped at 0.15.
  const float shotLength = thrown ? 0.6f : swung ? 0.4f : std::min(0.15f, spec.timeGap * 0.9f);
  auto shoot = anim_kit::Clip("Shoot", shotLength);
  if (thrown) {
    anim_kit::AddPoseCurves(*shoot, "Model", rest,
                            {{0.0f, {}, {}}, {0.15f, {0.0f, 0.15f, -0.2f}, {-40.0f, 0.0f, 0.0f}}, {0.3f, {0.0f, 0.1f, 0.3f}, {30.0f, 0.0f, 0.0f}}, {0.6f, {}, {}}});
    // The grenade leaves at the key where the arm is furthest back. The second event comes just
    // before the clip's end at 0.6, so it still falls inside the clip.
    shoot->AddEvent(0.15f, "SpawnGrenade");
    shoot->AddEvent(0.55f, "ShowHandGrenade");
  } else if (swung) {
    anim_kit::AddPoseCurves(*shoot, "Model", rest,
                            {{0.0f, {}, {}}, {0.12f, {-0.15f, 0.05f, 0.2f}, {0.0f, -60.0f, 0.0f}}, {0.4f, {}, {}}});
    // The blow lands at 0.12, the same moment the swing reaches its furthest pose; moving one
    // means moving the other.
    shoot->AddEvent(0.12f, "PlayShot");
  } else {
    // Unlike the other clips this one starts displaced, so the gun jumps back at once and then
    // eases to rest.
    anim_kit::AddPoseCurves(*shoot, "Model", rest, {{0.0f, {0.0f, 0.0f, -0.06f}, {-6.0f, 0.0f, 0.0f}}, {shotLength, {}, {}}});
  }
  auto reload = anim_kit::Clip("Reload", 1.2f);
  anim_kit::AddPoseCurves(*reload, "Model", rest,
                          {{0.0f, {}, {}}, {0.3f, {0.0f, -0.25f, 0.0f}, {40.0f, 0.0f, 0.0f}}, {0.9f, {0.0f, -0.25f, 0.0f}, {40.0f, 0.0f, 0.0f}}, {1.2f, {}, {}}});
  reload->AddEvent(0.05f, "PlayReload");
  // The magazine is filled by this event near the end, not by the start of the reload. A reload
  // that is cut short before 1.15 seconds never reaches it.
  reload->AddEvent(1.15f, "LoadMagazine");
  // The trigger names are the same for each gun, so the code that fires and reloads needs no
  // knowledge of the weapon's kind.
  return anim_kit::TriggeredController(std::string("Match") + spec.name, in,
                                       {{"Shoot", shoot, true}, {"Reload", reload, false}});
}

// Makes a short one-shot particle effect that stays silent until it is played; muzzle fire,
// tracers and ejected shells differ only in the arguments.
engine::ParticleSystem* Burst(const std::string& name, engine::Transform* parent, engine::Vector3 at,
                              engine::Color colour, float size, float speed, float life) {
  engine::GameObject* o = engine::GameObject::Create(name, parent);
  o->transform()->SetLocalPosition(at);
  auto* ps = o->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  ps->loop = false;
  ps->startColor = colour;
  ps->startSize = size;
  ps->startSpeed = speed;
  ps->startLifetime = life;
  // With 80 particles a second for 0.08 seconds, one burst gives about six particles.
  ps->duration = 0.08f;
  ps->emissionRate = 80.0f;
  ps->shapeAngle = 10.0f;
  ps->shapeRadius = 0.02f;
  // Particles already in the air stay where they are in the world and do not swing along when the
  // gun turns.
  ps->simulationSpace = engine::ParticleSystemSimulationSpace::World;
  return ps;
}

// The match weapons on `sway`, listed in `shooter` by gun id.
void BuildGuns(engine::Transform& sway, MPShooter& shooter, const std::vector<engine::Ref<engine::MeshRenderer>>& arms = {}) {
  const engine::MaterialPtr metal = Paint("MatchGunMetal", {0.12f, 0.12f, 0.14f});
  const engine::MaterialPtr flash = Paint("MatchFlash", {1.0f, 0.85f, 0.3f});
  // Walks kUnlockMinutes in step with kGuns. It must go up exactly once for each gun, or the
  // minutes would belong to the wrong one.
  size_t weaponIndex = 0;
  for (const GunSpec& spec : kGuns) {
    engine::GameObject* gun = engine::GameObject::Create(spec.name, &sway);
    gun->transform()->SetLocalPosition({0.2f, -0.22f, 0.55f});
    // The clips move this child by the name "Model". The size goes on the child and not on the gun
    // object, so the muzzle, the hand piece and the other parts are placed in unscaled metres.
    engine::GameObject* model = Shape("Model", gun->transform(), engine::Vector3::zero(), spec.size, metal);
    gun->AddComponent<engine::Animator>(WeaponController(spec));
    auto* weapon = gun->AddComponent<MPWeapon>();
    // A weapon put away mid-swing or mid-reload comes back from its rest pose.
    weapon->objectsToReset.emplace_back(model->transform());
    weapon->type = spec.type;
    weapon->walkSpeedX = spec.walkSpeedX;
    weapon->scopeX = spec.scopeX;
    weapon->raysPerBullet = spec.rays;
    weapon->gunDamage = spec.damage;
    weapon->minDamage = spec.minDamage;
    weapon->range = spec.range;
    weapon->magSize = spec.magSize;
    // The reserve and the value it started from begin equal.
    weapon->ammo = weapon->ammo_at_start = spec.ammo;
    // Hand weapons begin ready to strike, while the rest begin with an empty magazine and only
    // their reserve: the Rifle has 0 loaded and 120 in reserve until a magazine is loaded.
    weapon->loadedBullets = spec.type == WeaponType::Hand ? MPWeapon::kHandShots : 0;
    weapon->timeGap = spec.timeGap;
    weapon->spread = spec.spread;
    weapon->recoil = spec.recoil;
    weapon->extraLoadTime = spec.extraLoad;
    weapon->explosionDelay = spec.fuse;
    weapon->throwPow = spec.throwPow;
    weapon->shopAmmo = spec.type == WeaponType::Hand ? 0 : 1;
    // Half the length reaches the model's front face and the extra 0.05 puts effects just beyond
    // it. For the Rifle, 0.8 long, that is 0.45.
    const float muzzleZ = spec.size.z * 0.5f + 0.05f;
    // Tested by exclusion, so the launcher gets muzzle effects as well as the firearms.
    if (spec.type != WeaponType::Hand && spec.type != WeaponType::Grenade) {
      engine::GameObject* flare = Shape("Flash", gun->transform(), {0.0f, 0.0f, muzzleZ}, {0.09f, 0.09f, 0.09f}, flash);
      weapon->muzzle = engine::Ref<engine::ParticleSystem>(
          Burst("Muzzle", gun->transform(), {0.0f, 0.0f, muzzleZ}, {1.0f, 0.8f, 0.3f}, 0.12f, 1.0f, 0.06f));
      flare->SetActive(false);
      // At a speed of 150 for 0.15 seconds a tracer flies about 22 metres, whatever the weapon's
      // range.
      weapon->bulletTrail = engine::Ref<engine::ParticleSystem>(
          Burst("Tracer", gun->transform(), {0.0f, 0.0f, muzzleZ}, {1.0f, 0.95f, 0.6f}, 0.04f, 150.0f, 0.15f));
      weapon->shell = engine::Ref<engine::ParticleSystem>(
          Burst("Shell", gun->transform(), {0.06f, 0.02f, 0.0f}, {0.85f, 0.7f, 0.2f}, 0.03f, 2.0f, 0.5f));
    }
    // Throwables and blades: the piece in the hand, the point a blow searches around.
    if (spec.type == WeaponType::Grenade || spec.type == WeaponType::Hand) {
      engine::GameObject* hand = engine::GameObject::Create("HandPiece", gun->transform());
      hand->transform()->SetLocalPosition({0.0f, 0.0f, 0.3f});
      // The field serves hand weapons too, despite its name: for them it is the point in front of
      // the hand and not a grenade.
      weapon->fakeGrenade = engine::Ref<engine::Transform>(hand->transform());
      if (spec.throwPow > MPWeapon::kMoneyThrowPow) {
        Shape("Bundle", gun->transform(), {0.0f, 0.05f, 0.0f}, {0.14f, 0.05f, 0.08f}, Paint("MatchCash", {0.3f, 0.7f, 0.3f}));
      }
    }
    if (spec.type == WeaponType::launcher) {
      // Centred 0.1 beyond the muzzle point, so for the Launcher it lies at z 0.65 and, being 0.3
      // long, sticks out of the tube from 0.5 to 0.8.
      engine::GameObject* rocket = Shape("LoadedRocket", gun->transform(), {0.0f, 0.0f, muzzleZ + 0.1f}, {0.1f, 0.1f, 0.3f},
                                         Paint("MatchRocket", {0.5f, 0.55f, 0.4f}));
      weapon->fakeRocket = engine::Ref<engine::Transform>(rocket->transform());
    }
    // The minigun shares its type with the rifles, so only the name tells it apart. The
    // string_view compares the characters; comparing the two pointers would not.
    if (std::string_view(spec.name) == "Minigun") {
      engine::GameObject* barrel = Shape("Barrel", gun->transform(), {0.0f, 0.0f, 0.3f}, {0.12f, 0.12f, 0.5f}, metal);
      weapon->rotator = engine::Ref<engine::Transform>(barrel->transform());
    }
    // Each weapon gets the same arm renderers. The list is empty when the guns are built for the
    // menu's table, which has no arms.
    weapon->GunArms = arms;
    weapon->unlockTime = kUnlockMinutes[weaponIndex++];
    // Added in the order of kGuns, which is what makes a list position a gun id.
    shooter.Guns.emplace_back(weapon);
    // Each gun starts put away, so none is in the hand until one is activated.
    gun->SetActive(false);
  }
}

// The two states have no clips and no transitions between them, so this controller moves nothing
// itself. It declares the parameters that can be set on the arms' animator.
engine::AnimatorControllerPtr ArmsController() {
  auto c = std::make_shared<engine::AnimatorController>("MatchArms");
  c->AddFloat("walkSpeed").AddFloat("Sprint").AddFloat("SprintX", 1.0f).AddTrigger("Jump");
  c->AddBool("hasPistol").AddBool("Aim").AddBool("AimSniper").AddBool("AimSniper8x");
  engine::AnimatorLayer& base = c->AddLayer("Base Layer");
  base.AddState("Idle");
  base.AddState("Run");
  return c;
}

// The body's parts the clips move, at rest (under the model; the arms, torso and legs
// under its "Visual", whose own pose is the stance's).
constexpr anim_kit::Pose kArmL{{-0.36f, 1.2f, 0.1f}, {}};
constexpr anim_kit::Pose kArmR{{0.36f, 1.2f, 0.1f}, {}};
constexpr anim_kit::Pose kTorso{{0.0f, 1.2f, 0.0f}, {}};
constexpr anim_kit::Pose kLegs{{0.0f, 0.5f, 0.0f}, {}};
// Lies directly under the model, so its clip path is "Guns" without the "Visual/" prefix.
// BuildBody places the parts at these same constants; if a part were built elsewhere, it would
// jump as soon as a clip wrote it.
constexpr anim_kit::Pose kGunHolder{{0.3f, 1.15f, 0.35f}, {}};
/// A dance lasts as long as the dance music and the emoji.
constexpr float kDanceLength = 3.5f;
// Ten beats fill a dance: 10 * 0.35 = 3.5 seconds.
constexpr float kBeat = 0.35f;

/// Keys of a dance: `pose` on every other beat, rest between, rest at the end.
std::vector<anim_kit::PoseKey> Beats(const engine::Vector3& offset, const engine::Vector3& angles, bool offBeat = false) {
  std::vector<anim_kit::PoseKey> keys;
  int beat = 0;
  // Stopping half a beat early keeps rounding in the repeated addition from adding a key next to
  // the final one. The keys fall at 0, 0.35 and so on to 3.15; the next, near 3.5, is past the
  // limit of 3.325.
  for (float t = 0.0f; t < kDanceLength - 0.5f * kBeat; t += kBeat, ++beat) {
    // Without offBeat the pose falls on beats 1, 3, 5, 7 and 9; with it, on beats 0, 2, 4, 6 and
    // 8. Two parts given opposite flags therefore move in turn.
    const bool up = (beat % 2 == 1) != offBeat;
    keys.push_back(up ? anim_kit::PoseKey{t, offset, angles} : anim_kit::PoseKey{t, {}, {}});
  }
  // Closes at rest exactly at the clip's end, so the return to Idle shows no jump.
  keys.push_back({kDanceLength, {}, {}});
  return keys;
}

/// Dance 1 pumps the arms in turn and sways; dance 2 holds them out and twists.
engine::AnimationClipPtr DanceClip(int id) {
  // The clip's name is the same text BodyController uses for the state, and any id other than 1
  // gets the second dance.
  auto clip = anim_kit::Clip("Dance" + std::to_string(id), kDanceLength);
  if (id == 1) {
    anim_kit::AddPoseCurves(*clip, "Visual/ArmL", kArmL, Beats({0.05f, 0.55f, 0.0f}, {0.0f, 0.0f, -25.0f}));
    anim_kit::AddPoseCurves(*clip, "Visual/ArmR", kArmR, Beats({-0.05f, 0.55f, 0.0f}, {0.0f, 0.0f, 25.0f}, true));
    anim_kit::AddPoseCurves(*clip, "Visual/Torso", kTorso, Beats({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 8.0f}));
    // The legs stand still in this dance but are written all the same. Both dances write the same
    // four parts, so one that breaks into the other leaves no part in the old pose.
    anim_kit::AddPoseCurves(*clip, "Visual/Legs", kLegs, {{0.0f, {}, {}}, {kDanceLength, {}, {}}});
  } else {
    anim_kit::AddPoseCurves(*clip, "Visual/ArmL", kArmL, Beats({-0.25f, 0.3f, 0.0f}, {0.0f, 0.0f, 90.0f}));
    anim_kit::AddPoseCurves(*clip, "Visual/ArmR", kArmR, Beats({0.25f, 0.3f, 0.0f}, {0.0f, 0.0f, -90.0f}));
    anim_kit::AddPoseCurves(*clip, "Visual/Torso", kTorso, Beats({0.0f, 0.0f, 0.0f}, {0.0f, 25.0f, 0.0f}));
    anim_kit::AddPoseCurves(*clip, "Visual/Legs", kLegs, Beats({0.0f, 0.0f, 0.0f}, {0.0f, -15.0f, 0.0f}));
  }
  return clip;
}

/// An arms-and-gun clip of the upper layer: every one writes both arms and the guns.
struct UpperClip {
  // Serves as trigger, state name and clip name at once, so it must be unique in the list.
  const char* trigger;
  float length;
  // Keys as offsets from the rest poses above. An empty list means that the part is held at rest
  // for the whole clip.
  std::vector<anim_kit::PoseKey> armL, armR, guns;
  // Whether the trigger starts the clip over while it is still playing.
  bool restarts;
};

engine::AnimationClipPtr BuildUpperClip(const UpperClip& spec) {
  auto clip = anim_kit::Clip(spec.trigger, spec.length);
  // Two keys at rest spanning the clip stand in for a part without movement. Writing it anyway
  // means that no arm or gun keeps the pose of an earlier clip.
  const std::vector<anim_kit::PoseKey> still{{0.0f, {}, {}}, {spec.length, {}, {}}};
  anim_kit::AddPoseCurves(*clip, "Visual/ArmL", kArmL, spec.armL.empty() ? still : spec.armL);
  anim_kit::AddPoseCurves(*clip, "Visual/ArmR", kArmR, spec.armR.empty() ? still : spec.armR);
  anim_kit::AddPoseCurves(*clip, "Guns", kGunHolder, spec.guns.empty() ? still : spec.guns);
  return clip;
}

// In each entry the last key of a moving part lies at the clip's length and is at rest, because
// the state returns to Rest at its end. Changing a length means moving those last keys as well.
// ShootR begins already kicked back, so rapid shots each show a fresh jolt.
std::vector<UpperClip> UpperClips() {
  return {
      // The gun tips down, the free hand pulls the magazine and slaps a new one in.
      {"Reload", 1.2f,
       {{0.0f, {}, {}}, {0.25f, {0.35f, -0.1f, 0.25f}, {-60.0f, 0.0f, 0.0f}}, {0.55f, {0.3f, -0.35f, 0.2f}, {-20.0f, 0.0f, 0.0f}},
        {0.85f, {0.35f, -0.05f, 0.25f}, {-70.0f, 0.0f, 0.0f}}, {1.2f, {}, {}}},
       {},
       {{0.0f, {}, {}}, {0.25f, {0.0f, -0.2f, -0.1f}, {35.0f, 0.0f, 0.0f}}, {0.9f, {0.0f, -0.2f, -0.1f}, {35.0f, 0.0f, 0.0f}},
        {1.2f, {}, {}}},
       false},
      {"ShootR", 0.3f, {}, {}, {{0.0f, {0.0f, 0.0f, -0.08f}, {-8.0f, 0.0f, 0.0f}}, {0.3f, {}, {}}}, true},
      {"Slap", 0.4f, {}, {{0.0f, {}, {}}, {0.15f, {-0.1f, 0.2f, 0.35f}, {-90.0f, 0.0f, 0.0f}}, {0.4f, {}, {}}}, {}, true},
      {"TossG", 0.6f, {},
       {{0.0f, {}, {}}, {0.2f, {0.0f, 0.4f, -0.15f}, {-160.0f, 0.0f, 0.0f}}, {0.4f, {0.0f, 0.3f, 0.35f}, {-70.0f, 0.0f, 0.0f}},
        {0.6f, {}, {}}},
       {}, false},
  };
}

// The body: the base layer idles and dances (trigger "Dance" with "DanceId"); the upper
// layer, which a dance weighs to nothing, plays the arms' and gun's shots, slaps, throws
// and reloads from rest.
engine::AnimatorControllerPtr BodyController() {
  // The parameters are declared before the layers whose conditions name them. The ones for walking
  // and stance drive no transition in this controller.
  auto c = std::make_shared<engine::AnimatorController>("MatchBody");
  c->AddFloat("fwd").AddFloat("strafe").AddTrigger("Turn").AddTrigger("Jump");
  c->AddBool("Crouch").AddBool("Prone").AddBool("HasRifle").AddBool("IsAiming").AddInt("DanceId").AddTrigger("Dance");
  engine::AnimatorLayer& base = c->AddLayer("Base Layer");
  base.AddState("Idle");
  for (int id = 1; id <= 2; ++id) {
    const std::string dance = "Dance" + std::to_string(id);
    base.AddState(dance, DanceClip(id));
    // Any id but 2 is the first dance; a dance called again starts over.
    engine::AnimatorTransition& in = base.AddTransition("", dance);
    // Both conditions must hold, and the two dances test opposite cases, so exactly one can start
    // for any id. With DanceId 2 it is Dance2; with 1, 0 or 5 it is Dance1.
    in.When("Dance").When("DanceId", id == 2 ? engine::AnimatorConditionMode::Equals : engine::AnimatorConditionMode::NotEqual, 2.0f);
    in.canTransitionToSelf = true;
    // Has no condition: the state simply goes back once its clip is over.
    base.AddTransition(dance, "Idle").hasExitTime = true;
  }
  engine::AnimatorLayer& upper = c->AddLayer("Upper Body");
  // The upper clips start only from here, apart from those that restart themselves. A slap, for
  // instance, has no direct way in while a reload is playing.
  upper.AddState("Rest");
  for (const UpperClip& spec : UpperClips()) {
    // Declared in the same loop as the state, so an entry added to UpperClips needs no other
    // change here.
    c->AddTrigger(spec.trigger);
    upper.AddState(spec.trigger, BuildUpperClip(spec));
    upper.AddTransition("Rest", spec.trigger).When(spec.trigger);
    // Of the four clips, ShootR and Slap have this loop to themselves; Reload and TossG play to
    // the end.
    if (spec.restarts) upper.AddTransition(spec.trigger, spec.trigger).When(spec.trigger);
    upper.AddTransition(spec.trigger, "Rest").hasExitTime = true;
  }
  return c;
}

// Builds a chain in which each link can move on its own: eye point, camera, arm rig, sway, and
// under the sway both the arms and the guns. Moving the sway therefore keeps hands and weapon
// together.
void BuildFirstPersonRig(engine::Transform& root) {
  engine::GameObject* holder = engine::GameObject::Create("FirstPersonCharacter", &root);
  holder->transform()->SetLocalPosition({0.0f, 1.8f, 0.0f});
  engine::GameObject* cam = engine::GameObject::Create("FirstPersonCharacter_Cam", holder->transform());
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->fieldOfView = 66.0f;
  // Kept small because the arms and guns are very close to the eye: the left arm begins only 0.1
  // in front of the camera, and a larger value would cut into it.
  camera->nearClipPlane = 0.05f;
  cam->AddComponent<engine::AudioListener>();
  cam->AddComponent<Look>();
  cam->AddComponent<Grabber>();
  auto* shooter = cam->AddComponent<MPShooter>();

  engine::GameObject* arms = engine::GameObject::Create("ArmRig", cam->transform());
  arms->AddComponent<engine::Animator>(ArmsController());
  engine::GameObject* sway = engine::GameObject::Create("Sway", arms->transform());
  const engine::MaterialPtr skin = Paint("MatchArms", {0.85f, 0.62f, 0.48f});
  std::vector<engine::Ref<engine::MeshRenderer>> armMeshes;
  for (engine::GameObject* arm : {Shape("ArmL", sway->transform(), {-0.22f, -0.3f, 0.35f}, {0.09f, 0.09f, 0.5f}, skin),
                                  Shape("ArmR", sway->transform(), {0.22f, -0.3f, 0.3f}, {0.09f, 0.09f, 0.5f}, skin)}) {
    armMeshes.emplace_back(arm->GetComponent<engine::MeshRenderer>());
  }
  // Comes after the arms, since each weapon is handed the renderers collected above.
  BuildGuns(*sway->transform(), *shooter, armMeshes);
}

engine::AnimatorControllerPtr FaceController() {
  auto c = std::make_shared<engine::AnimatorController>("MatchFace");
  c->AddTrigger("Speak");
  c->AddLayer("Base Layer").AddState("Idle");
  return c;
}

// The four costume materials (skin, shirt, pants, shoes) of one body, white so that the
// costume's textures show as they are.
std::vector<engine::MaterialPtr> CostumeMaterials(const std::string& prefix) {
  // Callers pick from this list by position: 0 skin, 1 shirt, 2 pants, 3 shoes. The prefix keeps
  // the names of the body's materials apart from the ragdoll's.
  std::vector<engine::MaterialPtr> materials;
  for (const char* part : {"Skin", "Shirt", "Pants", "Shoes"}) materials.push_back(Paint((prefix + part).c_str(), engine::Color::white()));
  return materials;
}

// Borrowed pointers: the three transforms are children of the head they were made for and live as
// long as it does.
struct Mounts {
  engine::Transform *hat = nullptr, *eyes = nullptr, *moustache = nullptr;
};

// The costume items are shaped for a unit head scaled to 0.5 m: the mounts give them
// the head's own scale instead.
Mounts HeadMounts(engine::Transform& head) {
  // The factor 2 cancels the 0.5 the items were shaped for, so they follow the head's real size.
  // The body's head of 0.34 gives 0.68 in all, which is 0.34 / 0.5; the ragdoll's head of 0.3
  // gives 0.6.
  const float scale = 1.0f / 0.5f;
  auto point = [&head, scale](const char* name) {
    engine::Transform* t = engine::GameObject::Create(name, &head)->transform();
    t->SetLocalScale({scale, scale, scale});
    return t;
  };
  // The order must match the fields of Mounts, since they are filled by position: hat, eyes,
  // moustache.
  return {point("HatPoint"), point("GlassesPoint"), point("MoustachePoint")};
}

// Everything hangs under "Avatar", whose "Model" child carries the collider, the animator and
// AvatarIk. The names "Visual", "ArmL", "ArmR", "Torso", "Legs" and "Guns" are clip paths seen
// from the model and cannot be changed here alone.
void BuildBody(engine::Transform& root) {
  engine::GameObject* avatar = engine::GameObject::Create("Avatar", &root);
  engine::GameObject* model = engine::GameObject::Create("Model", avatar->transform());
  model->tag = "OnlinePlayer";
  auto* capsule = model->AddComponent<engine::CapsuleCollider>();
  // Takes the shape from the player controller's stance 0 instead of repeating its numbers, so the
  // body is built with the capsule that the controller uses for that stance.
  const MPPlayerController::CapsuleShape standing = MPPlayerController::StanceCapsule(0);
  capsule->SetDirection(standing.axis);
  capsule->SetCenter(standing.center);
  capsule->SetHeight(standing.height);
  capsule->SetRadius(0.35f);
  model->AddComponent<engine::Animator>(BodyController());
  auto* ik = model->AddComponent<AvatarIk>();
  // The voice the others hear the catchphrase in.
  auto* voice = model->AddComponent<engine::AudioSource>();
  voice->playOnAwake = false;
  // Fully positional, so the voice comes from where the body stands.
  voice->spatialBlend = 1.0f;
  ik->voice = voice;

  // The body: its renderer carries the costume materials its parts are drawn with.
  const std::vector<engine::MaterialPtr> dress = CostumeMaterials("MatchBody");
  const engine::MaterialPtr metal = Paint("MatchGunMetal", {0.12f, 0.12f, 0.14f});
  engine::GameObject* visual = engine::GameObject::Create("Visual", model->transform());
  auto* smr = visual->AddComponent<engine::SkinnedMeshRenderer>();
  // The parts below are drawn with these same material objects, so a texture set on the renderer's
  // materials shows on them.
  smr->SetSharedMaterials(dress);
  Shape("Legs", visual->transform(), kLegs.position, {0.45f, 0.8f, 0.3f}, dress[2]);
  Shape("FootL", visual->transform(), {-0.12f, 0.06f, 0.05f}, {0.18f, 0.12f, 0.32f}, dress[3]);
  Shape("FootR", visual->transform(), {0.12f, 0.06f, 0.05f}, {0.18f, 0.12f, 0.32f}, dress[3]);
  Shape("Torso", visual->transform(), kTorso.position, {0.55f, 0.65f, 0.32f}, dress[1]);
  Shape("ArmL", visual->transform(), kArmL.position, {0.15f, 0.6f, 0.15f}, dress[1]);
  Shape("ArmR", visual->transform(), kArmR.position, {0.15f, 0.6f, 0.15f}, dress[1]);
  ik->smr = smr;
  engine::GameObject* neck = engine::GameObject::Create("Neck", model->transform());
  neck->transform()->SetLocalPosition({0.0f, 1.55f, 0.0f});
  engine::GameObject* head = Shape("Head", neck->transform(), {0.0f, 0.2f, 0.0f}, {0.34f, 0.34f, 0.34f}, dress[0]);
  // The head has its own tag and box, apart from the model's capsule, so a hit on it can be told
  // from one on the body.
  head->tag = "Head";
  head->AddComponent<engine::BoxCollider>();
  Shape("Eyes", head->transform(), {0.0f, 0.1f, 0.5f}, {0.7f, 0.15f, 0.05f}, Paint("MatchEyes", {0.05f, 0.05f, 0.05f}));
  // Slightly larger and further forward than the normal eyes, so it covers them when shown. Its
  // numbers are fractions of the head, whose scale it inherits.
  engine::GameObject* nani = Shape("NaniEyes", head->transform(), {0.0f, 0.1f, 0.52f}, {0.75f, 0.2f, 0.05f},
                                   Paint("MatchNaniEyes", {1.0f, 0.05f, 0.05f}));
  nani->SetActive(false);
  ik->naniEyes = nani;
  ik->faceAnim = head->AddComponent<engine::Animator>(FaceController());
  ik->head = engine::Ref<engine::Transform>(head->transform());
  const Mounts mounts = HeadMounts(*head->transform());
  ik->headwear = mounts.hat;
  ik->eyewear = mounts.eyes;
  ik->moustaches = mounts.moustache;
  engine::GameObject* anchor = engine::GameObject::Create("NameTagAnchor", model->transform());
  // The head's top is at 1.55 + 0.2 + 0.17 = 1.92, so the tag hangs about a third of a metre above
  // it.
  anchor->transform()->SetLocalPosition({0.0f, 2.25f, 0.0f});
  engine::GameObject* guns = engine::GameObject::Create("Guns", model->transform());
  guns->transform()->SetLocalPosition(kGunHolder.position);
  // One model for each gun in the order of kGuns, so the child's position under "Guns" is the gun
  // id.
  for (const GunSpec& spec : kGuns) {
    engine::GameObject* gun = engine::GameObject::Create(spec.name, guns->transform());
    Shape("Model", gun->transform(), engine::Vector3::zero(), spec.size * 1.2f, metal);
    engine::GameObject* grip = engine::GameObject::Create("LeftHand", gun->transform());
    // Grip point for the left hand, in the front part of the gun: 0.32 along the 0.8 m Rifle.
    grip->transform()->SetLocalPosition({0.0f, 0.0f, spec.size.z * 0.4f});
    // What the others see and hear of a shot, and the gun that flies off when it goes.
    auto* fx = gun->AddComponent<AvatarWeaponFx>();
    if (spec.type != WeaponType::Hand && spec.type != WeaponType::Grenade) {
      // The model is drawn 1.2 times larger here, so half its length is 0.6 of the listed size.
      // The Rifle's muzzle lies at 0.48 + 0.05 = 0.53.
      const float muzzleZ = spec.size.z * 0.6f + 0.05f;
      fx->muzzle = engine::Ref<engine::ParticleSystem>(
          Burst("Muzzle", gun->transform(), {0.0f, 0.0f, muzzleZ}, {1.0f, 0.8f, 0.3f}, 0.14f, 1.0f, 0.06f));
    }
    auto* shot = gun->AddComponent<engine::AudioSource>();
    shot->playOnAwake = false;
    shot->clip = engine::AudioClip::Generate(std::string("MatchShot") + spec.name, 0.12f, 180.0f);
    fx->aud = shot;
    // Needs the templates from RegisterAvatarTemplates. If none is found, the gun works without a
    // loose copy and gunToDrop is left unset. The copy waits inactive under the gun.
    if (engine::GameObject* loose = engine::Instantiate(std::string(kLooseGunPrefix) + spec.name, gun->transform())) {
      loose->SetActive(false);
      fx->gunToDrop = loose;
    }
    gun->SetActive(false);
  }
  // The whole body starts hidden, which is why BuildAvatar has to include inactive objects when it
  // looks for AvatarIk.
  avatar->SetActive(false);
}

// The ragdoll: the one body that falls (its root keeps the rigidbody and the box the
// death code pushes), dressed like the body and with the same mounts on its head.
void BuildRagdoll(engine::Transform& root, AvatarIk& ik) {
  // Separate materials from the body's, so whatever dresses the player has to dress both;
  // ragdollRend gives access to these.
  const std::vector<engine::MaterialPtr> dress = CostumeMaterials("MatchRagdoll");
  engine::GameObject* ragdoll = engine::GameObject::Create("Ragdoll", &root);
  engine::GameObject* skin = engine::GameObject::Create("Skin", ragdoll->transform());
  auto* rend = skin->AddComponent<engine::SkinnedMeshRenderer>();
  rend->SetSharedMaterials(dress);
  // The first child's source screams when the body falls.
  skin->AddComponent<engine::AudioSource>()->playOnAwake = false;
  ik.ragdollRend = rend;
  Shape("Body", skin->transform(), {0.0f, 0.3f, 0.25f}, {0.5f, 0.3f, 0.65f}, dress[1]);
  Shape("Legs", skin->transform(), {0.0f, 0.3f, -0.4f}, {0.45f, 0.28f, 0.7f}, dress[2]);
  Shape("Feet", skin->transform(), {0.0f, 0.35f, -0.8f}, {0.4f, 0.3f, 0.14f}, dress[3]);
  engine::GameObject* bones = engine::GameObject::Create("Bones", ragdoll->transform());
  engine::GameObject* neck = engine::GameObject::Create("Neck", bones->transform());
  neck->transform()->SetLocalPosition({0.0f, 0.3f, 0.95f});
  // Lying on its back: the head's up runs along the body, its face to the sky.
  neck->transform()->SetLocalRotation(engine::Quaternion::LookRotation(engine::Vector3::up(), engine::Vector3::forward()));
  engine::GameObject* head = Shape("Head", neck->transform(), engine::Vector3::zero(), {0.3f, 0.3f, 0.3f}, dress[0]);
  const Mounts mounts = HeadMounts(*head->transform());
  ik.rHead = mounts.hat;
  ik.rEyeWear = mounts.eyes;
  ik.rMoustache = mounts.moustache;
  // Lies on the root beside the rigidbody and spans the lying figure: 1.6 long from z -0.8 to 0.8,
  // and 0.3 thick between y 0.15 and 0.45.
  auto* ragBox = ragdoll->AddComponent<engine::BoxCollider>();
  ragBox->SetCenter({0.0f, 0.3f, 0.0f});
  ragBox->SetSize({0.5f, 0.3f, 1.6f});
  ragdoll->AddComponent<engine::Rigidbody>()->SetMass(60.0f);
  ragdoll->SetActive(false);
}

}  // namespace

// Assembles the complete avatar under the given root, with both the first-person and the
// third-person part. The order matters from BuildBody on, because the ragdoll needs the AvatarIk
// made there.
void BuildAvatar(engine::Transform& root) {
  root.gameObject()->tag = "Player";
  auto* body = root.gameObject()->AddComponent<engine::CharacterController>();
  // Height 1.8 around a centre at 0.9 puts the feet at the root's origin and the top at the eye
  // point of the first-person rig.
  body->SetHeight(1.8f);
  body->SetRadius(0.35f);
  body->SetCenter({0.0f, 0.9f, 0.0f});
  root.gameObject()->AddComponent<engine::AudioSource>()->playOnAwake = false;
  auto* walker = root.gameObject()->AddComponent<engine::FirstPersonController>();
  walker->runSpeed = 7.5f;
  BuildFirstPersonRig(root);
  BuildBody(root);
  // The true includes inactive objects. BuildBody has just switched the avatar off, so without it
  // the search would find nothing and no ragdoll would be built.
  if (auto* ik = root.gameObject()->GetComponentInChildren<AvatarIk>(true)) BuildRagdoll(root, *ik);
  // Floats above the name tag's anchor at 2.25, so the two do not cover each other.
  engine::GameObject* emoji = Shape("Emoji", &root, {0.0f, 2.7f, 0.0f}, {0.3f, 0.3f, 0.05f}, Paint("MatchEmoji", {1.0f, 0.85f, 0.1f}));
  emoji->SetActive(false);
  engine::GameObject* dance = engine::GameObject::Create("DanceCam", &root);
  dance->transform()->SetLocalPosition({0.0f, 2.0f, -3.5f});
  dance->AddComponent<engine::Camera>();
  dance->AddComponent<DanceCam>();
  // Its camera looks from 3.5 metres behind the player and stays off, so that the first-person
  // camera is the one in use until a dance.
  dance->SetActive(false);
  // Last, so that it finds every part above when it wakes.
  root.gameObject()->AddComponent<MPPlayerController>();
}

void RegisterAvatarTemplates(engine::Engine& engine) {
  const engine::MaterialPtr metal = Paint("MatchLooseMetal", {0.12f, 0.12f, 0.14f});
  for (const GunSpec& spec : kGuns) {
    // The template runs long after this loop, so it keeps a pointer into kGuns, which exists for
    // the whole program, and its own share of the material.
    const GunSpec* gun = &spec;
    engine.RegisterTemplate(std::string(kLooseGunPrefix) + spec.name, [gun, metal] {
      // Has the same 1.2 scale as the gun on the body, so the gun that flies off matches the one
      // that was held.
      engine::GameObject* loose = Shape(std::string("Loose") + gun->name, nullptr, engine::Vector3::zero(), gun->size * 1.2f, metal);
      loose->AddComponent<engine::BoxCollider>();
      loose->AddComponent<engine::Rigidbody>()->SetMass(3.0f);
      return loose;
    });
  }
  // The menu's weapon table: the avatar's guns, built hidden so that none of them runs.
  engine.RegisterTemplate(kMatchGunTableTemplate, [] {
    engine::GameObject* table = engine::GameObject::Create(kMatchGunTableTemplate);
    // Switched off before any gun is added, so that the components below are created on an
    // inactive object.
    table->SetActive(false);
    // Repeats the object names of the first-person rig down to the camera with its MPShooter. The
    // arm rig and the sway are left out, so the guns hang directly on the camera.
    engine::GameObject* holder = engine::GameObject::Create("FirstPersonCharacter", table->transform());
    engine::GameObject* cam = engine::GameObject::Create("FirstPersonCharacter_Cam", holder->transform());
    BuildGuns(*cam->transform(), *cam->AddComponent<MPShooter>());
    return table;
  });
}

// Gives other code the name, type and size of each gun without exposing GunSpec. The position in
// the list is the gun id.
std::vector<MatchGunEntry> MatchGunList() {
  std::vector<MatchGunEntry> list;
  for (const GunSpec& spec : kGuns) list.push_back({spec.name, spec.type, spec.size});
  return list;
}

}  // namespace game
