/*
 * Tracks the objects inside a trigger volume and, on the K key or a call to MakeClone, copies each
 * of them to one clone point. Entering and leaving both go through Subject, which maps a collider
 * to the whole person, vehicle or body it belongs to, so the list holds whole objects and not
 * their parts. Entries can become null while listed, so they are cleared out before the list is
 * used.
 */
#include "game/fx/clone_machine.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/math/quaternion.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/city/man_ai.h"
#include "game/player/player_controller.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

/// The copy wears what the original wears: the same accessories switched on.
void CopyLook(const ManAI& from, ManAI& to) {
  using Parts = std::vector<engine::Ref<engine::GameObject>>;
  // Member pointers let one loop handle all five lists. Parts are matched by index, so both people
  // must keep them in the same order; with 5 parts against 3, only the first 3 are copied.
  const Parts ManAI::*lists[] = {&ManAI::Headwear, &ManAI::Eyewear, &ManAI::Moustaches, &ManAI::Beards,
                                 &ManAI::Costumes};
  for (const Parts ManAI::*list : lists) {
    const Parts& source = from.*list;
    const Parts& target = to.*list;
    const size_t n = std::min(source.size(), target.size());
    for (size_t i = 0; i < n; ++i) {
      const engine::GameObject* worn = source[i].get();
      engine::GameObject* part = target[i].get();
      if (worn != nullptr && part != nullptr) part->SetActive(worn->activeSelf());
    }
  }
}

bool Listed(const std::vector<engine::Ref<engine::GameObject>>& list, const engine::GameObject* object) {
  return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == object; });
}

}  // namespace

// The order of the tests decides what gets copied. An object tagged Phzx is taken alone even when
// it is part of a vehicle, and a person is preferred to a vehicle above them. A rigidbody's object
// comes next, and the collider's own object is the last resort.
engine::GameObject* CloneMachine::Subject(engine::Collider& collider) {
  engine::GameObject* own = collider.gameObject();
  // A second player is no toy: the character and everything carried by it stay out.
  if (own->GetComponentInParent<PlayerController>(true) != nullptr) return nullptr;
  if (own->CompareTag("Phzx")) return own;
  if (ManAI* person = own->GetComponentInParent<ManAI>(true)) return person->gameObject();
  if (VehicleParent* vehicle = own->GetComponentInParent<VehicleParent>(true)) return vehicle->gameObject();
  if (engine::Rigidbody* body = collider.attachedRigidbody()) return body->gameObject();
  return own;
}

void CloneMachine::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::K)) MakeClone();
}

void CloneMachine::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject* subject = Subject(other);
  if (subject == nullptr) return;
  engine::Log::Info(subject->name + " entered = tag: " + subject->tag);
  std::erase_if(objectsToClone, [](const auto& entry) { return entry.get() == nullptr; });
  // Several colliders of one person lead to the same subject, and a second entry would make a
  // second copy.
  if (!Listed(objectsToClone, subject)) objectsToClone.emplace_back(subject);
}

void CloneMachine::OnTriggerExit(engine::Collider& other) {
  engine::GameObject* subject = Subject(other);
  if (subject == nullptr) return;
  engine::Log::Info(subject->name + " exited");
  // Finds the entry made on entering because Subject gives the same answer again, as long as the
  // object's tag and parents have not changed.
  std::erase_if(objectsToClone, [&](const auto& entry) { return entry.get() == nullptr || entry.get() == subject; });
}

void CloneMachine::MakeClone() {
  std::erase_if(objectsToClone, [](const auto& entry) { return entry.get() == nullptr; });
  const engine::Transform* spot = clonePos.get();
  if (spot == nullptr) {
    // With nothing listed there was nothing to copy, so a missing clone point is reported only
    // when it matters.
    if (!objectsToClone.empty()) engine::Log::Warning("CloneMachine: " + gameObject()->name + " has no clone point");
    return;
  }
  // Copies made here may enter the volume themselves; they join the list only at the next step.
  const std::vector<engine::Ref<engine::GameObject>> listed = objectsToClone;
  for (const engine::Ref<engine::GameObject>& entry : listed) {
    const engine::GameObject* original = entry.get();
    if (original == nullptr) continue;
    engine::GameObject* copy = engine::Instantiate(original);
    if (copy == nullptr) continue;
    // Each copy gets the same position and no rotation, whatever the pose of its original, so
    // several copies made at once start in the same place.
    copy->transform()->SetPositionAndRotation(spot->position(), engine::Quaternion::identity());
    // What follows is for people only; other objects are finished once they are placed.
    if (!original->CompareTag("PPL")) continue;
    // Switched on whatever its state in the original, whose capsule may be off at the moment of
    // copying.
    if (auto* capsule = copy->GetComponent<engine::CapsuleCollider>()) capsule->SetEnabled(true);
    ManAI* person = copy->GetComponent<ManAI>();
    if (person == nullptr) continue;
    person->Randomise = false;
    if (const ManAI* from = original->GetComponent<ManAI>()) CopyLook(*from, *person);
  }
}

const engine::MethodTable& CloneMachine::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<CloneMachine>("CloneMachine", {{"MakeClone", &CloneMachine::MakeClone}});
  return table;
}

}  // namespace game
