/*
 * Runs the character's weapons: firing, hits, rocket lock-on and switching. Update polls the fire
 * button through FireLoop, whose timer decides when Shoot may run; Shoot casts one ray from the
 * camera, and Hit picks the effect from the tag or name of what was struck. For a launcher,
 * LaunchRocket sends a rocket after the target locked by FindRocketTarget, which runs on its own
 * repeating timer. SwitchWeapon and SwitchWeaponDirectly put the old gun away and let Take make
 * Guns[currGunId] the CurrentGun, which the other steps read and which may be null.
 */
#include "game/weapons/shooter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/addons/first_person_controller.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture2d.h"
#include "engine/storage/player_prefs.h"
#include "game/city/follow_ai.h"
#include "game/city/man_ai.h"
#include "game/city/police_helicopter.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/fx/interactable.h"
#include "game/fx/particle_end_sound.h"
#include "game/player/look.h"
#include "game/save/bank.h"
#include "game/save/player_prefs_keys.h"
#include "game/ui/touch_controls.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/shatter_part.h"
#include "game/vehicles/vehicle_parent.h"
#include "game/vehicles/wheel.h"
#include "game/weapons/rocket.h"

namespace game {

namespace {

/// Whether a transform and all above it scale alike on every axis, so a child turned any
/// way keeps its shape under it (a stretched ground would stretch a mark into a strip).
bool ScalesEvenly(const engine::Transform* t) {
  for (; t != nullptr; t = t->parent()) {
    const engine::Vector3 s = t->localScale();
    const float lo = std::min({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    const float hi = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    // A zero axis fails at once; otherwise the axes may differ by 1%: (1, 1, 1.005) is even, (10,
    // 1, 10) is not. Signs are dropped, so a mirrored object still counts as even.
    if (!(lo > 0.0f) || hi > lo * 1.01f) return false;
  }
  return true;
}

constexpr float kLockRange = 600.0f;
// With a search every 0.1 s, four sightings in a row mean about 0.3 s on the same target.
constexpr int32_t kLockSamples = 4;
constexpr float kFirstLockSearch = 2.0f;
constexpr float kLockPeriod = 0.1f;
constexpr float kLockedScale = 0.8f;
constexpr float kCrosshairEase = 8.0f;
constexpr float kSpinRate = 0.5f;
constexpr float kBarrelDegrees = 20.0f;
// A shotgun of shorter range loses 4 damage a metre past 5 m.
constexpr int32_t kShotgunFalloffMaxRange = 49;
constexpr float kShotgunFalloffStart = 5.0f;
constexpr float kShotgunFalloffPerMetre = 4.0f;
// World height, not height above the person's feet.
constexpr float kHeadHeight = 2.3f;
constexpr float kHitAlpha = 0.75f;

const engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kOrange{1.0f, 0.686f, 0.0f, 1.0f};
const engine::Color kLocking{1.0f, 0.788f, 0.25f, 1.0f};

void Show(const engine::Ref<engine::GameObject>& object, bool show) {
  if (engine::GameObject* o = object.get()) o->SetActive(show);
}

/// The parent `levels` up from `t`, or null.
engine::Transform* Ancestor(engine::Transform* t, int levels) {
  for (int i = 0; i < levels && t != nullptr; ++i) t = t->parent();
  return t;
}

// Takes null, so a lookup through a missing parent gives null, as in On<FollowAI>(Ancestor(where,
// 2)).
template <class T>
T* On(engine::Transform* t) {
  return t != nullptr ? t->gameObject()->GetComponent<T>() : nullptr;
}

/// `value` wrapped into [0, size).
int Wrap(int value, int size) {
  // In C++ the remainder keeps the sign of the dividend: -1 % 5 is -1, which becomes 4 here. The
  // size must be above 0.
  const int r = value % size;
  return r < 0 ? r + size : r;
}

}  // namespace

void Shooter::Awake() {
  aud = GetComponent<engine::AudioSource>();
  cam = engine::Camera::main();
  look = GetComponent<Look>();
  anim = GetComponent<engine::Animator>();
}

void Shooter::Start() {
  // The main camera may not have been known yet while the scene was being built.
  if (!cam) cam = engine::Camera::main();
  if (!cam) cam = GetComponent<engine::Camera>();
  // The file keeps each count plus one; a missing key reads as 6.
  totalGrenades = std::max(0, engine::PlayerPrefs::GetInt(MyPlayerPrefs::grenades, MyPlayerPrefs::grenadesDefault + 1) - 1);
  totalBoogieNades =
      std::max(0, engine::PlayerPrefs::GetInt(MyPlayerPrefs::boogieNade, MyPlayerPrefs::boogieNadeDefault + 1) - 1);
  InvokeRepeating("FindRocketTarget", kFirstLockSearch, kLockPeriod);
}

void Shooter::Update() {
  FireLoop();
  const UIManager* ui = UIManager::Instance();
  if (engine::GameObject* lock = ui != nullptr ? ui->ch_rocket.get() : nullptr) {
    engine::Transform* t = lock->transform();
    const float goal = rocketTarget ? kLockedScale : 1.0f;
    // Closes a share of the gap per frame, about 13% at 60 frames a second, so the crosshair
    // changes fast at first and then settles.
    const float s = engine::Mathf::Lerp(t->localScale().x, goal, kCrosshairEase * engine::Time::deltaTime());
    t->SetLocalScale(engine::Vector3(s, s, s));
  }
}

void Shooter::TakeInput() {
  const TouchControls* button = Firetouch.get();
  shoot = button != nullptr && button->active();
}

// While the button is held the timer grows until it passes the gun's gap, plus any extra delay
// before a first shot; then the gun shoots or reloads and the timer starts again from 0. When the
// button is up, or CanShoot is false, ResetTimer is scheduled for the rest of the gap: with a gap
// of 0.5 s and the timer at 0.2 it runs 0.3 s later.
void Shooter::FireLoop() {
  TakeInput();
  Weapon* gun = CurrentGun.get();
  if (gun == nullptr) return;
  const float dt = engine::Time::deltaTime();
  if (shoot && gun->CanShoot) {
    if (gun->rotator && timer == kRested) AudioManager::Play(&AudioManager::machineGunStart);
    timer += dt * rateOfFireMultiplier;
    if (timer > gun->timeGap + gun->extraLoadTime) {
      if (gun->loadedBullets <= 0) {
        gun->Reload();
      } else {
        Shoot();
        gun->extraLoadTime = 0.0f;  // the extra delay is only for the first shot after a rest
      }
      // Also cleared after a reload call, so an empty gun asks for a reload once per gap and not
      // in each frame.
      timer = 0.0f;
    }
    spinTarget_ = 1.0f;
  } else {
    // A negative delay runs at once.
    if (timer != kRested && !IsInvoking("ResetTimer")) Invoke("ResetTimer", gun->timeGap - timer);
    spinTarget_ = 0.0f;
  }
  rotTimer = engine::Mathf::MoveTowards(rotTimer, spinTarget_, kSpinRate * dt);
  if (engine::Transform* barrel = gun->rotator.get()) {
    barrel->Rotate(engine::Vector3::forward(), kBarrelDegrees * rotTimer, engine::Space::Self);
  }
}

void Shooter::ResetTimer() {
  timer = kRested;
  if (Weapon* gun = CurrentGun.get()) gun->ResetExtraTimer();
}

void Shooter::Shoot() {
  Weapon* gun = CurrentGun.get();
  const engine::Camera* camera = cam.get();
  if (gun == nullptr || camera == nullptr) return;
  const engine::Transform* view = camera->transform();
  const bool hands = gun->type == WeaponType::Hand;

  float length = static_cast<float>(gun->range);
  // The giant cheat doubles the reach of the bare hands.
  if (hands) {
    const GameManager* hub = GameManager::Instance();
    const PlayerController* player = hub != nullptr ? hub->player.get() : nullptr;
    if (player != nullptr && player->transform()->localScale().y > 1.0f) length *= 2.0f;
  }
  float a = 0.0f;
  float b = 0.0f;
  // The spread is an offset added to a forward vector of length 1: with 0.1 the shot strays up to
  // 1 m sideways and 1 m up or down at 10 m ahead.
  if (gun->spread > 0.0f) {
    a = engine::Random::Range(-gun->spread, gun->spread);
    b = engine::Random::Range(-gun->spread, gun->spread);
  }
  const engine::Vector3 direction = view->forward() + view->right() * a + view->up() * b;
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(view->position(), direction, hit, length, layers)) Hit(*gun, hit);

  if (gun->type != WeaponType::launcher) gun->ShootGunFx();
  if (gun->isThrowable()) {
    // The delay tells the two counted throwables apart, and the comparison is exact, so a weapon's
    // explosionDelay must stay at 1.5 or 2.5 for its total to follow. With another value both
    // totals stay as they are.
    if (gun->explosionDelay == 1.5f) {
      totalBoogieNades = gun->ammo;
    } else if (gun->explosionDelay == 2.5f) {
      totalGrenades = gun->ammo;
    }
  }
  if (Look* view_look = look.get()) view_look->SetRecoil(gun->recoil);
  if (!hands) {
    // A throwable with no shop ammo or a force below 1 scares nobody, just like the bare hands
    // ruled out above.
    const bool harmless = gun->isThrowable() && (gun->shopAmmo < 1 || gun->damageForce < 1);
    if (!harmless) {
      if (GameManager* hub = GameManager::Instance()) hub->ScarePeople(view->position(), gun->isThrowable());
    }
  }
  if (gun->type == WeaponType::launcher) LaunchRocket(*gun);
}

// Tags are tested before names and the first match wins, so an object tagged CDoor is a door even
// if its name is HeliBody. What no branch claims gets a bullet mark, unless it was hit by hand.
// The hit particle is shown except on people, NPCs and Act objects.
void Shooter::Hit(Weapon& weapon, const engine::RaycastHit& hit) {
  engine::Collider* collider = hit.collider.get();
  if (collider == nullptr) return;
  engine::GameObject* object = collider->gameObject();
  engine::Transform* where = object->transform();
  const std::string& tag = object->tag;
  const std::string& name = object->name;
  const bool hands = weapon.type == WeaponType::Hand;
  const engine::Vector3 ahead = cam->transform()->forward();
  const engine::Vector3 push = ahead * static_cast<float>(weapon.damageForce);
  FxManager* fx = FxManager::Instance();
  UIManager* ui = UIManager::Instance();
  auto blink = [ui](const engine::Color& c) {
    if (ui != nullptr) ui->BlinkCrossHair(c);
  };
  bool particle = true;

  // A part of what was hit may be missing (a parent, a body, the component); then only
  // the blink and the particle show.
  if (tag == "PPL") {
    ManAI* person = object->GetComponent<ManAI>();
    if (hands) {
      if (person != nullptr) weapon.BulletHitTheMan(true, person);
    } else {
      if (person != nullptr) {
        bool headHit = false;
        const int32_t damage = PersonDamage(weapon, hit, headHit);
        person->TakeDamage(damage, push, headHit);
      }
      if (fx != nullptr) fx->PlayBloodPs(hit.point);
    }
    blink(kRed);
    particle = false;
  } else if (tag == "NPC") {
    engine::Rigidbody* body = collider->attachedRigidbody();
    if (hands) {
      if (body != nullptr) weapon.BulletHitTheMan(true, body);
    } else {
      if (body != nullptr) body->AddForce(push, engine::ForceMode::Impulse);
      if (fx != nullptr) fx->PlayBloodPs(hit.point);
      blink(kRed);
    }
    particle = false;
  } else if (tag == "Wheel") {
    if (Wheel* wheel = object->GetComponentInParent<Wheel>()) wheel->Deflate();
    blink(kRed);
  } else if (tag == "Phzx") {
    engine::Rigidbody* body = object->GetComponent<engine::Rigidbody>();
    // A prop without a body gets one on its first hit and keeps it. The velocity is set, not
    // added, so mass does not matter: a force of 50 gives 10 m/s.
    if (collider->attachedRigidbody() == nullptr) body = object->AddComponent<engine::Rigidbody>();
    if (body != nullptr) body->SetVelocity(ahead * (static_cast<float>(weapon.damageForce) / 5.0f));
    engine::Log::Info(name);
  } else if (tag == "Act") {
    if (Interactable* thing = object->GetComponent<Interactable>()) thing->Interact(hit.point);
    blink(kGreen);
    particle = false;
  } else if (tag == "CDoor") {
    if (VehicleParent* car = On<VehicleParent>(where->parent())) car->TakeDamage(weapon.gunDamage);
    if (hands) AudioManager::Play(&AudioManager::slap);
    blink(kOrange);
  } else if (name == "HeliBody") {
    if (PoliceHelicopter* heli = On<PoliceHelicopter>(where->parent())) heli->TakeDamage(weapon.gunDamage);
    blink(kOrange);
  } else if (name == "Pilot") {
    if (PoliceHelicopter* heli = On<PoliceHelicopter>(Ancestor(where, 2))) heli->TakeDamageToPilot(weapon.gunDamage);
    blink(kRed);
  } else if (name == "PDriver") {
    if (FollowAI* driver = On<FollowAI>(Ancestor(where, 2))) driver->TakeDamagePolice(weapon.gunDamage);
    blink(kRed);
  } else if (name.find("Fireworks") != std::string::npos) {
    if (where->childCount() > 0) {
      if (ParticleEndSound* show = On<ParticleEndSound>(where->GetChild(0))) show->Activate();
    }
  } else if (name == "Shatter") {
    engine::Log::Info("Shatter");
    if (ShatterPart* part = object->GetComponent<ShatterPart>()) part->Shatter();
  } else if (!hands) {
    BulletMark(weapon, hit);
  }
  if (particle) HitParticle(weapon, hit);
}

// Works out one hit on a person: shotgun falloff first, then doubling for a head hit. A shotgun
// with damage 60 and range 40 does 60 - 40 = 20 at 10 m, or 40 to the head. At 15 m nothing is
// left.
int32_t Shooter::PersonDamage(const Weapon& weapon, const engine::RaycastHit& hit, bool& headHit) const {
  int32_t damage = weapon.gunDamage;
  if (weapon.type == WeaponType::ShotGun && weapon.range <= kShotgunFalloffMaxRange) {
    const float distance =
        engine::Vector3::Distance(cam->transform()->position(), hit.collider->transform()->position());
    if (distance > kShotgunFalloffStart) {
      // The whole distance counts, not just the part past 5 m: at 5 m nothing is lost, at 6 m 24.
      damage = engine::Mathf::SaturatingSub(damage, engine::Mathf::TruncToInt(distance * kShotgunFalloffPerMetre));
      // Far pellets do nothing rather than heal.
      damage = std::max(0, damage);
    }
  }
  headHit = hit.point.y > kHeadHeight;
  // Saturating, so doubling a huge damage value stops at the largest integer instead of turning
  // negative.
  if (headHit) damage = engine::Mathf::SaturatingAdd(damage, damage);
  return damage;
}

void Shooter::BulletMark(const Weapon& weapon, const engine::RaycastHit& hit) const {
  GameManager* hub = GameManager::Instance();
  engine::GameObject* decal = hub != nullptr ? hub->GetBulletDecal() : nullptr;
  if (decal == nullptr) return;
  engine::Transform* t = decal->transform();
  t->SetPositionAndRotation(hit.point, engine::Quaternion::FromToRotation(engine::Vector3::forward(), hit.normal));
  const float size = 1.0f + static_cast<float>(weapon.gunDamage) / 50.0f;
  t->SetLocalScale(engine::Vector3(size, size, size));
  // It rides on what it marks unless that would distort it; then it stays where it was shot.
  engine::Transform* target = hit.transform.get();
  if (target != nullptr && ScalesEvenly(target)) t->SetParent(target, true);
}

void Shooter::HitParticle(const Weapon& weapon, const engine::RaycastHit& hit) const {
  FxManager* fx = FxManager::Instance();
  engine::ParticleSystem* ps = fx != nullptr ? fx->hitPs.get() : nullptr;
  if (ps == nullptr) return;
  engine::Collider* collider = hit.collider.get();
  // A ray hit has usable texture coordinates on a mesh collider; other shapes take the default
  // colour.
  if (dynamic_cast<engine::MeshCollider*>(collider) != nullptr) {
    // The colour of the texture where the shot landed; an unreadable one keeps the last colour.
    const auto* renderer = collider->gameObject()->GetComponent<engine::MeshRenderer>();
    const engine::MaterialPtr material = renderer != nullptr ? renderer->sharedMaterial() : nullptr;
    const auto texture =
        material != nullptr ? std::dynamic_pointer_cast<engine::Texture2D>(material->mainTexture()) : nullptr;
    if (texture != nullptr && texture->isReadable() && texture->width() > 0 && texture->height() > 0) {
      // Tiling multiplies the coordinate: on a 256-pixel texture tiled twice, 0.75 gives 384,
      // which wraps to pixel 128.
      const engine::Vector2 scale = material->mainTextureScale();
      // A coordinate of 1 or a tiled texture lands past the edge: wrap into the texture.
      const int x = Wrap(engine::Mathf::FloorToInt(hit.textureCoord.x * static_cast<float>(texture->width()) * scale.x),
                         texture->width());
      const int y = Wrap(engine::Mathf::FloorToInt(hit.textureCoord.y * static_cast<float>(texture->height()) * scale.y),
                         texture->height());
      engine::Color colour = texture->GetPixel(x, y);
      colour.a = kHitAlpha;
      ps->startColor = colour;
    }
  } else {
    ps->startColor = fx->defaultHitColor;
  }
  const float size = 2.0f + static_cast<float>(weapon.gunDamage) / 50.0f;
  ps->transform()->SetLocalScale(engine::Vector3(size, size, size));
  fx->PlayHit(hit.point);
}

// The active state tells whether the launcher's own rocket is free: inactive means it can go,
// active means a copy is needed. Without a rocket or a usable copy the method returns before a
// round is spent.
void Shooter::LaunchRocket(Weapon& launcher) {
  Rocket* own = rocket.get();
  if (own == nullptr) {
    engine::Log::Warning("Shooter: the launcher has no rocket");
    return;
  }
  Rocket* fired = own;
  if (own->gameObject()->activeSelf()) {
    // The first rocket still flies: a copy goes, and is gone after its blast.
    engine::GameObject* copy = engine::Instantiate(own->gameObject());
    fired = copy != nullptr ? copy->GetComponent<Rocket>() : nullptr;
    if (fired == nullptr) return;
    fired->DestroyOnCollision = true;
    fired->rocketSpawn = own->rocketSpawn;  // a copy is built afresh, without the scene's links
  } else {
    own->gameObject()->SetActive(true);
  }
  // In flight the rocket no longer follows the view.
  fired->transform()->SetParent(nullptr, true);
  // The target goes in before Fire, which reads it to choose between homing and a free flight with
  // gravity.
  fired->target = rocketTarget;
  fired->Fire(1.0f);
  --launcher.loadedBullets;
  launcher.UpdateBulletCounter();
  if (engine::Transform* shown = launcher.fakeRocket.get()) shown->gameObject()->SetActive(false);
  launcher.Invoke("LoadMagazine", launcher.timeGap);
}

// The three values are cleared together, because the next search reads the candidate and its count
// as a pair and starts afresh when there is no candidate.
void Shooter::ClearLock() {
  rocketTarget = nullptr;
  targetToLock = nullptr;
  tarLockCounter = 0;
}

// Locks in steps, one per call. The first sighting of a Car, a Tv or a CDoor makes it the
// candidate with count 1, and the fourth in a row makes it the rocket target. Looking away clears
// the lock. Moving straight to another target clears it too, and that one becomes the candidate on
// the next call, so it is locked four calls after it was first seen.
void Shooter::FindRocketTarget() {
  const GameManager* hub = GameManager::Instance();
  const Weapon* gun = CurrentGun.get();
  const engine::Camera* camera = cam.get();
  if ((hub != nullptr && hub->InTheCar) || gun == nullptr || gun->type != WeaponType::launcher || camera == nullptr) {
    return;
  }
  const engine::Transform* view = camera->transform();
  engine::RaycastHit hit;
  engine::Transform* found = nullptr;
  if (engine::Physics::Raycast(view->position(), view->forward(), hit, kLockRange, rocketLayers)) {
    found = hit.transform.get();
  }
  const std::string* tag = found != nullptr ? &found->gameObject()->tag : nullptr;
  if (tag == nullptr || (*tag != "Car" && *tag != "Tv" && *tag != "CDoor")) {
    ClearLock();
  } else if (!targetToLock) {
    targetToLock = found;
    tarLockCounter = 1;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayBlip();
  } else if (targetToLock.get() == found) {
    tarLockCounter = engine::Mathf::SaturatingAdd(tarLockCounter, 1);
    // Tested for equality so that the lock and its blip come once; the saturating count cannot
    // wrap round to 4 again.
    if (tarLockCounter == kLockSamples) {
      rocketTarget = found;
      if (AudioManager* audio = AudioManager::Instance()) audio->PlayBlip();
    }
  } else {
    ClearLock();
  }
  if (UIManager* ui = UIManager::Instance()) {
    // Red for a lock, amber while counting, white for neither. A locked target is still the
    // candidate as well, so the lock has to be tested first.
    ui->ColorCH(rocketTarget ? kRed : targetToLock ? kLocking : engine::Color::white());
  }
}

// The object names choose the total, so renaming a rig in the scene stops its count from being
// kept. Money works the other way round: the bank's balance is written into the weapon, or 0
// without a bank.
void Shooter::StoreThrowableCount(Weapon& weapon) {
  const std::string& name = weapon.gameObject()->name;
  // The one in the hand counts only while it is there: after the last throw it is gone.
  const int32_t held = engine::Mathf::SaturatingAdd(weapon.ammo, weapon.loadedBullets);
  if (name == "Grenade_Rig") {
    totalGrenades = held;
  } else if (name == "Boogie Bomb_Rig") {
    totalBoogieNades = held;
  } else if (name == "Money_Rig") {
    const Bank* bank = Bank::Instance();
    weapon.ammo = bank != nullptr ? bank->MyMoney : 0;
  }
}

Weapon* Shooter::Gun(int id) const {
  return id >= 0 && static_cast<size_t>(id) < Guns.size() ? Guns[static_cast<size_t>(id)].get() : nullptr;
}

void Shooter::SetRunSpeed(float speed) const {
  const GameManager* hub = GameManager::Instance();
  const PlayerController* player = hub != nullptr ? hub->player.get() : nullptr;
  if (player == nullptr) return;
  if (auto* walker = player->GetComponent<engine::FirstPersonController>()) walker->SetWalkSpeed(speed);
}

void Shooter::Leave() {
  Weapon* leaving = CurrentGun.get();
  if (leaving == nullptr) return;
  leaving->gameObject()->SetActive(false);
  Show(leaving->icon, false);
  if (leaving->isThrowable()) StoreThrowableCount(*leaving);
}

// Expects currGunId to be set already. An id without a gun changes nothing, so CurrentGun stays as
// it was.
void Shooter::Take() {
  Weapon* weapon = Gun(currGunId);
  if (weapon == nullptr) return;
  weapon->gameObject()->SetActive(true);
  Show(weapon->icon, true);
  CurrentGun = weapon;
  weapon->CanShoot = true;
  weapon->UpdateBulletCounter();
  weapon->ResetExtraTimer();
  if (const UIManager* ui = UIManager::Instance()) Show(ui->ch_rocket, weapon->type == WeaponType::launcher);
}

// Steps through Guns as a ring and takes the first one that is present and unlocked. With four
// guns, 3 in hand and 0 locked, next tries 0 and takes 1. Coming back to the start ends the lap,
// and Take then shows again the gun that was hidden at the top.
void Shooter::SwitchWeapon(bool next) {
  const int count = static_cast<int>(Guns.size());
  if (count == 0) return;
  if (currGunId == kHeavyGun) SetRunSpeed(kRunSpeed);
  if (Weapon* current = CurrentGun.get()) {
    current->gameObject()->SetActive(false);
    Show(current->icon, false);
  }
  // One lap at most: with everything else locked the current weapon stays.
  const int start = Wrap(currGunId, count);
  int id = start;
  for (int step = 0; step < count; ++step) {
    id = Wrap(next ? id + 1 : id - 1, count);
    const Weapon* candidate = Gun(id);
    if (id == start || (candidate != nullptr && !candidate->IsLocked)) break;
  }
  if (Gun(id) == nullptr) return;
  if (Weapon* leaving = CurrentGun.get(); leaving != nullptr && leaving->isThrowable()) StoreThrowableCount(*leaving);
  currGunId = id;
  Take();
  const Weapon* weapon = CurrentGun.get();
  if (const UIManager* ui = UIManager::Instance(); ui != nullptr && weapon != nullptr) {
    const bool spread = weapon->spread > 0.0f;
    Show(ui->ch_spread, spread);
    Show(ui->ch_dot, !spread);
    if (spread) Show(ui->ch_zoom, false);
  }
  // The normal speed was restored at the top, so just the heavy gun needs handling here.
  if (id == kHeavyGun) SetRunSpeed(kHeavyGunRunSpeed);
}

// Ignores IsLocked, unlike SwitchWeapon. The id is checked before Leave, so a bad one leaves the
// current gun in hand.
void Shooter::SwitchWeaponDirectly(int id) {
  if (Gun(id) == nullptr) {
    engine::Log::Warning("Shooter: no weapon with gun id " + std::to_string(id));
    return;
  }
  Leave();
  currGunId = id;
  Take();
  SetRunSpeed(id == kHeavyGun ? kHeavyGunRunSpeed : kRunSpeed);
}

const engine::MethodTable& Shooter::Methods() const {
  // The strings must match those given to Invoke, InvokeRepeating and IsInvoking, which go by
  // name. The table is static, so it is built on the first call and then shared.
  static const engine::MethodTable table = engine::MethodTable::Of<Shooter>(
      "Shooter", {{"ResetTimer", &Shooter::ResetTimer}, {"FindRocketTarget", &Shooter::FindRocketTarget}});
  return table;
}

}  // namespace game
