/*
 * Turns the held fire button into shots, melee blows and rockets for the local player. Update runs
 * FireLoop, which paces the current gun with a shared timer and calls Shoot or DoSphereCastDamage;
 * Hit sorts what a ray struck by tag, and damage to players leaves through the avatar's
 * SendDamageToEnemy. Both ways of changing weapons end in Take, which sets CurrentGun and
 * currGunId together. The rocket lock and the timed buff work beside this by changing what firing
 * reads: rocketTarget, and the guns' gaps and damage.
 */
#include "game/multiplayer/mp_shooter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/net/network_view.h"
#include "engine/net/room_client.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/city/police_helicopter.h"
#include "game/core/progress_manager.h"
#include "game/fx/interactable.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_audio_manager.h"
#include "game/multiplayer/mp_fx_manager.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/player/look.h"
#include "game/save/bank.h"
#include "game/services/firebase_manager.h"
#include "game/ui/touch_controls.h"
#include "game/vehicles/vehicle_parent.h"
#include "game/vehicles/wheel.h"
#include "game/weapons/rocket.h"

namespace game {

namespace {

constexpr float kPowSeconds = 10.0f;
constexpr float kNameTagRay = 1000.0f;
constexpr float kNameTagPause = 0.3f;
// How far ahead the shot effect is aimed when the ray strikes nothing.
constexpr float kMissAhead = 50.0f;
constexpr float kLockRay = 600.0f;
// FindRocketTarget must see the same target in this many calls running before it locks.
constexpr int kLockSamples = 4;
constexpr int kHeavyGun = 17;
const engine::Color kOrange(1.0f, 0.686f, 0.0f);
const engine::Color kLocking(1.0f, 0.788f, 0.25f, 1.0f);

MPAudioManager* Audio() { return MPAudioManager::Instance(); }
MPUIManager* Ui() { return MPUIManager::Instance(); }

// Takes a pointer to the member rather than the clip, so the clip is read only once the audio
// manager is known to exist.
void Play(engine::AudioClipPtr MPAudioManager::*clip) {
  if (MPAudioManager* audio = Audio()) audio->PlayGlobalAudio(audio->*clip);
}

void Show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}

// The ids for which the avatar's "hasSniper" animation flag is switched on in Take and off on
// leaving.
bool IsSniper(int32_t id) { return id == 4 || id == 11 || id == 13; }

void Blink(const engine::Color& c) {
  if (MPUIManager* ui = Ui()) ui->BlinkCrossHair(c);
}

template <class T>
T* On(engine::Transform* t) {
  // Null in gives null out, so callers can pass a parent that may not exist.
  return t != nullptr ? t->gameObject()->GetComponent<T>() : nullptr;
}

// Stops early at the top of the hierarchy and returns null; two levels mean the parent's parent.
engine::Transform* Ancestor(engine::Transform* t, int levels) {
  for (int i = 0; i < levels && t != nullptr; ++i) t = t->parent();
  return t;
}

// An enemy's tag stands out on its background while it is in the crosshair.
void ShowTagBackground(engine::GameObject* tag, bool on) {
  if (auto* bg = tag != nullptr ? tag->GetComponent<engine::Image>() : nullptr) bg->SetEnabled(on);
}

MPPlayerController* Me() {
  MPGameManager* match = MPGameManager::Instance();
  return match != nullptr ? match->playerAvatar.get() : nullptr;
}

}  // namespace

// Null for an id outside the table and also for an empty slot, so each caller has to check.
MPWeapon* MPShooter::Gun(int32_t id) const {
  if (id < 0 || static_cast<size_t>(id) >= Guns.size()) return nullptr;
  return Guns[static_cast<size_t>(id)].get();
}

void MPShooter::Awake() {
  // A first loadout from the saved settings; Start replaces it with the avatar's when there is
  // one.
  look = engine::Ref<Look>(GetComponent<Look>());
  if (const ProgressManager* settings = ProgressManager::Instance()) {
    pGun = engine::Ref<MPWeapon>(Gun(settings->primaryWeapon));
    sGun = engine::Ref<MPWeapon>(Gun(settings->secondaryWeapon));
    gGun = engine::Ref<MPWeapon>(Gun(settings->grenadeWeapon));
    mGun = engine::Ref<MPWeapon>(Gun(settings->meleeWeapon));
  }
}

