/*
 * Throws a car by setting its velocity and adding a spin, then damages it. The body and the
 * vehicle component are looked up separately, so either may be absent.
 */
#include "game/core/car_blast.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/math/mathf.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {
constexpr float kCarSpeedPerMass = 0.45f;
constexpr float kCarMinMass = 1.0f, kCarMaxMass = 100.0f;
constexpr float kCarTumble = -250.0f;
constexpr int kCarSideSpin = 100;
constexpr int32_t kCarBlastDamage = 1000;
}  // namespace

void BlastCar(engine::Transform& car, const engine::Vector3& pos, const engine::Vector3& at, float forceMultiplier) {
  if (auto* body = car.gameObject()->GetComponent<engine::Rigidbody>()) {
    const engine::Vector3 v = at - pos;
    // Replaces the old velocity: mass 20 gives a speed of 9, and from mass 100 up it stays at 45.
    body->SetVelocity(v.normalized() * engine::Mathf::Clamp(body->mass(), kCarMinMass, kCarMaxMass) * kCarSpeedPerMass);
    const float sideSpin = static_cast<float>(engine::Random::Range(-kCarSideSpin, kCarSideSpin));
    // `v` keeps its length here, so a farther hit point tumbles harder.
    body->AddRelativeTorque(v * kCarTumble * forceMultiplier + engine::Vector3::right() * sideSpin,
                            engine::ForceMode::Impulse);
  }
  if (auto* vehicle = car.gameObject()->GetComponent<VehicleParent>()) vehicle->TakeDamage(kCarBlastDamage);
}

}  // namespace game
