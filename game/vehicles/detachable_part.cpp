/*
 * Takes a part off its vehicle in one or two stages. Detach can first hang it on a hinge, leaving
 * it loose, and a later call without a joint removes the hinge and frees it for good.
 */
#include "game/vehicles/detachable_part.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/vehicles/f.h"

namespace game {

void DetachablePart::Start() {
  if (!vehicleBody) vehicleBody = F::GetTopmostParentComponent<engine::Rigidbody>(transform());
}

void DetachablePart::Detach(bool makeJoint) {
  // A loose part can still be freed but not hinged again; a freed part ignores further calls.
  if (detached || (makeJoint && loose)) return;
  engine::Rigidbody* car = vehicleBody.get();
  // The velocity at the part's own position includes the car's spin, so the part leaves at the
  // speed it was moving.
  const engine::Vector3 velocity = car != nullptr ? car->GetPointVelocity(transform()->position()) : engine::Vector3::zero();
  // A body of its own moves by itself, off the vehicle's hierarchy.
  transform()->SetParent(nullptr);
  const int layer = engine::LayerMask::NameToLayer("Detachable Part");
  if (layer >= 0) gameObject()->SetLayer(layer);
  if (makeJoint) {
    // Swinging on a hinge at its edge.
    engine::Rigidbody* own = body.get();
    if (own == nullptr) own = gameObject()->AddComponent<engine::Rigidbody>();
    own->SetMass(mass);
    own->SetVelocity(velocity);
    body = own;
    auto* joint = gameObject()->AddComponent<engine::HingeJoint>();
    joint->SetAxis(hingeAxis);
    joint->SetConnectedBody(car);
    hinge = joint;
    loose = true;
    return;
  }
  if (engine::HingeJoint* joint = hinge.get()) engine::Destroy(joint);
  hinge = nullptr;
  engine::Rigidbody* own = body.get();
  // A part that was loose already has a body, which is reused.
  if (own == nullptr) own = gameObject()->AddComponent<engine::Rigidbody>();
  own->SetMass(mass);
  own->SetVelocity(velocity);
  body = own;
  loose = false;
  detached = true;
}

}  // namespace game