void MPShooter::Start() {
  // The avatar settles the loadout (an id outside the table falls back to its slot's).
  if (const MPPlayerController* me = GetComponentInParent<MPPlayerController>(true)) {
    pGun = engine::Ref<MPWeapon>(Gun(me->myPrimaryWeapon));
    sGun = engine::Ref<MPWeapon>(Gun(me->mySecondaryWeapon));
    gGun = engine::Ref<MPWeapon>(Gun(me->myGrenade));
    mGun = engine::Ref<MPWeapon>(Gun(me->myMelee));
    if (MPUIManager* ui = Ui()) {
      Firetouch = ui->fireButton;
      // Button and shooter are linked both ways: the button gets this shooter, and FireLoop reads
      // the button's state.
      if (TouchControls* button = Firetouch.get()) button->shooter = engine::Ref<MPShooter>(this);
      const MPWeapon* p = pGun.get();
      const MPWeapon* s = sGun.get();
      const MPWeapon* g = gGun.get();
      // Comes after the guns are looked up, since it shows their magazines and ammunition; a
      // missing gun counts as zero.
      ui->InitMyInventory(me->myPrimaryWeapon, p != nullptr ? p->magSize : 0, p != nullptr ? p->ammo : 0,
                          me->mySecondaryWeapon, s != nullptr ? s->magSize : 0, s != nullptr ? s->ammo : 0,
                          me->myGrenade, g != nullptr ? g->loadedBullets : 0, me->myMelee);
    }
  }
  if (const FirebaseManager* remote = FirebaseManager::Instance()) {
    // LagGateOpen reads these two values. Without the remote settings they keep what they had.
    max_ping = remote->GetMaxPing();
    use_lag_comp = remote->GetLC();
  }
}

void MPShooter::Update() {
  const float dt = engine::Time::deltaTime();
  // The name search casts a ray of its own, so it is skipped in a frame that fired.
  if (!FireLoop(dt)) FindEnemyName();
  MPUIManager* ui = Ui();
  if (ui == nullptr) return;
  if (engine::GameObject* lock = ui->ch_rocket.get()) {
    engine::Transform* t = lock->transform();
    // The rocket crosshair shrinks to 0.8 on a lock and grows back to 1 without one. From 1.0, a
    // frame of 0.025 seconds covers a fifth of the way, to 0.96.
    const float s = engine::Mathf::Lerp(t->localScale().x, rocketTarget ? 0.8f : 1.0f, 8.0f * dt);
    if (std::fabs(s - t->localScale().x) > 1e-4f) t->SetLocalScale({s, s, s});
  }
  // Only the pellet crosshair spreads; the others have nothing to move.
  if (ui->ch_spread && ui->ch_spread->activeInHierarchy()) ui->UpdateSpreadCrosshair(spreadTimer);
}

void MPShooter::OnDisable() {
  // The buff has changed the guns' own values, so it is taken back now rather than left on them
  // while this component is off.
  if (IsInvoking("DisablePow")) {
    CancelInvoke("DisablePow");
    DisablePow();
  }
}

