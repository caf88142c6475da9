// The match's short-lived things: the ring pools, grenades thrown over the network, the
// explosion with its damage to players by distance and cover, the dance grenade, the
// rocket's blast, dropped cash, scared people and broken fences and trees.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/net/network_view.h"
#include "engine/net/room_client.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/city/man_ai.h"
#include "game/city/police_helicopter.h"
#include "game/core/car_blast.h"
#include "game/core/extension_methods.h"
#include "game/core/ring_pool.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_audio_manager.h"
#include "game/multiplayer/mp_fx_manager.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/save/bank.h"

namespace game {

namespace {

// Ring sizes handed to TakeFromPool for aircraft ammunition. Plane and helicopter rockets share
// one count but sit in separate pools.
constexpr int32_t kAircraftBullets = 10;
constexpr int32_t kAircraftRockets = 8;
constexpr int32_t kGrenadePower = 10;
// Seconds. A fuse shorter than this makes SpawnGrenade throw the dance grenade; exactly 2.0 still
// gives the ordinary one.
constexpr float kDanceFuse = 2.0f;
constexpr int32_t kRocketGunId = 13;
constexpr int32_t kGrenadeGunId = 2;
// Damage at the very centre of a blast, for the local player and for others. BlastDamage falls
// from there to kBlastEdge at the radius.
constexpr float kOwnBlastCentre = 130.0f;
constexpr float kOtherBlastCentre = 110.0f;
constexpr float kBlastEdge = 10.0f;
constexpr float kLooseBodySpeed = 20.0f;
const engine::Vector3 kThrowLift{0.0f, 3.0f, 0.0f};
constexpr float kThrowSpin = 50.0f;

// NaN or infinity in a position or force would spread into physics and network messages, so the
// public entry points test their vectors with this first.
bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// Something other than `target` lies on the line from `from` to it.
bool Covered(const engine::Vector3& from, const engine::Collider& target) {
  engine::RaycastHit hit;
  const engine::Vector3 to = target.transform()->position();
  if (!engine::Physics::Linecast(from, to, hit)) return false;
  // The line ends at the target's own position, so hitting the target itself first means there is
  // no cover.
  return hit.collider.get() != &target;
}

}  // namespace

// A reused mark may still hang on the surface it was last attached to, so it is detached before
// being handed out.
engine::GameObject* MPGameManager::GetBulletDecal() {
  engine::GameObject* decal = TakeFromPool(bulletDecals, nextBulletMark, totalBulletMarks, bulletMark);
  if (decal != nullptr) decal->transform()->SetParent(nullptr);
  return decal;
}

engine::GameObject* MPGameManager::GetSnowBall() {
  engine::GameObject* ball = TakeFromPool(snowBalls, nextsnowBall, totalSnowBalls, snowBall);
  if (ball != nullptr) ball->SetActive(true);
  return ball;
}

// Aircraft ammunition is handed out switched off, unlike snowballs; the caller has to activate it
// once it is placed.
engine::GameObject* MPGameManager::GetPlaneBullet() {
  engine::GameObject* b = TakeFromPool(planeBullets, nextPlaneBullet, kAircraftBullets, planeBullet);
  if (b != nullptr) b->SetActive(false);
  return b;
}

engine::GameObject* MPGameManager::GetPlaneRocket() {
  engine::GameObject* r = TakeFromPool(planeRockets, nextPlaneRocket, kAircraftRockets, planeRocket);
  if (r != nullptr) r->SetActive(false);
  return r;
}

engine::GameObject* MPGameManager::GetHeliRocket() {
  engine::GameObject* r = TakeFromPool(HeliRockets, nextHeliRocket, kAircraftRockets, heliRocket);
  if (r != nullptr) r->SetActive(false);
  return r;
}

// Throws either a networked grenade or a pooled snowball, chosen by tPow: up to 10 is a grenade,
// above that a snowball. Both then share the same scale, velocity and spin code at the end.
void MPGameManager::SpawnGrenade(const engine::Transform& fakeNade, const engine::Vector3& force, float explodeDelay,
                                 int32_t tPow) {
  if (!Finite(force) || !std::isfinite(explodeDelay)) return;
  engine::GameObject* thrown = nullptr;
  if (tPow <= kGrenadePower) {
    engine::RoomClient* client = gameObject()->engine().FindModule<engine::RoomClient>();
    if (client == nullptr) return;
    const char* kind = explodeDelay < kDanceFuse ? MatchProtocol::kBoogieBomb : MatchProtocol::kGrenade;
    thrown = client->Instantiate(kind, fakeNade.position(), fakeNade.rotation());
    if (thrown == nullptr) return;
    // Appending keeps the list in throw order. The timer on the next line names no grenade;
    // ExplodeOldestGrenade takes the one at the front.
    activeGrenades.emplace_back(thrown->transform());
    Invoke("ExplodeOldestGrenade", std::max(0.0f, explodeDelay));
  } else {
    thrown = GetSnowBall();
    if (thrown == nullptr) return;
    thrown->transform()->SetPositionAndRotation(fakeNade.position(), fakeNade.rotation());
    // Reached after the pool has delivered a ball, so a throw that fails costs nothing.
    if (Bank* bank = Bank::Instance()) bank->DeductMoney(1);
  }
  thrown->transform()->SetLocalScale(fakeNade.lossyScale());
  auto* body = thrown->GetComponent<engine::Rigidbody>();
  if (body == nullptr) body = thrown->AddComponent<engine::Rigidbody>();
  // Setting the velocity, rather than adding to it, discards what a pooled ball kept from its last
  // flight. A force of (0, 0, 10) gives a velocity of (0, 3, 10) and a torque of (0, 0, 500).
  body->SetVelocity(force + kThrowLift);
  body->AddTorque(force * kThrowSpin);
}

// Timer target of SpawnGrenade. It takes the front grenade off the list, tells the other players,
// applies the blast on this client and then removes the object.
void MPGameManager::ExplodeOldestGrenade() {
  // A grenade gone meanwhile (its thrower left) is passed over; with none alive, nothing.
  while (!activeGrenades.empty() && !activeGrenades.front()) activeGrenades.erase(activeGrenades.begin());
  if (activeGrenades.empty()) return;
  engine::Transform* oldest = activeGrenades.front().get();
  activeGrenades.erase(activeGrenades.begin());
  // The kind is read back from the first character of the object's name, so renaming the grenade
  // objects changes which blast they get.
  const bool dance = !oldest->gameObject()->name.empty() && oldest->gameObject()->name.front() == '1';
  const engine::Vector3 at = oldest->position();
  if (playerAvatar) playerAvatar->ShowExplosionToOthers(at, dance);
  const float radius = static_cast<float>(grenadeRadius) * (dance ? kDanceReach : 1.0f);
  MakeExplosion(at, radius, 1.0f, dance, kGrenadeGunId);
  engine::RoomClient* client = gameObject()->engine().FindModule<engine::RoomClient>();
  // The grenade was created through the room client, so it is removed the same way; local
  // destruction is the fallback when there is no client.
  if (client != nullptr) {
    client->Destroy(oldest->gameObject());
  } else {
    engine::Destroy(oldest->gameObject());
  }
}

// The rocket's blast has half the grenade's radius and its own gun id. A null rocket still
// explodes; there is just no object to remove.
void MPGameManager::NetworkExplosion(const engine::Vector3& pos, engine::GameObject* rocket) {
  if (playerAvatar) playerAvatar->ShowExplosionToOthers(pos, false);
  MakeExplosion(pos, static_cast<float>(grenadeRadius / 2), 1.0f, false, kRocketGunId);
  if (rocket == nullptr) return;
  if (engine::RoomClient* client = gameObject()->engine().FindModule<engine::RoomClient>()) client->Destroy(rocket);
}

// Linear fall-off from atCentre at distance 0 to 10 at the radius. With radius 10 and centre 130,
// a distance of 5 gives 70, or 35 behind cover; a distance of 12 gives -14, which callers drop
// because it is below 1.
int32_t MPGameManager::BlastDamage(float d, float radius, float atCentre, bool covered) {
  // Written as a negated comparison so that a NaN radius is refused along with zero and negative
  // ones.
  if (!(radius > 0.0f) || !std::isfinite(d)) return 0;
  const float v = ExtensionMethods::Remap(d, radius, 0.0f, kBlastEdge, atCentre);
  if (!std::isfinite(v)) return 0;
  // Converting a float outside the integer's range is undefined, so the value is clamped before
  // the cast.
  const auto damage = static_cast<int32_t>(std::clamp(v, -1.0e6f, 1.0e6f));
  return covered ? damage / 2 : damage;
}

// Applies a blast to whatever colliders lie in reach. The dance variant returns early and hurts
// nobody; the ordinary one handles each collider by its tag and then plays sound and particles
// once.
void MPGameManager::MakeExplosion(const engine::Vector3& pos, float radius, float forceMultiplier, bool boogieNade,
                                  int32_t gunId) {
  if (!Finite(pos) || !std::isfinite(radius) || !std::isfinite(forceMultiplier)) {
    engine::Log::Warning("MPGameManager: an explosion with nonsense values is ignored");
    return;
  }
  // The sphere can touch a collider whose transform lies beyond the radius. That is why the damage
  // branches below still have to test for values under 1.
  const std::vector<engine::Collider*> reached = engine::Physics::OverlapSphere(pos, std::max(0.0f, radius), explosionMask);
  MPFxManager* fx = MPFxManager::Instance();
  MPAudioManager* audio = MPAudioManager::Instance();
  MPPlayerController* me = playerAvatar.get();

  if (boogieNade) {
    bool anyone = false;
    for (engine::Collider* c : reached) {
      if (c == nullptr) continue;
      if (c->CompareTag("OnlinePlayer")) {
        engine::NetworkView* view = c->transform()->root()->gameObject()->GetComponent<engine::NetworkView>();
        engine::RoomPlayer* owner = view != nullptr ? view->owner() : nullptr;
        if (owner != nullptr && me != nullptr && me->view() != nullptr) {
          // Another player's avatar is driven by its owner, so the dance is requested by message
          // instead of being started here.
          MatchProtocol::SendTo(*view, "DanceToBoogieNade", *owner);
        }
        if (MPUIManager* ui = MPUIManager::Instance()) ui->BlinkCrossHair(engine::Color::blue());
        anyone = true;
      } else if (c->CompareTag("Player")) {
        if (me != nullptr && c->transform()->root() == me->transform()) me->Dance(2);
        anyone = true;
      }
    }
    if (fx != nullptr) fx->PlayRainbow(pos);
    // Crickets play when the dance grenade caught no player.
    if (!anyone && audio != nullptr) audio->PlayGlobalAudio(audio->crickets);
    return;
  }

  for (engine::Collider* c : reached) {
    if (c == nullptr) continue;
    engine::Transform* t = c->transform();
    engine::Transform* parent = t->parent();
    const engine::Vector3 at = t->position();
    // The order of these tests matters: tagged objects are picked out first, then bodies without a
    // parent, so the final tree test can use parent without a null check.
    if (c->gameObject()->CompareTag("Tv")) {
      PoliceHelicopter* heli = parent != nullptr ? parent->gameObject()->GetComponent<PoliceHelicopter>() : nullptr;
      if (heli != nullptr) heli->Destruct(false);
    } else if (c->CompareTag("Car") && parent != nullptr) {
      BlastCar(*parent, pos, at, forceMultiplier);
    } else if (c->CompareTag("Player")) {
      // Only the local avatar is hurt directly, and only once the match has started; another
      // collider tagged Player is passed over.
      if (!gameStarted || me == nullptr || t->root() != me->transform()) continue;
      const int32_t damage = BlastDamage(engine::Vector3::Distance(pos, at), radius, kOwnBlastCentre, Covered(pos, *c));
      // Past the radius the fall-off reaches nothing: no damage below 1.
      if (damage >= 1) me->TakeDamageFromExplosion(damage, gunId);
    } else if (c->CompareTag("OnlinePlayer")) {
      if (!gameStarted || me == nullptr) continue;
      // The network view is expected two levels above the hit collider, so changing the avatar's
      // hierarchy breaks damage to other players.
      engine::Transform* grand = parent != nullptr ? parent->parent() : nullptr;
      engine::NetworkView* view = grand != nullptr ? grand->gameObject()->GetComponent<engine::NetworkView>() : nullptr;
      const int32_t damage = BlastDamage(engine::Vector3::Distance(pos, at), radius, kOtherBlastCentre, Covered(pos, *c));
      if (view != nullptr && damage >= 1) me->SendDamageToEnemy(*view, damage, at, gunId, false);
      if (MPUIManager* ui = MPUIManager::Instance()) ui->BlinkCrossHair(engine::Color::red());
    } else if (c->CompareTag("Fence")) {
      BreakFence(t);
    } else if (parent == nullptr) {
      if (engine::Rigidbody* body = c->GetComponent<engine::Rigidbody>()) {
        // The direction is normalised, so distance does not matter: a body straight along +x from
        // the centre leaves at (20, 0, 0) for a multiplier of 1.
        body->SetVelocity((at - pos).normalized() * kLooseBodySpeed * forceMultiplier);
      }
    } else if (parent->gameObject()->CompareTag("Tree")) {
      BreakTree(parent);
    }
  }
  if (audio != nullptr) audio->PlayGrenadeSound();
  if (fx != nullptr) fx->PlayExplosionPs(pos);
}

// Effects without damage: the client that set off the blast has already worked out who is hurt.
// The dance variant shows its rainbow and skips the grenade sound.
void MPGameManager::ShowExplosion(const engine::Vector3& pos, bool boogieNade) {
  if (!Finite(pos)) return;
  MPFxManager* fx = MPFxManager::Instance();
  if (boogieNade) {
    if (fx != nullptr) fx->PlayRainbow(pos);
    return;
  }
  if (MPAudioManager* audio = MPAudioManager::Instance()) audio->PlayGrenadeSound();
  if (fx != nullptr) fx->PlayExplosionPs(pos);
}

void MPGameManager::SpawnCash(const engine::Vector3& pos) {
  if (cash.empty() || !Finite(pos)) return;
  engine::GameObject* note = engine::Instantiate(cash, pos, engine::Quaternion::identity());
  if (note == nullptr) return;
  if (auto* body = note->GetComponent<engine::Rigidbody>()) {
    // A small hop upwards with a random sideways drift, so several notes dropped at one spot
    // spread out.
    body->SetVelocity({engine::Random::Range(-1.1f, 1.1f), 2.0f, engine::Random::Range(-1.1f, 1.1f)});
  }
  engine::Destroy(note, 40.0f);
}

// Without a local avatar the answer is 0, which a caller cannot tell apart from standing exactly
// at pos.
float MPGameManager::DistanceFromPlayer(const engine::Vector3& pos) const {
  const MPPlayerController* me = playerAvatar.get();
  return me != nullptr ? engine::Vector3::Distance(me->transform()->position(), pos) : 0.0f;
}

}  // namespace game
