/*
 * Toggles each cheat by reading the current value and writing the other one, so no flag is stored
 * here and the result tells which state now holds. The garage lookup and the delivery fit
 * together: a failed lookup gives an empty name, which Deliver refuses.
 */
#include "game/core/cheat_steps.h"

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace game {

namespace {
constexpr float kNormalGravity = -9.81f;
constexpr float kLowGravity = -2.0f;
}  // namespace

bool CheatSteps::LowGravity() {
  engine::Vector3 gravity = engine::Physics::gravity();
  // Exact on purpose: only the normal gravity turns low.
  gravity.y = gravity.y == kNormalGravity ? kLowGravity : kNormalGravity;
  engine::Physics::SetGravity(gravity);
  return gravity.y == kLowGravity;
}

bool CheatSteps::Scale(engine::Transform* body, float scale) {
  if (body == nullptr) return false;
  // Only y is compared but all three axes are written. With `scale` 3, a body at 1 goes to 3 and
  // the next call brings it back to 1.
  const float k = body->localScale().y == scale ? 1.0f : scale;
  body->SetLocalScale(engine::Vector3(k, k, k));
  return k == scale;
}

bool CheatSteps::SuperSpeed(engine::FirstPersonController* walker) {
  if (walker == nullptr) return false;
  // A speed other than 9, be it 19 or 5, becomes 9.
  const float speed = walker->GetSpeed() == kRunSpeed ? kFastRun : kRunSpeed;
  walker->SetWalkSpeed(speed);
  return speed == kFastRun;
}

std::string CheatSteps::GarageCar(const std::vector<std::string>& cars, int index) {
  // The sign is tested before the cast, as -1 would turn into a huge size_t.
  if (index < 0 || static_cast<size_t>(index) >= cars.size() || cars[static_cast<size_t>(index)].empty()) {
    engine::Log::Warning("GameManager: no garage car " + std::to_string(index));
    return {};
  }
  return cars[static_cast<size_t>(index)];
}

engine::GameObject* CheatSteps::Deliver(const engine::Transform* body, const std::string& name, const char* what) {
  if (name.empty()) {
    engine::Log::Warning(std::string("GameManager: no ") + what + " to deliver");
    return nullptr;
  }
  if (body == nullptr) {
    engine::Log::Warning("GameManager: no character to deliver " + name + " to");
    return nullptr;
  }
  if (!engine::Engine::Current().HasTemplate(name)) {
    engine::Log::Warning("GameManager: no vehicle template '" + name + "'; nothing delivered");
    return nullptr;
  }
  // Read from the body now, so the vehicle does not follow later movement.
  const engine::Vector3 at = body->position() + body->forward() * kDeliveryAhead + engine::Vector3::up() * kDeliveryUp;
  engine::GameObject* made = engine::Instantiate(name, nullptr);
  if (made == nullptr) return nullptr;
  made->transform()->SetPosition(at);
  return made;
}

}  // namespace game