// Returns true only when a shot or blow went out in this frame; a reload attempt does not count.
bool MPShooter::FireLoop(float dt) {
  const TouchControls* button = Firetouch.get();
  const MPUIManager* ui = Ui();
  // An open settings window holds fire even while the button is down.
  shoot = button != nullptr && button->active() && !(ui != nullptr && ui->settingIsOpen);
  MPWeapon* gun = CurrentGun.get();
  if (gun == nullptr) return false;
  bool fired = false;
  if (shoot && gun->CanShoot) {
    // ResetTimer stores exactly kRestTimer, so the equality holds just at the start of a burst and
    // the spin-up sound plays once.
    if (gun->rotator && timer == kRestTimer) Play(&MPAudioManager::machineGunStart);
    // A pistol's timer stands still while the button is held, so one press gives one shot;
    // ResetTimer or ResetPistolTimer readies the next.
    if (gun->type != WeaponType::Pistol) timer += dt * rateOfFireMultiplier;
    // With a gap of 0.1 and an extra load time of 0.5 the shot waits for the timer to pass 0.6.
    // The extra part is cleared after the shot, so it delays only the first one.
    if (timer > gun->timeGap + gun->extraLoadTime) {
      // An empty magazine turns the attempt into a reload, which the other players are told of as
      // well.
      if (gun->loadedBullets <= 0) {
        gun->Reload();
        if (MPPlayerController* me = Me()) me->SendReloadRPC();
      } else {
        // Hand weapons are left out because DoSphereCastDamage plays their bang itself, and only
        // when it strikes someone.
        if (gun->type != WeaponType::Hand) {
          const ProgressManager* settings = ProgressManager::Instance();
          const bool seasonal = settings != nullptr && settings->event_april_fools && gun->eventSound;
          if (MPAudioManager* audio = Audio()) audio->PlayGlobalAudio(seasonal ? gun->eventSound : gun->bang);
        }
        // A count of zero or less still fires one ray, and 64 bounds the work for one shot.
        const int32_t rays = std::clamp(gun->raysPerBullet, 1, 64);
        for (int32_t i = 0; i < rays; ++i) {
          if (gun->type == WeaponType::Hand) {
            DoSphereCastDamage();
          } else {
            Shoot();
          }
        }
        gun->extraLoadTime = 0.0f;
        fired = true;
      }
      timer = 0.0f;
    }
    // A gun without a gap or a magazine has no magazine's worth of time: the spread stays.
    const float span = gun->timeGap * static_cast<float>(gun->magSize);
    // The spread grows to its full value over one magazine's time: a gap of 0.1 and 30 rounds take
    // 3 seconds to go from 0 to 1.
    if (spreadTimer <= 1.0f && span > 0.0f && std::isfinite(span)) spreadTimer += dt / span;
    // The barrel takes two seconds to reach full spin and two to come to rest.
    rotTimer = engine::Mathf::MoveTowards(rotTimer, 1.0f, 0.5f * dt);
  } else {
    // After release the timer goes back to rest only when the gap has run out, so quick tapping
    // can't outpace the gun. A gap of 0.5 with the timer at 0.2 waits 0.3 seconds. The IsInvoking
    // test stops each idle frame from scheduling another reset.
    if (timer != kRestTimer && !IsInvoking("ResetTimer")) Invoke("ResetTimer", std::max(0.0f, gun->timeGap - timer));
    spreadTimer = 0.0f;
    rotTimer = engine::Mathf::MoveTowards(rotTimer, 0.0f, 0.5f * dt);
  }
  if (engine::Transform* barrel = gun->rotator.get()) {
    barrel->Rotate(engine::Vector3::forward(), 20.0f * rotTimer, engine::Space::Self);
  }
  return fired;
}

void MPShooter::ResetTimer() {
  timer = kRestTimer;
  if (MPWeapon* gun = CurrentGun.get()) gun->ResetExtraTimer();
}

void MPShooter::ResetPistolTimer() {
  if (CurrentGun && CurrentGun->type == WeaponType::Pistol) ResetTimer();
}

void MPShooter::UnAim() {
  if (MPPlayerController* me = Me()) me->Aim();
}

void MPShooter::ReAim() {
  // Aim toggles, so it must be called only while the avatar is not aiming.
  if (MPPlayerController* me = Me(); me != nullptr && !me->IsAiming) me->Aim();
}

// Without lag compensation the gate is open. With it, the ping may be at most max_ping, and having
// no room client closes the gate.
bool MPShooter::LagGateOpen() const {
  if (!use_lag_comp) return true;
  const engine::RoomClient* client = gameObject()->engine().FindModule<engine::RoomClient>();
  return client != nullptr && client->GetPing() <= max_ping;
}

