/*
 * Poses four control surfaces each frame from the plane's current rotation rates, each taken as a
 * share of its limit. Without a plane they keep their last pose.
 */
#include "game/vehicles/plane_flaps.h"

#include "engine/math/mathf.h"
#include "engine/math/vector3.h"
#include "game/vehicles/aviro_controls.h"

namespace game {

namespace {

/// rate / limit, 0 when the plane has no limit.
float Share(float rate, float limit) { return limit != 0.0f ? rate / limit : 0.0f; }

// Sets all three local angles, so any rest rotation on a part is replaced.
void Pose(const engine::Ref<engine::Transform>& part, engine::Vector3 euler) {
  if (engine::Transform* t = part.get()) t->SetLocalEulerAngles(euler);
}

}  // namespace

void PlaneFlaps::Start() { planeMovement = GetComponentInParent<AviroControls>(true); }

void PlaneFlaps::Update() {
  const AviroControls* plane = planeMovement.get();
  if (plane == nullptr) return;
  const float e = Share(plane->currentElevatorRotation, plane->maxElevatorRotation);
  const float a = Share(plane->currentAileronRotation, plane->maxAileronRotation);
  const float r = Share(plane->currentRudderRotation, plane->maxRudderRotation);
  Pose(elevator, {e * -30.0f, 0.0f, 0.0f});
  // The ailerons move in opposition: a share of 0.5 gives 22.5 degrees left and -22.5 right.
  Pose(aileronL, {a * 45.0f, 0.0f, 0.0f});
  Pose(aileronR, {a * -45.0f, 0.0f, 0.0f});
  // Only the rudder is clamped here, so a share of 1.5 still stops at -45.
  Pose(rudder, {0.0f, engine::Mathf::Clamp(-r * 45.0f, -45.0f, 45.0f), 0.0f});
}

}  // namespace game
