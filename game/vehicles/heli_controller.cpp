/*
 * Turns stick, mouse and throttle input into forces and spin on a rigid body. Update reads the
 * tilt into _input, or clears it when nobody flies; FixedUpdate then moves the engine force,
 * places the pivot and, once airborne, steers. The order within a step matters: _takeOff is
 * settled first from the force the last step left, Throttle and Steer depend on it, and _lastPos
 * is stored at the end for the next step's sink test. The weapon runs apart from this, as a chain
 * of calls by name.
 */
#include "game/vehicles/heli_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/vehicles/mount_fire.h"

namespace game {

namespace {

using engine::Vector3;

constexpr float kEngineDecay = 0.6f;      // per second, always
constexpr float kUnflownDecay = 0.3f;     // share of full force per second, nobody flying
constexpr float kCruiseShare = 0.9f;      // where a released throttle settles in the air
constexpr float kThrottleUp = 0.8f;       // share of full force per second at full throttle
constexpr float kThrottleDown = 0.15f;
constexpr float kLift = 0.8f;             // lift per unit of engine force with the throttle open
constexpr float kDownPull = 0.2f;         // downward pull per unit of engine force
constexpr float kSinkCatch = 5000.0f;     // extra lift per metre sunk in one step
constexpr float kLevelling = 0.1f;
constexpr float kBraking = 0.2f;
constexpr float kKnifeEdgeLoss = 10.0f;
constexpr float kThrustRegain = 2.0f;
constexpr float kBulletSpeed = 350.0f;
constexpr float kRocketSpeed = 100.0f;
constexpr float kMouseLimit = 2.0f;

/// The mouse axis `value` into the tilt pair (positive, negative); larger values change nothing.
void MouseTilt(float value, float& positive, float& negative) {
  if (value > 0.0f && value < kMouseLimit) {
    positive = value;
  } else if (value < 0.0f && value > -kMouseLimit) {
    negative = -value;
  } else if (value == 0.0f) {
    positive = negative = 0.0f;
  }
}

/// A local Euler angle within the tilt limit of level.
bool WithinLimit(float angle, float maxAngle, float minAngle) { return angle < maxAngle || angle > minAngle; }

}  // namespace

void HeliController::Awake() {
  if (engine::Transform* pivot = transform()->Find("HeliPivot")) _heliPivot = pivot->gameObject();
  _curAcceleration = Acceleration;
  // Euler angles run from 0 to 360, so a tilt of -25 reads as 335. This is worked out once; a
  // later change of MaxAngle does not reach it.
  _minAngle = 360.0f - MaxAngle;
  _rigidbody = GetComponent<engine::Rigidbody>();
  _lastPos = transform()->position();
}

void HeliController::Update() {
  if (!EnableControls) {
    // Nobody at the stick: no tilt held over from the last flight.
    _input.fill(0.0f);
    _anyInput = false;
    return;
  }
  ReadInput();
}

void HeliController::ReadInput() {
  if (MouseControl) {
    MouseTilt(engine::Input::GetAxis("Mouse X"), _input[0], _input[1]);
    MouseTilt(engine::Input::GetAxis("Mouse Y"), _input[2], _input[3]);
  } else {
    const float h = engine::Input::GetAxis("Horizontal3");
    const float v = engine::Input::GetAxis("Vertical3");
    _input[0] = h > 0.0f ? h : 0.0f;
    _input[1] = h < 0.0f ? -h : 0.0f;
    _input[2] = v > 0.0f ? v : 0.0f;
    _input[3] = v < 0.0f ? -v : 0.0f;
  }
  // Yaw and throttle are not counted, so Steer brakes the helicopter while it merely turns or
  // climbs.
  _anyInput = std::any_of(_input.begin(), _input.end(), [](float x) { return x > 0.0f; });
}

void HeliController::FixedUpdate() {
  engine::Rigidbody* body = _rigidbody.get();
  if (body == nullptr) return;
  const float dt = engine::Time::fixedDeltaTime();
  const float full = MaxEngineForce;
  _forceToTakeOff = kTakeOffShare * full;
  _takeOff = CurEngineForce > _forceToTakeOff;
  // An absolute amount, not a share of the full force: 0.6 per second, beside the 160 that full
  // throttle adds at a full force of 200.
  CurEngineForce -= kEngineDecay * dt;
  if (EnableControls) {
    Throttle(dt, engine::Input::GetAxis("Vertical2"));
  } else {
    CurEngineForce -= dt * kUnflownDecay * full;
  }
  CurEngineForce = engine::Mathf::Clamp(CurEngineForce, 0.0f, std::max(full, 0.0f));
  LevelPivot();
  if (_takeOff) Steer(dt);
  const float height = transform()->position().y;
  // A soft ceiling: at 160 m with a limit of 150 the velocity is drawn towards 10 m/s downwards,
  // faster the higher it gets, and sideways speed fades as well.
  if (height > MaxHeight) {
    body->SetVelocity(Vector3::Lerp(body->velocity(), Vector3::down() * (height - MaxHeight), dt));
  }
  _lastPos = transform()->position();
}

void HeliController::Throttle(float dt, float throttle) {
  engine::Rigidbody& body = *_rigidbody;
  const float full = MaxEngineForce;
  if (throttle == 0.0f) {
    if (!_takeOff) return;
    // Settles from either side: at a full force of 200 the target is 180, approached by at most
    // 180 per second.
    CurEngineForce = engine::Mathf::MoveTowards(CurEngineForce, kCruiseShare * full, kCruiseShare * full * dt);
    body.AddForce(Vector3::down() * (CurEngineForce * kDownPull));
    body.AddForce(Vector3::up() * (body.mass() * kHover));
  } else if (throttle > 0.0f) {
    CurEngineForce += throttle * dt * kThrottleUp * full;
    if (_takeOff) {
      // Positive when the helicopter has dropped since the last step; 0.02 m gives 100 of extra
      // lift on top of the engine's share.
      const float sunk = _lastPos.y - transform()->position().y;
      const float catchUp = sunk > 0.0f ? sunk * kSinkCatch : 0.0f;
      body.AddForce(Vector3::up() * (catchUp + kLift * CurEngineForce));
    }
  } else {
    CurEngineForce += throttle * dt * kThrottleDown * full;
    if (_takeOff) body.AddForce(Vector3::down() * (CurEngineForce * kDownPull));
  }
}

void HeliController::LevelPivot() {
  engine::GameObject* pivot = _heliPivot.get();
  if (pivot == nullptr) return;
  // The heading alone, level: the camera swings round with the helicopter, not its tilt.
  pivot->transform()->SetPositionAndRotation(transform()->position(),
                                             engine::Quaternion::Euler(0.0f, transform()->eulerAngles().y, 0.0f));
}

void HeliController::Steer(float dt) {
  engine::Rigidbody& body = *_rigidbody;
  const engine::Transform& t = *transform();
  const Vector3 forward = t.forward();
  const Vector3 right = t.right();
  // Each call starts from the spin the previous one left, so the order of the corrections below
  // counts. The target covers all three axes, so a tilt call also damps the yaw a little.
  auto turnTowards = [&body](Vector3 target, float factor) {
    body.SetAngularVelocity(Vector3::Lerp(body.angularVelocity(), target, factor));
  };

  if (EnableControls) {
    const float yaw = engine::Input::GetAxis("Horizontal2");
    const Vector3 spin = body.angularVelocity();
    if (yaw != 0.0f) {
      turnTowards(Vector3(spin.x, yaw * RotationSpeed, spin.z), dt);
    } else {
      turnTowards(Vector3(spin.x, 0.0f, spin.z), dt * StabilizationForce);
    }
  }

  const Vector3 euler = t.localEulerAngles();
  const float x = euler.x;
  const float z = euler.z;
  // 350 is a tilt of -10 and passes because it exceeds 335; 30 fails. Beyond the limit the stick
  // is ignored both ways on that axis, and the correction further down turns the helicopter back.
  const bool rollFree = WithinLimit(z, MaxAngle, _minAngle);
  const bool pitchFree = WithinLimit(x, MaxAngle, _minAngle);
  if (rollFree && _input[0] > 0.0f) turnTowards(-forward * (TiltSpeed * _input[0]), dt);
  if (rollFree && _input[1] > 0.0f) turnTowards(forward * (TiltSpeed * _input[1]), dt);
  if (pitchFree && _input[2] > 0.0f) turnTowards(right * (TiltSpeed * _input[2]), dt);
  if (pitchFree && _input[3] > 0.0f) turnTowards(-right * (TiltSpeed * _input[3]), dt);

  const Vector3 velocity = body.velocity();
  if (MaxSpeed >= 0.0f && velocity.magnitude() > MaxSpeed) body.SetVelocity(velocity.normalized() * MaxSpeed);

  // Tilt turns into thrust: nose down flies forward, a roll flies sideways.
  body.AddRelativeForce(Vector3(0.0f, 0.0f, x <= 180.0f ? x * _curAcceleration : -_curAcceleration * (360.0f - x)));
  // Angles above 180 are tilts the other way: with an acceleration of 2, z = 10 pushes 20 to the
  // left and z = 350 pushes 20 to the right.
  body.AddRelativeForce(Vector3(z <= 180.0f ? -z * _curAcceleration : _curAcceleration * (360.0f - z), 0.0f, 0.0f));

  // On its side the rotor holds nothing up.
  const bool knifeEdge = (z > 80.0f && z < 100.0f) || (z > 260.0f && z < 280.0f);
  // The regain on the next line also runs on the knife edge, so the net loss is 8 per second: a
  // thrust of 2 is gone in a quarter of a second and takes one second to return.
  if (knifeEdge && _curAcceleration > 0.0f) _curAcceleration -= kKnifeEdgeLoss * dt;
  if (_curAcceleration < Acceleration) _curAcceleration = std::min(_curAcceleration + kThrustRegain * dt, Acceleration);

  auto k = [this](float angle) { return TiltSpeed * angle * StabilizationForce * 0.01f; };
  // Past the limit the helicopter is turned back whatever the stick does. Below 180 the nose is
  // down, so the turn is about -right; above 180 it is up and the sign flips.
  if (x > MaxAngle && x < 180.0f) {
    turnTowards(-right * k(x), dt);
  } else if (x < _minAngle && x > 180.0f) {
    turnTowards(right * k(x), dt);
  }
  if (z > MaxAngle && z < 180.0f) {
    turnTowards(-forward * k(z), dt);
  } else if (z < _minAngle && z > 180.0f) {
    turnTowards(forward * k(z), dt);
  }

  // Levelling waits until both roll inputs are 0, so it does not fight the stick. It goes the
  // short way round, in proportion to the tilt: z = 20 aims at a spin of 2 about -forward, z = 340
  // at 2 about forward.
  if (_input[0] == 0.0f && _input[1] == 0.0f) {
    if (z > 180.0f && z < 360.0f) {
      turnTowards(forward * ((360.0f - z) * kLevelling), dt);
    } else if (z > 0.0f && z < 180.0f) {
      turnTowards(-forward * (z * kLevelling), dt);
    }
  }
  if (_input[2] == 0.0f && _input[3] == 0.0f) {
    if (x > 180.0f && x < 360.0f) {
      turnTowards(right * ((360.0f - x) * kLevelling), dt);
    } else if (x > 0.0f && x < 180.0f) {
      turnTowards(-right * (x * kLevelling), dt);
    }
  }
  if (!_anyInput) body.SetVelocity(Vector3::Lerp(body.velocity(), Vector3::zero(), kBraking * dt));
}

void HeliController::OnCollisionEnter(const engine::Collision& collision) {
  GameManager* hub = GameManager::Instance();
  engine::Transform* other = collision.transform.get();
  if (hub == nullptr || other == nullptr) return;
  engine::Transform* parent = other->parent();
  // Under a parent, the parent's tag alone decides; the Fence test is reached just for objects
  // without one.
  if (parent != nullptr) {
    if (parent->gameObject()->tag == "Tree") hub->BreakTree(parent);
  } else if (const engine::Collider* hit = collision.collider.get(); hit != nullptr && hit->CompareTag("Fence")) {
    hub->BreakFence(other);
  }
}

// ---------------------------------------------------------------------------
// The weapon

engine::Transform* HeliController::Mount(size_t index) const {
  return index < missilePos.size() ? missilePos[index].get() : nullptr;
}

void HeliController::ShowMount(size_t index, bool show) {
  if (engine::Transform* mount = Mount(index)) mount->gameObject()->SetActive(show);
}

void HeliController::ShootRocket() {
  // One chain at a time: a new press takes over from the one pending.
  CancelInvoke("ShootRocket");
  // Checked after the cancel, so a call without the controls also ends the pending chain.
  if (!EnableControls || !enabled()) return;
  // Flipped before the shot: starting from 0, the first one leaves mount 1.
  missileCounter = missileCounter == 0 ? 1 : 0;
  const auto side = static_cast<size_t>(missileCounter);
  engine::Transform* mount = Mount(side);
  GameManager* hub = GameManager::Instance();
  if (mount != nullptr && hub != nullptr) {
    FireFromMount(*this, *mount, missileCounter, ShootBullets ? hub->GetPlaneBullet() : hub->GetHeliRocket(),
                  ShootBullets, ShootBullets ? kBulletSpeed : kRocketSpeed, rateOfFire);
  }
  // Reached even if no mount or hub was found, so a skipped shot does not break the chain.
  RepeatShot(*this, rateOfFire, "HeliController");
}

void HeliController::EnableLeftMissile() { ShowMount(1, true); }

void HeliController::EnableRightMissile() { ShowMount(0, true); }

void HeliController::RotateAround(float force) {
  engine::Rigidbody* body = _rigidbody.get();
  if (body == nullptr || CurEngineForce <= 0.0f) return;
  const Vector3 spin = body->angularVelocity();
  const Vector3 target(spin.x, -(GetEngineForceValue() * force), spin.z);
  body->SetAngularVelocity(Vector3::Lerp(spin, target, engine::Time::deltaTime()));
}

void HeliController::EngineSlowDown(float value) {
  // With a full force of 200 and a value of 0.5 the engine loses 100 per second, and the drop ends
  // at 150 or just below it.
  if (CurEngineForce > 0.75f * MaxEngineForce) CurEngineForce -= MaxEngineForce * value * engine::Time::deltaTime();
}

float HeliController::GetEngineForceValue() const {
  return MaxEngineForce > 0.0f ? CurEngineForce / MaxEngineForce : 0.0f;
}

// Calls by name find their method here, so these strings must match the ones used to schedule and
// cancel.
const engine::MethodTable& HeliController::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<HeliController>(
      "HeliController", {{"ShootRocket", &HeliController::ShootRocket},
                         {"EnableLeftMissile", &HeliController::EnableLeftMissile},
                         {"EnableRightMissile", &HeliController::EnableRightMissile}});
  return table;
}

}  // namespace game