// Fires one ray: picks origin and spread, lets Hit act on what was struck, tells the other
// players, then handles effects, recoil and the rocket. A gun with several rays per bullet runs
// all of this for each ray.
void MPShooter::Shoot() {
  MPWeapon* gun = CurrentGun.get();
  if (gun == nullptr) return;
  const engine::Transform* me = transform();
  MPPlayerController* avatar = Me();
  const bool aiming = avatar != nullptr && avatar->IsAiming;
  float h = 0.0f;
  float v = 0.0f;
  if (gun->spread > 0.0f) {
    // The curve and the gun's spread give the widest offset: 0.5 times 0.1 is 0.05 to either side
    // per unit ahead. Aiming cuts that to 0.015, or to 0.025 for a shotgun without a scope point.
    const float s = gun->spreadCurve.Evaluate(spreadTimer) * gun->spread;
    h = engine::Random::Range(-s, s);
    v = engine::Random::Range(-s, s);
  }
  engine::Vector3 origin = me->position();
  float factor = 1.0f;
  if (aiming) {
    factor = gun->type == WeaponType::ShotGun ? 0.5f : 0.3f;
    if (gun->scopePoint) {
      // With a scope the ray starts at the scope point, so it follows what the player sees through
      // it.
      origin = gun->scopePoint->position();
      factor = 0.3f;
    }
  }
  const engine::Vector3 direction = me->forward() + me->right() * (factor * h) + me->up() * (factor * v);
  engine::RaycastHit hit;
  const bool struck = engine::Physics::Raycast(origin, direction, hit, static_cast<float>(std::max(0, gun->range)), layers);
  // The notice decides what the others hear of the ray: Shot sends the plain message, Hit adds the
  // point and surface direction, and None sends nothing unless the gun is a grenade.
  const Notice notice = struck ? Hit(*gun, hit) : Notice::Shot;
  if (avatar != nullptr) {
    if (gun->type == WeaponType::Grenade || notice == Notice::Shot) {
      avatar->SendShootRPC();
    } else if (notice == Notice::Hit) {
      // Turns the forward axis onto the surface normal, so the effect on other screens faces out
      // of the surface.
      const engine::Quaternion turn = engine::Quaternion::FromToRotation(engine::Vector3::forward(), hit.normal);
      avatar->SendShootHitRPC(hit.point, turn.eulerAngles(), currGunId);
    }
  }
  // These slow guns drop the aim after 0.2 seconds and take it up again at 0.9. The comparison is
  // exact: a gap of 1.0 that the buff cuts to about 0.67 doesn't match while the buff lasts.
  if ((gun->timeGap == 1.0f || gun->timeGap == 1.2f) && aiming) {
    Invoke("UnAim", 0.2f);
    Invoke("ReAim", 0.9f);
  }
  // A launcher's effect is left to LaunchRocket, which plays it once the rocket is out.
  if (gun->type != WeaponType::launcher) {
    gun->ShootGunFx(struck ? hit.point : me->position() + me->forward() * kMissAhead);
  }
  if (Look* l = look.get()) l->SetRecoil(aiming ? gun->recoil * 0.5f : gun->recoil);
  // A grenade type with no shopAmmo or no damageForce doesn't frighten anyone; other shots do.
  const bool harmless = gun->type == WeaponType::Grenade && (gun->shopAmmo < 1 || gun->damageForce < 1);
  if (!harmless) {
    if (MPGameManager* match = MPGameManager::Instance()) match->ScarePeople(me->position(), gun->type == WeaponType::Grenade);
  }
  if (gun->type == WeaponType::launcher) LaunchRocket(*gun);
}

