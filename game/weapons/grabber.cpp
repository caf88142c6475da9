/*
 * Decides which action buttons the player sees by casting a ray along the view. A repeating check
 * takes the first collider ahead, turns its object's tag and the weapon in hand into an Offer, and
 * passes that to the UI. IsGrabbing cuts this short: while something is held, only the grab button
 * is refreshed. Two further queries return the object ahead on demand, each with its own range and
 * layers.
 */
#include "game/weapons/grabber.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/spring_joint.h"
#include "game/core/game_manager.h"
#include "game/player/player_controller.h"
#include "game/ui/ui_manager.h"
#include "game/weapons/gun_id.h"
#include "game/weapons/weapon.h"

namespace game {

namespace {

constexpr float kFocusDistance = 200.0f;
/// The pick-up ray starts this far ahead, clear of the character's own body.
constexpr float kPickupRayStart = 1.0f;
/// Grenades thrown harder than this are the money and dance grenades: no ammunition.
constexpr int32_t kPlainGrenadePow = 10;

/// The object of the first collider on the ray, or null.
engine::GameObject* FirstHit(const engine::Vector3& origin, const engine::Vector3& direction, float distance,
                             int layers) {
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(origin, direction, hit, distance, layers)) return nullptr;
  const engine::Collider* collider = hit.collider.get();
  return collider != nullptr ? collider->gameObject() : nullptr;
}

/// The city shooter's weapon in hand, or null.
const Weapon* CurrentGun() {
  const GameManager* hub = GameManager::Instance();
  const Shooter* shooter = hub != nullptr ? hub->shooter.get() : nullptr;
  return shooter != nullptr ? shooter->CurrentGun.get() : nullptr;
}

/// The buttons one look offers.
struct Offer {
  bool money = false;
  bool weapon = false;
  bool trial = false;  // the gun in view is on trial: no price tag
  bool ammo = false;
  bool grab = false;
  bool door = false;
  bool garage = false;
  bool interact = false;
};

// The branches exclude each other, so one look offers at most one button, and an unlisted tag
// offers none. With a null gun, neither ammunition nor grabbing is offered.
Offer OfferFor(const engine::GameObject& seen, const Weapon* gun) {
  Offer offer;
  const std::string& tag = seen.tag;
  if (tag == "Money") {
    offer.money = true;
  } else if (tag == "WPN") {
    offer.weapon = true;
    const GunId* id = seen.GetComponent<GunId>();
    offer.trial = id != nullptr && id->tempUnlock;
  } else if (tag == "Ammo") {
    offer.ammo = gun != nullptr && gun->type != WeaponType::Hand && gun->type != WeaponType::Grenade;
  } else if (tag == "Nade") {
    // The limit is inclusive: a grenade with throwPow 10 still gets the ammo button, one with 11
    // does not.
    offer.ammo = gun != nullptr && gun->type == WeaponType::Grenade && gun->throwPow <= kPlainGrenadePow;
  } else if (tag == "Phzx" || tag == "NPC") {
    const std::string handName = gun != nullptr ? gun->gameObject()->name : std::string();
    if (handName == "Slap_Rig" || handName == "Money_Rig") {
      if (seen.name == "CMO(Clone)") {
        offer.money = true;
      } else {
        // An object that already carries a SpringJoint can't be grabbed.
        offer.grab = seen.GetComponent<engine::SpringJoint>() == nullptr;
      }
    }
  } else if (tag == "HDoor") {
    offer.door = true;
  } else if (tag == "Propt") {
    offer.garage = true;
  } else if (tag == "Act") {
    offer.interact = true;
  }
  return offer;
}

}  // namespace

void Grabber::Start() {
  owner_ = GetComponentInParent<PlayerController>(true);
  InvokeRepeating("CheckPickup", kPickupPeriod, kPickupPeriod);
}

engine::GameObject* Grabber::GetObjectInView() const {
  const engine::Transform* eye = transform();
  return FirstHit(eye->position(), eye->forward(), static_cast<float>(grabDistance), grabLayer);
}

engine::GameObject* Grabber::GetObjecttoFocus() const {
  const engine::Transform* eye = transform();
  return FirstHit(eye->position(), eye->forward(), kFocusDistance, focusLayer);
}

void Grabber::CheckPickup() {
  UIManager* ui = UIManager::Instance();
  // A held body that went away (its chunk unloaded) counts as dropped.
  if (IsGrabbing) {
    const PlayerController* owner = owner_.get();
    // With no owner there is no grabbedRB to check, so the flag stays set.
    if (owner != nullptr && !owner->grabbedRB) IsGrabbing = false;
  }
  if (IsGrabbing) {
    if (ui != nullptr) ui->ShowGrabButton(true);  // so that the player can drop
    // Leaving before the cast means the other buttons keep the state of the last full check.
    return;
  }
  const engine::Transform* eye = transform();
  const engine::Vector3 forward = eye->forward();
  // The start moves ahead but the length stays grabDistance, so the reach grows by 1: a
  // grabDistance of 3 covers 1 to 4 from the eye. GetObjectInView starts at the eye and uses
  // grabLayer, so the two can disagree.
  const engine::GameObject* seen = FirstHit(eye->position() + forward * kPickupRayStart, forward,
                                            static_cast<float>(grabDistance), engine::Physics::DefaultRaycastLayers);
  // Seeing nothing gives an all-false Offer, which clears the buttons of the previous look.
  const Offer offer = seen != nullptr ? OfferFor(*seen, CurrentGun()) : Offer{};
  if (ui == nullptr) return;
  ui->ShowMoneyButton(offer.money);
  ui->ShowWeaponBuyButton(offer.weapon, offer.trial);
  ui->ShowAmmoBuyButton(offer.ammo);
  ui->ShowGrabButton(offer.grab);
  ui->ShowDoorButton(offer.door);
  ui->ShowInteractButton(offer.interact);
  ui->ShowGarageButton(offer.garage);
}

const engine::MethodTable& Grabber::Methods() const {
  // Start schedules the check by this name, so change both together.
  static const engine::MethodTable table =
      engine::MethodTable::Of<Grabber>("Grabber", {{"CheckPickup", &Grabber::CheckPickup}});
  return table;
}

}  // namespace game
