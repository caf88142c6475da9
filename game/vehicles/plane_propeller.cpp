/*
 * Eases a power value towards the plane's throttle and uses it to choose between a spinning blade
 * and a disc. Start draws a random angle and spin factor, so propellers side by side do not turn
 * in step.
 */
#include "game/vehicles/plane_propeller.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/vehicles/aviro_controls.h"

namespace game {

namespace {
void Show(const engine::Ref<engine::GameObject>& object, bool show) {
  if (engine::GameObject* o = object.get(); o != nullptr && o->activeSelf() != show) o->SetActive(show);
}
}  // namespace

void PlanePropeller::Start() {
  planeMovement = GetComponentInParent<AviroControls>(true);
  lowrot = static_cast<float>(engine::Random::Range(0, 360));
  randomizer = engine::Random::Range(0.7f, 1.3f);
}

void PlanePropeller::Update() {
  const AviroControls* plane = planeMovement.get();
  if (plane == nullptr) return;
  const float dt = engine::Time::deltaTime();
  power = engine::Mathf::Lerp(power, plane->throttle, dt);
  const bool disc = power > kDiscFrom;
  Show(high, disc);
  Show(low, !disc);
  // The blade's angle is held while the disc shows and carries on from there.
  if (disc) return;
  // Kept within a turn so the angle stays precise however long the engine runs.
  lowrot = std::fmod(lowrot + dt * randomizer * (power + 0.05f) * kSpin, 360.0f);
  if (engine::GameObject* blade = low.get()) {
    // Only the roll is replaced; the other two angles are read back and kept.
    const engine::Vector3 euler = blade->transform()->localEulerAngles();
    blade->transform()->SetLocalEulerAngles({euler.x, euler.y, lowrot});
  }
}

}  // namespace game