// The first matching tag or name decides, so the order of the branches matters. Branches that
// return early skip the common hit particle at the end and choose the notice themselves.
MPShooter::Notice MPShooter::Hit(MPWeapon& gun, const engine::RaycastHit& hit) {
  engine::Collider* collider = hit.collider.get();
  if (collider == nullptr) return Notice::Shot;
  engine::GameObject* object = collider->gameObject();
  engine::Transform* where = object->transform();
  const engine::Vector3 ahead = transform()->forward();
  MPFxManager* fx = MPFxManager::Instance();
  MPPlayerController* me = Me();
  const std::string& tag = object->tag;
  bool particle = true;
  Notice notice = Notice::Hit;
  if (tag == "NPC") {
    if (engine::Rigidbody* body = hit.rigidbody.get()) {
      // Half of damageForce goes in as an impulse along the aim: 100 pushes with 50.
      body->AddForce(ahead * (static_cast<float>(gun.damageForce) / 2.0f), engine::ForceMode::Impulse);
    }
    if (fx != nullptr) fx->PlayBlood(hit.point);
    Blink(engine::Color::red());
    return Notice::None;
  } else if (tag == "Wheel") {
    if (Wheel* wheel = object->GetComponentInParent<Wheel>()) wheel->Deflate();
    Blink(engine::Color::red());
  } else if (tag == "Phzx") {
    engine::Rigidbody* body = hit.rigidbody.get();
    if (body == nullptr) body = object->GetComponent<engine::Rigidbody>();
    // An object without a rigidbody gets one on its first hit, so that it can be knocked away.
    if (body == nullptr) body = object->AddComponent<engine::Rigidbody>();
    // Sets the speed instead of adding to it, so repeated hits don't build up: damageForce 100
    // gives 20.
    if (body != nullptr) body->SetVelocity(ahead * (static_cast<float>(gun.damageForce) / 5.0f));
  } else if (tag == "Act") {
    if (Interactable* thing = object->GetComponent<Interactable>()) thing->Interact(hit.point);
    Blink(engine::Color::green());
    return Notice::None;
  } else if (tag == "CDoor") {
    // The car sits directly above its door in the hierarchy; the helicopter is one level above its
    // body and two above its pilot.
    if (VehicleParent* car = On<VehicleParent>(where->parent())) car->TakeDamage(gun.gunDamage);
    Blink(kOrange);
  } else if (object->name == "HeliBody") {
    if (PoliceHelicopter* heli = On<PoliceHelicopter>(where->parent())) heli->TakeDamage(gun.gunDamage);
    Blink(kOrange);
  } else if (object->name == "Pilot") {
    if (PoliceHelicopter* heli = On<PoliceHelicopter>(Ancestor(where, 2))) heli->TakeDamageToPilot(gun.gunDamage);
    Blink(engine::Color::red());
  } else if (tag == "OnlinePlayer") {
    // Body hits count only while the connection is quick enough to trust.
    engine::NetworkView* view = On<engine::NetworkView>(Ancestor(where, 2));
    if (me != nullptr && view != nullptr && LagGateOpen()) {
      me->SendDamageToEnemy(*view, gun.GetDamageOverDistance(where->position()), hit.point, currGunId, false);
    }
    // Plays for a struck player even when the gate or SendDamageToEnemy held the damage back.
    // Returning Shot means the others get no hit point.
    Play(&MPAudioManager::fleshHit);
    return Notice::Shot;
  } else if (tag == "Head") {
    engine::NetworkView* view = On<engine::NetworkView>(where->root());
    // A head counts double, so 40 becomes 80. The doubling is done in 64 bits and clamped when it
    // is narrowed.
    const int64_t doubled = 2 * static_cast<int64_t>(gun.GetDamageOverDistance(where->position()));
    if (me != nullptr && view != nullptr) {
      me->SendDamageToEnemy(*view, static_cast<int32_t>(std::clamp<int64_t>(doubled, INT32_MIN, INT32_MAX)), hit.point,
                            currGunId, true);
    }
    Play(&MPAudioManager::fleshHit);
    return Notice::Shot;
  } else {
    BulletMark(gun, hit);
  }
  if (particle && fx != nullptr) fx->PlayHit(hit.point);
  return notice;
}

void MPShooter::BulletMark(const MPWeapon& gun, const engine::RaycastHit& hit) const {
  MPGameManager* match = MPGameManager::Instance();
  // The decal comes from the match manager; without one the shot leaves no mark.
  engine::GameObject* decal = match != nullptr ? match->GetBulletDecal() : nullptr;
  if (decal == nullptr) return;
  engine::Transform* t = decal->transform();
  // Lifted 0.01 off the surface, so the mark and the wall don't flicker through each other.
  t->SetPositionAndRotation(hit.point + hit.normal * 0.01f,
                            engine::Quaternion::FromToRotation(engine::Vector3::forward(), hit.normal));
  // The mark grows with damage: gunDamage 25 gives a scale of 1.5.
  const float size = 1.0f + static_cast<float>(gun.gunDamage) / 50.0f;
  t->SetLocalScale({size, size, size});
}

// A melee blow: collects the colliders within the gun's range, keeps the nearest that belongs to
// another player, and sends damage for that one alone.
void MPShooter::DoSphereCastDamage() {
  MPWeapon* gun = CurrentGun.get();
  MPPlayerController* me = Me();
  if (gun == nullptr) return;
  if (me != nullptr) me->SendShootRPC();
  if (gun->anim) gun->anim->SetTrigger("Shoot");
  // The blow is centred on the gun's fakeGrenade transform if it has one, otherwise on the gun
  // itself.
  const engine::Transform* point = gun->fakeGrenade ? gun->fakeGrenade.get() : gun->transform();
  const engine::Vector3 at = point->position();
  engine::Collider* struck = nullptr;
  float nearest = std::numeric_limits<float>::infinity();
  for (engine::Collider* c : engine::Physics::OverlapSphere(at, static_cast<float>(std::max(0, gun->range)))) {
    if (c == nullptr || (c->gameObject()->tag != "OnlinePlayer" && c->gameObject()->tag != "Head")) continue;
    // Never the own body.
    if (me != nullptr && c->transform()->root() == me->transform()) continue;
    // Measured to the collider's origin, not its surface. Head and body colliders compete here,
    // and the nearer one decides whether the damage is doubled.
    const float d = engine::Vector3::Distance(c->transform()->position(), at);
    if (d < nearest) {
      nearest = d;
      struck = c;
    }
  }
  if (struck != nullptr) {
    Blink(engine::Color::red());
    const bool head = struck->gameObject()->tag == "Head";
    const int64_t damage = head ? 2 * static_cast<int64_t>(gun->gunDamage) : gun->gunDamage;
    engine::NetworkView* view = On<engine::NetworkView>(struck->transform()->root());
    if (me != nullptr && view != nullptr) {
      me->SendDamageToEnemy(*view, static_cast<int32_t>(std::clamp<int64_t>(damage, INT32_MIN, INT32_MAX)), at, currGunId,
                            true);
    }
    Play(&MPAudioManager::fleshHit);
    if (MPAudioManager* audio = Audio()) audio->PlayGlobalAudio(gun->bang);
  }
  Play(&MPAudioManager::woosh);
}

void MPShooter::LaunchRocket(MPWeapon& launcher) {
  engine::RoomClient* client = gameObject()->engine().FindModule<engine::RoomClient>();
  engine::Transform* spawn = launcher.fakeRocket.get();
  // Without a room client or a launch point no rocket leaves, and the launcher's effect and
  // counter stay untouched.
  if (client == nullptr || spawn == nullptr) return;
  engine::GameObject* created = client->Instantiate(MatchProtocol::kRocket, spawn->position(), spawn->rotation());
  if (Rocket* rocket = created != nullptr ? created->GetComponent<Rocket>() : nullptr) {
    rocket->DestroyOnCollision = true;
    // Target and spawn point are handed over before Fire starts the rocket. The target is empty
    // unless FindRocketTarget has locked one.
    rocket->target = rocketTarget;
    rocket->rocketSpawn = launcher.fakeRocket;
    rocket->Fire(1.0f);
  }
  launcher.ShootGunFx(engine::Vector3::zero());
  launcher.UpdateBulletCounter();
  // The rocket shown on the launcher disappears, since the real one has just left from its place.
  spawn->gameObject()->SetActive(false);
}

void MPShooter::FindEnemyName() {
  // Off during the short pause after an enemy leaves the crosshair; HideEnemyName turns the search
  // on again.
  if (!findEnemyNT) return;
  const engine::Transform* from = look ? look->transform() : transform();
  engine::RaycastHit hit;
  MPPlayerController* seen = nullptr;
  if (engine::Physics::Raycast(from->position(), from->forward(), hit, kNameTagRay, enemyLM) && hit.transform) {
    seen = hit.transform->root()->gameObject()->GetComponent<MPPlayerController>();
    if (seen != nullptr && seen->IsMine()) seen = nullptr;
  }
  if (seen != nullptr && seen->NameTagText) {
    engine::GameObject* tag = seen->NameTagText->transform()->parent()->gameObject();
    // Looking from one enemy straight to another: the first one's tag goes.
    if (enemyNameInView && enemyNameInView.get() != tag) ShowTagBackground(enemyNameInView.get(), false);
    ShowTagBackground(tag, true);
    enemyNameInView = engine::Ref<engine::GameObject>(tag);
    return;
  }
  if (enemyNameInView) {
    // Stopping the search keeps later frames from scheduling the same call again. The tag stays
    // lit for 0.3 seconds, so a brief slip off the enemy doesn't make it flicker.
    findEnemyNT = false;
    Invoke("HideEnemyName", kNameTagPause);
  }
}

void MPShooter::HideEnemyName() {
  findEnemyNT = true;
  if (enemyNameInView) ShowTagBackground(enemyNameInView.get(), false);
  enemyNameInView = engine::Ref<engine::GameObject>();
}

// Each call is one sample of what the launcher points at. The counter belongs to targetToLock, and
// rocketTarget is what LaunchRocket hands to the rocket.
void MPShooter::FindRocketTarget() {
  const MPGameManager* match = MPGameManager::Instance();
  const MPWeapon* gun = CurrentGun.get();
  MPUIManager* ui = Ui();
  auto colour = [ui](const engine::Color& c) {
    if (ui != nullptr && ui->ch_rocket) {
      if (auto* image = ui->ch_rocket->GetComponent<engine::Image>()) image->color = c;
    }
  };
  if ((match != nullptr && match->InTheCar) || gun == nullptr || gun->type != WeaponType::launcher) return;
  engine::RaycastHit hit;
  engine::Transform* candidate = nullptr;
  if (engine::Physics::Raycast(transform()->position(), transform()->forward(), hit, kLockRay, rocketLayers) && hit.transform) {
    const std::string& tag = hit.transform->gameObject()->tag;
    if (tag == "Car" || tag == "Tv" || tag == "CDoor") candidate = hit.transform.get();
  }
  if (candidate == nullptr) {
    // Looking away drops both the lock and the progress towards one at once.
    rocketTarget = targetToLock = engine::Ref<engine::Transform>();
    tarLockCounter = 0;
    colour(engine::Color::white());
    return;
  }
  // Another target starts the count again. Samples 1 to 3 show the locking colour; the fourth
  // copies the target to rocketTarget and turns the crosshair red.
  if (targetToLock.get() != candidate) {
    targetToLock = engine::Ref<engine::Transform>(candidate);
    tarLockCounter = 0;
  }
  ++tarLockCounter;
  if (MPAudioManager* audio = Audio()) audio->PlayBlip();
  if (tarLockCounter >= kLockSamples) {
    rocketTarget = targetToLock;
    colour(engine::Color::red());
  } else {
    colour(kLocking);
  }
}

void MPShooter::SwitchWeapon(bool next) {
  MPWeapon* current = CurrentGun.get();
  // Cycling is refused during a reload, so the weapon isn't put away halfway through it.
  if (current != nullptr && current->IsReloading) return;
  const int32_t count = static_cast<int32_t>(Guns.size());
  if (count == 0) return;
  MPPlayerController* me = Me();
  if (IsSniper(currGunId) && me != nullptr && me->anim) me->anim->SetBool("hasSniper", false);
  if (currGunId == kHeavyGun && me != nullptr && me->controller) me->controller->SetWalkSpeed(9.0f);
  // One lap at most: with every other weapon locked the current one stays.
  int32_t id = currGunId;
  for (int32_t step = 0; step < count; ++step) {
    // Adding count keeps the step back from going negative: from 0 with 20 guns it lands on 19.
    id = next ? (id + 1) % count : (id - 1 + count) % count;
    const MPWeapon* g = Gun(id);
    if (id == currGunId || (g != nullptr && !g->IsLocked)) break;
  }
  if (id == currGunId) return;
  Take(id, true);
}

// Goes straight to the given weapon, without the reload and lock tests that cycling makes.
void MPShooter::SwitchWeaponDirectly(int32_t id) {
  if (Gun(id) == nullptr) {
    engine::Log::Warning("No match weapon of id " + std::to_string(id));
    return;
  }
  // Asks for CurrentGun too, so the very first weapon is still taken when its id already equals
  // currGunId.
  if (id == currGunId && CurrentGun) return;
  MPPlayerController* me = Me();
  if (me != nullptr && me->anim) me->anim->SetBool("hasSniper", false);
  Take(id, false);
}

// Does the actual change: hides the other guns, makes the new one current, then brings speed,
// network, animation, aim, crosshair and sound into line with it.
void MPShooter::Take(int32_t id, bool cycled) {
  MPWeapon* next = Gun(id);
  if (next == nullptr) return;
  MPWeapon* left = CurrentGun.get();
  if (left != nullptr && left->gameObject()->name == "Money_Rig") {
    // This weapon's ammunition stands for the player's money, so it is brought up to date from the
    // bank as it is put away.
    if (const Bank* bank = Bank::Instance()) left->ammo = bank->MyMoney;
  }
  // Goes through the whole table, not just the gun being left, so that one weapon at most stays
  // visible.
  for (const engine::Ref<MPWeapon>& gun : Guns) {
    if (gun && gun.get() != next && gun->gameObject()->activeSelf()) gun->gameObject()->SetActive(false);
  }
  next->gameObject()->SetActive(true);
  CurrentGun = engine::Ref<MPWeapon>(next);
  currGunId = id;
  // A gun put away in mid-reload with an empty magazine stays blocked; others may fire at once.
  if (!(next->IsReloading && next->loadedBullets <= 0)) next->CanShoot = true;
  next->UpdateBulletCounter();
  next->ResetExtraTimer();
  MPUIManager* ui = Ui();
  if (ui != nullptr) Show(ui->ch_rocket, next->type == WeaponType::launcher);
  MPPlayerController* avatar = GetComponentInParent<MPPlayerController>(true);
  if (avatar != nullptr) {
    avatar->ApplyWeaponSpeed(next->walkSpeedX);
    avatar->SwitchWeaponOverNetwork(id);
    if (IsSniper(id) && avatar->anim) avatar->anim->SetBool("hasSniper", true);
    // Aim toggles, so this ends the aim that belonged to the previous weapon.
    if (avatar->IsAiming) avatar->Aim();
  }
  if (ui != nullptr) {
    // More than one ray per bullet shows the spreading crosshair, otherwise the dot.
    const bool pellets = next->raysPerBullet > 1;
    Show(ui->ch_spread, pellets);
    Show(ui->ch_dot, !pellets);
  }
  // Weapon 0 comes out silently. Cycling plays the common switch sound, a direct choice the
  // weapon's own draw sound.
  if (id != 0) {
    if (MPAudioManager* audio = Audio()) audio->PlayGlobalAudio(cycled ? audio->switchGunSound : next->drawSound);
  }
}

void MPShooter::ReloadCurrentGun() {
  if (MPWeapon* gun = CurrentGun.get(); gun != nullptr && !gun->IsReloading) gun->Reload();
}

// Changes the guns in place, so each call with true needs exactly one with false after it; the
// nani flag in ActivatePow and DisablePow sees to that.
void MPShooter::ApplyBuff(bool on) {
  MPWeapon* s = sGun.get();
  MPWeapon* p = pGun.get();
  auto scale = [on](MPWeapon* g, float gapOn, float gapOff) {
    if (g == nullptr) return;
    g->timeGap = on ? g->timeGap * gapOn : g->timeGap * gapOff;
    if (on) {
      g->gunDamage = static_cast<int32_t>(std::min<int64_t>(2 * static_cast<int64_t>(g->gunDamage), INT32_MAX));
      g->damageForce = static_cast<int32_t>(std::min<int64_t>(2 * static_cast<int64_t>(g->damageForce), INT32_MAX));
    } else {
      g->gunDamage /= 2;
      g->damageForce /= 2;
    }
  };
  scale(s, 1.0f / 1.5f, 1.5f);
  scale(p, 1.0f / 1.5f, 1.5f);
  // The secondary gun is scaled twice. A gap of 0.3 and damage 30 become 0.1 and 120, and
  // switching off brings back 0.3 and 30. The primary gets one round: two thirds of the gap and
  // double damage.
  scale(s, 0.5f, 2.0f);
}

void MPShooter::ActivatePow() {
  // A second power-up during the buff neither stacks nor extends the ten seconds.
  if (nani) return;
  ApplyBuff(true);
  nani = true;
  if (MPUIManager* ui = Ui()) Show(ui->powUI, true);
  Play(&MPAudioManager::nani);
  Invoke("DisablePow", kPowSeconds);
  if (MPFxManager* fx = MPFxManager::Instance()) fx->MakeSkyRed();
}

void MPShooter::DisablePow() {
  // Reached from the timer or from OnDisable; the flag keeps the values from being scaled back
  // twice.
  if (!nani) return;
  ApplyBuff(false);
  nani = false;
  if (MPUIManager* ui = Ui()) Show(ui->powUI, false);
  if (MPFxManager* fx = MPFxManager::Instance()) fx->MakeSkyBlue();
}

void MPShooter::SetEventSounds() {
  const MPPlayerController* avatar = GetComponentInParent<MPPlayerController>(true);
  if (avatar == nullptr) return;
  // The avatar's gun models and the Guns table share their indices, so the loop stops at the
  // shorter of the two.
  for (size_t i = 0; i < avatar->avatarGuns.size() && i < Guns.size(); ++i) {
    engine::Transform* model = avatar->avatarGuns[i].get();
    auto* source = model != nullptr ? model->gameObject()->GetComponent<engine::AudioSource>() : nullptr;
    if (source != nullptr && Guns[i] && Guns[i]->eventSound) source->clip = Guns[i]->eventSound;
  }
}

const engine::MethodTable& MPShooter::Methods() const {
  // These strings must stay the same as the names this class passes to Invoke, CancelInvoke and
  // IsInvoking, so renaming a method means changing both places.
  static const engine::MethodTable table = engine::MethodTable::Of<MPShooter>(
      "MPShooter", {{"ResetTimer", &MPShooter::ResetTimer},
                    {"ResetPistolTimer", &MPShooter::ResetPistolTimer},
                    {"UnAim", &MPShooter::UnAim},
                    {"ReAim", &MPShooter::ReAim},
                    {"HideEnemyName", &MPShooter::HideEnemyName},
                    {"DisablePow", &MPShooter::DisablePow},
                    {"FindRocketTarget", &MPShooter::FindRocketTarget}});
  return table;
}

}  // namespace game
